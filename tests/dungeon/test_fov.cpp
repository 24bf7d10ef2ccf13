// Line of sight, rays, trajectories, sight obstacles and fields of view.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/effects.h"
#include "core/random.h"
#include "dungeon/flight.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"

namespace {

constexpr int Z = 1;

position at(int x, int y, int z = Z)
{
    return pos_new(x, y, z);
}

class Sight : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        m = game_map(morvu, Z);
        clear(LT_FLOOR);
        // The player watches from another level unless a test moves it.
        morvu->p->pos = pos_new(1, 1, 0);
    }

    // Every cell becomes plain ground of one type, with nothing on it.
    void clear(map_tile_t type)
    {
        for (auto& row : m->grid)
            for (map_tile& cell : row) {
                cell.type = type;
                cell.sobject = LS_NONE;
                cell.trap = TT_NONE;
                cell.m_oid = 0;
                inv_destroy(&cell.ilist, false);
            }
    }

    // Draws a picture with its top left corner at (x0, y0): '#' wall,
    // '.' floor, '+' closed door, '|' mirror, '~' deep water, '=' lava.
    void draw(int x0, int y0, const std::vector<std::string>& picture)
    {
        for (int dy = 0; dy < static_cast<int>(picture.size()); dy++)
            for (int dx = 0; dx < static_cast<int>(picture[dy].size()); dx++) {
                const position pos = at(x0 + dx, y0 + dy);
                switch (picture[dy][dx]) {
                case '#': map_tiletype_set(m, pos, LT_WALL); break;
                case '.': map_tiletype_set(m, pos, LT_FLOOR); break;
                case '~': map_tiletype_set(m, pos, LT_DEEPWATER); break;
                case '=': map_tiletype_set(m, pos, LT_LAVA); break;
                case '+': map_sobject_set(m, pos, LS_CLOSEDDOOR); break;
                case '|': map_sobject_set(m, pos, LS_MIRROR); break;
                default: break;
                }
            }
    }

    monster* place(position pos, monster_t type)
    {
        auto mon = std::make_unique<monster>();
        mon->type = type;
        mon->pos = pos;
        monster* raw = mon.get();
        game_monster_register(morvu, std::move(mon));
        map_set_monster_at(m, pos, raw);
        return raw;
    }

    // The field as a picture of the rectangle around c: 'o' lit, '.' dark.
    static std::vector<std::string> picture(const fov* fv, position c, int half_w, int half_h)
    {
        std::vector<std::string> rows;
        for (int y = c.y - half_h; y <= c.y + half_h; y++) {
            std::string row;
            for (int x = c.x - half_w; x <= c.x + half_w; x++)
                row += fov_get(fv, at(x, y)) ? 'o' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    map* m = nullptr;
};

using LineOfSight = Sight;
using Ray = Sight;
using Trajectory = Sight;
using Obstacles = Sight;
using FieldOfView = Sight;

} // namespace

TEST_F(LineOfSight, OpaqueCellsOnTheLineOrAtTheTargetBlockSight)
{
    draw(20, 4, {
        "..........",
        "..#...+...",
        "....~~=...",
        "..........",
    });
    struct {
        position s, t;
        bool visible;
    } cases[] = {
        {at(20, 4), at(29, 4), true},   // open row
        {at(20, 6), at(29, 6), true},   // across deep water and lava
        {at(20, 5), at(24, 5), false},  // behind a wall
        {at(20, 5), at(22, 5), false},  // the wall itself
        {at(29, 5), at(26, 5), false},  // a closed door
        {at(23, 5), at(23, 5), true},   // a cell sees itself
        {at(20, 4), at(29, 4, 2), false}, // another map
        {pos_invalid, at(29, 4), false},  // from nowhere
        {at(20, 4), pos_invalid, false},  // to nowhere
    };
    for (const auto& c : cases)
        EXPECT_EQ(map_pos_is_visible(m, c.s, c.t), c.visible) << c.s.x << "," << c.s.y << " -> " << c.t.x << "," << c.t.y;
}

