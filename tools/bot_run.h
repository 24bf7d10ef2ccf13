// Whole games played by the robot from a seed, with the game's rules checked as it goes.
#pragma once

#include <cstdint>
#include <string>

struct bot_options {
    // Game turns a game may last before the robot stops it.
    std::uint32_t turns = 30000;
    // Actions a game may last; 0 for no limit.
    std::uint64_t actions = 0;
    // The rules are checked after every this many actions; 0 never.
    unsigned check_every = 1;
    // On average every this many actions the game is saved and loaded; 0 never.
    unsigned save_every = 0;
};

struct bot_result {
    std::uint32_t seed = 0;
    std::uint32_t turns = 0;
    std::uint64_t actions = 0;
    unsigned depth = 0;
    // The cause of the end: a death's name, "won", "turns", "actions" or "fault".
    std::string cause;
    std::uint64_t score = 0;
    // What broke, with the action number, for a fault.
    std::string fault;
};

// Where the game finds its data and keeps its files; the directory must exist.
void bot_setup(const std::string& libdir, const std::string& userdir);
// One game from seed; the game is destroyed at its end. The hook, when given, runs
// after every action with the action number (for measuring).
bot_result bot_play_game(std::uint32_t seed, const bot_options& options,
                         void (*after_action)(std::uint64_t action, void* data) = nullptr, void* data = nullptr);
