// Exploring a level from what the player remembers of it: distances over remembered
// ground, the first step of the way to a cell, and the nearest cell beside the unknown.
// Shared by the player's explore command and the robot.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "core/game.h"
#include "core/position.h"

struct player;

// Steps from the player to every remembered cell of the player's map over remembered
// ground (closed doors count: walking into one opens it; known traps, fire and gas
// clouds do not); explore_unreached where no such way is known.
struct explore_map {
    static constexpr std::int16_t explore_unreached = -1;
    position from = pos_invalid;
    std::array<std::array<std::int16_t, MAP_MAX_X>, MAP_MAX_Y> dist;

    std::int16_t at(position pos) const { return dist[pos.y][pos.x]; }
    bool reached(position pos) const { return dist[pos.y][pos.x] >= 0; }
};

// Cells of each map, one bit per cell at y * MAP_MAX_X + x.
using explore_cells = std::array<std::bitset<MAP_MAX_X * MAP_MAX_Y>, MAP_MAX>;

constexpr std::size_t explore_cell_index(position pos)
{
    return static_cast<std::size_t>(pos.y) * MAP_MAX_X + static_cast<std::size_t>(pos.x);
}

// Whether the player would walk over this remembered cell when exploring.
bool explore_walkable(const player* p, position pos);
void explore_distances(const player* p, explore_map& out);
// The direction of the first step from out.from towards a reached target; GD_NONE for
// the start itself or a cell out of reach.
direction explore_first_step(const explore_map& d, position target);
// The nearest reached cell that borders a cell the player has never seen, leaving out
// the cells marked in spent (frontiers already stood on that showed nothing new);
// pos_invalid when the level holds nothing more to explore.
position explore_frontier(const player* p, const explore_map& d, const explore_cells* spent = nullptr);

// What exploring keeps: the frontiers stood on that showed nothing new, and the cells
// whose item or fixture it has already stopped for.
struct explore_memory {
    explore_cells spent;
    explore_cells looked;
};

// Whether a remembered cell shows what exploring stops for once: an item, or a fixture
// other than a door.
bool explore_sight(const player* p, position pos);
// Marks every sight in the player's view as looked at; returns whether any was new.
bool explore_look(const player* p, explore_cells& looked);
// Whether a frontier not spent lies beyond known traps, where explore_distances does not go.
bool explore_beyond_traps(const player* p, const explore_cells* spent);
// explore_frontier, where the frontier the player stands on is spent first: standing
// there showed nothing new.
position explore_next_frontier(const player* p, const explore_map& d, explore_cells& spent);
// The nearest remembered way down of the player's level (stairs, the caverns entrance,
// the volcanic shaft), by way of reached cells first; pos_invalid when none is known.
position explore_way_down(const player* p, const explore_map& d);
// Why the player may not explore now (badly hurt, confused), to be told; none when free to.
const char* explore_refusal(const player* p);