TEST_F(LineOfSight, TiesStepOnlyInThePositiveDirection)
{
    // Both lines between (10, 5) and (12, 6) pass (11, 6): a zero error
    // takes the diagonal step only when x grows.
    for (const auto& [s, t] : {std::pair{at(10, 5), at(12, 6)}, std::pair{at(12, 6), at(10, 5)}}) {
        map_tiletype_set(m, at(11, 5), LT_WALL);
        map_tiletype_set(m, at(11, 6), LT_FLOOR);
        EXPECT_TRUE(map_pos_is_visible(m, s, t));
        map_tiletype_set(m, at(11, 5), LT_FLOOR);
        map_tiletype_set(m, at(11, 6), LT_WALL);
        EXPECT_FALSE(map_pos_is_visible(m, s, t));
    }
}

TEST_F(Ray, LinesAreUnbrokenEndAtTheTargetAndRunBothWays)
{
    for (const position s : {at(33, 8), at(0, 0), at(66, 3)}) {
        for (int y = 0; y < MAP_MAX_Y; y++)
            for (int x = 0; x < MAP_MAX_X; x++) {
                const std::vector<position> ray = map_ray(m, s, at(x, y));
                ASSERT_FALSE(ray.empty());
                EXPECT_EQ(ray.front(), s);
                EXPECT_EQ(ray.back(), at(x, y));
                EXPECT_EQ(ray.size(), static_cast<std::size_t>(std::max(std::abs(x - s.x), std::abs(y - s.y))) + 1);
                for (std::size_t i = 1; i < ray.size(); i++)
                    ASSERT_TRUE(pos_adjacent(ray[i - 1], ray[i]) && !pos_identical(ray[i - 1], ray[i]));
                const std::vector<position> back = map_ray(m, at(x, y), s);
                ASSERT_EQ(std::vector(back.rbegin(), back.rend()), ray) << x << "," << y;
            }
    }
}

TEST_F(Ray, MayEndOnAWallButNotPassIt)
{
    draw(10, 5, {"..#."});
    EXPECT_EQ(map_ray(m, at(11, 5), at(12, 5)), (std::vector{at(11, 5), at(12, 5)}));
    EXPECT_TRUE(map_ray(m, at(11, 5), at(13, 5)).empty());
    EXPECT_TRUE(map_ray(m, at(10, 5), at(13, 5)).empty());
    EXPECT_EQ(map_ray(m, at(10, 5), at(10, 5)), std::vector{at(10, 5)});
    // The cells take the source's map, so a target elsewhere is never reached.
    EXPECT_TRUE(map_ray(m, at(10, 5), at(11, 5, 2)).empty());
}

