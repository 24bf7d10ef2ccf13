// How the robot keeps moving: walking past what holds it in place, the cap on exploring a
// level, and the far cells it walks to when what it seeks is hidden.
#include <gtest/gtest.h>

#include "bot_ask.h"
#include "bot_mind.h"
#include "bot_play.h"
#include "core/ask.h"
#include "dungeon/map.h"
#include "items/scrolls.h"
#include "support/open_floor.h"

namespace {

class bot_way_test : public empty_pack_test {
protected:
    void SetUp() override
    {
        empty_pack_test::SetUp();
        b.bold = true;
        b.goal = BG_EXPLORE;
        before = &ask_installed();
        bot_ask_install();
        bot_ask().rng = &b.rng;
        bot_ask_new_action();
    }

    void TearDown() override
    {
        bot_ask().rng = nullptr;
        ask_install(before);
        empty_pack_test::TearDown();
    }

    void wall(int x, int y) { m->grid[y][x].type = LT_WALL; }

    // The whole level remembered as it is.
    void remember_level()
    {
        for (int y = 0; y < MAP_MAX_Y; y++)
            for (int x = 0; x < MAP_MAX_X; x++)
                p->memory[1][y][x].type = m->grid[y][x].type;
    }

    // Walls on every side of the player but the east, where the monster stands (a monster
    // that attacks would cut a reading short).
    monster* dead_end(monster_action_t action = MA_ATTACK)
    {
        for (int d = GD_SW; d < GD_MAX; d++)
            if (const position at = pos_move(p->pos, static_cast<direction>(d)); d != GD_CURR && d != GD_EAST)
                wall(at.x, at.y);
        return place_monster(pos_move(p->pos, GD_EAST), MT_XORN, action);
    }

    // What the robot sees this action, having stood still for the given actions.
    bot_view view(monster* next_to, unsigned stuck)
    {
        player_update_fov(p);
        explore_distances(p, b.reach);
        b.stuck_at = p->pos;
        b.stuck_actions = stuck;
        bot_view v;
        v.p = p;
        v.m = m;
        if (next_to) {
            v.threats.push_back(next_to);
            v.next_to = next_to;
        }
        return v;
    }

    bot_player b;
    const ask_table* before = nullptr;
};

TEST_F(bot_way_test, a_player_who_cannot_die_walks_past_what_holds_it_in_place)
{
    monster* xorn = place_monster(pos_move(p->pos, GD_EAST), MT_XORN);
    const int xorn_hp = xorn->hp;
    const position start = p->pos;
    bot_view v = view(xorn, 40);
    int turns = 0;
    ASSERT_TRUE(bot_get_past(b, v, turns));
    EXPECT_GT(turns, 0);
    EXPECT_FALSE(pos_identical(p->pos, start));
    EXPECT_FALSE(pos_identical(p->pos, xorn->pos));
    EXPECT_EQ(xorn->hp, xorn_hp);
    // It keeps walking for a while after it got loose, rather than turning back to fight.
    EXPECT_GT(b.breakout, 0u);
}

TEST_F(bot_way_test, standing_still_for_a_while_or_being_mortal_is_no_reason_to_walk_on)
{
    struct when {
        bool bold;
        unsigned stuck;
    };
    for (const when c : {when{true, 39}, when{false, 400}}) {
        SCOPED_TRACE(testing::Message() << "bold " << c.bold << ", stuck " << c.stuck);
        b.bold = c.bold;
        b.breakout = 0;
        monster* xorn = place_monster(pos_move(p->pos, GD_EAST), MT_XORN);
        bot_view v = view(xorn, c.stuck);
        int turns = 0;
        EXPECT_FALSE(bot_get_past(b, v, turns));
        EXPECT_TRUE(pos_identical(p->pos, pos_new(10, 5, 1)));
        monster_destroy(xorn);
    }
}

TEST_F(bot_way_test, in_a_dead_end_a_scroll_of_teleportation_carries_it_away)
{
    monster* xorn = dead_end(MA_REMAIN);
    item* scroll = item_new(IT_SCROLL, ST_TELEPORT);
    p->identified_scrolls[ST_TELEPORT] = 1;
    inv_add(&p->inventory, scroll);
    bot_view v = view(xorn, 40);
    int turns = 0;
    ASSERT_TRUE(bot_get_past(b, v, turns));
    EXPECT_FALSE(pos_identical(p->pos, pos_new(10, 5, 1)));
    EXPECT_EQ(bot_pack_find(p, IT_SCROLL, ST_TELEPORT), 0u);
}

TEST_F(bot_way_test, in_a_dead_end_with_nothing_to_try_it_is_left_to_fight)
{
    monster* xorn = dead_end();
    bot_view v = view(xorn, 40);
    int turns = 0;
    EXPECT_FALSE(bot_get_past(b, v, turns));
    EXPECT_TRUE(pos_identical(p->pos, pos_new(10, 5, 1)));
}

TEST_F(bot_way_test, a_level_explored_longer_than_it_pays_counts_as_explored)
{
    morvu->gtime = 100;
    bot_note_progress(b, p);
    b.breakout = 5;
    morvu->gtime = 2100;
    bot_note_progress(b, p);
    EXPECT_FALSE(b.explored[1]);
    morvu->gtime = 2101;
    bot_note_progress(b, p);
    EXPECT_TRUE(b.explored[1]);
    EXPECT_EQ(b.stuck_actions, 2u);
    // A new level: the clock starts again, and walking past what held it on the old one ends.
    p->pos = pos_new(10, 5, 2);
    bot_note_progress(b, p);
    EXPECT_EQ(b.level_since, 2101u);
    EXPECT_EQ(b.breakout, 0u);
    EXPECT_EQ(b.stuck_actions, 0u);
}

TEST_F(bot_way_test, the_sweep_goes_far_across_remembered_ground_and_keeps_its_cell)
{
    remember_level();
    view(nullptr, 0);
    const position far = bot_sweep_target(b, p);
    ASSERT_TRUE(pos_valid(far));
    EXPECT_TRUE(b.reach.reached(far));
    EXPECT_GE(b.reach.at(far), 12);
    EXPECT_TRUE(pos_identical(bot_sweep_target(b, p), far));
    // Once there, another cell.
    p->pos = far;
    explore_distances(p, b.reach);
    EXPECT_FALSE(pos_identical(bot_sweep_target(b, p), far));
}

} // namespace
