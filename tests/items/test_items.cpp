// Items: erosion, destruction and what destroyed records leave behind.
#include <gtest/gtest.h>

#include <string>

#include "combat/effects.h"
#include "dungeon/map.h"
#include "items/armour.h"
#include "items/container.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/world.h"

namespace {

// Fixture for the item tests: each test runs in a fresh game on level 2, with that level cleared
// and the player standing at (30, 8) on it.
class Items : public game_test {
protected:
    void SetUp() override
    {
        // The base setup runs first, since p and m below are read from the game it creates.
        game_test::SetUp();
        p = morvu->p.get();
        m = game_map(morvu, 2);
        // Clears the level, so the positions the tests use begin as plain floor.
        clear_to_floor(m);
        p->pos = pos_new(30, 8, 2);
    }

    // Looked up again on every call, so it always names the pile at the player's current position.
    inventory_ptr* floor() { return map_ilist_at(m, p->pos); }

    // Erodes until the item is gone; blessed items may resist a round.
    static int rounds_to_destroy(inventory_ptr* inv, item* it, item_erosion_type iet)
    {
        // Only the oid is kept: every round looks the item up afresh, and the round that destroys
        // it returns before another lookup. For example, a dagger already rusty once reaches a
        // second level in round 1 and is destroyed in round 2, so the result is 2.
        const std::uint32_t oid = it->oid;
        for (int round = 1; round <= 10; round++)
            if (!item_erode(inv, game_item_get(morvu, oid), iet, false))
                return round;
        // Zero means the item still stood after ten rounds.
        return 0;
    }

    // Both point into the game's own records; they are set in SetUp.
    player* p = nullptr;
    map* m = nullptr;
};

} // namespace

TEST_F(Items, ErosionSparesWhatItCannotHarm)
{
    // One row per item and erosion kind: id goes straight to item_new, and harmed says whether
    // that erosion may touch the item at all.
    struct {
        item_t type;
        std::uint32_t id;
        item_erosion_type iet;
        bool harmed;
    } cases[] = {
        {IT_GOLD, 10, IET_RUST, false},
        {IT_GOLD, 10, IET_BURN, false},
        {IT_GEM, 0, IET_CORRODE, false},
        {IT_WEAPON, WT_DAGGER, IET_RUST, true},
        {IT_WEAPON, WT_DAGGER, IET_BURN, false},
        {IT_WEAPON, WT_SLAYER, IET_RUST, false},
        {IT_WEAPON, WT_CLUB, IET_BURN, true},
        {IT_WEAPON, WT_CLUB, IET_CORRODE, false},
        {IT_ARMOUR, AT_CHAINMAIL, IET_CORRODE, true},
        {IT_ARMOUR, AT_LEATHER, IET_BURN, true},
        {IT_ARMOUR, AT_LEATHER, IET_RUST, false},
        {IT_SCROLL, 0, IET_BURN, true},
        {IT_POTION, PO_HEAL, IET_RUST, false},
        {IT_POTION, PO_CURE_DIANTHR, IET_BURN, false},
        {IT_CONTAINER, CT_BAG, IET_BURN, true},
        {IT_CONTAINER, CT_CHEST, IET_RUST, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(item_t_string(c.type)) + " " + std::to_string(c.id) + " erosion "
                     + std::to_string(c.iet));
        // An empty pile each time: equal gold from the case before would take this one in.
        inv_destroy(floor(), false);
        // The new game has laid out its unique items already.
        morvu->cure_dianthr_created = false;
        morvu->weapon_created.fill(0);
        // If item_new handed out a different kind, this assert stops the case before any wrong
        // conclusion is drawn from it.
        item* it = item_new(c.type, c.id);
        ASSERT_EQ(it->id, c.id);
        // The oid is kept because a potion can shatter here, and afterwards only a lookup by oid
        // can say whether it still exists.
        const std::uint32_t oid = it->oid;
        inv_add(floor(), it);
        const bool kept = item_erode(floor(), it, c.iet, true) != nullptr;
        if (!c.harmed) {
            ASSERT_TRUE(kept);
            // The three wear counters summing to zero means no kind of wear was added.
            EXPECT_EQ(it->rusty + it->burnt + it->corroded, 0u);
        } else {
            // A potion shatters at once; everything else wears one level.
            EXPECT_TRUE(!kept || it->rusty + it->burnt + it->corroded == 1);
        }
        // Skipped when the item is already gone; otherwise the pointer still names a live item.
        if (game_item_get(morvu, oid)) {
            // An item that cannot be harmed survives all ten rounds, and rounds_to_destroy returns
            // 0. A harmable one must be gone within them.
            EXPECT_EQ(rounds_to_destroy(floor(), it, c.iet) == 0, !c.harmed);
        }
    }
}

