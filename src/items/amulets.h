// Amulet kinds.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/enumeration.h"

#define AMULET_T_LIST(X) \
    X(AM_AWARENESS) X(AM_SUSTAINMENT) X(AM_UNDEAD_CONTROL) X(AM_NEGATE_SPIRIT) X(AM_NOTHEFT) \
    X(AM_DRAGON_SLAYING) X(AM_POWER) X(AM_REFLECTION) X(AM_VESK)

enum amulet_t : std::uint8_t { AMULET_T_LIST(MORVU_ENUM_VALUE) AM_MAX };

MORVU_ENUM_CONVERTERS(amulet_t, AMULET_T_LIST, AM_MAX)

