// The robot's answers to the game's questions, drawn from its own generator.
#pragma once

#include <cstdint>

#include "bot_random.h"

struct item;

struct bot_ask_state {
    bot_random* rng = nullptr;
    // Questions asked in the current action; past the budget every question is declined,
    // so that no dialogue can keep the robot forever.
    unsigned asked = 0;
    unsigned budget = 40;
    // An item the robot means to use; offered first by the next item chooser.
    std::uint32_t wanted_item = 0;
    // Everything is declined, as at the end of a game.
    bool decline_all = false;
    // A wizard who never agrees to die.
    bool immortal = false;
    // An item chooser or an item action picked a scroll of time warp in this action.
    bool timewarp_chosen = false;
    std::uint64_t questions = 0;
};

// The state the installed answers use.
bot_ask_state& bot_ask();
// Installs the robot's answers as the game's question table.
void bot_ask_install();
// Starts the question budget of a new action.
void bot_ask_new_action();
