// How the robot looks after its pack: it takes what is worth carrying, wears the best
// armour and wields the best weapon it has, and learns what unknown potions, scrolls
// and books do by trying them while nothing threatens it.
#include <algorithm>

#include "bot_ask.h"
#include "bot_gear.h"
#include "bot_mind.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "items/armour.h"
#include "items/inventory.h"
#include "items/weapons.h"
#include "player/player.h"

namespace {

bool given_up(const bot_player& b, std::uint32_t oid)
{
    return std::find(b.given_up.begin(), b.given_up.end(), oid) != b.given_up.end();
}

const item* worn(const player* p, std::uint32_t player::* slot)
{
    return p->*slot ? game_item_get(morvu, p->*slot) : nullptr;
}

// Better than what the player wears or wields in its place, as far as the player can tell.
bool better(const player* p, const item* it)
{
    if (it->type == IT_ARMOUR) {
        const item* now = worn(p, bot_armour_slot(it));
        return !now || armour_ac(it) > armour_ac(now);
    }
    if (it->type == IT_WEAPON && !weapon_is_ranged(it)) {
        const item* now = worn(p, &player::eq_weapon);
        // With both weapon slots taken nothing more can be wielded.
        if (p->eq_weapon && p->eq_sweapon)
            return false;
        return !now || (!weapon_is_ranged(now) && bot_weapon_value(it) > bot_weapon_value(now))
            || weapon_is_ranged(now);
    }
    return false;
}

// Worth its weight: everything small, armour and weapons that beat what is worn, and
// for a careful player a missile weapon.
bool worth_taking(const bot_player& b, const player* p, const item* it)
{
    switch (it->type) {
    case IT_ARMOUR:
    case IT_WEAPON: return better(p, it) || (!b.bold && bot_wants_bow(p, it));
    case IT_CONTAINER: return false;
    default: return true;
    }
}

bool bot_pack_has(const player* p, std::uint32_t oid)
{
    return std::find(p->inventory->content.begin(), p->inventory->content.end(), oid) != p->inventory->content.end();
}

bool pick_up(bot_player& b, bot_view& v, int& turns)
{
    inventory_ptr* floor = map_ilist_at(v.m, v.p->pos);
    if (!floor->get() || inv_length(floor->get()) == 0 || player_effect(v.p, ET_BURDENED))
        return false;
    for (std::uint32_t oid : (*floor)->content) {
        const item* it = game_item_get(morvu, oid);
        if (!it || !worth_taking(b, v.p, it) || given_up(b, oid))
            continue;
        bot_ask_state& ask = bot_ask();
        bot_give(v.p, ',');
        ask.errand = true;
        ask.wanted_item = oid;
        ask.wanted_action = ',';
        ask.wanted_count = static_cast<int>(it->count);
        ask.wanted_yes = true;
        player_pickup(v.p);
        if (!bot_pack_has(v.p, oid))
            b.given_up.push_back(oid);
        turns = 0;
        return true;
    }
    return false;
}

// Better armour goes on only once the worn piece is off: the worn one comes off first
// (a suit only without a cloak over it, and nothing cursed).
bool make_room(player* p, const item* better_piece, int& turns)
{
    if (better_piece->type != IT_ARMOUR)
        return false;
    std::uint32_t player::* slot = bot_armour_slot(better_piece);
    const item* now = worn(p, slot);
    if (!now || now->cursed || (slot == &player::eq_suit && p->eq_cloak))
        return false;
    bot_ask_state& ask = bot_ask();
    bot_give(p, 'T');
    ask.errand = true;
    ask.wanted_item = now->oid;
    ask.wanted_yes = true;
    player_take_off(p);
    turns = 0;
    return true;
}

// Armour the pack holds something better of for the same place: the piece just taken off
// stays off while a better one waits to go on.
bool outdone_in_pack(const bot_player& b, const player* p, const item* it)
{
    if (it->type != IT_ARMOUR)
        return false;
    for (std::uint32_t oid : p->inventory->content)
        if (const item* other = game_item_get(morvu, oid); other && other != it && other->type == IT_ARMOUR
            && !given_up(b, oid) && !player_item_is_equipped(p, other)
            && bot_armour_slot(other) == bot_armour_slot(it) && armour_ac(other) > armour_ac(it))
            return true;
    return false;
}

// Something in the pack to wear or wield instead of what is worn.
bool dress(bot_player& b, player* p, int& turns)
{
    // A weapon put away is taken up again.
    if (!p->eq_weapon && p->eq_sweapon) {
        bot_give(p, 'x');
        weapon_swap(p);
        turns = 0;
        return p->eq_weapon != 0;
    }
    for (std::uint32_t oid : p->inventory->content) {
        const item* it = game_item_get(morvu, oid);
        if (!it || player_item_is_equipped(p, it) || !better(p, it) || given_up(b, oid)
            || outdone_in_pack(b, p, it))
            continue;
        if (make_room(p, it, turns))
            return true;
        turns = bot_put_on(p, oid);
        const item* after = game_item_get(morvu, oid);
        if (!after || !player_item_is_equipped(p, after))
            b.given_up.push_back(oid);
        return true;
    }
    return false;
}

// An unknown potion, scroll or book, tried while it is safe to: that is how their kinds
// become known.
bool try_unknown(bot_player& b, bot_view& v, int& turns)
{
    if (!v.threats.empty() || bot_hurt(v.p, 90) || !b.rng.percent(30))
        return false;
    for (std::uint32_t oid : v.p->inventory->content) {
        const item* it = game_item_get(morvu, oid);
        if (!it || player_item_identified(v.p, it) || item_is_unique(it))
            continue;
        if (it->type == IT_POTION) {
            turns = bot_quaff(v.p, oid);
            return true;
        }
        if (it->type == IT_SCROLL || it->type == IT_BOOK) {
            turns = bot_read(v.p, oid);
            return true;
        }
    }
    return false;
}

// An overloaded player drops the heaviest thing it neither wears nor needs.
bool lighten(bot_player& b, player* p, int& turns)
{
    if (!player_effect(p, ET_BURDENED))
        return false;
    const item* heaviest = nullptr;
    for (std::uint32_t oid : p->inventory->content) {
        const item* it = game_item_get(morvu, oid);
        if (!it || player_item_is_equipped(p, it) || item_is_unique(it) || it->type == IT_GOLD)
            continue;
        if (!heaviest || item_weight(it) > item_weight(heaviest))
            heaviest = it;
    }
    if (!heaviest)
        return false;
    bot_ask_state& ask = bot_ask();
    bot_give(p, 'd');
    ask.errand = true;
    ask.wanted_item = heaviest->oid;
    ask.wanted_count = static_cast<int>(heaviest->count);
    ask.wanted_yes = true;
    // What it leaves behind it does not pick up again.
    b.given_up.push_back(heaviest->oid);
    player_drop(p);
    turns = 0;
    return true;
}

} // namespace

std::uint32_t player::* bot_armour_slot(const item* it)
{
    static constexpr std::uint32_t player::* slots[AC_MAX] = {&player::eq_boots,  &player::eq_cloak,
                                                              &player::eq_gloves, &player::eq_helmet,
                                                              &player::eq_shield, &player::eq_suit};
    return slots[armours[it->id].category];
}

int bot_weapon_value(const item* it)
{
    return it ? weapon_damage(it) * 2 + weapon_acc(it) : 0;
}

bool bot_tend_items(bot_player& b, bot_view& v, int& turns)
{
    if (v.next_to)
        return false;
    return lighten(b, v.p, turns) || bot_gear_up(b, v, turns) || dress(b, v.p, turns) || pick_up(b, v, turns) || try_unknown(b, v, turns);
}
