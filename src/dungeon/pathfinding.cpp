// A* over the eight-connected cells of a map.
#include "dungeon/pathfinding.h"

#include <array>
#include <vector>

#include "core/assert.h"
#include "core/game.h"
#include "dungeon/spheres.h"
#include "monsters/monsters.h"
#include "player/player.h"

namespace {

struct element {
    position pos;
    std::uint32_t g_score;
    std::uint32_t h_score;
    int parent; // index into closed, -1 for the start
};

constexpr int cell_index(position pos)
{
    return pos.y * MAP_MAX_X + pos.x;
}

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
        if (sphere_at(morvu, pos))
            return false;
        if (for_player)
            return mt_is_passable(p->memory[pos.z][pos.y][pos.x].type);
        return map_ground_takes(m, pos, kind);
    }

    std::uint32_t step_cost(position pos) const
    {
        std::uint32_t cost = 1;
        if (for_player && p->memory[pos.z][pos.y][pos.x].trap != TT_NONE) {
            const trap_t real = map_trap_at(m, pos);
            cost += (real == TT_TELEPORT || real == TT_TRAPDOOR) ? 50 : 10;
        }
        if (const monster* mon = map_get_monster_at(m, pos); mon && (!for_player || monster_in_sight(mon)))
            cost += 10;
        const map_tile_t ground = for_player ? p->memory[pos.z][pos.y][pos.x].type : map_tiletype_at(m, pos);
        if (ground == LT_WATER && kind != LE_SWIMMING_MONSTER && kind != LE_FLYING_MONSTER)
            cost += 50;
        if (ground == LT_FIRE || ground == LT_CLOUD)
            cost += 50;
        return cost;
    }
};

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

    std::vector<element> open{{start, 0, 0, -1}};
    std::vector<element> closed;
    open.reserve(64);
    closed.reserve(256);
    // Where each cell stands: 0 unknown, open index + 1, or -1 when closed.
    std::array<int, MAP_MAX_X * MAP_MAX_Y> where{};
    where[cell_index(start)] = 1;

    while (!open.empty()) {
        std::size_t best = 0;
        std::uint32_t best_f = UINT32_MAX;
        for (std::size_t i = 0; i < open.size(); i++) {
            open[i].h_score = static_cast<std::uint32_t>(pos_distance(open[i].pos, goal));
            const std::uint32_t f = open[i].g_score + open[i].h_score;
            if (f < best_f) {
                best_f = f;
                best = i;
            }
        }
        const element current = open[best];
        open[best] = open.back();
        where[cell_index(open[best].pos)] = static_cast<int>(best) + 1;
        open.pop_back();
        where[cell_index(current.pos)] = -1;
        closed.push_back(current);
        const int current_idx = static_cast<int>(closed.size()) - 1;

        if (pos_identical(current.pos, goal)) {
            auto result = std::make_unique<path>();
            result->start = start;
            result->goal = goal;
            for (int i = current_idx; closed[static_cast<std::size_t>(i)].parent >= 0; i = closed[static_cast<std::size_t>(i)].parent)
                result->steps.push_front(closed[static_cast<std::size_t>(i)].pos);
            return result;
        }

        // Neighbours are handled from the last found to the first.
        for (int d = GD_NE; d >= GD_SW; d--) {
            if (d == GD_CURR)
                continue;
            const position n = pos_move(current.pos, static_cast<direction>(d));
            if (!pos_valid(n) || !s.is_neighbour(n))
                continue;
            int& state = where[cell_index(n)];
            if (state < 0)
                continue;
            const std::uint32_t tentative = current.g_score + s.step_cost(n);
            if (state == 0) {
                open.push_back({n, tentative, 0, current_idx});
                state = static_cast<int>(open.size());
            } else if (open[static_cast<std::size_t>(state - 1)].g_score > tentative) {
                open[static_cast<std::size_t>(state - 1)].g_score = tentative;
                open[static_cast<std::size_t>(state - 1)].parent = current_idx;
            }
        }
    }
    return nullptr;
}
