// The player's equipment and item handling.
#include <algorithm>
#include <span>

#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/i18n.h"
#include "dungeon/map.h"
#include "items/amulets.h"
#include "items/armour.h"
#include "items/container.h"
#include "items/items.h"
#include "items/weapons.h"
#include "player/player.h"

// Decides what the player may do with carried items and carries it out: equipping rules, dropping,
// notes, destruction and the single-key item commands. The pack's weight is checked before each
// addition and re-evaluated after changes through hooks that player_inv_hooks_install puts on the
// pack; these switch between the burdened and overstrained effects. The predicates and the item
// filter wrappers feed both the inventory screen's action list and the chooser in item_command, so
// one rule decides whether an action is offered in either place. Most actions end by moving an
// item between the pack and the floor list at the player's position.
bool player_wears_amulet_of_power(const player* p)
{
    morvu_assert(p != nullptr);
    const item* amulet = p->eq_amulet ? game_item_get(morvu, p->eq_amulet) : nullptr;
    return amulet && amulet->type == IT_AMULET && amulet->id == AM_POWER;
}

namespace {

player* pack_owner(const inventory* inv)
{
    // The pack keeps its owner as an untyped pointer, which is cast back to player here. A null
    // inventory gives a null owner, and player_inv_weight_recalc then does nothing.
    return inv ? static_cast<player*>(const_cast<void*>(inv->owner)) : nullptr;
}

// The limit past which the player is overloaded, in grams.
unsigned hard_limit(const player* p)
{
    // This is thirty percent above can_carry. With strength 10 it is 2000 × 10 × 1.3 = 26000 g,
    // while can_carry gives 20000 g. The cast truncates any fraction.
    return static_cast<unsigned>(2000 * player_get_str(p) * 1.3);
}

double can_carry(const player* p)
{
    // Above this weight but not over hard_limit, the player is burdened rather than overstrained.
    return 2000.0 * player_get_str(p);
}

// Removes an effect type without its message.
void effect_drop_silently(player* p, effect_t type)
{
    // Logging is switched off only around the deletion and switched back on right after. Without a
    // matching effect nothing happens.
    if (effect* e = player_effect_get(p, type)) {
        log_disable(morvu->log.get());
        player_effect_del(p, e);
        log_enable(morvu->log.get());
    }
}

void effect_drop(player* p, effect_t type)
{
    // Unlike effect_drop_silently, the removal runs with logging active.
    if (effect* e = player_effect_get(p, type))
        player_effect_del(p, e);
}

void effect_ensure(player* p, effect_t type)
{
    // Adding only when the effect is absent keeps repeated recalculations from stacking copies of
    // the same effect.
    if (!player_effect(p, type))
        player_effect_add(p, effect_new(type));
}

bool wields_two_handed(const player* p)
{
    const item* weapon = p->eq_weapon ? game_item_get(morvu, p->eq_weapon) : nullptr;
    // An empty weapon slot, or an oid that no longer resolves, counts as not two-handed.
    return weapon && weapons[weapon->id].twohanded;
}

// The plural a count question names: ammunition by its own name, others by their type.
std::string count_noun(const item* it)
{
    if (it->type == IT_AMMO)
        return noun_plural(_(ammos[it->id].name));
    return item_name_pl(it->type);
}

} // namespace

// Converts grams to kilograms for display; for example, 26000 gives 26.00 kg.
std::string player_print_weight(unsigned grams)
{
    // As the item details write it: two decimals, a space before the unit.
    return strf(_("%.2f kg"), grams / 1000.0);
}

std::string player_can_carry(const player* p)
{
    // Reports the overload threshold, not the lower burden threshold of can_carry.
    return player_print_weight(hard_limit(p));
}

std::string player_inv_weight(const player* p)
{
    return player_print_weight(inv_weight(p->inventory.get()));
}

bool player_can_carry_all(player* p, inventory_ptr* inv, item*)
{
    morvu_assert(p != nullptr);
    // Tests whether the pack plus a whole second inventory stay under the overload limit. While
    // the player is overstrained nothing more is accepted, and the item argument is ignored.
    return !player_effect(p, ET_OVERSTRAINED)
        && inv_weight(p->inventory.get()) + inv_weight(inv ? inv->get() : nullptr) <= hard_limit(p);
}

