// Wearing, wielding and taking off, cursed pieces, bound effects, throwing and the item-kind knowledge.
#include <functional>

#include <gtest/gtest.h>

#include "combat/effects.h"
#include "dungeon/map.h"
#include "items/amulets.h"
#include "items/armour.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/rings.h"
#include "items/scrolls.h"
#include "spells/spells.h"
#include "items/weapons.h"
#include "player/player.h"
#include "support/open_floor.h"
#include "support/scripted_ask.h"
#include "support/world.h"

namespace {

class PlayerEquipment : public empty_pack_test {
protected:
    // Fixture on an empty pack; news() is called once after setup so its messages stay out of the
    // tests' checks.
    void SetUp() override
    {
        empty_pack_test::SetUp();
        news();
    }

    // Makes an item of the given type and id and puts it in the pack, failing the test if the pack
    // refuses it; callers then check pack and slots by the item's oid.
    item* carry(item_t type, std::uint32_t id)
    {
        // Each amulet exists once a game: the levels may hold the one wanted.
        if (type == IT_AMULET)
            morvu->amulet_created[id] = 0;
        item* it = item_new(type, id);
        EXPECT_TRUE(inv_add(&p->inventory, it));
        return it;
    }

    // The player turns an action took.
    template <typename F>
    unsigned turns_of(F action)
    {
        // Game time read before and after; the difference is the turns the action took, 0 when it
        // was refused.
        const unsigned before = morvu->gtime;
        action();
        return morvu->gtime - before;
    }

    // The pack is searched by oid, not by pointer.
    bool carries(const item* it) const { return inv_contains(p->inventory.get(), it->oid); }

    // Fading wall-walk troubles the player one turn into a longer action.
    void troubled()
    {
        // Any existing wall-walk is removed first, so the one given here starts fresh instead of
        // adding to the old.
        if (effect* old = player_effect_get(p, ET_WALL_WALK))
            player_effect_del(p, old);
        give_effect(p, ET_WALL_WALK, 0, 6);
    }
};

// While installed, each "continue?" question first runs the event, then goes on.
class interruption {
public:
    // Copies the installed ask table so every other question keeps its answers, and replaces only
    // the yes/no hook. The hook captures nothing and reaches the event through the static that
    // event() returns, so only one interruption can be live at a time.
    explicit interruption(std::function<void()> what)
    {
        event() = std::move(what);
        table = ask_installed();
        table.yesno = [](const char*, const char*, const char*, const char*) {
            if (event())
                event()();
            return true;
        };
        ask_install(&table);
    }
    ~interruption()
    {
        // Removes the table and clears the shared event, so questions after this object is gone do
        // not run its callback.
        ask_install(nullptr);
        event() = nullptr;
    }
    // Copying is deleted because each copy's destructor would uninstall the table and clear the
    // shared event.
    interruption(const interruption&) = delete;
    interruption& operator=(const interruption&) = delete;

private:
    static std::function<void()>& event()
    {
        // The single event shared by every instance and read by the hook.
        static std::function<void()> instance;
        return instance;
    }
    ask_table table;
};

} // namespace

