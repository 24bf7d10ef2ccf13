// Armour: the armour class a piece gives in its condition, and what its kind carries.
#include <gtest/gtest.h>

#include "items/armour.h"
#include "items/items.h"
#include "support/game_fixture.h"

namespace {

// Fixture that clears the game's armour_created counts before each test, so counts from earlier
// tests don't carry over.
class Armour : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        morvu->armour_created.fill(0);
    }
};

} // namespace

TEST_F(Armour, ClassFollowsBonusAndWearButNeverGoesBelowZero)
{
    const struct {
        armour_t kind;
        int bonus;
        unsigned rusty, burnt, corroded;
        // ac is the armour class expected after bonus and wear. For example, chainmail gives 6
        // bare and 8 with a bonus of 2. Rusty 2 plus corroded 1 brings it down to 3, and leather
        // at -3 with four points of wear stops at 0.
        int ac;
    } cases[] = {
        {AT_CHAINMAIL, 0, 0, 0, 0, 6},
        {AT_CHAINMAIL, 2, 0, 0, 0, 8},
        {AT_CHAINMAIL, 0, 2, 0, 1, 3},
        {AT_ELVENCHAIN, -3, 0, 0, 0, 9},
        {AT_CLOAK, 0, 2, 0, 0, 0},
        {AT_LEATHER, -3, 0, 2, 2, 0},
        {AT_SPLATEMAIL, 1, 1, 1, 1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(armour_t_string(c.kind));
        item* it = item_new(IT_ARMOUR, c.kind);
        it->bonus = c.bonus;
        it->rusty = c.rusty;
        it->burnt = c.burnt;
        it->corroded = c.corroded;
        EXPECT_EQ(armour_base_ac(it), armours[c.kind].ac) << "wear leaves the base alone";
        EXPECT_EQ(armour_ac(it), c.ac);
        // Asking a second time must give the same value, so working out the class does not change
        // the item.
        EXPECT_EQ(armour_ac(it), c.ac);
        item_destroy(it);
    }
}

TEST_F(Armour, OnlyTheElvenChainIsUniqueAndNoKindCarriesAnEffectOrDisguise)
{
    for (unsigned kind = 0; kind < AT_MAX; kind++) {
        SCOPED_TRACE(armour_t_string(static_cast<armour_t>(kind)));
        item* it = item_new(IT_ARMOUR, kind);
        // item_new must give each armour kind its own index as its id.
        ASSERT_EQ(it->id, kind);
        EXPECT_EQ(armour_unique(it), kind == AT_ELVENCHAIN);
        EXPECT_EQ(armour_effect(it), ET_NONE);
        EXPECT_EQ(armour_disguise(it), AT_MAX);
        EXPECT_TRUE(!it->effects || it->effects->empty()) << "nothing is bound to the piece";
        item_destroy(it);
    }
}
