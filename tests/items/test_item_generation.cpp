// Making items: the per-type rules, generation by level, and what an item is worth, weighs and risks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "combat/effects.h"
#include "items/amulets.h"
#include "items/armour.h"
#include "items/container.h"
#include "items/gems.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/rings.h"
#include "items/scrolls.h"
#include "items/weapons.h"
#include "player/player.h"
#include "spells/spell_data.h"
#include "support/game_fixture.h"
#include "support/world.h"

namespace {

// Fixture that clears every unique-item record left by the new game's levels, so each test can
// create any unique kind.
class ItemGeneration : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        // The levels of the new game hold unique items already; start from none.
        morvu->amulet_created.fill(0);
        morvu->armour_created.fill(0);
        morvu->weapon_created.fill(0);
        morvu->cure_dianthr_created = false;
    }

    // Looks up each effect identifier the item carries in the game's effect table; an item without
    // an effects vector gives an empty list, and an identifier no longer in the table gives a null
    // entry.
    static std::vector<const effect*> effects_of(const item* it)
    {
        std::vector<const effect*> found;
        if (it->effects)
            for (std::uint32_t id : *it->effects)
                found.push_back(game_effect_get(morvu, id));
        return found;
    }
};

} // namespace

TEST_F(ItemGeneration, EveryAmuletExistsOnceThenOtherTreasureComes)
{
    std::set<std::uint32_t> kinds;
    // Eight requests for the same kind must each yield a different amulet, never AM_VESK, with the
    // kind's table effect, if any, linked to the item.
    for (int n = 0; n < 8; n++) {
        item* it = item_new(IT_AMULET, AM_REFLECTION);
        ASSERT_EQ(it->type, IT_AMULET);
        EXPECT_TRUE(kinds.insert(it->id).second) << "amulet kind " << it->id << " twice";
        EXPECT_NE(it->id, unsigned{AM_VESK}) << "the Eye of Vesk is placed, never drawn";
        const auto granted = effects_of(it);
        ASSERT_EQ(granted.size(), amulets[it->id].effect == ET_NONE ? 0u : 1u);
        if (!granted.empty()) {
            EXPECT_EQ(granted[0]->type, amulets[it->id].effect);
            EXPECT_EQ(granted[0]->item, it->oid);
            EXPECT_EQ(granted[0]->turns, 0u);
        }
    }
    // After those eight, an amulet request gives an item of another type, and that type must be
    // marked desirable in item_data.
    for (int n = 0; n < 20; n++) {
        const item* other = item_new(IT_AMULET, AM_AWARENESS);
        EXPECT_NE(other->type, IT_AMULET);
        EXPECT_TRUE(item_data[other->type].desirable) << item_t_string(other->type);
    }
    // The Eye itself is still there to be placed.
    EXPECT_EQ(item_new(IT_AMULET, AM_VESK)->id, unsigned{AM_VESK});
}

TEST_F(ItemGeneration, UniqueKindsAreMadeOnce)
{
    // The first request gives the unique potion and sets its flag; the next twenty must give lower
    // potion ids instead.
    EXPECT_EQ(item_new(IT_POTION, PO_CURE_DIANTHR)->id, unsigned{PO_CURE_DIANTHR});
    EXPECT_TRUE(morvu->cure_dianthr_created);
    for (int n = 0; n < 20; n++)
        EXPECT_LT(item_new(IT_POTION, PO_CURE_DIANTHR)->id, unsigned{PO_CURE_DIANTHR});

    // Unique weapon and armour kinds follow the same rule: once made, later requests are answered
    // with another kind.
    EXPECT_EQ(item_new(IT_WEAPON, WT_SLAYER)->id, unsigned{WT_SLAYER});
    EXPECT_EQ(item_new(IT_ARMOUR, AT_ELVENCHAIN)->id, unsigned{AT_ELVENCHAIN});
    for (int n = 0; n < 20; n++) {
        EXPECT_NE(item_new(IT_WEAPON, WT_SLAYER)->id, unsigned{WT_SLAYER});
        EXPECT_NE(item_new(IT_ARMOUR, AT_ELVENCHAIN)->id, unsigned{AT_ELVENCHAIN});
    }
    // Ordinary kinds come as often as asked for.
    EXPECT_EQ(item_new(IT_WEAPON, WT_DAGGER)->id, unsigned{WT_DAGGER});
    EXPECT_EQ(item_new(IT_WEAPON, WT_DAGGER)->id, unsigned{WT_DAGGER});
}

