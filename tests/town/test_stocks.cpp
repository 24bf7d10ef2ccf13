// The goods the store and the monastery start a game with.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "core/game.h"
#include "items/container.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/scrolls.h"
#include "items/weapons.h"
#include "support/game_fixture.h"
#include "town/buildings.h"

namespace {

using stock_counts = std::map<std::pair<item_t, unsigned>, unsigned>;

// Sums the count of every stack per (type, id) pair, so two stacks of one kind add into a single
// entry. For each identifyable item it also expects that both its blessing and its bonus are
// already known, naming the type and id when that fails.
stock_counts counts_of(const inventory* stock)
{
    stock_counts counts;
    for (unsigned i = 0; i < inv_length(stock); i++) {
        const item* it = inv_get(stock, i);
        if (item_data[it->type].identifyable) {
            EXPECT_TRUE(it->blessed_known && it->bonus_known) << item_t_string(it->type) << " " << it->id;
        }
        // operator[] starts an unseen key at zero, so stacks of 20 and 30 of one kind sum to 50.
        counts[{it->type, it->id}] += it->count;
    }
    return counts;
}

// Adds nothing to game_test; it only gives these tests a fixture name of their own.
class Stocks : public game_test {};

} // namespace

TEST_F(Stocks, TheStoreSellsWhatMayBeStockedInItsAmounts)
{
    const stock_counts store = counts_of(morvu->store_stock.get());
    // Every kind in stock must be one that item_obtainable accepts, and it may never be gems or
    // gold.
    for (const auto& [kind, count] : store) {
        SCOPED_TRACE(std::string(item_t_string(kind.first)) + " " + std::to_string(kind.second));
        EXPECT_TRUE(item_obtainable(kind.first, kind.second));
        EXPECT_NE(kind.first, IT_GEM);
        EXPECT_NE(kind.first, IT_GOLD);
    }
    struct row {
        item_t type;
        unsigned id, count;
    };
    // Each row names a kind that must be in stock with exactly this summed count. The potion and
    // scroll counts come from the store_stock fields of their tables rather than fixed numbers. An
    // ASSERT returns from the whole test, so a missing kind stops the rows after it from being
    // checked.
    for (const row& r : {row{IT_AMMO, AMT_ARROW, 50}, row{IT_POTION, PO_INC_MP, potions[PO_INC_MP].store_stock},
                         row{IT_SCROLL, ST_IDENTIFY, scrolls[ST_IDENTIFY].store_stock}, row{IT_WEAPON, WT_DAGGER, 1},
                         row{IT_CONTAINER, CT_BAG, 1}}) {
        SCOPED_TRACE(std::string(item_t_string(r.type)) + " " + std::to_string(r.id));
        const auto found = store.find({r.type, r.id});
        ASSERT_NE(found, store.end());
        EXPECT_EQ(found->second, r.count);
    }
    // These kinds must be absent: the counts are map lookups, so 0 means no stack of that kind at
    // all.
    EXPECT_EQ(store.count({IT_POTION, PO_CURE_DIANTHR}), 0u);
    EXPECT_EQ(store.count({IT_WEAPON, WT_SWORDSLASHING}), 0u) << "not for sale";
    EXPECT_EQ(store.count({IT_CONTAINER, CT_CHEST}), 0u) << "only bags";
}

TEST_F(Stocks, TheMonasteryKeepsHealingRecoveryHolyWaterAndRemoveCurse)
{
    const stock_counts monastery = counts_of(morvu->monastery_stock.get());
    // Comparing whole maps means the monastery holds exactly these five kinds with these counts
    // and nothing else.
    const stock_counts expected = {{{IT_POTION, PO_HEAL}, 5},     {{IT_POTION, PO_MAX_HP}, 1},
                                   {{IT_POTION, PO_RECOVERY}, 5}, {{IT_POTION, PO_WATER}, 1},
                                   {{IT_SCROLL, ST_REMOVE_CURSE}, 3}};
    EXPECT_EQ(monastery, expected);
}
