// Line of sight, rays, trajectories and fields of view.
#include "dungeon/fov.h"

#include <algorithm>
#include <cstdlib>

#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "dungeon/flight.h"
#include "dungeon/map.h"
#include "monsters/monsters.h"
#include "player/player.h"

namespace {

bool cell_transparent(const map* m, int x, int y)
{
    const map_tile& cell = m->grid[y][x];
    return mt_is_transparent(cell.type) && so_is_transparent(cell.sobject);
}

// Visits the cells of the line from (sx, sy) to (tx, ty) after the start
// cell, target last, until visit returns false. A zero error takes the side
// step only when moving in the positive direction; on a map this makes the
// line from B to A the line from A to B backwards.
template <typename Visit>
void line_walk(int sx, int sy, int tx, int ty, Visit visit)
{
    const int dx2 = 2 * std::abs(tx - sx);
    const int dy2 = 2 * std::abs(ty - sy);
    const int ix = sx < tx ? 1 : -1;
    const int iy = sy < ty ? 1 : -1;
    int x = sx;
    int y = sy;

    if (dx2 < dy2) {
        int error = dx2 - dy2 / 2;
        while (y != ty) {
            if (error >= 0 && (error > 0 || iy > 0)) {
                x += ix;
                error -= dy2;
            }
            y += iy;
            error += dx2;
            if (!visit(x, y))
                return;
        }
        return;
    }

    int error = dy2 - dx2 / 2;
    while (x != tx) {
        if (error >= 0 && (error > 0 || ix > 0)) {
            y += iy;
            error -= dx2;
        }
        x += ix;
        error += dy2;
        if (!visit(x, y))
            return;
    }
}

// A monster that died this turn stays registered until the turn ends.
monster* living_monster(std::uint32_t id)
{
    monster* mon = game_monster_get(morvu, id);
    if (!mon)
        return nullptr;
    const auto& dead = morvu->dead_monsters;
    return std::find(dead.begin(), dead.end(), id) == dead.end() ? mon : nullptr;
}

void fov_add_monster_id(fov* fv, std::uint32_t id, bool infravision)
{
    const monster* mon = game_monster_get(morvu, id);
    if (!mon || mon->unknown || (monster_type_flags(mon->type, INVISIBLE) && !infravision))
        return;
    fv->mlist.insert(id);
}

inline void fov_add_monster(fov* fv, const map* m, int x, int y, bool infravision)
{
    if (const std::uint32_t id = m->grid[y][x].m_oid)
        fov_add_monster_id(fv, id, infravision);
}

bool player_sees(const player* p, position pos)
{
    return p && p->fv && p->pos.z == pos.z && fov_get(p->fv.get(), pos);
}

bool reflects(const map* m, const player* p, position pos)
{
    if (map_sobject_at(m, pos) == LS_MIRROR)
        return true;
    return p && pos_identical(pos, p->pos) && player_effect(p, ET_REFLECTION) > 0;
}

// Octant multipliers (xx, xy, yx, yy) in scan order.
struct octant {
    int xx, xy, yx, yy;
};

// clang-format off
constexpr octant octants[] = {
    /* xx  xy  yx  yy */
    {  1,  0,  0,  1 },
    {  0,  1,  1,  0 },
    {  0, -1,  1,  0 },
    { -1,  0,  0,  1 },
    { -1,  0,  0, -1 },
    {  0, -1, -1,  0 },
    {  0,  1, -1,  0 },
    {  1,  0,  0, -1 },
};
// clang-format on
static_assert(std::size(octants) == 8);

struct slopes {
    float l, r;
};

// The slopes of the left and right edges of cell dx in row j (dy = -j), in
// single precision, for every row that fits on a map: index j * (j + 1) / 2 + j + dx.
constexpr int SLOPE_ROWS = MAP_MAX_X;
constexpr auto slope_table = [] {
    std::array<slopes, SLOPE_ROWS * (SLOPE_ROWS + 1) / 2> table{};
    for (int j = 1; j < SLOPE_ROWS; j++)
        for (int dx = -j; dx <= 0; dx++) {
            const float fdx = static_cast<float>(dx), fdy = static_cast<float>(-j);
            table[static_cast<std::size_t>(j * (j + 1) / 2 + j + dx)] = {(fdx - 0.5f) / (fdy + 0.5f), (fdx + 0.5f) / (fdy - 0.5f)};
        }
    return table;
}();

// One octant of a recursive shadowcast; slopes are single precision. The
// map's cells and the field's bytes share one layout, so a cell is one index
// into both.
struct shadowcast {
    std::uint8_t* lit;
    const map_tile* cells;
    const map* m;
    fov* fv;
    int cx, cy;
    int radius;
    bool infravision;
    octant o;
    // The lowest dx of a row that is still on the map; cells off the map
    // neither light nor block, so they are never visited.
    int dx_floor;
    // The index step from one cell of a row to the next.
    int step;