// Every kind of piece goes into its slot in its own time and with its own words, and comes off again.
TEST_F(PlayerEquipment, EachSlotTakesItsTimeAndTellsIt)
{
    // Each row: item type and id, the slot as a member pointer, the turns to put on and to take
    // off, and a text from each message. Plate mail takes 15 turns on but only 4 off, the same 4
    // as leather.
    struct row {
        item_t type;
        std::uint32_t id;
        std::uint32_t player::* slot;
        unsigned on;
        unsigned off;
        const char* put;
        const char* removed;
    };
    const row rows[] = {
        {IT_AMULET, AM_AWARENESS, &player::eq_amulet, 2, 2, "You put", "You remove"},
        {IT_AMMO, AMT_ARROW, &player::eq_quiver, 2, 2, "into your quiver.", "out your quiver."},
        {IT_ARMOUR, AT_LBOOTS, &player::eq_boots, 3, 3, "You are now wearing", "You finish taking off"},
        {IT_ARMOUR, AT_CLOAK, &player::eq_cloak, 2, 2, "You are now wearing", "You finish taking off"},
        {IT_ARMOUR, AT_LGLOVES, &player::eq_gloves, 3, 3, "You are now wearing", "You finish taking off"},
        {IT_ARMOUR, AT_LHELMET, &player::eq_helmet, 2, 2, "You are now wearing", "You finish taking off"},
        {IT_ARMOUR, AT_WSHIELD, &player::eq_shield, 2, 2, "You are now wearing", "You finish taking off"},
        {IT_ARMOUR, AT_LEATHER, &player::eq_suit, 5, 4, "You are now wearing", "You finish taking off"},
        {IT_ARMOUR, AT_PLATEMAIL, &player::eq_suit, 15, 4, "You are now wearing", "You finish taking off"},
        {IT_RING, RT_DEXTERITY, &player::eq_ring_l, 2, 2, "You put", "You remove"},
        {IT_WEAPON, WT_DAGGER, &player::eq_weapon, 2, 2, "You now wield", "You put away"},
        {IT_WEAPON, WT_BOW, &player::eq_weapon, 3, 3, "You now wield", "You put away"},
    };
    p->strength = 20;
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << item_name_sg(r.type) << " " << r.id);
        item* it = carry(r.type, r.id);
        // Cleared because a cursed piece would not come off again.
        it->cursed = 0;
        EXPECT_EQ(turns_of([&] { player_item_equip(p, &p->inventory, it); }), r.on);
        // The slot, read through the member pointer, must hold the item's oid.
        EXPECT_EQ(p->*r.slot, it->oid);
        EXPECT_TRUE(carries(it)) << "worn pieces stay in the pack";
        EXPECT_NE(news().find(r.put), std::string::npos);

        // Removal goes through the wrapper, the same entry the thief test uses for taking off.
        EXPECT_EQ(turns_of([&] { player_item_unequip_wrapper(p, &p->inventory, it); }), r.off);
        EXPECT_EQ(p->*r.slot, 0u);
        EXPECT_NE(news().find(r.removed), std::string::npos);
    }
}

// What may go on depends on what is worn already.
TEST_F(PlayerEquipment, WornPiecesBlockOthers)
{
    // Slots are written directly in this test, so no time passes and no message is given; only the
    // two checks are exercised.
    item* cloak = carry(IT_ARMOUR, AT_CLOAK);
    item* suit = carry(IT_ARMOUR, AT_LEATHER);
    item* gloves = carry(IT_ARMOUR, AT_LGLOVES);
    item* ring = carry(IT_RING, RT_DEXTERITY);
    item* shield = carry(IT_ARMOUR, AT_WSHIELD);
    item* bow = carry(IT_WEAPON, WT_BOW);
    item* dagger = carry(IT_WEAPON, WT_DAGGER);
    item* spear = carry(IT_WEAPON, WT_SPEAR);
    item* mace = carry(IT_WEAPON, WT_MACE);
    auto can_wear = [&](item* it) { return player_item_is_equippable(p, &p->inventory, it); };
    auto can_remove = [&](item* it) { return player_item_is_unequippable(p, &p->inventory, it); };

    p->eq_cloak = cloak->oid;
    p->eq_gloves = gloves->oid;
    EXPECT_FALSE(can_wear(suit)) << "the cloak must come off first";
    EXPECT_FALSE(can_wear(ring)) << "no ring over gloves";
    p->eq_cloak = 0;
    EXPECT_TRUE(can_wear(suit));
    p->eq_suit = suit->oid;
    p->eq_cloak = cloak->oid;
    EXPECT_FALSE(can_remove(suit)) << "body armour under a cloak stays";
    EXPECT_TRUE(can_remove(cloak));

    // Gloves are cleared, the ring set, then gloves again, so the ring lies beneath the gloves.
    p->eq_gloves = 0;
    p->eq_ring_l = ring->oid;
    p->eq_gloves = gloves->oid;
    EXPECT_FALSE(can_remove(ring)) << "a ring under gloves stays";

    p->eq_shield = shield->oid;
    EXPECT_FALSE(can_wear(bow)) << "a two-handed weapon needs both hands";
    EXPECT_TRUE(can_wear(dagger));
    p->eq_shield = 0;
    // A bow in hand keeps the shield off just as the shield kept the bow off.
    p->eq_weapon = bow->oid;
    EXPECT_FALSE(can_wear(shield));

    p->eq_weapon = dagger->oid;
    p->eq_sweapon = spear->oid;
    EXPECT_FALSE(can_wear(mace)) << "both weapon slots are filled";
    p->eq_sweapon = 0;
    // With the second slot free again, a cursed main weapon alone still refuses the mace.
    dagger->cursed = 1;
    EXPECT_FALSE(can_wear(mace)) << "a cursed weapon is not let go";

    // Called directly, a full slot takes no time and changes nothing.
    item* boots = carry(IT_ARMOUR, AT_LBOOTS);
    item* other = carry(IT_ARMOUR, AT_PBOOTS);
    p->eq_boots = boots->oid;
    // A second pair of boots while boots are worn: zero turns, and the slot keeps the first pair.
    EXPECT_EQ(turns_of([&] { player_item_equip(p, &p->inventory, other); }), 0u);
    EXPECT_EQ(p->eq_boots, boots->oid);
}

