// Path finding on generated levels, with the routes measured against the shortest.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <array>
#include <deque>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"
#include "core/position.h"
#include "core/random.h"
#include "dungeon/map.h"
#include "dungeon/pathfinding.h"
#include "player/player.h"

namespace {

// The levels searched: the town, two cavern levels and a volcano level.
constexpr unsigned levels[] = {0, 2, 6, 12};
// The copies stand as map 1, where the player is not.
constexpr unsigned COPY_Z = 1;

struct level_copy {
    std::unique_ptr<map> m;
    // Which cells a monster may walk.
    std::array<std::array<bool, MAP_MAX_X>, MAP_MAX_Y> walkable{};
    std::vector<std::pair<position, position>> pairs;
};

// A game's level with every step costing 1: no monsters, items or costly ground.
level_copy copy_level(const map* from)
{
    level_copy c;
    c.m = std::make_unique<map>();
    c.m->nlevel = COPY_Z;
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++) {
            const map_tile& cell = from->grid[y][x];
            map_tile& to = c.m->grid[y][x];
            const bool costly = cell.type == LT_WATER || cell.type == LT_FIRE || cell.type == LT_CLOUD;
            to.type = costly ? LT_FLOOR : cell.type;
            to.sobject = cell.sobject;
            const position pos = pos_new(x, y, COPY_Z);
            c.walkable[y][x] = map_ground_takes(c.m.get(), pos, LE_MONSTER);
        }
    return c;
}

// The fewest steps from one cell to another, in any of the eight directions;
// 0 when the target cannot be reached.
std::size_t shortest(const level_copy& c, position from, position to)
{
    std::array<std::array<int, MAP_MAX_X>, MAP_MAX_Y> steps;
    for (auto& row : steps)
        row.fill(-1);
    std::deque<position> queue{from};
    steps[from.y][from.x] = 0;
    while (!queue.empty()) {
        const position at = queue.front();
        queue.pop_front();
        if (pos_identical(at, to))
            return static_cast<std::size_t>(steps[at.y][at.x]);
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                const int x = at.x + dx, y = at.y + dy;
                if ((dx || dy) && x >= 0 && y >= 0 && x < MAP_MAX_X && y < MAP_MAX_Y && c.walkable[y][x]
                    && steps[y][x] < 0) {
                    steps[y][x] = steps[at.y][at.x] + 1;
                    queue.push_back(pos_new(x, y, COPY_Z));
                }
            }
    }
    return 0;
}

// Pairs of distinct open cells that a route connects.
void choose_pairs(level_copy& c)
{
    std::vector<position> open;
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++)
            if (c.walkable[y][x])
                open.push_back(pos_new(x, y, COPY_Z));
    while (c.pairs.size() < 200) {
        const position from = open[rand_0n(static_cast<int>(open.size()))];
        const position to = open[rand_0n(static_cast<int>(open.size()))];
        if (shortest(c, from, to) > 0)
            c.pairs.emplace_back(from, to);
    }
}

// A level of a fresh game, the same in every run.
level_copy level(std::size_t i)
{
    level_copy c = copy_level(game_map(morvu, levels[i]));
    rand_set_state({0x70617468, 5, 8, static_cast<std::uint32_t>(i)});
    choose_pairs(c);
    return c;
}

// One search per iteration, over the level's pairs in turn; the counters compare
// the routes with the shortest.
void bm_path_find(benchmark::State& state, std::size_t i)
{
    bench_game g;
    const level_copy c = level(i);
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [from, to] = c.pairs[next];
        benchmark::DoNotOptimize(path_find(c.m.get(), from, to, LE_MONSTER));
        next = (next + 1) % c.pairs.size();
    }

    std::size_t longer = 0, shorter = 0, missing = 0, extra = 0;
    for (const auto& [from, to] : c.pairs) {
        const path_ptr ours = path_find(c.m.get(), from, to, LE_MONSTER);
        const std::size_t best = shortest(c, from, to);
        if (!ours) {
            missing++;
            continue;
        }
        longer += ours->steps.size() > best;
        shorter += ours->steps.size() < best;
        extra += ours->steps.size() - std::min(ours->steps.size(), best);
    }
    const auto pairs = static_cast<double>(c.pairs.size());
    state.counters["longer"] = static_cast<double>(longer) / pairs;
    state.counters["extra_steps"] = static_cast<double>(extra) / pairs;
    state.counters["shorter"] = static_cast<double>(shorter);
    state.counters["missing"] = static_cast<double>(missing);
}

const bool registered = [] {
    for (std::size_t i = 0; i < std::size(levels); i++) {
        const std::string name = "level:" + std::to_string(levels[i]);
        benchmark::RegisterBenchmark(("path_find/" + name).c_str(), bm_path_find, i)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
