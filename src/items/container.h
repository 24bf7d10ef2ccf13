// Containers: opening, filling, emptying and their traps.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "core/enumeration.h"
#include "core/i18n.h"
#include "items/items.h"

#define CONTAINER_T_LIST(X) X(CT_BAG) X(CT_CASKET) X(CT_CHEST) X(CT_CRATE)

enum container_t : std::uint8_t { CONTAINER_T_LIST(MORVU_ENUM_VALUE) CT_MAX };

MORVU_ENUM_CONVERTERS(container_t, CONTAINER_T_LIST, CT_MAX)

struct container_data {
    container_t id;
    const char* name;
    unsigned weight;
    item_material_t material;
    unsigned price;
};

// clang-format off
inline constexpr container_data containers[] = {
    /* id          name            weight  material   price */
    { CT_BAG,      N_("bag"),      375,    IM_CLOTH,  15 },
    { CT_CASKET,   N_("casket"),   3900,   IM_WOOD,   30 },
    { CT_CHEST,    N_("chest"),    13500,  IM_WOOD,   70 },
    { CT_CRATE,    N_("crate"),    65000,  IM_WOOD,   100 },
};
// clang-format on
static_assert(std::size(containers) == CT_MAX);

struct player;

// Opens a container lying at the player's feet; false when there is none.
bool container_open_here(player* p);
// Disarms a trapped container at the player's feet; false when there is none.
bool container_disarm_here(player* p);
