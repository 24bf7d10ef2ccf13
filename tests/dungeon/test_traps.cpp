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

class Traps : public game_test {
protected:
    void configure(game_config& config) override { config.no_autosave = true; }

    void SetUp() override
    {
        game_test::SetUp();
        p = morvu->p.get();
        for (unsigned n : {5u, 6u})
            clear_to_floor(game_map(morvu, n), true);
        // Without armour every blow of a trap counts in full.
        p->eq_suit = 0;
        ASSERT_EQ(player_get_ac(p), 0u);
        stand_on(TT_NONE);
    }

    void stand_on(trap_t trap, unsigned level = 5)
    {
        p->pos = pos_new(30, 8, static_cast<int>(level));
        map_trap_set(game_map(morvu, level), p->pos, trap);
        p->memory[level][8][30].trap = TT_NONE;
        p->effects.clear();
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
    static_assert(std::size(cases) == TT_MAX - 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(trap_t_string(c.trap));
        stand_on(c.trap);
        const position start = p->pos;
        const std::uint32_t turn = morvu->gtime;
        const std::size_t said_before = told().size();

        EXPECT_EQ(player_trap_trigger(p, c.trap, true), c.extra_turns);
        const std::string said = told().substr(said_before);
        EXPECT_NE(said.find(traps[c.trap].p_message), std::string::npos) << said;
        EXPECT_EQ(p->memory[start.z][start.y][start.x].trap, c.trap) << "a sprung trap is known";
        const int lost = 500 - p->hp;
        EXPECT_GE(lost, c.least_damage);
        EXPECT_LE(lost, c.most_damage);
        if (c.always != ET_NONE) {
            EXPECT_GT(player_effect(p, c.always), 0);
        }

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
            poisoned += player_effect(p, ET_POISON) > 0;
        }
        EXPECT_GE(poisoned, c.least) << "level " << c.level;
        EXPECT_LE(poisoned, c.most) << "level " << c.level;
    }
}

TEST_F(Traps, KnownTrapsAreEvadedAndUnknownOnesNoticed)
{
    stand_on(TT_ARROW);
    p->dexterity = 30;
    p->memory[5][8][30].trap = TT_ARROW;
    for (int round = 0; round < 20; round++)
        EXPECT_EQ(player_trap_trigger(p, TT_ARROW, false), 0);
    EXPECT_EQ(p->hp, 500) << "a nimble player never springs a trap he knows";
    EXPECT_NE(told().find("You evade the arrow trap."), std::string::npos);

    // Springing makes a trap known as well: only a trap left unsprung is noticed.
    const char* notice = "You notice there's an arrow trap here!";
    bool noticed = false;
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
    EXPECT_EQ(morvu->gtime, turn);
    EXPECT_NE(told().find("How do you think you can disable a pit? Fill it with rubble?"), std::string::npos);

    stand_on(TT_NONE);
    EXPECT_EQ(trap_disarm(p), 0);
    EXPECT_NE(told().find("There is no trap here."), std::string::npos);
}
