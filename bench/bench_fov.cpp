// Fields of view and lines of sight on cavern, town and cave maps.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/config.h"
#include "core/game.h"
#include "core/program.h"
#include "core/position.h"
#include "core/random.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "player/player.h"

// Counts the allocations made while a field is computed. The replacements
// stay out of line, so that the compiler does not pair an inlined free with
// the replaced new.
static std::size_t allocations = 0;

// Every global allocation bumps the counter that the benchmarks read before and after their loops.
// A zero-byte request asks malloc for one byte, so a distinct non-null pointer comes back, and a
// failed malloc throws as the standard new must.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    allocations++;
    if (void* ptr = std::malloc(size ? size : 1))
        return ptr;
    throw std::bad_alloc();
}

// Memory from the replaced new comes from malloc, so it must go back through free.
__attribute__((noinline)) void operator delete(void* ptr) noexcept
{
    std::free(ptr);
}

// The sized form is replaced too, because the compiler may call it instead of the unsized one.
__attribute__((noinline)) void operator delete(void* ptr, std::size_t) noexcept
{
    std::free(ptr);
}

namespace {

// KIND_MAX is the number of kinds and the length of kind_names, of the cached maps and of the
// builders table.
enum map_kind { MAZE, TOWN, CAVE, KIND_MAX };
constexpr const char* kind_names[] = {"maze", "town", "cave"};
// Keeps the names in step with the enum.
static_assert(std::size(kind_names) == KIND_MAX);

// Only the ground type changes; any static object on a cell stays.
void fill(map* m, map_tile_t type)
{
    for (auto& row : m->grid)
        for (map_tile& cell : row)
            cell.type = type;
}

void set(map* m, int x, int y, map_tile_t type)
{
    m->grid[y][x].type = type;
}

// False on the outermost ring: with x = 0 or x = MAP_MAX_X - 1 the cell is border.
bool inner(int x, int y)
{
    return x > 0 && y > 0 && x < MAP_MAX_X - 1 && y < MAP_MAX_Y - 1;
}

// A cavern level: a corridor maze with rooms, loops and closed doors.
void build_maze(map* m)
{
    // The carver moves in steps of two from (1,1), so every carved cell has odd coordinates. The
    // cells between them stay wall unless the carver breaks through.
    fill(m, LT_WALL);
    std::vector<std::pair<int, int>> stack{{1, 1}};
    set(m, 1, 1, LT_FLOOR);
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        std::array<std::pair<int, int>, 4> next;
        unsigned count = 0;
        // A cell two steps away that is still wall has not been visited yet.
        for (const auto& [dx, dy] : {std::pair{2, 0}, std::pair{-2, 0}, std::pair{0, 2}, std::pair{0, -2}})
            if (inner(x + dx, y + dy) && m->grid[y + dy][x + dx].type == LT_WALL)
                next[count++] = {dx, dy};
        // A dead end: go back to the previous cell on the stack.
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        // Breaks the wall halfway, e.g. from (3,5) with dx = 2 it opens (4,5) and then (5,5).
        const auto [dx, dy] = next[rand_0n(count)];
        set(m, x + dx / 2, y + dy / 2, LT_FLOOR);
        set(m, x + dx, y + dy, LT_FLOOR);
        stack.push_back({x + dx, y + dy});
    }

    // The upper bounds subtract the room's size so that each room ends before the right and bottom
    // edges. Rooms may cut across corridors and each other.
    for (int room = 0; room < 6; room++) {
        const int w = rand_m_n(3, 10);
        const int h = rand_m_n(2, 5);
        const int x0 = rand_m_n(1, MAP_MAX_X - 1 - w);
        const int y0 = rand_m_n(1, MAP_MAX_Y - 1 - h);
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++)
                set(m, x, y, LT_FLOOR);
    }

    // Loops and doors in walls between two open cells.
    for (int n = 0; n < 60; n++) {
        const int x = rand_m_n(1, MAP_MAX_X - 1);
        const int y = rand_m_n(1, MAP_MAX_Y - 1);
        // A wall with floor on both opposite sides joins two passages when it is opened, which
        // makes loops.
        const bool east_west = m->grid[y][x - 1].type == LT_FLOOR && m->grid[y][x + 1].type == LT_FLOOR;
        const bool north_south = m->grid[y - 1][x].type == LT_FLOOR && m->grid[y + 1][x].type == LT_FLOOR;
        if (m->grid[y][x].type != LT_WALL || !(east_west || north_south))
            continue;
        set(m, x, y, LT_FLOOR);
        // n counts attempts, not openings, so only the openings made on attempts 0, 4, 8 and so on
        // get a closed door.
        if (n % 4 == 0)
            m->grid[y][x].sobject = LS_CLOSEDDOOR;
    }
}

