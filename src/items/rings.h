// Ring kinds and their appearance materials.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "combat/effects.h"
#include "core/enumeration.h"
#include "core/i18n.h"
#include "items/items.h"

#define RING_T_LIST(X) \
    X(RT_REGENERATION) X(RT_PROTECTION) X(RT_ENERGY) X(RT_DEXTERITY) X(RT_STRENGTH) X(RT_CLEVERNESS) \
    X(RT_INC_DAMAGE) X(RT_EXTRA_REGEN)

enum ring_t : std::uint8_t { RING_T_LIST(MORVU_ENUM_VALUE) RT_MAX };

MORVU_ENUM_CONVERTERS(ring_t, RING_T_LIST, RT_MAX)

struct ring_data {
    ring_t id;
    const char* name;
    effect_t effect;
    unsigned price;
    bool obtainable;
    // Putting the ring on reveals its bonus.
    bool bonus_obs;
};

// Names are translated with the context "ring".
// clang-format off
inline constexpr ring_data rings[] = {
    /* id                 name                     effect            price  obt  bonus_obs */
    { RT_REGENERATION,   N_("regeneration"),      ET_INC_HP_REGEN,  250,   0,   0 },
    { RT_PROTECTION,     N_("protection"),        ET_PROTECTION,    150,   0,   1 },
    { RT_ENERGY,         N_("energy"),            ET_INC_MP_REGEN,  250,   0,   0 },
    { RT_DEXTERITY,      N_("dexterity"),         ET_INC_DEX,       110,   1,   1 },
    { RT_STRENGTH,       N_("strength"),          ET_INC_STR,       110,   1,   1 },
    { RT_CLEVERNESS,     N_("cleverness"),        ET_INC_INT,       110,   1,   1 },
    { RT_INC_DAMAGE,     N_("increase damage"),   ET_INC_DAMAGE,    150,   0,   0 },
    { RT_EXTRA_REGEN,    N_("extra regeneration"), ET_INC_HP_REGEN, 1000,  0,   0 },
};
// clang-format on
static_assert(std::size(rings) == RT_MAX);

// The materials of the ring appearances; the game maps each kind to one of them.
inline constexpr item_material_t ring_materials[] = {
    IM_GOLD, IM_SILVER, IM_PLATINUM, IM_GEMSTONE, IM_COPPER, IM_STEEL, IM_GLASS, IM_BONE,
};
static_assert(std::size(ring_materials) == RT_MAX);

// The appearance material of the kind in this game.
item_material_t ring_material(ring_t ring_id);
