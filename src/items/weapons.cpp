// Weapons and ammunition.
#include "items/weapons.h"

#include <algorithm>

#include "items/items.h"

// The weapon kinds bring base accuracy and damage; until then only the condition counts.
int weapon_acc(const item* weapon)
{
    return item_condition_bonus(weapon);
}

int weapon_damage(const item* weapon)
{
    return std::max(1, item_condition_bonus(weapon));
}

bool weapon_is_ranged(const item*)
{
    return false;
}

int ammo_accuracy(const item* ammo)
{
    return item_condition_bonus(ammo);
}

int weapon_blow_damage(const player*, const item*, const monster*, int roll)
{
    return roll;
}
