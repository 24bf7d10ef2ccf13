// How the robot readies its missile weapon and wears the jewellery it finds: a player
// keeps a bow as its second weapon, draws it while the monster is still far away and
// takes up its blade again when it comes close.
#include "bot_gear.h"

#include <algorithm>

#include "bot_ask.h"
#include "core/game.h"
#include "items/inventory.h"
#include "items/weapons.h"
#include "player/player.h"

namespace {

// Steps between the player and a monster that leave time to shoot before it arrives.
constexpr int shooting_range = 3;

const item* slot_item(const player* p, std::uint32_t player::* slot)
{
    return p->*slot ? game_item_get(morvu, p->*slot) : nullptr;
}

bool ranged(const item* it)
{
    return it && it->type == IT_WEAPON && weapon_is_ranged(it);
}

bool melee(const item* it)
{
    return it && it->type == IT_WEAPON && !weapon_is_ranged(it);
}

// Missiles the weapon shoots.
bool fits(const item* weapon, const item* ammo)
{
    return ranged(weapon) && ammo && ammo->type == IT_AMMO && ammos[ammo->id].ac == weapons[weapon->id].ammo;
}

// The missile weapon the player has ready, wielded or as its second weapon.
const item* bow_at_hand(const player* p)
{
    if (const item* w = slot_item(p, &player::eq_weapon); ranged(w))
        return w;
    const item* s = slot_item(p, &player::eq_sweapon);
    return ranged(s) ? s : nullptr;
}

int swap(player* p)
{
    bot_give(p, 'x');
    weapon_swap(p);
    return 0;
}

bool tried(const bot_player& b, std::uint32_t oid)
{
    return std::find(b.given_up.begin(), b.given_up.end(), oid) != b.given_up.end();
}

// Puts the item on; what does not go on is not tried again.
bool wear(bot_player& b, player* p, const item* it, int& turns)
{
    const std::uint32_t oid = it->oid;
    turns = bot_put_on(p, oid);
    const item* after = game_item_get(morvu, oid);
    if (!after || !player_item_is_equipped(p, after))
        b.given_up.push_back(oid);
    return true;
}

// The first item of the pack, not worn and not given up, that the test accepts.
template <typename F> const item* in_pack(const bot_player& b, const player* p, F wanted)
{
    for (std::uint32_t oid : p->inventory->content)
        if (const item* it = game_item_get(morvu, oid);
            it && !player_item_is_equipped(p, it) && !tried(b, oid) && wanted(it))
            return it;
    return nullptr;
}

bool carries_missiles_for(const player* p, const item* weapon)
{
    for (std::uint32_t oid : p->inventory->content)
        if (fits(weapon, game_item_get(morvu, oid)))
            return true;
    return false;
}

// A missile weapon beside the blade, when the player carries missiles for it. Taken up,
// it goes into the hand and the blade becomes the second weapon.
bool take_up_bow(bot_player& b, player* p, int& turns)
{
    if (bow_at_hand(p) || p->eq_sweapon || !melee(slot_item(p, &player::eq_weapon)))
        return false;
    const item* bow = in_pack(b, p, [p](const item* it) { return ranged(it) && carries_missiles_for(p, it); });
    return bow && wear(b, p, bow, turns);
}

// The missiles of the bow at hand into an empty quiver.
bool fill_quiver(bot_player& b, player* p, int& turns)
{
    const item* bow = bow_at_hand(p);
    if (!bow || p->eq_quiver)
        return false;
    const item* ammo = in_pack(b, p, [bow](const item* it) { return fits(bow, it); });
    return ammo && wear(b, p, ammo, turns);
}

// An amulet of a kind the player has not learned yet: worth wearing instead of a known one.
bool new_amulet(const player* p, const item* it)
{
    return it->type == IT_AMULET && !player_item_identified(p, it);
}

// A known amulet comes off when the pack holds one of a kind not yet learned.
bool try_other_amulet(bot_player& b, player* p, int& turns)
{
    const item* worn = slot_item(p, &player::eq_amulet);
    if (!worn || worn->cursed || !player_item_identified(p, worn)
        || !in_pack(b, p, [p](const item* it) { return new_amulet(p, it); }))
        return false;
    bot_ask_state& ask = bot_ask();
    bot_give(p, 'T');
    ask.errand = true;
    ask.wanted_item = worn->oid;
    ask.wanted_yes = true;
    player_take_off(p);
    turns = 0;
    return true;
}

// Rings and an amulet: what they do the player learns by wearing them, the unknown
// amulets first.
bool put_on_jewellery(bot_player& b, player* p, int& turns)
{
    if (!p->eq_amulet)
        if (const item* amulet = in_pack(b, p, [p](const item* it) { return new_amulet(p, it); }))
            return wear(b, p, amulet, turns);
    const item* jewel = in_pack(b, p, [p](const item* it) {
        if (it->type == IT_AMULET)
            return !p->eq_amulet;
        return it->type == IT_RING && !p->eq_gloves && (!p->eq_ring_l || !p->eq_ring_r);
    });
    return jewel && wear(b, p, jewel, turns);
}

// Out of a fight the blade goes back into the hand.
bool blade_in_hand(player* p, int& turns)
{
    if (!ranged(slot_item(p, &player::eq_weapon)) || !melee(slot_item(p, &player::eq_sweapon)))
        return false;
    turns = swap(p);
    return true;
}

} // namespace

bool bot_wants_bow(const player* p, const item* it)
{
    if (!ranged(it) || bow_at_hand(p))
        return false;
    for (std::uint32_t oid : p->inventory->content)
        if (ranged(game_item_get(morvu, oid)))
            return false;
    return true;
}

bool bot_can_shoot(const player* p)
{
    return fits(slot_item(p, &player::eq_weapon), slot_item(p, &player::eq_quiver));
}

bool bot_gear_up(bot_player& b, bot_view& v, int& turns)
{
    if (!v.threats.empty())
        return false;
    // Missiles serve a careful player, who shoots while a monster is still far.
    const bool shooter = !b.bold;
    return (shooter && (take_up_bow(b, v.p, turns) || fill_quiver(b, v.p, turns)))
        || try_other_amulet(b, v.p, turns) || put_on_jewellery(b, v.p, turns)
        || blade_in_hand(v.p, turns);
}

bool bot_draw_weapon(bot_player& b, bot_view& v, int& turns)
{
    // A player who cannot die has no time to lose changing weapons.
    if (v.threats.empty() || b.bold || !b.rng.percent(90))
        return false;
    player* p = v.p;
    const item* wielded = slot_item(p, &player::eq_weapon);
    const item* second = slot_item(p, &player::eq_sweapon);
    // Up close the blade: a bow is a poor club.
    const bool to_blade = v.next_to && ranged(wielded) && melee(second);
    // At a distance the bow, while there is time to shoot.
    const bool far = pos_distance(p->pos, v.threats.front()->pos) >= shooting_range;
    const bool to_bow = !v.next_to && far && !ranged(wielded) && fits(second, slot_item(p, &player::eq_quiver));
    if (!to_blade && !to_bow)
        return false;
    turns = swap(p);
    return true;
}

int bot_put_on(player* p, std::uint32_t oid)
{
    bot_ask_state& ask = bot_ask();
    bot_give(p, 'W');
    ask.errand = true;
    ask.wanted_item = oid;
    ask.wanted_yes = true;
    player_equip(p);
    return 0;
}
