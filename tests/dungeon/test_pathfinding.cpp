// Path finding: the routes of the plain-array search, its step costs and the mover's view of the map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/random.h"
#include "dungeon/map.h"
#include "dungeon/pathfinding.h"
#include "dungeon/spheres.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/world.h"

namespace {

constexpr unsigned LEVEL = 3;

// The search written as plainly as possible: open and closed are arrays searched
// from the front, and the element taken from open is replaced by open's last.
struct plain_element {
    position pos;
    std::uint32_t g_score;
    std::uint32_t h_score;
    int parent; // index into closed
};

struct plain_search {
    const map* m;
    position start, goal;
    map_element_t element;
    const player* p;
    bool for_player;

    bool neighbour(position pos) const
    {
        if (pos_identical(pos, goal))
            return true;
        if (pos_identical(pos, p->pos))
            return false;
        if (sphere_at(morvu, pos))
            return false;
        if (for_player)
            return mt_is_passable(p->memory[pos.z][pos.y][pos.x].type);
        switch (map_tiletype_at(m, pos)) {
        case LT_DEEPWATER:
            return element == LE_SWIMMING_MONSTER || element == LE_FLYING_MONSTER;
        case LT_LAVA:
            return element == LE_FLYING_MONSTER;
        case LT_WALL:
            return element == LE_XORN;
        default:
            return map_pos_passable(m, pos);
        }
    }

    std::uint32_t cost(position pos) const
    {
        std::uint32_t c = 1;
        if (for_player && p->memory[pos.z][pos.y][pos.x].trap != TT_NONE) {
            const trap_t real = map_trap_at(m, pos);
            c += real == TT_TELEPORT || real == TT_TRAPDOOR ? 50 : 10;
        }
        const monster* mon = map_get_monster_at(m, pos);
        if (mon && (!for_player || monster_in_sight(mon)))
            c += 10;
        const map_tile_t ground = for_player ? p->memory[pos.z][pos.y][pos.x].type : map_tiletype_at(m, pos);
        if (ground == LT_WATER && element != LE_SWIMMING_MONSTER && element != LE_FLYING_MONSTER)
            c += 50;
        if (ground == LT_FIRE || ground == LT_CLOUD)
            c += 50;
        return c;
    }

    static int find(const std::vector<plain_element>& elements, position pos)
    {
        for (std::size_t i = 0; i < elements.size(); i++)
            if (pos_identical(elements[i].pos, pos))
                return static_cast<int>(i);
        return -1;
    }

    std::optional<std::vector<position>> run() const
    {
        std::vector<plain_element> open{{start, 0, 0, -1}};
        std::vector<plain_element> closed;
        while (!open.empty()) {
            std::size_t best = 0;
            for (std::size_t i = 0; i < open.size(); i++) {
                open[i].h_score = static_cast<std::uint32_t>(pos_distance(open[i].pos, goal));
                if (open[i].g_score + open[i].h_score < open[best].g_score + open[best].h_score)
                    best = i;
            }
            closed.push_back(open[best]);
            open[best] = open.back();
            open.pop_back();
            const int current = static_cast<int>(closed.size()) - 1;
            const plain_element here = closed.back();
            if (pos_identical(here.pos, goal)) {
                std::vector<position> steps;
                for (int i = current; closed[i].parent >= 0; i = closed[i].parent)
                    steps.insert(steps.begin(), closed[i].pos);
                return steps;
            }
            std::vector<position> found;
            for (int d = GD_SW; d <= GD_NE; d++) {
                const position n = d == GD_CURR ? pos_invalid : pos_move(here.pos, static_cast<direction>(d));
                if (pos_valid(n) && neighbour(n))
                    found.push_back(n);
            }
            for (auto n = found.rbegin(); n != found.rend(); ++n) {
                if (find(closed, *n) >= 0)
                    continue;
                const std::uint32_t tentative = here.g_score + cost(*n);
                const int in_open = find(open, *n);
                if (in_open < 0) {
                    open.push_back({*n, tentative, 0, current});
                } else if (open[in_open].g_score > tentative) {
                    open[in_open].g_score = tentative;
                    open[in_open].parent = current;
                }
            }
        }
        return std::nullopt;
    }
};

std::optional<std::vector<position>> plain_path_find(const map* m, position start, position goal, map_element_t element)
{
    const player* p = morvu->p.get();
    return plain_search{m, start, goal, element, p, pos_identical(start, p->pos)}.run();
}

std::optional<std::vector<position>> fast_path_find(const map* m, position start, position goal, map_element_t element)
{
    path_ptr route = path_find(m, start, goal, element);
    if (!route)
        return std::nullopt;
    EXPECT_TRUE(pos_identical(route->start, start));
    EXPECT_TRUE(pos_identical(route->goal, goal));
    return std::vector<position>(route->steps.begin(), route->steps.end());
}

std::string show(const std::optional<std::vector<position>>& route)
{
    if (!route)
        return "none";
    std::string text;
    for (const position pos : *route)
        text += "(" + std::to_string(pos.x) + "," + std::to_string(pos.y) + ")";
    return text;
}

class Pathfinding : public game_test {
protected:
    void configure(game_config& config) override { config.no_autosave = true; }

