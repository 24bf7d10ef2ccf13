// Traps: springing each kind on the player, evading, noticing and disarming.
#include <gtest/gtest.h>

#include <string>

#include "combat/effects.h"
#include "dungeon/map.h"
#include "dungeon/traps.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/world.h"

namespace {

// Fixture for the trap tests: the player, with no armour, stands on a cleared level 5 with level 6
// cleared below. Each test calls stand_on before every attempt, so no state carries over from one
// attempt to the next.
class Traps : public game_test {
protected:
    void configure(game_config& config) override { config.no_autosave = true; }

    void SetUp() override
    {
        game_test::SetUp();
        // The fixture uses this pointer into the game's player for every step; it stays valid for
        // as long as the game lives.
        p = morvu->p.get();
        // Level 6 is cleared as well as 5 because a trapdoor drops the player, or a monster, one
        // level down.
        for (unsigned n : {5u, 6u})
            clear_to_floor(game_map(morvu, n), true);
        // Without armour every blow of a trap counts in full.
        p->eq_suit = 0;
        // The damage bounds in the tables count on an armour class of 0, so SetUp stops here if
        // anything still gives armour.
        ASSERT_EQ(player_get_ac(p), 0u);
        stand_on(TT_NONE);
    }

    // Each time on a fresh floor: long attempts give wanderers time to come.
    void stand_on(trap_t trap, unsigned level = 5)
    {
        // For level 5 this clears 4, 5 and 6. For level 0 it clears 0, 0 and 1, because
        // subtracting (level > 0) keeps the unsigned level from wrapping below zero.
        for (unsigned n : {level - (level > 0), level, level + 1})
            clear_to_floor(game_map(morvu, n), true);
        p->pos = pos_new(30, 8, static_cast<int>(level));
        // The player always stands at x 30, y 8, which is why the tests index memory as
        // [z][8][30], in z, y, x order.
        map_trap_set(game_map(morvu, level), p->pos, trap);
        // The player starts out not knowing the trap, so the tests can see it become known by
        // springing or by noticing.
        p->memory[level][8][30].trap = TT_NONE;
        p->effects.clear();
        // With hit points reset to 500, the damage of one attempt is simply 500 minus the hit
        // points left. The 40 mana points give the mana drain something to take.
        p->hp = p->hp_max = 500;
        p->mp = p->mp_max = 40;
        // The log drops a message that repeats the one before it.
        morvu->log->lastmsg.reset();
    }

    player* p = nullptr;
};

} // namespace

