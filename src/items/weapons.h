// Weapons and ammunition.
#pragma once

#include <cstdint>

#include "core/enumeration.h"

#define AMMO_T_LIST(X) X(AMT_STONE) X(AMT_SBULLET) X(AMT_OARROW) X(AMT_ARROW) X(AMT_BOLT)

enum ammo_t : std::uint8_t { AMMO_T_LIST(MORVU_ENUM_VALUE) AMT_MAX };

inline constexpr std::array ammo_t_names{AMMO_T_LIST(MORVU_ENUM_NAME)};
static_assert(ammo_t_names.size() == AMT_MAX);

constexpr const char* ammo_t_string(ammo_t t) { return enum_name(ammo_t_names, t); }
constexpr ammo_t ammo_t_value(std::string_view name) { return static_cast<ammo_t>(enum_value(ammo_t_names, name)); }

struct item;
struct monster;
struct player;

int weapon_acc(const item* weapon);
int weapon_damage(const item* weapon);
bool weapon_is_ranged(const item* weapon);
int ammo_accuracy(const item* ammo);
// A melee blow with the weapon for the rolled damage: special weapons change it.
int weapon_blow_damage(const player* p, const item* weapon, const monster* m, int roll);
// Fires the wielded ranged weapon at a chosen target; returns the turns taken.
int weapon_fire(player* p);
// Swaps the wielded and the secondary weapon.
void weapon_swap(player* p);
// The chance in percent that a blow of the weapon kills a kind outright.
int weapon_instakill_chance(const item* weapon, int mt);
