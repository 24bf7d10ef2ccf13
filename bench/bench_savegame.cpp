// Benchmarks of saving and loading a game late in play.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "bench_support.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "player/player.h"
#include "world/savegame.h"

namespace {

// A game late in play: every map visited, the world turned until it is fully populated,
// and a pack of forty items of every kind.
void play_late()
{
    player* p = morvu->p.get();
    for (unsigned n = 1; n < MAP_MAX; n++)
        player_map_enter(p, game_map(morvu, n), false);
    player_map_enter(p, game_map(morvu, 1), false);
    for (int turn = 0; turn < 2000; turn++)
        game_spin_the_wheel(morvu);
    for (int i = 0; i < 5; i++)
        for (item_t type : {IT_POTION, IT_SCROLL, IT_RING, IT_AMULET, IT_BOOK, IT_WEAPON, IT_ARMOUR, IT_GEM})
            inv_add(&p->inventory, item_new_random(type));
}

struct save_dir {
    save_dir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "morvu-bench-XXXXXX").string();
        path = mkdtemp(tmpl.data());
        morvu_savefile = (path / "morvu.sav").string();
    }
    ~save_dir()
    {
        if (sgfd >= 0)
            close(sgfd);
        sgfd = -1;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

void report(benchmark::State& state)
{
    state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(morvu_savefile)) / 1000.0;
    state.counters["items"] = static_cast<double>(morvu->items.size());
    state.counters["monsters"] = static_cast<double>(morvu->monsters.size());
}

} // namespace

// One save: the game's object, its text, the gzip stream and the safe write.
static void BM_game_save(benchmark::State& state)
{
    bench_game g;
    save_dir dir;
    play_late();
    config.no_autosave = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(game_save(morvu));
    report(state);
    config.no_autosave = false;
}
BENCHMARK(BM_game_save)->Unit(benchmark::kMillisecond);

// One load of the same game: reading, decompressing, parsing, restoring and checking.
static void BM_game_load(benchmark::State& state)
{
    bench_game g;
    save_dir dir;
    play_late();
    game_save(morvu);
    for (auto _ : state) {
        state.PauseTiming();
        morvu = game_destroy(morvu);
        close(sgfd);
        sgfd = -1;
        game_make_empty();
        state.ResumeTiming();
        benchmark::DoNotOptimize(game_load());
    }
    report(state);
}
BENCHMARK(BM_game_load)->Unit(benchmark::kMillisecond);