// A cursed piece holds fast once on, and says so; the first refusal names the curse.
TEST_F(PlayerEquipment, CursedPiecesStayOn)
{
    item* sword = carry(IT_WEAPON, WT_SHORTSWORD);
    sword->cursed = 1;
    // Putting on a cursed piece is allowed and makes its blessing state known; taking it off
    // without force costs no turn and the slot stays filled.
    player_item_equip(p, &p->inventory, sword);
    EXPECT_NE(news().find("welds itself into your hand.`end`"), std::string::npos);
    EXPECT_TRUE(sword->blessed_known);
    EXPECT_EQ(turns_of([&] { player_item_unequip(p, &p->inventory, sword, false); }), 0u);
    EXPECT_NE(news().find("It's welded into your hands."), std::string::npos);
    EXPECT_EQ(p->eq_weapon, sword->oid);

    item* ring = carry(IT_RING, RT_STRENGTH);
    ring->cursed = 1;
    player_item_equip(p, &p->inventory, ring);
    EXPECT_NE(news().find("feels uncomfortably cold!"), std::string::npos);
    // Blessing knowledge is cleared again so the first refusal has to reveal the curse; the second
    // refusal finds it known and leaves that out.
    ring->blessed_known = 0;
    player_item_unequip(p, &p->inventory, ring, false);
    EXPECT_NE(news().find(". It appears to be cursed."), std::string::npos);
    player_item_unequip(p, &p->inventory, ring, false);
    const std::string again = news();
    EXPECT_NE(again.find("You can not remove"), std::string::npos);
    EXPECT_EQ(again.find("It appears"), std::string::npos) << "the curse is known by now";

    item* cloak = carry(IT_ARMOUR, AT_CLOAK);
    cloak->cursed = 1;
    // The cloak is set straight into its slot before the refused removal.
    p->eq_cloak = cloak->oid;
    player_item_unequip(p, &p->inventory, cloak, false);
    EXPECT_NE(news().find("You can't take of"), std::string::npos);

    // Force ignores the curse, the time and the words.
    EXPECT_EQ(turns_of([&] { player_item_unequip(p, &p->inventory, sword, true); }), 0u);
    EXPECT_EQ(p->eq_weapon, 0u);
    EXPECT_EQ(news(), "");
}

// Stopping halfway leaves the piece where it was.
TEST_F(PlayerEquipment, AnInterruptedActionLeavesTheItem)
{
    item* boots = carry(IT_ARMOUR, AT_LBOOTS);
    // troubled() makes the action ask whether to go on, and the scripted false stops it before the
    // boots are on.
    troubled();
    scripted_ask answers;
    answers.yesno = {false};
    player_item_equip(p, &p->inventory, boots);
    EXPECT_EQ(p->eq_boots, 0u);
    const std::string said = news();
    EXPECT_NE(said.find("You stop wearing"), std::string::npos);
    EXPECT_EQ(said.find("You are now wearing"), std::string::npos);

    // Set directly as worn; an interrupted removal leaves them in the slot with no finish message.
    p->eq_boots = boots->oid;
    troubled();
    answers.yesno = {false};
    player_item_unequip(p, &p->inventory, boots, false);
    EXPECT_EQ(p->eq_boots, boots->oid);
    EXPECT_EQ(news().find("You finish taking off"), std::string::npos);
}

