// The robot's answers to the game's questions, drawn from its own generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bot_random.h"
#include "core/position.h"
#include "dungeon/sobjects.h"
#include "items/items.h"
#include "spells/spells.h"

// What the robot chose in the current action, for the count of what its games met.
struct bot_choices {
    struct used_item {
        // The robot's command key, or the caption of the item action that used the item.
        int command = 0;
        std::string action;
        item_t type = IT_NONE;
        int id = 0;
    };
    struct menu_choice {
        std::string title;
        std::string option;
    };
    std::vector<used_item> items;
    std::vector<spell_id> spells;
    std::vector<menu_choice> menus;
};

struct bot_ask_state {
    bot_random* rng = nullptr;
    // Questions asked in the current action; past the budget every question is declined,
    // so that no dialogue can keep the robot forever.
    unsigned asked = 0;
    unsigned budget = 40;
    // Wishes of the robot's strategy for the current action, each answered once and then
    // forgotten: an item it means to use (offered first by the next item chooser), the key
    // of the item action to take on it, a count, a menu option containing the text, a
    // spell, a target and agreement to the questions of the action.
    std::uint32_t wanted_item = 0;
    int wanted_action = 0;
    int wanted_count = 0;
    std::string wanted_menu;
    spell_id wanted_spell = SP_MAX;
    // A text to give when one is asked for.
    std::string wanted_text;
    position wanted_target = pos_invalid;
    bool wanted_yes = false;
    // The action is an errand: a question that no wish answers is declined, so that the
    // robot does what it came for and nothing else.
    bool errand = false;
    // Everything is declined, as at the end of a game.
    bool decline_all = false;
    // A wizard who never agrees to die.
    bool immortal = false;
    // An item chooser or an item action picked a scroll of time warp in this action.
    bool timewarp_chosen = false;
    std::uint64_t questions = 0;
    // The key of the command the robot gives in this action, and the fixture it acts on
    // (underfoot, or the door it opens or closes); set by the robot's play.
    int command = 0;
    sobject_t command_sobject = LS_NONE;
    bot_choices chosen;
};

// The state the installed answers use.
bot_ask_state& bot_ask();
// Installs the robot's answers as the game's question table.
void bot_ask_install();
// Starts the question budget of a new action.
void bot_ask_new_action();
