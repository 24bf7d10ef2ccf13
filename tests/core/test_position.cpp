// Positions, directions, rectangles and areas.
#include <gtest/gtest.h>

#include <climits>

#include "core/position.h"

namespace {

// Summing the cell values counts the set cells, because each cell here holds 0 or 1.
int count_set(const area* a)
{
    int n = 0;
    for (auto c : a->cells)
        n += c;
    return n;
}

} // namespace

TEST(Position, InvalidIsNotAllOnes)
{
    EXPECT_EQ(pos_invalid.val(), 0x40400400u);
    EXPECT_FALSE(pos_valid(pos_invalid));
    // pos_from_val reverses val(), so a packed position comes back unchanged.
    EXPECT_EQ(pos_from_val(pos_new(5, 6, 7).val()), pos_new(5, 6, 7));
}

TEST(Position, Validity)
{
    // The cases bound validity to x 0 to 66, y 0 to 16 and z 0 to 13; one step past either end is
    // invalid.
    EXPECT_TRUE(pos_valid(pos_new(0, 0, 0)));
    EXPECT_TRUE(pos_valid(pos_new(66, 16, 13)));
    EXPECT_FALSE(pos_valid(pos_new(67, 0, 0)));
    EXPECT_FALSE(pos_valid(pos_new(0, 17, 0)));
    EXPECT_FALSE(pos_valid(pos_new(-1, 0, 0)));
    EXPECT_FALSE(pos_valid(pos_new(0, 0, 14)));
    // The extremes of the packed fields.
    EXPECT_FALSE(pos_valid(pos_new(0, -1, 0)));
    EXPECT_FALSE(pos_valid(pos_new(-2048, 5, 5)));
    EXPECT_FALSE(pos_valid(pos_new(5, -2048, 5)));
    EXPECT_FALSE(pos_valid(pos_new(2047, 5, 5)));
    EXPECT_FALSE(pos_valid(pos_new(5, 5, 255)));
}

TEST(Position, MoveSteps)
{
    // Every case stays on level 3. y grows southward, so GD_SOUTH gives 11 and GD_NORTH gives 9.
    const position p = pos_new(10, 10, 3);
    struct {
        direction dir;
        int x, y;
    } cases[] = {
        {GD_SW, 9, 11}, {GD_SOUTH, 10, 11}, {GD_SE, 11, 11}, {GD_WEST, 9, 10}, {GD_CURR, 10, 10},
        {GD_EAST, 11, 10}, {GD_NW, 9, 9}, {GD_NORTH, 10, 9}, {GD_NE, 11, 9},
    };
    for (auto c : cases) {
        EXPECT_EQ(pos_move(p, c.dir), pos_new(c.x, c.y, 3)) << int(c.dir);
        // pos_dir inverts pos_move for each step, including GD_CURR.
        EXPECT_EQ(pos_dir(p, pos_new(c.x, c.y, 3)), c.dir);
    }
}

TEST(Position, MoveOffTheMapIsInvalid)
{
    struct {
        position from;
        direction dir;
    } cases[] = {
        {pos_new(66, 5, 0), GD_EAST}, {pos_new(66, 5, 0), GD_NE}, {pos_new(66, 5, 0), GD_SE},
        {pos_new(5, 16, 0), GD_SOUTH}, {pos_new(5, 16, 0), GD_SW}, {pos_new(5, 16, 0), GD_SE},
        {pos_new(0, 5, 0), GD_WEST}, {pos_new(0, 5, 0), GD_NW}, {pos_new(0, 5, 0), GD_SW},
        {pos_new(5, 0, 0), GD_NORTH}, {pos_new(5, 0, 0), GD_NW}, {pos_new(5, 0, 0), GD_NE},
    };
    // Each start lies on one edge, and each of the three steps that cross that edge gives
    // pos_invalid.
    for (auto c : cases)
        EXPECT_EQ(pos_move(c.from, c.dir), pos_invalid) << c.from.x << "," << c.from.y << " " << int(c.dir);
    // Steps along the edge that do not cross it stay valid.
    EXPECT_EQ(pos_move(pos_new(66, 5, 0), GD_NORTH), pos_new(66, 4, 0));
    EXPECT_EQ(pos_move(pos_new(0, 0, 0), GD_CURR), pos_new(0, 0, 0));
}