    shadowcast(fov* fv_, const map* m_, position c, int radius_, bool infravision_, const octant& o_)
        : lit(&fv_->data[0][0]), cells(&m_->grid[0][0]), m(m_), fv(fv_), cx(c.x), cy(c.y), radius(radius_),
          infravision(infravision_), o(o_), step(o_.xx + o_.yx * MAP_MAX_X)
    {
        if (o.xx != 0)
            dx_floor = o.xx > 0 ? -cx : cx - (MAP_MAX_X - 1);
        else
            dx_floor = o.yx > 0 ? -cy : cy - (MAP_MAX_Y - 1);
    }

    // The slopes fall as dx grows, so the cells of a row before the first
    // one that start reaches are passed over without testing them; the
    // estimate stays a few cells short of it, which the exact test covers.
    int first_dx(int j, float start) const
    {
        const int estimate = static_cast<int>(-start * (static_cast<float>(j) + 0.5f) - 0.5f) - 3;
        return std::max({-j, dx_floor, estimate});
    }

    void scan(int row, float start, float end) const
    {
        if (start < end)
            return;
        // Locals, because the stores into the field may alias the members.
        std::uint8_t* const out = lit;
        const map_tile* const grid = cells;
        const int r = radius, r2 = radius * radius, d = step;
        const int xy = o.xy, yy = o.yy;
        float new_start = 0.0f;
        for (int j = row; j <= r; j++) {
            const int dy = -j;
            // A row off the map is followed by rows further off: nothing is left to see.
            const int row_x = cx + dy * xy;
            const int row_y = cy + dy * yy;
            if (row_x < 0 || row_x >= MAP_MAX_X || row_y < 0 || row_y >= MAP_MAX_Y)
                return;
            bool blocked = false;
            // Rows on the map are shorter than the slope table.
            const slopes* row_slopes = &slope_table[static_cast<std::size_t>(j * (j + 1) / 2 + j)];
            int dx = first_dx(j, start);
            for (int idx = row_y * MAP_MAX_X + row_x + dx * d; dx <= 0; dx++, idx += d) {
                const float l_slope = row_slopes[dx].l;
                const float r_slope = row_slopes[dx].r;
                if (start < r_slope)
                    continue;
                if (end > l_slope)
                    break;

                const map_tile& cell = grid[idx];
                if (dx * dx + dy * dy < r2) {
                    out[idx] = 1;
                    if (cell.m_oid)
                        fov_add_monster_id(fv, cell.m_oid, infravision);
                }

                const bool opaque = !(mt_is_transparent(cell.type) && so_is_transparent(cell.sobject));
                if (blocked) {
                    if (opaque) {
                        new_start = r_slope;
                    } else {
                        blocked = false;
                        start = new_start;
                    }
                } else if (opaque && j < r) {
                    blocked = true;
                    scan(j + 1, start, l_slope);
                    new_start = r_slope;
                }
            }
            if (blocked)
                return;
        }
    }
};

// The square of the cells a cast over the radius may light.
struct reach_box {
    int x0, x1, y0, y1;
};

reach_box reach_of(position center, int radius)
{
    const int r = fov_reach(radius);
    return {std::max(center.x - r, 0), std::min(center.x + r, MAP_MAX_X - 1), std::max(center.y - r, 0),
            std::min(center.y + r, MAP_MAX_Y - 1)};
}

// All of a cell that decides what is lit: monsters block no sight.
std::uint16_t ground_key(const map_tile& cell)
{
    return static_cast<std::uint16_t>(cell.sobject << 8 | cell.type);
}

// Whether casting from pos over the radius would light the field as it is; if
// so, the monsters on its lit cells are counted again, as they come and go.
bool lit_as_before(fov* fv, const map* m, position pos, int radius, bool infravision)
{
    const fov_inputs& last = fv->last;
    if (!last.valid || !pos_identical(last.center, pos) || last.radius != radius)
        return false;
    fv->mlist.clear();
    const reach_box box = reach_of(pos, radius);
    const std::uint16_t* key = last.ground.data();
    for (int y = box.y0; y <= box.y1; y++)
        for (int x = box.x0; x <= box.x1; x++) {
            const map_tile& cell = m->grid[y][x];
            if (*key++ != ground_key(cell))
                return false;
            if (cell.m_oid && fv->data[y][x])
                fov_add_monster_id(fv, cell.m_oid, infravision);
        }
    return true;
}

// Keeps the ground of a cast; only for a centre cast from twice in a row, as a
// player on the move never casts from the same place again.
void keep_inputs(fov* fv, const map* m, position pos, int radius)
{
    fov_inputs& last = fv->last;
    const bool standing = pos_identical(last.center, pos) && last.radius == radius;
    last.center = pos;
    last.radius = radius;
    last.valid = standing;
    if (!standing)
        return;
    const reach_box box = reach_of(pos, radius);
    last.ground.resize(static_cast<std::size_t>((box.x1 - box.x0 + 1) * (box.y1 - box.y0 + 1)));
    std::uint16_t* key = last.ground.data();
    for (int y = box.y0; y <= box.y1; y++)
        for (int x = box.x0; x <= box.x1; x++)
            *key++ = ground_key(m->grid[y][x]);
}

} // namespace