    void SetUp() override
    {
        game_test::SetUp();
        p = morvu->p.get();
        m = game_map(morvu, LEVEL);
    }

    position at(int x, int y) const { return pos_new(x, y, LEVEL); }

    // Walls everywhere but the drawn rows, whose top left corner is (1, 1).
    // '.' floor, '#' wall, '~' water, 'W' deep water, 'L' lava, 'F' fire, 'C' gas,
    // 'S' start, 'G' goal; the steps of the expected route are '*' on floor, 'x' on
    // a wall, 'o' in water, 'w' in deep water and 'l' on lava. The player's memory
    // holds the drawing; '?' is floor the player has never seen.
    void draw(const std::vector<std::string>& rows)
    {
        clear_to_floor(m);
        expected.clear();
        for (auto& row : p->memory[LEVEL])
            for (player_tile_memory& mem : row)
                mem = {};
        for (int y = 0; y < MAP_MAX_Y; y++)
            for (int x = 0; x < MAP_MAX_X; x++)
                m->grid[y][x].type = LT_WALL;
        for (std::size_t y = 0; y < rows.size(); y++)
            for (std::size_t x = 0; x < rows[y].size(); x++) {
                const position pos = at(static_cast<int>(x) + 1, static_cast<int>(y) + 1);
                const char c = rows[y][x];
                map_tile_t type = LT_FLOOR;
                switch (c) {
                case 'x': case '#': type = LT_WALL; break;
                case 'o': case '~': type = LT_WATER; break;
                case 'w': case 'W': type = LT_DEEPWATER; break;
                case 'l': case 'L': type = LT_LAVA; break;
                case 'F': type = LT_FIRE; break;
                case 'C': type = LT_CLOUD; break;
                case 'S': start = pos; break;
                case 'G': goal = pos; break;
                default: break;
                }
                if (std::string_view("*xowl").find(c) != std::string_view::npos)
                    expected.insert(pos.val());
                map_tiletype_set(m, pos, type);
                if (c != '?')
                    p->memory[LEVEL][pos.y][pos.x].type = type;
            }
        expected.insert(goal.val());
    }

    // The route of both searches, which must agree, as a set of cells.
    std::set<std::uint32_t> route_cells(map_element_t element)
    {
        const auto fast = fast_path_find(m, start, goal, element);
        const auto plain = plain_path_find(m, start, goal, element);
        EXPECT_EQ(show(fast), show(plain));
        std::set<std::uint32_t> cells;
        if (fast)
            for (const position pos : *fast)
                cells.insert(pos.val());
        return cells;
    }

    player* p = nullptr;
    map* m = nullptr;
    position start = pos_invalid, goal = pos_invalid;
    std::set<std::uint32_t> expected;
};

} // namespace

