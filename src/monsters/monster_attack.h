// Monster attacks on the player and on each other, breath weapons, theft, death and polymorph.
#pragma once

#include <iterator>

#include "combat/combat.h"
#include "core/colours.h"
#include "core/i18n.h"
#include "items/items.h"

struct monster;
struct player;

// What a monster does to its victim, by attack kind ("%s %s you.").
inline constexpr const char* monster_attack_verb[] = {
    nullptr, N_("hits"), N_("points at"), N_("claws"), N_("bites"), N_("stings"),
    N_("slams"), N_("kicks"), N_("touches"), N_("breathes at"), N_("gazes at"), N_("shoots at"),
};
static_assert(std::size(monster_attack_verb) == ATT_MAX);

struct monster_breath {
    const char* desc;
    wchar_t glyph;
    colour_t colour;
};

// clang-format off
inline constexpr monster_breath monster_breath_data[] = {
    /* desc                            glyph  colour */
    { nullptr,                         L' ',  BLACK },           // DAM_NONE
    { nullptr,                         L' ',  BLACK },           // DAM_PHYSICAL
    { N_("psionic blast"),             L'*',  WHITE },
    { N_("burst of fire"),             L'~',  LAVA },
    { N_("beam of frost"),             L'*',  ICE_COLD_GREEN },
    { N_("gush of acid"),              L'*',  ELECTRIC_BLUE },
    { N_("flood of water"),            L'~',  BRIGHT_BLUE },
    { N_("ray of lightning"),          L'*',  DYNAMIC_YELLOW },
    { N_("burst of noxious fumes"),    L'%',  VENOM_GREEN },
};
// clang-format on
static_assert(std::size(monster_breath_data) == DAM_POISON + 1);

// The kind's attack number num, counted from 1 among those that are not ATT_NONE.
attack monster_attack(const monster* m, int num);
// One of the kind's attacks, each equally likely.
attack monster_attack_random(const monster* m);

// A melee attack at where the monster believes the player is.
void monster_player_attack(monster* m, player* p);
// One try at a ranged attack; true when it used the step.
bool monster_player_ranged_attack(monster* m, player* p);
// A breath weapon from the monster towards the player; the breath may kill it on its way back.
void monster_breath_attack(monster* m, player* p, attack att);
void monster_attack_monster(monster* attacker, monster* target);

// Steals gold (IT_GOLD) or any item (IT_ALL) from the player; true when something was stolen.
bool monster_player_rob(monster* m, player* p, item_t item_type);
// A piece of the player's worn armour rusts.
void monster_item_rust(monster* m, player* p);
// One of the player's items loses its enchantment, or is destroyed.
void monster_item_disenchant(monster* m, player* p);

// The first ammunition in the pack that the wielded ranged weapon fires; none without such a weapon.
item* monster_fitting_ammo(const monster* m);

// Kills the monster; p is the player when the player gets the credit. Always returns none.
monster* monster_die(monster* m, player* p);
