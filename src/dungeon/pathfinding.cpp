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
constexpr int GRID_H = MAP_MAX_Y + 2;
constexpr int GRID_CELLS = GRID_W * GRID_H;

// The order in which a cell's neighbours are handled: NE, N, NW, E, W, SE, S, SW.
// Handling them in exactly this order is what decides between routes of equal cost.
constexpr std::array<int, 8> neighbours = {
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

constexpr bool on_border(int cell)
{
    const int x = cell % GRID_W, y = cell / GRID_W;
    return x == 0 || y == 0 || x == GRID_W - 1 || y == GRID_H - 1;
}

// The map coordinates of every cell, so that a search never divides.
struct cell_coordinates {
    std::array<std::int8_t, GRID_CELLS> x{}, y{};
};
constexpr cell_coordinates coordinates = [] {
    cell_coordinates c;
    for (int cell = 0; cell < GRID_CELLS; cell++) {
        c.x[cell] = static_cast<std::int8_t>(cell % GRID_W - 1);
        c.y[cell] = static_cast<std::int8_t>(cell / GRID_W - 1);
    }
    return c;
}();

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
constexpr std::uint16_t NO_PARENT = 0xffff;
// The border's stamp, above every search's: the border is never stale, so it
// always counts as seen and, with its cost of 0, as no neighbour.
constexpr std::uint32_t BORDER_STAMP = 0xffffffff;

struct cell_state {
    // The search that last touched the cell; the other fields are stale when it
    // is below the current search's.
    std::uint32_t stamp;
    std::uint32_t g;
    std::uint16_t parent;
    std::uint16_t slot;
    // The cost of entering the cell, 0 when it is no neighbour or already closed.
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

    scratch()
    {
        for (int cell = 0; cell < GRID_CELLS; cell++)
            if (on_border(cell))
                cells[cell].stamp = BORDER_STAMP;
    }

    std::uint32_t next_stamp()
    {
        if (++stamp == BORDER_STAMP) {
            for (cell_state& c : cells)
                if (c.stamp != BORDER_STAMP)
                    c.stamp = 0;
            stamp = 1;
        }
        return stamp;
    }
};

scratch work;

// The ground's share of a step's cost: 1, and 50 more for water to those who
// neither swim nor fly, and for fire and gas to all.
constexpr std::uint8_t ground_cost(map_tile_t ground, map_element_t kind)
{
    int cost = 1;
    if (ground == LT_WATER && kind != LE_SWIMMING_MONSTER && kind != LE_FLYING_MONSTER)
        cost += 50;
    if (ground == LT_FIRE || ground == LT_CLOUD)
        cost += 50;
    return static_cast<std::uint8_t>(cost);
}

// One search's view of the map; the player plans by what they remember of the
// ground and of traps, monsters by the ground itself.
template <bool for_player> struct search {
    const map* m;
    const player* p;
    map_element_t kind;
    unsigned z;
    int goal_cell;
    // The player's cell on this map, -1 when the player is elsewhere.
    int player_cell;
    bool spheres;

    // The cost of entering the map cell (x, y), 0 when it is no neighbour.
    std::uint8_t entry_cost(int cell, int x, int y) const
    {
        const map_tile& real = m->grid[y][x];
        const player_tile_memory* known = nullptr;
        if constexpr (for_player)
            known = &p->memory[z][y][x];
        if (cell != goal_cell) {
            if (cell == player_cell || (spheres && sphere_at(morvu, pos_new(x, y, static_cast<int>(z)))))
                return 0;
            if constexpr (for_player) {
                if (!mt_is_passable(known->type))
                    return 0;
            } else if (!mt_takes(real.type, real.sobject, kind)) {
                return 0;
            }
        }
        int cost = ground_cost(for_player ? known->type : real.type, kind);
        if constexpr (for_player)
            if (known->trap != TT_NONE)
                cost += (real.trap == TT_TELEPORT || real.trap == TT_TRAPDOOR) ? 50 : 10;
        if (real.m_oid)
            if (const monster* mon = game_monster_get(morvu, real.m_oid); mon && (!for_player || monster_in_sight(mon)))
                cost += 10;
        return static_cast<std::uint8_t>(cost);
    }
};

// Which cells a kind of mover could reach at all: the parts of the map that
// map_ground_takes joins, from the ground and the objects of the cells alone.
// The player and the spheres only ever close cells, so goals in another part
// cannot be reached; a search asks before it floods a whole part in vain.
class reach_parts {
public:
    bool may_reach(const map* m, position start, position goal, map_element_t kind)
    {
        if (std::abs(start.x - goal.x) <= 1 && std::abs(start.y - goal.y) <= 1)
            return true;
        refresh(m);
        if (!labelled_[kind])
            label(m, kind);
        const auto& part = parts_[kind];
        std::array<std::uint16_t, 8> around{};
        std::size_t count = 0;
        for_each_around(start, [&](int idx) {
            if (part[idx])
                around[count++] = part[idx];
        });
        bool found = false;
        for_each_around(goal, [&](int idx) {
            found = found || (part[idx] && std::find(around.begin(), around.begin() + count, part[idx])
                                               != around.begin() + count);
        });
        return found;
    }

private:
    static constexpr int CELLS = MAP_MAX_X * MAP_MAX_Y;

    // What map_ground_takes reads of every cell when the parts were labelled.
    std::array<std::uint16_t, CELLS> ground_{};
    std::array<std::array<std::uint16_t, CELLS>, LE_MAX> parts_{};
    std::array<bool, LE_MAX> labelled_{};
    std::array<std::uint16_t, CELLS> stack_{};

    template <typename F> static void for_each_around(position pos, F&& f)
    {
        for (int y = std::max(pos.y - 1, 0); y <= std::min(pos.y + 1, MAP_MAX_Y - 1); y++)
            for (int x = std::max(pos.x - 1, 0); x <= std::min(pos.x + 1, MAP_MAX_X - 1); x++)
                if (x != pos.x || y != pos.y)
                    f(y * MAP_MAX_X + x);
    }

    void refresh(const map* m)
    {
        bool changed = false;
        for (int y = 0; y < MAP_MAX_Y; y++)
            for (int x = 0; x < MAP_MAX_X; x++) {
                const map_tile& cell = m->grid[y][x];
                const auto ground = static_cast<std::uint16_t>(cell.type | cell.sobject << 8);
                std::uint16_t& known = ground_[y * MAP_MAX_X + x];
                changed = changed || known != ground;
                known = ground;
            }
        if (changed)
            labelled_.fill(false);
    }

    void label(const map* m, map_element_t kind)
    {
        auto& part = parts_[kind];
        for (int idx = 0; idx < CELLS; idx++) {
            const map_tile& cell = m->grid[idx / MAP_MAX_X][idx % MAP_MAX_X];
            part[idx] = mt_takes(cell.type, cell.sobject, kind) ? 0 : 0xffff;
        }
        std::uint16_t next = 1;
        for (int seed = 0; seed < CELLS; seed++) {
            if (part[seed])
                continue;
            part[seed] = next;
            std::size_t depth = 0;
            stack_[depth++] = static_cast<std::uint16_t>(seed);
            while (depth > 0) {
                const int idx = stack_[--depth];
                for_each_around(pos_new(idx % MAP_MAX_X, idx / MAP_MAX_X, 0), [&](int n) {
                    if (part[n] == 0) {
                        part[n] = next;
                        stack_[depth++] = static_cast<std::uint16_t>(n);
                    }
                });
            }
            next++;
        }
        for (auto& p : part)
            if (p == 0xffff)
                p = 0;
        labelled_[kind] = true;
    }
};

reach_parts reach;

// The searches that found no route lately. A monster that cannot reach its
// goal tries again every turn, flooding all it can reach each time: a search
// seen failing before asks first whether the goal has become reachable.
class recent_failures {
public:
    bool contains(const map* m, position start, position goal, map_element_t kind) const
    {
        const failure f{m, start.val(), goal.val(), kind};
        return std::find(failures_.begin(), failures_.end(), f) != failures_.end();
    }

    void add(const map* m, position start, position goal, map_element_t kind)
    {
        failures_[next_] = {m, start.val(), goal.val(), kind};
        next_ = (next_ + 1) % failures_.size();
    }

private:
    struct failure {
        const map* m = nullptr;
        std::uint32_t start = 0, goal = 0;
        map_element_t kind = LE_MAX;
        bool operator==(const failure&) const = default;
    };
    std::array<failure, 64> failures_{};
    std::size_t next_ = 0;
};

recent_failures failed;

path_ptr route_to(int goal_cell, position start, position goal)
{
    auto result = std::make_unique<path>();
    result->start = start;
    result->goal = goal;
    for (int c = goal_cell; work.cells[c].parent != NO_PARENT; c = work.cells[c].parent)
        result->steps.push_front(pos_of(c, goal.z));
    return result;
}

// The search proper, from the start cell of a fresh stamp; true when it
// reached the goal, whose route then leads back through the parents.
template <bool for_player> bool run_search(const search<for_player>& s, int start_cell, std::uint32_t stamp)
{
    auto& cells = work.cells;
    auto& keys = work.keys;
    auto& open = work.open;
    const int goal_x = coordinates.x[s.goal_cell], goal_y = coordinates.y[s.goal_cell];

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
        // Closed: never a neighbour again.
        cells[current].cost = 0;

        if (current == s.goal_cell)
            return true;

        const std::uint32_t g = cells[current].g;
        for (const int offset : neighbours) {
            const int n = current + offset;
            cell_state& c = cells[n];
            if (c.stamp < stamp) {
                const int x = coordinates.x[n], y = coordinates.y[n];
                c.stamp = stamp;
                c.slot = SLOT_UNSEEN;
                c.cost = s.entry_cost(n, x, y);
                c.h = static_cast<std::uint8_t>(std::abs(x - goal_x) + std::abs(y - goal_y));
            }
            if (c.cost == 0)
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
    return false;
}

// Runs the search; true when it reached the goal, whose route then leads back
// through the parents of the cells.
bool search_route(const map* m, position start, position goal, map_element_t kind)
{
    morvu_assert(m != nullptr);
    morvu_assert(pos_valid(start));
    morvu_assert(pos_valid(goal));
    morvu_assert(kind < LE_MAX);
    if (start.z != goal.z)
        return false;

    const player* p = morvu->p.get();
    const int player_cell = p && p->pos.z == goal.z && pos_valid(p->pos) ? cell_of(p->pos) : -1;
    const bool spheres = !morvu->spheres.empty();
    if (p && pos_identical(start, p->pos))
        return run_search(search<true>{m, p, kind, goal.z, cell_of(goal), player_cell, spheres}, cell_of(start),
                          work.next_stamp());

    if (failed.contains(m, start, goal, kind) && !reach.may_reach(m, start, goal, kind))
        return false;
    if (run_search(search<false>{m, p, kind, goal.z, cell_of(goal), player_cell, spheres}, cell_of(start),
                   work.next_stamp()))
        return true;
    failed.add(m, start, goal, kind);
    return false;
}

} // namespace

path_ptr path_find(const map* m, position start, position goal, map_element_t kind)
{
    return search_route(m, start, goal, kind) ? route_to(cell_of(goal), start, goal) : nullptr;
}

position path_first_step(const map* m, position start, position goal, map_element_t kind)
{
    if (!search_route(m, start, goal, kind))
        return pos_invalid;
    int c = cell_of(goal);
    if (work.cells[c].parent == NO_PARENT)
        return start;
    while (work.cells[work.cells[c].parent].parent != NO_PARENT)
        c = work.cells[c].parent;
    return pos_of(c, goal.z);
}
