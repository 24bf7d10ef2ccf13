// Containers: opening, filling, emptying and their traps.
#include "items/container.h"

#include <algorithm>
#include <string>
#include <vector>

#include "combat/effects.h"
#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/random.h"
#include "core/utils.h"
#include "dungeon/map.h"
#include "items/weapons.h"
#include "player/player.h"

namespace {

message_log* game_log() { return morvu->log.get(); }

std::string describe(const player* p, const item* it, bool singular, bool definite, grammar_case gcase)
{
    // Whether the player knows the item decides how it is named.
    return item_describe_gc(it, player_item_known(p, it), singular, definite, gcase);
}

// What count pieces of the stack are called, the stack left as it is.
std::string describe_part(const player* p, item* it, unsigned count, bool definite, grammar_case gcase)
{
    // The count is set only for the description and restored at once, so describing three of ten
    // arrows leaves the stack at ten.
    const std::uint32_t whole = it->count;
    it->count = count;
    std::string text = describe(p, it, false, definite, gcase);
    it->count = whole;
    return text;
}

// The plural that the count questions use.
std::string plural_name(const item* it)
{
    // Ammunition is named by its own kind; every other type uses the generic plural of its item
    // type.
    if (it->type == IT_AMMO && it->id < AMT_MAX)
        return noun_plural(_(ammos[it->id].name));
    return _(item_name_pl(it->type));
}

inventory_ptr* player_floor(const player* p)
{
    return map_ilist_at(game_map(morvu, p->pos.z), p->pos);
}

bool inv_holds_id(const std::vector<std::uint32_t>& ids, std::uint32_t oid)
{
    return std::find(ids.begin(), ids.end(), oid) != ids.end();
}

bool inv_holds(const inventory* inv, std::uint32_t oid)
{
    return inv && inv_holds_id(inv->content, oid);
}

bool is_equipped(const player* p, const item* it)
{
    // Each equipment slot is a member pointer holding an item id; a match in any slot means the
    // item is equipped.
    return std::any_of(player_equipment_slots.begin(), player_equipment_slots.end(),
                       [p, it](auto slot) { return p->*slot == it->oid; });
}

// The container, looked up again, when it is still in the pack or at the player's feet.
item* container_at_hand(const player* p, std::uint32_t oid)
{
    // Found by id again because a move of several turns may have destroyed or moved it; anywhere
    // but the pack or the floor here counts as gone.
    item* container = game_item_get(morvu, oid);
    if (!container)
        return nullptr;
    return inv_holds(p->inventory.get(), oid) || inv_holds(player_floor(p)->get(), oid) ? container : nullptr;
}

// The container whose content inv is; 0 when inv is no item's content.
std::uint32_t content_holder(const inventory_ptr* inv)
{
    // Scans every game item and matches the address of its content, so the pack and floor piles
    // give 0.
    for (const auto& [id, it] : morvu->items)
        if (it->type == IT_CONTAINER && &it->content == inv)
            return id;
    return 0;
}

// Messages stay off meanwhile and come back as they were.
class log_silence {
public:
    // Saves the log's current state; the destructor restores that state rather than switching
    // messages on, so nesting keeps an outer silence in place.
    explicit log_silence(bool on) : was(game_log()->active), on(on)
    {
        if (on)
            log_disable(game_log());
    }
    ~log_silence()
    {
        if (on)
            game_log()->active = was;
    }
    log_silence(const log_silence&) = delete;
    log_silence& operator=(const log_silence&) = delete;

private:
    std::int32_t was;
    bool on;
};

// An item that cannot go where it was meant to goes back to from, else to the player's feet.
void put_back(player* p, inventory_ptr* from, item* it)
{
    // First back into from; if that refuses or there is none, onto the floor when the player has a
    // valid position.
    if (from && inv_add(from, it))
        return;
    if (pos_valid(p->pos))
        inv_add(player_floor(p), it);
}

void lower_gold_found(player* p, unsigned amount)
{
    // Clamped so the unsigned total cannot wrap: with 5 found, putting away 8 gives 0.
    p->stats.gold_found -= std::min(p->stats.gold_found, amount);
}

// declined means the player asked for none; unpack-all stops on anything but done.
enum class take_out_result { done, declined, failed };

// Takes element (a part of it, when asked) out of inv into the pack. It leaves
// inv only once the move has completed and the pack took it.
take_out_result take_out(player* p, inventory_ptr* inv, item* element, bool ask)
{
    morvu_assert(p != nullptr && inv != nullptr && element != nullptr);
    const std::uint32_t element_id = element->oid;
    if (!inv_holds(inv->get(), element_id))
        return take_out_result::failed;
    unsigned count = element->count;
    // Only stacks ask; the answer is capped at the stack, so asking for 15 of 10 takes 10, and 0
    // or less declines.
    if (ask && count > 1) {
        const std::string caption = strf(_("How many %s do you want to take out?"), plural_name(element).c_str());
        const int wanted = ask_count(caption.c_str(), static_cast<int>(count));
        if (wanted <= 0)
            return take_out_result::declined;
        count = std::min(count, static_cast<unsigned>(wanted));
    }

    // inv may be the content of a container that burns or is carried off while
    // the player reaches in; then inv is not to be touched again.
    const std::uint32_t holder = content_holder(inv);
    const std::string activity = describe_part(p, element, count, false, GC_ACC);
    // Two turns, which the player may not finish.
    const bool completed = player_make_move(p, 2, true, _("putting %s in your pack"), activity.c_str());
    // Checked first: if the holder is gone, inv is not read at all.
    if (holder && !container_at_hand(p, holder))
        return take_out_result::failed;
    // The element is fetched again and must still be in inv.
    element = game_item_get(morvu, element_id);
    if (!completed || !element || !inv_holds(inv->get(), element_id))
        return take_out_result::failed;

    // The stack may have shrunk during the move, so the count is capped again.
    count = std::min(count, element->count);
    // A partial take splits off a new item and leaves the rest in inv; only a whole stack is
    // deleted from inv.
    item* moved = count < element->count ? item_split(element, count) : element;
    const bool gold = moved->type == IT_GOLD;
    const std::string name = describe(p, moved, false, false, GC_ACC);
    if (moved == element)
        inv_del_oid(inv, element_id);
    if (!inv_add(&p->inventory, moved)) {
        // A refusing pack sends the item back into inv, or else onto the floor.
        put_back(p, inv, moved);
        return take_out_result::failed;
    }
    log_add_entry(game_log(), _("You put %s into your pack."), name.c_str());
    // Gold taken out counts as found again, mirroring lower_gold_found when it went in.
    if (gold)
        p->stats.gold_found += count;
    return take_out_result::done;
}

// The container window lists a copy of the content's identifiers: the window
// keeps its list while the container may burn away during a move.
std::uint32_t shown_container = 0;

void shown_release(inventory_ptr* shown)
{
    // Nothing to do without a copy; the list is emptied before the copy is dropped.
    if (*shown) {
        (*shown)->content.clear();
        shown->reset();
    }
}

void shown_refresh(player* p, inventory_ptr* shown)
{
    // A container that is gone or empty drops the copy, leaving the window nothing to list.
    const item* container = container_at_hand(p, shown_container);
    if (!container || inv_length(container->content.get()) == 0) {
        shown_release(shown);
        return;
    }
    if (!*shown)
        *shown = inv_new(nullptr);
    // The window's order stays: what left goes, what came in joins at the end.
    auto& listed = (*shown)->content;
    const auto& content = container->content->content;
    // With listed 4, 7, 9 and content 9, 4, 12, id 7 is erased and 12 appended, giving 4, 9, 12.
    std::erase_if(listed, [&content](std::uint32_t id) { return !inv_holds_id(content, id); });
    for (std::uint32_t id : content)
        if (!inv_holds_id(listed, id))
            listed.push_back(id);
}

void shown_get(player* p, inventory_ptr* shown, item* it)
{
    // Acts on the real content, looked up again, never on the copy; the copy is refreshed
    // afterwards.
    if (item* container = container_at_hand(p, shown_container))
        container_item_unpack(p, &container->content, it);
    shown_refresh(p, shown);
}

void shown_get_all(player* p, inventory_ptr* shown, item* it)
{
    if (item* container = container_at_hand(p, shown_container))
        container_items_unpack_all(p, &container->content, it);
    shown_refresh(p, shown);
}

// A carried container's content already weighs in the pack: taking it out adds nothing.
bool shown_can_get_all(player* p, inventory_ptr* shown, item* it)
{
    const bool carried = inv_holds(p->inventory.get(), shown_container);
    return player_can_carry_all(p, carried ? nullptr : shown, it);
}

void show_content(player* p, item* container)
{
    const std::string title = str_capitalize_first(describe(p, container, true, false, GC_NOM));
    inventory_ptr shown;
    shown_container = container->oid;
    shown_refresh(p, &shown);
    // The callbacks reach the container through shown_container; this guard resets it to 0 and
    // releases the copy on every exit.
    struct window_end {
        inventory_ptr* shown;
        ~window_end()
        {
            shown_release(shown);
            shown_container = 0;
        }
    } end{&shown};

    // 'g' takes the selected item; 'a' takes everything and is offered only when shown_can_get_all
    // allows it.
    display_inv_callbacks callbacks = {
        {_("(`KEY`g`end`)et"), _("Get the selected item out the container."), 'g', &shown, shown_get, nullptr, false},
        {_("(`KEY`a`end`)ll"),
         _("Get all items out of the container. Only available when you can carry the total weight."), 'a', &shown,
         shown_get_all, shown_can_get_all, false},
    };
    show_inventory(title.c_str(), p, &shown, callbacks, nullptr, false, true, false);
}

// Two turns to open the container; false when interrupted.
bool open_container(player* p, const item* container)
{
    const std::string desc = describe(p, container, true, true, GC_ACC);
    return player_make_move(p, 2, true, _("opening %s"), desc.c_str());
}

struct trap_effect {
    effect_t type;
    const char* message;
};

// Three of the four rows share the needle message; only itching comes with dust.
constexpr trap_effect trap_effects[] = {
    { ET_SICKNESS,    N_("A little needle shoots out and stings you!") },
    { ET_ITCHING,     N_("You are engulfed in a cloud of dust!") },
    { ET_CLUMSINESS,  N_("A little needle shoots out and stings you!") },
    { ET_SLOWNESS,    N_("A little needle shoots out and stings you!") },
};

} // namespace

