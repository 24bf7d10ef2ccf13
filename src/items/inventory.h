// Inventories: ordered lists of items held by the player, monsters, cells and containers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct item;
struct inventory;

using inv_callback_bool = int (*)(inventory* inv, item* it);
using inv_callback_void = void (*)(inventory* inv, item* it);

struct inventory {
    inv_callback_bool pre_add = nullptr;
    inv_callback_void post_add = nullptr;
    inv_callback_bool pre_del = nullptr;
    inv_callback_void post_del = nullptr;
    // The player or monster that owns it; none for cells, containers and stocks.
    const void* owner = nullptr;
    // Item identifiers, in order.
    std::vector<std::uint32_t> content;
};

using inventory_ptr = std::unique_ptr<inventory>;

inventory_ptr inv_new(const void* owner);
void inv_callbacks_set(inventory* inv, inv_callback_bool pre_add, inv_callback_void post_add,
                       inv_callback_bool pre_del, inv_callback_void post_del);
unsigned inv_length(const inventory* inv);
// Whether the item of this identifier is in the inventory; false for none.
bool inv_contains(const inventory* inv, std::uint32_t oid);
// The item at idx; a missing inventory or an index past the end is warned
// about and gives none.
item* inv_get(const inventory* inv, unsigned idx);

enum item_erosion_type : std::uint8_t { IET_NONE, IET_BURN, IET_CORRODE, IET_RUST, IET_MAX };

using inv_filter = bool (*)(const item* it);

// Adds the item at the end, or merges a stackable one into the first equal
// stack (the item is then destroyed and post_add sees none); creates the
// inventory when there is none. False when pre_add refuses.
bool inv_add(inventory_ptr* inv, item* it);
// Removal through the hooks; a missing inventory, item or index is warned
// about and changes nothing. An emptied ownerless inventory is destroyed.
item* inv_del(inventory_ptr* inv, unsigned idx);
bool inv_del_element(inventory_ptr* inv, item* it);
// Removes the entry without calling hooks; destroys an emptied ownerless inventory.
bool inv_del_oid(inventory_ptr* inv, std::uint32_t oid);
unsigned inv_length_filtered(const inventory* inv, inv_filter filter);
// The idx-th item that passes the filter; none when there are fewer.
item* inv_get_filtered(const inventory* inv, unsigned idx, inv_filter filter);
using inv_compare = int (*)(const item* a, const item* b, const void* user_data);
// Sorts in place; compare orders like strcmp.
void inv_sort(inventory* inv, inv_compare compare, const void* user_data);
unsigned inv_weight(const inventory* inv);
// A pack weight in grams as every window writes it: "19.13 kg" (the pack's hooks hold it).
std::string player_print_weight(unsigned grams);
// Erodes the items the filter accepts (all without one). An item destroyed
// meanwhile lets the next one move into its place, which this pass skips.
void inv_erode(inventory_ptr* inv, item_erosion_type iet, bool visible, inv_filter filter);
// Destroys every item, last first, and the inventory. With special, unique
// items become available for generation again.
void inv_destroy(inventory_ptr* inv, bool special);

// The stored form: the item identifiers in order; none stores as an empty list.
nlohmann::ordered_json inv_serialize(const inventory* inv);
// The inventory of a stored list, with that owner and no hooks; none when the
// list is malformed (not a list, an identifier that is not a positive 32-bit
// number, or one listed twice).
inventory_ptr inv_deserialize(const nlohmann::ordered_json& json, const void* owner);
