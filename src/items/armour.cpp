// Armour.
#include "items/armour.h"

#include <algorithm>

#include "core/assert.h"

int armour_class_of(const item* it)
{
    morvu_assert(it != nullptr && it->type == IT_ARMOUR && it->id < AT_MAX);
    return std::max(0, armours[it->id].ac + item_condition_bonus(it));
}