TEST_F(Pathfinding, RoutesFollowTheEstimateAndTheStepCosts)
{
    struct {
        const char* name;
        std::vector<std::string> rows;
        map_element_t element;
        bool for_player;
    } cases[] = {
        {"straight along a row", {"S****G"}, LE_MONSTER, false},
        {"diagonals first, as the estimate counts them twice",
         {"S.....",
          ".*....",
          "..***G"},
         LE_MONSTER, false},
        {"water is waded through when it is the only way", {"S**o**G"}, LE_MONSTER, false},
        {"a short way round keeps a walker dry",
         {"...*...",
          "S**~**G",
          "...~...",
          "...~..."},
         LE_MONSTER, false},
        {"a swimmer swims straight on",
         {".......",
          "S**o**G",
          "...~...",
          "...~..."},
         LE_SWIMMING_MONSTER, false},
        {"deep water is no way for a walker",
         {"...*...",
          "..*W*..",
          "S*.W.*G"},
         LE_MONSTER, false},
        {"a flyer crosses deep water and lava", {"S*w*l*G"}, LE_FLYING_MONSTER, false},
        {"a xorn walks through walls", {"S*x*x*G"}, LE_XORN, false},
        {"fire and gas are avoided by flyers too",
         {".......",
          "...*...",
          "S**F**G",
          "...C..."},
         LE_FLYING_MONSTER, false},
        {"the player keeps to cells seen",
         {"S??G",
          ".**."},
         LE_GROUND, true},
    };
    const position home = p->pos;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw(c.rows);
        p->pos = c.for_player ? start : home;
        EXPECT_EQ(route_cells(c.element), expected);
    }
}

TEST_F(Pathfinding, ThePlayerDetoursRoundKnownTrapsByWhatIsReallyThere)
{
    const std::vector<std::string> rows = {
        "S.....G",
        ".......",
    };
    struct {
        trap_t real;
        bool known;
        std::size_t steps;
    } cases[] = {
        {TT_TRAPDOOR, true, 6},  // +50: any way round is cheaper
        {TT_TELEPORT, true, 6},
        {TT_DART, true, 6},      // +10: a step down and back costs less
        {TT_TRAPDOOR, false, 6}, // unknown traps cost nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(trap_t_string(c.real));
        draw(rows);
        p->pos = start;
        // A trap on every cell of the straight way but the goal's.
        for (int x = 2; x < 7; x++) {
            map_trap_set(m, at(x, 1), c.real);
            p->memory[LEVEL][1][x].trap = c.known ? c.real : TT_NONE;
        }
        const auto fast = fast_path_find(m, start, goal, LE_GROUND);
        ASSERT_TRUE(fast);
        EXPECT_EQ(show(fast), show(plain_path_find(m, start, goal, LE_GROUND)));
        EXPECT_EQ(fast->size(), c.steps);
        bool over_trap = false;
        for (const position pos : *fast)
            over_trap = over_trap || map_trap_at(m, pos) != TT_NONE;
        EXPECT_EQ(over_trap, !c.known);
    }
}

TEST_F(Pathfinding, MonstersAndSpheresOnTheWay)
{
    draw({"S.....G",
          "......."});
    // A monster costs 10 more: the route bends round it.
    place_monster(at(4, 1), MT_JACKAL);
    const auto round_monster = fast_path_find(m, start, goal, LE_MONSTER);
    ASSERT_TRUE(round_monster);
    EXPECT_EQ(show(round_monster), show(plain_path_find(m, start, goal, LE_MONSTER)));
    for (const position pos : *round_monster)
        EXPECT_FALSE(pos_identical(pos, at(4, 1)));

    // A sphere blocks its cell: with the lower row walled, there is no way.
    for (int x = 1; x <= 7; x++)
        map_tiletype_set(m, at(x, 2), LT_WALL);
    morvu->spheres.push_back(std::make_unique<sphere>());
    morvu->spheres.back()->pos = at(3, 1);
    EXPECT_EQ(path_find(m, start, goal, LE_MONSTER), nullptr);
    // ...unless the sphere's cell is the goal.
    const auto onto_sphere = fast_path_find(m, start, at(3, 1), LE_MONSTER);
    EXPECT_EQ(show(onto_sphere), show(std::vector<position>{at(2, 1), at(3, 1)}));
}

// The player's cell is closed for each search alone: it bars a monster's way
// on the player's map, yet is a goal, and no later search still finds it shut.
TEST_F(Pathfinding, ThePlayersCellBarsTheWayButMayBeTheGoal)
{
    draw({"S...G"});
    const position home = p->pos;
    p->pos = at(3, 1);
    const auto blocked = fast_path_find(m, start, goal, LE_MONSTER);
    EXPECT_EQ(show(blocked), "none");
    EXPECT_EQ(show(blocked), show(plain_path_find(m, start, goal, LE_MONSTER)));
    const auto onto_player = fast_path_find(m, start, p->pos, LE_MONSTER);
    EXPECT_EQ(show(onto_player), show(std::vector<position>{at(2, 1), at(3, 1)}));
    EXPECT_EQ(show(onto_player), show(plain_path_find(m, start, p->pos, LE_MONSTER)));

    const std::vector<position> through = {at(2, 1), at(3, 1), at(4, 1), at(5, 1)};
    p->pos = pos_new(3, 1, LEVEL + 1);
    EXPECT_EQ(show(fast_path_find(m, start, goal, LE_MONSTER)), show(through));
    p->pos = start;
    EXPECT_EQ(show(fast_path_find(m, start, goal, LE_GROUND)), show(through));
    p->pos = home;
    EXPECT_EQ(show(fast_path_find(m, start, goal, LE_MONSTER)), show(through));
}

