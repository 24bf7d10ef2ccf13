// Exploring a level: the explorer over the player's memory, and what stops the exploring activity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/scripted_ask.h"
#include "support/world.h"
#include "world/activity.h"
#include "world/explore.h"

namespace {

constexpr int LEVEL = 2;
constexpr int X0 = 10, Y0 = 3;

struct seen_log {
    int steps = 0;
    int threats = 0;
    // Steps after which a key is pressed; negative for none.
    int key_after = -1;
};
seen_log seen;

constexpr activity_view counting_view = {
    [](player*, const std::vector<monster*>&) { seen.threats++; },
    [](player*) { seen.steps++; },
    [] { return seen.key_after >= 0 && seen.steps >= seen.key_after; },
};

// A level of wall on D2; maps are drawn from rows of text whose top left corner lies at
// (X0, Y0): '#' wall, '.' floor, '+' closed door, '^' a trap, '>' stairs down, '@' the
// player on floor, ' ' (or past a row's end) left as it is.
class Explore : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        seen = {};
        p = morvu->p.get();
        m = game_map(morvu, LEVEL);
        clear_to_floor(m);
        for (auto& row : m->grid)
            for (auto& cell : row)
                cell.type = LT_WALL;
        forget();
        p->pos = at(X0, Y0);
        // Far from the turns at which the level is topped up with monsters.
        morvu->gtime = 106;
    }

    position at(int x, int y) const { return pos_new(x, y, LEVEL); }
    position cell(int col, int row) const { return at(X0 + col, Y0 + row); }

    void forget()
    {
        for (auto& row : p->memory[LEVEL])
            row.fill(player_tile_memory{});
    }

    // What the player remembers, drawn without a real map behind it.
    void remember(const std::vector<std::string>& rows)
    {
        draw(rows, [this](position pos, char c) {
            player_tile_memory& mem = p->memory[LEVEL][pos.y][pos.x];
            mem = {};
            mem.type = c == '#' ? LT_WALL : LT_FLOOR;
            mem.sobject = c == '+' ? LS_CLOSEDDOOR : c == '>' ? LS_STAIRSDOWN : LS_NONE;
            mem.trap = c == '^' ? TT_PIT : TT_NONE;
        });
    }

    // The real level, which the player sees while exploring.
    void build(const std::vector<std::string>& rows)
    {
        draw(rows, [this](position pos, char c) {
            map_tiletype_set(m, pos, c == '#' ? LT_WALL : LT_FLOOR);
            map_sobject_set(m, pos, c == '+' ? LS_CLOSEDDOOR : c == '>' ? LS_STAIRSDOWN : LS_NONE);
        });
        player_update_fov(p);
    }

    template <typename F>
    void draw(const std::vector<std::string>& rows, F put)
    {
        for (int row = 0; row < static_cast<int>(rows.size()); row++)
            for (int col = 0; col < static_cast<int>(rows[row].size()); col++) {
                const char c = rows[row][col];
                if (c == ' ')
                    continue;
                if (c == '@')
                    p->pos = cell(col, row);
                put(cell(col, row), c);
            }
    }

    // The passes of a command loop from "e" until exploring stops.
    int explore(int passes_max = 400)
    {
        activity_explore_start(s, p);
        int passes = 0;
        while (s.exploring && passes++ < passes_max) {
            const int turns = activity_explore_step(s, p, counting_view);
            s.was_attacked = false;
            if (turns) {
                player_make_move(p, turns, false, nullptr);
                s.was_attacked = p->attacked;
                p->attacked = false;
            }
            player_update_fov(p);
            activity_continue(s, p, turns == 0, counting_view);
        }
        return passes;
    }

    // "e" pressed again after every stop, until nothing is left.
    void explore_to_the_end()
    {
        for (int presses = 0; presses < 10 && told().find("Nothing left") == std::string::npos; presses++)
            explore();
    }

    // The player back at the start of two_rooms, which he has forgotten, for a new game.
    void rebuild()
    {
        forget();
        s = activity{};
        seen = {};
        morvu->gtime = 106;
        p->pos = cell(1, 1);
        player_update_fov(p);
    }

    bool remembered(position pos) const { return p->memory[LEVEL][pos.y][pos.x].type != LT_NONE; }

    player* p = nullptr;
    map* m = nullptr;
    activity s;
};

// A room of six cells, a corridor leading east from it and a second room north of the corridor's end.
const std::vector<std::string> two_rooms = {
    "########      ",
    "#@....#  #####",
    "#.....#  #...#",
    "#.....####...#",
    "#.............",
    "##############",
};

