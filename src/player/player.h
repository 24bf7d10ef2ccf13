// The player character.
#pragma once

#include <cstdint>

#include "core/enumeration.h"

#define PLAYER_SEX_LIST(X) X(PS_NONE) X(PS_MALE) X(PS_FEMALE)

enum player_sex : std::int8_t { PLAYER_SEX_LIST(MORVU_ENUM_VALUE) PS_MAX };

inline constexpr std::array player_sex_names{PLAYER_SEX_LIST(MORVU_ENUM_NAME)};
static_assert(player_sex_names.size() == PS_MAX);

constexpr const char* player_sex_string(player_sex s) { return enum_name(player_sex_names, static_cast<std::size_t>(s)); }
constexpr player_sex player_sex_value(std::string_view name) { return static_cast<player_sex>(enum_value(player_sex_names, name)); }

// Causes of the end of a game.
#define PLAYER_COD_LIST(X) \
    X(PD_NONE) X(PD_EFFECT) X(PD_LASTLEVEL) X(PD_MONSTER) X(PD_SPHERE) X(PD_TRAP) X(PD_MAP) \
    X(PD_SPELL) X(PD_CURSE) X(PD_SOBJECT) X(PD_STUCK) X(PD_DROWNED) X(PD_MELTED) X(PD_GENOCIDE) \
    X(PD_TOO_LATE) X(PD_WON) X(PD_LOST) X(PD_QUIT) X(PD_RICOCHET)

enum player_cod : std::uint8_t { PLAYER_COD_LIST(MORVU_ENUM_VALUE) PD_MAX };

inline constexpr std::array player_cod_names{PLAYER_COD_LIST(MORVU_ENUM_NAME)};
static_assert(player_cod_names.size() == PD_MAX);

constexpr const char* player_cod_string(player_cod c) { return enum_name(player_cod_names, c); }
constexpr player_cod player_cod_value(std::string_view name) { return static_cast<player_cod>(enum_value(player_cod_names, name)); }
