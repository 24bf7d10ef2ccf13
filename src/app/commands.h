// The command loop: keys to actions, running, resting and travel.
#pragma once

#include "core/position.h"

// The command loop; left only by the end of the game.
void mainloop();

// Whether a side opening lies next to pos for running in the direction of the letter.
bool adjacent_corridor(position pos, char move);
