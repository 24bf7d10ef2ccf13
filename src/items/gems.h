// Gem kinds: treasure priced by size.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "core/colours.h"
#include "core/enumeration.h"
#include "core/i18n.h"

#define GEM_T_LIST(X) X(GT_DIAMOND) X(GT_RUBY) X(GT_EMERALD) X(GT_SAPPHIRE)

enum gem_t : std::uint8_t { GEM_T_LIST(MORVU_ENUM_VALUE) GT_MAX };

MORVU_ENUM_CONVERTERS(gem_t, GEM_T_LIST, GT_MAX)

struct gem_data {
    gem_t id;
    const char* name;
    colour_t fg;
    // Gold per carat.
    unsigned price;
};

// clang-format off
inline constexpr gem_data gems[] = {
    /* id            name              fg                   price */
    { GT_DIAMOND,   N_("diamond"),    CHALKY_BLUE_WHITE,   50 },
    { GT_RUBY,      N_("ruby"),       LUMINOUS_RED,        40 },
    { GT_EMERALD,   N_("emerald"),    LIGHT_BRIGHT_GREEN,  30 },
    { GT_SAPPHIRE,  N_("sapphire"),   BRIGHT_BLUE,         20 },
};
// clang-format on
static_assert(std::size(gems) == GT_MAX);

struct item;

// Each takes a gem of a valid kind; a gem's size in carats is its bonus.
const char* gem_name(const item* gem);
colour_t gem_colour(const item* gem);
int gem_size(const item* gem);
int gem_price(const item* gem);
// Grams: a thousand carats make one.
unsigned gem_weight(const item* gem);
