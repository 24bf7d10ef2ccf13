// Spheres of annihilation.
#include "dungeon/spheres.h"

#include <algorithm>

#include "core/assert.h"
#include "core/game.h"
#include "core/random.h"
#include "dungeon/map.h"

std::unique_ptr<sphere> sphere_new(position pos, player* owner, std::uint32_t lifetime)
{
    auto s = std::make_unique<sphere>();
    s->pos = pos;
    // "Here" is no direction: east comes up twice as often.
    const int dir = rand_1n(10);
    s->dir = dir == GD_CURR ? GD_EAST : static_cast<direction>(dir);
    s->lifetime = lifetime;
    s->owner = owner;
    return s;
}

sphere* sphere_at(const game* g, position pos, const sphere* except)
{
    morvu_assert(g != nullptr);
    for (const auto& s : g->spheres)
        if (s.get() != except && pos_identical(s->pos, pos))
            return s.get();
    return nullptr;
}

void sphere_destroy(sphere* s, game* g)
{
    morvu_assert(s != nullptr);
    std::erase_if(g->spheres, [s](const auto& o) { return o.get() == s; });
}

void sphere_move(sphere* s, game* g)
{
    morvu_assert(s != nullptr && g != nullptr);
    if (--s->lifetime == 0) {
        sphere_destroy(s, g);
        return;
    }

    // Blocked directions turn the sphere on in keypad order, skipping "here".
    static constexpr direction order[] = {GD_SW, GD_SOUTH, GD_SE, GD_WEST, GD_EAST, GD_NW, GD_NORTH, GD_NE};
    const map* m = game_map(g, s->pos.z);
    int idx = static_cast<int>(std::find(std::begin(order), std::end(order), s->dir) - std::begin(order)) % 8;
    for (int tries = 0; tries <= 10; tries++) {
        const position next = pos_move(s->pos, order[idx]);
        if (pos_valid(next) && map_pos_passable(m, next)) {
            s->pos = next;
            s->dir = order[idx];
            return;
        }
        idx = (idx + 1) % 8;
    }
}
