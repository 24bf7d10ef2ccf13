// The pack: its weight guard, dropping, picking up from a pile and the item windows.
#include <gtest/gtest.h>

#include <functional>

#include "combat/effects.h"
#include "dungeon/map.h"
#include "dungeon/sobjects.h"
#include "items/armour.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/weapons.h"
#include "player/player.h"
#include "support/open_floor.h"
#include "support/scripted_ask.h"
#include "support/world.h"

namespace {

// Fixture helpers over empty_pack_test: one puts items in the pack through the game's own weight
// guard, the other reaches the item pile under the player.
class PlayerItems : public empty_pack_test {
protected:
    // Uses the same inv_add as the game, so a load over the limit fails the test here. The pointer
    // is returned either way, so a new item can be carried and kept in one expression.
    item* carry(item* it)
    {
        EXPECT_TRUE(inv_add(&p->inventory, it));
        return it;
    }

    // Returns the map's slot rather than the list itself. Reading ->get() each time therefore
    // shows when an emptied pile has been removed, as the pick-up window test checks.
    inventory_ptr* floor() { return map_ilist_at(m, p->pos); }
};

// By the tests below, coins weigh 4 g each: 5250 coins show as 21.00 kg, 5000 as 20 kg and 4950 as
// 19.8 kg.
item* gold(unsigned coins)
{
    return item_new(IT_GOLD, coins);
}

} // namespace

// Strength 10 carries 20 kg lightly and 26 kg at most; what would go beyond stays out.
TEST_F(PlayerItems, TheWeightDecidesBurdenAndOverload)
{
    // 5250 coins make 21 kg. That is above the 20 kg easy load but below the 26 kg limit, so the
    // player is burdened but not overstrained.
    carry(gold(5250));
    EXPECT_GT(player_effect(p, ET_BURDENED), 0) << "21 kg burden";
    EXPECT_EQ(player_effect(p, ET_OVERSTRAINED), 0);
    EXPECT_EQ(player_inv_weight(p), "21.00 kg");
    EXPECT_EQ(player_can_carry(p), "26.00 kg");

    item* heavy = item_new(IT_ARMOUR, AT_PLATEMAIL);
    // Plate mail on top of 21 kg would pass 26 kg, so inv_add returns false, reports it and leaves
    // the pack holding just the coins.
    EXPECT_FALSE(inv_add(&p->inventory, heavy));
    EXPECT_NE(told().find("too heavy for you."), std::string::npos);
    EXPECT_EQ(inv_length(p->inventory.get()), 1u);
    // The refused item is left whole and unowned, so it can still be placed elsewhere; the floor
    // takes it here.
    EXPECT_TRUE(inv_add(floor(), heavy)) << "a refused item is still whole";

    // Weaker now, the same load overloads at once and the burden goes silently.
    give_effect(p, ET_INC_STR, -2);
    // The load stays 21 kg, but the lowered strength lowers both limits. The recalc reassesses the
    // effects against the new limits, and 21 kg is now past the maximum.
    player_inv_weight_recalc(p->inventory.get(), nullptr);
    EXPECT_GT(player_effect(p, ET_OVERSTRAINED), 0);
    EXPECT_EQ(player_effect(p, ET_BURDENED), 0);
    // Once overloaded, even a single coin is refused, with its own message rather than the
    // too-heavy one.
    EXPECT_FALSE(inv_add(&p->inventory, gold(1)));
    EXPECT_NE(told().find("You are already overloaded!"), std::string::npos);

    // Lighter than the easy load: both go, each with its message.
    item* coins = inv_get(p->inventory.get(), 0);
    // Removing the only item through inv_del_element updates the weight itself, so both effects
    // clear with no further recalc. The detached item is then destroyed here.
    inv_del_element(&p->inventory, coins);
    item_destroy(coins);
    EXPECT_EQ(player_effect(p, ET_OVERSTRAINED), 0);
    EXPECT_EQ(player_effect(p, ET_BURDENED), 0);
    EXPECT_NE(told().find("You are no longer overloaded."), std::string::npos);
}

