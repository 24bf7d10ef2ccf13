// Armour: the values read from the kind table.
#include "items/armour.h"

#include <algorithm>

#include "core/assert.h"

static const armour_data& armour_row(const item* it)
{
    // Every accessor asserts it has armour of a known kind before indexing the table by id.
    morvu_assert(it != nullptr && it->type == IT_ARMOUR && it->id < AT_MAX);
    return armours[it->id];
}

int armour_base_ac(const item* it) { return armour_row(it).ac; }

// A negative condition bonus can lower it, but never below 0: ac 1 with bonus -3 gives 0.
int armour_ac(const item* it) { return std::max(0, armour_base_ac(it) + item_condition_bonus(it)); }

effect_t armour_effect(const item* it) { return armour_row(it).et; }

armour_t armour_disguise(const item* it) { return armour_row(it).disguise; }

bool armour_unique(const item* it) { return armour_row(it).unique; }