bool map_pos_is_visible(const map* m, position s, position t)
{
    morvu_assert(m != nullptr);
    // Nowhere and another map are simply out of sight.
    if (!pos_valid(s) || !pos_valid(t) || s.z != t.z)
        return false;
    bool visible = true;
    line_walk(s.x, s.y, t.x, t.y, [&](int x, int y) {
        visible = cell_transparent(m, x, y);
        return visible;
    });
    return visible;
}

std::vector<position> map_ray(const map* m, position source, position target)
{
    std::vector<position> ray = map_flight(m, source, target);
    if (!pos_identical(ray.back(), target))
        ray.clear();
    return ray;
}

std::vector<position> map_flight(const map* m, position source, position target)
{
    morvu_assert(m != nullptr && pos_valid(source) && pos_valid(target));
    std::vector<position> line{source};
    line.reserve(static_cast<std::size_t>(std::max(std::abs(target.x - source.x), std::abs(target.y - source.y))) + 1);
    line_walk(source.x, source.y, target.x, target.y, [&](int x, int y) {
        line.push_back(pos_new(x, y, static_cast<int>(source.z)));
        return cell_transparent(m, x, y);
    });
    return line;
}

position map_flight_end(const map* m, position source, position target)
{
    const std::vector<position> line = map_flight(m, source, target);
    const position last = line.back();
    return line.size() > 1 && !cell_transparent(m, last.x, last.y) ? line[line.size() - 2] : last;
}

