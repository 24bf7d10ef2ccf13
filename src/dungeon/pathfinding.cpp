// A* over the eight-connected cells of a map.
#include "dungeon/pathfinding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "core/assert.h"
#include "core/game.h"
#include "dungeon/spheres.h"
#include "monsters/monsters.h"
#include "player/player.h"

namespace {

// Cells are numbered on the map grid with a one-cell border round it, so the
// eight neighbours of a map cell are fixed offsets and the border stops the walk.
constexpr int GRID_W = MAP_MAX_X + 2;
constexpr int GRID_CELLS = GRID_W * (MAP_MAX_Y + 2);

// The order in which a cell's neighbours are handled: NE, N, NW, E, W, SE, S, SW.
// Handling them in exactly this order is what decides between routes of equal cost.
constexpr std::array<int, 8> neighbour_offsets = {
    -GRID_W + 1, -GRID_W, -GRID_W - 1, 1, -1, GRID_W + 1, GRID_W, GRID_W - 1,
};

constexpr int cell_of(position pos)
{
    return (pos.y + 1) * GRID_W + pos.x + 1;
}

constexpr position pos_of(int cell, unsigned z)
{
    return pos_new(cell % GRID_W - 1, cell / GRID_W - 1, static_cast<int>(z));
}

// An open element's key is its f score above its slot in the open array, so the
// smallest key is the element with the lowest f that comes first in the array.
constexpr int SLOT_BITS = 11;
constexpr std::uint32_t SLOT_MASK = (1u << SLOT_BITS) - 1;
constexpr int MAX_STEP_COST = 1 + 50 + 10 + 50;
static_assert(MAP_MAX_X * MAP_MAX_Y <= SLOT_MASK);
// A route visits each cell at most once, so this bounds every f score.
static_assert(static_cast<std::uint64_t>(MAP_MAX_X * MAP_MAX_Y * MAX_STEP_COST + MAP_MAX_X + MAP_MAX_Y)
              < (1u << (32 - SLOT_BITS)));

constexpr std::uint16_t SLOT_UNSEEN = 0xffff;
constexpr std::uint16_t SLOT_CLOSED = 0xfffe;
constexpr std::uint16_t NO_PARENT = 0xffff;

struct cell_state {
    // The search that last touched the cell; the other fields are stale otherwise.
    std::uint32_t stamp;
    std::uint32_t g;
    std::uint16_t parent;
    std::uint16_t slot;
    // The cost of entering the cell, 0 when it is no neighbour.
    std::uint8_t cost;
    std::uint8_t h;
};

// Working memory shared by all searches, so a search allocates nothing but its
// route. The stamps make every search start from untouched cells.
struct scratch {
    std::array<cell_state, GRID_CELLS> cells{};
    std::array<std::uint32_t, MAP_MAX_X * MAP_MAX_Y> keys{};
    std::array<std::uint16_t, MAP_MAX_X * MAP_MAX_Y> open{};
    std::uint32_t stamp = 0;

    std::uint32_t next_stamp()
    {
        if (++stamp == 0) {
            for (cell_state& c : cells)
                c.stamp = 0;
            stamp = 1;
        }
        return stamp;
    }
};

scratch work;

struct search {
    const map* m;
    position goal;
    map_element_t kind;
    const player* p;
    bool for_player;

    bool is_neighbour(position pos) const
    {
        if (pos_identical(pos, goal))
            return true;
        if (p && pos_identical(pos, p->pos))
            return false;
        if (!morvu->spheres.empty() && sphere_at(morvu, pos))
            return false;
        if (for_player)
            return mt_is_passable(p->memory[pos.z][pos.y][pos.x].type);
        return map_ground_takes(m, pos, kind);
    }

