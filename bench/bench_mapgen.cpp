// Benchmarks of level generation: the fourteen maps of a new game, and single mazes.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "dungeon/map.h"

namespace {

map* generate(unsigned n, const std::string& file)
{
    map_destroy(game_map(morvu, n));
    map* m = nullptr;
    while (!(m = map_new(n, file.c_str())))
        ;
    return m;
}

// One operation: every map of a new game, as game creation makes them.
void BM_map_new_game(benchmark::State& state)
{
    bench_game g;
    for (auto _ : state)
        for (unsigned n = 0; n < MAP_MAX; n++)
            benchmark::DoNotOptimize(generate(n, morvu_mazefile));
    state.counters["per_map"] = benchmark::Counter(static_cast<double>(state.iterations() * MAP_MAX),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_map_new_game)->Unit(benchmark::kMillisecond);

// One operation: one carved maze of a level, with the rebuilds its validation forces.
void BM_map_new_maze(benchmark::State& state)
{
    bench_game g;
    // Without a readable layout file the middle levels are always mazes.
    const std::string no_layouts = "/nonexistent/maze";
    const auto n = static_cast<unsigned>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(generate(n, no_layouts));
}
BENCHMARK(BM_map_new_maze)->Arg(1)->Arg(4)->Arg(11)->Arg(12)->Unit(benchmark::kMicrosecond);

} // namespace
