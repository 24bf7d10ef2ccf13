// Inventories: adding with stacking, removal through the hooks, erosion, queries and storage.
#include "items/inventory.h"

#include <glib.h>

#include <algorithm>
#include <limits>
#include <set>

#include "core/assert.h"
#include "core/game.h"
#include "items/items.h"

namespace {

// A caller's slip that the game survives: told on the warning log, not asserted.
void inv_warn(const char* function, const char* what)
{
    g_log("Morvu", G_LOG_LEVEL_WARNING, "%s: %s", function, what);
}

// Ownerless inventories live only while they hold something.
void inv_drop_if_empty(inventory_ptr* inv)
{
    // After the reset *inv is null, so a caller must read it again rather than keep an earlier raw
    // pointer.
    if (*inv && (*inv)->content.empty() && (*inv)->owner == nullptr)
        inv->reset();
}

// The first stack an added item merges into, or none.
item* inv_find_stack(const inventory* inv, const item* it)
{
    // Stacks are searched in list order, so with two equal stacks the earlier one always grows.
    if (!item_data[it->type].stackable)
        return nullptr;
    for (std::uint32_t id : inv->content) {
        item* other = game_item_get(morvu, id);
        // Entries whose item is gone are passed over. Excluding the item itself keeps an item
        // already listed from merging into its own count and then being destroyed.
        if (other && other != it && item_compare(other, it))
            return other;
    }
    return nullptr;
}

} // namespace

inventory_ptr inv_new(const void* owner)
{
    auto inv = std::make_unique<inventory>();
    // A null owner makes the inventory ownerless, so a removal that empties it destroys it.
    inv->owner = owner;
    return inv;
}

void inv_callbacks_set(inventory* inv, inv_callback_bool pre_add, inv_callback_void post_add,
                       inv_callback_bool pre_del, inv_callback_void post_del)
{
    morvu_assert(inv != nullptr);
    // Each call replaces all four hooks; a null pointer turns that hook off.
    inv->pre_add = pre_add;
    inv->post_add = post_add;
    inv->pre_del = pre_del;
    inv->post_del = post_del;
}

bool inv_contains(const inventory* inv, std::uint32_t oid)
{
    return inv && std::find(inv->content.begin(), inv->content.end(), oid) != inv->content.end();
}

unsigned inv_length(const inventory* inv)
{
    return inv ? static_cast<unsigned>(inv->content.size()) : 0;
}

item* inv_get(const inventory* inv, unsigned idx)
{
    if (!inv) {
        inv_warn(__func__, "no inventory");
        return nullptr;
    }
    if (idx >= inv->content.size()) {
        inv_warn(__func__, "index past the end");
        return nullptr;
    }
    return game_item_get(morvu, inv->content[idx]);
}

bool inv_add(inventory_ptr* inv, item* it)
{
    // The item must be the one the game's table holds under its identifier; identifier 0 is never
    // valid.
    morvu_assert(inv != nullptr && it != nullptr && it->oid != 0 && game_item_get(morvu, it->oid) == it);
    // An inventory made here is ownerless and has no hooks, so nothing can refuse this first item.
    if (!*inv)
        *inv = inv_new(nullptr);
    inventory* i = inv->get();
    // A nonzero result accepts; on refusal the item is untouched and stays with the caller.
    if (i->pre_add && !i->pre_add(i, it))
        return false;

    if (item* stack = inv_find_stack(i, it)) {
        // Merging 3 arrows into a stack of 5 gives a stack of 8. The added item is destroyed, so
        // the caller's pointer must not be used after a true result.
        stack->count += it->count;
        item_destroy(it);
        // Hooks must accept a null item, which marks a merge.
        if (i->post_add)
            i->post_add(i, nullptr);
        return true;
    }
    i->content.push_back(it->oid);
    if (i->post_add)
        i->post_add(i, it);
    return true;
}

item* inv_del(inventory_ptr* inv, unsigned idx)
{
    if (!inv || !*inv) {
        inv_warn(__func__, "no inventory");
        return nullptr;
    }
    inventory* i = inv->get();
    if (idx >= i->content.size()) {
        inv_warn(__func__, "index past the end");
        return nullptr;
    }
    item* it = game_item_get(morvu, i->content[idx]);
    if (!it) {
        inv_warn(__func__, "an entry without an item");
        return nullptr;
    }
    // A refusal returns none like the errors above but logs nothing, and the entry stays where it
    // was.
    if (i->pre_del && !i->pre_del(i, it))
        return nullptr;
    // Later entries shift down by one, so indices taken before this call no longer match past idx.
    i->content.erase(i->content.begin() + idx);
    if (i->post_del)
        i->post_del(i, it);
    // The returned item is no longer listed here, and *inv may now be null.
    inv_drop_if_empty(inv);
    return it;
}

bool inv_del_element(inventory_ptr* inv, item* it)
{
    if (!inv || !*inv) {
        inv_warn(__func__, "no inventory");
        return false;
    }
    if (!it) {
        inv_warn(__func__, "no item");
        return false;
    }
    // The reference is used only before inv_del, which may destroy the inventory it points into.
    const auto& content = (*inv)->content;
    const auto pos = std::find(content.begin(), content.end(), it->oid);
    if (pos == content.end())
        return false;
    // False both when the item is not listed and when pre_del refuses.
    return inv_del(inv, static_cast<unsigned>(pos - content.begin())) != nullptr;
}

