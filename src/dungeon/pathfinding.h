// Shortest paths over one map for monsters and the travelling player.
#pragma once

#include <deque>
#include <memory>

#include "core/position.h"
#include "dungeon/map.h"

// The steps from the cell after the start up to the goal, in walking order.
struct path {
    std::deque<position> steps;
    position start = pos_invalid;
    position goal = pos_invalid;
};

using path_ptr = std::unique_ptr<path>;

// None when start and goal lie on different maps or no route exists. A monster
// that opens doors (opens_doors) plans through closed doors; the player never does.
path_ptr path_find(const map* m, position start, position goal, map_element_t element, bool opens_doors = false);
// The first step of path_find's route without making the route: the start when it
// is the goal, none when there is no route.
position path_first_step(const map* m, position start, position goal, map_element_t element,
                         bool opens_doors = false);