TEST_F(Pathfinding, EndPoints)
{
    draw({"S#G"});
    // Another map, the same cell, a neighbour that is a wall.
    EXPECT_EQ(path_find(m, start, pos_new(start.x, start.y, LEVEL + 1), LE_MONSTER), nullptr);
    const path_ptr here = path_find(m, start, start, LE_MONSTER);
    ASSERT_NE(here, nullptr);
    EXPECT_TRUE(here->steps.empty());
    const path_ptr wall = path_find(m, start, at(2, 1), LE_MONSTER);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(show(std::vector<position>(wall->steps.begin(), wall->steps.end())), show(std::vector{at(2, 1)}));
    // Walled in from the goal.
    EXPECT_EQ(path_find(m, start, goal, LE_MONSTER), nullptr);
}

// On a map open to its very edge the searches run along the edge and, for a
// goal walled in, flood every cell up to it: no route leaves the map.
TEST_F(Pathfinding, RoutesOnAMapOpenToItsEdgesStayOnIt)
{
    clear_to_floor(m);
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++)
            p->memory[LEVEL][y][x].type = LT_FLOOR;
    const int right = MAP_MAX_X - 1, bottom = MAP_MAX_Y - 1;
    const std::pair<position, position> ends[] = {
        {at(0, 0), at(right, bottom)}, {at(right, 0), at(0, bottom)}, {at(0, 3), at(0, 12)},
        {at(right, 12), at(right, 2)}, {at(10, 0), at(50, 0)},         {at(60, bottom), at(4, bottom)},
    };
    p->pos = at(30, 8);
    for (const auto& [from, to] : ends)
        for (const map_element_t element : {LE_MONSTER, LE_GROUND}) {
            // LE_GROUND from the player's cell: the player's own search.
            const position start_here = element == LE_GROUND ? p->pos : from;
            const auto fast = fast_path_find(m, start_here, to, element);
            ASSERT_TRUE(fast.has_value());
            EXPECT_EQ(show(fast), show(plain_path_find(m, start_here, to, element)));
            for (const position pos : *fast)
                EXPECT_TRUE(pos_valid(pos)) << show(fast);
        }
    for (const position pos : {at(29, 7), at(30, 7), at(31, 7), at(29, 8), at(31, 8), at(29, 9), at(30, 9), at(31, 9)})
        map_tiletype_set(m, pos, LT_WALL);
    p->pos = at(right, bottom);
    EXPECT_EQ(path_find(m, at(0, 0), at(30, 8), LE_MONSTER), nullptr);
    EXPECT_EQ(path_first_step(m, at(0, 0), at(30, 8), LE_MONSTER), pos_invalid);
}

