// Level generation: the shipped layouts, carved mazes, the level table and broken layout files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"
#include "core/program.h"
#include "core/random.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/amulets.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/tempdir.h"

namespace {

// Twenty-four layouts in a file: the town at index 0 and 23 special layouts.
constexpr int LAYOUTS = 24;

using layout = std::vector<std::string>;

std::string read_text(const std::string& path)
{
    // Read in binary into one string. An unopened file yields an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 17 rows of every layout of a file; missing lines stay empty.
std::vector<layout> read_layouts(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(read_text(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<layout> layouts(LAYOUTS, layout(MAP_MAX_Y));
    for (int k = 0; k < LAYOUTS; k++)
        for (int y = 0; y < MAP_MAX_Y; y++)
            if (std::size_t n = static_cast<std::size_t>(18 * k + y); n < lines.size())
                layouts[k][y] = lines[n];
    return layouts;
}

std::string layout_file_text(const std::vector<layout>& layouts)
{
    std::string text;
    for (const layout& rows : layouts) {
        for (const std::string& row : rows)
            text += row + "\n";
        text += "\n";
    }
    return text;
}

// A file whose special layouts are all the same one.
std::string file_of(const layout& town, const layout& special)
{
    // Every special slot holds the same layout, so whichever special layout generation picks is
    // this one.
    std::vector<layout> layouts(LAYOUTS, special);
    layouts[0] = town;
    return layout_file_text(layouts);
}

position at(const map* m, int x, int y)
{
    return pos_new(x, y, static_cast<int>(m->nlevel));
}

bool is_open(const map* m, position pos)
{
    // A closed door is not passable but still joins the areas on both of its sides for the
    // connectivity checks.
    return map_pos_passable(m, pos) || map_sobject_at(m, pos) == LS_CLOSEDDOOR;
}

// Whether every open cell and closed door is reached from start with orthogonal steps.
bool all_reachable_from(const map* m, position start)
{
    // An invalid or blocked start fails outright. The fill uses a stack and a set of position
    // keys, so each cell is queued at most once. The final scan then asks that every open cell was
    // reached.
    if (!pos_valid(start) || !is_open(m, start))
        return false;
    std::set<std::uint32_t> reached{start.val()};
    std::vector<position> pending{start};
    while (!pending.empty()) {
        const position pos = pending.back();
        pending.pop_back();
        for (direction d : {GD_NORTH, GD_SOUTH, GD_EAST, GD_WEST}) {
            const position n = pos_move(pos, d);
            if (pos_valid(n) && is_open(m, n) && reached.insert(n.val()).second)
                pending.push_back(n);
        }
    }
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++)
            if (is_open(m, at(m, x, y)) && !reached.contains(at(m, x, y).val()))
                return false;
    return true;
}

// The passable cells reached from start with orthogonal steps, sorted west to east.
std::vector<position> region(const map* m, position start)
{
    // Closed doors count as walls here, so a room behind its door forms its own region.
    if (!pos_valid(start) || !map_pos_passable(m, start))
        return {};
    std::set<std::uint32_t> reached{start.val()};
    std::vector<position> pending{start}, cells;
    while (!pending.empty()) {
        const position pos = pending.back();
        pending.pop_back();
        cells.push_back(pos);
        for (direction d : {GD_NORTH, GD_SOUTH, GD_EAST, GD_WEST}) {
            const position n = pos_move(pos, d);
            if (pos_valid(n) && map_pos_passable(m, n) && reached.insert(n.val()).second)
                pending.push_back(n);
        }
    }
    // Sorting by row, then column, makes the front and back of a single-row region its westernmost
    // and easternmost cells.
    std::sort(cells.begin(), cells.end(), [](position a, position b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return cells;
}

bool contains(const std::vector<position>& cells, position pos)
{
    return std::any_of(cells.begin(), cells.end(), [pos](position c) { return pos_identical(c, pos); });
}

// The first open cell in reading order, or pos_invalid on a map with none.
position first_open(const map* m)
{
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++)
            if (is_open(m, at(m, x, y)))
                return at(m, x, y);
    return pos_invalid;
}

std::vector<position> find_all(const map* m, sobject_t so)
{
    std::vector<position> found;
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++)
            if (map_sobject_at(m, at(m, x, y)) == so)
                found.push_back(at(m, x, y));
    return found;
}

bool in_dead_end(const map* m, position pos)
{
    // Counts walls in the 3 by 3 block around pos, the centre included. For an open centre, 7
    // walls means at most one open neighbour. The end of a one-wide corridor is an example.
    int walls = 0;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            walls += map_tiletype_at(m, at(m, pos.x + dx, pos.y + dy)) == LT_WALL;
    return walls >= 7;
}

std::vector<const item*> items_on(const map* m)
{
    std::vector<const item*> found;
    for (const auto& row : m->grid)
        for (const map_tile& cell : row)
            for (unsigned i = 0; i < inv_length(cell.ilist.get()); i++)
                found.push_back(inv_get(cell.ilist.get(), i));
    return found;
}

// Counts every trap, or only trapdoors when asked.
int count_traps(const map* m, bool trapdoors_only)
{
    int n = 0;
    for (const auto& row : m->grid)
        for (const map_tile& cell : row)
            n += cell.trap != TT_NONE && (!trapdoors_only || cell.trap == TT_TRAPDOOR);
    return n;
}

// The layout cell shown at map cell (x, y) under a mirroring: bit 0 left-right, bit 1 top-bottom.
char layout_char(const layout& rows, int mirror, int x, int y)
{
    // With 67 columns, mirroring bit 0 sends map x 0 to layout column 66 and x 66 to column 0. Bit
    // 1 does the same for rows 0 and 16.
    const int lx = mirror & 1 ? MAP_MAX_X - 1 - x : x;
    const int ly = mirror & 2 ? MAP_MAX_Y - 1 - y : y;
    return rows[static_cast<std::size_t>(ly)][static_cast<std::size_t>(lx)];
}

// The mirrorings under which the map's walls are exactly the layout's.
std::vector<int> matching_mirrorings(const map* m, const layout& rows)
{
    std::vector<int> found;
    // All four mirrorings, comparing only wall against '#'. A layout with symmetry may match
    // several mirrorings, and the lopsided layout matches at most one.
    for (int mirror = 0; mirror < 4; mirror++) {
        bool same = true;
        for (int y = 0; y < MAP_MAX_Y && same; y++)
            for (int x = 0; x < MAP_MAX_X && same; x++)
                same = (m->grid[y][x].type == LT_WALL) == (layout_char(rows, mirror, x, y) == '#');
        if (same)
            found.push_back(mirror);
    }
    return found;
}

// Destroys map n and generates it again until generation returns a map.
map* regenerate(unsigned n, const std::string& file)
{
    // Removes any existing level n first so that map_new builds a fresh one.
    if (map* old = game_map(morvu, n))
        map_destroy(old);
    // Up to 1000 attempts, since generation may return null. nullptr is returned if all of them
    // do.
    for (int attempt = 0; attempt < 1000; attempt++)
        if (map* m = map_new(n, file.c_str()))
            return m;
    return nullptr;
}

const item* special_item(const map* m)
{
    for (const item* it : items_on(m))
        if ((it->type == IT_AMULET && it->id == AM_VESK) || (it->type == IT_POTION && it->id == PO_CURE_DIANTHR))
            return it;
    return nullptr;
}

position item_pos(const map* m, const item* wanted)
{
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++) {
            // Compares item pointers, so only the very item asked for counts.
            const inventory* inv = m->grid[y][x].ilist.get();
            for (unsigned i = 0; i < inv_length(inv); i++)
                if (inv_get(inv, i) == wanted)
                    return at(m, x, y);
        }
    return pos_invalid;
}

// A special layout with five special places in the top row of its hall and
// nothing symmetric about it, so that every mirroring can be told apart.
layout lopsided_layout()
{
    // Solid wall with a hall at x 5 to 50 and y 3 to 12. Three alcoves sit above it in rows 1 and
    // 2, a corridor runs east on row 5 to x 63, and a spur runs down at x 30. Under mirroring x
    // becomes 66 - x, so the hall would sit at 16 to 61. No mirroring maps the layout onto itself.
    layout rows(MAP_MAX_Y, std::string(MAP_MAX_X, '#'));
    for (int y = 3; y <= 12; y++)
        for (int x = 5; x <= 50; x++)
            rows[y][x] = ' ';
    for (int y = 1; y <= 2; y++) {
        rows[y][8] = ' ';
        rows[y][20] = ' ';
        rows[y][44] = ' ';
    }
    for (int x = 51; x <= 63; x++)
        rows[5][x] = ' ';
    rows[13][30] = rows[14][30] = ' ';
    // Five special marks along the hall's top row, row 3.
    const int bangs[] = {10, 15, 25, 35, 45};
    for (int x : bangs)
        rows[3][x] = '!';
    return rows;
}

// The first three special places of a layout in reading order, as map cells under a mirroring.
std::vector<position> first_three_candidates(const map* m, const layout& rows, int mirror)
{
    // Reading order is row by row, west to east, so for the lopsided layout these are columns 10,
    // 15 and 25 of row 3. Each is then mirrored into a map cell.
    std::vector<position> found;
    for (int ly = 0; ly < MAP_MAX_Y; ly++)
        for (int lx = 0; lx < MAP_MAX_X; lx++)
            if (rows[ly][lx] == '!' && found.size() < 3)
                found.push_back(at(m, mirror & 1 ? MAP_MAX_X - 1 - lx : lx, mirror & 2 ? MAP_MAX_Y - 1 - ly : ly));
    return found;
}

using MapGeneration = game_test;

TEST_F(MapGeneration, ShippedLayoutsHaveTheShapeTheGameNeeds)
{
    const std::vector<layout> layouts = read_layouts(morvu_mazefile);
    for (int k = 0; k < LAYOUTS; k++) {
        SCOPED_TRACE("layout " + std::to_string(k));
        // Rows may be longer than the map, but never shorter.
        for (const std::string& row : layouts[k])
            EXPECT_GE(row.size(), static_cast<std::size_t>(MAP_MAX_X));
    }

    std::map<char, int> town_letters;
    for (const std::string& row : layouts[0])
        for (char c : row.substr(0, MAP_MAX_X))
            town_letters[c]++;
    for (char building : std::string("HDTLSBMOI"))
        EXPECT_EQ(town_letters[building], 1) << "town building " << building;
    EXPECT_EQ(town_letters['o'] + town_letters['!'] + town_letters['m'], 0);
}

TEST_F(MapGeneration, EveryShippedLayoutIsConnectedAndTakesItsFixtures)
{
    const std::vector<layout> layouts = read_layouts(morvu_mazefile);
    for (int k = 1; k < LAYOUTS; k++) {
        SCOPED_TRACE("layout " + std::to_string(k));
        // A file whose only special layout is layout k.
        userdir.write("single", file_of(layouts[0], layouts[k]));
        const std::string file = userdir.file("single");

        // The bottom of the caverns always takes a layout.
        const map* bottom = regenerate(10, file);
        ASSERT_NE(bottom, nullptr);
        // D10 must show layout k under some mirroring and be connected from its first open cell.
        ASSERT_FALSE(matching_mirrorings(bottom, layouts[k]).empty());
        EXPECT_TRUE(all_reachable_from(bottom, first_open(bottom)));

        // D5 asks for the most fixtures in dead ends; a layout that cannot
        // take them is the one case in which generation returns none.
        int furnished = 0;
        // Up to 399 random states, stopping after four D5 maps that took the layout. Maps carved
        // without it are skipped.
        for (std::uint32_t seed = 1; seed < 400 && furnished < 4; seed++) {
            rand_set_state({seed, 7, 11, 13});
            if (map* old = game_map(morvu, 5))
                map_destroy(old);
            const map* d5 = map_new(5, file.c_str());
            ASSERT_NE(d5, nullptr) << "no room for the fixtures, seed " << seed;
            if (matching_mirrorings(d5, layouts[k]).empty())
                continue;
            furnished++;
            // Each of these fixtures appears once and stands in a dead end.
            for (sobject_t so : {LS_STAIRSDOWN, LS_STAIRSUP, LS_BANK2}) {
                const std::vector<position> found = find_all(d5, so);
                ASSERT_EQ(found.size(), 1u);
                EXPECT_TRUE(in_dead_end(d5, found[0]));
            }
        }
        EXPECT_EQ(furnished, 4);
    }
}

// Every level of a few new games against the table of what each level receives.
TEST_F(MapGeneration, NewGamesFollowTheLevelTable)
{
    const std::vector<layout> layouts = read_layouts(morvu_mazefile);
    int layout_amulets_above = 0;
    for (std::uint32_t seed = 1; seed <= 6; seed++) {
        SCOPED_TRACE("game " + std::to_string(seed));
        morvu = game_destroy(morvu);
        // Six games, each from its own random state.
        rand_set_state({seed, seed * 3, 5, 9});
        game_init(test_config);

        const map* town = game_map(morvu, 0);
        // The town's walls must match the '#' cells of layout 0 without any mirroring.
        for (int y = 0; y < MAP_MAX_Y; y++)
            for (int x = 0; x < MAP_MAX_X; x++)
                ASSERT_EQ(town->grid[y][x].type == LT_WALL, layouts[0][y][x] == '#') << x << "," << y;
        for (sobject_t so : {LS_HOME, LS_DNDSTORE, LS_TRADEPOST, LS_VRS, LS_SCHOOL, LS_BANK, LS_MONASTERY,
                             LS_CAVERNS_ENTRY, LS_ELEVATORDOWN})
            EXPECT_EQ(find_all(town, so).size(), 1u) << sobject_t_string(so);
        EXPECT_TRUE(items_on(town).empty());
        EXPECT_EQ(count_traps(town, false), 0);
        // The whole town must be reachable from the caverns entrance.
        EXPECT_TRUE(all_reachable_from(town, find_all(town, LS_CAVERNS_ENTRY).front()));

        // Amulets besides the Eye of Vesk, which lie from D6 on only.
        int amulets_below = 0;
        for (unsigned n = 1; n < MAP_MAX; n++) {
            SCOPED_TRACE(map_names[n]);
            const map* m = game_map(morvu, n);
            ASSERT_NE(m, nullptr);
            // Bottom levels have no stairs down, must have taken a layout and hold the special
            // item.
            const bool bottom = is_caverns_bottom(n) || is_volcano_bottom(n);

            // The table: stairs down everywhere but the bottoms, and stairs up everywhere but D1
            // and level 11. The up elevator is only on 11, the second bank only on D5, and the
            // caverns exit only on D1.
            EXPECT_EQ(find_all(m, LS_STAIRSDOWN).size(), bottom ? 0u : 1u);
            EXPECT_EQ(find_all(m, LS_STAIRSUP).size(), n == 1 || n == 11 ? 0u : 1u);
            EXPECT_EQ(find_all(m, LS_ELEVATORUP).size(), n == 11 ? 1u : 0u);
            EXPECT_EQ(find_all(m, LS_BANK2).size(), n == 5 ? 1u : 0u);
            EXPECT_EQ(find_all(m, LS_CAVERNS_EXIT).size(), n == 1 ? 1u : 0u);
            // A treasure room walled in later moves what stood in it to any free cell.
            if (find_all(m, LS_CLOSEDDOOR).empty()) {
                for (sobject_t so : {LS_STAIRSDOWN, LS_STAIRSUP, LS_ELEVATORUP, LS_BANK2})
                    for (position pos : find_all(m, so)) {
                        EXPECT_TRUE(in_dead_end(m, pos)) << sobject_t_string(so);
                    }
            }

            // The marks of a layout take amulets on every level.
            bool from_layout = false;
            // Whether this level took any special layout, under any mirroring.
            for (int k = 1; k < LAYOUTS && !from_layout; k++)
                from_layout = !matching_mirrorings(m, layouts[k]).empty();
            for (const item* it : items_on(m)) {
                // An amulet above D6 is allowed only on a level built from a layout.
                EXPECT_TRUE(it->type != IT_AMULET || n >= 6 || from_layout) << "an amulet above D6";
                amulets_below += it->type == IT_AMULET && it->id != AM_VESK;
                layout_amulets_above += it->type == IT_AMULET && n < 6 && from_layout;
            }
            if (bottom) {
                EXPECT_EQ(count_traps(m, true), 0);
            }

            if (n == 1) {
                // The caverns exit sits at (33, 16), in the bottom row.
                EXPECT_EQ(map_sobject_at(m, at(m, 33, 16)), LS_CAVERNS_EXIT);
                EXPECT_TRUE(find_all(m, LS_CLOSEDDOOR).empty()) << "no treasure room";
                for (const auto& row : m->grid)
                    for (const map_tile& cell : row)
                        EXPECT_NE(cell.type, LT_DEEPWATER) << "no water feature";
            }

            // Which layout a bottom level took is not known, but one of them it is.
            if (bottom) {
                bool from_layout = false;
                for (int k = 1; k < LAYOUTS; k++)
                    from_layout = from_layout || !matching_mirrorings(m, layouts[k]).empty();
                EXPECT_TRUE(from_layout);
                const item* special = special_item(m);
                ASSERT_NE(special, nullptr);
                // D10 holds the amulet and the other bottom holds the potion. No other level holds
                // either special item.
                EXPECT_EQ(special->type, n == 10 ? IT_AMULET : IT_POTION);
            } else {
                EXPECT_EQ(special_item(m), nullptr);
            }

            // Connectivity is checked from the fixture the player arrives on: the caverns exit on
            // D1, the up elevator on 11, stairs up on a bottom and stairs down elsewhere.
            const sobject_t start = n == 1 ? LS_CAVERNS_EXIT : n == 11 ? LS_ELEVATORUP : bottom ? LS_STAIRSUP : LS_STAIRSDOWN;
            EXPECT_TRUE(all_reachable_from(m, find_all(m, start).front()));
        }
        EXPECT_GT(amulets_below, 0);
    }
    // Summed over all six games.
    EXPECT_GT(layout_amulets_above, 0) << "the marks of a layout above D6 hold amulets too";
}

// Nothing that level generation remembers carries over from one game to the next.
TEST_F(MapGeneration, OneRandomStateMakesOneWorld)
{
    // Rebuilds the whole game from one fixed random state and records, per level, the map dump
    // plus each cell's ground, fixture, trap, timer, monster id and items. Two runs must give
    // identical records.
    const auto world = [this] {
        morvu = game_destroy(morvu);
        rand_set_state({71, 73, 79, 83});
        game_init(test_config);
        std::vector<std::string> cells;
        for (unsigned n = 0; n < MAP_MAX; n++) {
            const map* m = game_map(morvu, n);
            std::string dump = map_dump(m, pos_invalid);
            for (const auto& row : m->grid)
                for (const map_tile& cell : row) {
                    dump += strf("%d %d %d %d %u;", cell.type, cell.sobject, cell.trap, cell.timer, cell.m_oid);
                    for (unsigned i = 0; i < inv_length(cell.ilist.get()); i++) {
                        const item* it = inv_get(cell.ilist.get(), i);
                        dump += strf("%d:%u:%u,", it->type, it->id, it->count);
                    }
                }
            cells.push_back(dump);
        }
        return cells;
    };
    const std::vector<std::string> first = world();
    const std::vector<std::string> second = world();
    // Compared level by level so that a failure names the level.
    for (unsigned n = 0; n < MAP_MAX; n++)
        EXPECT_EQ(first[n], second[n]) << map_names[n];
}

// Carved mazes pass validation: every open cell and closed door reachable from the start fixture.
TEST_F(MapGeneration, CarvedMazesAreConnected)
{
    struct level_case {
        unsigned n;
        sobject_t start;
    };
    // D1, D4, 11 and 12, each checked from the fixture the player arrives on.
    for (const level_case& c : {level_case{1, LS_CAVERNS_EXIT}, level_case{4, LS_STAIRSDOWN},
                                level_case{11, LS_ELEVATORUP}, level_case{12, LS_STAIRSDOWN}}) {
        for (std::uint32_t seed = 1; seed <= 25; seed++) {
            SCOPED_TRACE(std::string(map_names[c.n]) + " seed " + std::to_string(seed));
            rand_set_state({seed, 17, 19, 23});
            // An unreadable layout file leaves only the maze for these levels.
            const map* m = regenerate(c.n, userdir.file("no-such-maze"));
            ASSERT_NE(m, nullptr);
            const std::vector<position> start = find_all(m, c.start);
            ASSERT_EQ(start.size(), 1u);
            EXPECT_TRUE(all_reachable_from(m, start.front()));
            // The top row must be wall throughout. The bottom row must be too, except at (33, 16)
            // on D1, where the caverns exit lies.
            for (int x = 0; x < MAP_MAX_X; x++) {
                EXPECT_EQ(m->grid[0][x].type, LT_WALL);
                if (c.n != 1 || x != 33) {
                    EXPECT_EQ(m->grid[MAP_MAX_Y - 1][x].type, LT_WALL);
                }
            }
        }
    }
}

// Maze rooms walled in as a treasure room: one closed door, a single inner row of floor with gold.
TEST_F(MapGeneration, TreasureRoomsHaveOneDoorAndGoldInside)
{
    for (unsigned n : {4u, 12u}) {
        SCOPED_TRACE(map_names[n]);
        int rooms = 0;
        // Up to 599 random states, stopping after three maps with a closed door. Maps without one
        // have no treasure room and are skipped.
        for (std::uint32_t seed = 1; seed < 600 && rooms < 3; seed++) {
            rand_set_state({seed, 29, 31, 37});
            const map* m = regenerate(n, userdir.file("no-such-maze"));
            ASSERT_NE(m, nullptr);
            const std::vector<position> doors = find_all(m, LS_CLOSEDDOOR);
            if (doors.empty())
                continue;
            rooms++;
            ASSERT_EQ(doors.size(), 1u);
            EXPECT_TRUE(all_reachable_from(m, find_all(m, LS_STAIRSDOWN).front()));

            // The inside is the side of the door from which the stairs cannot be reached.
            const position door = doors.front();
            std::vector<position> inside;
            // Of the four sides of the door, the region that does not contain the stairs down is
            // taken as the room.
            for (direction d : {GD_NORTH, GD_SOUTH, GD_EAST, GD_WEST}) {
                const std::vector<position> side = region(m, pos_move(door, d));
                if (!side.empty() && !contains(side, find_all(m, LS_STAIRSDOWN).front()))
                    inside = side;
            }
            ASSERT_FALSE(inside.empty());
            for (position p : inside)
                EXPECT_EQ(p.y, inside.front().y) << "a single inner row";
            // A row without gaps: for cells at x 20 to 23, 23 - 20 + 1 = 4 equals the size.
            EXPECT_EQ(inside.back().x - inside.front().x + 1, static_cast<int>(inside.size()));
            if (n > 10) {
                EXPECT_EQ(inside.size(), 1u) << "volcano rooms have a single inner cell";
            }

            // Walls all round the inner row, except the door.
            const int x1 = inside.front().x - 1, x2 = inside.back().x + 1, y = inside.front().y;
            for (int x = x1; x <= x2; x++)
                for (int ey : {y - 1, y + 1}) {
                    const position edge = at(m, x, ey);
                    if (!pos_identical(edge, door)) {
                        EXPECT_EQ(map_tiletype_at(m, edge), LT_WALL) << x << "," << ey;
                    }
                }
            for (int ex : {x1, x2})
                if (!pos_identical(at(m, ex, y), door)) {
                    EXPECT_EQ(map_tiletype_at(m, at(m, ex, y)), LT_WALL);
                }
            // Every inner cell is floor with no fixture, with gold first in its pile and a monster
            // on it.
            for (position p : inside) {
                EXPECT_EQ(map_tiletype_at(m, p), LT_FLOOR);
                EXPECT_EQ(map_sobject_at(m, p), LS_NONE) << "fixtures are moved out";
                const inventory* pile = map_tile_at(m, p)->ilist.get();
                ASSERT_GE(inv_length(pile), 1u);
                EXPECT_EQ(inv_get(pile, 0)->type, IT_GOLD);
                EXPECT_NE(map_get_monster_at(m, p), nullptr) << "a monster guards each pile";
            }
        }
        // Three rooms per level must turn up within the states tried.
        EXPECT_EQ(rooms, 3);
    }
}

TEST_F(MapGeneration, SpecialLayoutsAreMirroredAtRandomAndTheTownNever)
{
    const layout lopsided = lopsided_layout();
    userdir.write("lopsided", file_of(read_layouts(morvu_mazefile)[0], lopsided));
    const std::string file = userdir.file("lopsided");

    std::set<int> seen;
    for (std::uint32_t seed = 1; seed <= 40; seed++) {
        rand_set_state({seed, 41, 43, 47});
        // The lopsided layout is the only special one in the file, so D10 takes it, and it matches
        // under exactly one mirroring.
        const std::vector<int> mirrors = matching_mirrorings(regenerate(10, file), lopsided);
        ASSERT_EQ(mirrors.size(), 1u) << "seed " << seed;
        seen.insert(mirrors.front());

        // The town from the same file must match with mirroring 0. front is the smallest matching
        // value, so it is 0 only if 0 matched.
        const std::vector<int> town = matching_mirrorings(regenerate(0, file), read_layouts(file)[0]);
        ASSERT_FALSE(town.empty());
        EXPECT_EQ(town.front(), 0);
    }
    // Forty states must have produced all four mirrorings.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

// The special item goes to the first, second or third candidate, on D10 and on V3 alike.
TEST_F(MapGeneration, SpecialItemTakesOneOfTheFirstThreeCandidates)
{
    const layout lopsided = lopsided_layout();
    userdir.write("lopsided", file_of(read_layouts(morvu_mazefile)[0], lopsided));
    const std::string file = userdir.file("lopsided");

    for (unsigned n : {10u, 13u}) {
        SCOPED_TRACE(map_names[n]);
        std::set<int> chosen;
        for (std::uint32_t seed = 1; seed <= 40; seed++) {
            rand_set_state({seed, 53, 59, 61});
            const map* m = regenerate(n, file);
            const int mirror = matching_mirrorings(m, lopsided).front();
            const item* special = special_item(m);
            ASSERT_NE(special, nullptr);
            EXPECT_EQ(special->type, n == 10 ? IT_AMULET : IT_POTION);
            // The map cells of layout marks (10, 3), (15, 3) and (25, 3) under this map's
            // mirroring. The marks at columns 35 and 45 must never take the item.
            const std::vector<position> candidates = first_three_candidates(m, lopsided, mirror);
            const position pos = item_pos(m, special);
            int index = -1;
            for (int i = 0; i < 3; i++)
                if (pos_identical(candidates[static_cast<std::size_t>(i)], pos))
                    index = i;
            ASSERT_NE(index, -1) << "on a later candidate or elsewhere";
            chosen.insert(index);
            const monster* guardian = map_get_monster_at(m, pos);
            ASSERT_NE(guardian, nullptr) << "the special item is guarded";
            EXPECT_EQ(guardian->type, n == 10 ? MT_DEMONLORD_I : MT_DEMON_PRINCE);
        }
        // Over forty states each of the three candidates is chosen at least once, on both levels.
        EXPECT_EQ(chosen, (std::set<int>{0, 1, 2}));
    }
}

TEST_F(MapGeneration, LayoutMonstersStandOnTheirMarks)
{
    // The middle of the map is the same cell under every mirroring.
    layout marked = lopsided_layout();
    // 66 - 33 = 33 and 16 - 8 = 8, so the mark stays at (33, 8) under every mirroring. That cell
    // lies inside the hall.
    marked[8][33] = 'm';
    userdir.write("marked", file_of(read_layouts(morvu_mazefile)[0], marked));
    for (std::uint32_t seed = 1; seed <= 5; seed++) {
        rand_set_state({seed, 67, 71, 73});
        const map* m = regenerate(10, userdir.file("marked"));
        EXPECT_NE(map_get_monster_at(m, at(m, 33, 8)), nullptr) << seed;
    }
}

TEST_F(MapGeneration, LayoutWithoutCandidatesStillGetsTheSpecialItem)
{
    layout plain = lopsided_layout();
    // Without any '!' marks, the special item must still be placed somewhere.
    for (std::string& row : plain)
        std::replace(row.begin(), row.end(), '!', ' ');
    userdir.write("plain", file_of(read_layouts(morvu_mazefile)[0], plain));

    for (unsigned n : {10u, 13u}) {
        const map* m = regenerate(n, userdir.file("plain"));
        const item* special = special_item(m);
        ASSERT_NE(special, nullptr) << map_names[n];
        // The item's cell must be passable.
        EXPECT_TRUE(map_pos_passable(m, item_pos(m, special)));
    }
}

// A fixture never stands on the special item, where it would hide it.
TEST_F(MapGeneration, NoFixtureCoversTheSpecialItem)
{
    // A small hall and one dead end leave the fixtures few cells to choose from.
    layout cramped(MAP_MAX_Y, std::string(MAP_MAX_X, '#'));
    // Hall at x 10 to 16 and y 5 to 8, plus a corridor on row 6 out to x 22. Its end at (22, 6) is
    // the one dead end. The marks sit at (10, 5), (12, 5) and (14, 5).
    for (std::size_t y = 5; y <= 8; y++)
        for (std::size_t x = 10; x <= 16; x++)
            cramped[y][x] = ' ';
    for (std::size_t x = 17; x <= 22; x++)
        cramped[6][x] = ' ';
    cramped[5][10] = cramped[5][12] = cramped[5][14] = '!';
    userdir.write("cramped", file_of(read_layouts(morvu_mazefile)[0], cramped));

    for (std::uint32_t seed = 1; seed <= 40; seed++) {
        rand_set_state({seed, 97, 101, 103});
        const map* m = regenerate(13, userdir.file("cramped"));
        ASSERT_NE(m, nullptr);
        const item* special = special_item(m);
        ASSERT_NE(special, nullptr);
        // The special item's cell holds no fixture, over forty states on level 13.
        EXPECT_EQ(map_sobject_at(m, item_pos(m, special)), LS_NONE) << "seed " << seed;
    }
}

// Bad layout files: the fatal cases end the program with the message, the others fall back to mazes.
TEST_F(MapGeneration, BrokenLayoutFilesAreReported)
{
    const std::vector<layout> shipped = read_layouts(morvu_mazefile);

    // Row 7 of every layout is cut to 66 characters, one short of the map width.
    std::vector<layout> short_line = shipped;
    for (int k = 0; k < LAYOUTS; k++)
        short_line[k][7].resize(66);
    std::vector<layout> town_only(shipped.begin(), shipped.begin() + 1);
    // A solid layout has no open cell at all, so the fixtures of D10 have nowhere to go.
    layout solid(MAP_MAX_Y, std::string(MAP_MAX_X, '#'));
    layout town_without_shaft = shipped[0];
    // Replacing every 'I' removes the town letter the last case names as the volcanic shaft.
    for (std::string& row : town_without_shaft)
        std::replace(row.begin(), row.end(), 'I', '.');

    userdir.write("short-line", layout_file_text(short_line));
    userdir.write("town-only", layout_file_text(town_only));
    userdir.write("solid", file_of(shipped[0], solid));
    userdir.write("no-shaft", file_of(town_without_shaft, shipped[1]));

    struct broken_case {
        const char* name;
        std::string file;
        unsigned level;
    };
    const broken_case cases[] = {
        {"missing file, town", userdir.file("missing"), 0},
        {"missing file, D10", userdir.file("missing"), 10},
        {"missing file, V3", userdir.file("missing"), 13},
        {"directory, town", userdir.path().string(), 0},
        {"too few lines for D10", userdir.file("town-only"), 10},
        {"too few lines for V3", userdir.file("town-only"), 13},
        {"short line in the town", userdir.file("short-line"), 0},
        {"short line in a special layout", userdir.file("short-line"), 10},
        {"no room for the fixtures of D10", userdir.file("solid"), 10},
        {"town without the volcanic shaft", userdir.file("no-shaft"), 0},
    };
    for (const broken_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The level is removed first so that map_new has to build it from the broken file.
        map_destroy(game_map(morvu, c.level));
        // map_new is retried while it returns null. If it ever returns a map, the loop ends
        // without a throw and the expectation fails.
        EXPECT_THROW(
            {
                while (!map_new(c.level, c.file.c_str()))
                    ;
            },
            map_file_error);
    }
}

TEST_F(MapGeneration, UnreadableLayoutsLeaveTheMiddleLevelsToMazes)
{
    const std::vector<layout> shipped = read_layouts(morvu_mazefile);
    // A file holding just the town layout, with no special layouts after it.
    userdir.write("town-only", layout_file_text({shipped[0]}));
    for (const std::string& file : {userdir.file("missing"), userdir.file("town-only")}) {
        for (unsigned n : {2u, 5u, 9u, 11u, 12u}) {
            SCOPED_TRACE(std::string(map_names[n]) + " " + file);
            const map* m = regenerate(n, file);
            ASSERT_NE(m, nullptr);
            // Each level must still have its arrival fixture: the up elevator on 11, stairs down
            // on the others.
            EXPECT_EQ(find_all(m, n == 11 ? LS_ELEVATORUP : LS_STAIRSDOWN).size(), 1u);
        }
    }
}

// Monster fill ends when every free cell is in view, and fills an empty level otherwise.
TEST_F(MapGeneration, FillWithLifeEndsOnAFullView)
{
    map* d3 = game_map(morvu, 3);
    // Every monster on D3 is destroyed through the ids stored in its cells, and the count must
    // reach zero.
    for (auto& row : d3->grid)
        for (map_tile& cell : row)
            if (monster* mon = cell.m_oid ? game_monster_get(morvu, cell.m_oid) : nullptr)
                monster_destroy(mon);
    ASSERT_EQ(d3->mcount, 0u);
    fov* view = morvu->p->fv.get();
    // Every cell of the player's view is marked seen by writing its data directly.
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++)
            view->data[y][x] = 1;
    // While every cell is in view the fill adds no one. After the view is reset it adds at least
    // one monster.
    map_fill_with_life(d3);
    EXPECT_EQ(d3->mcount, 0u) << "nobody appears before the player's eyes";
    fov_reset(view);
    map_fill_with_life(d3);
    EXPECT_GT(d3->mcount, 0u);
}

TEST_F(MapGeneration, ItemsAddedWithoutRoomAreDestroyed)
{
    map* d2 = game_map(morvu, 2);
    // Records the size of the item registry after D2 is walled in everywhere, leaving no free
    // cell.
    const std::size_t registered = morvu->items.size();
    for (auto& row : d2->grid)
        for (map_tile& cell : row)
            cell.type = LT_WALL;
    // A null item is accepted without failing. A gem with no room is destroyed, so the registry
    // keeps its earlier size.
    map_item_add(d2, nullptr);
    map_item_add(d2, item_new(IT_GEM, 1));
    EXPECT_EQ(morvu->items.size(), registered);
}

} // namespace
