// Benchmark of a fired arrow: the shot from the quiver, its 10-cell flight with the hit, and where it lands.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"

// The player on an open row of D1 with a bow, an orc ten cells away that is
// kept alive; the pile under it and the log are cleared now and then.
static void BM_weapon_fire_10_cells(benchmark::State& state)
{
    bench_game g;
    player* p = morvu->p.get();
    map* d1 = game_map(morvu, 1);
    player_map_enter(p, d1, false);

    const int y = 10;
    for (int x = 1; x <= 20; x++) {
        if (monster* m = map_get_monster_at(d1, pos_new(x, y, 1)))
            monster_destroy(m);
        d1->grid[y][x].type = LT_FLOOR;
        d1->grid[y][x].sobject = LS_NONE;
        d1->grid[y][x].trap = TT_NONE;
        inv_destroy(&d1->grid[y][x].ilist, false);
    }
    p->pos = pos_new(5, y, 1);
    const position target = pos_new(15, y, 1);
    monster* orc = monster_new(MT_ORC, target, 0);
    orc->action = MA_REMAIN;
    player_update_fov(p);

    item* bow = item_new(IT_WEAPON, WT_BOW);
    inv_add(&p->inventory, bow);
    p->eq_weapon = bow->oid;
    item* arrows = item_new(IT_AMMO, AMT_ARROW);
    arrows->count = 10;
    inv_add(&p->inventory, arrows);
    p->eq_quiver = arrows->oid;

    unsigned shots = 0;
    for (auto _ : state) {
        arrows->count = 10;
        orc->hp = orc->hp_max = 1000000;
        benchmark::DoNotOptimize(weapon_fire(p, target));
        if (++shots % 256 == 0) {
            state.PauseTiming();
            inv_destroy(&d1->grid[y][target.x].ilist, false);
            morvu->log->entries.clear();
            morvu->log->buffer.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_weapon_fire_10_cells);
