// Rings: their per-game appearance materials.
#include "items/rings.h"

#include "core/assert.h"
#include "core/game.h"

// Looks up this game's material slot for the kind; both the kind and the slot are asserted in
// range.
item_material_t ring_material(ring_t ring_id)
{
    morvu_assert(ring_id < RT_MAX);
    const int slot = morvu->ring_material_mapping[ring_id];
    morvu_assert(slot >= 0 && slot < static_cast<int>(std::size(ring_materials)));
    return ring_materials[slot];
}