TEST_F(Ray, AFlightGoesAsFarAsTheLineIsOpen)
{
    draw(10, 5, {
        "...#.",
        ".#...",
    });
    struct {
        position s, t;
        std::vector<position> line;
        position end;
    } cases[] = {
        // Open all the way: the ray itself.
        {at(10, 6), at(10, 5), {at(10, 6), at(10, 5)}, at(10, 5)},
        // The wall on the way ends the line and the missile comes down before it.
        {at(10, 5), at(14, 5), {at(10, 5), at(11, 5), at(12, 5), at(13, 5)}, at(12, 5)},
        // A wall as the target is reached, the cell before it is the end.
        {at(14, 6), at(13, 5), {at(14, 6), at(13, 5)}, at(14, 6)},
        // Blocked at the first step: the missile stays where it started.
        {at(10, 6), at(14, 6), {at(10, 6), at(11, 6)}, at(10, 6)},
        {at(12, 6), at(12, 6), {at(12, 6)}, at(12, 6)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(map_flight(m, c.s, c.t), c.line) << c.s.x << "," << c.s.y << " -> " << c.t.x << "," << c.t.y;
        EXPECT_EQ(map_flight_end(m, c.s, c.t), c.end) << c.s.x << "," << c.s.y << " -> " << c.t.x << "," << c.t.y;
    }
}

namespace {

// Records the cells a missile enters and stops it where asked.
struct flight {
    std::vector<position> cells;
    position stop_at = pos_invalid;

    static bool hit(const std::vector<position>& ray, std::size_t idx, const damage_originator&, void* data1, void*)
    {
        auto* f = static_cast<flight*>(data1);
        f->cells.push_back(ray[idx]);
        return pos_identical(ray[idx], f->stop_at);
    }

    bool fly(position source, position target, bool reflectable)
    {
        return map_trajectory(source, target, damage_originator{DAMO_PLAYER, nullptr}, hit, this, nullptr, reflectable,
            L'*', WHITE, false);
    }
};

} // namespace

TEST_F(Trajectory, FliesToTheTargetUnlessStopped)
{
    flight f;
    EXPECT_FALSE(f.fly(at(10, 5), at(14, 5), false));
    EXPECT_EQ(f.cells, (std::vector{at(11, 5), at(12, 5), at(13, 5), at(14, 5)}));

    flight stopped;
    stopped.stop_at = at(12, 5);
    EXPECT_TRUE(stopped.fly(at(10, 5), at(14, 5), false));
    EXPECT_EQ(stopped.cells, (std::vector{at(11, 5), at(12, 5)}));

    // Nothing flies without a clear line.
    draw(12, 5, {"#"});
    flight blocked;
    EXPECT_FALSE(blocked.fly(at(10, 5), at(14, 5), false));
    EXPECT_TRUE(blocked.cells.empty());
}

TEST_F(Trajectory, AMirrorTurnsAReflectableBoltBackOnce)
{
    // A second mirror behind the caster would turn a bolt that could be
    // reflected twice.
    draw(9, 5, {"|...|"});
    flight f;
    EXPECT_FALSE(f.fly(at(10, 5), at(13, 5), true));
    EXPECT_EQ(f.cells, (std::vector{at(11, 5), at(12, 5), at(13, 5), at(12, 5), at(11, 5), at(10, 5)}));

    flight past;
    EXPECT_FALSE(past.fly(at(10, 5), at(13, 5), false));
    EXPECT_EQ(past.cells, (std::vector{at(11, 5), at(12, 5), at(13, 5)}));

    // The bolt comes back to the caster even past the mirror's own target.
    flight beyond;
    EXPECT_FALSE(beyond.fly(at(10, 5), at(16, 5), true));
    EXPECT_EQ(beyond.cells, (std::vector{at(11, 5), at(12, 5), at(13, 5), at(12, 5), at(11, 5), at(10, 5)}));

    flight caught;
    caught.stop_at = at(10, 5);
    EXPECT_TRUE(caught.fly(at(10, 5), at(13, 5), true));

    // Whatever stands on the mirror is hit, and the bolt turns all the same.
    flight on_mirror;
    on_mirror.stop_at = at(13, 5);
    EXPECT_FALSE(on_mirror.fly(at(10, 5), at(13, 5), true));
    EXPECT_EQ(on_mirror.cells, (std::vector{at(11, 5), at(12, 5), at(13, 5), at(12, 5), at(11, 5), at(10, 5)}));
}

TEST_F(Trajectory, AReflectingPlayerIsHitAndTurnsTheMissileBack)
{
    player* p = morvu->p.get();
    p->pos = at(14, 5);
    effect_add(p->effects, effect_new(ET_REFLECTION));

    flight f;
    EXPECT_FALSE(f.fly(at(10, 5), at(14, 5), true));
    EXPECT_EQ(f.cells, (std::vector{at(11, 5), at(12, 5), at(13, 5), at(14, 5), at(13, 5), at(12, 5), at(11, 5), at(10, 5)}));

    // Hitting the player does not stop the missile from turning back, and
    // on the way back it may hit the shooter.
    flight hit;
    hit.stop_at = at(14, 5);
    EXPECT_FALSE(hit.fly(at(10, 5), at(14, 5), true));
    EXPECT_EQ(hit.cells, f.cells);
    flight back;
    back.stop_at = at(10, 5);
    EXPECT_TRUE(back.fly(at(10, 5), at(14, 5), true));
    EXPECT_EQ(back.cells, f.cells);

    // A missile that cannot be reflected simply hits the player.
    flight plain;
    plain.stop_at = at(14, 5);
    EXPECT_TRUE(plain.fly(at(10, 5), at(16, 5), false));
    EXPECT_EQ(plain.cells.size(), 4u);

    // The player reflects only on the player's own level.
    p->pos = at(14, 5, 2);
    flight elsewhere;
    EXPECT_FALSE(elsewhere.fly(at(10, 5), at(14, 5), true));
    EXPECT_EQ(elsewhere.cells.size(), 4u);
}

TEST_F(Obstacles, OffTheMapAndOpaqueCellsAreObstacles)
{
    draw(0, 0, {
        "#+.",
        "~=#",
    });
    const area_ptr closed = map_get_obstacles(m, at(0, 0), 2, false);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->start_x, -2);
    EXPECT_EQ(closed->start_y, -2);
    EXPECT_EQ(closed->size_x, 5);
    EXPECT_EQ(closed->size_y, 5);
    const std::vector<std::string> expect_closed = {
        "#####",
        "#####",
        "####.",
        "##..#",
        "##...",
    };
    const area_ptr open = map_get_obstacles(m, at(0, 0), 2, true);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 5; x++) {
            const bool obstacle = expect_closed[y][x] == '#';
            EXPECT_EQ(area_point_get(closed.get(), x, y), obstacle) << x << "," << y;
            // With doors open the closed door at (1, 0) lets the blast pass.
            EXPECT_EQ(area_point_get(open.get(), x, y), obstacle && !(x == 3 && y == 2)) << x << "," << y;
        }
    EXPECT_EQ(map_get_obstacles(m, pos_invalid, 2, false), nullptr);
}

