// Path finding on generated levels, side by side with libtcod's A*.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include <libtcod/fov.h>
#include <libtcod/path.h>

#include <array>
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
    std::unique_ptr<TCOD_Map, void (*)(TCOD_Map*)> tcod{nullptr, TCOD_map_delete};
    std::vector<std::pair<position, position>> pairs;
};

// A game's level with every step costing 1: no monsters, items or costly ground,
// and the same walkable cells for both searches.
level_copy copy_level(const map* from)
{
    level_copy c;
    c.m = std::make_unique<map>();
    c.m->nlevel = COPY_Z;
    c.tcod.reset(TCOD_map_new(MAP_MAX_X, MAP_MAX_Y));
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++) {
            const map_tile& cell = from->grid[y][x];
            map_tile& to = c.m->grid[y][x];
            const bool costly = cell.type == LT_WATER || cell.type == LT_FIRE || cell.type == LT_CLOUD;
            to.type = costly ? LT_FLOOR : cell.type;
            to.sobject = cell.sobject;
            const position pos = pos_new(x, y, COPY_Z);
            const bool walkable = map_ground_takes(c.m.get(), pos, LE_MONSTER);
            TCOD_map_set_properties(c.tcod.get(), x, y, true, walkable);
        }
    return c;
}

// Pairs of open cells that libtcod connects.
void choose_pairs(level_copy& c)
{
    std::vector<position> open;
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++)
            if (TCOD_map_is_walkable(c.tcod.get(), x, y))
                open.push_back(pos_new(x, y, COPY_Z));
    TCOD_path_t route = TCOD_path_new_using_map(c.tcod.get(), 1.0f);
    while (c.pairs.size() < 200) {
        const position from = open[rand_0n(static_cast<int>(open.size()))];
        const position to = open[rand_0n(static_cast<int>(open.size()))];
        if (TCOD_path_compute(route, from.x, from.y, to.x, to.y))
            c.pairs.emplace_back(from, to);
    }
    TCOD_path_delete(route);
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
// the routes with libtcod's, which are the shortest.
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

    TCOD_path_t route = TCOD_path_new_using_map(c.tcod.get(), 1.0f);
    std::size_t longer = 0, shorter = 0, missing = 0, extra = 0;
    for (const auto& [from, to] : c.pairs) {
        const path_ptr ours = path_find(c.m.get(), from, to, LE_MONSTER);
        TCOD_path_compute(route, from.x, from.y, to.x, to.y);
        const auto best = static_cast<std::size_t>(TCOD_path_size(route));
        if (!ours) {
            missing++;
            continue;
        }
        longer += ours->steps.size() > best;
        shorter += ours->steps.size() < best;
        extra += ours->steps.size() - std::min(ours->steps.size(), best);
    }
    TCOD_path_delete(route);
    const auto pairs = static_cast<double>(c.pairs.size());
    state.counters["longer"] = static_cast<double>(longer) / pairs;
    state.counters["extra_steps"] = static_cast<double>(extra) / pairs;
    state.counters["shorter"] = static_cast<double>(shorter);
    state.counters["missing"] = static_cast<double>(missing);
}

void bm_tcod_path(benchmark::State& state, std::size_t i)
{
    bench_game g;
    const level_copy c = level(i);
    TCOD_path_t route = TCOD_path_new_using_map(c.tcod.get(), 1.0f);
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [from, to] = c.pairs[next];
        benchmark::DoNotOptimize(TCOD_path_compute(route, from.x, from.y, to.x, to.y));
        next = (next + 1) % c.pairs.size();
    }
    TCOD_path_delete(route);
}

const bool registered = [] {
    for (std::size_t i = 0; i < std::size(levels); i++) {
        const std::string name = "level:" + std::to_string(levels[i]);
        benchmark::RegisterBenchmark(("path_find/" + name).c_str(), bm_path_find, i)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("tcod_path/" + name).c_str(), bm_tcod_path, i)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