TEST_F(Traps, EveryKindSpringsAsItsRowSays)
{
    // On D5 poison takes hold at its full chance; pits and gas never fail.
    struct {
        trap_t trap;
        int least_damage, most_damage;
        effect_t always;
        int extra_turns;
    } cases[] = {
        {TT_ARROW, 6, 14, ET_NONE, 0},   {TT_DART, 6, 9, ET_NONE, 0},      {TT_TELEPORT, 0, 0, ET_NONE, 0},
        {TT_PIT, 6, 10, ET_TRAPPED, 0},  {TT_SPIKEDPIT, 6, 16, ET_TRAPPED, 0}, {TT_SLEEPGAS, 0, 0, ET_NONE, 0},
        {TT_MANADRAIN, 0, 0, ET_NONE, 0}, {TT_TRAPDOOR, 6, 9, ET_NONE, 1},
    };
    // Stops compilation unless the table has TT_MAX - 1 rows, so the table has to grow along with
    // the enum.
    static_assert(std::size(cases) == TT_MAX - 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(trap_t_string(c.trap));
        stand_on(c.trap);
        const position start = p->pos;
        const std::uint32_t turn = morvu->gtime;
        // Only the text logged after this point is searched, so a message left by an earlier row
        // cannot satisfy this one.
        const std::size_t said_before = told().size();

        // This call passes true; the evasion test passes false for a known trap, and there the
        // trap never springs. Only the trapdoor row expects an extra turn, a return value of 1.
        EXPECT_EQ(player_trap_trigger(p, c.trap, true), c.extra_turns);
        const std::string said = told().substr(said_before);
        EXPECT_NE(said.find(traps[c.trap].p_message), std::string::npos) << said;
        EXPECT_EQ(p->memory[start.z][start.y][start.x].trap, c.trap) << "a sprung trap is known";
        // Example: an arrow that takes the player from 500 down to 490 hit points loses 10, which
        // lies inside the arrow row's range of 6 to 14.
        const int lost = 500 - p->hp;
        EXPECT_GE(lost, c.least_damage);
        EXPECT_LE(lost, c.most_damage);
        if (c.always != ET_NONE) {
            EXPECT_GT(player_effect(p, c.always), 0);
        }

        // Position and resource checks that depend on the trap kind; every kind not listed must
        // leave the player where he stood.
        switch (c.trap) {
        case TT_TELEPORT:
            EXPECT_EQ(p->pos.z, start.z);
            EXPECT_NE(p->pos, start);
            break;
        case TT_TRAPDOOR:
            EXPECT_EQ(p->pos.z, start.z + 1);
            break;
        case TT_MANADRAIN:
            EXPECT_LT(p->mp, 40);
            // From 40 mana points, the drain must take at least 1 and at most 19.
            EXPECT_GE(p->mp, 21);
            break;
        case TT_SLEEPGAS:
            EXPECT_GE(morvu->gtime - turn, 22u) << "the player slept through the turns";
            break;
        default:
            EXPECT_EQ(p->pos, start);
            break;
        }
    }
}

TEST_F(Traps, PoisonFromTrapsIsMilderNearTheSurface)
{
    // On D1 an arrow poisons one time in ten; in town never.
    struct {
        unsigned level;
        int least, most;
    } cases[] = {{0, 0, 0}, {1, 1, 40}, {5, 60, 140}};
    for (const auto& c : cases) {
        if (c.level != 5)
            clear_to_floor(game_map(morvu, c.level), true);
        int poisoned = 0;
        for (int round = 0; round < 200; round++) {
            stand_on(TT_ARROW, c.level);
            player_trap_trigger(p, TT_ARROW, true);
            // The comparison gives 0 or 1, so this counts the rounds that left the player
            // poisoned.
            poisoned += player_effect(p, ET_POISON) > 0;
        }
        EXPECT_GE(poisoned, c.least) << "level " << c.level;
        EXPECT_LE(poisoned, c.most) << "level " << c.level;
    }
}

TEST_F(Traps, KnownTrapsAreEvadedAndUnknownOnesNoticed)
{
    stand_on(TT_ARROW);
    // Marks the trap as known and gives modest dexterity; all 20 tries must then return 0 and cost
    // no hit points.
    p->dexterity = 30;
    p->memory[5][8][30].trap = TT_ARROW;
    for (int round = 0; round < 20; round++)
        EXPECT_EQ(player_trap_trigger(p, TT_ARROW, false), 0);
    EXPECT_EQ(p->hp, 500) << "a nimble player never springs a trap he knows";
    EXPECT_NE(told().find("You evade the arrow trap."), std::string::npos);

    // Springing makes a trap known as well: only a trap left unsprung is noticed.
    const char* notice = "You notice there's an arrow trap here!";
    bool noticed = false;
    // Up to 200 fresh attempts, stopping at the first notice. Each call to stand_on forgets the
    // trap again and restores the hit points, so the checks that follow only concern the round
    // that noticed it.
    for (int round = 0; round < 200 && !noticed; round++) {
        stand_on(TT_ARROW);
        p->dexterity = 100;
        player_trap_trigger(p, TT_ARROW, false);
        noticed = told().find(notice) != std::string::npos;
    }
    EXPECT_TRUE(noticed) << told();
    EXPECT_EQ(p->memory[5][8][30].trap, TT_ARROW) << "a noticed trap is remembered";
    EXPECT_EQ(p->hp, 500);
}

