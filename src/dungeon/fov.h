// Line of sight, rays, trajectories and fields of view.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "combat/combat.h"
#include "core/position.h"
#include "ui/colours.h"

struct map;
struct monster;

// A field of view over one map; map numbers of positions are not compared.
struct fov {
    std::array<std::array<std::uint8_t, MAP_MAX_X>, MAP_MAX_Y> data{};
    position center = pos_invalid;
    // Identifiers of the monsters seen while the field was computed.
    std::set<std::uint32_t> mlist;
};

using fov_ptr = std::unique_ptr<fov>;

fov_ptr fov_new();
void fov_reset(fov* fv);
void fov_calculate(fov* fv, const map* m, position pos, int radius, bool infravision);
bool fov_get(const fov* fv, position pos);
void fov_set(fov* fv, position pos, bool visible, bool infravision, bool check_monster);
monster* fov_get_closest_monster(const fov* fv);
std::vector<monster*> fov_get_visible_monsters(const fov* fv);
