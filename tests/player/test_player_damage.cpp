// The player's damage: armour, resistances, death, experience and levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "combat/combat.h"
#include "combat/effects.h"
#include "core/random.h"
#include "player/player.h"
#include "support/open_floor.h"
#include "support/scripted_ask.h"
#include "support/world.h"
#include "ui/virtual_terminal.h"

namespace {

// Fixture that starts every test at full hit points; hp is a signed int while hp_max is unsigned,
// hence the casts here and throughout the file.
class PlayerDamage : public open_floor_test {
protected:
    void SetUp() override
    {
        open_floor_test::SetUp();
        p->hp = static_cast<int>(p->hp_max);
    }

    // Hurts the player and returns what the player was told meanwhile.
    std::string take(damage_t type, int amount, player_cod cause = PD_MONSTER)
    {
        // The log drops a message that repeats the one before it.
        morvu->log->lastmsg.reset();
        // The log's length before the blow is the cut point, so only the text this blow added is
        // returned. The blow carries ATT_NONE, DAMO_NONE and no source.
        const std::size_t before = told().size();
        player_damage_take(p, damage_new(type, ATT_NONE, amount, DAMO_NONE, nullptr), cause, 0);
        return told().substr(before);
    }
};

} // namespace

TEST_F(PlayerDamage, ArmourAndResistancesTakeTheirShare)
{
    // The starting leather armour +1 gives armour class 3; the maximum is 17.
    struct {
        // Each row: the blow's type and amount, an effect given first with its strength (ET_NONE
        // for none), the hit points expected lost, and a text the messages must contain.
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
        // Blows without a chance against the attributes of 12 or what protects from them.
        {DAM_POISON, 0, ET_NONE, 0, 0, "You resist the poison."},
        {DAM_BLINDNESS, 0, ET_NONE, 0, 0, "You are not blinded."},
        {DAM_CONFUSION, 12, ET_NONE, 0, 0, "You are not confused."},
        {DAM_PARALYSIS, 12, ET_NONE, 0, 0, "You avoid eye contact."},
        {DAM_DRAIN_LIFE, 200, ET_UNDEAD_PROTECTION, 1, 0, "You are not affected."},
        {DAM_DEC_STR, 200, ET_SUSTAINMENT, 1, 0, "You are not affected."},
        {DAM_DEC_WIS, 12, ET_NONE, 0, 0, "You are not affected."},
    };
    // Armour class 3 shows in the physical rows: 3 is stopped, 5 costs 2 and 13 costs 10.
    // Resistances take off their strength: fire 8 against 3 costs 5, magic 12 against 4 costs 8.
    // Resistance to fire does nothing against acid, and with levitation an electric blow of 5
    // costs 10.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(damage_t_string(c.type)) + " " + std::to_string(c.amount));
        // Effects, hit points and the attacked flag are reset on each row, so no row sees what the
        // one before left behind.
        p->effects.clear();
        if (c.protection != ET_NONE)
            give_effect(p, c.protection, c.strength);
        p->hp = static_cast<int>(p->hp_max);
        p->attacked = false;

        const std::string said = take(c.type, c.amount);
        EXPECT_EQ(static_cast<int>(p->hp_max) - p->hp, c.lost);
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        // attacked must be set exactly when hit points were lost, so every row that loses nothing
        // expects it false.
        EXPECT_EQ(p->attacked, c.lost > 0);
    }
}

TEST_F(PlayerDamage, ABlowBeyondTheHitPointsEndsTheGame)
{
    p->hp = 5;
    // A try block rather than EXPECT_THROW, so the cause carried by the exception can be checked.
    try {
        take(DAM_FIRE, 50, PD_SPELL);
        ADD_FAILURE() << "the player survived";
    } catch (const game_over& over) {
        EXPECT_EQ(over.cause, PD_SPELL);
    }
    // The death message must already be in the log once game_over has been thrown.
    EXPECT_NE(told().find("You die..."), std::string::npos);
}

TEST_F(PlayerDamage, PoisonFromTheVeinsCanKill)
{
    // Three points of poison against three hit points are enough, with PD_EFFECT as the cause.
    p->hp = 3;
    EXPECT_THROW(take(DAM_POISON, 3, PD_EFFECT), game_over);
    EXPECT_NE(told().find("You feel poison running through your veins."), std::string::npos);
}

