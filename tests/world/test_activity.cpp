// Travel and resting without a screen: they go on step by step and tell the view why they stop.
#include <gtest/gtest.h>

#include <vector>

#include "core/game.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/open_floor.h"
#include "world/activity.h"
#include "world/world.h"

namespace {

struct seen_log {
    int steps = 0;
    int threats = 0;
};
seen_log seen;

constexpr activity_view counting_view = {
    [](player*, const std::vector<monster*>&) { seen.threats++; },
    [](player*) { seen.steps++; },
};

class Activity : public open_floor_test {
protected:
    void SetUp() override
    {
        open_floor_test::SetUp();
        seen = {};
    }

    // Passes of a command loop until the journey ends; the turns of each are spent.
    int travel_to(position target)
    {
        activity s;
        activity_travel_start(s, target);
        int passes = 0;
        while (pos_valid(s.travel) && passes < 100) {
            const int turns = activity_travel_step(s, p, counting_view);
            if (turns)
                player_make_move(p, turns, false, nullptr);
            player_update_fov(p);
            passes++;
        }
        return passes;
    }
};

TEST_F(Activity, TravelArrivesOrStopsAtAThreatInView)
{
    const position start = p->pos;
    const position goal = pos_new(start.x + 6, start.y, start.z);
    // Travel follows the remembered cells.
    for (int x = start.x - 2; x <= goal.x + 2; x++)
        for (int y = start.y - 1; y <= start.y + 1; y++)
            p->memory[start.z][y][x].type = LT_FLOOR;
    travel_to(goal);
    EXPECT_TRUE(pos_identical(p->pos, goal));
    // Every step but the last one into the goal is shown.
    EXPECT_EQ(seen.steps, 5);
    EXPECT_EQ(seen.threats, 0);

    seen = {};
    place_monster(pos_new(goal.x - 2, goal.y + 1, goal.z), MT_TROLL);
    player_update_fov(p);
    travel_to(start);
    EXPECT_TRUE(pos_identical(p->pos, goal));
    EXPECT_EQ(seen.threats, 1);
    EXPECT_EQ(seen.steps, 0);
}

TEST_F(Activity, RestingEndsWithinAMobulWithoutAScreen)
{
    p->hp = 1;
    activity s;
    activity_rest_start(s);
    int passes = 0;
    while (s.run_cmd && passes++ < 2 * MOBUL) {
        EXPECT_EQ(activity_next_key(s, p), '.');
        player_make_move(p, 1, false, nullptr);
        activity_continue(s, p, false, {nullptr, nullptr});
    }
    EXPECT_EQ(s.run_cmd, 0);
    EXPECT_LE(passes, MOBUL);
}

} // namespace