// Pre-add hook of the pack. It returns 1 to let the item in and 0 to refuse it, logging the reason
// for a refusal.
int player_inv_pre_add(inventory* inv, item* it)
{
    player* p = pack_owner(inv);
    morvu_assert(p != nullptr && it != nullptr);
    // An overstrained player takes nothing, even a weightless item.
    if (player_effect(p, ET_OVERSTRAINED)) {
        log_add_entry(morvu->log.get(), "%s", _("You are already overloaded!"));
        return 0;
    }
    // The item's full weight counts, so a stack is judged as a whole. With a 26000 g limit and
    // 25000 g already carried, a 1500 g item is refused.
    if (inv_weight(inv) + item_weight(it) <= hard_limit(p))
        return 1;
    const std::string name = str_capitalize_first(item_describe_gc(it, player_item_known(p, it), false, true, GC_NOM));
    // The verb agrees with the stack size.
    log_add_entry(morvu->log.get(), it->count > 1 ? _("%s are too heavy for you.") : _("%s is too heavy for you."),
                  name.c_str());
    return 0;
}

// Post-change hook that re-derives the burden effects from the pack's current weight.
void player_inv_weight_recalc(inventory* inv, item*)
{
    player* p = pack_owner(inv);
    if (!p)
        return;
    const unsigned weight = inv_weight(inv);
    const unsigned limit = hard_limit(p);
    const double carry = can_carry(p);
    // With strength 10 (limit 26000 g, carry 20000 g), a 27000 g pack means overstrained, 23000 g
    // means burdened and 15000 g means neither.
    if (weight > limit) {
        // When moving between the two levels, the other effect is dropped silently so its removal
        // message is not logged.
        effect_drop_silently(p, ET_BURDENED);
        effect_ensure(p, ET_OVERSTRAINED);
    } else if (weight < limit && weight > carry) {
        effect_drop_silently(p, ET_OVERSTRAINED);
        effect_ensure(p, ET_BURDENED);
    } else if (weight < carry) {
        // Falling below the burden threshold removes both effects, with their usual messages.
        effect_drop(p, ET_BURDENED);
        effect_drop(p, ET_OVERSTRAINED);
    }
}

void player_inv_hooks_install(player* p)
{
    // Needs an existing pack. player_deserialize calls this only after the pack is loaded or
    // created.
    morvu_assert(p != nullptr && p->inventory);
    // The pre-add check refuses overweight items. The weight recalculation is registered for two
    // of the callbacks, so the effects follow the pack's weight as it changes.
    inv_callbacks_set(p->inventory.get(), player_inv_pre_add, player_inv_weight_recalc, nullptr,
                      player_inv_weight_recalc);
}

bool player_item_is_equipped(const player* p, const item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    // A type that is not equippable skips the slot scan. Otherwise the item counts as equipped
    // when any slot holds its oid.
    return item_data[it->type].equippable
        && std::any_of(player_equipment_slots.begin(), player_equipment_slots.end(),
                       [p, it](auto slot) { return p->*slot == it->oid; });
}

bool player_item_is_equippable(player* p, inventory_ptr*, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    // An item that is already worn is never offered again.
    if (!item_data[it->type].equippable || player_item_is_equipped(p, it))
        return false;
    switch (it->type) {
    case IT_AMULET: return !p->eq_amulet;
    case IT_AMMO: return !p->eq_quiver;
    // Rings need bare hands and at least one free ring slot.
    case IT_RING: return !p->eq_gloves && (!p->eq_ring_l || !p->eq_ring_r);
    case IT_WEAPON: {
        const item* wielded = p->eq_weapon ? game_item_get(morvu, p->eq_weapon) : nullptr;
        // A weapon is refused when both weapon slots are full, when the wielded weapon is cursed,
        // or when the new weapon is two-handed while a shield is worn.
        return !(p->eq_weapon && p->eq_sweapon) && !(wielded && wielded->cursed)
            && !(weapons[it->id].twohanded && p->eq_shield);
    }
    case IT_ARMOUR:
        switch (armours[it->id].category) {
        case AC_BOOTS: return !p->eq_boots;
        case AC_CLOAK: return !p->eq_cloak;
        case AC_GLOVES: return !p->eq_gloves;
        case AC_HELMET: return !p->eq_helmet;
        // A shield and a two-handed weapon exclude each other, mirroring the weapon case.
        case AC_SHIELD: return !p->eq_shield && !wields_two_handed(p);
        // The remaining armour categories use the suit slot and are refused while a cloak is worn.
        default: return !p->eq_suit && !p->eq_cloak;
        }
    default: return false;
    }
}

