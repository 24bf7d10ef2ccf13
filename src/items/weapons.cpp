// Weapons and ammunition.
#include "items/weapons.h"

#include <algorithm>

#include "core/game.h"
#include "dungeon/map.h"
#include "items/items.h"
#include "player/player.h"

int weapon_acc(const item* weapon)
{
    return weapons[weapon->id].accuracy + item_condition_bonus(weapon);
}

int weapon_damage(const item* weapon)
{
    return std::max(1, weapons[weapon->id].damage + item_condition_bonus(weapon));
}

bool weapon_is_ranged(const item* weapon)
{
    return weapons[weapon->id].wc == WC_RANGED;
}

int ammo_accuracy(const item* ammo)
{
    return ammos[ammo->id].accuracy + item_condition_bonus(ammo);
}

int ammo_damage(const item* ammo)
{
    return std::max(0, ammos[ammo->id].damage + item_condition_bonus(ammo));
}

// Weapons carry no spell charges yet.
monster* weapon_apply_charge(player*, const item*, monster* m)
{
    return m;
}

bool weapon_fire(player* p, position)
{
    if (!p->eq_weapon || !weapon_is_ranged(game_item_get(morvu, p->eq_weapon)))
        log_add_entry(morvu->log.get(), "%s", _("You do not wield a ranged weapon."));
    return false;
}

// A missile ends its flight in the first cell that holds a monster or is a wall.
bool weapon_shoot_hit(const std::vector<position>& ray, std::size_t idx, const damage_originator&, void*, void*)
{
    const position pos = ray[idx];
    const map* m = game_map(morvu, pos.z);
    return map_is_monster_at(m, pos) || !map_pos_transparent(m, pos);
}

bool weapon_throw_pos_hit(const std::vector<position>& ray, std::size_t idx, const damage_originator& damo, void* data1,
    void*)
{
    return weapon_shoot_hit(ray, idx, damo, data1, nullptr);
}

void weapon_swap(player* p)
{
    if (!p->eq_sweapon)
        log_add_entry(morvu->log.get(), "%s", _("You have no secondary weapon."));
}

int weapon_instakill_chance(const item*, int)
{
    // Only the special weapon kinds kill outright.
    return 0;
}
