// Inventories: stacking, removal and its hooks, erosion, destruction, queries and storage.
#include <gtest/gtest.h>

#include <glib.h>

#include <string>
#include <vector>

#include "items/amulets.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/world.h"

namespace {

// What the hooks saw, in order: the item's identifier, 0 for none.
std::vector<std::uint32_t> hook_calls;

// Hook that records the identifier of each item it is handed into hook_calls, or 0 when it is
// handed a null item, as happens when an addition merges into an existing stack.
void note_item(inventory*, item* it)
{
    hook_calls.push_back(it ? it->oid : 0);
}

// Hook that always answers 0; installed as the pre-add or pre-delete hook, it makes the tests
// expect that addition or removal to be refused.
int refuse(inventory*, item*)
{
    return 0;
}

// Counts the warnings of the game's log domain while it lives.
class warning_counter {
public:
    // Installs a GLib handler for warnings of the Morvu domain and passes it the address of
    // warnings, so the handler counts into this object until the destructor removes it.
    warning_counter()
        : handler(g_log_set_handler("Morvu", G_LOG_LEVEL_WARNING, count, &warnings))
    {
    }
    ~warning_counter() { g_log_remove_handler("Morvu", handler); }
    // Copying is deleted because the handler holds the address of this object's warnings field; a
    // copy would count nothing and would remove the same handler a second time.
    warning_counter(const warning_counter&) = delete;
    warning_counter& operator=(const warning_counter&) = delete;

    int warnings = 0;

private:
    // GLib log callback: the user data is the address of warnings, and each call adds one.
    static void count(const gchar*, GLogLevelFlags, const gchar*, gpointer n) { ++*static_cast<int*>(n); }
    guint handler;
};

// Fixture that places the player at (30, 8, 2) on the map game_map gives for 2, clears that map
// with clear_to_floor and empties the hook record.
class Inventory : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        p = morvu->p.get();
        m = game_map(morvu, 2);
        clear_to_floor(m);
        p->pos = pos_new(30, 8, 2);
        // hook_calls is global, so it is cleared for each test to keep records from earlier tests
        // out of the comparisons.
        hook_calls.clear();
    }

    // Returns the address of the pile pointer at the player's cell rather than the pile, because
    // that pointer is null while the cell holds nothing and inv_add fills it in on demand.
    inventory_ptr* floor() { return map_ilist_at(m, p->pos); }

    player* p = nullptr;
    map* m = nullptr;
};

} // namespace

