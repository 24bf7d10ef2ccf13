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

// The container actions of the player; each spends its own time. Their
// (p, inv, it) shape is that of the item window's actions.

// Opens container, or without one a container chosen from the player's cell,
// springs its trap and shows its content with the get actions.
void container_open(player* p, inventory_ptr* inv, item* container);
// Puts element from the pack into the home storage (inv is the game's home) or
// else into a carried container, or one on the floor when none is carried.
void container_item_add(player* p, inventory_ptr* inv, item* element);
// Takes element out of the container content inv into the pack; a refused
// item stays in the container.
void container_item_unpack(player* p, inventory_ptr* inv, item* element);
// Takes everything out, stopping at the first interruption or refusal.
void container_items_unpack_all(player* p, inventory_ptr* inv, item* it);
// Moves every item of inv into new_inv; what new_inv refuses goes to the
// player's feet. Returns how many new_inv took.
unsigned container_move_content(player* p, inventory_ptr* inv, inventory_ptr* new_inv);
// Tries to disarm a container at the player's feet; whether an attempt was made.
bool container_untrap(player* p);
// The container of floor: none (told with notice), the only one, or the one picked.
item* container_choose(player* p, inventory_ptr* floor, bool notice);
// Whether the trap went off; unless forced, a player who knows of it may avoid it.
bool container_trigger_trap(player* p, item* container, bool force);
