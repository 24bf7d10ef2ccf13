// Doors for a confused player: chance chooses the door instead of the player, once.
#include <gtest/gtest.h>

#include "combat/effects.h"
#include "core/random.h"
#include "dungeon/map.h"
#include "dungeon/sobject_actions.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/scripted_ask.h"
#include "support/world.h"

namespace {

// Each test uses level 3 cleared to floor, with the player at (20, 8, 3) and confused.
class ConfusedDoors : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        m = game_map(morvu, 3);
        clear_to_floor(m);
        p = morvu->p.get();
        p->pos = pos_new(20, 8, 3);
        player_effect_add(p, effect_new(ET_CONFUSION));
    }

    // Doors of one kind on every side of the player.
    void surround(sobject_t door)
    {
        // The loop covers every value from GD_SW to GD_NE except GD_CURR, so all eight neighbours
        // get a door.
        for (int d = GD_SW; d <= GD_NE; d++)
            if (d != GD_CURR)
                map_sobject_set(m, pos_move(p->pos, static_cast<direction>(d)), door);
    }

    // The sides whose door is no longer of kind door.
    std::vector<int> changed(sobject_t door) const
    {
        std::vector<int> sides;
        for (int d = GD_SW; d <= GD_NE; d++)
            if (d != GD_CURR && map_sobject_at(m, pos_move(p->pos, static_cast<direction>(d))) != door)
                sides.push_back(d);
        return sides;
    }

    // A generator state whose next draw of draw() is a side other than here.
    template <typename Draw>
    int side_for_next(Draw draw, rand_state& state)
    {
        // Only the second state word varies, and there is no upper limit, so the search ends only
        // when draw() lands on a neighbour. The state is returned through the reference because
        // the trial draw has already advanced the generator.
        for (std::uint32_t seed = 1;; seed++) {
            state = {7, seed, 11, 13};
            rand_set_state(state);
            const int side = draw();
            if (side >= GD_SW && side <= GD_NE && side != GD_CURR)
                return side;
        }
    }

    map* m = nullptr;
    player* p = nullptr;
    scripted_ask ask;
};

} // namespace

TEST_F(ConfusedDoors, OpeningTakesARandomDoorWithoutAsking)
{
    surround(LS_CLOSEDDOOR);
    rand_state state;
    const int side = side_for_next([] { return rand_1n(10); }, state);
    // Reset to the found state so that the action's own draw matches the side found.
    rand_set_state(state);
    // With GD_NONE and confusion, the door is drawn with rand_1n(10); nothing is asked and only
    // that side changes.
    EXPECT_EQ(player_door_open(p, GD_NONE), 1);
    EXPECT_TRUE(ask.asked.empty()) << "asked " << ask.asked.front();
    EXPECT_EQ(changed(LS_CLOSEDDOOR), std::vector<int>{side});
}

TEST_F(ConfusedDoors, ClosingTakesARandomDoorWithoutAsking)
{
    surround(LS_OPENDOOR);
    rand_state state;
    // Closing draws with rand_0n(10), so the search uses that draw instead.
    const int side = side_for_next([] { return static_cast<int>(rand_0n(10)); }, state);
    rand_set_state(state);
    EXPECT_EQ(player_door_close(p), 1);
    EXPECT_TRUE(ask.asked.empty()) << "asked " << ask.asked.front();
    EXPECT_EQ(changed(LS_OPENDOOR), std::vector<int>{side});
}

TEST_F(ConfusedDoors, WalkingIntoADoorStaggersOnce)
{
    surround(LS_CLOSEDDOOR);
    rand_state state;
    const int side = side_for_next([] { return rand_1n(10); }, state);
    rand_set_state(state);
    // The confused step north opens the drawn door instead, still costs one turn, and leaves the
    // player where they stood.
    EXPECT_EQ(player_move(p, GD_NORTH, true), 1);
    EXPECT_EQ(changed(LS_CLOSEDDOOR), std::vector<int>{side}) << "the door of the staggering step opens";
    EXPECT_TRUE(pos_identical(p->pos, pos_new(20, 8, 3)));
}
