// Benchmark of a fireball of radius 2 in a room with five monsters: the blast area, the damage, the deaths and the messages.
#include <benchmark/benchmark.h>

#include <array>

#include "bench_support.h"
#include "core/utils.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spell_data.h"
#include "spells/spells.h"
#include "world/world.h"

// The player in an emptied room of D1; five hobgoblins around the centre of the blast,
// three of them weak enough to die, are set up again before every fireball.
static void BM_fireball_five_monsters(benchmark::State& state)
{
    bench_game g;
    player* p = morvu->p.get();
    map* d1 = game_map(morvu, 1);
    player_map_enter(p, d1, false);

    for (int y = 2; y <= 12; y++)
        for (int x = 2; x <= 20; x++) {
            if (monster* m = map_get_monster_at(d1, pos_new(x, y, 1)))
                monster_destroy(m);
            d1->grid[y][x].type = LT_FLOOR;
            d1->grid[y][x].sobject = LS_NONE;
            d1->grid[y][x].trap = TT_NONE;
            inv_destroy(&d1->grid[y][x].ilist, false);
        }
    p->pos = pos_new(4, 7, 1);
    player_update_fov(p);
    const position centre = pos_new(12, 7, 1);
    const std::array<position, 5> spots = {pos_new(11, 6, 1), pos_new(12, 6, 1), pos_new(13, 7, 1), pos_new(12, 8, 1),
                                           pos_new(11, 8, 1)};

    spell fireball = spell_new(SP_BAL);
    damage_ptr dam = damage_new(DAM_FIRE, ATT_MAGIC, 20, DAMO_PLAYER, p);
    const damage_originator damo{DAMO_PLAYER, p};

    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < spots.size(); i++) {
            monster* mon = map_get_monster_at(d1, spots[i]);
            if (!mon) {
                mon = monster_new(MT_HOBGOBLIN, spots[i], 0);
                mon->action = MA_REMAIN;
            }
            mon->hp = mon->hp_max = i < 3 ? 5 : 1000;
        }
        morvu->log->entries.clear();
        morvu->log->buffer.clear();
        state.ResumeTiming();

        benchmark::DoNotOptimize(area_blast(centre, 2, damo, spell_area_pos_hit, &fireball, dam.get(), L'*',
                                            spells[SP_BAL].fg));

        state.PauseTiming();
        game_remove_dead_monsters(morvu);
        for (position pos : spots)
            inv_destroy(map_ilist_at(d1, pos), false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_fireball_five_monsters);