item* container_choose(player* p, inventory_ptr* floor, bool notice)
{
    morvu_assert(p != nullptr);
    const inventory* pile = floor ? floor->get() : nullptr;
    // None gives the optional notice and null; exactly one is taken without asking; with more, the
    // player picks.
    switch (inv_length_filtered(pile, item_filter_container)) {
    case 0:
        if (notice)
            log_add_entry(game_log(), "%s", _("I see no container here."));
        return nullptr;
    case 1:
        return inv_get_filtered(pile, 0, item_filter_container);
    default:
        return ask_item(_("Choose a container"), p, floor, item_filter_container);
    }
}

void container_open(player* p, inventory_ptr*, item* container)
{
    morvu_assert(p != nullptr);
    // Only a container handed in is named in the opening message; one picked from the floor is
    // not.
    const bool chosen_elsewhere = container != nullptr;
    if (!container && !(container = container_choose(p, player_floor(p), true)))
        return;
    if (!player_movement_possible(p))
        return;

    // Opening takes two turns, so the container is found again by id afterwards, and the open
    // stops if it left reach.
    const std::uint32_t oid = container->oid;
    if (!open_container(p, container) || !(container = container_at_hand(p, oid)))
        return;
    if (chosen_elsewhere)
        log_add_entry(game_log(), _("You carefully open %s."), describe(p, container, true, true, GC_ACC).c_str());
    // A cursed container springs its trap unforced, so a known trap may still be avoided.
    if (container->cursed)
        container_trigger_trap(p, container, false);

    if (inv_length(container->content.get()) > 0)
        show_content(p, container);
    else
        log_add_entry(game_log(), _("%s is empty."),
                      str_capitalize_first(describe(p, container, true, true, GC_NOM)).c_str());
}