TEST_F(Items, ThirdLevelOfWearDestroysAndTellsInOrder)
{
    item* dagger = item_new(IT_WEAPON, WT_DAGGER);
    // Two levels of rust are already there, so this erosion adds the third.
    dagger->rusty = 2;
    inv_add(floor(), dagger);
    EXPECT_EQ(item_erode(floor(), dagger, IET_RUST, true), nullptr);
    EXPECT_EQ(*floor(), nullptr) << "the item left its pile";
    const std::string said = told();
    // Named as it was before this round of rust.
    const auto rusts = said.find("The very rusty dagger rusts.");
    ASSERT_NE(rusts, std::string::npos) << said;
    // The search starts where the rust message was found, so it passes only if destruction is
    // reported after it.
    EXPECT_NE(said.find("The very rusty dagger is destroyed.", rusts), std::string::npos) << said;
}

TEST_F(Items, ADestroyedWeaponLeavesItsWielder)
{
    // The test relies on the player starting with a wielded weapon.
    const std::uint32_t dagger = p->eq_weapon;
    ASSERT_NE(dagger, 0u);
    game_item_get(morvu, dagger)->rusty = 2;
    item_erode(&p->inventory, game_item_get(morvu, dagger), IET_RUST, false);
    EXPECT_EQ(p->eq_weapon, 0u);
    EXPECT_EQ(game_item_get(morvu, dagger), nullptr);
    // Apart from the empty slot, no stale oid of the dagger may remain anywhere in the pack.
    for (unsigned i = 0; i < inv_length(p->inventory.get()); i++)
        EXPECT_NE(p->inventory->content[i], dagger);

    monster* orc = place_monster(pos_new(31, 8, 2), MT_ORC);
    item* sword = item_new(IT_WEAPON, WT_LONGSWORD);
    sword->rusty = 2;
    inv_add(&orc->inv, sword);
    orc->eq_weapon = sword->oid;
    // Erodes the whole inventory at once. The sword already has two levels of rust, so this pass
    // destroys it, and the wielded slot has to clear with it.
    inv_erode(&orc->inv, IET_RUST, false, nullptr);
    EXPECT_EQ(orc->eq_weapon, 0u);
    EXPECT_EQ(inv_length(orc->inv.get()), 0u);
}

TEST_F(Items, ABurntContainerSpillsItsContent)
{
    // On the floor the content joins the pile; in the pack, the pack.
    for (bool carried : {false, true}) {
        SCOPED_TRACE(carried ? "in the pack" : "on the floor");
        inventory_ptr* where = carried ? &p->inventory : floor();
        item* bag = item_new(IT_CONTAINER, CT_BAG);
        bag->burnt = 2;
        item* gem = item_new(IT_GEM, 0);
        item* scroll = item_new(IT_SCROLL, 0);
        inv_add(&bag->content, gem);
        inv_add(&bag->content, scroll);
        inv_add(where, bag);
        // Counted with the bag in place. The bag then leaves and its two items arrive: with 3
        // before, the result is 3 - 1 + 2 = 4, which is before + 1.
        const unsigned before = inv_length(where->get());

        EXPECT_EQ(item_erode(where, bag, IET_BURN, false), nullptr);
        ASSERT_EQ(inv_length(where->get()), before + 1);
        const unsigned n = inv_length(where->get());
        // The scroll went in last and comes out first, so it lands just ahead of the gem at the
        // end of the list.
        EXPECT_EQ(inv_get(where->get(), n - 2), scroll) << "the last item comes out first";
        EXPECT_EQ(inv_get(where->get(), n - 1), gem);
    }
}

TEST_F(Items, WhatThePackRefusesFromASpilledContainerDropsToTheFloor)
{
    item* bag = item_new(IT_CONTAINER, CT_BAG);
    bag->burnt = 2;
    item* gem = item_new(IT_GEM, 0);
    inv_add(&bag->content, gem);
    inv_add(&p->inventory, bag);
    // A pre_add that returns 0 makes the pack refuse every item, so the spilled gem can only end
    // up on the floor under the player.
    p->inventory->pre_add = [](inventory*, item*) { return 0; };
    item_erode(&p->inventory, bag, IET_BURN, false);
    ASSERT_EQ(inv_length(floor()->get()), 1u);
    EXPECT_EQ(inv_get(floor()->get(), 0), gem);
}

