// Position arithmetic, rectangles, circles and floods.
#include "core/position.h"

#include <algorithm>
#include <climits>

#include "core/assert.h"

bool pos_adjacent(position a, position b)
{
    // Adjacent means at most one step in x and in y on the same level, diagonals included; a
    // position counts as adjacent to itself.
    return a.z == b.z && std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}

direction pos_direction(position here, position there)
{
    // sx and sy are the signs of the difference, each -1, 0 or 1. For a target one east and one
    // north (smaller y), sx = 1 and sy = -1 give (2)*3+1+2 = 9, GD_NE; the same cell gives 3+2 =
    // 5, GD_CURR.
    const int sx = (there.x > here.x) - (there.x < here.x);
    const int sy = (there.y > here.y) - (there.y < here.y);
    // Inverse of the keypad layout used by pos_move.
    return static_cast<direction>((1 - sy) * 3 + sx + 2);
}

direction pos_dir(position origin, position target)
{
    // pos_direction itself compares neither the validity nor the z of the two positions.
    morvu_assert(pos_valid(origin) && pos_valid(target));
    return pos_direction(origin, target);
}

rectangle rect_new(int x1, int y1, int x2, int y2)
{
    // Negative corners are raised to 0, and the far corner is held to 0..MAP_MAX_X and
    // 0..MAP_MAX_Y. For rect_new_sized((2,5), 3), x1 = max(-1, 0) = 0 and x2 = 5.
    return rectangle{
        static_cast<std::uint16_t>(std::max(x1, 0)),
        static_cast<std::uint16_t>(std::max(y1, 0)),
        static_cast<std::uint16_t>(std::clamp(x2, 0, MAP_MAX_X)),
        static_cast<std::uint16_t>(std::clamp(y2, 0, MAP_MAX_Y)),
    };
}

rectangle rect_new_sized(position center, int size)
{
    return rect_new(center.x - size, center.y - size, center.x + size, center.y + size);
}

bool pos_in_rect(position pos, rectangle rect)
{
    // Both edges are included.
    return pos.x >= rect.x1 && pos.x <= rect.x2 && pos.y >= rect.y1 && pos.y <= rect.y2;
}

area_ptr area_new(int start_x, int start_y, int size_x, int size_y)
{
    // The start may be negative, as circles near the map edge need. Cells are zeroed and stored
    // row by row at index y * size_x + x.
    morvu_assert(size_x >= 0 && size_y >= 0);
    auto a = std::make_unique<area>();
    a->start_x = static_cast<std::int16_t>(start_x);
    a->start_y = static_cast<std::int16_t>(start_y);
    a->size_x = static_cast<std::int16_t>(size_x);
    a->size_y = static_cast<std::int16_t>(size_y);
    a->cells.assign(static_cast<std::size_t>(size_x) * static_cast<std::size_t>(size_y), 0);
    return a;
}

static bool area_contains(const area* a, int x, int y)
{
    return x >= 0 && x < a->size_x && y >= 0 && y < a->size_y;
}

void area_point_set(area* a, int x, int y)
{
    morvu_assert(a != nullptr && area_contains(a, x, y));
    a->cells[static_cast<std::size_t>(y * a->size_x + x)] = 1;
}

int area_point_get(const area* a, int x, int y)
{
    morvu_assert(a != nullptr);
    // Points outside the bitmap read as 0, so callers may probe one cell past the border, as the
    // circle fill does with col + 1.
    if (!area_contains(a, x, y))
        return 0;
    return a->cells[static_cast<std::size_t>(y * a->size_x + x)];
}

int area_pos_get(const area* a, position pos)
{
    morvu_assert(a != nullptr);
    // Map coordinates are turned into bitmap coordinates by subtracting the start.
    return area_point_get(a, pos.x - a->start_x, pos.y - a->start_y);
}

area_ptr area_add(area_ptr a, area_ptr b)
{
    // Only the sizes must match, not the starts. The union is written into a and returned, and b
    // is released on return.
    morvu_assert(a && b && a->size_x == b->size_x && a->size_y == b->size_y);
    for (std::size_t i = 0; i < a->cells.size(); i++)
        a->cells[i] |= b->cells[i];
    return a;
}