TEST_F(Traps, PitsCannotBeDisarmed)
{
    stand_on(TT_PIT);
    const std::uint32_t turn = morvu->gtime;
    EXPECT_EQ(trap_disarm(p), 0);
    // A refused disarm must not advance the game clock.
    EXPECT_EQ(morvu->gtime, turn);
    EXPECT_NE(told().find("How do you think you can disable a pit? Fill it with rubble?"), std::string::npos);

    stand_on(TT_NONE);
    EXPECT_EQ(trap_disarm(p), 0);
    EXPECT_NE(told().find("There is no trap here."), std::string::npos);
}

TEST_F(Traps, DisarmingTakesItsTimeAndThenSucceedsOrFails)
{
    // A deft hand always succeeds: a mechanical trap is disarmed, a magical one dispelled.
    struct row {
        trap_t trap;
        const char* said;
        std::uint32_t turns;
    };
    // Dart and teleport rows with the exact turn counts, 15 and 11. The success messages differ:
    // "disarm" for the dart, "dispel" for the teleport.
    for (const row& r : {row{TT_DART, "You manage to disarm the dart trap!", 15},
                         row{TT_TELEPORT, "You manage to dispel the teleport trap!", 11}}) {
        stand_on(r.trap);
        // Both stats are raised so that success is certain for either kind of trap.
        p->dexterity = p->intelligence = 250;
        p->memory[5][8][30].trap = r.trap;
        const std::uint32_t turn = morvu->gtime;
        EXPECT_EQ(trap_disarm(p), 0);
        EXPECT_EQ(morvu->gtime - turn, r.turns) << r.said;
        EXPECT_NE(told().find(r.said), std::string::npos) << told();
        EXPECT_EQ(map_trap_at(game_map(morvu, 5), p->pos), TT_NONE);
        EXPECT_EQ(p->memory[5][8][30].trap, TT_NONE) << "a disarmed trap is forgotten";
    }

    // An arrow trap leaves a few arrows about one time in three.
    int bundles = 0;
    // 60 disarms with certain success. The pile counts must land between 8 and 35, around the 20
    // expected from one in three.
    for (int round = 0; round < 60; round++) {
        stand_on(TT_ARROW);
        p->dexterity = 250;
        trap_disarm(p);
        // map_ilist_at yields the cell's inventory holder; get() is null when nothing lies on the
        // floor.
        if (inventory* pile = map_ilist_at(game_map(morvu, 5), p->pos)->get()) {
            ASSERT_EQ(inv_length(pile), 1u);
            const item* arrows = inv_get(pile, 0);
            EXPECT_EQ(arrows->type, IT_AMMO);
            EXPECT_GE(arrows->count, 1u);
            EXPECT_LE(arrows->count, 5u);
            bundles++;
            // The arrows are destroyed so that the next round starts on an empty cell and cannot
            // count the same pile twice.
            inv_destroy(map_ilist_at(game_map(morvu, 5), p->pos), false);
        }
    }
    EXPECT_GE(bundles, 8);
    EXPECT_LE(bundles, 35);

    // Clumsy hands fail, and now and then spring the trap on themselves.
    bool sprung = false, failed = false;
    // Repeats until both an accidental trigger and a plain failure have been logged. The flags are
    // ORed because told() keeps all earlier rounds.
    for (int round = 0; round < 100 && !(sprung && failed); round++) {
        stand_on(TT_DART);
        p->dexterity = 0;
        trap_disarm(p);
        sprung = sprung || told().find("You accidentally trigger the dart trap.") != std::string::npos;
        failed = failed || told().find("You fail to disarm the dart trap.") != std::string::npos;
        // Whether the attempt fails or springs the trap, the dart trap stays on the map.
        EXPECT_EQ(map_trap_at(game_map(morvu, 5), p->pos), TT_DART);
    }
    EXPECT_TRUE(sprung);
    EXPECT_TRUE(failed);
}