// What a thief takes while the player is busy is gone: nothing is put on, taken off or dropped.
TEST_F(PlayerEquipment, AThiefDuringTheWaitTakesTheItem)
{
    // Built before the interruption, whose constructor copies the table installed at that moment.
    scripted_ask answers;
    item* stolen = nullptr;
    // Runs at the continue question: forces the item out of any slot, takes it from the pack and
    // destroys it, so the action under test must find the item gone after the wait.
    const interruption thief([&] {
        player_item_unequip(p, &p->inventory, stolen, true);
        inv_del_oid(&p->inventory, stolen->oid);
        item_destroy(stolen);
    });
    struct row {
        item_t type;
        std::uint32_t id;
        bool worn;
        void (*action)(player*, inventory_ptr*, item*);
    };
    // Three actions: putting on plate mail, taking off worn boots, dropping a spear.
    for (const row& r : {row{IT_ARMOUR, AT_PLATEMAIL, false, player_item_equip},
                         row{IT_ARMOUR, AT_LBOOTS, true, player_item_unequip_wrapper},
                         row{IT_WEAPON, WT_SPEAR, false, player_item_drop}}) {
        SCOPED_TRACE(r.id);
        stolen = carry(r.type, r.id);
        // For the removal row the boots are put straight into their slot.
        if (r.worn)
            p->eq_boots = stolen->oid;
        troubled();
        r.action(p, &p->inventory, stolen);
        // Every equipment slot must be empty afterwards, the pack empty and nothing dropped on the
        // floor beneath the player.
        for (auto slot : player_equipment_slots)
            EXPECT_EQ(p->*slot, 0u);
        EXPECT_EQ(inv_length(p->inventory.get()), 0u);
        EXPECT_EQ(inv_length(map_ilist_at(m, p->pos)->get()), 0u);
        const std::string said = news();
        for (const char* done : {"You are now wearing", "You finish taking off"})
            EXPECT_EQ(said.find(done), std::string::npos) << said;
    }
}

// A book, potion or scroll a thief carries off while it is being read or drunk does nothing more.
TEST_F(PlayerEquipment, WhatAThiefTakesDuringUseIsNotUsed)
{
    item* stolen = nullptr;
    // A nymph two cells east receives what is taken; here the item is moved, not destroyed, so its
    // oid can still be found in her pack.
    monster* nymph = place_monster(pos_move(pos_move(p->pos, GD_EAST), GD_EAST), MT_NYMPH, MA_REMAIN);
    const interruption thief([&] {
        inv_del_oid(&p->inventory, stolen->oid);
        inv_add(&nymph->inv, stolen);
    });
    struct row {
        item_t type;
        std::uint32_t id;
    };
    for (const row& r : {row{IT_BOOK, SP_PRO}, row{IT_POTION, PO_HEAL}, row{IT_SCROLL, ST_MAPPING}}) {
        SCOPED_TRACE(r.type);
        stolen = carry(r.type, r.id);
        stolen->cursed = 0;
        // The three use counters summed before the use; the sum must not grow.
        const std::uint32_t counted = p->stats.books_read + p->stats.potions_quaffed + p->stats.scrolls_read;
        troubled();
        player_item_use(p, &p->inventory, stolen);
        EXPECT_TRUE(inv_contains(nymph->inv.get(), stolen->oid));
        EXPECT_EQ(p->stats.books_read + p->stats.potions_quaffed + p->stats.scrolls_read, counted);
        // A fresh item of the same kind probes whether the kind became known, and is destroyed
        // afterwards.
        item* probe = item_new(r.type, r.id);
        EXPECT_FALSE(player_item_known(p, probe)) << "nothing learned of the kind";
        item_destroy(probe);
    }
}

