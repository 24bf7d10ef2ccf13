// Amulets, rings and gems: effects bound to the piece, per-game materials, gem prices and weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "combat/effects.h"
#include "core/random.h"
#include "items/amulets.h"
#include "items/gems.h"
#include "items/items.h"
#include "items/rings.h"
#include "support/game_fixture.h"

namespace {

// Clears the record of amulets already made, so item_new can give each amulet kind that is asked
// for.
class Jewellery : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        morvu->amulet_created.fill(0);
    }

    static std::vector<std::uint32_t> effect_ids(const item* it)
    {
        // Copies the ids out, so they can still be checked after the item is destroyed. An item
        // with no effect list gives an empty vector.
        return it->effects ? std::vector<std::uint32_t>(it->effects->begin(), it->effects->end())
                           : std::vector<std::uint32_t>{};
    }

    // Checks that the piece carries exactly the permanent effect of the kind, bound to it,
    // and that the effect leaves with the piece.
    static void expect_bound_effect(item* it, effect_t type, int amount)
    {
        const auto ids = effect_ids(it);
        // ET_NONE stands for a kind that has no effect, so its list must be empty.
        ASSERT_EQ(ids.size(), type == ET_NONE ? 0u : 1u);
        if (type == ET_NONE) {
            item_destroy(it);
            return;
        }
        const effect* e = game_effect_get(morvu, ids[0]);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->type, type);
        EXPECT_EQ(e->amount, amount);
        EXPECT_EQ(e->turns, 0u) << "permanent while worn";
        // The effect points back at the piece through its oid.
        EXPECT_EQ(e->item, it->oid);
        item_destroy(it);
        EXPECT_EQ(game_effect_get(morvu, ids[0]), nullptr);
    }

    static std::vector<item_material_t> ring_looks()
    {
        std::vector<item_material_t> looks;
        // Lists each ring kind's material in order of kind, as the current game maps it.
        for (unsigned r = 0; r < RT_MAX; r++)
            looks.push_back(ring_material(static_cast<ring_t>(r)));
        return looks;
    }
};

} // namespace

TEST_F(Jewellery, EveryRingAndAmuletComesWithTheEffectOfItsKind)
{
    for (unsigned r = 0; r < RT_MAX; r++) {
        SCOPED_TRACE(ring_t_string(static_cast<ring_t>(r)));
        const effect_t type = rings[r].effect;
        // Extra regeneration carries five times the base amount of its effect; every other ring
        // carries the base amount.
        const int amount = effect_type_amount(type) * (r == RT_EXTRA_REGEN ? 5 : 1);
        expect_bound_effect(item_new(IT_RING, r), type, amount);
    }
    for (unsigned a = 0; a < AM_MAX; a++) {
        SCOPED_TRACE(amulet_t_string(static_cast<amulet_t>(a)));
        item* it = item_new(IT_AMULET, a);
        ASSERT_EQ(it->id, a);
        expect_bound_effect(it, amulets[a].effect, effect_type_amount(amulets[a].effect));
    }
}

TEST_F(Jewellery, MaterialsStayForTheGameAndAreDealtAnewForTheNext)
{
    // Each appearance slot is dealt to exactly one kind.
    std::vector<int> slots(morvu->ring_material_mapping.begin(), morvu->ring_material_mapping.end());
    std::sort(slots.begin(), slots.end());
    std::vector<int> all(RT_MAX);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(slots, all);
    slots.assign(morvu->amulet_material_mapping.begin(), morvu->amulet_material_mapping.end());
    std::sort(slots.begin(), slots.end());
    all.resize(AM_MAX);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(slots, all);

    // ring_material and amulet_material read the game's own mapping, so overwriting a slot changes
    // what they report.
    morvu->ring_material_mapping[RT_STRENGTH] = 6;
    morvu->amulet_material_mapping[AM_POWER] = 3;
    EXPECT_EQ(ring_material(RT_STRENGTH), IM_GLASS);
    EXPECT_EQ(amulet_material(AM_POWER), IM_SILVER);

    const std::vector<item_material_t> first = ring_looks();
    EXPECT_EQ(ring_looks(), first) << "asking again changes nothing";
    bool changed = false;
    // Up to ten seeded new games are tried, stopping at the first whose deal differs. A single new
    // deal could match the first by chance.
    for (std::uint32_t seed = 10; seed < 20 && !changed; seed++) {
        morvu = game_destroy(morvu);
        // Each try is seeded, so a failure can be reproduced.
        rand_set_state({seed, seed + 1, seed + 2, seed + 3});
        game_init(test_config);
        changed = ring_looks() != first;
    }
    EXPECT_TRUE(changed) << "a new game deals the materials again";
}

TEST_F(Jewellery, GemsArePricedAndWeighedBySize)
{
    const struct {
        gem_t kind;
        int carats;
        const char* name;
        int price;
        unsigned grams;
    } cases[] = {
        {GT_RUBY, 10, "ruby", 400, 0},
        {GT_DIAMOND, 999, "diamond", 49950, 0},
        {GT_SAPPHIRE, 1000, "sapphire", 20000, 1},
        {GT_EMERALD, 2500, "emerald", 75000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        item* gem = item_new(IT_GEM, c.kind);
        // The carat size is held in bonus, which gem_size then returns.
        gem->bonus = c.carats;
        EXPECT_STREQ(gem_name(gem), c.name);
        EXPECT_EQ(gem_colour(gem), gems[c.kind].fg);
        EXPECT_EQ(gem_size(gem), c.carats);
        EXPECT_EQ(gem_price(gem), c.price);
        EXPECT_EQ(gem_weight(gem), c.grams);
        item_destroy(gem);
    }
}