TEST_F(Explore, TheNearestFrontierAndTheFirstStepThere)
{
    struct {
        const char* name;
        std::vector<std::string> rows;
        position frontier;
        direction step;
    } cases[] = {
        {"an open end", {"######", "#@... ", "######"}, cell(4, 1), GD_EAST},
        // The door is the nearer way on, and walking into it opens it.
        {"a closed door", {"#######", "+@....", "#######"}, cell(0, 1), GD_WEST},
        // Around the trap, though the way past it is shorter.
        {"a known trap", {"######", "#@^. ", "#.####", "#.... ", "######"}, cell(4, 3), GD_SOUTH},
        {"nothing left", {"####", "#@.#", "####"}, pos_invalid, GD_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forget();
        remember(c.rows);
        explore_map d;
        explore_distances(p, d);
        const position frontier = explore_frontier(p, d);
        EXPECT_EQ(frontier, c.frontier);
        EXPECT_EQ(explore_first_step(d, frontier), c.step);
    }
}

TEST_F(Explore, SpentFrontiersAreLeftOutAndTheOneStoodOnIsSpent)
{
    // Open ends west and east; the player stands on the western one.
    remember({"########", "@......", "########"});
    explore_map d;
    explore_distances(p, d);
    explore_cells spent{};
    EXPECT_EQ(explore_frontier(p, d, &spent), p->pos);
    EXPECT_EQ(explore_next_frontier(p, d, spent), cell(6, 1));
    EXPECT_TRUE(spent[LEVEL][explore_cell_index(p->pos)]);
    spent[LEVEL].set(explore_cell_index(cell(6, 1)));
    EXPECT_FALSE(pos_valid(explore_next_frontier(p, d, spent)));
}

TEST_F(Explore, TheWayDownIsTheNearestReachedOne)
{
    remember({"##########", "#@.>#..>.#", "##########"});
    // A staircase behind a wall, and one out of reach altogether.
    p->memory[LEVEL][Y0 + 5][X0 + 3].sobject = LS_CAVERNS_ENTRY;
    explore_map d;
    explore_distances(p, d);
    EXPECT_EQ(explore_way_down(p, d), cell(3, 1));
    p->memory[LEVEL][Y0 + 1][X0 + 3].sobject = LS_NONE;
    EXPECT_TRUE(pos_valid(explore_way_down(p, d))) << "one out of reach is still known";
    forget();
    explore_distances(p, d);
    EXPECT_FALSE(pos_valid(explore_way_down(p, d)));
}

TEST_F(Explore, AWayOnOnlyOverAKnownTrapIsToldSo)
{
    scripted_ask answers;
    for (const bool trap : {true, false}) {
        SCOPED_TRACE(trap ? "a trap" : "a wall");
        news();
        forget();
        remember({"#####", trap ? "#@^. " : "#@#. ", "#####"});
        activity_explore_start(s, p);
        EXPECT_EQ(activity_explore_step(s, p, counting_view), 0);
        EXPECT_FALSE(s.exploring);
        EXPECT_EQ(told().find("The way on leads over a known trap.") != std::string::npos, trap);
        EXPECT_EQ(told().find("Nothing left to explore here.") != std::string::npos, !trap);
    }
}

TEST_F(Explore, ExploresTheLevelToItsEndAndOffersTheWayDown)
{
    std::vector<std::string> rows = two_rooms;
    rows[2][11] = '>';
    build(rows);
    scripted_ask answers;
    answers.yesno = {true};
    explore_to_the_end();
    EXPECT_FALSE(s.exploring);
    for (int row = 0; row < static_cast<int>(rows.size()); row++)
        for (int col = 0; col < static_cast<int>(rows[row].size()); col++)
            if (rows[row][col] != ' ' && rows[row][col] != '#') {
                EXPECT_TRUE(remembered(cell(col, row))) << col << "," << row;
            }
    EXPECT_NE(told().find("Nothing left to explore here."), std::string::npos);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], "Travel to the way down?");
    EXPECT_EQ(s.travel, cell(11, 2));
    EXPECT_EQ(seen.threats, 0);
}

TEST_F(Explore, StopsForAThreatInView)
{
    build(two_rooms);
    const monster* troll = place_monster(cell(12, 2), MT_TROLL);
    explore();
    EXPECT_FALSE(s.exploring);
    EXPECT_EQ(seen.threats, 1);
    EXPECT_TRUE(monster_in_sight(troll));
    // Pressed again with the troll in view: no step is taken.
    const position where = p->pos;
    const int steps = seen.steps;
    EXPECT_EQ(explore(), 1);
    EXPECT_EQ(p->pos, where);
    EXPECT_EQ(seen.steps, steps);
    EXPECT_EQ(seen.threats, 2);
}