// A ring's effects act while it is worn and leave with it; the weight follows the strength.
TEST_F(PlayerEquipment, WornEffectsComeAndGoWithThePiece)
{
    item* ring = carry(IT_RING, RT_STRENGTH);
    ring->cursed = 0;
    // The ring gets an INC_STR effect if it came without one, and the amount is set to 2 through
    // the game's effect store.
    if (!ring->effects || ring->effects->empty())
        item_effect_add(ring, effect_new(ET_INC_STR));
    game_effect_get(morvu, ring->effects->front())->amount = 2;
    // Bonus knowledge is cleared so the test can see wearing reveal it.
    ring->bonus_known = 0;
    const int plain = player_get_str(p);

    player_item_equip(p, &p->inventory, ring);
    const int strong = player_get_str(p);
    EXPECT_GT(strong, plain);
    EXPECT_TRUE(player_item_known(p, ring));
    EXPECT_TRUE(ring->bonus_known) << "strength shows in the numbers";

    // A load only the ring makes light enough overloads once it is off.
    const unsigned limit_plain = static_cast<unsigned>(2000 * plain * 1.3);
    item* coins = item_new(IT_GOLD, 1);
    coins->count = (limit_plain + 400 - inv_weight(p->inventory.get())) / item_weight(coins);
    ASSERT_TRUE(inv_add(&p->inventory, coins));
    EXPECT_EQ(player_effect(p, ET_OVERSTRAINED), 0);
    player_item_unequip(p, &p->inventory, ring, false);
    EXPECT_EQ(player_get_str(p), plain);
    EXPECT_GT(player_effect(p, ET_OVERSTRAINED), 0);
    // After removal the ring keeps its effect and the game still holds that effect.
    ASSERT_TRUE(ring->effects && !ring->effects->empty()) << "the ring keeps its effect";
    EXPECT_NE(game_effect_get(morvu, ring->effects->front()), nullptr);

    // Overstrained, nothing goes on and nothing comes off.
    EXPECT_EQ(turns_of([&] { player_item_equip(p, &p->inventory, ring); }), 0u);
    EXPECT_EQ(p->eq_ring_l, 0u);
    EXPECT_NE(news().find("You cannot move as long you are overstrained."), std::string::npos);
}

// Putting on an unknown kind tells what it is.
TEST_F(PlayerEquipment, WearingRevealsTheKind)
{
    // The amulet's kind is unknown before and learned by wearing, with a message saying what it
    // is.
    item* amulet = carry(IT_AMULET, AM_AWARENESS);
    amulet->cursed = 0;
    ASSERT_FALSE(player_item_known(p, amulet));
    player_item_equip(p, &p->inventory, amulet);
    EXPECT_TRUE(player_item_known(p, amulet));
    EXPECT_NE(news().find("It seems that this is"), std::string::npos);

    // The boots have their bonus revealed, but no message about their kind.
    item* boots = carry(IT_ARMOUR, AT_LBOOTS);
    player_item_equip(p, &p->inventory, boots);
    EXPECT_TRUE(boots->bonus_known);
    EXPECT_EQ(news().find("It seems"), std::string::npos) << "common armour was known before";
}

// Clumsiness and itching drop the pieces on the floor, and their effects go with them.
TEST_F(PlayerEquipment, ClumsinessAndItchingDropWhatIsWorn)
{
    item* dagger = carry(IT_WEAPON, WT_DAGGER);
    // The dagger gets INC_DEX so the test can see a worn effect leave with a dropped piece.
    item_effect_add(dagger, effect_new(ET_INC_DEX));
    item* helmet = carry(IT_ARMOUR, AT_LHELMET);
    dagger->cursed = helmet->cursed = 0;
    player_item_equip(p, &p->inventory, dagger);
    player_item_equip(p, &p->inventory, helmet);
    ASSERT_GT(player_effect(p, ET_INC_DEX), 0);
    give_effect(p, ET_CLUMSINESS);
    give_effect(p, ET_ITCHING);

    // Moves up to 40 turns, stopping once both slots are empty; both pieces must then lie on the
    // floor under the player and none in the pack.
    for (int turn = 0; turn < 40 && (p->eq_weapon || p->eq_helmet); turn++)
        player_make_move(p, 1, false, nullptr);
    EXPECT_EQ(p->eq_weapon, 0u);
    EXPECT_EQ(p->eq_helmet, 0u);
    EXPECT_EQ(player_effect(p, ET_INC_DEX), 0);
    EXPECT_EQ(inv_length(p->inventory.get()), 0u);
    EXPECT_EQ(inv_length(map_ilist_at(m, p->pos)->get()), 2u);
    const std::string said = news();
    EXPECT_NE(said.find("You are unable to hold your weapon."), std::string::npos);
    EXPECT_NE(said.find("forces you to remove your armour!"), std::string::npos);
}

