// Weapons and ammunition.
#pragma once

#include <cstddef>
#include <cstdint>

#include <iterator>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "core/enumeration.h"
#include "core/i18n.h"
#include "core/position.h"
#include "items/items.h"

enum weapon_class : std::uint8_t { WC_MELEE, WC_RANGED, WC_MAX };
enum ammo_class : std::uint8_t { AMMO_SLING, AMMO_BOW, AMMO_CROSSBOW, AMMO_MAX };

inline constexpr const char* ammo_class_name[] = {N_("sling"), N_("bow"), N_("crossbow")};
static_assert(std::size(ammo_class_name) == AMMO_MAX);

#define AMMO_T_LIST(X) X(AMT_STONE) X(AMT_SBULLET) X(AMT_OARROW) X(AMT_ARROW) X(AMT_BOLT)

enum ammo_t : std::uint8_t { AMMO_T_LIST(MORVU_ENUM_VALUE) AMT_MAX };

MORVU_ENUM_CONVERTERS(ammo_t, AMMO_T_LIST, AMT_MAX)

struct ammo_data {
    ammo_t type;
    const char* name;
    ammo_class ac;
    int damage;
    int accuracy;
    item_material_t material;
    unsigned weight;
    unsigned price;
    bool obtainable;
};

// clang-format off
inline constexpr ammo_data ammos[] = {
    /* type          name                 ac              dmg  acc  material   weight  price  obt */
    { AMT_STONE,    N_("pebble"),        AMMO_SLING,     2,   1,   IM_STONE,  100,    1,     0 },
    { AMT_SBULLET,  N_("sling bullet"),  AMMO_SLING,     4,   2,   IM_LEAD,   50,     3,     1 },
    { AMT_OARROW,   N_("orcish arrow"),  AMMO_BOW,       6,   2,   IM_WOOD,   90,     4,     0 },
    { AMT_ARROW,    N_("arrow"),         AMMO_BOW,       8,   3,   IM_WOOD,   80,     5,     1 },
    { AMT_BOLT,     N_("bolt"),          AMMO_CROSSBOW,  10,  4,   IM_IRON,   100,    10,    0 },
};
// clang-format on
static_assert(std::size(ammos) == AMT_MAX);

#define WEAPON_T_LIST(X) \
    X(WT_ODAGGER) X(WT_DAGGER) X(WT_SLING) X(WT_OSHORTSWORD) X(WT_SHORTSWORD) \
    X(WT_ESHORTSWORD) X(WT_OSPEAR) X(WT_SPEAR) X(WT_ESPEAR) X(WT_OBOW) \
    X(WT_BOW) X(WT_CLUB) X(WT_MACE) X(WT_FLAIL) X(WT_BATTLEAXE) \
    X(WT_CROSSBOW) X(WT_LONGSWORD) X(WT_ELONGSWORD) X(WT_2SWORD) X(WT_SWORDSLASHING) \
    X(WT_LANCEOFDEATH) X(WT_VORPALBLADE) X(WT_SLAYER) X(WT_SUNSWORD) X(WT_QUESSAR)

enum weapon_t : std::uint8_t { WEAPON_T_LIST(MORVU_ENUM_VALUE) WT_MAX };

MORVU_ENUM_CONVERTERS(weapon_t, WEAPON_T_LIST, WT_MAX)

struct weapon_data {
    weapon_t type;
    const char* name;
    const char* short_name;
    weapon_class wc;
    ammo_class ammo;
    int damage;
    int accuracy;
    item_material_t material;
    unsigned weight;
    unsigned price;
    bool twohanded;
    bool unique;
    bool article;
    bool obtainable;
    bool throwable;
};