void container_item_add(player* p, inventory_ptr* inv, item* element)
{
    morvu_assert(p != nullptr && element != nullptr);
    // Putting into the player's home needs no container and no opening turns.
    const bool home = inv && inv == &morvu->player_home;
    // Containers do not nest; the storage room at home takes them with their content.
    if ((element->type == IT_CONTAINER && !home) || is_equipped(p, element)
        || !inv_holds(p->inventory.get(), element->oid))
        return;
    const std::uint32_t element_id = element->oid;

    inventory_ptr* target = nullptr;
    std::string target_name;
    bool carried = false;
    if (home) {
        target = &morvu->player_home;
        target_name = _("your storage room");
    } else {
        item* container = nullptr;
        // Containers in the pack are offered first; those on the floor only when the pack has
        // none.
        if (inv_length_filtered(p->inventory.get(), item_filter_container) > 0) {
            carried = true;
            container = container_choose(p, &p->inventory, false);
        } else if (inv_length_filtered(player_floor(p)->get(), item_filter_container) > 0) {
            container = container_choose(p, player_floor(p), true);
        } else {
            log_add_entry(game_log(), "%s", _("Huh?"));
            return;
        }
        if (!container)
            return;
        const std::uint32_t container_id = container->oid;
        if (!open_container(p, container) || !(container = container_at_hand(p, container_id)))
            return;
        // The element may have been destroyed or moved during the two turns, so it is fetched and
        // checked again.
        if (!(element = game_item_get(morvu, element_id)) || !inv_holds(p->inventory.get(), element_id))
            return;
        // Recomputed, as the container may have left the pack while it was being opened.
        carried = inv_holds(p->inventory.get(), container_id);
        target = &container->content;
        target_name = describe(p, container, true, true, GC_ACC);
    }

    unsigned count = element->count;
    // A stack asks how many; 0 or less cancels with nothing moved, and more than the stack is
    // capped.
    if (count > 1) {
        const std::string caption = strf(_("How many %s do you want to put into %s?"), plural_name(element).c_str(),
                                         target_name.c_str());
        const int wanted = ask_count(caption.c_str(), static_cast<int>(count));
        if (wanted <= 0)
            return;
        count = std::min(count, static_cast<unsigned>(wanted));
    }

    item* moved = element;
    // Splitting leaves the rest in the pack; a whole stack is removed, with its messages muted
    // when the container is carried.
    if (count < element->count) {
        moved = item_split(element, count);
    } else {
        const log_silence quiet(carried);
        if (!inv_del_element(&p->inventory, element))
            return;
    }
    const bool gold = moved->type == IT_GOLD;
    log_add_entry(game_log(), _("You put %s into %s."), describe(p, moved, false, true, GC_ACC).c_str(),
                  target_name.c_str());
    // Gold put away no longer counts as found; it counts again if the target refuses it and it
    // goes back.
    if (gold)
        lower_gold_found(p, count);
    // Refused items return to the pack or, failing that, to the floor.
    if (!inv_add(target, moved)) {
        put_back(p, &p->inventory, moved);
        if (gold)
            p->stats.gold_found += count;
    }
    // A split stack left the pack lighter without a removal; a carried container weighs the same.
    const log_silence quiet(carried);
    if (carried || moved != element)
        player_inv_weight_recalc(p->inventory.get(), nullptr);
}

