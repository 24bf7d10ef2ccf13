// Line of sight, rays, trajectories and fields of view.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/colours.h"
#include "core/position.h"

struct damage_originator;
struct map;
struct monster;

// Whether cell t can be seen from cell s: nothing opaque on the line, the
// target included. Never across maps, nor from or to nowhere.
bool map_pos_is_visible(const map* m, position s, position t);
// The cells of the line from source to target, source first; empty when
// something opaque stands before the target (the target itself may be opaque).
std::vector<position> map_ray(const map* m, position source, position target);

// Called for each cell a missile enters, ray[idx]; the cells before and after
// it are the rest of the ray. Returns true when the missile stops there.
using trajectory_hit_sth = bool (*)(const std::vector<position>& ray, std::size_t idx, const damage_originator& damo,
    void* data1, void* data2);

// Flies a missile from source to target on the map of source; true when it
// was stopped. A reflectable missile turns back once at a mirror or at a
// reflecting player.
bool map_trajectory(position source, position target, const damage_originator& damo, trajectory_hit_sth pos_hitfun,
    void* data1, void* data2, bool reflectable, wchar_t glyph, colour_t fg, bool keep_ray);

// Sight obstacles in the square of 2 * radius + 1 cells around center; cells
// off the map are obstacles, closed doors are not when doors is set. None
// when center is not valid.
area_ptr map_get_obstacles(const map* m, position center, int radius, bool doors);

// What the last calculation of a field of view was cast from: a calculation
// from the same ground need not cast again. Only the fov functions write into
// a field, so that they can drop this record whenever they do.
struct fov_inputs {
    bool valid = false;
    position center = pos_invalid;
    int radius = 0;
    // The ground and fixture of each cell within the radius, row by row.
    std::vector<std::uint16_t> ground;
};

// A field of view over one map; map numbers of positions are not compared.
struct fov {
    std::array<std::array<std::uint8_t, MAP_MAX_X>, MAP_MAX_Y> data{};
    position center = pos_invalid;
    // Identifiers of the monsters seen while the field was computed.
    std::set<std::uint32_t> mlist;
    fov_inputs last;
};

using fov_ptr = std::unique_ptr<fov>;

fov_ptr fov_new();
void fov_reset(fov* fv);
// Recursive shadowcasting from pos; cells are lit strictly inside the radius.
void fov_calculate(fov* fv, const map* m, position pos, int radius, bool infravision);
// How far from its centre, along either axis, a calculation over the radius
// lights cells: they lie strictly inside the radius, and none farther out shades them.
constexpr int fov_reach(int radius) { return radius > 1 ? radius - 1 : 0; }
bool fov_get(const fov* fv, position pos);
// With check_monster, a visible monster on a visible cell joins the set.
void fov_set(fov* fv, position pos, bool visible, bool infravision, bool check_monster);
// The seen monster nearest to the centre that still lives, or none.
monster* fov_get_closest_monster(const fov* fv);
// The seen monsters that still live, nearest to the centre first (city-block).
std::vector<monster*> fov_get_visible_monsters(const fov* fv);