// Throwing needs a target that is neither the thrower nor a townsman, and a free hand.
TEST_F(PlayerEquipment, ThrowingIsRefusedWithoutTime)
{
    item* dagger = carry(IT_WEAPON, WT_DAGGER);
    dagger->cursed = 0;
    // The dagger is wielded directly. A cancelled target (pos_invalid), the player's own cell and
    // a town person each cost no turn, give exactly the row's message and leave the dagger wielded
    // and carried.
    p->eq_weapon = dagger->oid;
    scripted_ask answers;
    struct row {
        position target;
        const char* said;
    };
    const position townsman = pos_new(14, 5, 1);
    place_monster(townsman, MT_TOWN_PERSON);
    for (const row& r : {row{pos_invalid, "Aborted."}, row{p->pos, "Aborted."}, row{townsman, "Gosh! How dare you!"}}) {
        answers.positions = {r.target};
        EXPECT_EQ(turns_of([&] { player_item_throw(p, &p->inventory, dagger); }), 0u);
        EXPECT_EQ(news(), r.said);
        EXPECT_TRUE(carries(dagger));
        EXPECT_EQ(p->eq_weapon, dagger->oid) << "a throw that does not happen leaves the weapon in hand";
    }
    // The question names the item to be thrown.
    EXPECT_EQ(answers.asked.front(), "Choose a target for the dagger.");

    // A cursed wielded dagger is refused before any target is asked for.
    dagger->cursed = 1;
    p->eq_weapon = dagger->oid;
    answers.asked.clear();
    player_item_throw(p, &p->inventory, dagger);
    EXPECT_NE(news().find("it's welded to your hands!"), std::string::npos);
    EXPECT_EQ(p->eq_weapon, dagger->oid);
    EXPECT_TRUE(answers.asked.empty()) << "no target asked for";
}

// A thrown weapon leaves the hand and the pack and lands at the target, unless it breaks.
TEST_F(PlayerEquipment, AThrownWeaponLandsAtTheTarget)
{
    item* spears = carry(IT_WEAPON, WT_SPEAR);
    // Three spears in one wielded stack, thrown three times at the same target, one turn each.
    spears->count = 3;
    p->eq_weapon = spears->oid;
    const position target = pos_new(15, 5, 1);
    scripted_ask answers;
    answers.positions = {target, target, target};
    for (unsigned left : {2u, 1u, 0u}) {
        EXPECT_EQ(turns_of([&] { player_item_throw(p, &p->inventory, spears); }), 1u);
        EXPECT_EQ(p->eq_weapon, 0u) << "a thrown weapon is no longer wielded";
        if (left) {
            EXPECT_EQ(spears->count, left) << "one leaves the stack at a time";
        }
    }
    EXPECT_EQ(inv_length(p->inventory.get()), 0u);
    inventory* pile = map_ilist_at(m, target)->get();
    unsigned landed = 0;
    // Every stack that landed is marked player_owned and fired; at most the three thrown land,
    // fewer if some broke.
    for (unsigned i = 0; i < inv_length(pile); i++) {
        const item* spear = inv_get(pile, i);
        EXPECT_TRUE(spear->player_owned && spear->fired);
        landed += spear->count;
    }
    EXPECT_LE(landed, 3u);
    // The cell at 14,5 on the way to the target stays empty.
    EXPECT_EQ(inv_length(map_ilist_at(m, pos_new(14, 5, 1))->get()), 0u) << "nothing falls short";
}

