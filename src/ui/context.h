// The context menu of a map cell.
#pragma once

#include "core/position.h"

struct player;

// Offers the actions possible at pos and runs the one chosen; returns the turns it
// used. travel_to, when given, becomes the destination of "go here" (else invalid).
int context_menu(player* p, position pos, position* travel_to);
