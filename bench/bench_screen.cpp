// Benchmark of a full repaint of the main screen on a virtual terminal.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <filesystem>

#include "core/config.h"
#include "core/game.h"
#include "core/morvu.h"
#include "core/random.h"
#include "player/player.h"
#include "ui/display_internal.h"
#include "ui/display_screen.h"

static void BM_display_paint_screen(benchmark::State& state)
{
    const auto lib = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib";
    morvu_libdir = lib.string();
    morvu_mazefile = (lib / "maze").string();
    morvu_savefile = "/nonexistent/morvu.sav";
    rand_set_state({1, 2, 3, 4});
    game_config cfg;
    cfg.name = "Bench";
    cfg.gender = "f";
    cfg.stats = "a";
    game_init(cfg);
    player_update_fov(morvu->p.get());

    std::setlocale(LC_ALL, "C.UTF-8");
    FILE* out = std::fopen("/dev/null", "w");
    FILE* in = std::fopen("/dev/null", "r");
    SCREEN* screen = newterm("xterm-256color", out, in);
    set_term(screen);
    resize_term(25, 90);
    display_setup(out);

    for (auto _ : state)
        display_paint_screen(morvu->p.get());

    display_shutdown();
    delscreen(screen);
    std::fclose(out);
    std::fclose(in);
    morvu = game_destroy(morvu);
}
BENCHMARK(BM_display_paint_screen)->Unit(benchmark::kMicrosecond);