bool player_item_is_unequippable(player* p, inventory_ptr*, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    if (!player_item_is_equipped(p, it))
        return false;
    // A suit can't come off while a cloak is over it, nor a ring while gloves are worn; the cloak
    // or gloves must come off first.
    if (p->eq_suit == it->oid && p->eq_cloak)
        return false;
    return !(it->type == IT_RING && p->eq_gloves);
}

bool player_item_is_usable(player*, inventory_ptr*, item* it)
{
    return item_data[it->type].usable;
}

bool player_item_is_dropable(player* p, inventory_ptr*, item* it)
{
    return !player_item_is_equipped(p, it);
}

bool player_item_is_sellable(player* p, inventory_ptr*, item* it)
{
    return !player_item_is_equipped(p, it);
}

bool player_item_is_damaged(player*, inventory_ptr*, item* it)
{
    return it->corroded || it->burnt || it->rusty;
}

bool player_item_is_affordable(player* p, inventory_ptr*, item* it)
{
    const int price = item_price(it);
    // Gold in hand and the bank balance are checked separately, not added together. With 300 gold
    // and 500 in the bank, a 700-gold item is not affordable.
    return price <= static_cast<int>(player_get_gold(p)) || price <= static_cast<int>(p->bank_account);
}

bool player_item_is_identifiable(player* p, inventory_ptr*, item* it)
{
    return !player_item_identified(p, it);
}

bool player_item_is_container(player*, inventory_ptr*, item* it)
{
    return it->type == IT_CONTAINER;
}

bool player_item_can_be_added_to_container(player* p, inventory_ptr*, item* it)
{
    // Containers are never put into containers, and worn items are excluded.
    if (it->type == IT_CONTAINER || player_item_is_equipped(p, it))
        return false;
    // A container in the pack is enough. Otherwise the floor under the player is searched.
    if (inv_length_filtered(p->inventory.get(), item_filter_container) > 0)
        return true;
    const inventory_ptr* floor = map_ilist_at(game_map(morvu, p->pos.z), p->pos);
    return inv_length_filtered(floor->get(), item_filter_container) > 0;
}

bool player_item_not_equipped(const item* it)
{
    // The filter wrappers receive only an item, so they work on the current game's player.
    return !player_item_is_equipped(morvu->p.get(), it);
}

bool item_filter_equippable(const item* it)
{
    return player_item_is_equippable(morvu->p.get(), nullptr, const_cast<item*>(it));
}

bool item_filter_dropable(const item* it)
{
    return player_item_not_equipped(it);
}

bool player_item_filter_unequippable(const item* it)
{
    return player_item_is_unequippable(morvu->p.get(), nullptr, const_cast<item*>(it));
}

void player_item_lay_down(player* p, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    // Only an item actually removed from the pack goes to the floor. This path takes no move and
    // logs nothing.
    if (!inv_del_oid(&p->inventory, it->oid))
        return;
    player_inv_weight_recalc(p->inventory.get(), it);
    // The item is marked as player-owned, as player_item_drop does.
    it->player_owned = 1;
    inv_add(map_ilist_at(game_map(morvu, p->pos.z), p->pos), it);
}