// item_release_unique clears the record before destruction, so the next request for the same kind
// succeeds again for each of the four types.
TEST_F(ItemGeneration, ReleasedUniquesCanBeMadeAgain)
{
    const struct {
        item_t type;
        std::uint32_t id;
    } cases[] = {{IT_AMULET, AM_POWER}, {IT_ARMOUR, AT_ELVENCHAIN}, {IT_WEAPON, WT_QUESSAR}, {IT_POTION, PO_CURE_DIANTHR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(item_t_string(c.type));
        item* first = item_new(c.type, c.id);
        ASSERT_EQ(first->id, c.id);
        EXPECT_TRUE(item_is_unique(first));
        item_release_unique(first);
        item_destroy(first);
        EXPECT_EQ(item_new(c.type, c.id)->id, c.id);
    }
    EXPECT_FALSE(item_is_unique(item_new(IT_WEAPON, WT_DAGGER)));
    EXPECT_FALSE(item_is_unique(item_new(IT_POTION, PO_HEAL)));
}

// Expected effects are listed in creation order with their amounts: the extra-regeneration ring
// grants five times the base amount of its type, Quessar grants +10, +10 and -10, and longsword
// and chain mail grant none.
TEST_F(ItemGeneration, KindsBringTheirEffects)
{
    const struct {
        item_t type;
        std::uint32_t id;
        std::vector<std::pair<effect_t, int>> granted;
    } cases[] = {
        {IT_RING, RT_STRENGTH, {{ET_INC_STR, effect_type_amount(ET_INC_STR)}}},
        {IT_RING, RT_EXTRA_REGEN, {{ET_INC_HP_REGEN, 5 * effect_type_amount(ET_INC_HP_REGEN)}}},
        {IT_WEAPON, WT_SWORDSLASHING, {{ET_INC_DEX, 5}}},
        {IT_WEAPON, WT_QUESSAR, {{ET_INC_STR, 10}, {ET_INC_DEX, 10}, {ET_INC_INT, -10}}},
        {IT_WEAPON, WT_LONGSWORD, {}},
        {IT_ARMOUR, AT_CHAINMAIL, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(item_t_string(c.type)) + " " + std::to_string(c.id));
        const item* it = item_new(c.type, c.id);
        const auto granted = effects_of(it);
        ASSERT_EQ(granted.size(), c.granted.size());
        for (std::size_t i = 0; i < granted.size(); i++) {
            EXPECT_EQ(granted[i]->type, c.granted[i].first);
            EXPECT_EQ(granted[i]->amount, c.granted[i].second);
            EXPECT_EQ(granted[i]->item, it->oid);
        }
    }
}

TEST_F(ItemGeneration, NewItemsOfEachType)
{
    const item* gold = item_new(IT_GOLD, 37);
    EXPECT_EQ(gold->count, 37u);
    // Fifty rounds check the random ranges: ruby bonus 1 to 19, ammo count 10 to 49, container id
    // up to the casket, gold 50 to 249.
    for (int n = 0; n < 50; n++) {
        const item* gem = item_new(IT_GEM, GT_RUBY);
        EXPECT_GE(gem->bonus, 1);
        EXPECT_LE(gem->bonus, 19);
        const item* arrows = item_new_random(IT_AMMO);
        EXPECT_GE(arrows->count, 10u);
        EXPECT_LE(arrows->count, 49u);
        const item* box = item_new_random(IT_CONTAINER);
        EXPECT_LE(box->id, unsigned{CT_CASKET});
        const item* coins = item_new_random(IT_GOLD);
        EXPECT_GE(coins->count, 50u);
        EXPECT_LE(coins->count, 249u);
    }
    // What has no bonus to find out has it known from the start.
    EXPECT_TRUE(item_new(IT_POTION, PO_HEAL)->bonus_known);
    EXPECT_FALSE(item_new(IT_RING, RT_PROTECTION)->bonus_known);
}

// Each case draws 300 items and expects the lowest and highest ids seen, such as weapons 0 to 4 at
// level 0 but 20 to 24 at level 13.
TEST_F(ItemGeneration, LevelChoosesTheRangeOfKinds)
{
    const struct {
        item_t type;
        unsigned level;
        std::uint32_t lowest, highest;
    } cases[] = {
        {IT_WEAPON, 0, 0, 4},   {IT_WEAPON, 13, 20, 24}, {IT_WEAPON, 6, 6, 15},
        {IT_ARMOUR, 0, 0, 8},   {IT_ARMOUR, 13, 9, 17},  {IT_RING, 0, 0, 3},
        {IT_RING, 13, 4, 7},    {IT_BOOK, 0, 0, 6},      {IT_BOOK, 13, 29, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(item_t_string(c.type)) + " at level " + std::to_string(c.level));
        std::set<std::uint32_t> seen;
        for (int n = 0; n < 300; n++) {
            // Unique records are cleared for every draw so that a unique weapon or armour kind
            // made once does not drop out of the range.
            morvu->armour_created.fill(0);
            morvu->weapon_created.fill(0);
            item* it = item_new_by_level(c.type, c.level);
            ASSERT_NE(it, nullptr);
            ASSERT_EQ(it->type, c.type);
            seen.insert(it->id);
            item_destroy(it);
        }
        EXPECT_EQ(*seen.begin(), c.lowest);
        EXPECT_EQ(*seen.rbegin(), c.highest);
    }
}

TEST_F(ItemGeneration, FinetouchBlessesCursesAndWears)
{
    int blessed = 0, cursed = 0, worn = 0;
    // Each finetouched dagger is blessed with bonus 1 or 2, cursed with -1 or -2, or untouched
    // with 0, never both, never burnt, and carries at most one level of rust or corrosion.
    for (int n = 0; n < 400; n++) {
        item* it = item_new_finetouch(item_new(IT_WEAPON, WT_DAGGER));
        ASSERT_NE(it, nullptr);
        EXPECT_FALSE(it->blessed && it->cursed);
        if (it->blessed) {
            blessed++;
            EXPECT_TRUE(it->bonus == 1 || it->bonus == 2);
        } else if (it->cursed) {
            cursed++;
            EXPECT_TRUE(it->bonus == -1 || it->bonus == -2);
        } else {
            EXPECT_EQ(it->bonus, 0);
        }
        EXPECT_EQ(it->burnt, 0u) << "iron does not burn";
        worn += it->rusty + it->corroded;
        EXPECT_LE(it->rusty + it->corroded, 1u);
        item_destroy(it);
    }
    // A quarter is touched, half of those blessed; a quarter draws a wear, two thirds of which suit iron.
    EXPECT_NEAR(blessed, 50, 25);
    EXPECT_NEAR(cursed, 50, 25);
    EXPECT_NEAR(worn, 67, 30);

    for (int n = 0; n < 20; n++) {
        // Water comes out of finetouch blessed with the blessing known in all twenty tries.
        const item* water = item_new_finetouch(item_new(IT_POTION, PO_WATER));
        EXPECT_TRUE(water->blessed && water->blessed_known);
    }
}

TEST_F(ItemGeneration, FinetouchMovesTheEffectsWithTheBonus)
{
    for (int n = 0; n < 200; n++) {
        item* ring = item_new_finetouch(item_new(IT_RING, RT_DEXTERITY));
        ASSERT_NE(ring, nullptr);
        const auto granted = effects_of(ring);
        ASSERT_EQ(granted.size(), 1u);
        // The ring's single effect amount must equal its type's base amount plus the bonus
        // finetouch chose, so a change of bonus moves the effect with it.
        EXPECT_EQ(granted[0]->amount, effect_type_amount(ET_INC_DEX) + ring->bonus);
        item_destroy(ring);
    }
}

TEST_F(ItemGeneration, PricesFollowBonusBlessingAndWear)
{
    // Builds an item, overwrites bonus, blessing and the three wear levels, reads item_price and
    // destroys the item again.
    const auto priced = [](item_t type, std::uint32_t id, int bonus, bool blessed, bool cursed, unsigned corroded,
                           unsigned burnt, unsigned rusty) {
        item* it = item_new(type, id);
        it->bonus = bonus;
        it->blessed = blessed;
        it->cursed = cursed;
        it->corroded = corroded;
        it->burnt = burnt;
        it->rusty = rusty;
        const int price = item_price(it);
        item_destroy(it);
        return price;
    };
    // A potion of healing costs 100 gold, a chain mail 600, a ruby 40 a carat.
    EXPECT_EQ(priced(IT_POTION, PO_HEAL, 1, true, false, 0, 0, 0), 240);
    EXPECT_EQ(priced(IT_POTION, PO_HEAL, -1, false, true, 0, 0, 0), 40);
    EXPECT_EQ(priced(IT_POTION, PO_HEAL, 0, false, false, 0, 0, 0), 100);
    // One level of corrosion halves the 600 of chain mail to 300, and rust level 2 leaves a
    // quarter, 150.
    EXPECT_EQ(priced(IT_ARMOUR, AT_CHAINMAIL, 0, false, false, 1, 0, 0), 300);
    EXPECT_EQ(priced(IT_ARMOUR, AT_CHAINMAIL, 0, false, false, 0, 0, 2), 150);
    // Bonus 3 with one level each of corrosion, burning and rust expects 960 divided by 8, that is
    // 120.
    EXPECT_EQ(priced(IT_ARMOUR, AT_CHAINMAIL, 3, false, false, 1, 1, 1), 960 / 8);
    EXPECT_EQ(priced(IT_GEM, GT_RUBY, 10, true, false, 0, 2, 2), 1200);
    // Gold has no price of its own: 20 coins price at 0.
    EXPECT_EQ(priced(IT_GOLD, 20, 0, false, false, 0, 0, 0), 0);

    item* book = item_new(IT_BOOK, SP_MLE);
    // item_base_price is checked apart from item_price: 320 for this book and 6000 for this
    // amulet.
    EXPECT_EQ(item_base_price(book), 320);
    item* amulet = item_new(IT_AMULET, AM_NOTHEFT);
    EXPECT_EQ(item_base_price(amulet), 6000);
}

TEST_F(ItemGeneration, WeightsCountEveryPieceAndTheContent)
{
    // Weight scales with the count: 12 coins weigh 48, 4 each, and 3 healing potions weigh 750,
    // 250 each.
    item* gold = item_new(IT_GOLD, 12);
    EXPECT_EQ(item_weight(gold), 48u);
    item* arrows = item_new(IT_AMMO, AMT_ARROW);
    arrows->count = 12;
    EXPECT_EQ(item_weight(arrows), 12 * ammos[AMT_ARROW].weight);
    item* potions = item_new(IT_POTION, PO_HEAL);
    potions->count = 3;
    EXPECT_EQ(item_weight(potions), 750u);
    item* gem = item_new(IT_GEM, GT_DIAMOND);
    // A diamond with bonus 2500 weighs 2.
    gem->bonus = 2500;
    EXPECT_EQ(item_weight(gem), 2u);
    EXPECT_EQ(item_weight(item_new(IT_RING, RT_ENERGY)), 10u);
    EXPECT_EQ(item_weight(item_new(IT_WEAPON, WT_MACE)), 2600u);

    item* bag = item_new(IT_CONTAINER, CT_BAG);
    EXPECT_EQ(item_weight(bag), 375u);
    // The gold and potions move into the bag's own inventory, and the bag's weight becomes its 375
    // plus 48 + 750 from its content.
    inv_add(&bag->content, gold);
    inv_add(&bag->content, potions);
    EXPECT_EQ(item_weight(bag), 375u + 48u + 750u);
}

TEST_F(ItemGeneration, FragilityByMaterialWearAndBlessing)
{
    // Each case sets rust and blessing on a new item; for a dagger rust 2 raises fragility from 3
    // to 33, blessing lowers that to 16, and a cursed dagger with rust 1 expects 36.
    const struct {
        item_t type;
        std::uint32_t id;
        unsigned rusty;
        bool blessed, cursed;
        int expected;
    } cases[] = {
        {IT_WEAPON, WT_DAGGER, 0, false, false, 3},
        {IT_WEAPON, WT_DAGGER, 2, false, false, 33},
        {IT_WEAPON, WT_DAGGER, 2, true, false, 16},
        {IT_WEAPON, WT_DAGGER, 1, false, true, 36},
        {IT_WEAPON, WT_SUNSWORD, 0, false, true, 0},
        {IT_POTION, PO_HEAL, 0, false, false, 50},
        {IT_POTION, PO_HEAL, 2, false, true, 100},
        {IT_GEM, GT_RUBY, 0, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(item_t_string(c.type)) + " " + std::to_string(c.expected));
        item* it = item_new(c.type, c.id);
        it->rusty = c.rusty;
        it->blessed = c.blessed;
        it->cursed = c.cursed;
        EXPECT_EQ(item_fragility(it), c.expected);
    }
}

TEST_F(ItemGeneration, ColoursAndMaterials)
{
    item* potion = item_new(IT_POTION, PO_SLEEP);
    EXPECT_EQ(item_colour(potion), potion_colour(PO_SLEEP));
    EXPECT_EQ(item_material(potion), IM_GLASS);
    item* ring = item_new(IT_RING, RT_ENERGY);
    // The mapping is changed after item_new, so item_material and item_colour read it on each call
    // rather than storing it in the item.
    morvu->ring_material_mapping[RT_ENERGY] = 3;
    EXPECT_EQ(item_material(ring), IM_GEMSTONE);
    EXPECT_EQ(item_colour(ring), LUMINOUS_RED);
    item* amulet = item_new(IT_AMULET, AM_POWER);
    morvu->amulet_material_mapping[amulet->id] = 4;
    EXPECT_EQ(item_material(amulet), IM_COPPER);
    EXPECT_EQ(item_colour(amulet), COPPER);
    EXPECT_EQ(item_colour(item_new(IT_SCROLL, ST_IDENTIFY)), WHITE);
    EXPECT_EQ(item_material(item_new(IT_BOOK, SP_PRO)), IM_PAPER);
    EXPECT_EQ(item_colour(item_new(IT_GEM, GT_SAPPHIRE)), BRIGHT_BLUE);
    EXPECT_EQ(item_colour(item_new(IT_WEAPON, WT_DAGGER)), IRON);
}

TEST_F(ItemGeneration, WhatTheStoreMayStock)
{
    const struct {
        item_t type;
        unsigned id;
        bool obtainable;
    } cases[] = {
        {IT_AMMO, AMT_ARROW, true},      {IT_AMMO, AMT_BOLT, false},       {IT_ARMOUR, AT_CHAINMAIL, true},
        {IT_ARMOUR, AT_PLATEMAIL, false}, {IT_BOOK, SP_MLE, true},          {IT_BOOK, SP_BAL, false},
        {IT_CONTAINER, CT_BAG, true},    {IT_CONTAINER, CT_CHEST, false},  {IT_POTION, PO_INC_MP, true},
        {IT_POTION, PO_HEAL, false},     {IT_SCROLL, ST_IDENTIFY, true},   {IT_SCROLL, ST_BLANK, false},
        {IT_RING, RT_STRENGTH, true},    {IT_RING, RT_ENERGY, false},      {IT_WEAPON, WT_DAGGER, true},
        {IT_WEAPON, WT_SLAYER, false},   {IT_AMULET, AM_AWARENESS, false}, {IT_GEM, GT_RUBY, false},
        {IT_GOLD, 0, false},             {IT_WEAPON, WT_MAX, false},
    };
    // WT_MAX lies past the last weapon kind and must not be obtainable.
    for (const auto& c : cases)
        EXPECT_EQ(item_obtainable(c.type, c.id), c.obtainable) << item_t_string(c.type) << " " << c.id;
}

TEST_F(ItemGeneration, CopiesOwnTheirEffectsAndSplitsShareTheCount)
{
    item* sword = item_new(IT_WEAPON, WT_QUESSAR);
    sword->notes = "mine";
    sword->bonus = 2;
    // The copy gets its own identifier but keeps bonus and notes, and each of its three effects is
    // a new record pointing at the copy with the same amount.
    item* copy = item_copy(sword);
    EXPECT_NE(copy->oid, sword->oid);
    EXPECT_EQ(copy->bonus, 2);
    EXPECT_EQ(copy->notes, "mine");
    const auto original_effects = effects_of(sword);
    const auto copied_effects = effects_of(copy);
    ASSERT_EQ(copied_effects.size(), 3u);
    for (std::size_t i = 0; i < 3; i++) {
        EXPECT_NE(copied_effects[i]->oid, original_effects[i]->oid);
        EXPECT_EQ(copied_effects[i]->item, copy->oid);
        EXPECT_EQ(copied_effects[i]->amount, original_effects[i]->amount);
    }
    const std::uint32_t copied_effect = copied_effects[0]->oid;
    // Destroying the copy removes its effects from the table, while the original's effects remain.
    item_destroy(copy);
    EXPECT_EQ(game_effect_get(morvu, copied_effect), nullptr);
    EXPECT_NE(game_effect_get(morvu, original_effects[0]->oid), nullptr);

    item* bag = item_new(IT_CONTAINER, CT_BAG);
    inv_add(&bag->content, item_new(IT_GEM, GT_RUBY));
    // Copying a container does not copy its content: the copy's content pointer is null.
    EXPECT_EQ(item_copy(bag)->content, nullptr);

    item* scrolls = item_new(IT_SCROLL, ST_TELEPORT);
    scrolls->count = 5;
    scrolls->blessed = 1;
    // Splitting 2 from 5 leaves 3; the part keeps the kind and the blessing.
    item* part = item_split(scrolls, 2);
    EXPECT_EQ(part->count, 2u);
    EXPECT_EQ(scrolls->count, 3u);
    EXPECT_TRUE(part->blessed);
    EXPECT_EQ(part->id, unsigned{ST_TELEPORT});
    // Splitting off the whole remaining count of 3 aborts with a message mentioning the count, so
    // a split must leave at least one.
    EXPECT_DEATH(item_split(scrolls, 3), "count");
}

TEST_F(ItemGeneration, BlessingAndCursingAreExclusive)
{
    item* it = item_new(IT_ARMOUR, AT_CLOAK);
    // Blessing twice answers false the second time; cursing a blessed item aborts rather than
    // answering false.
    EXPECT_TRUE(item_bless(it));
    EXPECT_FALSE(item_bless(it));
    EXPECT_DEATH(item_curse(it), "blessed");
    it->blessed = 0;
    EXPECT_TRUE(item_curse(it));
    EXPECT_FALSE(item_curse(it));
    EXPECT_DEATH(item_bless(it), "cursed");
    // Removing the curse clears it and marks the blessing as known; removing it again aborts
    // because the item is no longer cursed.
    EXPECT_TRUE(item_remove_curse(it));
    EXPECT_FALSE(it->cursed);
    EXPECT_TRUE(it->blessed_known);
    EXPECT_DEATH(item_remove_curse(it), "cursed");
}

TEST_F(ItemGeneration, EnchantingToTheLimitWarnsThenDestroys)
{
    player* p = morvu->p.get();
    item* dagger = item_new(IT_WEAPON, WT_DAGGER);
    dagger->bonus = 2;
    dagger->bonus_known = 1;
    const std::uint32_t oid = dagger->oid;
    inv_add(&p->inventory, dagger);

    // Enchanting the dagger from 2 to 3 succeeds, marks the bonus as known and prints the
    // vibration warning; enchanting it again at 3 returns null and removes the dagger from the
    // game.
    EXPECT_EQ(item_enchant(dagger), dagger);
    EXPECT_EQ(dagger->bonus, 3);
    EXPECT_TRUE(dagger->bonus_known);
    EXPECT_NE(told().find("The dagger vibrates strangely."), std::string::npos) << told();
    EXPECT_EQ(item_enchant(dagger), nullptr);
    EXPECT_EQ(game_item_get(morvu, oid), nullptr);

    item* ring = item_new(IT_RING, RT_STRENGTH);
    ring->bonus = -2;
    inv_add(&p->inventory, ring);
    const int amount = effects_of(ring)[0]->amount;
    // Disenchanting from -2 lowers the ring's effect amount by 1 and warns; the next
    // disenchantment returns null.
    EXPECT_EQ(item_disenchant(ring), ring);
    EXPECT_EQ(effects_of(ring)[0]->amount, amount - 1);
    EXPECT_TRUE(ring->bonus_known);
    EXPECT_NE(told().find("vibrates warningly."), std::string::npos) << told();
    EXPECT_EQ(item_disenchant(ring), nullptr);

    item* other = item_new(IT_RING, RT_DEXTERITY);
    inv_add(&p->inventory, other);
    const int before = effects_of(other)[0]->amount;
    // A ring at bonus 0 enchants normally, and its effect amount rises by 1.
    EXPECT_EQ(item_enchant(other), other);
    EXPECT_EQ(effects_of(other)[0]->amount, before + 1);
}

TEST_F(ItemGeneration, UnidentifiedMeansKindBlessingOrBonusUnknown)
{
    player* p = morvu->p.get();
    item* potion = item_new(IT_POTION, PO_HEAL);
    // A potion counts as unidentified until both its kind is identified and its blessing is known.
    EXPECT_TRUE(item_filter_unid(potion));
    p->identified_potions[PO_HEAL] = 1;
    EXPECT_TRUE(item_filter_unid(potion)) << "its blessing is still unknown";
    potion->blessed_known = 1;
    EXPECT_FALSE(item_filter_unid(potion));

    item* dagger = item_new(IT_WEAPON, WT_DAGGER);
    dagger->blessed_known = 1;
    // For a weapon, the bonus must also be known before the filter lets it go.
    EXPECT_TRUE(item_filter_unid(dagger)) << "its bonus is still unknown";
    dagger->bonus_known = 1;
    EXPECT_FALSE(item_filter_unid(dagger));
    // A ruby passes as identified straight from item_new.
    EXPECT_FALSE(item_filter_unid(item_new(IT_GEM, GT_RUBY)));
}

TEST_F(ItemGeneration, SortingByTypeThenByTheNameThePlayerSees)
{
    player* p = morvu->p.get();
    item* heal = item_new(IT_POTION, PO_HEAL);
    item* sleep = item_new(IT_POTION, PO_SLEEP);
    item* dagger = item_new(IT_WEAPON, WT_DAGGER);
    item* ring = item_new(IT_RING, RT_ENERGY);
    // Type decides first: the potion sorts before the dagger, and the dagger after the ring.
    EXPECT_LT(item_sort(heal, dagger, p, true), 0);
    EXPECT_GT(item_sort(dagger, ring, p, true), 0);
    // Known: "healing" before "sleep"; unknown, the appearances decide.
    EXPECT_LT(item_sort(heal, sleep, p, true), 0);
    morvu->potion_desc_mapping[PO_HEAL] = 9;   // turbid
    morvu->potion_desc_mapping[PO_SLEEP] = 1;  // bubbly
    // With the fourth argument false, the appearances set above decide, and heal now sorts after
    // sleep, the reverse of the known-name order; an item compared with itself gives 0.
    EXPECT_GT(item_sort(heal, sleep, p, false), 0);
    EXPECT_EQ(item_sort(heal, heal, p, false), 0);
}

TEST_F(ItemGeneration, FiltersOfKinds)
{
    item* water = item_new(IT_POTION, PO_WATER);
    item* cure = item_new(IT_POTION, PO_CURE_DIANTHR);
    item* blank = item_new(IT_SCROLL, ST_BLANK);
    item* spear = item_new(IT_WEAPON, WT_SPEAR);
    item* sword = item_new(IT_WEAPON, WT_LONGSWORD);
    item* gem = item_new(IT_GEM, GT_RUBY);
    // Only the unique cure potion passes the pcd filter; water is throwable like the spear, but
    // the longsword is not; the blank scroll counts as legible.
    EXPECT_TRUE(item_filter_pcd(cure));
    EXPECT_FALSE(item_filter_pcd(water));
    EXPECT_TRUE(item_filter_blank_scroll(blank));
    EXPECT_TRUE(item_filter_throwable(spear));
    EXPECT_TRUE(item_filter_throwable(water));
    EXPECT_FALSE(item_filter_throwable(sword));
    EXPECT_TRUE(item_filter_legible(blank));
    EXPECT_FALSE(item_filter_legible(water));

    // Blessing: gems cannot be blessed, so their unknown state does not count.
    EXPECT_TRUE(item_filter_cursed_or_unknown(sword));
    EXPECT_FALSE(item_filter_cursed_or_unknown(gem));
    sword->blessed = 1;
    // nonblessed goes by what is known: a blessed sword with its blessing unknown still passes,
    // and once it is known the sword leaves both blessing filters.
    EXPECT_TRUE(item_filter_nonblessed(sword)) << "blessed, but nobody knows";
    sword->blessed_known = 1;
    EXPECT_FALSE(item_filter_nonblessed(sword));
    EXPECT_FALSE(item_filter_cursed_or_unknown(sword));
}
