// Amulets: their per-game appearance materials.
#include "items/amulets.h"

#include "core/assert.h"
#include "core/game.h"

item_material_t amulet_material(amulet_t amulet_id)
{
    morvu_assert(amulet_id < AM_MAX);
    // The per-game mapping picks the material this kind shows as; the asserts keep both indices
    // inside their tables.
    const int slot = morvu->amulet_material_mapping[amulet_id];
    morvu_assert(slot >= 0 && slot < static_cast<int>(std::size(amulet_materials)));
    return amulet_materials[slot];
}