void player_item_drop(player* p, inventory_ptr*, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    // Paralysis blocks dropping before any prompt appears.
    if (player_effect(p, ET_PARALYSIS)) {
        log_add_entry(morvu->log.get(), "%s", _("You can't move!"));
        return;
    }
    // Equipped items are silently refused; they must be taken off first.
    if (player_item_is_equipped(p, it))
        return;

    item* dropped = it;
    // For a stack, a count of zero or less cancels, a smaller count splits off that many, and the
    // full count drops the whole stack. For example, from 12 items, asking for 5 makes dropped a
    // new 5-item part while the stack keeps the rest.
    if (it->count > 1) {
        const std::string caption = strf(_("Drop how many %s?"), count_noun(it).c_str());
        const int count = ask_count(caption.c_str(), static_cast<int>(it->count));
        if (count <= 0)
            return;
        if (static_cast<unsigned>(count) < it->count)
            dropped = item_split(it, static_cast<unsigned>(count));
    }
    const bool split = dropped != it;
    // Only the oids are kept across the move. Both items are looked up again afterwards, and the
    // code handles either one being gone.
    const std::uint32_t oid = dropped->oid;
    const std::uint32_t stack = it->oid;

    const std::string desc = item_describe_gc(dropped, player_item_known(p, dropped), false, false, GC_ACC);
    log_add_entry(morvu->log.get(), _("You drop %s."), desc.c_str());
    // The message is logged before the move; whether the move completes decides everything that
    // follows.
    const bool done = player_make_move(p, 2, true, _("dropping %s"), desc.c_str());

    dropped = game_item_get(morvu, oid);
    if (!dropped)
        return;
    if (!done) {
        // The split part goes back to its stack, or into the pack when the stack is gone.
        if (!split)
            return;
        if (item* rest = game_item_get(morvu, stack)) {
            rest->count += dropped->count;
            item_destroy(dropped);
        } else if (!inv_add(&p->inventory, dropped)) {
            inv_add(map_ilist_at(game_map(morvu, p->pos.z), p->pos), dropped);
        }
        return;
    }
    // A whole stack is removed from the pack here. A split part was never in the pack. If the
    // stack is no longer in the pack, the drop stops.
    if (!split && !inv_del_oid(&p->inventory, oid))
        return;
    player_inv_weight_recalc(p->inventory.get(), dropped);

    // Dropped gold is taken back out of gold_found, clamped at zero. For example, dropping 40 gold
    // with 25 recorded leaves 0.
    if (dropped->type == IT_GOLD)
        p->stats.gold_found -= std::min(p->stats.gold_found, dropped->count);
    dropped->player_owned = 1;

    map* m = game_map(morvu, p->pos.z);
    // On an altar, a blessable item shows its blessing state unless the player is blind; wizard
    // mode sees through blindness.
    if (map_sobject_at(m, p->pos) == LS_ALTAR && (!player_effect(p, ET_BLINDNESS) || morvu->wizard)
        && item_data[dropped->type].blessable) {
        const std::string name =
            str_capitalize_first(item_describe_gc(dropped, player_item_known(p, dropped), false, true, GC_NOM));
        const bool one = dropped->count == 1;
        if (dropped->cursed)
            log_add_entry(morvu->log.get(),
                          one ? _("%s is surrounded by a `CHARCOAL`black`end` halo.")
                              : _("%s are surrounded by a `CHARCOAL`black`end` halo."),
                          name.c_str());
        else if (dropped->blessed)
            log_add_entry(morvu->log.get(),
                          one ? _("%s is surrounded by a `WHITE`white`end` halo.")
                              : _("%s are surrounded by a `WHITE`white`end` halo."),
                          name.c_str());
        // This is set even when no halo appears, so an item that is neither blessed nor cursed is
        // also learned to be so.
        dropped->blessed_known = 1;
    }
    inv_add(map_ilist_at(m, p->pos), dropped);
}

void player_item_notes(player* p, inventory_ptr*, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    const std::string desc = item_describe_gc(it, player_item_known(p, it), false, true, GC_ACC);
    const std::string caption = strf(_("Add your description for %s (delete with ESC)"), desc.c_str());
    std::optional<std::string> note =
        ask_text(_("Edit item notes"), caption.c_str(), it->notes ? it->notes->c_str() : "", 60);
    // Cancelling or entering empty text deletes the note. Any existing note is offered as the
    // starting text.
    if (note && !note->empty())
        it->notes = std::move(*note);
    else
        it->notes.reset();
}

namespace {

void open_container(player* p, inventory_ptr* inv, item* it)
{
    container_open(p, inv, it);
}

void store_in_container(player* p, inventory_ptr* inv, item* it)
{
    container_item_add(p, inv, it);
}

bool always(player*, inventory_ptr*, item*)
{
    return true;
}

// A chooser over the pack for a single-key command; the action runs on the choice.
void item_command(player* p, inv_filter filter, const char* title, const char* nothing,
                  void (*action)(player*, inventory_ptr*, item*))
{
    // When nothing in the pack passes the filter, this message replaces the chooser.
    if (inv_length_filtered(p->inventory.get(), filter) == 0) {
        log_add_entry(morvu->log.get(), "%s", nothing);
        return;
    }
    // If the choice is cancelled, no item comes back and nothing runs.
    if (item* it = ask_item(title, p, &p->inventory, filter))
        action(p, &p->inventory, it);
}

} // namespace

