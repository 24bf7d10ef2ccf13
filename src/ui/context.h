// The context menu of a map cell.
#pragma once

#include "core/position.h"

struct player;

// What the command loop goes on with after the choice.
struct context_outcome {
    // The destination of "go here"; pos_invalid for none.
    position travel_to = pos_invalid;
    // Exploring was chosen.
    bool explore = false;
};

// Offers the actions possible at pos and runs the one chosen; returns the turns it
// used. then, when given, is reset and tells what the loop goes on with.
int context_menu(player* p, position pos, context_outcome* then);
