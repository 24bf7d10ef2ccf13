// Amulet kinds and their appearance materials.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "combat/effects.h"
#include "core/enumeration.h"
#include "core/i18n.h"
#include "items/items.h"

// A known talisman is named "talisman of ...", an amulet "amulet of ...".
enum amulet_type : std::uint8_t { AMULET, TALISMAN };

#define AMULET_T_LIST(X) \
    X(AM_AWARENESS) X(AM_SUSTAINMENT) X(AM_UNDEAD_CONTROL) X(AM_NEGATE_SPIRIT) X(AM_NOTHEFT) \
    X(AM_DRAGON_SLAYING) X(AM_POWER) X(AM_REFLECTION) X(AM_VESK)

enum amulet_t : std::uint8_t { AMULET_T_LIST(MORVU_ENUM_VALUE) AM_MAX };

MORVU_ENUM_CONVERTERS(amulet_t, AMULET_T_LIST, AM_MAX)

struct amulet_data {
    amulet_t id;
    amulet_type typ;
    const char* name;
    effect_t effect;
    unsigned price;
};

// Names are translated with the context "amulet".
// clang-format off
inline constexpr amulet_data amulets[] = {
    /* id                  typ       name                   effect                  price */
    { AM_AWARENESS,       AMULET,   N_("awareness"),       ET_AWARENESS,           400 },
    { AM_SUSTAINMENT,     AMULET,   N_("sustainment"),     ET_SUSTAINMENT,         400 },
    { AM_UNDEAD_CONTROL,  TALISMAN, N_("undead control"),  ET_UNDEAD_PROTECTION,   5000 },
    { AM_NEGATE_SPIRIT,   TALISMAN, N_("negate spirit"),   ET_SPIRIT_PROTECTION,   5000 },
    { AM_NOTHEFT,         TALISMAN, N_("theft prevention"), ET_NOTHEFT,            6000 },
    { AM_DRAGON_SLAYING,  TALISMAN, N_("dragon slaying"),  ET_NONE,                6000 },
    { AM_POWER,           AMULET,   N_("power"),           ET_NONE,                8000 },
    { AM_REFLECTION,      AMULET,   N_("reflection"),      ET_REFLECTION,          8000 },
    { AM_VESK,            AMULET,   N_("Eye of Vesk"),     ET_INFRAVISION,         9000 },
};
// clang-format on
static_assert(std::size(amulets) == AM_MAX);

// The materials of the amulet appearances; the game maps each kind to one of them.
inline constexpr item_material_t amulet_materials[] = {
    IM_GOLD, IM_SILVER, IM_PLATINUM, IM_SILVER, IM_COPPER, IM_STEEL, IM_GLASS, IM_BONE, IM_GEMSTONE,
};
static_assert(std::size(amulet_materials) == AM_MAX);

// The appearance material of the kind in this game.
item_material_t amulet_material(amulet_t amulet_id);
