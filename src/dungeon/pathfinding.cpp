// A* over the eight-connected cells of a map.
#include "dungeon/pathfinding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
constexpr std::array<std::ptrdiff_t, 8> neighbours = {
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

// The distance |d| between two map coordinates, at d + MAP_MAX_X - 1.
constexpr auto distances = [] {
    static_assert(MAP_MAX_X >= MAP_MAX_Y);
    std::array<std::uint8_t, 2 * MAP_MAX_X - 1> d{};
    for (int i = 0; i < static_cast<int>(d.size()); i++)
        d[i] = static_cast<std::uint8_t>(i < MAP_MAX_X - 1 ? MAP_MAX_X - 1 - i : i - (MAP_MAX_X - 1));
    return d;
}();

// An open element's key is its f score above its slot in the open array, so the
// smallest key is the element with the lowest f that comes first in the array.
// Keys are signed and the array is scanned in whole groups of four, which the
// compiler turns into vector minimums; the keys past the open elements hold
// NO_KEY up to the end of their group.
constexpr int SLOT_BITS = 11;
constexpr std::int32_t SLOT_MASK = (1 << SLOT_BITS) - 1;
constexpr int MAX_STEP_COST = 1 + 50 + 10 + 50;
constexpr std::int32_t NO_KEY = INT32_MAX;
constexpr std::uint32_t KEY_GROUP = 4;
static_assert(MAP_MAX_X * MAP_MAX_Y <= SLOT_MASK);
// A route visits each cell at most once, so this bounds every f score.
static_assert(static_cast<std::uint64_t>(MAP_MAX_X * MAP_MAX_Y * MAX_STEP_COST + MAP_MAX_X + MAP_MAX_Y)
              < (1u << (31 - SLOT_BITS)));

constexpr std::uint16_t NO_PARENT = 0xffff;

// A cell's state in the running search, the one byte the neighbour loop tests
// first: not yet seen, closed (or no neighbour at all), or open with this cost
// of entering it. A cell seen as a neighbour is opened at once, so a cost
// means open.
constexpr std::uint8_t UNSEEN = 0;
constexpr std::uint8_t CLOSED = 0xff;
static_assert(MAX_STEP_COST < CLOSED);

// Every search starts from this: the border closed, the map cells unseen.
constexpr std::array<std::uint8_t, GRID_CELLS> fresh_state = [] {
    std::array<std::uint8_t, GRID_CELLS> s{};
    for (int cell = 0; cell < GRID_CELLS; cell++)
        s[cell] = on_border(cell) ? CLOSED : UNSEEN;
    return s;
}();

// Working memory shared by all searches, so a search allocates nothing but its
// route. Only the state is reset; the other fields of a cell are written when
// the search first opens it.
struct scratch {
    std::array<std::uint8_t, GRID_CELLS> state{};
    std::array<std::uint8_t, GRID_CELLS> h{};
    std::array<std::uint16_t, GRID_CELLS> slot{};
    std::array<std::uint16_t, GRID_CELLS> parent{};
    std::array<std::uint32_t, GRID_CELLS> g{};
    std::array<std::int32_t, (MAP_MAX_X * MAP_MAX_Y + KEY_GROUP - 1) / KEY_GROUP * KEY_GROUP> keys{};
    std::array<std::uint16_t, MAP_MAX_X * MAP_MAX_Y> open{};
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

// The ground's share of entering a cell other than the goal, 0 when the mover
// may not: for monsters by the ground and object of the cell, for the player
// by the remembered ground alone. Tables, so the search asks one question.
// A ground's row is as long as a power of two, so that it is found by a shift.
// A monster that opens doors plans through a closed door as through an open one.
using monster_ground_row = std::array<std::uint8_t, std::bit_ceil(std::size_t{LS_MAX})>;
using monster_ground_rows = std::array<monster_ground_row, LT_MAX>;
using monster_ground_table = std::array<std::array<monster_ground_rows, LE_MAX>, 2>;

constexpr sobject_t as_planned(sobject_t object, bool opens_doors)
{
    return opens_doors && object == LS_CLOSEDDOOR ? LS_OPENDOOR : object;
}

constexpr bool plan_takes(map_tile_t ground, sobject_t object, map_element_t kind, bool opens_doors)
{
    return mt_takes(ground, as_planned(object, opens_doors), kind);
}

constexpr monster_ground_table monster_ground = [] {
    monster_ground_table t{};
    for (int doors = 0; doors < 2; doors++)
        for (int kind = 0; kind < LE_MAX; kind++)
            for (int type = 0; type < LT_MAX; type++)
                for (int object = 0; object < LS_MAX; object++) {
                    const auto k = static_cast<map_element_t>(kind);
                    const auto ground = static_cast<map_tile_t>(type);
                    t[doors][kind][type][object] =
                        plan_takes(ground, static_cast<sobject_t>(object), k, doors) ? ground_cost(ground, k) : 0;
                }
    return t;
}();

using player_ground_table = std::array<std::array<std::uint8_t, LT_MAX>, LE_MAX>;
constexpr player_ground_table player_ground = [] {
    player_ground_table t{};
    for (int kind = 0; kind < LE_MAX; kind++)
        for (int type = 0; type < LT_MAX; type++) {
            const auto ground = static_cast<map_tile_t>(type);
            t[kind][type] = mt_is_passable(ground) ? ground_cost(ground, static_cast<map_element_t>(kind)) : 0;
        }
    return t;
}();

// One search's view of the map; the player plans by what they remember of the
// ground and of traps, monsters by the ground itself. The player's cell and the
// spheres' are closed before the search starts, so they are no neighbours.
template <bool for_player> struct search {
    const map* m;
    const player* p;
    map_element_t kind;
    unsigned z;
    int goal_cell;
    // The monster's share of entering each ground and object; unused for the player.
    const monster_ground_rows* ground = nullptr;

    // The cost of entering the map cell (x, y); 0 when it bars the way, which
    // it never does for the goal.
    std::uint8_t entry_cost(int x, int y) const
    {
        const map_tile& real = m->grid[y][x];
        int cost;
        if constexpr (for_player) {
            const player_tile_memory& known = p->memory[z][y][x];
            cost = player_ground[kind][known.type];
            if (cost == 0)
                return 0;
            cost += trap_cost(known, real);
        } else {
            cost = (*ground)[real.type][real.sobject];
            if (cost == 0)
                return 0;
        }
        return static_cast<std::uint8_t>(cost + monster_cost(real));
    }

    // The goal is always a neighbour, whatever its ground; where the mover may
    // enter it, this is what entry_cost says.
    std::uint8_t goal_cost() const
    {
        const int x = coordinates.x[goal_cell], y = coordinates.y[goal_cell];
        const map_tile& real = m->grid[y][x];
        int cost;
        if constexpr (for_player) {
            const player_tile_memory& known = p->memory[z][y][x];
            cost = ground_cost(known.type, kind) + trap_cost(known, real);
        } else {
            cost = ground_cost(real.type, kind);
        }
        return static_cast<std::uint8_t>(cost + monster_cost(real));
    }

    static int trap_cost(const player_tile_memory& known, const map_tile& real)
    {
        if (known.trap == TT_NONE)
            return 0;
        return (real.trap == TT_TELEPORT || real.trap == TT_TRAPDOOR) ? 50 : 10;
    }

    static int monster_cost(const map_tile& real)
    {
        if (!real.m_oid)
            return 0;
        const monster* mon = game_monster_get(morvu, real.m_oid);
        return mon && (!for_player || monster_in_sight(mon)) ? 10 : 0;
    }
};

// Which cells a kind of mover could reach at all: the parts of the map that
// map_ground_takes joins, from the ground and the objects of the cells alone.
// The player and the spheres only ever close cells, so goals in another part
// cannot be reached; a search asks before it floods a whole part in vain.
class reach_parts {
public:
    bool may_reach(const map* m, position start, position goal, map_element_t kind, bool opens_doors)
    {
        if (std::abs(start.x - goal.x) <= 1 && std::abs(start.y - goal.y) <= 1)
            return true;
        refresh(m);
        const std::size_t mover = kind + (opens_doors ? LE_MAX : 0);
        if (!labelled_[mover])
            label(m, kind, opens_doors);
        return joined(parts_[mover], start, goal);
    }

private:
    static constexpr int CELLS = MAP_MAX_X * MAP_MAX_Y;

    // What map_ground_takes reads of every cell when the parts were labelled.
    std::array<std::uint32_t, CELLS> ground_{};
    // One labelling per placement kind, and one more for each that opens doors.
    std::array<std::array<std::uint16_t, CELLS>, 2 * LE_MAX> parts_{};
    std::array<bool, 2 * LE_MAX> labelled_{};
    std::array<std::uint16_t, CELLS> stack_{};

    // Whether a cell next to the start and one next to the goal lie in one part.
    static bool joined(const std::array<std::uint16_t, CELLS>& part, position start, position goal)
    {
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

    template <typename F> static void for_each_around(position pos, F&& f)
    {
        for (int y = std::max(pos.y - 1, 0); y <= std::min(pos.y + 1, MAP_MAX_Y - 1); y++)
            for (int x = std::max(pos.x - 1, 0); x <= std::min(pos.x + 1, MAP_MAX_X - 1); x++)
                if (x != pos.x || y != pos.y)
                    f(y * MAP_MAX_X + x);
    }

    // Forgets the parts when the ground has changed since they were labelled.
    // The ground rarely changes, so the map is only compared, a word per cell,
    // and copied when it has.
    void refresh(const map* m)
    {
        if (!ground_changed(m))
            return;
        for (int y = 0; y < MAP_MAX_Y; y++)
            for (int x = 0; x < MAP_MAX_X; x++)
                ground_[y * MAP_MAX_X + x] = ground_of(m->grid[y][x]);
        labelled_.fill(false);
    }

    bool ground_changed(const map* m) const
    {
        for (int y = 0; y < MAP_MAX_Y; y++) {
            const auto& row = m->grid[y];
            const std::uint32_t* known = &ground_[y * MAP_MAX_X];
#pragma GCC unroll 4
            for (int x = 0; x < MAP_MAX_X; x++)
                if (ground_of(row[x]) != known[x])
                    return true;
        }
        return false;
    }

    // A cell's ground and object are the first and the fourth byte of its
    // record, so one word read holds both.
    static constexpr std::uint32_t GROUND_BYTES =
        std::bit_cast<std::uint32_t>(std::array<std::uint8_t, 4>{0xff, 0, 0, 0xff});
    static_assert(offsetof(map_tile, type) == 0 && offsetof(map_tile, sobject) == 3);

    static std::uint32_t ground_of(const map_tile& cell)
    {
        std::uint32_t word;
        std::memcpy(&word, &cell, sizeof word);
        return word & GROUND_BYTES;
    }

    void label(const map* m, map_element_t kind, bool opens_doors)
    {
        const std::size_t mover = kind + (opens_doors ? LE_MAX : 0);
        auto& part = parts_[mover];
        for (int idx = 0; idx < CELLS; idx++) {
            const map_tile& cell = m->grid[idx / MAP_MAX_X][idx % MAP_MAX_X];
            part[idx] = plan_takes(cell.type, cell.sobject, kind, opens_doors) ? 0 : 0xffff;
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
        labelled_[mover] = true;
    }
};

reach_parts reach;

// The searches that found no route lately. A monster that cannot reach its
// goal tries again every turn, flooding all it can reach each time: a search
// seen failing before asks first whether the goal has become reachable.
class recent_failures {
public:
    bool contains(const map* m, position start, position goal, map_element_t kind, bool opens_doors) const
    {
        const failure f{m, start.val(), goal.val(), kind, opens_doors};
        return std::find(failures_.begin(), failures_.end(), f) != failures_.end();
    }

    void add(const map* m, position start, position goal, map_element_t kind, bool opens_doors)
    {
        failures_[next_] = {m, start.val(), goal.val(), kind, opens_doors};
        next_ = (next_ + 1) % failures_.size();
    }

private:
    struct failure {
        const map* m = nullptr;
        std::uint32_t start = 0, goal = 0;
        map_element_t kind = LE_MAX;
        bool opens_doors = false;
        bool operator==(const failure&) const = default;
    };
    std::array<failure, 64> failures_{};
    std::size_t next_ = 0;
};

recent_failures failed;

constexpr std::int32_t key_of(std::uint32_t f, std::uint32_t slot)
{
    return static_cast<std::int32_t>(f << SLOT_BITS | slot);
}

path_ptr route_to(int goal_cell, position start, position goal)
{
    auto result = std::make_unique<path>();
    result->start = start;
    result->goal = goal;
    for (int c = goal_cell; work.parent[c] != NO_PARENT; c = work.parent[c])
        result->steps.push_front(pos_of(c, goal.z));
    return result;
}

// The search proper, from the start cell; true when it reached the goal, whose
// route then leads back through the parents. The state holds the closed cells.
template <bool for_player> bool run_search(const search<for_player>& s, int start_cell)
{
    auto& state = work.state;
    auto& h = work.h;
    auto& slots = work.slot;
    auto& parent = work.parent;
    auto& g = work.g;
    auto& keys = work.keys;
    auto& open = work.open;
    // The estimate's two terms, |x - goal x| and |y - goal y|, read from a table.
    const std::uint8_t* const from_goal_x = &distances[MAP_MAX_X - 1 - coordinates.x[s.goal_cell]];
    const std::uint8_t* const from_goal_y = &distances[MAP_MAX_X - 1 - coordinates.y[s.goal_cell]];

    // The start is never a neighbour, as if closed already.
    state[start_cell] = CLOSED;
    g[start_cell] = 0;
    parent[start_cell] = NO_PARENT;
    std::fill_n(keys.begin(), KEY_GROUP, NO_KEY);
    keys[0] = 0;
    open[0] = static_cast<std::uint16_t>(start_cell);
    std::uint32_t count = 1;

    while (count > 0) {
        std::int32_t best = NO_KEY;
        const std::uint32_t groups_end = (count + KEY_GROUP - 1) / KEY_GROUP * KEY_GROUP;
        for (std::uint32_t i = 0; i < groups_end; i++)
            best = std::min(best, keys[i]);
        const auto slot = static_cast<std::uint32_t>(best & SLOT_MASK);
        const std::ptrdiff_t current = open[slot];

        // The last element fills the slot taken.
        count--;
        if (slot != count) {
            open[slot] = open[count];
            keys[slot] = (keys[count] & ~SLOT_MASK) | static_cast<std::int32_t>(slot);
            slots[open[slot]] = static_cast<std::uint16_t>(slot);
        }
        keys[count] = NO_KEY;
        state[current] = CLOSED;

        if (current == s.goal_cell)
            return true;

        const std::uint32_t here = g[current];
#pragma GCC unroll 8
        for (const std::ptrdiff_t offset : neighbours) {
            const std::ptrdiff_t n = current + offset;
            std::uint8_t cost = state[n];
            if (cost == CLOSED)
                continue;
            if (cost == UNSEEN) {
                const int x = coordinates.x[n], y = coordinates.y[n];
                cost = s.entry_cost(x, y);
                if (cost == 0) {
                    if (n != s.goal_cell) {
                        state[n] = CLOSED;
                        continue;
                    }
                    cost = s.goal_cost();
                }
                state[n] = cost;
                h[n] = static_cast<std::uint8_t>(from_goal_x[x] + from_goal_y[y]);
                const std::uint32_t tentative = here + cost;
                if (count % KEY_GROUP == 0)
                    std::fill_n(keys.begin() + count, KEY_GROUP, NO_KEY);
                slots[n] = static_cast<std::uint16_t>(count);
                open[count] = static_cast<std::uint16_t>(n);
                keys[count] = key_of(tentative + h[n], count);
                count++;
                g[n] = tentative;
                parent[n] = static_cast<std::uint16_t>(current);
                continue;
            }
            const std::uint32_t tentative = here + cost;
            if (g[n] <= tentative)
                continue;
            keys[slots[n]] = key_of(tentative + h[n], slots[n]);
            g[n] = tentative;
            parent[n] = static_cast<std::uint16_t>(current);
        }
    }
    return false;
}

// Clears the state for a search to the goal on level z: the player's cell and
// the spheres' are closed, unless they are the goal.
void start_search(int goal_cell, unsigned z)
{
    work.state = fresh_state;
    const auto close = [goal_cell, z](position pos) {
        if (pos.z == z && pos_valid(pos) && cell_of(pos) != goal_cell)
            work.state[cell_of(pos)] = CLOSED;
    };
    if (const player* p = morvu->p.get())
        close(p->pos);
    for (const auto& sphere : morvu->spheres)
        close(sphere->pos);
}

// Runs the search; true when it reached the goal, whose route then leads back
// through the parents of the cells.
bool search_route(const map* m, position start, position goal, map_element_t kind, bool opens_doors)
{
    morvu_assert(m != nullptr);
    morvu_assert(pos_valid(start));
    morvu_assert(pos_valid(goal));
    morvu_assert(kind < LE_MAX);
    if (start.z != goal.z)
        return false;

    const player* p = morvu->p.get();
    const int goal_cell = cell_of(goal);
    if (p && pos_identical(start, p->pos)) {
        start_search(goal_cell, goal.z);
        return run_search(search<true>{m, p, kind, goal.z, goal_cell}, cell_of(start));
    }

    if (failed.contains(m, start, goal, kind, opens_doors) && !reach.may_reach(m, start, goal, kind, opens_doors))
        return false;
    start_search(goal_cell, goal.z);
    const search<false> s{m, p, kind, goal.z, goal_cell, &monster_ground[opens_doors][kind]};
    if (run_search(s, cell_of(start)))
        return true;
    failed.add(m, start, goal, kind, opens_doors);
    return false;
}

} // namespace

path_ptr path_find(const map* m, position start, position goal, map_element_t kind, bool opens_doors)
{
    return search_route(m, start, goal, kind, opens_doors) ? route_to(cell_of(goal), start, goal) : nullptr;
}

position path_first_step(const map* m, position start, position goal, map_element_t kind, bool opens_doors)
{
    if (!search_route(m, start, goal, kind, opens_doors))
        return pos_invalid;
    int c = cell_of(goal);
    if (work.parent[c] == NO_PARENT)
        return start;
    while (work.parent[work.parent[c]] != NO_PARENT)
        c = work.parent[c];
    return pos_of(c, goal.z);
}
