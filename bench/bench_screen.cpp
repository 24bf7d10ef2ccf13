// Benchmark of a full repaint of the main screen on a virtual terminal.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>

#include "bench_support.h"
#include "player/player.h"
#include "ui/display_internal.h"
#include "ui/display_screen.h"

static void BM_display_paint_screen(benchmark::State& state)
{
    bench_game g;
    player_update_fov(morvu->p.get());

    // Output goes to /dev/null and input comes from it, so each repaint is timed without any real
    // terminal drawing it.
    std::setlocale(LC_ALL, "C.UTF-8");
    FILE* out = std::fopen("/dev/null", "w");
    FILE* in = std::fopen("/dev/null", "r");
    SCREEN* screen = newterm("xterm-256color", out, in);
    set_term(screen);
    // A fixed 25 by 90 screen makes every run paint the same area.
    resize_term(25, 90);
    display_setup(out);

    for (auto _ : state)
        display_paint_screen(morvu->p.get());

    // Teardown runs in reverse order of setup: the display first, then the curses screen, then the
    // streams it used.
    display_shutdown();
    delscreen(screen);
    std::fclose(out);
    std::fclose(in);
}
BENCHMARK(BM_display_paint_screen)->Unit(benchmark::kMicrosecond);
