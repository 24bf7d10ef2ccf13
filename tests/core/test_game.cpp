// The game record: creation, registries and the turn sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "combat/effects.h"
#include "dungeon/map.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/world.h"

using Game = game_test;

TEST_F(Game, NewGameIsWhole)
{
    ASSERT_NE(morvu, nullptr);
    EXPECT_EQ(morvu->gtime, 1u);
    // Every map slot from 0 to MAP_MAX - 1 exists and carries its own index as its level number.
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

TEST_F(Game, IdentifiersCountPerRegistryAndAreNeverReused)
{
    // Counters are read first, so the expectations hold however many records the new game already
    // made.
    const std::uint32_t items_before = morvu->item_max_id;
    item* a = item_new(IT_GOLD, 5);
    item* b = item_new(IT_GEM, 0);
    EXPECT_EQ(a->oid, items_before + 1);
    EXPECT_EQ(b->oid, items_before + 2);

    const std::uint32_t effects_before = morvu->effect_max_id;
    effect* e = effect_new(ET_SPEED);
    EXPECT_EQ(e->oid, effects_before + 1);

    const std::uint32_t monsters_before = morvu->monster_max_id;
    auto m = std::make_unique<monster>();
    const std::uint32_t mid = game_monster_register(morvu, std::move(m));
    EXPECT_EQ(mid, monsters_before + 1);

    const std::uint32_t freed = a->oid;
    item_destroy(a);
    EXPECT_EQ(game_item_get(morvu, freed), nullptr);
    // Destroying an item frees its record but not its number: the next item takes items_before +
    // 3, never the freed value.
    EXPECT_EQ(item_new(IT_GOLD, 1)->oid, items_before + 3);

    // A stored identifier is kept and raises the counter.
    auto stored = std::make_unique<effect>();
    stored->type = ET_POISON;
    // Forty above the counter leaves a gap. Registering there lifts the counter, so effect_new
    // continues at stored_id + 1.
    const std::uint32_t stored_id = morvu->effect_max_id + 40;
    EXPECT_EQ(game_effect_register(morvu, std::move(stored), stored_id), stored_id);
    EXPECT_EQ(effect_new(ET_POISON)->oid, stored_id + 1);
    // The items of the new game hold effects already: take a lower identifier still free.
    std::uint32_t free_id = 1;
    // Scanning upward from 1 finds the lowest identifier that no effect in the registry holds.
    while (morvu->effects.contains(free_id))
        free_id++;
    ASSERT_LT(free_id, stored_id);
    auto older = std::make_unique<effect>();
    // Registering below the counter does not lower it. The next new effect takes stored_id + 2,
    // one past the effect made just before.
    EXPECT_EQ(game_effect_register(morvu, std::move(older), free_id), free_id);
    EXPECT_EQ(effect_new(ET_POISON)->oid, stored_id + 2);
}

TEST_F(Game, IdentifierZeroIsAProgrammingError)
{
    // Each death test matches the text of the failed assertion, so changing that text breaks these
    // checks.
    EXPECT_DEATH(game_item_get(morvu, 0), "id != 0");
    EXPECT_DEATH(game_monster_get(morvu, 0), "id != 0");
    EXPECT_DEATH(game_map(morvu, MAP_MAX), "nmap < MAP_MAX");
}

TEST_F(Game, AppearanceShufflesKeepTheirFixedEntries)
{
    for (int round = 0; round < 20; round++) {
        // Reshuffling twenty times shows that the fixed entries never move, whatever order the
        // shuffle draws.
        game_items_shuffle(morvu);
        EXPECT_EQ(morvu->potion_desc_mapping[0], 0);
        EXPECT_EQ(morvu->scroll_desc_mapping[0], 0);
        auto sorted = morvu->book_desc_mapping;
        std::sort(sorted.begin(), sorted.end());
        // After sorting, the book mapping must equal 0 to 36, so no entry is lost or duplicated.
        for (int i = 0; i < 37; i++)
            ASSERT_EQ(sorted[i], i);
    }
}

TEST(GameSchedule, RepopulationTurns)
{
    for (unsigned n = 0; n < MAP_MAX; n++) {
        // At turn 1300 only level 0 repopulates, and at turn 10100 only levels 0 and 1. Turn 113
        // is level 13's turn but not level 12's.
        EXPECT_EQ(game_map_repopulates(1300, n), n == 0) << n;
        EXPECT_EQ(game_map_repopulates(10100, n), n == 0 || n == 1) << n;
    }
    EXPECT_TRUE(game_map_repopulates(113, 13));
    EXPECT_FALSE(game_map_repopulates(113, 12));
}

namespace {

// A temporary ground under the player that runs out this turn.
void expiring_ground(map* m, position pos, map_tile_t temporary)
{
    // Both the base and the temporary type are set, and timer 1 makes the temporary ground run out
    // during the next turn. The test below expects the floor back afterwards.
    map_tile* cell = map_tile_at(m, pos);
    cell->base_type = LT_FLOOR;
    cell->type = temporary;
    cell->timer = 1;
    map_timer_track(m, pos);
}

} // namespace

TEST_F(Game, TimersRunBeforeTheGroundUnderThePlayerCounts)
{
    player* p = morvu->p.get();
    map* town = game_map(morvu, 0);
    const int hp = p->hp;

    // Lava that lasts until this turn: if the ground were checked before the timers ran, the
    // player would melt and the turn would throw.
    expiring_ground(town, p->pos, LT_LAVA);
    game_spin_the_wheel(morvu);
    EXPECT_EQ(map_tiletype_at(town, p->pos), LT_FLOOR);

    // Expiring fire must not hurt the player either. Two full turns have passed, so gtime has gone
    // from 1 to 3.
    expiring_ground(town, p->pos, LT_FIRE);
    game_spin_the_wheel(morvu);
    EXPECT_EQ(p->hp, hp);
    EXPECT_EQ(morvu->gtime, 3u);
}

TEST_F(Game, DeadlyGroundEndsTheTurnBeforeTheRest)
{
    player* p = morvu->p.get();
    struct {
        map_tile_t ground;
        effect_t saves;
        player_cod cause;
    } cases[] = {
        {LT_WALL, ET_WALL_WALK, PD_STUCK},
        {LT_DEEPWATER, ET_LEVITATION, PD_DROWNED},
        {LT_LAVA, ET_LEVITATION, PD_MELTED},
    };
    for (const auto& c : cases) {
        // A registered monster listed as dead shows whether the later cleanup of the turn ran.
        const std::uint32_t dead = game_monster_register(morvu, std::make_unique<monster>());
        morvu->dead_monsters.push_back(dead);
        // Each ground kills with its own cause of death, and the matching effect in the case row
        // saves the player from it.
        map_tiletype_set(game_map(morvu, 0), p->pos, c.ground);
        const std::uint32_t before = morvu->gtime;
        try {
            game_spin_the_wheel(morvu);
            ADD_FAILURE() << "the player survived " << map_tile_t_string(c.ground);
        } catch (const game_over& over) {
            EXPECT_EQ(over.cause, c.cause);
        }
        // Nothing after the ground check happened.
        EXPECT_EQ(morvu->gtime, before);
        EXPECT_NE(game_monster_get(morvu, dead), nullptr);

        // With the saving effect the same ground no longer kills. The full turn runs, the clock
        // moves by one and the dead monster's record is removed.
        effect* e = give_effect(p, c.saves);
        game_spin_the_wheel(morvu);
        EXPECT_EQ(morvu->gtime, before + 1);
        EXPECT_EQ(game_monster_get(morvu, dead), nullptr);
        // The effect is taken off the player and destroyed, so the next case starts without it.
        effect_del(p->effects, e);
        effect_destroy(e);
    }
}

TEST_F(Game, LateStepsRunInOrder)
{
    player* p = morvu->p.get();
    // The player's cell becomes plain floor, so the ground check does not end the turn early.
    map_tile_t* ground = &map_tile_at(game_map(morvu, 0), p->pos)->type;
    *ground = LT_FLOOR;

    auto corpse = std::make_unique<monster>();
    corpse->hp = 0;
    const std::uint32_t dead = game_monster_register(morvu, std::move(corpse));
    morvu->dead_monsters.push_back(dead);

    // Interest is paid on turn 1000, before the clock moves to 1001.
    morvu->gtime = 1000;
    // The log clock is set to match gtime, and the turn moves both to 1001.
    log_set_time(morvu->log.get(), 1000);
    p->bank_account = 1000;
    game_spin_the_wheel(morvu);
    EXPECT_EQ(game_monster_get(morvu, dead), nullptr);
    // Turn 1000 adds 4 to a balance of 1000, and this happens before the clock moves on.
    EXPECT_EQ(p->bank_account, 1004u);
    EXPECT_EQ(morvu->gtime, 1001u);
    EXPECT_EQ(morvu->log->gtime, 1001u);
    // With no speed effect on the player, movement is refilled to NORMAL.
    EXPECT_EQ(p->movement, static_cast<std::uint32_t>(NORMAL));
}

TEST_F(Game, SpeedFillsMovementPointsButNeverBelowZero)
{
    player* p = morvu->p.get();
    // The player gets slowness with 500 while movement is 0. The refill must leave the unsigned
    // counter at 0 rather than take it lower.
    give_effect(p, ET_SLOWNESS, 500);
    p->movement = 0;
    game_spin_the_wheel(morvu);
    EXPECT_EQ(p->movement, 0u);
}

TEST_F(Game, EmptiedLevelsAreRepopulatedOnTheirTurn)
{
    // D1 and D2 lose their monsters; turn 101 is D1's, not D2's.
    std::vector<std::uint32_t> gone;
    // The identifiers are collected first and destroyed afterwards, so the registry is not changed
    // while it is being walked.
    for (const auto& [id, m] : morvu->monsters)
        if (m->pos.z == 1 || m->pos.z == 2)
            gone.push_back(id);
    for (std::uint32_t id : gone)
        monster_destroy(game_monster_get(morvu, id));
    ASSERT_EQ(game_map(morvu, 1)->mcount, 0u);
    ASSERT_EQ(game_map(morvu, 2)->mcount, 0u);

    morvu->gtime = 101;
    // One turn later level 1 has monsters again, while level 2 is still empty.
    game_spin_the_wheel(morvu);
    EXPECT_GT(game_map(morvu, 1)->mcount, 0u);
    EXPECT_EQ(game_map(morvu, 2)->mcount, 0u);
}

// A registry finds records by identifier, also identifiers from a damaged file far
// above any the game issues, and goes through them in identifier order.
TEST(Registry, FindsAndOrdersSmallAndHugeIdentifiers)
{
    registry<int> reg;
    // The keys are added out of order and include an identifier far above any the game issues,
    // plus the neighbours 262143 and 262144.
    const std::uint32_t ids[] = {7, 3, 4000000000u, 1u << 18, (1u << 18) - 1, 12};
    for (const std::uint32_t id : ids)
        reg.add(id, std::make_unique<int>(static_cast<int>(id % 1000)));
    EXPECT_EQ(reg.size(), std::size(ids));
    for (const std::uint32_t id : ids) {
        ASSERT_NE(reg.find(id), nullptr) << id;
        EXPECT_EQ(*reg.find(id), static_cast<int>(id % 1000));
    }
    // 5, 13 and 4000000001 lie next to stored keys but were never added.
    EXPECT_EQ(reg.find(5), nullptr);
    EXPECT_EQ(reg.find(13), nullptr);
    EXPECT_EQ(reg.find(4000000001u), nullptr);

    // The registry is walked twice, by range-for and by next_after starting at 0, and both walks
    // must give the same order.
    const auto order = [&reg] {
        std::vector<std::uint32_t> seen, walked;
        for (const auto& [id, record] : reg)
            seen.push_back(id);
        // next_after returns the next larger key with its record, and a null record ends the walk.
        for (auto [id, record] = reg.next_after(0); record; std::tie(id, record) = reg.next_after(id))
            walked.push_back(id);
        EXPECT_EQ(seen, walked);
        return walked;
    };
    EXPECT_EQ(order(), (std::vector<std::uint32_t>{3, 7, 12, (1u << 18) - 1, 1u << 18, 4000000000u}));

    EXPECT_NE(reg.remove(7), nullptr);
    EXPECT_NE(reg.remove(1u << 18), nullptr);
    // A second remove of the same key returns null.
    EXPECT_EQ(reg.remove(7), nullptr);
    EXPECT_EQ(reg.find(7), nullptr);
    EXPECT_EQ(reg.find(1u << 18), nullptr);
    EXPECT_EQ(order(), (std::vector<std::uint32_t>{3, 12, (1u << 18) - 1, 4000000000u}));

    reg.clear();
    EXPECT_TRUE(reg.empty());
    EXPECT_EQ(reg.find(3), nullptr);
    EXPECT_EQ(reg.next_after(0).second, nullptr);
}