// The fast search gives the plain one's route on generated levels, for every
// kind of mover, between random cells, with fire, gas, traps and spheres about.
TEST_F(Pathfinding, GivesThePlainSearchsRoutesOnGeneratedLevels)
{
    const map_element_t movers[] = {LE_GROUND, LE_MONSTER, LE_SWIMMING_MONSTER, LE_FLYING_MONSTER, LE_XORN};
    const position home = p->pos;
    int found = 0;
    for (unsigned level = 1; level < MAP_MAX; level++) {
        map* lm = game_map(morvu, level);
        for (int n = 0; n < 40; n++) {
            const position pos = pos_new(rand_0n(MAP_MAX_X), rand_0n(MAP_MAX_Y), static_cast<int>(level));
            if (mt_is_passable(map_tiletype_at(lm, pos)))
                map_tiletype_set(lm, pos, n % 2 ? LT_FIRE : LT_CLOUD);
        }
        morvu->spheres.clear();
        morvu->spheres.push_back(std::make_unique<sphere>());
        morvu->spheres.back()->pos = map_find_space(lm, LE_GROUND, false);
        // The player remembers most cells, and traps on some.
        for (int y = 0; y < MAP_MAX_Y; y++)
            for (int x = 0; x < MAP_MAX_X; x++) {
                player_tile_memory& mem = p->memory[level][y][x];
                mem.type = rand_0n(100) < 85 ? lm->grid[y][x].type : LT_NONE;
                if (rand_0n(100) < 4)
                    map_trap_set(lm, pos_new(x, y, static_cast<int>(level)), static_cast<trap_t>(rand_1n(TT_MAX)));
                mem.trap = rand_0n(100) < 50 ? lm->grid[y][x].trap : TT_NONE;
            }
        for (int pair = 0; pair < 30; pair++) {
            const map_element_t element = movers[pair % std::size(movers)];
            const position from = map_find_space(lm, LE_GROUND, false);
            const position to = pair % 3 ? map_find_space(lm, LE_GROUND, false)
                                         : pos_new(rand_0n(MAP_MAX_X), rand_0n(MAP_MAX_Y), static_cast<int>(level));
            if (element == LE_GROUND)
                p->pos = from;
            SCOPED_TRACE("level " + std::to_string(level) + " pair " + std::to_string(pair));
            const auto fast = fast_path_find(lm, from, to, element);
            ASSERT_EQ(show(fast), show(plain_path_find(lm, from, to, element)));
            const position first = path_first_step(lm, from, to, element);
            const position expected_first = !fast ? pos_invalid : fast->empty() ? from : fast->front();
            EXPECT_TRUE(pos_identical(first, expected_first)) << show(fast);
            found += fast.has_value();
            p->pos = home;
        }
    }
    morvu->spheres.clear();
    // Most pairs are connected, so the comparison is not one of empty results.
    EXPECT_GT(found, 13 * 30 / 2);
}

// A large search first looks whether the goal can be reached at all; what it
// knows of the map must follow every change of the ground and of the doors.
TEST_F(Pathfinding, AWayThatOpensOrClosesIsFoundAtOnce)
{
    // A long winding way, so that the search grows large, shut next to the goal.
    const std::vector<std::string> rows = {
        "S...................",
        "###################.",
        "....................",
        ".###################",
        "..................#G",
    };
    const position gap = at(19, 5);
    draw(rows);
    EXPECT_EQ(path_find(m, start, goal, LE_MONSTER), nullptr);
    // Through the wall only for a xorn, while the others find nothing.
    EXPECT_NE(path_find(m, start, goal, LE_XORN), nullptr);
    EXPECT_EQ(path_find(m, start, goal, LE_FLYING_MONSTER), nullptr);

    struct {
        const char* way;
        map_tile_t ground;
        sobject_t door;
        bool monster, swimmer, flyer, door_opener;
    } cases[] = {
        {"dug", LT_FLOOR, LS_NONE, true, true, true, true},
        {"a closed door", LT_FLOOR, LS_CLOSEDDOOR, false, false, false, true},
        {"an open door", LT_FLOOR, LS_OPENDOOR, true, true, true, true},
        {"deep water", LT_DEEPWATER, LS_NONE, false, true, true, false},
        {"lava", LT_LAVA, LS_NONE, false, false, true, false},
        {"walled again", LT_WALL, LS_NONE, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        map_tiletype_set(m, gap, c.ground);
        map_sobject_set(m, gap, c.door);
        EXPECT_EQ(path_find(m, start, goal, LE_MONSTER) != nullptr, c.monster);
        EXPECT_EQ(path_find(m, start, goal, LE_SWIMMING_MONSTER) != nullptr, c.swimmer);
        EXPECT_EQ(path_find(m, start, goal, LE_FLYING_MONSTER) != nullptr, c.flyer);
        EXPECT_NE(path_find(m, start, goal, LE_XORN), nullptr);
        EXPECT_EQ(path_find(m, start, goal, LE_MONSTER, true) != nullptr, c.door_opener);
        EXPECT_EQ(path_first_step(m, start, goal, LE_MONSTER, true).val(),
                  c.door_opener ? at(2, 1).val() : pos_invalid.val());
        for (const map_element_t kind : {LE_MONSTER, LE_SWIMMING_MONSTER, LE_FLYING_MONSTER})
            EXPECT_EQ(show(fast_path_find(m, start, goal, kind)), show(plain_path_find(m, start, goal, kind)));
    }
}