TEST_F(PlayerItems, DroppingPartOfAStackSplitsItAndKeepsTheGoldCountAboveZero)
{
    item* coins = carry(gold(100));
    // gold_found starts below the 40 coins about to be dropped, so subtracting them would go
    // negative; the drop stops it at 0.
    p->stats.gold_found = 30;
    scripted_ask answers;
    // Supplies the answer to the next count prompt: 40 of the 100 coins are to leave.
    answers.counts = {40};
    player_item_drop(p, &p->inventory, coins);

    ASSERT_EQ(inv_length(floor()->get()), 1u);
    EXPECT_EQ(inv_get(floor()->get(), 0)->count, 40u);
    EXPECT_TRUE(inv_get(floor()->get(), 0)->player_owned);
    // 100 − 40 = 60. The original item stays in the pack with the rest, while a new item of 40
    // goes to the floor, marked as the player's own.
    EXPECT_EQ(coins->count, 60u);
    EXPECT_EQ(p->stats.gold_found, 0u) << "never below nothing";
    ASSERT_FALSE(answers.asked.empty());
    EXPECT_EQ(answers.asked.front(), "Drop how many coins?");

    // Cancelling the count drops nothing.
    answers.counts = {0};
    player_item_drop(p, &p->inventory, coins);
    EXPECT_EQ(coins->count, 60u);
}

TEST_F(PlayerItems, AnAltarShowsWhatADroppedItemIs)
{
    // With an altar under the player, every drop marks the item's blessed state as known.
    map_sobject_set(m, p->pos, LS_ALTAR);
    item* cursed = carry(item_new(IT_WEAPON, WT_DAGGER));
    cursed->cursed = 1;
    item* plain = carry(item_new(IT_WEAPON, WT_SPEAR));

    player_item_drop(p, &p->inventory, cursed);
    // The expected text includes the `end` tag just as it appears in the message.
    EXPECT_NE(told().find("black`end` halo."), std::string::npos);
    EXPECT_TRUE(cursed->blessed_known);

    const std::string before = told();
    player_item_drop(p, &p->inventory, plain);
    // Searching only past the earlier output keeps the first drop's halo message from matching
    // here.
    EXPECT_EQ(told().find("halo", before.size()), std::string::npos) << "no halo for a plain item";
    EXPECT_TRUE(plain->blessed_known);
    EXPECT_EQ(inv_length(floor()->get()), 2u);
}

TEST_F(PlayerItems, EquippedItemsStayInThePack)
{
    item* dagger = carry(item_new(IT_WEAPON, WT_DAGGER));
    // Equipping is modelled by storing the item's oid in eq_weapon; the drop then leaves the
    // dagger in the pack.
    p->eq_weapon = dagger->oid;
    player_item_drop(p, &p->inventory, dagger);
    EXPECT_EQ(inv_length(p->inventory.get()), 1u);

    // With the only item equipped, the general drop command finds nothing it may offer.
    player_drop(p);
    EXPECT_NE(told().find("You have nothing you could drop."), std::string::npos);
}

// The pack window runs the action of the key on the selected item.
TEST_F(PlayerItems, TheInventoryWindowDropsAndNotes)
{
    item* dagger = carry(item_new(IT_WEAPON, WT_DAGGER));
    item* spear = carry(item_new(IT_WEAPON, WT_SPEAR));
    scripted_ask answers;
    answers.texts = {"mine"};
    // Two scripted window actions run in order. 'n' writes the note "mine" on the spear, then 'd'
    // drops the dagger; the window returns true afterwards.
    answers.item_actions = {{'n', spear->oid}, {'d', dagger->oid}};
    EXPECT_TRUE(player_inv_display(p));

    ASSERT_EQ(inv_length(floor()->get()), 1u);
    EXPECT_EQ(inv_get(floor()->get(), 0)->oid, dagger->oid);
    ASSERT_TRUE(spear->notes.has_value());
    EXPECT_EQ(*spear->notes, "mine");
    EXPECT_EQ(answers.asked.front(), "Inventory");
}

