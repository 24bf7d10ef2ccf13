// Spheres of annihilation rolling over the maps.
#pragma once

#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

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

// A new sphere at pos rolling in a random direction; the caller adds it to the game's spheres.
std::unique_ptr<sphere> sphere_new(position pos, player* owner, std::uint32_t lifetime);
// The first sphere other than `except` at pos, or none.
sphere* sphere_at(const game* g, position pos, const sphere* except = nullptr);
void sphere_move(sphere* s, game* g);
// Every sphere of the game rolls once, in list order, whatever the others destroy meanwhile.
void spheres_move(game* g);
void sphere_destroy(sphere* s, game* g);

// The savegame object of a sphere; reading gives none for malformed data and
// makes the player the owner unless the sphere was stored without one.
nlohmann::ordered_json sphere_serialize(const sphere* s);
std::unique_ptr<sphere> sphere_deserialize(const nlohmann::ordered_json& json, player* p);
