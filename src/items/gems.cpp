// Gems.
#include "items/gems.h"

#include <algorithm>

#include "core/assert.h"
#include "items/items.h"

static const gem_data& gem_row(const item* gem)
{
    morvu_assert(gem != nullptr && gem->type == IT_GEM && gem->id < GT_MAX);
    return gems[gem->id];
}

const char* gem_name(const item* gem) { return _(gem_row(gem).name); }
colour_t gem_colour(const item* gem) { return gem_row(gem).fg; }

int gem_size(const item* gem)
{
    // Called only for its assertion on the gem's kind; the size itself is the bonus, not a table
    // value.
    gem_row(gem);
    return gem->bonus;
}

int gem_price(const item* gem) { return gem->bonus * static_cast<int>(gem_row(gem).price); }

unsigned gem_weight(const item* gem)
{
    // Negative sizes count as zero and the division truncates: 2500 carats weigh 2 grams, and 999
    // weigh none.
    return static_cast<unsigned>(std::max(gem_size(gem), 0)) / 1000;
}