// The town: open grass with roads, trees and walled buildings.
void build_town(map* m)
{
    // Grass inside a mountain border, with a dirt road along row 8 and another along column 33.
    fill(m, LT_GRASS);
    for (int x = 0; x < MAP_MAX_X; x++) {
        set(m, x, 0, LT_MOUNTAIN);
        set(m, x, MAP_MAX_Y - 1, LT_MOUNTAIN);
        set(m, x, 8, LT_DIRT);
    }
    for (int y = 0; y < MAP_MAX_Y; y++) {
        set(m, 0, y, LT_MOUNTAIN);
        set(m, MAP_MAX_X - 1, y, LT_MOUNTAIN);
        // Keeps the road off the top and bottom rows, so the mountain border is never cut.
        if (inner(33, y))
            set(m, 33, y, LT_DIRT);
    }

    // Seven buildings 5 wide and 3 tall, at x0 = 4, 13, ..., 58.
    const sobject_t buildings[] = {LS_HOME, LS_DNDSTORE, LS_TRADEPOST, LS_VRS, LS_SCHOOL, LS_BANK, LS_MONASTERY};
    int x0 = 4;
    for (std::size_t b = 0; b < std::size(buildings); b++, x0 += 9) {
        // Even-numbered buildings take rows 3–5, above the road on row 8; odd ones take rows
        // 10–12, below it. The marker sits on the side facing the road, e.g. b = 1 puts it at
        // (15,10).
        const int y0 = b % 2 ? 10 : 3;
        for (int y = y0; y < y0 + 3; y++)
            for (int x = x0; x < x0 + 5; x++)
                set(m, x, y, LT_WALL);
        m->grid[b % 2 ? y0 : y0 + 2][x0 + 2].sobject = buildings[b];
    }

    // Trees go only on plain grass without an object, so roads, walls and building markers stay. A
    // draw that misses still uses up one of the 90 tries.
    for (int n = 0; n < 90; n++) {
        const int x = rand_m_n(1, MAP_MAX_X - 1);
        const int y = rand_m_n(1, MAP_MAX_Y - 1);
        if (m->grid[y][x].type == LT_GRASS && m->grid[y][x].sobject == LS_NONE)
            set(m, x, y, LT_TREE);
    }
}

// A cave smoothed from noise, with a lake in its middle.
void build_cave(map* m)
{
    // Solid border, then noise inside with chance(42) of wall per cell.
    fill(m, LT_WALL);
    for (int y = 1; y < MAP_MAX_Y - 1; y++)
        for (int x = 1; x < MAP_MAX_X - 1; x++)
            set(m, x, y, chance(42) ? LT_WALL : LT_FLOOR);

    // Four smoothing rounds. A cell turns to wall when 5 or more of the 3×3 block around it,
    // itself included, are wall. Cells off the inner area count as wall; because that test comes
    // first, the grid is never read outside its bounds. Writing into next means each round reads
    // only the previous one.
    for (int round = 0; round < 4; round++) {
        std::array<std::array<map_tile_t, MAP_MAX_X>, MAP_MAX_Y> next{};
        for (int y = 0; y < MAP_MAX_Y; y++)
            for (int x = 0; x < MAP_MAX_X; x++) {
                int walls = 0;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++)
                        walls += !inner(x + dx, y + dy) || m->grid[y + dy][x + dx].type == LT_WALL;
                next[y][x] = !inner(x, y) || walls >= 5 ? LT_WALL : LT_FLOOR;
            }
        for (int y = 0; y < MAP_MAX_Y; y++)
            for (int x = 0; x < MAP_MAX_X; x++)
                set(m, x, y, next[y][x]);
    }

    for (int y = 1; y < MAP_MAX_Y - 1; y++)
        for (int x = 1; x < MAP_MAX_X - 1; x++) {
            // An ellipse centred on (33,8) with half-axes 14 and 4.5. At (33,8) d = 0, so the cell
            // is deep water. At (45,8) d ≈ 0.73, so it is shallow water. At (47,8) d = 1, so the
            // cell stays as it was.
            const double ex = (x - 33) / 14.0, ey = (y - 8) / 4.5;
            const double d = ex * ex + ey * ey;
            if (d < 0.6)
                set(m, x, y, LT_DEEPWATER);
            else if (d < 1.0)
                set(m, x, y, LT_WATER);
        }
}

struct test_map {
    std::unique_ptr<map> m;
    // Every passable cell, in row order, used as the starting points and targets of the
    // benchmarks.
    std::vector<position> viewpoints;
};