TEST_F(FieldOfView, OnOpenGroundLightsTheCellsStrictlyInsideTheRadius)
{
    auto fv = fov_new();
    // The corners check that the scan stays on the map.
    for (const position c : {at(33, 8), at(0, 0), at(66, 16), at(5, 15)}) {
        for (int radius : {0, 1, 2, 3, 4, 6, 9, 15}) {
            fov_calculate(fv.get(), m, c, radius, false);
            EXPECT_EQ(fv->center, c);
            for (int y = 0; y < MAP_MAX_Y; y++)
                for (int x = 0; x < MAP_MAX_X; x++) {
                    const int dx = x - c.x, dy = y - c.y;
                    const bool inside = (dx == 0 && dy == 0) || dx * dx + dy * dy < radius * radius;
                    ASSERT_EQ(fov_get(fv.get(), at(x, y)), inside) << "radius " << radius << " at " << x << "," << y;
                }
        }
    }
}

TEST_F(FieldOfView, SmallRadiiHaveTheirShapes)
{
    const position c = at(33, 8);
    auto fv = fov_new();
    const std::vector<std::string> shapes[] = {
        {".......", ".......", ".......", "...o...", ".......", ".......", "......."},
        {".......", ".......", ".......", "...o...", ".......", ".......", "......."},
        {".......", ".......", "..ooo..", "..ooo..", "..ooo..", ".......", "......."},
        {".......", ".ooooo.", ".ooooo.", ".ooooo.", ".ooooo.", ".ooooo.", "......."},
    };
    for (int radius = 0; radius <= 3; radius++) {
        fov_calculate(fv.get(), m, c, radius, false);
        EXPECT_EQ(picture(fv.get(), c, 3, 3), shapes[radius]) << "radius " << radius;
    }
}

TEST_F(FieldOfView, WallsInTheLightAreSeenButNotWhatLiesBehind)
{
    clear(LT_WALL);
    draw(20, 4, {
        "#########",
        "#.......#",
        "#..#....#",
        "#.......#",
        "#########",
    });
    const position c = at(26, 6);
    auto fv = fov_new();
    fov_calculate(fv.get(), m, c, 8, false);
    // The room's walls are lit, what lies beyond them is not; the pillar is
    // lit and shades the floor and the wall behind it.
    EXPECT_EQ(picture(fv.get(), at(24, 6), 5, 3), (std::vector<std::string>{
        "...........",
        ".ooooooooo.",
        ".ooooooooo.",
        "....oooooo.",
        ".ooooooooo.",
        ".ooooooooo.",
        "...........",
    }));
}

