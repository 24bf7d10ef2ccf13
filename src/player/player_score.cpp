// The score of a finished game.
#include <algorithm>

#include "core/assert.h"
#include "core/game.h"
#include "items/inventory.h"
#include "items/items.h"
#include "player/player.h"

namespace {

// Adds item_price for each item an inventory holds; a null inventory gives 0, and an id that
// game_item_get cannot resolve is skipped.
std::int64_t worth(const inventory* inv)
{
    std::int64_t sum = 0;
    if (!inv)
        return sum;
    for (std::uint32_t oid : inv->content)
        if (const item* it = game_item_get(morvu, oid))
            sum += item_price(it);
    return sum;
}

} // namespace

std::uint64_t player_calc_score(const player* p, bool won)
{
    morvu_assert(p != nullptr && morvu != nullptr);
    // Unpaid taxes may exceed all the money; they never make the score negative.
    std::int64_t score = static_cast<std::int64_t>(player_get_gold(p)) + p->bank_account
                         - static_cast<std::int64_t>(p->outstanding_taxes);
    // Items stored at the player's home count as well as carried ones, so moving goods between
    // them leaves the score unchanged.
    score += worth(p->inventory.get()) + worth(morvu->player_home.get()) + p->experience;
    if (won) {
        // Only a win pays for time left: with 1000 turns to spare at difficulty 2 the bonus is
        // 1000 * 3 = 3000; a game past TIMELIMIT earns 0, not a penalty.
        const std::int64_t spare = std::max<std::int64_t>(0, std::int64_t{TIMELIMIT} - morvu->gtime);
        score += spare * (morvu->difficulty + 1);
    }
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, score));
}
