// Amulet kinds.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "core/enumeration.h"
#include "items/items.h"

#define AMULET_T_LIST(X) \
    X(AM_AWARENESS) X(AM_SUSTAINMENT) X(AM_UNDEAD_CONTROL) X(AM_NEGATE_SPIRIT) X(AM_NOTHEFT) \
    X(AM_DRAGON_SLAYING) X(AM_POWER) X(AM_REFLECTION) X(AM_VESK)

enum amulet_t : std::uint8_t { AMULET_T_LIST(MORVU_ENUM_VALUE) AM_MAX };

MORVU_ENUM_CONVERTERS(amulet_t, AMULET_T_LIST, AM_MAX)

// The materials of the amulet appearances; the game maps each kind to one of them.
inline constexpr item_material_t amulet_materials[] = {
    IM_GOLD, IM_SILVER, IM_PLATINUM, IM_SILVER, IM_COPPER, IM_STEEL, IM_GLASS, IM_BONE, IM_GEMSTONE,
};
static_assert(std::size(amulet_materials) == AM_MAX);