TEST_F(PlayerItems, AnEmptyPackOpensNoWindow)
{
    scripted_ask answers;
    // The empty-pack check comes before any window, so nothing is asked at all.
    EXPECT_FALSE(player_inv_display(p));
    EXPECT_TRUE(answers.asked.empty());
    EXPECT_NE(told().find("You do not carry anything."), std::string::npos);
}

TEST_F(PlayerItems, SeveralItemsOnTheFloorAreOfferedInAWindow)
{
    item* spear = item_new(IT_WEAPON, WT_SPEAR);
    item* mace = item_new(IT_WEAPON, WT_MACE);
    // Two items lie on the floor, so pick-up shows the "On the floor" window.
    inv_add(floor(), spear);
    inv_add(floor(), mace);
    scripted_ask answers;
    // The 'a' key is given on the spear, yet both items end up in the pack and the pile is
    // removed. This shows 'a' takes the whole pile.
    answers.item_actions = {{'a', spear->oid}};
    player_pickup(p);

    EXPECT_EQ(answers.asked.front(), "On the floor");
    EXPECT_EQ(inv_length(floor()->get()), 0u);
    EXPECT_EQ(floor()->get(), nullptr) << "an emptied pile is gone";
    EXPECT_EQ(inv_length(p->inventory.get()), 2u);
}

// Each item command offers what fits it, or says that nothing does.
TEST_F(PlayerItems, ItemCommandsOfferWhatFitsThem)
{
    struct row {
        void (*command)(player*);
        const char* nothing;
    };
    // Each command is run with an empty pack and must report its own nothing-fits message.
    // SCOPED_TRACE names the failing row.
    for (const row& r : {row{player_read, "You have nothing to read."}, row{player_quaff, "You have nothing to drink."},
                         row{player_equip, "You have nothing you could equip."},
                         row{player_take_off, "You have nothing you could take off."},
                         row{player_throw, "You have nothing you could throw."}}) {
        SCOPED_TRACE(r.nothing);
        r.command(p);
        EXPECT_NE(told().find(r.nothing), std::string::npos);
    }

    item* dagger = carry(item_new(IT_WEAPON, WT_DAGGER));
    scripted_ask answers;
    // With a dagger carried, equip asks for a choice; items answers it by oid.
    answers.items = {dagger->oid};
    player_equip(p);
    EXPECT_EQ(answers.asked.front(), "Choose an item to equip");
}

// A stack asks for its count by its own plural: ammunition by the name of its kind.
TEST_F(PlayerItems, PickingUpAStackNamesIt)
{
    struct row {
        item_t type;
        std::uint32_t id;
        const char* question;
    };
    for (const row& r : {row{IT_AMMO, AMT_ARROW, "Pick up how many arrows?"},
                         row{IT_AMMO, AMT_SBULLET, "Pick up how many sling bullets?"},
                         row{IT_POTION, PO_WATER, "Pick up how many potions?"}}) {
        item* stack = item_new(r.type, r.id);
        stack->count = 5;
        inv_add(floor(), stack);
        scripted_ask answers;
        answers.counts = {2};
        // Taking 2 of 5 succeeds with return value 0, unlike the 2 returned for a refused load
        // below.
        EXPECT_EQ(player_item_pickup(p, floor(), stack, true), 0);
        ASSERT_FALSE(answers.asked.empty());
        EXPECT_EQ(answers.asked.front(), r.question);
        EXPECT_EQ(stack->count, 3u) << "the rest stays on the floor";
        // Clears the pile after each row, so the next row's stack is alone on the floor.
        inv_destroy(floor(), false);
    }
}

// After automatic pick-up the floor is described by what was left by choice, not by what was too heavy.
TEST_F(PlayerItems, AutomaticPickUpTellsWhatItLeftByChoice)
{
    // Only armour is picked up automatically. The dagger is therefore left by choice, while the
    // plate mail is tried and refused because 20 kg of coins plus plate mail passes 26 kg.
    p->settings.auto_pickup[IT_ARMOUR] = true;
    carry(gold(5000));
    inv_add(floor(), item_new(IT_ARMOUR, AT_PLATEMAIL));
    inv_add(floor(), item_new(IT_WEAPON, WT_DAGGER));
    player_autopickup(p);

    EXPECT_EQ(inv_length(floor()->get()), 2u);
    const std::string said = told();
    const std::size_t heavy = said.find("too heavy for you.");
    ASSERT_NE(heavy, std::string::npos) << said;
    // The refusal must appear only once, so the plate mail is not retried.
    EXPECT_EQ(said.find("too heavy", heavy + 1), std::string::npos) << "tried once: " << said;
    // The description after the refusal must name the dagger as left on the floor, but not the
    // refused plate mail.
    const std::string after = said.substr(heavy);
    EXPECT_NE(after.find("dagger"), std::string::npos) << said;
    EXPECT_EQ(after.find("plate mail"), std::string::npos) << said;
}