bool map_trajectory(position source, position target, const damage_originator& damo, trajectory_hit_sth pos_hitfun,
    void* data1, void* data2, bool reflectable, wchar_t glyph, colour_t fg, bool keep_ray)
{
    morvu_assert(pos_valid(source) && pos_valid(target));
    morvu_assert(pos_hitfun != nullptr);
    const map* m = game_map(morvu, source.z);
    player* p = morvu->p.get();
    const std::vector<position> ray = map_ray(m, source, target);

    for (std::size_t idx = 1; idx < ray.size(); idx++) {
        const position cell = ray[idx];
        // Every cell is hit first, so that a mirror or a reflecting player
        // tells of the reflection; where the missile turns, whether the hit
        // stopped it does not count.
        const bool stopped = pos_hitfun(ray, idx, damo, data1, data2);
        if (reflectable && reflects(m, p, cell)) {
            show_repaint();
            return map_trajectory(cell, source, damo, pos_hitfun, data1, data2, false, glyph, fg, keep_ray);
        }
        if (stopped)
            return true;
        if (player_sees(p, cell))
            show_animate_glyph(cell, glyph, fg, keep_ray);
    }
    return false;
}

area_ptr map_get_obstacles(const map* m, position center, int radius, bool doors)
{
    morvu_assert(m != nullptr);
    if (!pos_valid(center))
        return nullptr;
    morvu_assert(radius >= 0);

    const int size = 2 * radius + 1;
    area_ptr obstacles = area_new(center.x - radius, center.y - radius, size, size);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            const position pos = pos_new(obstacles->start_x + x, obstacles->start_y + y, static_cast<int>(center.z));
            if (!pos_valid(pos)) {
                area_point_set(obstacles.get(), x, y);
                continue;
            }
            if (doors && map_sobject_at(m, pos) == LS_CLOSEDDOOR)
                continue;
            if (!map_pos_transparent(m, pos))
                area_point_set(obstacles.get(), x, y);
        }
    }
    return obstacles;
}

fov_ptr fov_new()
{
    return std::make_unique<fov>();
}

void fov_reset(fov* fv)
{
    morvu_assert(fv != nullptr);
    for (auto& row : fv->data)
        row.fill(0);
    fv->center = pos_invalid;
    fv->mlist.clear();
    fv->last.valid = false;
}

void fov_calculate(fov* fv, const map* m, position pos, int radius, bool infravision)
{
    morvu_assert(fv != nullptr && m != nullptr && pos_valid(pos));
    // The player often stays where he was while the ground in sight stays as it
    // was; then only the monsters in view are looked at again.
    if (lit_as_before(fv, m, pos, radius, infravision))
        return;
    fov_reset(fv);
    fv->center = pos;
    for (const octant& o : octants) {
        const shadowcast cast(fv, m, pos, radius, infravision, o);
        cast.scan(1, 1.0f, 0.0f);
    }
    fv->data[pos.y][pos.x] = 1;
    fov_add_monster(fv, m, pos.x, pos.y, infravision);
    keep_inputs(fv, m, pos, radius);
}

bool fov_get(const fov* fv, position pos)
{
    morvu_assert(fv != nullptr);
    morvu_assert(pos_valid(pos));
    return fv->data[pos.y][pos.x];
}

void fov_set(fov* fv, position pos, bool visible, bool infravision, bool check_monster)
{
    morvu_assert(fv != nullptr);
    morvu_assert(pos_valid(pos));
    fv->last.valid = false;
    fv->data[pos.y][pos.x] = visible;
    if (visible && check_monster)
        fov_add_monster(fv, game_map(morvu, pos.z), pos.x, pos.y, infravision);
}

monster* fov_get_closest_monster(const fov* fv)
{
    morvu_assert(fv != nullptr);
    monster* closest = nullptr;
    int best = 0;
    for (std::uint32_t id : fv->mlist) {
        monster* mon = living_monster(id);
        if (!mon)
            continue;
        const int distance = pos_distance(mon->pos, fv->center);
        if (!closest || distance < best) {
            closest = mon;
            best = distance;
        }
    }
    return closest;
}

std::vector<monster*> fov_get_visible_monsters(const fov* fv)
{
    morvu_assert(fv != nullptr);
    std::vector<monster*> list;
    for (std::uint32_t id : fv->mlist)
        if (monster* mon = living_monster(id))
            list.push_back(mon);
    std::stable_sort(list.begin(), list.end(), [fv](const monster* a, const monster* b) {
        return pos_distance(a->pos, fv->center) < pos_distance(b->pos, fv->center);
    });
    return list;
}