TEST_F(FieldOfView, SeesOnlyMonstersThatShowThemselves)
{
    const position c = at(30, 8);
    draw(30, 10, {"#"});
    const monster* jackal = place(at(32, 8), MT_JACKAL);
    const monster* stalker = place(at(28, 8), MT_STALKER);
    monster* mimic = place(at(30, 6), MT_MIMIC);
    mimic->unknown = true;
    place(at(36, 8), MT_JACKAL);  // at the radius: dark
    place(at(30, 11), MT_JACKAL); // behind the wall
    auto fv = fov_new();

    fov_calculate(fv.get(), m, c, 6, false);
    EXPECT_EQ(fov_get_visible_monsters(fv.get()), std::vector<monster*>{game_monster_get(morvu, jackal->oid)});

    fov_calculate(fv.get(), m, c, 6, true);
    EXPECT_EQ(fv->mlist, (std::set{jackal->oid, stalker->oid}));

    // A monster on the centre is seen even without light.
    fov_calculate(fv.get(), m, at(32, 8), 0, false);
    EXPECT_EQ(fv->mlist, std::set{jackal->oid});

    fov_reset(fv.get());
    EXPECT_TRUE(fv->mlist.empty());
    EXPECT_EQ(fv->center, pos_invalid);
    EXPECT_FALSE(fov_get(fv.get(), at(32, 8)));

    fov_set(fv.get(), at(32, 8), false, false, true);
    EXPECT_TRUE(fv->mlist.empty());
    fov_set(fv.get(), at(32, 8), true, false, true);
    EXPECT_TRUE(fov_get(fv.get(), at(32, 8)));
    EXPECT_EQ(fv->mlist, std::set{jackal->oid});
}

// A field cast again from where it was cast before may keep what it lit; every
// change of the ground, the monsters or the cast must still show.
TEST_F(FieldOfView, CastAgainFromTheSamePlaceFollowsEveryChange)
{
    const position c = at(30, 8);
    monster* jackal = nullptr;
    monster* stalker = place(at(27, 9), MT_STALKER);
    auto fv = fov_new();
    struct step {
        const char* what;
        std::function<void()> change;
        int radius;
        bool infravision;
    };
    const step steps[] = {
        {"nothing", [] {}, 6, false},
        {"a wall beside the centre", [&] { map_tiletype_set(m, at(31, 8), LT_WALL); }, 6, false},
        {"a closed door ahead", [&] { map_sobject_set(m, at(30, 6), LS_CLOSEDDOOR); }, 6, false},
        {"a wall at the edge of the light", [&] { map_tiletype_set(m, at(25, 8), LT_WALL); }, 6, false},
        {"walls on the radius, out of the light", [&] {
             map_tiletype_set(m, at(36, 8), LT_WALL);
             map_tiletype_set(m, at(30, 2), LT_WALL);
         }, 6, false},
        {"a monster comes", [&] { jackal = place(at(29, 10), MT_JACKAL); }, 6, false},
        {"the monster hides", [&] { jackal->unknown = true; }, 6, false},
        {"infravision", [] {}, 6, true},
        {"the wall falls", [&] { map_tiletype_set(m, at(31, 8), LT_FLOOR); }, 6, true},
        {"the door opens", [&] { map_sobject_set(m, at(30, 6), LS_OPENDOOR); }, 6, true},
        {"a wider light", [] {}, 9, true},
        {"the invisible monster leaves", [&] {
             map_set_monster_at(m, stalker->pos, nullptr);
             stalker->pos = at(26, 9);
             map_set_monster_at(m, stalker->pos, stalker);
         }, 9, true},
        {"a cell set by hand", [&] { fov_set(fv.get(), at(31, 7), false, false, false); }, 9, true},
    };
    for (const step& s : steps) {
        s.change();
        for (int cast = 0; cast < 2; cast++) {
            fov_calculate(fv.get(), m, c, s.radius, s.infravision);
            auto fresh = fov_new();
            fov_calculate(fresh.get(), m, c, s.radius, s.infravision);
            ASSERT_EQ(picture(fv.get(), c, 12, 8), picture(fresh.get(), c, 12, 8)) << s.what;
            ASSERT_EQ(fv->mlist, fresh->mlist) << s.what;
            ASSERT_EQ(fv->center, fresh->center) << s.what;
        }
    }
}

