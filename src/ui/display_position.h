// Choosing a map position for an action, a look or a journey.
#pragma once

#include "core/position.h"

struct player;

// The answer of the next position question, given without asking.
void display_set_pending_target(position pos);
// A position for an action, or pos_invalid when cancelled.
position display_get_position(player* p, const char* message, bool ray, bool ball, int radius, bool passable, bool visible);
// The targeting mode itself, starting at start.
position display_get_new_position(player* p, position start, const char* message, bool ray, bool ball, bool travel,
                                  int radius, bool passable, bool visible);