TEST_F(PlayerDamage, LifeProtectionIsUsedUpOnce)
{
    // Strength 1 covers a single death: the first fatal blow restores full hit points and uses the
    // effect up, the second ends the game.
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
    // The terminal answers the "Really die?" question with 'n', so the wizard survives the blow.
    virtual_terminal term;
    morvu->wizard = true;
    p->hp = 12;
    term.input({key('n')});
    const std::string said = take(DAM_PHYSICAL, 30);
    EXPECT_NE(term.first_with("Really die?"), nullptr);
    EXPECT_NE(said.find("WIZARD MODE. You stay alive."), std::string::npos) << said;
    // The reported 27 is the 30 dealt less armour class 3; the hit points then go back to the
    // maximum.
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

TEST_F(PlayerDamage, HurtMessagesCompareExactSharesOfTheMaximum)
{
    // Magical damage without resistance goes through whole, so each row loses exactly its amount.
    // The rows sit on both sides of the thresholds: 3 of 30 still says Ouch while 2 of 30 says
    // nothing, 10 of 40 says REALLY while 9 of 40 only Ouch, and 17 puts 1 and 2 on either side of
    // the lower one.
    struct {
        unsigned hp_max;
        int amount;
        const char* message;
    } cases[] = {
        {30, 8, "Ouch, that REALLY hurt!"},
        {30, 7, "Ouch!"},
        {30, 3, "Ouch!"},
        {30, 2, nullptr},
        {17, 1, nullptr},
        {17, 2, "Ouch!"},
        {40, 10, "Ouch, that REALLY hurt!"},
        {40, 9, "Ouch!"},
        {20, 7, "Ouch!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " of " + std::to_string(c.hp_max));
        p->hp_max = c.hp_max;
        p->hp = static_cast<int>(c.hp_max);
        const std::string said = take(DAM_MAGICAL, c.amount);
        EXPECT_EQ(p->hp, static_cast<int>(c.hp_max) - c.amount);
        // A null message means the blow must bring no hurt message at all.
        if (!c.message) {
            EXPECT_EQ(said.find("Ouch"), std::string::npos) << said;
            continue;
        }
        EXPECT_NE(said.find(std::string("`LUMINOUS_RED`") + c.message + "`end`"), std::string::npos) << said;
        // Rows that expect the plain "Ouch!" must also carry no REALLY.
        if (std::string(c.message) == "Ouch!") {
            EXPECT_EQ(said.find("REALLY"), std::string::npos) << said;
        }
    }
}

TEST_F(PlayerDamage, EveryCauseEndsTheGameUnlessLifeProtectionOrTheWizardMayPreventIt)
{
    // Each row: the cause of death, the message it must give, and whether life protection can
    // prevent it.
    struct {
        player_cod cause;
        const char* message;
        bool protectable;
    } cases[] = {
        {PD_EFFECT, "You die...", true},
        {PD_LASTLEVEL, "You fade to gray...", true},
        {PD_MONSTER, "You die...", true},
        {PD_SPHERE, "You die...", true},
        {PD_TRAP, "You die...", true},
        {PD_MAP, "You die...", true},
        {PD_SPELL, "You die...", true},
        {PD_CURSE, "You die...", true},
        {PD_SOBJECT, "You die...", true},
        {PD_STUCK, "You are trapped in solid rock.", false},
        {PD_DROWNED, "You've drowned in deep water.", false},
        {PD_MELTED, "You've melted.", false},
        {PD_GENOCIDE, "You've genocided yourself!", false},
        {PD_TOO_LATE, "You returned home too late!", false},
        {PD_WON, "You saved your daughter!", false},
        {PD_LOST, "You didn't manage to save your daughter.", false},
        {PD_QUIT, "You quit.", false},
        {PD_RICOCHET, "You die...", true},
    };
    // Each row runs three rounds: a plain death, one with life protection of strength 2, and one
    // in wizard mode.
    for (const auto& c : cases) {
        SCOPED_TRACE(player_cod_string(c.cause));
        p->level = 1;
        p->effects.clear();

        // Plainly: the game ends with the cause and its detail, after the message.
        morvu->log->lastmsg.reset();
        // The same death message repeats from row to row, so the repeat filter is reset before
        // each plain death.
        try {
            player_die(p, c.cause, 7);
            ADD_FAILURE() << "the game went on";
        } catch (const game_over& over) {
            EXPECT_EQ(over.cause, c.cause);
            EXPECT_EQ(over.detail, 7);
            EXPECT_FALSE(over.saved);
        }
        EXPECT_NE(told().find(c.message), std::string::npos);

        // Life protection saves only from what it can prevent, and only then is it used.
        give_effect(p, ET_LIFE_PROTECTION, 2);
        // Strength 2 makes a use visible as a drop to 1, while a cause it cannot prevent leaves 2.
        // Hit points start below zero, so a saved player must be back at the maximum.
        p->hp = -3;
        p->stats.life_protected = 0;
        bool lived = true;
        try {
            player_die(p, c.cause, 7);
        } catch (const game_over&) {
            lived = false;
        }
        EXPECT_EQ(lived, c.protectable);
        EXPECT_EQ(player_effect(p, ET_LIFE_PROTECTION), c.protectable ? 1 : 2);
        EXPECT_EQ(p->stats.life_protected, c.protectable ? 1u : 0u);
        if (c.protectable) {
            EXPECT_EQ(p->hp, static_cast<int>(p->hp_max));
        }

        // The wizard is asked about a death, never about one of the four endings.
        p->effects.clear();
        morvu->wizard = true;
        {
            // The scripted asker holds no answer at first, and a death that asks is survived, so
            // lived must equal asked. Then a yes is queued and the same death must end the game.
            scripted_ask ask;
            lived = true;
            try {
                player_die(p, c.cause, 7);
            } catch (const game_over&) {
                lived = false;
            }
            // The first recorded question must be "Really die?"; player_cod_is_death separates the
            // causes that ask from the four endings.
            const bool asked = !ask.asked.empty() && ask.asked.front() == "Really die?";
            EXPECT_EQ(asked, player_cod_is_death(c.cause));
            EXPECT_EQ(lived, asked);

            ask.yesno.push_back(true);
            if (asked) {
                EXPECT_THROW(player_die(p, c.cause, 7), game_over);
            }
        }
        // Wizard mode is switched off so the next row's plain round is not asked about.
        morvu->wizard = false;
    }
}

TEST_F(PlayerDamage, ADrainToNothingKillsByTheEffect)
{
    // Without constitution the drain cannot fail.
    p->constitution = 0;
    // Strength 1 and a drain of 100 take the attribute below zero: game_over carries PD_EFFECT
    // with the drain's effect type as detail, and strength reads 0 or less afterwards.
    p->strength = 1;
    try {
        take(DAM_DEC_STR, 100);
        ADD_FAILURE() << "the player survived";
    } catch (const game_over& over) {
        EXPECT_EQ(over.cause, PD_EFFECT);
        EXPECT_EQ(over.detail, ET_DEC_STR);
    }
    EXPECT_LE(player_get_str(p), 0);

    // The wizard who stays alive has the drain that took everything removed.
    morvu->wizard = true;
    // With no scripted answer the wizard survives; the drain effect is removed and strength is
    // back at its base of 1.
    scripted_ask ask;
    take(DAM_DEC_STR, 100);
    EXPECT_EQ(player_effect(p, ET_DEC_STR), 0);
    EXPECT_EQ(player_get_str(p), 1);

    // A drain for good leaves a base attribute at 0 rather than wrapping it.
    effect* e = effect_new(ET_DEC_DEX);
    // An amount 5 above the unsigned base dexterity; the expected 0 shows the loss is clipped at
    // the bottom.
    e->amount = static_cast<int>(p->dexterity) + 5;
    player_effect_add(p, e);
    EXPECT_EQ(p->dexterity, 0u);
}

TEST_F(PlayerDamage, LifeProtectionOnTheLastLevelGivesItBackWithoutGain)
{
    // At level 1 a lost level would end the game; life protection of strength 1 catches it, so
    // level and maxima stay, hit points refill, the effect is used and the fade message never
    // appears.
    give_effect(p, ET_LIFE_PROTECTION, 1);
    p->hp = 3;
    const unsigned hp_max = p->hp_max;
    const unsigned mp_max = p->mp_max;
    player_level_lose(p, 1);
    EXPECT_EQ(p->level, 1u);
    EXPECT_EQ(p->hp_max, hp_max);
    EXPECT_EQ(p->mp_max, mp_max);
    EXPECT_EQ(p->hp, static_cast<int>(hp_max));
    EXPECT_EQ(player_effect(p, ET_LIFE_PROTECTION), 0);
    EXPECT_NE(told().find("You feel wiiieeeeerrrrrd all over!"), std::string::npos);
    EXPECT_EQ(told().find("You fade to gray..."), std::string::npos);

    // Without it, the next drain of life is the last.
    try {
        // A drain may need several tries to take, hence the loop; with the protection spent the
        // first one that takes ends the game as PD_LASTLEVEL.
        for (int i = 0; i < 1000; i++)
            take(DAM_DRAIN_LIFE, 200);
        ADD_FAILURE() << "the drain never took";
    } catch (const game_over& over) {
        EXPECT_EQ(over.cause, PD_LASTLEVEL);
    }
}

TEST_F(PlayerDamage, ExperienceAndLevelsFollowTheTable)
{
    // Losing experience costs what it says and the levels it no longer reaches;
    // losing a level cuts the experience to that level's least.
    struct {
        // Each row: the experience first gained, whether the loss counts levels or points, the
        // loss, then the expected level and experience left.
        unsigned experience;
        bool by_level;
        unsigned loss;
        unsigned level;
        unsigned left;
    } cases[] = {
        {3000, false, 500, 9, 2500},
        {3000, false, 440, 10, 2560},
        {3000, false, 2995, 1, 5},
        {3000, false, 5000, 1, 0},
        {3000, true, 1, 9, 1280},
        {3000, true, 3, 7, 320},
    };
    // From 3000 at level 10, losing 440 leaves 2560 still at 10 while 500 leaves 2500 at 9, so
    // level 10's least lies above 2500 and at most 2560; losing 5000 stops at 0; losing one level
    // cuts experience to 1280, level 9's least. The peak stats keep 3000 and 10 in every row.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.loss) + (c.by_level ? " levels" : " points"));
        p->level = 1;
        p->experience = 0;
        player_exp_gain(p, static_cast<int>(c.experience));
        ASSERT_EQ(p->level, 10u);
        const unsigned hp_max = p->hp_max;
        if (c.by_level)
            player_level_lose(p, c.loss);
        else
            player_exp_lose(p, c.loss);
        EXPECT_EQ(p->level, c.level);
        EXPECT_EQ(p->experience, c.left);
        EXPECT_EQ(p->stats.max_xp, 3000u);
        EXPECT_EQ(p->stats.max_level, 10u);
        if (c.level < 10) {
            // Any lost level lowers the hit-point maximum, which never drops below 1.
            EXPECT_LT(p->hp_max, hp_max);
        } else {
            EXPECT_EQ(p->hp_max, hp_max);
        }
        EXPECT_GE(p->hp_max, 1u);
    }
}

TEST_F(PlayerDamage, LevelGainsTellTheNewTitle)
{
    struct {
        unsigned experience;
        const char* message;
    } cases[] = {
        {10, "`KEY`You gain experience and become an apprentice explorer!`end`"},
        {80, "`KEY`You gain experience and become a novice adventurer!`end`"},
        {8000000, "`KEY`You gain experience and become a mighty evil master!`end`"},
        {10000000, "`KEY`You gain experience!`end`"},
    };
    // Experience rises step by step through the rows; each reached total must announce its title,
    // and 10000000 brings a gain with no new title.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.experience);
        morvu->log->lastmsg.reset();
        const std::size_t before = told().size();
        // Gains the difference, so experience lands exactly on the row's total.
        player_exp_gain(p, static_cast<int>(c.experience - p->experience));
        EXPECT_NE(told().substr(before).find(c.message), std::string::npos) << told().substr(before);
    }
}