bool inv_del_oid(inventory_ptr* inv, std::uint32_t oid)
{
    if (!inv) {
        inv_warn(__func__, "no inventory");
        return false;
    }
    // An empty pointer behind a valid inv is an ordinary case here and is not warned about.
    if (!*inv)
        return false;
    auto& content = (*inv)->content;
    const auto pos = std::find(content.begin(), content.end(), oid);
    if (pos == content.end())
        return false;
    // No hooks run, so whatever post_del would update is left as it was.
    content.erase(pos);
    inv_drop_if_empty(inv);
    return true;
}

void inv_erode(inventory_ptr* inv, item_erosion_type iet, bool visible, inv_filter filter)
{
    morvu_assert(inv != nullptr);
    // A destroyed item leaves the list; the next one moves into its place and is passed over.
    for (unsigned idx = 0; *inv && idx < inv_length(inv->get()); idx++) {
        item* it = inv_get(inv->get(), idx);
        if (it && (!filter || filter(it)))
            item_erode(inv, it, iet, visible);
    }
}

void inv_destroy(inventory_ptr* inv, bool special)
{
    morvu_assert(inv != nullptr);
    if (!*inv)
        return;
    auto& content = (*inv)->content;
    // Identifiers are taken from the back one at a time before their items are destroyed; an
    // identifier with no item is dropped without a warning.
    while (!content.empty()) {
        const std::uint32_t id = content.back();
        content.pop_back();
        if (item* it = game_item_get(morvu, id)) {
            if (special)
                item_release_unique(it);
            item_destroy(it);
        }
    }
    // Owned inventories are destroyed too, unlike under the empty-inventory rule of removals.
    inv->reset();
}

unsigned inv_length_filtered(const inventory* inv, inv_filter filter)
{
    // Without a filter every entry counts, even one whose item is gone; with a filter only
    // existing items that pass are counted.
    if (!filter)
        return inv_length(inv);
    unsigned n = 0;
    for (unsigned i = 0; i < inv_length(inv); i++)
        if (const item* it = inv_get(inv, i); it && filter(it))
            n++;
    return n;
}

item* inv_get_filtered(const inventory* inv, unsigned idx, inv_filter filter)
{
    // idx counts down over accepted items only: with A and C passing and B failing, idx 1 gives C.
    for (unsigned i = 0; i < inv_length(inv); i++) {
        item* it = inv_get(inv, i);
        if (it && (!filter || filter(it))) {
            if (idx == 0)
                return it;
            idx--;
        }
    }
    return nullptr;
}

void inv_sort(inventory* inv, inv_compare compare, const void* user_data)
{
    if (!inv)
        return;
    // The stable sort keeps items that compare equal in their present order; compare may be given
    // none for an identifier whose item is gone.
    std::stable_sort(inv->content.begin(), inv->content.end(), [compare, user_data](std::uint32_t a, std::uint32_t b) {
        return compare(game_item_get(morvu, a), game_item_get(morvu, b), user_data) < 0;
    });
}

unsigned inv_weight(const inventory* inv)
{
    unsigned sum = 0;
    for (unsigned i = 0; i < inv_length(inv); i++)
        if (const item* it = inv_get(inv, i))
            sum += item_weight(it);
    return sum;
}

bool item_compare(const item* a, const item* b)
{
    morvu_assert(a != nullptr && b != nullptr);
    if (a->type != b->type)
        return false;
    // Gold merges with any gold, whatever its other fields hold.
    if (a->type == IT_GOLD)
        return true;
    // Effects, content and notes belong to one record each: such items stay apart.
    const auto carries = [](const item* it) {
        return (it->effects && !it->effects->empty()) || inv_length(it->content.get()) > 0 || it->notes.has_value();
    };
    if (carries(a) || carries(b))
        return false;
    // Neither count nor identifier is compared, so stacks of any sizes merge.
    return a->id == b->id && a->bonus == b->bonus && a->blessed == b->blessed && a->cursed == b->cursed
        && a->corroded == b->corroded && a->burnt == b->burnt && a->rusty == b->rusty
        && a->blessed_known == b->blessed_known && a->bonus_known == b->bonus_known && a->fired == b->fired
        && a->picked_up == b->picked_up && a->player_owned == b->player_owned && a->charges == b->charges
        && a->charge_source == b->charge_source;
}

nlohmann::ordered_json inv_serialize(const inventory* inv)
{
    auto json = nlohmann::ordered_json::array();
    // A missing inventory and an empty one store alike, and both load back as an empty inventory.
    if (inv)
        for (std::uint32_t id : inv->content)
            json.push_back(id);
    return json;
}

inventory_ptr inv_deserialize(const nlohmann::ordered_json& json, const void* owner)
{
    // Any malformed entry below discards the partly built inventory, so a list loads whole or not
    // at all.
    if (!json.is_array())
        return nullptr;
    auto inv = inv_new(owner);
    std::set<std::uint32_t> seen;
    for (const auto& entry : json) {
        // Stored numbers are 32-bit signed: identifiers run from 1 to its largest value.
        if (!entry.is_number_integer())
            return nullptr;
        // The value is read as a 64-bit number so that negatives and values past the 32-bit range
        // are caught before narrowing: 2147483648 is refused.
        const auto id = entry.get<std::int64_t>();
        if (id <= 0 || id > std::numeric_limits<std::int32_t>::max())
            return nullptr;
        // A repeated identifier would list one item twice.
        if (!seen.insert(static_cast<std::uint32_t>(id)).second)
            return nullptr;
        inv->content.push_back(static_cast<std::uint32_t>(id));
    }
    // The identifiers are not checked against the game's items here.
    return inv;
}
