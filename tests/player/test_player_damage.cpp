// The player's damage: armour, resistances, death and level gains.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combat/combat.h"
#include "combat/effects.h"
#include "core/random.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/world.h"
#include "ui/virtual_terminal.h"

namespace {

class PlayerDamage : public game_test {
protected:
    void configure(game_config& config) override { config.stats.reset(); }

    void SetUp() override
    {
        game_test::SetUp();
        p = morvu->p.get();
        clear_to_floor(game_map(morvu, 2));
        p->pos = pos_new(30, 8, 2);
        p->hp = static_cast<int>(p->hp_max);
    }

    // Hurts the player and returns what the player was told meanwhile.
    std::string take(damage_t type, int amount, player_cod cause = PD_MONSTER)
    {
        // The log drops a message that repeats the one before it.
        morvu->log->lastmsg.reset();
        const std::size_t before = told().size();
        player_damage_take(p, damage_new(type, ATT_NONE, amount, DAMO_NONE, nullptr), cause, 0);
        return told().substr(before);
    }

    player* p = nullptr;
};

} // namespace

TEST_F(PlayerDamage, ArmourAndResistancesTakeTheirShare)
{
    // The starting leather armour +1 gives armour class 3; the maximum is 17.
    struct {
        damage_t type;
        int amount;
        effect_t protection;
        int strength;
        int lost;
        const char* message;
    } cases[] = {
        {DAM_PHYSICAL, 3, ET_NONE, 0, 0, "Your armour protects you."},
        {DAM_PHYSICAL, 5, ET_NONE, 0, 2, "Ouch!"},
        {DAM_PHYSICAL, 13, ET_NONE, 0, 10, "Ouch, that REALLY hurt!"},
        {DAM_MAGICAL, 10, ET_RESIST_MAGIC, 10, 0, "You resist."},
        {DAM_MAGICAL, 12, ET_RESIST_MAGIC, 4, 8, "Ouch, that REALLY hurt!"},
        {DAM_FIRE, 20, ET_RESIST_FIRE, 25, 0, "The flames don't phase you."},
        {DAM_FIRE, 8, ET_RESIST_FIRE, 3, 5, "You suffer burns."},
        {DAM_COLD, 4, ET_RESIST_COLD, 4, 0, "It doesn't seem so cold."},
        {DAM_COLD, 6, ET_NONE, 0, 6, "You suffer from frostbite."},
        {DAM_ACID, 0, ET_NONE, 0, 0, "The acid doesn't affect you."},
        {DAM_ACID, 5, ET_RESIST_FIRE, 50, 5, "You are splashed with acid."},
        {DAM_WATER, 0, ET_NONE, 0, 0, "The water doesn't affect you."},
        {DAM_WATER, 3, ET_NONE, 0, 3, "You experience near-drowning."},
        {DAM_ELECTRICITY, 0, ET_LEVITATION, 1, 0, "As you are grounded nothing happens."},
        {DAM_ELECTRICITY, 5, ET_NONE, 0, 5, "Zapp!"},
        {DAM_ELECTRICITY, 5, ET_LEVITATION, 1, 10, "Zapp!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(damage_t_string(c.type)) + " " + std::to_string(c.amount));
        p->effects.clear();
        if (c.protection != ET_NONE)
            give_effect(p, c.protection, c.strength);
        p->hp = static_cast<int>(p->hp_max);
        p->attacked = false;

        const std::string said = take(c.type, c.amount);
        EXPECT_EQ(static_cast<int>(p->hp_max) - p->hp, c.lost);
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_EQ(p->attacked, c.lost > 0);
    }
}

TEST_F(PlayerDamage, ABlowBeyondTheHitPointsEndsTheGame)
{
    p->hp = 5;
    try {
        take(DAM_FIRE, 50, PD_SPELL);
        ADD_FAILURE() << "the player survived";
    } catch (const game_over& over) {
        EXPECT_EQ(over.cause, PD_SPELL);
    }
    EXPECT_NE(told().find("You die..."), std::string::npos);
}

TEST_F(PlayerDamage, PoisonFromTheVeinsCanKill)
{
    p->hp = 3;
    EXPECT_THROW(take(DAM_POISON, 3, PD_EFFECT), game_over);
    EXPECT_NE(told().find("You feel poison running through your veins."), std::string::npos);
}

TEST_F(PlayerDamage, LifeProtectionIsUsedUpOnce)
{
    give_effect(p, ET_LIFE_PROTECTION, 1);
    p->hp = 5;
    take(DAM_PHYSICAL, 50);
    EXPECT_EQ(p->hp, static_cast<int>(p->hp_max));
    EXPECT_EQ(player_effect(p, ET_LIFE_PROTECTION), 0);
    EXPECT_EQ(p->stats.life_protected, 1u);
    EXPECT_NE(told().find("You feel wiiieeeeerrrrrd all over!"), std::string::npos);

    p->hp = 5;
    EXPECT_THROW(take(DAM_PHYSICAL, 50), game_over);
}

TEST_F(PlayerDamage, AWizardWhoStaysAliveSeesTheBlowItTook)
{
    virtual_terminal term;
    morvu->wizard = true;
    p->hp = 12;
    term.input({key('n')});
    const std::string said = take(DAM_PHYSICAL, 30);
    EXPECT_NE(term.first_with("Really die?"), nullptr);
    EXPECT_NE(said.find("WIZARD MODE. You stay alive."), std::string::npos) << said;
    EXPECT_NE(said.find("[applied: 27]"), std::string::npos) << said;
    EXPECT_EQ(p->hp, static_cast<int>(p->hp_max));
}

TEST_F(PlayerDamage, LevelGainsDrawTheirBonusesInOrder)
{
    // Base constitution and intelligence 12 at difficulty 0: 1-2, then 0-5, then 12 / 4 below level 7.
    const rand_state state = rand_get_state();
    int expected[2];
    for (int& gain : expected) {
        gain = rand_1n(3);
        gain += static_cast<int>(rand_0n(6));
        gain += 3;
    }
    rand_set_state(state);
    const unsigned hp_max = p->hp_max;
    const unsigned mp_max = p->mp_max;
    player_level_gain(p, 1);
    EXPECT_EQ(p->hp_max - hp_max, static_cast<unsigned>(expected[0]));
    EXPECT_EQ(p->mp_max - mp_max, static_cast<unsigned>(expected[1]));
}
