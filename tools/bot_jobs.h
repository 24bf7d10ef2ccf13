// The robot's games played by several worker processes at once, their results gathered by the parent.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bot_run.h"

// One game of a run: its seed and how it is played.
struct bot_game_plan {
    std::uint32_t seed = 0;
    bool immortal = false;
    bool dive = false;
};

// A user directory of the process's own, removed with it; the game's files and the
// environment's home point there, so that no game touches the player's files.
class bot_temp_home {
public:
    bot_temp_home();
    ~bot_temp_home();
    bot_temp_home(const bot_temp_home&) = delete;
    bot_temp_home& operator=(const bot_temp_home&) = delete;
    // Empty when the directory could not be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Points the game and the environment at the home; false when it could not be made.
bool bot_home_setup(const bot_temp_home& home, const std::string& libdir);

// The options of one planned game.
bot_options bot_plan_options(const bot_options& common, const bot_game_plan& plan);

// A game's result as one line (without its end of line) for the parent, and back.
std::string bot_result_encode(std::size_t index, const bot_result& r);
std::optional<std::pair<std::size_t, bot_result>> bot_result_decode(const std::string& line);

// Called in the parent for every game as its result arrives, in any order.
using bot_report = std::function<void(std::size_t index, const bot_result& r)>;

// Plays the planned games in `jobs` worker processes, each taking the next game of the
// plan when it is free. A game whose worker died is reported as a fault of its seed.
// False, with a message, when the workers could not be started; a fault of a worker
// outside its games (such as a leak found at its exit) comes back in `worker_faults`.
bool bot_play_jobs(const std::vector<bot_game_plan>& plan, const bot_options& common, unsigned jobs,
                   const std::string& libdir, const bot_report& report, std::vector<std::string>& worker_faults,
                   std::string& error);