TEST_F(PlayerDamage, LevelsStopAtAHundredWithBonusesOnlyForThoseGained)
{
    // At difficulty 30 a constitution of 12 adds nothing beyond the 1 or 2 every level gives.
    morvu->difficulty = 30;
    // From level 98 a gain of 5 is cut at 100, so only two levels' draws are replayed.
    p->level = 98;
    const rand_state state = rand_get_state();
    int expected_hp = 0;
    int expected_mp = 0;
    for (int i = 0; i < 2; i++) {
        expected_hp += rand_1n(3);
        expected_mp += rand_1n(3);
    }
    rand_set_state(state);
    const unsigned hp_max = p->hp_max;
    const unsigned mp_max = p->mp_max;
    player_level_gain(p, 5);
    EXPECT_EQ(p->level, 100u);
    EXPECT_EQ(p->hp_max - hp_max, static_cast<unsigned>(expected_hp));
    EXPECT_EQ(p->mp_max - mp_max, static_cast<unsigned>(expected_mp));
    // Experience is set to the table entry at index 99.
    EXPECT_EQ(p->experience, player_lvl_exp_entry(99));

    // A further gain at level 100 changes neither the level nor the maximum.
    player_level_gain(p, 1);
    EXPECT_EQ(p->level, 100u);
    EXPECT_EQ(p->hp_max - hp_max, static_cast<unsigned>(expected_hp));
}

TEST_F(PlayerDamage, TheRecordOfAnEndedGameDeletesTheSavedGame)
{
    // A saved game must exist before the ended game is recorded; after player_game_record the file
    // must be gone.
    ASSERT_TRUE(game_save(morvu));
    ASSERT_TRUE(std::filesystem::exists(morvu_savefile));
    player_game_record(p, PD_MONSTER, MT_JACKAL);
    EXPECT_FALSE(std::filesystem::exists(morvu_savefile));
}
