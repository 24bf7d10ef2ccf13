// The robot's choice of what to do next, and doing it as the command loop would.
#pragma once

#include <cstdint>

#include "bot_random.h"
#include "world/activity.h"

enum bot_goal : std::uint8_t { BG_EXPLORE, BG_DOWN, BG_UP, BG_TOWN_VISIT };

struct bot_player {
    bot_random rng;
    activity act;
    bot_goal goal = BG_EXPLORE;
    // Actions left before the goal is chosen again.
    unsigned goal_actions = 0;
    // Actions in a row that spent no turn.
    unsigned idle = 0;
    // Goes deeper as time passes, however weak: for a player who cannot die.
    bool bold = false;
    // Makes for the depths, exploring little on the way: for games that must reach the volcano.
    bool dive = false;
};

// One action of the robot: a command with its answers, or a whole rest or journey.
void bot_act(bot_player& b);