TEST(PositionDeathTest, MoveWithoutDirectionAsserts)
{
    // GD_NONE lies outside the range the assertion accepts, and pos_dir asserts when its start is
    // invalid.
    EXPECT_DEATH(pos_move(pos_new(1, 1, 0), GD_NONE), "dir > GD_NONE && dir < GD_MAX");
    EXPECT_DEATH(pos_dir(pos_invalid, pos_new(1, 1, 0)), "Assertion failed");
}

TEST(Position, DistanceAndAdjacency)
{
    // Distance 7 is 3 + 4, the sum of the x and y differences. Positions on different levels give
    // INT_MAX.
    EXPECT_EQ(pos_distance(pos_new(3, 4, 0), pos_new(6, 8, 0)), 7);
    EXPECT_EQ(pos_distance(pos_new(3, 4, 0), pos_new(3, 4, 1)), INT_MAX);
    // A cell counts as adjacent to itself and to its diagonal neighbours, but not two columns away
    // or on another level.
    EXPECT_TRUE(pos_adjacent(pos_new(3, 4, 0), pos_new(3, 4, 0)));
    EXPECT_TRUE(pos_adjacent(pos_new(3, 4, 0), pos_new(4, 5, 0)));
    EXPECT_FALSE(pos_adjacent(pos_new(3, 4, 0), pos_new(5, 4, 0)));
    EXPECT_FALSE(pos_adjacent(pos_new(3, 4, 0), pos_new(3, 4, 2)));
}

TEST(Position, DirectionBySignsOnly)
{
    // A difference of x +5 and y -1 still gives GD_NE, because only the signs count.
    EXPECT_EQ(pos_dir(pos_new(10, 10, 0), pos_new(15, 9, 0)), GD_NE);
    EXPECT_EQ(pos_dir(pos_new(10, 10, 0), pos_new(10, 10, 0)), GD_CURR);
    // No validity check: positions beyond the map still give a direction.
    EXPECT_EQ(pos_direction(pos_new(-5, 100, 0), pos_new(-10, 200, 9)), GD_SW);
}

TEST(Rectangle, ClampsToTheMap)
{
    // Negative corners clamp to 0, and the far corner clamps to 67 and 17.
    const rectangle r = rect_new(-3, -2, 80, 20);
    EXPECT_EQ(r.x1, 0);
    EXPECT_EQ(r.y1, 0);
    EXPECT_EQ(r.x2, 67);
    EXPECT_EQ(r.y2, 17);
    // Size 2 around (10, 5) spans x 8 to 12 and y 3 to 7. The level is ignored, so z 4 still lies
    // inside.
    const rectangle s = rect_new_sized(pos_new(10, 5, 0), 2);
    EXPECT_TRUE(pos_in_rect(pos_new(8, 3, 4), s));
    EXPECT_TRUE(pos_in_rect(pos_new(12, 7, 0), s));
    EXPECT_FALSE(pos_in_rect(pos_new(13, 7, 0), s));
}

TEST(Area, PointsOutsideReadAsZero)
{
    // The area starts at (5, 5) and is 3 wide and 2 high, so local (2, 1) is map cell (7, 6).
    auto a = area_new(5, 5, 3, 2);
    area_point_set(a.get(), 2, 1);
    EXPECT_EQ(area_point_get(a.get(), 2, 1), 1);
    EXPECT_EQ(area_pos_get(a.get(), pos_new(7, 6, 0)), 1);
    // Reads outside the bounds return 0, while a write outside them asserts.
    EXPECT_EQ(area_point_get(a.get(), 3, 1), 0);
    EXPECT_EQ(area_point_get(a.get(), -1, 0), 0);
    EXPECT_DEATH(area_point_set(a.get(), 3, 0), "Assertion failed");
}

TEST(Area, AddMergesSameSizedAreas)
{
    auto a = area_new(0, 0, 2, 2);
    auto b = area_new(7, 7, 2, 2);
    area_point_set(a.get(), 0, 0);
    area_point_set(b.get(), 1, 1);
    // The origins differ, yet the merged area holds both set cells.
    a = area_add(std::move(a), std::move(b));
    EXPECT_EQ(count_set(a.get()), 2);
    EXPECT_DEATH(area_add(area_new(0, 0, 2, 2), area_new(0, 0, 3, 2)), "Assertion failed");
}

