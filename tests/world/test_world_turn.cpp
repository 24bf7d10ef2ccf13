// The monsters' part of the world turn.
#include <gtest/gtest.h>

#include "dungeon/map.h"
#include "monsters/monsters.h"
#include "support/game_fixture.h"
#include "support/world.h"

using WorldTurn = game_test;

TEST_F(WorldTurn, EveryLivingMonsterTakesOneTurnAndTheDeadNone)
{
    for (unsigned n = 0; n < MAP_MAX; n++)
        clear_to_floor(game_map(morvu, n), true);
    map* town = game_map(morvu, 0);
    player* p = morvu->p.get();
    p->pos = pos_new(5, 8, 0);

    // Slow walkers gain 75 points a turn: a second turn would have bought a step and left 50.
    monster* first = place_monster(pos_new(30, 3, 0), MT_HOBGOBLIN, MA_WANDER);
    monster* dying = place_monster(pos_new(40, 3, 0), MT_HOBGOBLIN, MA_WANDER);
    monster* corpse = place_monster(pos_new(50, 3, 0), MT_HOBGOBLIN, MA_WANDER);
    monster* last = place_monster(pos_new(60, 3, 0), MT_HOBGOBLIN, MA_WANDER);
    const std::uint32_t dying_id = dying->oid, corpse_id = corpse->oid;
    // One dies of the ground under it on its turn, one died before the sweep.
    map_tiletype_set(town, dying->pos, LT_CLOUD);
    dying->hp = 1;
    corpse->hp = 0;
    map_set_monster_at(town, corpse->pos, nullptr);
    morvu->dead_monsters.push_back(corpse_id);

    game_spin_the_wheel(morvu);
    EXPECT_EQ(first->movement, 75);
    EXPECT_EQ(last->movement, 75);
    EXPECT_EQ(game_monster_get(morvu, dying_id), nullptr);
    EXPECT_EQ(game_monster_get(morvu, corpse_id), nullptr);
    EXPECT_TRUE(morvu->dead_monsters.empty());

    game_spin_the_wheel(morvu);
    EXPECT_EQ(first->movement, 50);
    EXPECT_EQ(last->movement, 50);
}