// Each case changes one field of an otherwise identical healing potion and checks item_compare in
// both orders, so the result must not depend on which item comes first.
TEST_F(Inventory, EqualRecordsStackExceptTheirIdentifierAndCount)
{
    struct {
        const char* what;
        void (*change)(item* b);
        bool equal;
    } cases[] = {
        {"identical", [](item*) {}, true},
        {"another count", [](item* b) { b->count = 7; }, true},
        {"another kind", [](item* b) { b->id = PO_SLEEP; }, false},
        {"blessed", [](item* b) { b->blessed = 1; }, false},
        {"blessing known", [](item* b) { b->blessed_known = 1; }, false},
        {"corroded", [](item* b) { b->corroded = 1; }, false},
        {"fired", [](item* b) { b->fired = 1; }, false},
        {"dropped by the player", [](item* b) { b->player_owned = 1; }, false},
        {"charged", [](item* b) { b->charges = 2; }, false},
        {"with a note", [](item* b) { b->notes = ""; }, false},
        {"with an effect", [](item* b) { b->effects = std::make_unique<std::vector<std::uint32_t>>(1, 99); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        item* a = item_new(IT_POTION, PO_HEAL);
        item* b = item_new(IT_POTION, PO_HEAL);
        c.change(b);
        EXPECT_EQ(item_compare(a, b), c.equal);
        EXPECT_EQ(item_compare(b, a), c.equal);
        // The invented effect identifier 99 is dropped before destruction so item_destroy is never
        // handed it.
        b->effects.reset();
        item_destroy(a);
        item_destroy(b);
    }

    // Both items have id 0, so only the type tells them apart.
    EXPECT_FALSE(item_compare(item_new(IT_POTION, 0), item_new(IT_SCROLL, 0))) << "types differ";
    item* gold = item_new(IT_GOLD, 10);
    // player_owned makes potions unequal, but gold compares equal to gold despite that flag and a
    // count of 10 against 300.
    gold->player_owned = 1;
    EXPECT_TRUE(item_compare(gold, item_new(IT_GOLD, 300))) << "gold is gold";

    item* bag = item_new(IT_CONTAINER, 0);
    item* full = item_new(IT_CONTAINER, 0);
    inv_add(&full->content, item_new(IT_GEM, 0));
    EXPECT_FALSE(item_compare(bag, full)) << "a container with content";
}

// The second potion joins first because it is the first equal stack, the scroll in between stays
// its own entry, and the counts add up as 1 + 2 = 3.
TEST_F(Inventory, AddingMergesIntoTheFirstEqualStack)
{
    inventory_ptr inv = inv_new(nullptr);
    inv_callbacks_set(inv.get(), nullptr, note_item, nullptr, nullptr);
    item* first = item_new(IT_POTION, PO_HEAL);
    item* scroll = item_new(IT_SCROLL, 0);
    item* second = item_new(IT_POTION, PO_HEAL);
    second->count = 2;
    const std::uint32_t second_id = second->oid;

    EXPECT_TRUE(inv_add(&inv, first));
    EXPECT_TRUE(inv_add(&inv, scroll));
    EXPECT_TRUE(inv_add(&inv, second));
    EXPECT_EQ(inv_length(inv.get()), 2u);
    EXPECT_EQ(first->count, 3u);
    EXPECT_EQ(game_item_get(morvu, second_id), nullptr) << "the merged item is gone";
    // The post-add hook runs for the merged addition too, but with a null item, recorded as 0,
    // because no new entry entered the inventory.
    EXPECT_EQ(hook_calls, (std::vector<std::uint32_t>{first->oid, scroll->oid, 0}));

    // Types that do not stack stay apart, however equal.
    const item_t apart[] = {IT_RING, IT_WEAPON, IT_AMULET, IT_CONTAINER};
    for (item_t type : apart) {
        SCOPED_TRACE(item_t_string(type));
        // A default inventory_ptr is null; inv_add creates the inventory, which is why the length
        // can be checked afterwards.
        inventory_ptr pile;
        inv_add(&pile, item_new(type, 1));
        inv_add(&pile, item_new(type, 1));
        EXPECT_EQ(inv_length(pile.get()), 2u);
        inv_destroy(&pile, false);
    }

    inventory_ptr purse;
    inv_add(&purse, item_new(IT_GOLD, 10));
    inv_add(&purse, item_new(IT_GOLD, 25));
    ASSERT_EQ(inv_length(purse.get()), 1u);
    // The two gold records merge into one stack of 10 + 25 = 35.
    EXPECT_EQ(inv_get(purse.get(), 0)->count, 35u);
    inv_destroy(&purse, false);
}

// With a pre-add hook that refuses, inv_add returns false, the post-add hook never runs and the
// potion stays in the game's item table, so the test must destroy it itself.
TEST_F(Inventory, ARefusedAdditionChangesNothing)
{
    inventory_ptr inv = inv_new(p);
    inv_callbacks_set(inv.get(), refuse, note_item, nullptr, nullptr);
    item* potion = item_new(IT_POTION, PO_HEAL);
    EXPECT_FALSE(inv_add(&inv, potion));
    EXPECT_EQ(inv_length(inv.get()), 0u);
    EXPECT_TRUE(hook_calls.empty());
    EXPECT_EQ(game_item_get(morvu, potion->oid), potion);
    item_destroy(potion);
}

TEST_F(Inventory, RemovalKeepsTheOrderAndAsksTheHooks)
{
    monster* orc = place_monster(pos_new(31, 8, 2), MT_ORC);
    inventory_ptr* inv = &orc->inv;
    item* items[] = {item_new(IT_GEM, 0), item_new(IT_SCROLL, 0), item_new(IT_WEAPON, WT_DAGGER)};
    for (item* it : items)
        inv_add(inv, it);

    (*inv)->pre_del = refuse;
    EXPECT_EQ(inv_del(inv, 1), nullptr);
    EXPECT_FALSE(inv_del_element(inv, items[0]));
    EXPECT_EQ(inv_length(inv->get()), 3u);

    // Clears pre_del and installs note_item as the last hook, the one that each removal below
    // reports to.
    inv_callbacks_set(inv->get(), nullptr, nullptr, nullptr, note_item);
    EXPECT_EQ(inv_del(inv, 1), items[1]);
    // Removing index 1 moved the dagger from index 2 to index 1, so the order of the rest is kept.
    EXPECT_EQ(inv_get(inv->get(), 1), items[2]);
    EXPECT_TRUE(inv_del_element(inv, items[0]));
    EXPECT_FALSE(inv_del_element(inv, items[1])) << "no longer there";
    EXPECT_EQ(hook_calls, (std::vector<std::uint32_t>{items[1]->oid, items[0]->oid}));

    // inv_del_oid removes the dagger without a hook call, which the recorded count of 2 confirms.
    EXPECT_TRUE(inv_del_oid(inv, items[2]->oid));
    EXPECT_EQ(hook_calls.size(), 2u) << "removal by identifier calls no hook";
    // Unlike a floor pile, the monster's inventory stays allocated at zero items.
    ASSERT_NE(*inv, nullptr) << "an owned inventory outlives its last item";
    EXPECT_EQ(inv_length(inv->get()), 0u);
    // Removal only takes items out of the inventory, so the test still owns and destroys all
    // three.
    for (item* it : items)
        item_destroy(it);
}

// Emptying a floor pile by element or by index resets the cell's pointer to null, and a later
// inv_add creates a fresh pile.
TEST_F(Inventory, AnEmptiedPileIsGoneAndTheNextItemMakesANewOne)
{
    item* gem = item_new(IT_GEM, 0);
    item* scroll = item_new(IT_SCROLL, 0);
    inv_add(floor(), gem);
    inv_add(floor(), scroll);
    EXPECT_TRUE(inv_del_element(floor(), gem));
    EXPECT_EQ(inv_del(floor(), 0), scroll);
    EXPECT_EQ(*floor(), nullptr);

    inv_add(floor(), gem);
    ASSERT_NE(*floor(), nullptr);
    EXPECT_TRUE(inv_del_oid(floor(), gem->oid));
    EXPECT_EQ(*floor(), nullptr) << "removal by identifier empties the same way";
    item_destroy(gem);
    item_destroy(scroll);
}

TEST_F(Inventory, BadRemovalsAndLookupsAreWarnedAndChangeNothing)
{
    inventory_ptr none;
    inventory_ptr inv;
    item* gem = item_new(IT_GEM, 0);
    inv_add(&inv, gem);

    // The counter is created after setup so only the eight misuses below are counted; together
    // they must raise exactly eight warnings and leave the gem in place.
    warning_counter counter;
    EXPECT_EQ(inv_del(nullptr, 0), nullptr);
    EXPECT_EQ(inv_del(&none, 0), nullptr);
    EXPECT_EQ(inv_del(&inv, 1), nullptr);
    EXPECT_FALSE(inv_del_element(&none, gem));
    EXPECT_FALSE(inv_del_element(&inv, nullptr));
    EXPECT_FALSE(inv_del_oid(nullptr, gem->oid));
    EXPECT_EQ(inv_get(nullptr, 0), nullptr);
    EXPECT_EQ(inv_get(inv.get(), 3), nullptr);
    EXPECT_EQ(counter.warnings, 8);
    ASSERT_EQ(inv_length(inv.get()), 1u);
    EXPECT_EQ(inv_get(inv.get(), 0), gem);

    // Queries of a null inventory answer zero or null without a warning, which the unchanged count
    // of 8 shows.
    EXPECT_EQ(inv_length(nullptr), 0u);
    EXPECT_EQ(inv_weight(nullptr), 0u);
    EXPECT_EQ(inv_length_filtered(nullptr, item_filter_gems), 0u);
    EXPECT_EQ(inv_get_filtered(nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(counter.warnings, 8) << "queries of no inventory are not mistakes";
    inv_destroy(&inv, false);
}

// doomed starts at rust level 2, so one more rust step destroys it and the pile shrinks to two.
TEST_F(Inventory, ErosionPassesOverTheItemThatMovesUp)
{
    item* doomed = item_new(IT_WEAPON, WT_DAGGER);
    doomed->rusty = 2;
    item* next = item_new(IT_WEAPON, WT_DAGGER);
    item* last = item_new(IT_WEAPON, WT_DAGGER);
    for (item* it : {doomed, next, last})
        inv_add(floor(), it);

    inv_erode(floor(), IET_RUST, false, nullptr);
    ASSERT_EQ(inv_length(floor()->get()), 2u);
    // next moved into doomed's slot during the pass and was skipped, so it stays at 0 while last
    // reaches 1.
    EXPECT_EQ(next->rusty, 0u) << "moved into the destroyed dagger's place and was passed over";
    EXPECT_EQ(last->rusty, 1u);

    inv_erode(floor(), IET_RUST, false, item_filter_potions);
    EXPECT_EQ(next->rusty, 0u) << "the filter lets no dagger through";
    EXPECT_EQ(last->rusty, 1u);
}

// Runs once plain and once special: both destroy every item and null the pointer, but only the
// special run sets the amulet's created record back to 0.
TEST_F(Inventory, ASpecialDestructionReleasesUniqueKinds)
{
    for (bool special : {false, true}) {
        SCOPED_TRACE(special ? "special" : "plain");
        // Whatever the new game laid out, this amulet is the one made now.
        morvu->amulet_created.fill(0);
        inventory_ptr inv;
        item* amulet = item_new(IT_AMULET, AM_POWER);
        ASSERT_EQ(amulet->id, AM_POWER);
        EXPECT_EQ(morvu->amulet_created[AM_POWER], 1);
        item* gem = item_new(IT_GEM, 0);
        const std::uint32_t ids[] = {amulet->oid, gem->oid};
        inv_add(&inv, amulet);
        inv_add(&inv, gem);

        inv_destroy(&inv, special);
        EXPECT_EQ(inv, nullptr);
        for (std::uint32_t id : ids)
            EXPECT_EQ(game_item_get(morvu, id), nullptr);
        EXPECT_EQ(morvu->amulet_created[AM_POWER], special ? 0 : 1);
    }
}

TEST_F(Inventory, FilteredQueriesSortingAndWeight)
{
    item* dagger = item_new(IT_WEAPON, WT_DAGGER);
    item* heal = item_new(IT_POTION, PO_HEAL);
    item* gold = item_new(IT_GOLD, 10);
    item* sleep = item_new(IT_POTION, PO_SLEEP);
    for (item* it : {dagger, heal, gold, sleep})
        inv_add(floor(), it);
    const inventory* pile = floor()->get();

    // Filtered queries count only matching items: two potions, or all four with no filter.
    EXPECT_EQ(inv_length_filtered(pile, item_filter_potions), 2u);
    EXPECT_EQ(inv_length_filtered(pile, nullptr), 4u);
    // Filtered indices skip non-matching items, so index 1 of the potions is sleep, while
    // unfiltered index 2 is gold.
    EXPECT_EQ(inv_get_filtered(pile, 0, item_filter_potions), heal);
    EXPECT_EQ(inv_get_filtered(pile, 1, item_filter_potions), sleep);
    EXPECT_EQ(inv_get_filtered(pile, 2, item_filter_potions), nullptr);
    EXPECT_EQ(inv_get_filtered(pile, 2, nullptr), gold);
    EXPECT_EQ(inv_weight(pile), item_weight(dagger) + item_weight(heal) + item_weight(gold) + item_weight(sleep));

    // By type, highest first; equal types keep their order.
    inv_sort(floor()->get(), [](const item* a, const item* b, const void*) { return int(b->type) - int(a->type); },
             nullptr);
    const std::vector<std::uint32_t> sorted = {dagger->oid, heal->oid, sleep->oid, gold->oid};
    // content holds item identifiers in pile order.
    EXPECT_EQ(pile->content, sorted);
}

// The identifiers are pushed into content directly, bypassing inv_add, so the refusing pre-add
// hook never runs.
TEST_F(Inventory, StoredAsTheListOfIdentifiers)
{
    inventory_ptr inv = inv_new(p);
    inv_callbacks_set(inv.get(), refuse, note_item, refuse, note_item);
    for (item* it : {item_new(IT_GEM, 0), item_new(IT_SCROLL, 0), item_new(IT_GOLD, 5)})
        inv->content.push_back(it->oid);

    // The array is dumped to text and parsed again before loading, so the round trip goes through
    // the stored form.
    const nlohmann::ordered_json json = inv_serialize(inv.get());
    ASSERT_TRUE(json.is_array());
    inventory_ptr loaded = inv_deserialize(nlohmann::ordered_json::parse(json.dump()), p);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->content, inv->content);
    // The owner comes from the deserialize argument, and no hook is stored: the loaded copy has
    // neither pre_add nor post_del.
    EXPECT_EQ(loaded->owner, p);
    EXPECT_EQ(loaded->pre_add, nullptr);
    EXPECT_EQ(loaded->post_del, nullptr);
    EXPECT_EQ(inv_serialize(nullptr), nlohmann::ordered_json::array());

    inventory_ptr empty = inv_deserialize(nlohmann::ordered_json::array(), nullptr);
    ASSERT_NE(empty, nullptr) << "a cell may store an empty list";
    EXPECT_EQ(inv_length(empty.get()), 0u);

    // Rejected inputs include non-arrays, zero, negative, fractional, string and nested entries, a
    // repeated identifier, and 2147483648, even though it fits in a uint32.
    const char* malformed[] = {"{}", "\"1\"", "null", "[0]", "[-3]", "[1.5]", "[\"7\"]", "[[1]]", "[4, 4]",
                               "[2147483648]", "[18446744073709551615]"};
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        EXPECT_EQ(inv_deserialize(nlohmann::ordered_json::parse(text), nullptr), nullptr);
    }
    // inv no longer lists the three items once cleared, and destroying loaded removes them.
    inv->content.clear();
    inv_destroy(&loaded, false);
}