bool player_inv_display(player* p)
{
    morvu_assert(p != nullptr);
    // Returns false without showing the screen when the pack is empty.
    if (inv_length(p->inventory.get()) == 0) {
        log_add_entry(morvu->log.get(), "%s", _("You do not carry anything."));
        return false;
    }
    // Each entry pairs a key and an action with the predicate that decides whether it is offered
    // for the selected item.
    display_inv_callbacks callbacks = {
        {_("(`KEY`d`end`)rop"),
         _("Drop the selected item. If the item is a stack of multiple items, you will be prompted for the amount "
           "you want to drop."),
         'd', &p->inventory, player_item_drop, player_item_is_dropable, false},
        {_("(`KEY`e`end`)quip"), _("Equip the selected item."), 'e', &p->inventory, player_item_equip,
         player_item_is_equippable, false},
        {_("(`KEY`o`end`)pen"), _("Open the selected container."), 'o', &p->inventory, open_container,
         player_item_is_container, false},
        {_("(`KEY`s`end`)tore"), _("Put the item into a container you carry or one that is on the floor."), 's',
         &p->inventory, store_in_container, player_item_can_be_added_to_container, false},
        {_("(`KEY`u`end`)nequip"), _("Unequip the selected item."), 'u', &p->inventory,
         player_item_unequip_wrapper, player_item_is_unequippable, false},
        {_("(`KEY`u`end`)se"), _("Use the selected item."), 'u', &p->inventory, player_item_use,
         player_item_is_usable, false},
        {_("(`KEY`n`end`)ote"), _("Add a note to the selected item or edit or delete an existing note."), 'n',
         &p->inventory, player_item_notes, always, false},
    };
    show_inventory(_("Inventory"), p, &p->inventory, callbacks, nullptr, false, true, false);
    return true;
}

void player_inventory(player* p)
{
    player_inv_display(p);
}

void player_drop(player* p)
{
    item_command(p, item_filter_dropable, _("Choose an item to drop"), _("You have nothing you could drop."),
                 player_item_drop);
}

void player_read(player* p)
{
    item_command(p, item_filter_legible, _("Choose an item to read"), _("You have nothing to read."), player_item_use);
}

void player_quaff(player* p)
{
    item_command(p, item_filter_potions, _("Choose an item to drink"), _("You have nothing to drink."), player_item_use);
}

void player_throw(player* p)
{
    item_command(p, item_filter_throwable, _("Choose an item to throw"), _("You have nothing you could throw."),
                 player_item_throw);
}

void player_take_off(player* p)
{
    item_command(p, player_item_filter_unequippable, _("Choose an item to take off"),
                 _("You have nothing you could take off."), player_item_unequip_wrapper);
}

void player_equip(player* p)
{
    item_command(p, item_filter_equippable, _("Choose an item to equip"), _("You have nothing you could equip."),
                 player_item_equip);
}

void player_item_destroy(player* p, item* it)
{
    morvu_assert(p != nullptr && it != nullptr);
    const std::string name = str_capitalize_first(item_describe_gc(it, player_item_known(p, it), false, true, GC_NOM));
    // The item is unequipped before it leaves the pack.
    player_item_unequip(p, &p->inventory, it, true);
    log_add_entry(morvu->log.get(), it->count == 1 ? _("`LIGHT_MAGENTA`%s is destroyed!`end`") : _("`LIGHT_MAGENTA`%s are destroyed!`end`"),
                  name.c_str());

    unsigned spilled = 0;
    inventory_ptr* floor = map_ilist_at(game_map(morvu, p->pos.z), p->pos);
    // Contents are moved to the floor one by one from the back of the list. Oids that no longer
    // resolve are removed from the list but not counted.
    while (it->content && !it->content->content.empty()) {
        const std::uint32_t id = it->content->content.back();
        inv_del_oid(&it->content, id);
        if (item* element = game_item_get(morvu, id)) {
            inv_add(floor, element);
            spilled++;
        }
    }
    // The container is removed from the pack and destroyed only after its contents are out.
    inv_del_element(&p->inventory, it);
    item_destroy(it);
    if (spilled)
        log_add_entry(morvu->log.get(), "%s", spilled == 1 ? _("Its content spills onto the floor.") : _("Its contents spill onto the floor."));
}