TEST_F(Items, DestroyingAnItemReleasesWhatItOwns)
{
    item* bag = item_new(IT_CONTAINER, CT_BAG);
    item* inner = item_new(IT_GEM, 0);
    const std::uint32_t inner_id = inner->oid;
    inv_add(&bag->content, inner);
    effect* e = effect_new(ET_PROTECTION);
    const std::uint32_t effect_id = e->oid;
    // Gives the bag one effect, held only as its oid.
    bag->effects = std::make_unique<std::vector<std::uint32_t>>(1, effect_id);

    // Releasing is checked only through lookups by oid: both the content and the effect must
    // disappear with the bag.
    item_destroy(bag);
    EXPECT_EQ(game_item_get(morvu, inner_id), nullptr);
    EXPECT_EQ(game_effect_get(morvu, effect_id), nullptr);
}

TEST_F(Items, DestroyingAMonsterReleasesWhatItOwns)
{
    const position where = pos_new(32, 8, 2);
    monster* orc = place_monster(where, MT_ORC);
    const std::uint32_t orc_id = orc->oid;
    // The level's monster count with the orc placed, compared after destruction.
    const unsigned count = m->mcount;
    item* sword = item_new(IT_WEAPON, WT_LONGSWORD);
    const std::uint32_t sword_id = sword->oid;
    inv_add(&orc->inv, sword);
    orc->eq_weapon = sword_id;
    // The levels of the new game may hold every amulet already.
    morvu->amulet_created.fill(0);
    item* amulet = item_new(IT_AMULET, 3);
    const std::uint32_t amulet_id = amulet->oid;
    // The kind is read back from the item rather than assumed, and the creation flag is checked by
    // that kind.
    const std::uint32_t amulet_kind = amulet->id;
    ASSERT_EQ(amulet->type, IT_AMULET);
    ASSERT_EQ(morvu->amulet_created[amulet_kind], 1);
    inv_add(&orc->inv, amulet);
    effect* e = effect_new(ET_SPEED);
    const std::uint32_t effect_id = e->oid;
    effect_add(orc->effects, e);

    monster_destroy(orc);
    EXPECT_EQ(game_monster_get(morvu, orc_id), nullptr);
    EXPECT_EQ(game_item_get(morvu, sword_id), nullptr);
    EXPECT_EQ(game_item_get(morvu, amulet_id), nullptr);
    // The flag goes back to 0 when the amulet is destroyed.
    EXPECT_EQ(morvu->amulet_created[amulet_kind], 0) << "the amulet may be found again";
    EXPECT_EQ(game_effect_get(morvu, effect_id), nullptr);
    EXPECT_EQ(map_get_monster_at(m, where), nullptr);
    EXPECT_EQ(m->mcount, count - 1);
}

TEST_F(Items, ADeadMonstersCellKeepsItsNewOccupant)
{
    const position where = pos_new(32, 8, 2);
    monster* dead = place_monster(where, MT_JACKAL);
    // A thousand points of damage kill the jackal; the nullptr result is how its death is
    // reported. Its record stays until dead monsters are removed.
    EXPECT_EQ(monster_damage_take(dead, damage_new(DAM_PHYSICAL, ATT_NONE, 1000, DAMO_NONE, nullptr)), nullptr);
    // A second monster takes the cell before the dead one is cleared away, and removal must leave
    // the newcomer in place.
    monster* next = place_monster(where, MT_JACKAL);
    game_remove_dead_monsters(morvu);
    EXPECT_EQ(map_get_monster_at(m, where), next);
}

TEST_F(Items, EnchantingBeyondThreeDestroysTheWornItem)
{
    const std::uint32_t suit = p->eq_suit;
    ASSERT_NE(suit, 0u);
    item* armour = game_item_get(morvu, suit);
    // At bonus 3, the next enchantment takes it past three.
    armour->bonus = 3;
    EXPECT_EQ(item_enchant(armour), nullptr);
    EXPECT_EQ(p->eq_suit, 0u);
    EXPECT_EQ(game_item_get(morvu, suit), nullptr);
    for (unsigned i = 0; i < inv_length(p->inventory.get()); i++)
        EXPECT_NE(p->inventory->content[i], suit) << "the pack holds nothing that is gone";
    EXPECT_NE(told().find("is destroyed!"), std::string::npos) << told();
}
