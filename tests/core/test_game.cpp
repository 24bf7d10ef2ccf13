// The game record: creation, registries and the turn sequence.
#include <gtest/gtest.h>

#include "combat/effects.h"
#include "dungeon/map.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"

using Game = game_test;

TEST_F(Game, NewGameIsWhole)
{
    ASSERT_NE(morvu, nullptr);
    EXPECT_EQ(morvu->gtime, 1u);
    for (unsigned n = 0; n < MAP_MAX; n++) {
        ASSERT_NE(game_map(morvu, n), nullptr);
        EXPECT_EQ(game_map(morvu, n)->nlevel, n);
    }
    EXPECT_EQ(morvu->p->pos.z, 0u);
    EXPECT_TRUE(pos_valid(morvu->p->pos));
    EXPECT_EQ(morvu->p->name, "Tester");
    EXPECT_EQ(morvu->p->sex, PS_FEMALE);
    EXPECT_TRUE(morvu->player_stats_set);
    EXPECT_EQ(morvu->p->strength, 20u);

    // The welcome message is the first turn's history once it closes.
    log_set_time(morvu->log.get(), 2);
    ASSERT_EQ(log_length(morvu->log.get()), 1u);
    EXPECT_EQ(log_get_entry(morvu->log.get(), 0).message, "Welcome to Morvu 0.8.0! For a list of commands, press '?'.");
}
