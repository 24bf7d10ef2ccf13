// The player's equipment and item handling.
#include <algorithm>
#include <span>

#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "items/armour.h"
#include "items/items.h"
#include "player/player.h"

namespace {

// The player's flags of the identified kinds of an item type; none for types always known.
template <typename P>
auto identified_flags(P* p, item_t type) -> decltype(std::span(p->identified_armour.data(), 0))
{
    switch (type) {
    case IT_AMULET: return std::span(p->identified_amulets);
    case IT_ARMOUR: return std::span(p->identified_armour);
    case IT_BOOK: return std::span(p->identified_books);
    case IT_POTION: return std::span(p->identified_potions);
    case IT_RING: return std::span(p->identified_rings);
    case IT_SCROLL: return std::span(p->identified_scrolls);
    default: return {};
    }
}

} // namespace

bool player_item_known(const player* p, const item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    const auto flags = identified_flags(p, it->type);
    return flags.empty() || (it->id < flags.size() && flags[it->id]);
}

void player_item_identify(player* p, inventory*, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    if (const auto flags = identified_flags(p, it->type); it->id < flags.size())
        flags[it->id] = 1;
    it->blessed_known = 1;
    it->bonus_known = 1;
}

void player_item_equip(player* p, inventory*, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    std::uint32_t* slot = nullptr;
    switch (it->type) {
    case IT_AMULET: slot = &p->eq_amulet; break;
    case IT_AMMO: slot = &p->eq_quiver; break;
    case IT_WEAPON: slot = p->eq_weapon ? &p->eq_sweapon : &p->eq_weapon; break;
    case IT_RING: slot = p->eq_ring_l ? &p->eq_ring_r : &p->eq_ring_l; break;
    case IT_ARMOUR:
        switch (armours[it->id].category) {
        case AC_BOOTS: slot = &p->eq_boots; break;
        case AC_CLOAK: slot = &p->eq_cloak; break;
        case AC_GLOVES: slot = &p->eq_gloves; break;
        case AC_HELMET: slot = &p->eq_helmet; break;
        case AC_SHIELD: slot = &p->eq_shield; break;
        default: slot = &p->eq_suit; break;
        }
        break;
    default:
        return;
    }
    // Putting things on takes time once the player is in the game.
    if (!*slot)
        *slot = it->oid;
}

bool player_wears_amulet_of_power(const player*)
{
    // Amulets act once their kinds exist.
    return false;
}

void player_item_unequip(player* p, inventory*, item* it, bool)
{
    morvu_assert(p != nullptr && it != nullptr);
    for (auto slot : player_equipment_slots)
        if (p->*slot == it->oid)
            p->*slot = 0;
}

void player_item_drop(player* p, inventory*, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    if (!inv_del_oid(&p->inventory, it->oid))
        return;
    it->player_owned = 1;
    inv_add(map_ilist_at(game_map(morvu, p->pos.z), p->pos), it);
}

int player_inv_pre_add(inventory*, item*)
{
    return 1;
}

void player_inv_weight_recalc(inventory*, item*)
{
    // Burden follows from the item weights, which come with the item kinds.
}

#include "core/i18n.h"

namespace {

bool has_item(const player* p, bool (*filter)(const player*, const item*))
{
    for (unsigned i = 0; i < inv_length(p->inventory.get()); i++)
        if (filter(p, inv_get(p->inventory.get(), i)))
            return true;
    return false;
}

bool is_equipped(const player* p, const item* it)
{
    return std::any_of(player_equipment_slots.begin(), player_equipment_slots.end(),
                       [p, it](auto slot) { return p->*slot == it->oid; });
}

// Tells the player when nothing in the pack fits the command.
void item_command(player* p, bool (*filter)(const player*, const item*), const char* nothing)
{
    if (!has_item(p, filter))
        log_add_entry(morvu->log.get(), "%s", nothing);
    // Choosing among the fitting items needs the inventory window.
}

} // namespace

void player_inventory(player* p)
{
    item_command(p, [](const player*, const item*) { return true; }, _("You do not carry anything."));
}

void player_drop(player* p)
{
    item_command(p, [](const player* pl, const item* it) { return !is_equipped(pl, it); }, _("You have nothing you could drop."));
}

void player_read(player* p)
{
    item_command(p, [](const player*, const item* it) { return it->type == IT_SCROLL || it->type == IT_BOOK; },
                 _("You have nothing to read."));
}

void player_quaff(player* p)
{
    item_command(p, [](const player*, const item* it) { return it->type == IT_POTION; }, _("You have nothing to drink."));
}

void player_throw(player* p)
{
    item_command(p, [](const player* pl, const item* it) { return !is_equipped(pl, it); }, _("You have nothing you could throw."));
}

void player_take_off(player* p)
{
    item_command(p, is_equipped, _("You have nothing you could take off."));
}

void player_equip(player* p)
{
    item_command(p, [](const player* pl, const item* it) { return item_data[it->type].equippable && !is_equipped(pl, it); },
                 _("You have nothing you could equip."));
}

void player_equipment_overview(player*)
{
    // The overview lists the slots once items can be worn.
}

void player_list_identified(player*)
{
    // Nothing is identified before the item kinds can be; the window lists them then.
    log_add_entry(morvu->log.get(), "%s", _("You have not discovered any item yet."));
}

void player_item_destroy(player* p, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    const std::string name = str_capitalize_first(item_describe_gc(it, player_item_known(p, it), false, true, GC_NOM));
    player_item_unequip(p, p->inventory.get(), it, true);
    log_add_entry(morvu->log.get(), it->count == 1 ? _("`LIGHT_MAGENTA`%s is destroyed!`end`") : _("`LIGHT_MAGENTA`%s are destroyed!`end`"),
                  name.c_str());

    unsigned spilled = 0;
    inventory_ptr* floor = map_ilist_at(game_map(morvu, p->pos.z), p->pos);
    while (it->content && !it->content->content.empty()) {
        const std::uint32_t id = it->content->content.back();
        inv_del_oid(&it->content, id);
        if (item* element = game_item_get(morvu, id)) {
            inv_add(floor, element);
            spilled++;
        }
    }
    inv_del_oid(&p->inventory, it->oid);
    item_destroy(it);
    if (spilled)
        log_add_entry(morvu->log.get(), "%s", spilled == 1 ? _("Its content spills onto the floor.") : _("Its contents spill onto the floor."));
}
