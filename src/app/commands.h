// The command loop: keys to actions, running, resting, travel and exploring.
#pragma once

#include "world/activity.h"

// The command loop; left by the end of the game, or by returning when the input is gone.
void mainloop();