area_ptr area_flood(area_ptr obstacles, int start_x, int start_y)
{
    morvu_assert(obstacles != nullptr);
    morvu_assert(area_contains(obstacles.get(), start_x, start_y));

    // The result has the same start and size as the obstacles, so a local coordinate means the
    // same cell in both.
    area_ptr flood = area_new(obstacles->start_x, obstacles->start_y, obstacles->size_x, obstacles->size_y);

    // Iterative 4-connected fill; the set of reached cells equals the recursive walk's.
    std::vector<std::pair<int, int>> pending{{start_x, start_y}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        // Cells off the bitmap, blocked, or already filled are dropped; a cell can be pushed
        // several times but is set only once.
        if (!area_contains(flood.get(), x, y) || area_point_get(obstacles.get(), x, y) || area_point_get(flood.get(), x, y))
            continue;
        area_point_set(flood.get(), x, y);
        pending.push_back({x, y - 1});
        pending.push_back({x, y + 1});
        pending.push_back({x - 1, y});
        pending.push_back({x + 1, y});
    }
    return flood;
}

area_ptr area_new_circle(position center, int radius, bool hollow)
{
    if (!pos_valid(center))
        return nullptr;
    morvu_assert(radius >= 0);

    // The bitmap is a square of side 2r+1 with the centre at local (r, r).
    area_ptr circle = area_new(center.x - radius, center.y - radius, 2 * radius + 1, 2 * radius + 1);
    const int cx = radius, cy = radius;
    // Midpoint circle: f tracks where the next midpoint lies against the circle, and ddF_x and
    // ddF_y are its increments; the asserts restate these relations on each pass.
    int f = 1 - radius;
    int ddF_x = 1;
    int ddF_y = -2 * radius;
    int x = 0;
    int y = radius;

    // The loop draws from x = 1 on, so the four axis points are set first.
    area_point_set(circle.get(), cx, cy + radius);
    area_point_set(circle.get(), cx, cy - radius);
    area_point_set(circle.get(), cx + radius, cy);
    area_point_set(circle.get(), cx - radius, cy);

    while (x < y) {
        morvu_assert(ddF_x == 2 * x + 1);
        morvu_assert(ddF_y == -2 * y);
        morvu_assert(f == x * x + y * y - radius * radius + 2 * x - y + 1);
        // A non-negative f means the midpoint lies outside the circle, so y steps inward.
        if (f >= 0) {
            y--;
            ddF_y += 2;
            f += ddF_y;
        }
        x++;
        ddF_x += 2;
        f += ddF_x;
        // Each computed point is mirrored into all eight octants.
        area_point_set(circle.get(), cx + x, cy + y);
        area_point_set(circle.get(), cx - x, cy + y);
        area_point_set(circle.get(), cx + x, cy - y);
        area_point_set(circle.get(), cx - x, cy - y);
        area_point_set(circle.get(), cx + y, cy + x);
        area_point_set(circle.get(), cx - y, cy + x);
        area_point_set(circle.get(), cx + y, cy - x);
        area_point_set(circle.get(), cx - y, cy - x);
    }

    if (hollow)
        return circle;

    // Scanline fill: the first and last rows hold only outline and are skipped. inside flips at
    // the last set cell of each run, and cells reached while inside are set. For radius 1, row 1
    // flips at col 0, sets the centre, and flips back at col 2, because col 3 reads 0.
    for (int row = 1; row < circle->size_y - 1; row++) {
        bool inside = false;
        for (int col = 0; col < circle->size_x; col++) {
            if (area_point_get(circle.get(), col, row) && !area_point_get(circle.get(), col + 1, row))
                inside = !inside;
            else if (inside)
                area_point_set(circle.get(), col, row);
        }
    }
    return circle;
}

area_ptr area_new_circle_flooded(position center, int radius, area_ptr obstacles)
{
    morvu_assert(radius > 0 && obstacles != nullptr);
    // obstacles is taken by value, so the caller gives it up even when null is returned.
    if (!pos_valid(center))
        return nullptr;

    // The outline is merged into the obstacles, which must be the same 2r+1 square, so the flood
    // from the centre at local (r, r) stops at the circle; the outline cells themselves stay
    // unflooded.
    area_ptr outline = area_new_circle(center, radius, true);
    area_ptr merged = area_add(std::move(obstacles), std::move(outline));
    return area_flood(std::move(merged), radius, radius);
}