void container_item_unpack(player* p, inventory_ptr* inv, item* element)
{
    // Asks for a count when the element is a stack.
    take_out(p, inv, element, true);
}

void container_items_unpack_all(player* p, inventory_ptr* inv, item*)
{
    morvu_assert(p != nullptr && inv != nullptr);
    // Always takes the first item without asking; any result but done stops the loop, so a refused
    // item does not repeat forever.
    while (inv_length(inv->get()) > 0) {
        item* first = inv_get(inv->get(), 0);
        if (!first || take_out(p, inv, first, false) != take_out_result::done)
            return;
    }
}

unsigned container_move_content(player* p, inventory_ptr* inv, inventory_ptr* new_inv)
{
    morvu_assert(p != nullptr && inv != nullptr && new_inv != nullptr);
    // Returns how many items reached new_inv; floor placements are not counted.
    unsigned moved = 0;
    // Each item leaves before it is added; what new_inv refuses lies at the player's feet.
    while (inv_length(inv->get()) > 0) {
        const std::uint32_t id = (*inv)->content.front();
        item* it = game_item_get(morvu, id);
        inv_del_oid(inv, id);
        // An id with no item is dropped and not counted.
        if (!it)
            continue;
        if (inv_add(new_inv, it)) {
            moved++;
            continue;
        }
        inventory_ptr* floor = pos_valid(p->pos) ? player_floor(p) : nullptr;
        // The floor is tried only when it is not new_inv, which has just refused.
        if (floor && floor != new_inv && inv_add(floor, it))
            continue;
        // Nowhere else to go: it stays, and so does the rest.
        inv_add(inv, it);
        // Returns the count so far, with this item and everything after it left in inv.
        return moved;
    }
    return moved;
}