// clang-format off
inline constexpr weapon_data weapons[] = {
    /* type               name                              short_name              wc          ammo            dmg  acc  material     weight  price   2h  uniq  art  obt  throw */
    { WT_ODAGGER,        N_("orcish dagger"),              N_("orc dagger"),       WC_MELEE,   AMMO_MAX,       2,   3,   IM_IRON,     850,    6,      0,  0,    1,   0,   1 },
    { WT_DAGGER,         N_("dagger"),                     N_("dagger"),           WC_MELEE,   AMMO_MAX,       3,   5,   IM_IRON,     600,    10,     0,  0,    1,   1,   1 },
    { WT_SLING,          N_("sling"),                      N_("sling"),            WC_RANGED,  AMMO_SLING,     1,   3,   IM_CLOTH,    200,    15,     1,  0,    1,   1,   0 },
    { WT_OSHORTSWORD,    N_("orcish short sword"),         N_("orc short sword"),  WC_MELEE,   AMMO_MAX,       5,   2,   IM_IRON,     1200,   30,     0,  0,    1,   0,   0 },
    { WT_SHORTSWORD,     N_("short sword"),                N_("short sword"),      WC_MELEE,   AMMO_MAX,       6,   3,   IM_IRON,     900,    60,     0,  0,    1,   1,   0 },
    { WT_ESHORTSWORD,    N_("elven short sword"),          N_("elf short sword"),  WC_MELEE,   AMMO_MAX,       9,   4,   IM_MITHRIL,  750,    100,    0,  0,    1,   0,   0 },
    { WT_OSPEAR,         N_("orcish spear"),               N_("orc spear"),        WC_MELEE,   AMMO_MAX,       8,   2,   IM_WOOD,     2100,   75,     0,  0,    1,   0,   1 },
    { WT_SPEAR,          N_("spear"),                      N_("spear"),            WC_MELEE,   AMMO_MAX,       10,  3,   IM_WOOD,     1800,   120,    0,  0,    1,   1,   1 },
    { WT_ESPEAR,         N_("elven spear"),                N_("elf spear"),        WC_MELEE,   AMMO_MAX,       11,  4,   IM_WOOD,     1600,   140,    0,  0,    1,   0,   1 },
    { WT_OBOW,           N_("orcish bow"),                 N_("orc bow"),          WC_RANGED,  AMMO_BOW,       2,   3,   IM_WOOD,     1300,   160,    1,  0,    1,   0,   0 },
    { WT_BOW,            N_("bow"),                        N_("bow"),              WC_RANGED,  AMMO_BOW,       3,   4,   IM_WOOD,     1000,   220,    1,  0,    1,   1,   0 },
    { WT_CLUB,           N_("heavy club"),                 N_("club"),             WC_MELEE,   AMMO_MAX,       10,  2,   IM_WOOD,     3500,   50,     0,  0,    1,   0,   0 },
    { WT_MACE,           N_("mace"),                       N_("mace"),             WC_MELEE,   AMMO_MAX,       12,  3,   IM_IRON,     2600,   160,    0,  0,    1,   1,   0 },
    { WT_FLAIL,          N_("flail"),                      N_("flail"),            WC_MELEE,   AMMO_MAX,       14,  2,   IM_WOOD,     2900,   195,    1,  0,    1,   1,   0 },
    { WT_BATTLEAXE,      N_("battle-axe"),                 N_("battle-axe"),       WC_MELEE,   AMMO_MAX,       18,  2,   IM_IRON,     2700,   350,    1,  0,    1,   1,   0 },
    { WT_CROSSBOW,       N_("crossbow"),                   N_("crossbow"),         WC_RANGED,  AMMO_CROSSBOW,  5,   3,   IM_WOOD,     3500,   600,    1,  0,    1,   0,   0 },
    { WT_LONGSWORD,      N_("longsword"),                  N_("longsword"),        WC_MELEE,   AMMO_MAX,       22,  3,   IM_IRON,     1950,   550,    0,  0,    1,   1,   0 },
    { WT_ELONGSWORD,     N_("elven longsword"),            N_("elf longsword"),    WC_MELEE,   AMMO_MAX,       24,  4,   IM_MITHRIL,  1600,   900,    0,  0,    1,   0,   0 },
    { WT_2SWORD,         N_("two-handed sword"),           N_("2-handed sword"),   WC_MELEE,   AMMO_MAX,       26,  4,   IM_IRON,     3600,   1000,   1,  0,    1,   1,   0 },
    { WT_SWORDSLASHING,  N_("Sword of Slashing"),          N_("S. of Slashing"),   WC_MELEE,   AMMO_MAX,       30,  5,   IM_STEEL,    2200,   6000,   0,  1,    1,   0,   0 },
    { WT_LANCEOFDEATH,   N_("lance of death"),             N_("lance of death"),   WC_MELEE,   AMMO_MAX,       20,  3,   IM_WOOD,     2900,   65000,  1,  1,    1,   1,   0 },
    { WT_VORPALBLADE,    N_("Vorpal blade"),               N_("Vorpal blade"),     WC_MELEE,   AMMO_MAX,       22,  3,   IM_STEEL,    1600,   3800,   0,  1,    1,   0,   0 },
    { WT_SLAYER,         N_("Slayer"),                     N_("Slayer"),           WC_MELEE,   AMMO_MAX,       30,  5,   IM_STEEL,    1800,   6800,   0,  1,    0,   0,   0 },
    { WT_SUNSWORD,       N_("Sunsword"),                   N_("Sunsword"),         WC_MELEE,   AMMO_MAX,       32,  6,   IM_STEEL,    1800,   7000,   0,  1,    1,   0,   0 },
    { WT_QUESSAR,        N_("Quessar's flailing hammer"),  N_("Quessar's"),        WC_MELEE,   AMMO_MAX,       35,  6,   IM_STEEL,    5800,   10000,  1,  1,    0,   0,   0 },
};
// clang-format on
static_assert(std::size(weapons) == WT_MAX);

