// Benchmarks of the game clock and the map timers.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/config.h"
#include "core/game.h"
#include "core/morvu.h"
#include "core/random.h"
#include "dungeon/map.h"

namespace {

// A fresh game made from the build tree's library.
struct bench_game {
    bench_game()
    {
        const auto lib = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib";
        morvu_libdir = lib.string();
        morvu_mazefile = (lib / "maze").string();
        morvu_savefile = "/nonexistent/morvu.sav";
        rand_set_state({1, 2, 3, 4});
        game_config config;
        config.name = "Bench";
        config.gender = "m";
        config.stats = "a";
        game_init(config);
    }
    ~bench_game() { morvu = game_destroy(morvu); }
};

} // namespace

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
