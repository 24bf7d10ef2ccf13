// Benchmarks of level generation: the fourteen maps of a new game, and single mazes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/config.h"
#include "core/game.h"
#include "core/morvu.h"
#include "core/random.h"
#include "dungeon/map.h"

namespace {

// The build tree's layout file, beside the benchmark's directory.
std::string build_mazefile()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "maze").string();
}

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
    morvu_mazefile = build_mazefile();
    rand_set_state({1, 2, 3, 4});
    game_init(game_config{});
    for (auto _ : state)
        for (unsigned n = 0; n < MAP_MAX; n++)
            benchmark::DoNotOptimize(generate(n, morvu_mazefile));
    state.counters["per_map"] = benchmark::Counter(static_cast<double>(state.iterations() * MAP_MAX),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    morvu = game_destroy(morvu);
}
BENCHMARK(BM_map_new_game)->Unit(benchmark::kMillisecond);

// One operation: one carved maze of a level, with the rebuilds its validation forces.
void BM_map_new_maze(benchmark::State& state)
{
    morvu_mazefile = build_mazefile();
    rand_set_state({1, 2, 3, 4});
    game_init(game_config{});
    // Without a readable layout file the middle levels are always mazes.
    const std::string no_layouts = "/nonexistent/maze";
    const auto n = static_cast<unsigned>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(generate(n, no_layouts));
    morvu = game_destroy(morvu);
}
BENCHMARK(BM_map_new_maze)->Arg(1)->Arg(4)->Arg(11)->Arg(12)->Unit(benchmark::kMicrosecond);

} // namespace