// A thrown potion shatters on the floor and stains it, or splashes into water and leaves no stain.
TEST_F(PlayerEquipment, AThrownPotionBreaksWhereItLands)
{
    const position floor = pos_new(14, 5, 1);
    const position pool = pos_new(10, 9, 1);
    // The pool cell is turned to water; the two scripted targets are the floor first, then the
    // pool.
    m->grid[pool.y][pool.x].type = LT_WATER;
    scripted_ask answers;
    answers.positions = {floor, pool};

    item* potion = carry(IT_POTION, PO_WATER);
    // Two potions: each throw uses one, leaving one after the first and none after the second, and
    // no potion remains on either cell.
    potion->count = 2;
    player_item_throw(p, &p->inventory, potion);
    EXPECT_NE(news().find("shatters on the floor."), std::string::npos);
    // A stain shows as a spill colour other than BLACK.
    EXPECT_NE(map_spill_at(m, floor), BLACK);
    EXPECT_EQ(potion->count, 1u);

    player_item_throw(p, &p->inventory, potion);
    EXPECT_NE(news().find("splashes into the water."), std::string::npos);
    EXPECT_EQ(map_spill_at(m, pool), BLACK);
    EXPECT_EQ(inv_length(p->inventory.get()), 0u);
    EXPECT_EQ(inv_length(map_ilist_at(m, floor)->get()) + inv_length(map_ilist_at(m, pool)->get()), 0u);
}

// The overview lists the filled slots in order, labels padded alike.
TEST_F(PlayerEquipment, TheOverviewListsTheFilledSlots)
{
    scripted_ask answers;
    // With nothing worn, the paperdoll only says so and asks nothing.
    player_paperdoll(p);
    EXPECT_EQ(news(), "You do not wear any equipment.");
    EXPECT_TRUE(answers.asked.empty());

    item* ring = carry(IT_RING, RT_DEXTERITY);
    item* dagger = carry(IT_WEAPON, WT_DAGGER);
    // Right ring and weapon are set directly; the list must hold the weapon line before the ring
    // line, "Right ring: " padded to the width of "Main weapon:", and exactly two lines.
    p->eq_ring_r = ring->oid;
    p->eq_weapon = dagger->oid;
    const std::string list = player_equipment_list(p);
    const std::size_t weapon = list.find("`EMPH`Main weapon:`end` a dagger\n");
    const std::size_t right = list.find("`EMPH`Right ring: `end` ");
    ASSERT_NE(weapon, std::string::npos) << list;
    ASSERT_NE(right, std::string::npos) << list;
    EXPECT_LT(weapon, right);
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 2);

    // The paperdoll then records two questions: the title and the same list text.
    player_paperdoll(p);
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[0], "Worn equipment");
    EXPECT_EQ(answers.asked[1], list);
}

// Known kinds are listed by type; common armour is not, unique armour is.
TEST_F(PlayerEquipment, TheIdentifiedListNamesKnownKinds)
{
    // Potion and scroll knowledge is cleared; common armour, known from the start, lists nothing,
    // so no list is returned.
    p->identified_potions.fill(0);
    p->identified_scrolls.fill(0);
    EXPECT_FALSE(player_item_identified_list(p).has_value()) << "common armour alone lists nothing";

    // One potion and one unique armour known: the armour section comes first, the potion section
    // after a line break, the elven chain is named, leather is not, and the list ends with a blank
    // line.
    p->identified_potions[PO_WATER] = 1;
    p->identified_armour[AT_ELVENCHAIN] = 1;
    const std::optional<std::string> list = player_item_identified_list(p);
    ASSERT_TRUE(list.has_value());
    const std::size_t armour = list->find("`TITLE`Armour`end`\n");
    const std::size_t potions = list->find("\n`TITLE`Potions`end`\n");
    ASSERT_NE(armour, std::string::npos) << *list;
    ASSERT_NE(potions, std::string::npos) << *list;
    EXPECT_EQ(armour, 0u);
    EXPECT_LT(armour, potions);
    EXPECT_NE(list->find("elven chain"), std::string::npos);
    EXPECT_EQ(list->find("leather"), std::string::npos);
    EXPECT_EQ(list->substr(list->size() - 2), "\n\n");
}