namespace {

// Adds a helper that sets a trap under a monster two cells east of the player at (30, 8). It keeps
// triggering the trap until the monster is hurt, moved, affected or gone, or until 60 rounds have
// passed.
class MonsterTraps : public Traps {
protected:
    // The monster on the trap, watched from two cells away; sprung until the trap takes it
    // (a kind without armour, so that every blow shows).
    monster* spring(trap_t trap, monster_t type, position at = pos_new(32, 8, 5))
    {
        map* m = game_map(morvu, 5);
        map_trap_set(m, at, trap);
        monster* mon = place_monster(at, type);
        mon->hp = mon->hp_max = 200;
        // The field of view is refreshed so the player sees the monster spring the trap; that is
        // how the trap becomes known.
        player_update_fov(p);
        // The monster is fetched again by its id each round, because a trigger can destroy or move
        // it and leave the old pointer stale.
        const std::uint32_t oid = mon->oid;
        for (int round = 0; round < 60; round++) {
            mon = game_monster_get(morvu, oid);
            if (!mon || mon->hp < 200 || !pos_identical(mon->pos, at) || !mon->effects.empty())
                break;
            monster_trap_trigger(mon);
        }
        return game_monster_get(morvu, oid);
    }

    void TearDown() override
    {
        // Dead monsters are removed before the base TearDown runs.
        game_remove_dead_monsters(morvu);
        Traps::TearDown();
    }
};

} // namespace

