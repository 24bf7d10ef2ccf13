// A game made with a fixed random state in a temporary user directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/config.h"
#include "core/game.h"
#include "core/program.h"
#include "core/random.h"
#include "world/world.h"
#include "support/tempdir.h"

// The library directory of the build tree.
inline std::filesystem::path test_libdir()
{
    if (const char* dir = std::getenv("MORVU_TEST_LIBDIR"))
        return dir;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib";
}

class game_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        rand_set_state({1, 2, 3, 4});
        morvu_libdir = test_libdir().string();
        morvu_mazefile = (test_libdir() / "maze").string();
        morvu_savefile = userdir.file("morvu.sav");
        morvu_highscores = userdir.file("highscores");
        morvu_inifile = userdir.file("morvu.ini");
        test_config.name = "Tester";
        test_config.gender = "f";
        test_config.stats = "a";
        configure(test_config);
        game_init(test_config);
    }

    void TearDown() override
    {
        if (morvu)
            morvu = game_destroy(morvu);
    }

    // Lets a test change the configuration before the game is made.
    virtual void configure(game_config&) {}

    temp_dir userdir;
    game_config test_config;
};
