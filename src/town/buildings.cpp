// The town's buildings.
#include "town/buildings.h"

#include <algorithm>

#include "core/assert.h"
#include "core/game.h"
#include "core/i18n.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/scrolls.h"
#include "player/player.h"

unsigned calc_tax_debt(unsigned income)
{
    return income * std::min<unsigned>(morvu->difficulty, 4) / 20;
}

void building_bank_calc_interest(game* g)
{
    morvu_assert(g != nullptr);
    player* p = g->p.get();
    if (g->gtime % 1000 != 0 || p->bank_account <= 250)
        return;
    const unsigned interest = p->bank_account / 250;
    p->bank_account += interest;
    p->stats.gold_bank_interest += interest;
    p->bank_ieslvtb += interest;
    p->outstanding_taxes += calc_tax_debt(interest);
}

namespace {

// How many of a kind the store stocks.
unsigned store_count(item_t type, unsigned id, bool wizard)
{
    switch (type) {
    case IT_AMMO: return 50;
    case IT_POTION: return wizard ? 10 : potions[id].store_stock;
    case IT_SCROLL: return wizard ? 10 : scrolls[id].store_stock;
    case IT_BOOK: return 1;
    default: return item_data[type].stackable ? (wizard ? 10 : 3) : 1;
    }
}

void stock_add(inventory_ptr* stock, item_t type, unsigned id, unsigned count)
{
    item* it = item_new(type, id);
    it->count = count;
    if (item_data[type].identifyable) {
        it->blessed_known = 1;
        it->bonus_known = 1;
    }
    inv_add(stock, it);
}

} // namespace

void building_dndstore_init()
{
    const bool wizard = morvu->wizard;
    for (int t = IT_AMULET; t < IT_MAX; t++) {
        const auto type = static_cast<item_t>(t);
        if (type == IT_GEM || type == IT_GOLD)
            continue;
        // The kinds chance may choose; the Eye of Vesk and the cure are never for sale.
        for (unsigned id = 0; id < item_data[type].max_id; id++)
            if (wizard || item_obtainable(type, id))
                if (const unsigned count = store_count(type, id, wizard); count > 0)
                    stock_add(&morvu->store_stock, type, id, count);
    }
}

void building_monastery_init()
{
    stock_add(&morvu->monastery_stock, IT_POTION, PO_HEAL, 5);
    stock_add(&morvu->monastery_stock, IT_POTION, PO_MAX_HP, 1);
    stock_add(&morvu->monastery_stock, IT_POTION, PO_RECOVERY, 5);
    stock_add(&morvu->monastery_stock, IT_POTION, PO_WATER, 1);
    stock_add(&morvu->monastery_stock, IT_SCROLL, ST_REMOVE_CURSE, 3);
}

namespace {

// The buildings open their doors with their trades; until then they say so.
int closed(player*)
{
    log_add_entry(morvu->log.get(), "%s", _("Not available yet."));
    return 0;
}

} // namespace

int building_bank(player* p) { return closed(p); }
int building_vrs(player* p) { return closed(p); }
int building_home(player* p) { return closed(p); }
int building_dndstore(player* p) { return closed(p); }
int building_tradepost(player* p) { return closed(p); }
int building_monastery(player* p) { return closed(p); }
int building_school(player* p) { return closed(p); }
