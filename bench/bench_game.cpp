// Benchmarks of the game clock and the map timers.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "dungeon/map.h"


static void BM_game_spin_the_wheel(benchmark::State& state)
{
    bench_game g;
    for (auto _ : state)
        game_spin_the_wheel(morvu);
}
BENCHMARK(BM_game_spin_the_wheel);

static void BM_map_timer_all_maps(benchmark::State& state)
{
    bench_game g;
    for (auto _ : state)
        for (unsigned n = 0; n < MAP_MAX; n++)
            map_timer(game_map(morvu, n));
}
BENCHMARK(BM_map_timer_all_maps);
