// Map cell positions, compass directions, rectangles and cell bitmaps.
#pragma once

#include <bit>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/assert.h"

constexpr int MAP_MAX_X = 67;
constexpr int MAP_MAX_Y = 17;

// A cell packed into 32 bits; compared and stored as its value.
struct position {
    std::int32_t x : 12;
    std::int32_t y : 12;
    std::uint32_t z : 8;

    constexpr std::uint32_t val() const { return std::bit_cast<std::uint32_t>(*this); }
    constexpr bool operator==(const position& other) const { return val() == other.val(); }
};
static_assert(sizeof(position) == 4);

constexpr position pos_new(int x, int y, int z)
{
    return position{x, y, static_cast<std::uint32_t>(z)};
}

constexpr position pos_from_val(std::uint32_t val)
{
    return std::bit_cast<position>(val);
}

inline constexpr position pos_invalid = pos_new(1024, 1024, 64);
static_assert(pos_invalid.val() == 0x40400400);

enum direction : std::uint8_t {
    GD_NONE,
    GD_SW,
    GD_SOUTH,
    GD_SE,
    GD_WEST,
    GD_CURR,
    GD_EAST,
    GD_NW,
    GD_NORTH,
    GD_NE,
    GD_MAX
};

constexpr bool pos_identical(position a, position b) { return a.val() == b.val(); }
// A negative x or y is a huge unsigned number: one test per bound.
constexpr bool pos_valid(position pos)
{
    return static_cast<unsigned>(pos.x) < MAP_MAX_X && static_cast<unsigned>(pos.y) < MAP_MAX_Y && pos.z <= 13;
}
// The neighbour in a direction; invalid off the map.
inline position pos_move(position pos, direction dir)
{
    morvu_assert(dir > GD_NONE && dir < GD_MAX);

    // Keypad layout: columns 1/4/7 step west, 3/6/9 east; rows 7-9 north, 1-3 south.
    const int dx = (dir - 1) % 3 - 1;
    const int dy = 1 - (dir - 1) / 3;

    if ((dx < 0 && pos.x <= 0) || (dx > 0 && pos.x >= MAP_MAX_X - 1))
        return pos_invalid;
    if ((dy < 0 && pos.y <= 0) || (dy > 0 && pos.y >= MAP_MAX_Y - 1))
        return pos_invalid;

    pos.x = pos.x + dx;
    pos.y = pos.y + dy;
    return pos;
}

// City-block distance; INT_MAX across maps.
inline int pos_distance(position a, position b)
{
    if (a.z != b.z)
        return INT_MAX;
    return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

bool pos_adjacent(position a, position b);
direction pos_dir(position origin, position target);
direction pos_direction(position here, position there);

struct rectangle {
    std::uint16_t x1, y1, x2, y2;
};

rectangle rect_new(int x1, int y1, int x2, int y2);
rectangle rect_new_sized(position center, int size);
bool pos_in_rect(position pos, rectangle rect);

// A bitmap of size_x by size_y cells laid over a map from (start_x, start_y).
struct area {
    std::int16_t start_x;
    std::int16_t start_y;
    std::int16_t size_x;
    std::int16_t size_y;
    std::vector<std::uint8_t> cells;
};

using area_ptr = std::unique_ptr<area>;

area_ptr area_new(int start_x, int start_y, int size_x, int size_y);
void area_point_set(area* a, int x, int y);
int area_point_get(const area* a, int x, int y);
int area_pos_get(const area* a, position pos);
area_ptr area_add(area_ptr a, area_ptr b);
area_ptr area_flood(area_ptr obstacles, int start_x, int start_y);
area_ptr area_new_circle(position center, int radius, bool hollow);
area_ptr area_new_circle_flooded(position center, int radius, area_ptr obstacles);
