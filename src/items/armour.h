// Armour: kinds, categories and armour class.
#pragma once

#include <cstdint>
#include <iterator>

#include "combat/effects.h"
#include "core/enumeration.h"
#include "core/i18n.h"
#include "items/items.h"

// The slot a piece occupies; AC_MAX counts the six categories.
enum armour_class : std::uint8_t { AC_BOOTS, AC_CLOAK, AC_GLOVES, AC_HELMET, AC_SHIELD, AC_SUIT, AC_MAX };

// The order of this list must match the rows of armours, since ids index the table and the
// static_assert checks only its size.
#define ARMOUR_T_LIST(X) \
    X(AT_CLOAK) X(AT_LGLOVES) X(AT_LBOOTS) X(AT_LHELMET) X(AT_LEATHER) \
    X(AT_WSHIELD) X(AT_SLEATHER) X(AT_RINGMAIL) X(AT_LSHIELD) X(AT_CHAINHOOD) \
    X(AT_CHAINMAIL) X(AT_SPLINTMAIL) X(AT_PHELMET) X(AT_PBOOTS) X(AT_PLATEMAIL) \
    X(AT_SSHIELD) X(AT_SPLATEMAIL) X(AT_ELVENCHAIN)

// AT_MAX follows the 18 kinds, so it equals 18, and the table uses it as the no-disguise marker.
enum armour_t : std::uint8_t { ARMOUR_T_LIST(MORVU_ENUM_VALUE) AT_MAX };

MORVU_ENUM_CONVERTERS(armour_t, ARMOUR_T_LIST, AT_MAX)

struct armour_data {
    // Must equal the row's index, as the table is read by id.
    armour_t id;
    // Untranslated name, marked for translation with N_.
    const char* name;
    // Base armour class before condition; elven chain has the highest, 12.
    int ac;
    // One of armour_class, e.g. AC_SUIT for the body pieces.
    armour_class category;
    item_material_t material;
    // Effect granted while worn; every row here has ET_NONE.
    effect_t et;
    // Elven chain weighs 8500, less than every suit from ring mail up.
    unsigned weight;
    unsigned price;
    // AT_MAX in every row, so each kind is named as itself.
    armour_t disguise;
    // Cleared for the plate pieces, the stainless pieces and elven chain, and set for the rest.
    bool obtainable;
    // Set only for elven chain.
    bool unique;
};

// clang-format off
inline constexpr armour_data armours[] = {
    /* id              name                           ac   category    material     et        weight  price   disguise  obt  uniq */
    { AT_CLOAK,       N_("cloak"),                   1,   AC_CLOAK,   IM_CLOTH,    ET_NONE,  400,    15,     AT_MAX,   1,   0 },
    { AT_LGLOVES,     N_("pair of leather gloves"),  1,   AC_GLOVES,  IM_LEATHER,  ET_NONE,  800,    25,     AT_MAX,   1,   0 },
    { AT_LBOOTS,      N_("pair of leather boots"),   1,   AC_BOOTS,   IM_LEATHER,  ET_NONE,  1800,   25,     AT_MAX,   1,   0 },
    { AT_LHELMET,     N_("leather helmet"),          1,   AC_HELMET,  IM_LEATHER,  ET_NONE,  2200,   25,     AT_MAX,   1,   0 },
    { AT_LEATHER,     N_("leather armour"),          2,   AC_SUIT,    IM_LEATHER,  ET_NONE,  4000,   40,     AT_MAX,   1,   0 },
    { AT_WSHIELD,     N_("wooden shield"),           1,   AC_SHIELD,  IM_WOOD,     ET_NONE,  3500,   25,     AT_MAX,   1,   0 },
    { AT_SLEATHER,    N_("studded leather armour"),  3,   AC_SUIT,    IM_LEATHER,  ET_NONE,  7500,   80,     AT_MAX,   1,   0 },
    { AT_RINGMAIL,    N_("ring mail"),               5,   AC_SUIT,    IM_IRON,     ET_NONE,  10000,  320,    AT_MAX,   1,   0 },
    { AT_LSHIELD,     N_("large shield"),            2,   AC_SHIELD,  IM_IRON,     ET_NONE,  7800,   125,    AT_MAX,   1,   0 },
    { AT_CHAINHOOD,   N_("chainmail hood"),          2,   AC_HELMET,  IM_IRON,     ET_NONE,  3400,   180,    AT_MAX,   1,   0 },
    { AT_CHAINMAIL,   N_("chain mail"),              6,   AC_SUIT,    IM_IRON,     ET_NONE,  11500,  600,    AT_MAX,   1,   0 },
    { AT_SPLINTMAIL,  N_("splint mail"),             7,   AC_SUIT,    IM_IRON,     ET_NONE,  13000,  1000,   AT_MAX,   1,   0 },
    { AT_PHELMET,     N_("plate helmet"),            3,   AC_HELMET,  IM_IRON,     ET_NONE,  2800,   450,    AT_MAX,   0,   0 },
    { AT_PBOOTS,      N_("pair of plate boots"),     3,   AC_BOOTS,   IM_IRON,     ET_NONE,  3400,   450,    AT_MAX,   0,   0 },
    { AT_PLATEMAIL,   N_("plate mail"),              8,   AC_SUIT,    IM_IRON,     ET_NONE,  17500,  2200,   AT_MAX,   0,   0 },
    { AT_SSHIELD,     N_("stainless shield"),        4,   AC_SHIELD,  IM_STEEL,    ET_NONE,  8000,   880,    AT_MAX,   0,   0 },
    { AT_SPLATEMAIL,  N_("stainless plate mail"),    9,   AC_SUIT,    IM_STEEL,    ET_NONE,  19000,  3800,   AT_MAX,   0,   0 },
    { AT_ELVENCHAIN,  N_("elven chain"),             12,  AC_SUIT,    IM_MITHRIL,  ET_NONE,  8500,   16400,  AT_MAX,   0,   1 },
};
// clang-format on
static_assert(std::size(armours) == AT_MAX);

// Each takes a piece of armour of a valid kind.
int armour_base_ac(const item* it);
// Base and condition, never below 0.
int armour_ac(const item* it);
// The effect the piece grants while worn, ET_NONE for none.
effect_t armour_effect(const item* it);
// The kind an unidentified piece is named as; AT_MAX for its own name.
armour_t armour_disguise(const item* it);
// At most one piece of the kind exists in a game.
bool armour_unique(const item* it);
