// Benchmark of a melee exchange: the player's blow and a monster's reply, with their messages.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "dungeon/map.h"
#include "monsters/monster_attack.h"
#include "monsters/monsters.h"
#include "player/player.h"

// The player on D1 beside an orc in plain sight; both are kept alive, and the
// turn's messages are cleared now and then as the passing turns would do.
static void BM_melee_exchange(benchmark::State& state)
{
    bench_game g;
    player* p = morvu->p.get();
    map* d1 = game_map(morvu, 1);
    player_map_enter(p, d1, false);
    position beside = pos_invalid;
    for (int dir = GD_SW; dir < GD_MAX && !pos_valid(beside); dir++) {
        if (dir == GD_CURR)
            continue;
        const position next = pos_move(p->pos, static_cast<direction>(dir));
        if (pos_valid(next) && !map_is_monster_at(d1, next) && map_pos_validate(d1, next, LE_MONSTER, false))
            beside = next;
    }
    if (!pos_valid(beside)) {
        state.SkipWithError("no free cell beside the player");
        return;
    }
    monster* orc = monster_new(MT_ORC, beside, 0);
    player_update_fov(p);
    unsigned exchanges = 0;
    for (auto _ : state) {
        p->hp = 1000000;
        orc->hp = orc->hp_max = 1000000;
        orc->player_pos = p->pos;
        player_attack(p, orc);
        monster_player_attack(orc, p);
        if (++exchanges % 256 == 0) {
            state.PauseTiming();
            morvu->log->entries.clear();
            morvu->log->buffer.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_melee_exchange);