    std::uint8_t step_cost(position pos) const
    {
        const map_tile& real = m->grid[pos.y][pos.x];
        int cost = 1;
        if (for_player && p->memory[pos.z][pos.y][pos.x].trap != TT_NONE)
            cost += (real.trap == TT_TELEPORT || real.trap == TT_TRAPDOOR) ? 50 : 10;
        if (real.m_oid)
            if (const monster* mon = map_get_monster_at(m, pos); mon && (!for_player || monster_in_sight(mon)))
                cost += 10;
        const map_tile_t ground = for_player ? p->memory[pos.z][pos.y][pos.x].type : real.type;
        if (ground == LT_WATER && kind != LE_SWIMMING_MONSTER && kind != LE_FLYING_MONSTER)
            cost += 50;
        if (ground == LT_FIRE || ground == LT_CLOUD)
            cost += 50;
        return static_cast<std::uint8_t>(cost);
    }

    // The cost of entering a cell outside the map is 0: it is no neighbour.
    std::uint8_t entry_cost(int cell) const
    {
        const int x = cell % GRID_W - 1;
        const int y = cell / GRID_W - 1;
        if (x < 0 || y < 0 || x >= MAP_MAX_X || y >= MAP_MAX_Y)
            return 0;
        const position pos = pos_new(x, y, static_cast<int>(goal.z));
        return is_neighbour(pos) ? step_cost(pos) : 0;
    }
};

path_ptr route_to(int goal_cell, position start, position goal)
{
    auto result = std::make_unique<path>();
    result->start = start;
    result->goal = goal;
    for (int c = goal_cell; work.cells[c].parent != NO_PARENT; c = work.cells[c].parent)
        result->steps.push_front(pos_of(c, goal.z));
    return result;
}

} // namespace

path_ptr path_find(const map* m, position start, position goal, map_element_t kind)
{
    morvu_assert(m != nullptr);
    morvu_assert(pos_valid(start));
    morvu_assert(pos_valid(goal));
    morvu_assert(kind < LE_MAX);
    if (start.z != goal.z)
        return nullptr;

    const player* p = morvu->p.get();
    const search s{m, goal, kind, p, p && pos_identical(start, p->pos)};
    const std::uint32_t stamp = work.next_stamp();
    auto& cells = work.cells;
    auto& keys = work.keys;
    auto& open = work.open;
    const int goal_cell = cell_of(goal);

    const int start_cell = cell_of(start);
    cells[start_cell] = {stamp, 0, NO_PARENT, 0, 0, 0};
    keys[0] = 0;
    open[0] = static_cast<std::uint16_t>(start_cell);
    std::uint32_t count = 1;

    while (count > 0) {
        std::uint32_t best = keys[0];
        for (std::uint32_t i = 1; i < count; i++)
            best = std::min(best, keys[i]);
        const std::uint32_t slot = best & SLOT_MASK;
        const int current = open[slot];

        // The last element fills the slot taken.
        count--;
        if (slot != count) {
            open[slot] = open[count];
            keys[slot] = (keys[count] & ~SLOT_MASK) | slot;
            cells[open[slot]].slot = static_cast<std::uint16_t>(slot);
        }
        cells[current].slot = SLOT_CLOSED;

        if (current == goal_cell)
            return route_to(goal_cell, start, goal);

        const std::uint32_t g = cells[current].g;
        for (const int offset : neighbour_offsets) {
            const int n = current + offset;
            cell_state& c = cells[n];
            if (c.stamp != stamp) {
                c.stamp = stamp;
                c.slot = SLOT_UNSEEN;
                c.cost = s.entry_cost(n);
                if (c.cost) {
                    const position pos = pos_of(n, goal.z);
                    c.h = static_cast<std::uint8_t>(std::abs(pos.x - goal.x) + std::abs(pos.y - goal.y));
                }
            }
            if (c.cost == 0 || c.slot == SLOT_CLOSED)
                continue;
            const std::uint32_t tentative = g + c.cost;
            if (c.slot == SLOT_UNSEEN) {
                c.slot = static_cast<std::uint16_t>(count);
                open[count] = static_cast<std::uint16_t>(n);
                keys[count] = ((tentative + c.h) << SLOT_BITS) | count;
                count++;
            } else if (c.g > tentative) {
                keys[c.slot] = ((tentative + c.h) << SLOT_BITS) | c.slot;
            } else {
                continue;
            }
            c.g = tentative;
            c.parent = static_cast<std::uint16_t>(current);
        }
    }
    return nullptr;
}