bool container_untrap(player* p)
{
    morvu_assert(p != nullptr);
    item* container = container_choose(p, player_floor(p), false);
    if (!container)
        return false;
    // Either flag marks a trap; with neither, no time passes and false is returned.
    if (!container->cursed && !container->blessed_known) {
        log_add_entry(game_log(), _("As far as you know %s is not trapped."),
                      describe(p, container, true, true, GC_NOM).c_str());
        return false;
    }

    const std::string desc = describe(p, container, true, true, GC_DAT);
    log_add_entry(game_log(), _("You try to disarm the trap on %s."), desc.c_str());
    const std::uint32_t oid = container->oid;
    // A bag takes no time at all: the attempt is complete at once.
    const int turns = static_cast<int>(container->id) * 2;
    // The time is twice the container id, so id 0 takes none; an interrupted attempt still returns
    // true.
    if (turns > 0 && !player_make_move(p, turns, true, _("Removing the trap on %s?"), desc.c_str()))
        return true;
    // The container is found again; if it left reach, the attempt ends.
    if (!(container = container_at_hand(p, oid)))
        return true;

    // Success chance is 2 × dex + level, capped at 100: dex 15 at level 5 gives 35 percent.
    if (chance(std::min(2 * player_get_dex(p) + static_cast<int>(p->level), 100))) {
        log_add_entry(game_log(), _("You manage to remove the trap on %s!"), desc.c_str());
        container->cursed = 0;
        // Clearing both flags removes the trap as far as these checks see.
        container->blessed_known = 0;
    } else {
        log_add_entry(game_log(), _("You trigger the trap on %s!"), desc.c_str());
        // A failed removal springs the trap forced, with no dex roll to avoid it.
        container_trigger_trap(p, container, true);
    }
    return true;
}

bool container_trigger_trap(player* p, item* container, bool force)
{
    morvu_assert(p != nullptr && container != nullptr);
    // Only an unforced trigger on a trap whose blessed_known is set can be avoided, at 3 × dex
    // percent capped at 100: dex 12 gives 36.
    if (!force && container->blessed_known && chance(std::min(3 * player_get_dex(p), 100))) {
        log_add_entry(game_log(), _("You carefully avoid the trap on %s."),
                      item_describe_gc(container, false, true, true, GC_DAT).c_str());
        return false;
    }

    // The roll of 1 to 4 picks the row.
    const trap_effect& trap = trap_effects[rand_1n(5) - 1];
    log_add_entry(game_log(), "%s", _(trap.message));
    player_effect_add(p, effect_new(trap.type));
    // Both flags are cleared after the effect, so the trap springs only once.
    container->cursed = 0;
    container->blessed_known = 0;
    return true;
}
