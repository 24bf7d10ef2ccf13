// The command loop: keys to actions, running, resting and travel.
#pragma once

#include "core/position.h"

// The command loop; left by the end of the game, or by returning when the input is gone.
void mainloop();

// Whether a side opening lies next to pos for running in the direction of the letter.
bool adjacent_corridor(position pos, char move);
