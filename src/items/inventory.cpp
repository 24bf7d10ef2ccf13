// Inventories.
#include "items/inventory.h"

#include "core/assert.h"
#include "core/game.h"

inventory_ptr inv_new(const void* owner)
{
    auto inv = std::make_unique<inventory>();
    inv->owner = owner;
    return inv;
}

unsigned inv_length(const inventory* inv)
{
    return inv ? static_cast<unsigned>(inv->content.size()) : 0;
}

item* inv_get(const inventory* inv, unsigned idx)
{
    morvu_assert(inv != nullptr && idx < inv->content.size());
    return game_item_get(morvu, inv->content[idx]);
}

#include <algorithm>

#include "items/items.h"

bool inv_add(inventory_ptr* inv, item* it)
{
    morvu_assert(inv != nullptr && it != nullptr && it->oid != 0);
    if (!*inv)
        *inv = inv_new(nullptr);
    inventory* i = inv->get();
    if (i->pre_add && !i->pre_add(i, it))
        return false;
    i->content.push_back(it->oid);
    if (i->post_add)
        i->post_add(i, it);
    return true;
}

bool inv_del_oid(inventory_ptr* inv, std::uint32_t oid)
{
    morvu_assert(inv != nullptr);
    if (!*inv)
        return false;
    auto& content = (*inv)->content;
    auto it = std::find(content.begin(), content.end(), oid);
    if (it == content.end())
        return false;
    content.erase(it);
    if (content.empty() && (*inv)->owner == nullptr)
        inv->reset();
    return true;
}

void inv_erode(inventory_ptr* inv, item_erosion_type iet, bool visible, inv_filter filter)
{
    morvu_assert(inv != nullptr);
    // A destroyed item leaves the list; the next one moves into its place and is passed over.
    for (unsigned idx = 0; *inv && idx < inv_length(inv->get()); idx++) {
        item* it = inv_get(inv->get(), idx);
        if (!filter || filter(it))
            item_erode(inv, it, iet, visible);
    }
}

void inv_destroy(inventory_ptr* inv, bool special)
{
    morvu_assert(inv != nullptr);
    if (!*inv)
        return;
    auto& content = (*inv)->content;
    while (!content.empty()) {
        const std::uint32_t id = content.back();
        content.pop_back();
        if (item* it = game_item_get(morvu, id)) {
            if (special)
                item_release_unique(it);
            item_destroy(it);
        }
    }
    inv->reset();
}

void inv_callbacks_set(inventory* inv, inv_callback_bool pre_add, inv_callback_void post_add,
                       inv_callback_bool pre_del, inv_callback_void post_del)
{
    morvu_assert(inv != nullptr);
    inv->pre_add = pre_add;
    inv->post_add = post_add;
    inv->pre_del = pre_del;
    inv->post_del = post_del;
}

item* inv_del(inventory_ptr* inv, unsigned idx)
{
    if (!inv || !*inv || idx >= inv_length(inv->get()))
        return nullptr;
    item* it = inv_get(inv->get(), idx);
    return it && inv_del_element(inv, it) ? it : nullptr;
}

bool inv_del_element(inventory_ptr* inv, item* it)
{
    if (!inv || !*inv || !it)
        return false;
    inventory* i = inv->get();
    if (i->pre_del && !i->pre_del(i, it))
        return false;
    auto pos = std::find(i->content.begin(), i->content.end(), it->oid);
    if (pos == i->content.end())
        return false;
    i->content.erase(pos);
    if (i->post_del)
        i->post_del(i, it);
    if (i->content.empty() && i->owner == nullptr)
        inv->reset();
    return true;
}

unsigned inv_length_filtered(const inventory* inv, inv_filter filter)
{
    if (!filter)
        return inv_length(inv);
    unsigned n = 0;
    for (unsigned i = 0; i < inv_length(inv); i++)
        if (filter(inv_get(inv, i)))
            n++;
    return n;
}

item* inv_get_filtered(const inventory* inv, unsigned idx, inv_filter filter)
{
    for (unsigned i = 0; i < inv_length(inv); i++) {
        item* it = inv_get(inv, i);
        if (!filter || filter(it)) {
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
    std::stable_sort(inv->content.begin(), inv->content.end(), [compare, user_data](std::uint32_t a, std::uint32_t b) {
        return compare(game_item_get(morvu, a), game_item_get(morvu, b), user_data) < 0;
    });
}

unsigned inv_weight(const inventory* inv)
{
    unsigned sum = 0;
    for (unsigned i = 0; i < inv_length(inv); i++)
        sum += item_weight(inv_get(inv, i));
    return sum;
}

// Stacking: placeholder until equal records are compared field by field.
bool item_compare(const item* a, const item* b)
{
    return a->type == b->type && a->id == b->id;
}