TEST_F(MonsterTraps, EveryKindCatchesAWalkingMonster)
{
    struct row {
        trap_t trap;
        effect_t effect, second;
        bool hurts;
        const char* said;
    };
    const row rows[] = {
        {TT_ARROW, ET_POISON, ET_NONE, true, "The jackal is hit by an arrow."},
        {TT_DART, ET_POISON, ET_NONE, true, "The jackal is hit by a dart."},
        {TT_TELEPORT, ET_NONE, ET_NONE, false, "The jackal has been teleported away."},
        {TT_PIT, ET_TRAPPED, ET_NONE, true, "The jackal falls into a pit."},
        {TT_SPIKEDPIT, ET_TRAPPED, ET_POISON, true, "The jackal falls into a pit full of spikes."},
        {TT_SLEEPGAS, ET_SLEEP, ET_NONE, false, "The jackal is engulfed in a cloud of gas."},
        {TT_TRAPDOOR, ET_NONE, ET_NONE, true, "The jackal falls through a trap door!"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(trap_t_string(r.trap));
        // Both levels are cleared for every row, so the monster lands on floor whether it stays on
        // level 5 or the trapdoor drops it to level 6.
        clear_to_floor(game_map(morvu, 5), true);
        clear_to_floor(game_map(morvu, 6), true);
        const std::size_t before = told().size();
        monster* mon = spring(r.trap, MT_JACKAL);
        ASSERT_NE(mon, nullptr);
        EXPECT_NE(told().substr(before).find(r.said), std::string::npos) << told().substr(before);
        EXPECT_EQ(p->memory[5][8][32].trap, r.trap) << "seen, the trap is known";
        // Teleport and sleep gas must leave the hit points at 200; every other row must lower
        // them.
        EXPECT_EQ(mon->hp < 200, r.hurts);
        for (effect_t et : {r.effect, r.second})
            if (et != ET_NONE) {
                EXPECT_GT(monster_effect(mon, et), 0) << effect_t_string(et);
            }
        if (r.trap == TT_TRAPDOOR)
            EXPECT_EQ(mon->pos.z, 6u);
        else if (r.trap == TT_TELEPORT)
            EXPECT_TRUE(mon->pos.z == 5 && !pos_identical(mon->pos, pos_new(32, 8, 5)));
        else
            EXPECT_EQ(mon->pos, pos_new(32, 8, 5));
        // Each row's monster is destroyed so the next row can place a new one on the same cell.
        monster_destroy(mon);
    }
}

TEST_F(MonsterTraps, FlyersPassOverAllButGasAndTheUnseenTeachNothing)
{
    // For these four kinds, the bat never leaves all 60 rounds early. It must end unhurt, unmoved,
    // and without the player learning the trap.
    for (trap_t trap : {TT_ARROW, TT_PIT, TT_TRAPDOOR, TT_TELEPORT}) {
        clear_to_floor(game_map(morvu, 5), true);
        monster* bat = spring(trap, MT_GIANT_BAT);
        ASSERT_NE(bat, nullptr);
        EXPECT_EQ(bat->hp, 200);
        EXPECT_EQ(bat->pos, pos_new(32, 8, 5));
        EXPECT_EQ(p->memory[5][8][32].trap, TT_NONE);
        monster_destroy(bat);
    }
    clear_to_floor(game_map(morvu, 5), true);
    monster* bat = spring(TT_SLEEPGAS, MT_GIANT_BAT);
    EXPECT_GT(monster_effect(bat, ET_SLEEP), 0);
    monster_destroy(bat);

    // Behind a wall the player learns nothing of the trap.
    clear_to_floor(game_map(morvu, 5), true);
    // A wall at x 40 on every row but the map's first and last separates the player at x 30 from
    // the jackal at x 50.
    for (int y = 1; y < MAP_MAX_Y - 1; y++)
        game_map(morvu, 5)->grid[y][40].type = LT_WALL;
    monster* hidden = spring(TT_DART, MT_JACKAL, pos_new(50, 8, 5));
    ASSERT_NE(hidden, nullptr);
    // The dart still hurts the jackal, but the player, who cannot see it, learns nothing.
    EXPECT_LT(hidden->hp, 200);
    EXPECT_EQ(p->memory[5][8][50].trap, TT_NONE);
}

TEST_F(MonsterTraps, AMonsterKilledByATrapIsGone)
{
    map* m = game_map(morvu, 5);
    const position at = pos_new(32, 8, 5);
    map_trap_set(m, at, TT_ARROW);
    monster* mon = place_monster(at, MT_GNOME);
    mon->hp = 1;
    monster* left = mon;
    // The call returns the monster, or null once the trap has killed it; the loop keeps springing
    // the trap until that happens, for at most 60 rounds.
    for (int round = 0; round < 60 && left; round++)
        left = monster_trap_trigger(left);
    EXPECT_EQ(left, nullptr);
    EXPECT_EQ(map_get_monster_at(m, at), nullptr);
}

// Levitating, the player floats over pits and trapdoors whatever forces them, and still
// springs the traps that reach the air.
TEST_F(Traps, LevitationCarriesThePlayerOverPitsAndTrapdoors)
{
    for (trap_t trap : {TT_PIT, TT_SPIKEDPIT, TT_TRAPDOOR, TT_DART}) {
        SCOPED_TRACE(trap_t_string(trap));
        stand_on(trap);
        // Levitation that lasts 50 turns, well past the single trigger.
        give_effect(p, ET_LEVITATION, 0, 50);
        const std::size_t said_before = told().size();
        const int turns = player_trap_trigger(p, trap, true);
        const bool sprung = told().substr(said_before).find(traps[trap].p_message) != std::string::npos;
        // Of the four kinds, only the dart must spring on a levitating player.
        EXPECT_EQ(sprung, trap == TT_DART);
        EXPECT_EQ(p->pos.z, 5) << "no fall";
        // Even the trapdoor, which costs a turn when it drops the player, returns 0 here.
        EXPECT_EQ(turns, 0);
        EXPECT_EQ(player_effect(p, ET_TRAPPED), 0);
    }
}
