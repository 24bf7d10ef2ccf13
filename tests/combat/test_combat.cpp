// The player's melee formulas: chances to hit, damage ranges and special weapons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/effects.h"
#include "core/random.h"
#include "items/amulets.h"
#include "items/items.h"
#include "items/weapons.h"
#include "player/player.h"
#include "support/open_floor.h"
#include "support/world.h"

namespace {

class Combat : public open_floor_test {
protected:
    void SetUp() override
    {
        open_floor_test::SetUp();
        player_update_fov(p);
    }

    // Replaces the wielded weapon by a new one of the type.
    item* wield(weapon_t type)
    {
        // The old weapon is dropped before the new one is made, so each case starts with one
        // weapon in the inventory.
        drop_weapon();
        // A unique kind is made only once a game: reset its mark for the next case.
        morvu->weapon_created[type] = 0;
        item* weapon = item_new(IT_WEAPON, type);
        inv_add(&p->inventory, weapon);
        // The weapon is wielded through its object identifier.
        p->eq_weapon = weapon->oid;
        return weapon;
    }

    // This does nothing when no weapon is wielded. Otherwise it clears the slot before removing
    // the item from the inventory and destroying it.
    void drop_weapon()
    {
        if (!p->eq_weapon)
            return;
        item* old = game_item_get(morvu, p->eq_weapon);
        p->eq_weapon = 0;
        inv_del_oid(&p->inventory, old->oid);
        item_destroy(old);
    }
};

TEST_F(Combat, ChanceToHitFollowsSizeDexterityLevelWeaponSpeedAndArmour)
{
    struct hit_case {
        const char* what;
        monster_t kind;
        int dex, level, speed;
        bool use_weapon;
        int chance;
    };
    // Dagger accuracy 5; SMALL -1, MEDIUM 0, LARGE 1, GIANT 2, GARGANTUAN 4.
    const hit_case cases[] = {
        {"small kind, no dexterity bonus", MT_GNOME, 0, 1, 0, true, 25},
        {"small kind, weaponless", MT_GNOME, 0, 1, 0, false, 0},
        {"small kind, dexterity 20", MT_GNOME, 8, 1, 0, true, 65},
        {"medium kind gets the least dexterity bonus of 8", MT_HOBGOBLIN, 0, 1, 0, true, 70},
        {"dexterity 20 is no more than the least bonus", MT_HOBGOBLIN, 8, 1, 0, true, 70},
        {"base 19", MT_HOBGOBLIN, 0, 6, 0, true, 95},
        {"base 20", MT_HOBGOBLIN, 0, 7, 0, true, 100},
        {"base above 20", MT_HOBGOBLIN, 0, 10, 0, true, 100},
        {"fast kind", MT_GIANT_BAT, 0, 1, 0, true, 10},
        {"fast kind against a faster player", MT_GIANT_BAT, 0, 1, 25, true, 15},
        {"large armoured kind", MT_TROLL, 0, 1, 0, true, 40},
        {"giant armoured kind", MT_RED_DRAGON, 0, 1, 0, true, 10},
        {"gargantuan slow kind", MT_PURPLE_WORM, 0, 1, 0, true, 40},
        {"armour outweighs everything", MT_GREEN_URCHIN, 0, 1, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Effects are cleared and the level is set again in every case, so no bonus carries over.
        p->effects.clear();
        if (c.dex)
            give_effect(p, ET_INC_DEX, c.dex);
        if (c.speed)
            give_effect(p, ET_SPEED, c.speed);
        p->level = static_cast<unsigned>(c.level);
        EXPECT_EQ(combat_chance_player_to_mt_hit(p, c.kind, c.use_weapon), c.chance);
    }
}

TEST_F(Combat, PercentageOfBaseValue)
{
    // Each pair is a base and its percentage: five per point, never below 0 and never above 100.
    const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {1, 5}, {14, 70}, {19, 95}, {20, 100}, {35, 100}};
    for (auto [base, percent] : cases)
        EXPECT_EQ(combat_calc_percentage(base), percent) << base;
}

TEST_F(Combat, MonsterOutOfSightCostsFivePoints)
{
    // At base 20 the hit is certain. Blindness, lasting ten turns, takes 5 points off the base,
    // which gives 75 %.
    p->level = 7; // base 20 against a hobgoblin
    monster* near = place_monster(pos_new(31, 8, 2), MT_HOBGOBLIN);
    player_update_fov(p);
    EXPECT_EQ(combat_chance_player_to_monster_hit(p, near, true), 100);
    give_effect(p, ET_BLINDNESS, 1, 10);
    EXPECT_EQ(combat_chance_player_to_monster_hit(p, near, true), 75);
}

TEST_F(Combat, DamageRangeFromWeaponEffectsStrengthAndDifficulty)
{
    struct range_case {
        const char* what;
        bool weapon;
        effect_t et;
        int amount;
        int difficulty;
        monster_t kind;
        bool blessed;
        damage_min_max range;
    };
    const range_case cases[] = {
        {"strength 12 gives the weapon's damage", true, ET_NONE, 0, 0, MT_GNOME, false, {3, 3}},
        {"weaponless", false, ET_NONE, 0, 0, MT_GNOME, false, {1, 1}},
        {"strength 20 widens the range", true, ET_INC_STR, 8, 0, MT_GNOME, false, {3, 11}},
        {"difficulty narrows it", true, ET_INC_STR, 8, 2, MT_GNOME, false, {3, 9}},
        {"strength 10 clamps the maximum up", true, ET_DEC_STR, 2, 0, MT_GNOME, false, {3, 3}},
        {"more damage", true, ET_INC_DAMAGE, 5, 0, MT_GNOME, false, {8, 8}},
        {"sickness still deals 1", true, ET_SICKNESS, 10, 0, MT_GNOME, false, {1, 1}},
        {"blessed against the undead", true, ET_NONE, 0, 0, MT_ZOMBIE, true, {4, 4}},
        {"blessed against a demon", true, ET_NONE, 0, 0, MT_QUASIT, true, {4, 4}},
        {"blessed against others", true, ET_NONE, 0, 0, MT_GNOME, true, {3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p->effects.clear();
        // A new dagger is made in every case, so a blessing set in one case does not carry into
        // the next.
        morvu->difficulty = c.difficulty;
        if (c.weapon)
            wield(WT_DAGGER)->blessed = c.blessed;
        else
            drop_weapon();
        if (c.et != ET_NONE)
            give_effect(p, c.et, c.amount);
        const damage_min_max range = damage_calc_min_max(p, c.kind);
        EXPECT_EQ(range.min_damage, c.range.min_damage);
        EXPECT_EQ(range.max_damage, c.range.max_damage);
    }
}

TEST_F(Combat, BlowsRollOverTheWholeRangeAndRepeatFromOneState)
{
    // The checks need every value from 3 to 11 to appear within 100 blows. Resetting the generator
    // to the same state must then give the same blows in the same order.
    give_effect(p, ET_INC_STR, 8); // 3 to 11 with the dagger
    monster* gnome = place_monster(pos_new(31, 8, 2), MT_GNOME);
    const rand_state states[] = {{1, 2, 3, 4}, {9, 8, 7, 6}, {42, 0, 17, 5}};
    for (const auto& state : states) {
        rand_set_state(state);
        std::vector<int> blows;
        for (int i = 0; i < 100; i++)
            blows.push_back(damage_calc(p, gnome));
        EXPECT_EQ(*std::min_element(blows.begin(), blows.end()), 3);
        EXPECT_EQ(*std::max_element(blows.begin(), blows.end()), 11);
        rand_set_state(state);
        for (int blow : blows)
            ASSERT_EQ(damage_calc(p, gnome), blow);
    }
}

TEST_F(Combat, SpecialWeaponsAgainstKinds)
{
    struct weapon_case {
        weapon_t weapon;
        monster_t kind;
        bool dragon_amulet;
        int blow;
    };
    // Strength 12 with no bonus: every roll is the weapon's damage.
    const weapon_case cases[] = {
        {WT_LANCEOFDEATH, MT_GIANT_BAT, false, 10000},
        {WT_LANCEOFDEATH, MT_QUASIT, false, 300},
        {WT_SLAYER, MT_QUASIT, false, 10000},
        {WT_SLAYER, MT_GNOME, false, 30},
        {WT_DAGGER, MT_RED_DRAGON, true, 9},
        {WT_DAGGER, MT_RED_DRAGON, false, 3},
        {WT_DAGGER, MT_GNOME, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(weapons[c.weapon].name);
        SCOPED_TRACE(monster_data[c.kind].name);
        wield(c.weapon);
        // The amulet slot is emptied in every case, and a new amulet is made only where the case
        // asks for one.
        p->eq_amulet = 0;
        if (c.dragon_amulet) {
            morvu->amulet_created[AM_DRAGON_SLAYING] = 0;
            item* amulet = item_new(IT_AMULET, AM_DRAGON_SLAYING);
            inv_add(&p->inventory, amulet);
            p->eq_amulet = amulet->oid;
        }
        monster* m = place_monster(pos_new(31, 8, 2), c.kind);
        EXPECT_EQ(damage_calc(p, m), c.blow);
        // The monster is destroyed so the next case can place its own on the same cell.
        monster_destroy(m);
    }
}

TEST_F(Combat, VorpalBladeBeheadsOnlyWhatHasAHeadToLose)
{
    wield(WT_VORPALBLADE);
    monster* gnome = place_monster(pos_new(31, 8, 2), MT_GNOME);
    monster* lord = place_monster(pos_new(29, 8, 2), MT_WATER_LORD);
    int beheaded = 0;
    // Over 200 tries the water lord is never beheaded. The gnome must be beheaded at least once
    // but fewer than 40 times.
    for (int i = 0; i < 200; i++) {
        EXPECT_NE(damage_calc(p, lord), 10000);
        if (damage_calc(p, gnome) == 10000)
            beheaded++;
    }
    EXPECT_GT(beheaded, 0);
    EXPECT_LT(beheaded, 40);
    EXPECT_NE(told().find("You behead the gnome with your Vorpal Blade!"), std::string::npos);
}

TEST_F(Combat, DamageRecordText)
{
    const auto hp = damage_new(DAM_FIRE, ATT_BREATH, 12, DAMO_MONSTER, nullptr);
    const auto odds = damage_new(DAM_POISON, ATT_BITE, 40, DAMO_NONE, nullptr);
    // The amount is labelled "hp" for the fire breath and "chance" for the poison bite.
    EXPECT_EQ(damage_to_str(*hp), "[ATT_BREATH - DAM_FIRE - hp: 12]");
    EXPECT_EQ(damage_to_str(*odds), "[ATT_BITE - DAM_POISON - chance: 40]");
}

TEST_F(Combat, FightingStatisticsRevealTheWeaponAndListTheKinds)
{
    item* dagger = game_item_get(morvu, p->eq_weapon);
    // The weapon's bonus is made unknown first. Producing the statistics must reveal it again.
    dagger->bonus_known = 0;
    const std::string text = fighting_stats_text(p);
    EXPECT_TRUE(dagger->bonus_known);
    EXPECT_NE(text.find("  weapon damage    : 3\n"), std::string::npos);
    EXPECT_NE(text.find("  speed            : NORMAL\n"), std::string::npos);
    // Gnome: 25 % plus the automatic 5 % of the remaining 75; six hit points take two blows of 3.
    EXPECT_NE(text.find("gnome (ac: 0, max hp: 6, size: SMALL, speed: NORMAL)\n     to-hit chance: 28%\n"
                        "  instakill chance: 0%\n  avg. hits needed: 2\n\n"),
              std::string::npos);
    // The listing has no town person entry and no line about ignoring instakills.
    EXPECT_EQ(text.find("town person"), std::string::npos);
    EXPECT_EQ(text.find("ignoring instakills"), std::string::npos);
}

TEST_F(Combat, HitsNeededRoundUpAndNeverFallToNone)
{
    struct row {
        int strength;
        const char* kind;
        const char* hits;
    };
    const row rows[] = {
        {12, "giant bat (ac: 0, max hp: 2,", "1"},  // two hit points, blows of 3
        {12, "gnome (ac: 0, max hp: 6,", "2"},      // exactly two blows of 3
        {14, "gnome (ac: 0, max hp: 6,", "2"},      // blows of 3 to 5, average 4: one and a half
    };
    // Difficulty 0 keeps the damage range from being narrowed.
    morvu->difficulty = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.kind);
        p->strength = r.strength;
        const std::string text = fighting_stats_text(p);
        const auto start = text.find(r.kind);
        ASSERT_NE(start, std::string::npos);
        // Each entry is cut at the blank line after it, so the check sees only that kind's last
        // line.
        const std::string entry = text.substr(start, text.find("\n\n", start) - start);
        EXPECT_TRUE(entry.ends_with(std::string("\n  avg. hits needed: ") + r.hits)) << entry;
    }
}

} // namespace
