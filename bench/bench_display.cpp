// Benchmarks of the display: message windows and the mark-up printer on a virtual terminal.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "core/i18n.h"
#include "ui/display_internal.h"

namespace {

// curses on an xterm that draws into /dev/null and reads no input.
class bench_terminal {
public:
    bench_terminal()
    {
        std::setlocale(LC_ALL, "C.UTF-8");
        out_ = std::fopen("/dev/null", "w");
        in_ = std::fopen("/dev/null", "r");
        screen_ = newterm("xterm-256color", out_, in_);
        set_term(screen_);
        resize_term(25, 90);
        display_setup(out_);
    }
    ~bench_terminal()
    {
        display_shutdown();
        delscreen(screen_);
        std::fclose(out_);
        std::fclose(in_);
    }
    bench_terminal(const bench_terminal&) = delete;
    bench_terminal& operator=(const bench_terminal&) = delete;

private:
    FILE* out_;
    FILE* in_;
    SCREEN* screen_;
};

std::string long_message()
{
    std::string text;
    for (int i = 1; i <= 60; i++)
        text += strf("%d: The `EMPH`goblin`end` hits you. You feel `KEY`weaker`end` than before. The rat bites.\n", i);
    return text;
}

} // namespace

// Opening, drawing and closing a scrolled message window of 60 entries.
static void BM_show_message(benchmark::State& state)
{
    bench_terminal term;
    const std::string text = long_message();
    for (auto _ : state) {
        // Read in reverse: End, then Escape.
        ungetch(DK_ESCAPE);
        ungetch(KEY_END);
        benchmark::DoNotOptimize(display_show_message("Message history", text, 4));
    }
}
BENCHMARK(BM_show_message);

// Printing one line with mark-up into a window.
static void BM_mvwcprintw(benchmark::State& state)
{
    bench_terminal term;
    display_window_ptr dwin = display_window_new(2, 2, 78, 5, "t");
    const attr_t text = colour_attr(BLUE_2);
    for (auto _ : state)
        benchmark::DoNotOptimize(mvwcprintw(dwin->window, text, static_cast<attr_t>(COLOURLESS), WHITE_2, 1, 2, "%s",
                                            "You see `EMPH`a dagger`end` (`KEY`d`end`) and 20% of the gold here."));
}
BENCHMARK(BM_mvwcprintw);
