// Potions: their per-game appearances.
#include "items/potions.h"

#include "core/assert.h"
#include "core/game.h"
#include "items/items.h"

static const potion_appearance& appearance(unsigned potion_id)
{
    morvu_assert(potion_id < PO_MAX);
    const int row = morvu->potion_desc_mapping[potion_id];
    morvu_assert(row >= 0 && row < static_cast<int>(std::size(potion_obfuscation)));
    return potion_obfuscation[row];
}

const char* potion_desc(unsigned potion_id)
{
    return item_ctx_gettext("potion", appearance(potion_id).desc);
}

colour_t potion_colour(unsigned potion_id)
{
    return appearance(potion_id).fg;
}
