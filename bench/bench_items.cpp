// Naming the items of a typical pack, as the inventory window and the status line do.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "combat/effects.h"
#include "items/amulets.h"
#include "items/armour.h"
#include "items/container.h"
#include "items/gems.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/rings.h"
#include "items/scrolls.h"
#include "items/weapons.h"
#include "player/player.h"
#include "spells/spells.h"

namespace {

// Twenty items of every type, some known, some blessed, worn, stacked or noted.
std::vector<item*> typical_pack()
{
    // Each row gives an item's type, its id within that type, its count and its bonus.
    const struct {
        item_t type;
        std::uint32_t id;
        unsigned count;
        int bonus;
    } kinds[] = {
        {IT_WEAPON, WT_DAGGER, 1, 1},      {IT_WEAPON, WT_SLAYER, 1, 2},     {IT_WEAPON, WT_BOW, 1, 0},
        {IT_AMMO, AMT_ARROW, 25, 0},       {IT_ARMOUR, AT_LEATHER, 1, 1},    {IT_ARMOUR, AT_CLOAK, 1, 0},
        {IT_ARMOUR, AT_LHELMET, 1, -1},    {IT_RING, RT_STRENGTH, 1, 2},     {IT_RING, RT_ENERGY, 1, 0},
        {IT_AMULET, AM_AWARENESS, 1, 0},   {IT_POTION, PO_HEAL, 3, 0},       {IT_POTION, PO_SLEEP, 1, 0},
        {IT_POTION, PO_WATER, 2, 0},       {IT_SCROLL, ST_IDENTIFY, 2, 0},   {IT_SCROLL, ST_BLANK, 1, 0},
        {IT_SCROLL, ST_TELEPORT, 4, 0},    {IT_BOOK, SP_MLE, 1, 0},          {IT_GEM, GT_RUBY, 2, 5},
        {IT_GOLD, 120, 120, 0},            {IT_CONTAINER, CT_BAG, 1, 0},
    };
    player* p = morvu->p.get();
    std::vector<item*> pack;
    for (const auto& k : kinds) {
        item* it = item_new(k.type, k.id);
        it->count = k.count;
        it->bonus = k.bonus;
        pack.push_back(it);
    }
    // What the player has learnt of them.
    p->identified_potions[PO_HEAL] = 1;
    p->identified_scrolls[ST_IDENTIFY] = 1;
    p->identified_rings[RT_STRENGTH] = 1;
    // The dagger, the slayer, the leather armour, the strength ring and the healing potion, by
    // their places in the table.
    for (item* it : {pack[0], pack[1], pack[4], pack[7], pack[10]}) {
        it->blessed_known = 1;
        it->bonus_known = 1;
    }
    pack[0]->blessed = 1;
    // pack[6] is the helmet: rusty, cursed, and its blessing known. pack[5] is the cloak, corroded
    // and given a speed effect.
    pack[6]->rusty = 1;
    pack[6]->cursed = 1;
    pack[6]->blessed_known = 1;
    pack[5]->corroded = 2;
    // pack[8] is the energy ring and pack[13] the identify scroll.
    pack[8]->notes = "try on later";
    pack[13]->notes = "id";
    item_effect_add(pack[5], effect_new(ET_SPEED));
    return pack;
}

} // namespace

// One figure is the whole pack named, as the inventory window lists it.
static void BM_item_describe_pack(benchmark::State& state)
{
    bench_game g;
    const std::vector<item*> pack = typical_pack();
    const player* p = morvu->p.get();
    // Whether the player knows each item is worked out once, before timing, so the loop times only
    // the naming.
    std::vector<bool> known;
    for (const item* it : pack)
        known.push_back(player_item_known(p, it));
    std::size_t length = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < pack.size(); i++) {
            const std::string name = item_describe_gc(pack[i], known[i], false, false, GC_NOM);
            // The lengths are added up so that the names are not optimised away.
            length += name.size();
        }
        benchmark::DoNotOptimize(length);
    }
    // Twenty, from the table, so the time per item is the figure divided by this.
    state.counters["items"] = static_cast<double>(pack.size());
}
BENCHMARK(BM_item_describe_pack);