const test_map& test_maps(map_kind kind)
{
    // Built on the first call only and kept for the whole program. The fixed generator state makes
    // the three maps the same in every run; it also replaces the global generator's state at that
    // moment.
    static std::array<test_map, KIND_MAX> maps = [] {
        std::array<test_map, KIND_MAX> built;
        rand_set_state({0x6d6f7276, 0x75666f76, 7, 11});
        // Same order as map_kind.
        void (*builders[])(map*) = {build_maze, build_town, build_cave};
        for (int k = 0; k < KIND_MAX; k++) {
            test_map& t = built[k];
            t.m = std::make_unique<map>();
            // Matches the z of 1 given to every viewpoint below.
            t.m->nlevel = 1;
            builders[k](t.m.get());
            for (int y = 0; y < MAP_MAX_Y; y++)
                for (int x = 0; x < MAP_MAX_X; x++)
                    if (const position pos = pos_new(x, y, 1); map_pos_passable(t.m.get(), pos))
                        t.viewpoints.push_back(pos);
        }
        return built;
    }();
    return maps[kind];
}

// Cells lit per field, and allocations per field while timed.
void report(benchmark::State& state, std::size_t lit, std::size_t fields, std::size_t allocs)
{
    // One field or one line per iteration. lit is averaged over the untimed pass, and allocs is
    // averaged over the iterations; the max keeps a zero count from dividing by zero.
    state.SetItemsProcessed(state.iterations());
    state.counters["lit"] = static_cast<double>(lit) / static_cast<double>(fields);
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// One field of view per iteration, from each open cell of the map in turn.
void bm_fov_calculate(benchmark::State& state, map_kind kind, int radius)
{
    const test_map& t = test_maps(kind);
    // Created before the counter is read, so the allocations counted are only those made inside
    // the timed loop.
    auto fv = fov_new();
    std::size_t next = 0, lit = 0;
    const std::size_t before = allocations;
    for (auto _ : state) {
        fov_calculate(fv.get(), t.m.get(), t.viewpoints[next], radius, false);
        benchmark::DoNotOptimize(fv->data);
        next = (next + 1) % t.viewpoints.size();
    }
    const std::size_t allocs = allocations - before;
    // An untimed pass over every viewpoint, once each, adds up the bytes of the stored field. This
    // way lit does not depend on how many iterations ran.
    for (std::size_t i = 0; i < t.viewpoints.size(); i++) {
        fov_calculate(fv.get(), t.m.get(), t.viewpoints[i], radius, false);
        for (const auto& row : fv->data)
            for (std::uint8_t cell : row)
                lit += cell;
    }
    report(state, lit, t.viewpoints.size(), allocs);
}

// One line of sight per iteration, between open cells up to 8 cells apart.
void bm_pos_is_visible(benchmark::State& state, map_kind kind)
{
    const test_map& t = test_maps(kind);
    std::vector<std::pair<position, position>> pairs;
    // Every third start and every seventh target keep the list small. A start may also be picked
    // as its own target, at distance 0.
    for (std::size_t i = 0; i < t.viewpoints.size(); i += 3)
        for (std::size_t j = 0; j < t.viewpoints.size(); j += 7)
            if (pos_distance(t.viewpoints[i], t.viewpoints[j]) <= 8)
                pairs.emplace_back(t.viewpoints[i], t.viewpoints[j]);
    std::size_t next = 0, visible = 0;
    for (auto _ : state) {
        const auto& [s, target] = pairs[next];
        // Adding up the results keeps the calls from being optimised away.
        visible += map_pos_is_visible(t.m.get(), s, target);
        next = (next + 1) % pairs.size();
    }
    benchmark::DoNotOptimize(visible);
    state.SetItemsProcessed(state.iterations());
}

// The player's sight and memory after an action, in a fresh game's town.
void bm_player_update_fov(benchmark::State& state)
{
    // A fresh game puts the player in town.
    bench_game g;
    player* p = morvu->p.get();
    const std::size_t before = allocations;
    for (auto _ : state)
        player_update_fov(p);
    state.counters["allocs"] = static_cast<double>(allocations - before) / static_cast<double>(state.iterations());
}

// Runs during static initialisation, before the benchmarks start. It registers 10 benchmarks: two
// radii for each of the three kinds, one visibility benchmark per kind, and the player's, with
// names such as fov_calculate/maze/radius:6.
const bool registered = [] {
    for (int k = 0; k < KIND_MAX; k++) {
        const auto kind = static_cast<map_kind>(k);
        for (int radius : {6, 15}) {
            const std::string suffix = std::string(kind_names[k]) + "/radius:" + std::to_string(radius);
            benchmark::RegisterBenchmark(("fov_calculate/" + suffix).c_str(), bm_fov_calculate, kind, radius);
        }
        benchmark::RegisterBenchmark(("map_pos_is_visible/" + std::string(kind_names[k])).c_str(), bm_pos_is_visible, kind);
    }
    benchmark::RegisterBenchmark("player_update_fov/town", bm_player_update_fov);
    return true;
}();

} // namespace
