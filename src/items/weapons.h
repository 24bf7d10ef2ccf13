// Weapons and ammunition.
#pragma once

struct item;
struct monster;
struct player;

int weapon_acc(const item* weapon);
int weapon_damage(const item* weapon);
bool weapon_is_ranged(const item* weapon);
int ammo_accuracy(const item* ammo);
// A melee blow with the weapon for the rolled damage: special weapons change it.
int weapon_blow_damage(const player* p, const item* weapon, const monster* m, int roll);
