// A fresh game for the benchmarks, made from the build tree's library.
#pragma once

#include <filesystem>

#include "core/config.h"
#include "core/game.h"
#include "core/program.h"
#include "core/random.h"
#include "world/world.h"

struct bench_game {
    bench_game()
    {
        const auto lib = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib";
        morvu_libdir = lib.string();
        morvu_mazefile = (lib / "maze").string();
        morvu_savefile = "/nonexistent/morvu.sav";
        start();
    }
    ~bench_game() { morvu = game_destroy(morvu); }
    // The same new game again, from the same random state.
    void restart()
    {
        morvu = game_destroy(morvu);
        start();
    }
    bench_game(const bench_game&) = delete;
    bench_game& operator=(const bench_game&) = delete;

private:
    static void start()
    {
        rand_set_state({1, 2, 3, 4});
        game_config config;
        config.name = "Bench";
        config.gender = "m";
        config.stats = "a";
        game_init(config);
    }
};
