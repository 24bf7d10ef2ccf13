// The town's buildings.
#include "town/buildings.h"

#include <algorithm>

#include "core/assert.h"
#include "core/game.h"
#include "core/i18n.h"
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

void building_dndstore_init()
{
    // The stock is created with the item kinds it sells.
}

void building_monastery_init()
{
    // The stock is created with the potions and scrolls it sells.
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
