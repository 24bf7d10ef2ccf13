// A game started from a seed plays the same way every time it is given the same commands.
#include <gtest/gtest.h>

#include "core/game.h"
#include "core/random.h"
#include "core/utils.h"
#include "dungeon/map.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "world/world.h"

namespace {

class SeededGame : public game_test {
protected:
    // A new game from seed, walked about for a while on the first cave level, and
    // everything the player could tell apart afterwards: every map, the log, the player.
    std::string play(std::uint32_t seed)
    {
        if (morvu)
            morvu = game_destroy(morvu);
        rand_seed_number(seed);
        game_init(test_config);
        player* p = morvu->p.get();
        p->hp_max = p->hp = 5000;
        player_map_enter(p, game_map(morvu, 1), false);
        for (int i = 0; i < 400; i++) {
            // Steps in all eight directions, and now and then a rest.
            constexpr direction steps[] = {GD_EAST, GD_SE, GD_SOUTH, GD_SW, GD_WEST, GD_NW, GD_NORTH, GD_NE};
            const int pick = (i / 9 + i * 3) % 9;
            const int turns = pick == 8 ? 1 : player_move(p, steps[pick], true);
            if (turns)
                player_make_move(p, turns, false, nullptr);
        }
        std::string state = log_serialize(morvu->log.get()).dump();
        for (int z = 0; z < MAP_MAX; z++)
            state += map_dump(game_map(morvu, z), p->pos);
        state += strf("%d %d %d hp %d turn %u", p->pos.x, p->pos.y, p->pos.z, p->hp, morvu->gtime);
        return state;
    }
};

} // namespace

TEST_F(SeededGame, TheSameSeedAndCommandsGiveTheSameGame)
{
    const std::string first = play(42);
    const std::string again = play(42);
    EXPECT_EQ(first, again);
    EXPECT_NE(play(43), first);
}