TEST_F(Explore, StopsOnceForEachItemOrFixtureThatComesIntoView)
{
    build(two_rooms);
    // In view from the start: no stop for it.
    inv_add(map_ilist_at(m, cell(5, 1)), item_new(IT_WEAPON, WT_DAGGER));
    // Beyond the corridor: a stop when it comes into view, and none for the door on the
    // way, which is opened and walked through.
    map_sobject_set(m, cell(8, 4), LS_CLOSEDDOOR);
    map_sobject_set(m, cell(11, 2), LS_FOUNTAIN);
    // On the way out of the room and in view, left where it lies: told when stepped on,
    // which is no news.
    p->settings.auto_pickup.fill(false);
    inv_add(map_ilist_at(m, cell(6, 4)), item_new(IT_WEAPON, WT_SPEAR));
    player_update_fov(p);
    explore();
    EXPECT_TRUE(p->fv && fov_get(p->fv.get(), cell(11, 2))) << told();
    EXPECT_TRUE(s.explored.looked[LEVEL][explore_cell_index(cell(11, 2))]);
    EXPECT_EQ(told().find("Nothing left"), std::string::npos);
    EXPECT_EQ(map_sobject_at(m, cell(8, 4)), LS_OPENDOOR);
    EXPECT_NE(told().find("You see a spear here."), std::string::npos);
    // Pressed again, it goes on to the end.
    explore();
    EXPECT_NE(told().find("Nothing left to explore here."), std::string::npos);
}

TEST_F(Explore, StopsWhenHurtAttackedToldSomethingOrAKeyIsPressed)
{
    build(two_rooms);
    const int hp_max = static_cast<int>(player_get_hp_max(p));

    // Badly hurt: told so, and no step.
    p->hp = (hp_max - 1) / 2;
    const position start = p->pos;
    EXPECT_EQ(explore(), 1);
    EXPECT_EQ(p->pos, start);
    EXPECT_NE(told().find("Your hit points are low: you stop exploring."), std::string::npos);
    p->hp = (hp_max + 1) / 2;
    EXPECT_GT(explore(), 2) << "half of the hit points are enough";

    // Confused, the player would stagger about instead.
    rebuild();
    give_effect(p, ET_CONFUSION, 1, 50);
    EXPECT_EQ(explore(), 1);
    EXPECT_EQ(p->pos, start);
    EXPECT_NE(told().find("You are too confused to explore."), std::string::npos);
    while (effect* confusion = player_effect_get(p, ET_CONFUSION))
        player_effect_del(p, confusion);

    // A key pressed while exploring stops it after the step.
    rebuild();
    seen.key_after = 2;
    explore();
    EXPECT_EQ(seen.steps, 2);

    // A message told during a step's turns, and an attack.
    for (bool attack : {false, true}) {
        SCOPED_TRACE(attack ? "attacked" : "told");
        rebuild();
        activity_explore_start(s, p);
        ASSERT_GT(activity_explore_step(s, p, counting_view), 0);
        player_make_move(p, 1, false, nullptr);
        if (attack)
            s.was_attacked = true;
        else
            log_add_entry(morvu->log.get(), "%s", "You hear a noise.");
        player_update_fov(p);
        activity_continue(s, p, false, counting_view);
        EXPECT_FALSE(s.exploring);
        s.was_attacked = false;
    }
}

TEST_F(Explore, BlindExploringSpendsTheFrontiersForTheRun)
{
    // Blind, the player sees nothing new at the ends of the part of a corridor he remembers.
    build({"################################", "#..............................#", "################################"});
    forget();
    remember({"         #############", "          .....@.....", "         #############"});
    give_effect(p, ET_BLINDNESS, 1, 500);
    player_update_fov(p);
    EXPECT_LT(explore(), 40);
    EXPECT_NE(told().find("Nothing left to explore here."), std::string::npos);
    EXPECT_EQ(p->pos, cell(20, 1)) << "the west end first, then the east end";
    EXPECT_TRUE(s.explored.spent[LEVEL][explore_cell_index(cell(10, 1))]);
    EXPECT_FALSE(remembered(cell(9, 1)));

    // Seeing again, the next run goes back to the west end, spent in the run before.
    while (effect* blind = player_effect_get(p, ET_BLINDNESS))
        player_effect_del(p, blind);
    player_update_fov(p);
    news();
    explore_to_the_end();
    EXPECT_TRUE(remembered(cell(1, 1)));
    EXPECT_TRUE(remembered(cell(30, 1)));
}

} // namespace