struct damage_originator;
struct map;
struct monster;
struct player;
enum monster_t : std::uint8_t;

int weapon_acc(const item* weapon);
int weapon_damage(const item* weapon);
bool weapon_is_ranged(const item* weapon);
int ammo_accuracy(const item* ammo);
// Base damage and condition, never below 0.
int ammo_damage(const item* ammo);
// The physical damage of a shot: weapon and ammunition, and for a monster's
// shot a roll up to its level and the difficulty.
damage_ptr weapon_get_ranged_damage(const damage_originator& damo, const item* weapon, const item* ammo);
// Lays a missile down where its flight ended, ray[idx], stepping back out of
// walls; it may break, and deep water and lava swallow it. Without a cell the
// missile is destroyed. Always true.
bool weapon_ammo_drop(map* m, item* ammo, const std::vector<position>& ray, std::size_t idx);
// Applies the charge a weapon carries to the monster it hit and uses one up;
// returns the monster, or none when that killed it.
monster* weapon_apply_charge(player* p, item* weapon, monster* m);
// Fires the wielded ranged weapon at target, or at one the player chooses when
// target is not valid; true when a shot was fired.
bool weapon_fire(player* p, position target);
// Trajectory handlers (see map_trajectory) for a shot, with data1 the weapon and
// data2 the piece of ammunition, and for a thrown weapon, with data1 the weapon;
// true when the flight ends at ray[idx]. The missile always lands: at the last
// cell of the ray when nothing stopped it before. Not for reflectable flights.
bool weapon_shoot_hit(const std::vector<position>& ray, std::size_t idx, const damage_originator& damo, void* data1,
    void* data2);
bool weapon_throw_pos_hit(const std::vector<position>& ray, std::size_t idx, const damage_originator& damo, void* data1,
    void* data2);
// Swaps the wielded and the secondary weapon.
void weapon_swap(player* p);
// The status line's text for a wielded weapon, at most available_space
// characters ("+0 dagger"); empty when there is no space.
std::string weapon_shortdesc(const item* weapon, unsigned available_space);
// The chance in percent that a blow of the weapon kills a kind outright.
int weapon_instakill_chance(weapon_t wt, monster_t mt);
