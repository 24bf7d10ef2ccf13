// Spheres of annihilation rolling over the maps.
#pragma once

#include <cstdint>
#include <memory>

#include "core/position.h"

struct game;
struct player;

struct sphere {
    position pos = pos_invalid;
    direction dir = GD_EAST;
    std::uint32_t lifetime = 0;
    // The player who made it; none for a sphere without owner.
    player* owner = nullptr;
};

// The first sphere other than `except` at pos, or none.
sphere* sphere_at(const game* g, position pos, const sphere* except = nullptr);
void sphere_move(sphere* s, game* g);
void sphere_destroy(sphere* s, game* g);
