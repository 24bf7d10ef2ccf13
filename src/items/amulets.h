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

inline constexpr std::array amulet_t_names{AMULET_T_LIST(MORVU_ENUM_NAME)};
static_assert(amulet_t_names.size() == AM_MAX);

constexpr const char* amulet_t_string(amulet_t t) { return enum_name(amulet_t_names, t); }
constexpr amulet_t amulet_t_value(std::string_view name) { return static_cast<amulet_t>(enum_value(amulet_t_names, name)); }