TEST_F(FieldOfView, ListsLivingMonstersNearestFirst)
{
    const position c = at(30, 8);
    auto fv = fov_new();
    fov_calculate(fv.get(), m, c, 6, false);
    EXPECT_TRUE(fov_get_visible_monsters(fv.get()).empty());
    EXPECT_EQ(fov_get_closest_monster(fv.get()), nullptr);

    // Registered in this order; equal distances keep it.
    monster* far = place(at(33, 8), MT_JACKAL);       // 3
    monster* diagonal = place(at(31, 9), MT_JACKAL);  // 2
    monster* straight = place(at(28, 8), MT_JACKAL);  // 2
    monster* near = place(at(30, 7), MT_JACKAL);      // 1
    monster* dying = place(at(29, 8), MT_JACKAL);     // 1
    monster* gone = place(at(30, 9), MT_JACKAL);      // 1
    fov_calculate(fv.get(), m, c, 6, false);
    EXPECT_EQ(fov_get_visible_monsters(fv.get()), (std::vector{near, dying, gone, diagonal, straight, far}));
    EXPECT_EQ(fov_get_closest_monster(fv.get()), near);

    // Monsters that died since are left out, without computing the field again.
    morvu->dead_monsters.push_back(dying->oid);
    map_set_monster_at(m, gone->pos, nullptr);
    game_monster_unregister(morvu, gone->oid);
    map_set_monster_at(m, near->pos, nullptr);
    game_monster_unregister(morvu, near->oid);
    EXPECT_EQ(fov_get_visible_monsters(fv.get()), (std::vector{diagonal, straight, far}));
    EXPECT_EQ(fov_get_closest_monster(fv.get()), diagonal);
}

namespace {

// The shadowcast written out plainly, cell by cell, as the yardstick for the
// field's faster scan.
struct reference_cast {
    const map* m;
    int cx, cy, radius;
    int xx, xy, yx, yy;
    std::vector<std::string>* lit;

    void scan(int row, float start, float end) const
    {
        if (start < end)
            return;
        float new_start = 0.0f;
        for (int j = row; j <= radius; j++) {
            bool blocked = false;
            for (int dx = -j, dy = -j; dx <= 0; dx++) {
                const int x = cx + dx * xx + dy * xy, y = cy + dx * yx + dy * yy;
                if (x < 0 || x >= MAP_MAX_X || y < 0 || y >= MAP_MAX_Y)
                    continue;
                const float l_slope = (static_cast<float>(dx) - 0.5f) / (static_cast<float>(dy) + 0.5f);
                const float r_slope = (static_cast<float>(dx) + 0.5f) / (static_cast<float>(dy) - 0.5f);
                if (start < r_slope)
                    continue;
                if (end > l_slope)
                    break;
                if (dx * dx + dy * dy < radius * radius)
                    (*lit)[y][x] = 'o';
                const bool opaque = !map_pos_transparent(m, at(x, y));
                if (blocked) {
                    if (opaque) {
                        new_start = r_slope;
                    } else {
                        blocked = false;
                        start = new_start;
                    }
                } else if (opaque && j < radius) {
                    blocked = true;
                    scan(j + 1, start, l_slope);
                    new_start = r_slope;
                }
            }
            if (blocked)
                break;
        }
    }
};

std::vector<std::string> reference_fov(const map* m, position c, int radius)
{
    std::vector<std::string> lit(MAP_MAX_Y, std::string(MAP_MAX_X, '.'));
    const int octants[8][4] = {
        {1, 0, 0, 1}, {0, 1, 1, 0}, {0, -1, 1, 0}, {-1, 0, 0, 1}, {-1, 0, 0, -1}, {0, -1, -1, 0}, {0, 1, -1, 0}, {1, 0, 0, -1},
    };
    for (const auto& o : octants)
        reference_cast{m, c.x, c.y, radius, o[0], o[1], o[2], o[3], &lit}.scan(1, 1.0f, 0.0f);
    lit[c.y][c.x] = 'o';
    return lit;
}

} // namespace

TEST_F(FieldOfView, OptimisedShadowcastMatchesPlainOne)
{
    auto fv = fov_new();
    for (int density : {5, 20, 40}) {
        for (auto& row : m->grid)
            for (map_tile& cell : row) {
                const bool wall = chance(density);
                const bool water = chance(10);
                cell.type = wall ? LT_WALL : water ? LT_DEEPWATER : LT_FLOOR;
                const bool door = chance(5);
                cell.sobject = door ? LS_CLOSEDDOOR : LS_NONE;
            }
        for (int n = 0; n < 60; n++) {
            const int x = rand_m_n(0, MAP_MAX_X);
            const int y = rand_m_n(0, MAP_MAX_Y);
            const position c = at(x, y);
            for (int radius : {1, 2, 5, 6, 9, 15, 40, 80}) {
                fov_calculate(fv.get(), m, c, radius, false);
                ASSERT_EQ(picture(fv.get(), at(33, 8), 33, 8), reference_fov(m, c, radius))
                    << "density " << density << " radius " << radius << " from " << c.x << "," << c.y;
            }
        }
    }
}