TEST(Area, FloodStopsAtObstacles)
{
    // A wall across column 2 leaves the two left columns reachable.
    auto obstacles = area_new(0, 0, 5, 3);
    for (int y = 0; y < 3; y++)
        area_point_set(obstacles.get(), 2, y);
    // The flood starts at local (0, 1) and fills columns 0 and 1 of three rows, six cells; the
    // obstacle column stays unset.
    auto flood = area_flood(std::move(obstacles), 0, 1);
    EXPECT_EQ(count_set(flood.get()), 6);
    EXPECT_EQ(area_point_get(flood.get(), 3, 1), 0);

    auto blocked = area_new(0, 0, 3, 3);
    area_point_set(blocked.get(), 1, 1);
    // A flood that starts on an obstacle fills nothing.
    EXPECT_EQ(count_set(area_flood(std::move(blocked), 1, 1).get()), 0);
}

TEST(Area, CircleShapes)
{
    const position c = pos_new(10, 8, 0);
    EXPECT_EQ(count_set(area_new_circle(c, 0, true).get()), 1);

    auto ring1 = area_new_circle(c, 1, true);
    // The radius 1 outline is the four orthogonal neighbours, with the centre at local (1, 1). The
    // filled disc adds the centre, making 5.
    EXPECT_EQ(count_set(ring1.get()), 4);
    EXPECT_EQ(area_point_get(ring1.get(), 1, 1), 0);

    auto disc1 = area_new_circle(c, 1, false);
    EXPECT_EQ(count_set(disc1.get()), 5);
    EXPECT_EQ(area_point_get(disc1.get(), 1, 1), 1);

    // Radius 2 outline: a 5 x 5 square without corners and inside.
    auto ring2 = area_new_circle(c, 2, true);
    // 25 cells, minus 4 corners, minus the 9 inner cells, leaves 12.
    EXPECT_EQ(count_set(ring2.get()), 12);
    for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {0, 4}, {4, 4}, {2, 2}, {1, 1}})
        EXPECT_EQ(area_point_get(ring2.get(), x, y), 0) << x << "," << y;

    // An invalid centre gives null instead of an area.
    EXPECT_EQ(area_new_circle(pos_invalid, 3, false), nullptr);
}

TEST(Area, FloodedCircleReach)
{
    const position c = pos_new(10, 8, 0);
    // open(r) is an area of side 2r + 1, centred on (10, 8), with no obstacles.
    auto open = [](int r) { return area_new(10 - r, 8 - r, 2 * r + 1, 2 * r + 1); };

    // Radius 1 reaches only the centre and radius 2 reaches the 3 x 3 block. Radius 3 reaches 21
    // cells: the 5 x 5 block without its corners, so (1, 1) is out and (3, 1) is in.
    EXPECT_EQ(count_set(area_new_circle_flooded(c, 1, open(1)).get()), 1);
    EXPECT_EQ(count_set(area_new_circle_flooded(c, 2, open(2)).get()), 9);
    auto r3 = area_new_circle_flooded(c, 3, open(3));
    EXPECT_EQ(count_set(r3.get()), 21);
    EXPECT_EQ(area_point_get(r3.get(), 1, 1), 0);
    EXPECT_EQ(area_point_get(r3.get(), 3, 1), 1);

    // The centre walled in by its four neighbours reaches only itself.
    auto walls = open(3);
    // Local (3, 3) is the centre, and obstacles on its four orthogonal neighbours leave nothing
    // else reachable.
    for (auto [x, y] : {std::pair{2, 3}, {4, 3}, {3, 2}, {3, 4}})
        area_point_set(walls.get(), x, y);
    EXPECT_EQ(count_set(area_new_circle_flooded(c, 3, std::move(walls)).get()), 1);

    EXPECT_EQ(area_new_circle_flooded(pos_invalid, 2, open(2)), nullptr);
    // Radius 0 asserts here, although area_new_circle accepts it.
    EXPECT_DEATH(area_new_circle_flooded(c, 0, open(0)), "Assertion failed");
}
