// Where a thrown or hurled missile flies when no clear ray may reach its target.
#pragma once

#include <vector>

#include "core/position.h"

struct map;

// The cells of the line from source towards target, source first. The line
// ends at target, or at the first opaque cell on the way, which is included
// so that the caller decides whether the missile stops before it or on it.
std::vector<position> map_flight(const map* m, position source, position target);

// The last cell of the flight that is not opaque: where a missile that cannot
// pass an obstacle comes down. Source itself when the first step is blocked.
position map_flight_end(const map* m, position source, position target);