// Identifying a stack merges what now equals it; the quiver follows.
TEST_F(PlayerEquipment, IdentifyingMergesEqualStacks)
{
    item* known = carry(IT_AMMO, AMT_ARROW);
    known->count = 5;
    known->bonus = 0;
    known->cursed = known->blessed = 0;
    known->blessed_known = known->bonus_known = 1;
    // A copy equal but for its unknown bonus stays a separate stack; the quiver points to the
    // known stack.
    item* unknown = item_copy(known);
    unknown->count = 7;
    unknown->bonus_known = 0;
    ASSERT_TRUE(inv_add(&p->inventory, unknown));
    ASSERT_EQ(inv_length(p->inventory.get()), 2u) << "unequal while one bonus is unknown";
    p->eq_quiver = known->oid;

    // After identifying, the two merge into the identified stack, 5 + 7 = 12, and the quiver moves
    // to that stack's oid.
    player_item_identify(p, &p->inventory, unknown);
    ASSERT_EQ(inv_length(p->inventory.get()), 1u);
    EXPECT_EQ(unknown->count, 12u);
    EXPECT_EQ(p->eq_quiver, unknown->oid);
}

// The cure is kept for the daughter: not offered for throwing, and refused when chosen.
TEST_F(PlayerEquipment, TheCureIsNeverThrown)
{
    // The cure's creation flag is cleared before the cure is made and must be set afterwards.
    morvu->cure_dianthr_created = false;
    item* cure = carry(IT_POTION, PO_CURE_DIANTHR);
    const std::uint32_t cure_id = cure->oid;
    scripted_ask answers;
    answers.positions = {pos_new(14, 5, 1)};
    // player_throw finds nothing to offer; the direct throw is refused in no time, the cure stays
    // in the pack and no target is asked for.
    player_throw(p);
    EXPECT_EQ(news(), "You have nothing you could throw.");
    EXPECT_EQ(turns_of([&] { player_item_throw(p, &p->inventory, cure); }), 0u);
    EXPECT_EQ(news(), "You really want to keep the potion for your daughter.");
    EXPECT_TRUE(inv_contains(p->inventory.get(), cure_id));
    EXPECT_TRUE(morvu->cure_dianthr_created);
    EXPECT_TRUE(answers.asked.empty()) << "no target asked for";
}

// A cell in view that no straight line reaches: the potion breaks before the obstacle.
TEST_F(PlayerEquipment, APotionThrownPastAnObstacleBreaksBeforeIt)
{
    const position pillar = pos_new(12, 5, 1);
    const position behind = pos_new(13, 5, 1);
    // A wall at 12,5 stands between the player and the target at 13,5; the stain is expected at
    // 11,5, just before the wall.
    m->grid[pillar.y][pillar.x].type = LT_WALL;
    scripted_ask answers;
    answers.positions = {behind};
    item* potion = carry(IT_POTION, PO_HEAL);
    player_item_throw(p, &p->inventory, potion);
    EXPECT_NE(news().find("shatters on the floor."), std::string::npos);
    EXPECT_NE(map_spill_at(m, pos_new(11, 5, 1)), BLACK);
    EXPECT_EQ(map_spill_at(m, behind), BLACK) << "nothing reaches behind the pillar";
}

// Only the amulet of power in the amulet slot counts: reflection worn gives false, and either
// amulet merely carried gives false.
TEST_F(PlayerEquipment, OnlyTheAmuletOfPowerIsOne)
{
    EXPECT_FALSE(player_wears_amulet_of_power(p));
    for (const amulet_t kind : {AM_REFLECTION, AM_POWER}) {
        item* amulet = carry(IT_AMULET, kind);
        p->eq_amulet = amulet->oid;
        EXPECT_EQ(player_wears_amulet_of_power(p), kind == AM_POWER) << amulet_t_string(kind);
        p->eq_amulet = 0;
        EXPECT_FALSE(player_wears_amulet_of_power(p)) << "carried, not worn";
    }
}