// A load beyond the limit is refused before the player bends down: no pick-up is
// reported, no time passes, and a part split off the stack goes back to it.
TEST_F(PlayerItems, ATooHeavyPickUpIsRefusedAtOnce)
{
    // 20 kg of coins leaves less than 6 kg below the limit, and the test expects 70 pebbles to
    // exceed it.
    carry(gold(5000));
    item* pebbles = item_new(IT_AMMO, AMT_STONE);
    pebbles->count = 80;
    inv_add(floor(), pebbles);
    const std::uint32_t before = morvu->gtime;
    scripted_ask answers;
    answers.counts = {70};

    // Return value 2 marks a refusal made before any time passes; gtime must not move.
    EXPECT_EQ(player_item_pickup(p, floor(), pebbles, true), 2);
    EXPECT_EQ(morvu->gtime, before);
    const std::string said = told();
    EXPECT_EQ(said.find("You pick up"), std::string::npos) << said;
    EXPECT_NE(said.find("70 pebbles are too heavy for you."), std::string::npos) << said;
    ASSERT_EQ(inv_length(floor()->get()), 1u);
    // The 70 split off for the attempt are merged back, so the pile again holds one item of 80.
    EXPECT_EQ(inv_get(floor()->get(), 0)->count, 80u);
    EXPECT_EQ(inv_length(p->inventory.get()), 1u);
}

// Every way the last piece of a stack leaves the pack lifts the burden it made.
TEST_F(PlayerItems, TheLastPieceLeavingThePackLiftsTheBurden)
{
    struct row {
        const char* way;
        std::function<void(item*)> remove;
    };
    // answers is declared before rows because the throw lambda captures it by reference.
    scripted_ask answers;
    const row rows[] = {
        {"drunk", [this](item* it) { player_item_use(p, &p->inventory, it); }},
        {"thrown",
         [this, &answers](item* it) {
             // Each throw needs a target, so one scripted position is supplied per call.
             answers.positions = {pos_new(14, 5, 1)};
             player_item_throw(p, &p->inventory, it);
         }},
        {"destroyed", [this](item* it) { player_item_destroy(p, it); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.way);
        // Each row starts from an empty pack so that burden from the previous row does not carry
        // over.
        empty_pack(p);
        carry(gold(4950));
        // 4950 coins weigh 19.8 kg, and the potion raises the total to 20.05 kg, just over the 20
        // kg easy load.
        item* potion = carry(item_new(IT_POTION, PO_HEAL));
        // Both flags are cleared so every row works with a plain heal potion.
        potion->cursed = potion->blessed = 0;
        ASSERT_GT(player_effect(p, ET_BURDENED), 0) << "20.05 kg";
        r.remove(potion);
        EXPECT_EQ(inv_length(p->inventory.get()), 1u);
        EXPECT_EQ(player_effect(p, ET_BURDENED), 0) << "19.8 kg";
    }
}

// Pack weights are written alike, however many grams they hold.
TEST(PackWeights, AreWrittenOneWay)
{
    struct row {
        unsigned grams;
        const char* text;
    };
    // Grams are printed with two decimals: 19126 rounds to 19.13, 4600 keeps its trailing zero,
    // and 750 gets a leading 0.
    for (const row& r : {row{19126, "19.13 kg"}, row{4600, "4.60 kg"}, row{26000, "26.00 kg"}, row{750, "0.75 kg"},
                         row{0, "0.00 kg"}})
        EXPECT_EQ(player_print_weight(r.grams), r.text);
}
