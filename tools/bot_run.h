// Whole games played by the robot from a seed, with the game's rules checked as it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bot_coverage.h"
#include "core/game.h"

struct bot_player;
class bot_random;

struct bot_options {
    // Game turns a game may last before the robot stops it: past the time limit, so that
    // the robot may come home too late.
    std::uint32_t turns = TIMELIMIT + 5000;
    // Actions a game may last; 0 for no limit.
    std::uint64_t actions = 0;
    // The rules are checked after every this many actions; 0 never.
    unsigned check_every = 1;
    // On average every this many actions the game is saved and loaded; 0 never.
    unsigned save_every = 0;
    // A game in wizard mode whose player refuses to die, for games as long as the time limit.
    bool immortal = false;
    // The robot makes for the depths, exploring little on the way.
    bool dive = false;
    // The difficulty of the game (the count of games won that a new game takes from the
    // settings), set for each game so that no game depends on the wins of the ones before.
    int difficulty = 0;
    // Every action is told on standard error, with the game's messages.
    bool trace = false;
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
    // What the game met.
    bot_coverage coverage;
};

// Where the game finds its data and keeps its files; the directory must exist.
void bot_setup(const std::string& libdir, const std::string& userdir);
// A game played by the robot, one action at a time; the game is destroyed at its end.
// One lives at a time: the game record and the question table are the process's.
class bot_game {
public:
    bot_game(std::uint32_t seed, const bot_options& options);
    ~bot_game();
    bot_game(const bot_game&) = delete;
    bot_game& operator=(const bot_game&) = delete;

    // One action with its checks; false once the game has ended.
    bool step();
    const bot_result& result() const { return result_; }

private:
    void end();

    bot_options options_;
    std::unique_ptr<bot_player> player_;
    // Chooses when to save, apart from the play, so that a game with saves plays as one without.
    std::unique_ptr<bot_random> saves_;
    bot_result result_;
    bot_coverage_watch watch_{result_.coverage};
    bool over_ = false;
    std::uint32_t logged_ = 0;
};

// One whole game from seed.
bot_result bot_play_game(std::uint32_t seed, const bot_options& options);
