// Potion kinds.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/enumeration.h"

#define POTION_T_LIST(X) \
    X(PO_WATER) X(PO_SLEEP) X(PO_HEAL) X(PO_INC_LEVEL) X(PO_INC_RND) X(PO_INC_STR) X(PO_LEARNING) \
    X(PO_INC_WIS) X(PO_INC_CON) X(PO_RECOVERY) X(PO_DIZZINESS) X(PO_OBJ_DETECT) X(PO_MON_DETECT) \
    X(PO_AMNESIA) X(PO_BLINDNESS) X(PO_CONFUSION) X(PO_HEROISM) X(PO_GIANT_STR) X(PO_FIRE_RES) \
    X(PO_TRE_DETECT) X(PO_MAX_HP) X(PO_INC_MP) X(PO_POISON) X(PO_SEE_INVISIBLE) X(PO_LEVITATION) \
    X(PO_CURE_DIANTHR)

enum potion_t : std::uint8_t { POTION_T_LIST(MORVU_ENUM_VALUE) PO_MAX };

MORVU_ENUM_CONVERTERS(potion_t, POTION_T_LIST)
static_assert(potion_t_names.size() == PO_MAX);

