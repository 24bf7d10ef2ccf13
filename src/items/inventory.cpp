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
