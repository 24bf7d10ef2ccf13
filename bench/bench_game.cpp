// Benchmarks of a new game, the game clock and the map timers.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "dungeon/map.h"

// One whole new game: the player, the stocks and fourteen furnished levels.
static void BM_game_new(benchmark::State& state)
{
    bench_game g;
    game_config config;
    config.name = "Bench";
    config.gender = "m";
    config.stats = "a";
    for (auto _ : state) {
        morvu = game_destroy(morvu);
        game_init(config);
    }
    state.counters["items"] = static_cast<double>(morvu->items.size());
}
BENCHMARK(BM_game_new)->Unit(benchmark::kMillisecond);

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

// One turn of all maps with the given number of ground timers running on
// D1, spread over its cells; they are set again before they run out.
static void BM_map_timer_live(benchmark::State& state)
{
    bench_game g;
    map* d1 = game_map(morvu, 1);
    const int live = static_cast<int>(state.range(0));
    area_ptr cell = area_new(0, 0, 1, 1);
    area_point_set(cell.get(), 0, 0);
    const auto arm = [&] {
        for (int i = 0; i < live; i++) {
            const int index = i * (MAP_MAX_X * MAP_MAX_Y / live);
            cell->start_x = index % MAP_MAX_X;
            cell->start_y = index / MAP_MAX_X;
            map_set_tiletype(d1, cell.get(), map_tiletype_at(d1, pos_new(cell->start_x, cell->start_y, 1)), 250);
        }
    };
    int turns = 0;
    for (auto _ : state) {
        if (turns++ % 240 == 0)
            arm();
        for (unsigned n = 0; n < MAP_MAX; n++)
            map_timer(game_map(morvu, n));
    }
}
BENCHMARK(BM_map_timer_live)->Arg(16)->Arg(256);
