// The map model: placement rules, timed ground, descriptions and glyphs.
#include <gtest/gtest.h>

#include "core/random.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/gems.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monster_attack.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "world/savegame_support.h"

namespace {

bool every_map_knows_its_monsters()
{
    for (unsigned z = 0; z < MAP_MAX; z++)
        if (!map_monster_rows_agree(game_map(morvu, z)))
            return false;
    return true;
}

// Map D2, emptied to one ground type; the player stays in town.
class Map : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        m = game_map(morvu, 2);
        fill(LT_FLOOR);
    }

    void fill(map_tile_t type)
    {
        for (auto& row : m->grid)
            for (auto& cell : row) {
                cell.type = type;
                cell.base_type = LT_NONE;
                cell.timer = 0;
                cell.sobject = LS_NONE;
                cell.trap = TT_NONE;
                cell.spill = BLACK;
                cell.spilltime = 0;
                inv_destroy(&cell.ilist, false);
            }
    }

    position at(int x, int y) const { return pos_new(x, y, 2); }

    monster* place_monster(position pos, monster_t type = MT_GNOME)
    {
        auto mon = std::make_unique<monster>();
        mon->type = type;
        mon->pos = pos;
        mon->hp = mon->hp_max = 5;
        monster* raw = mon.get();
        game_monster_register(morvu, std::move(mon));
        map_set_monster_at(m, pos, raw);
        m->mcount++;
        return raw;
    }

    map* m = nullptr;
};

} // namespace

// Each call breaks one precondition: an invalid position, a position on level 4 while m is level
// 2, and the LE_MAX end marker used as an element kind. The first pattern accepts either spelling
// of the null check in the message.
TEST_F(Map, AccessorsCheckTheirArguments)
{
    EXPECT_DEATH(map_tile_at(m, pos_invalid), "m != NULL && pos_valid\\(pos\\)|m != nullptr && pos_valid\\(pos\\)");
    EXPECT_DEATH(map_get_monster_at(m, pos_new(3, 3, 4)), "m->nlevel == pos.z");
    EXPECT_DEATH(map_pos_validate(m, at(3, 3), LE_MAX, false), "element < LE_MAX");
}

TEST_F(Map, PlacementRulesPerKind)
{
    // Fixtures keep a one-cell gap. (11, 6) touches the fountain at (10, 5) diagonally and is
    // refused. (12, 6) lies two columns away and is accepted until an item lies on it.
    const position fountain = at(10, 5);
    map_sobject_set(m, fountain, LS_FOUNTAIN);
    EXPECT_FALSE(map_pos_validate(m, at(11, 6), LE_SOBJECT, false)) << "diagonal neighbour holds a fountain";
    EXPECT_TRUE(map_pos_validate(m, at(12, 6), LE_SOBJECT, false));
    inv_add(map_ilist_at(m, at(12, 6)), item_new(IT_GEM, 1));
    EXPECT_FALSE(map_pos_validate(m, at(12, 6), LE_SOBJECT, false)) << "a fixture would hide the item";
    // Items and traps may not share the fountain's cell, while the plain ground check ignores the
    // fixture.
    EXPECT_FALSE(map_pos_validate(m, fountain, LE_ITEM, false));
    EXPECT_FALSE(map_pos_validate(m, fountain, LE_TRAP, false));
    EXPECT_TRUE(map_pos_validate(m, fountain, LE_GROUND, false));

    // A trap refuses a second trap on its cell but still takes an item.
    map_trap_set(m, at(20, 5), TT_PIT);
    EXPECT_FALSE(map_pos_validate(m, at(20, 5), LE_TRAP, false));
    EXPECT_TRUE(map_pos_validate(m, at(20, 5), LE_ITEM, false));

    // Expected answers per ground. Walkers need floor. Swimmers also take deep water, and flyers
    // also take lava. LE_XORN takes floor and wall but not water or lava. A tree refuses all four
    // kinds.
    struct {
        map_tile_t ground;
        bool walker, swimmer, flyer, xorn;
    } grounds[] = {
        {LT_FLOOR, true, true, true, true},
        {LT_DEEPWATER, false, true, true, false},
        {LT_LAVA, false, false, true, false},
        {LT_WALL, false, false, false, true},
        {LT_TREE, false, false, false, false},
    };
    for (const auto& g : grounds) {
        const position pos = at(30, 8);
        map_tiletype_set(m, pos, g.ground);
        EXPECT_EQ(map_pos_validate(m, pos, LE_MONSTER, false), g.walker) << map_tile_t_string(g.ground);
        EXPECT_EQ(map_pos_validate(m, pos, LE_SWIMMING_MONSTER, false), g.swimmer) << map_tile_t_string(g.ground);
        EXPECT_EQ(map_pos_validate(m, pos, LE_FLYING_MONSTER, false), g.flyer) << map_tile_t_string(g.ground);
        EXPECT_EQ(map_pos_validate(m, pos, LE_XORN, false), g.xorn) << map_tile_t_string(g.ground);
    }

    // Every kind refuses a closed door, an occupied cell and the player's cell.
    map_sobject_set(m, at(40, 8), LS_CLOSEDDOOR);
    place_monster(at(41, 8));
    morvu->p->pos = at(42, 8);
    // The closed door at x 40, the monster at x 41 and the player at x 42 are each refused by all
    // four mover kinds.
    for (auto kind : {LE_MONSTER, LE_SWIMMING_MONSTER, LE_FLYING_MONSTER, LE_XORN}) {
        EXPECT_FALSE(map_pos_validate(m, at(40, 8), kind, false));
        EXPECT_FALSE(map_pos_validate(m, at(41, 8), kind, false));
        EXPECT_FALSE(map_pos_validate(m, at(42, 8), kind, false));
    }
    // z is 3 while m is level 2, so even the loosest kind is refused.
    EXPECT_FALSE(map_pos_validate(m, pos_new(5, 5, 3), LE_GROUND, false)) << "another map";
}

TEST_F(Map, DeadEndsAreCorridorEnds)
{
    // With true as the last argument the cell must also be a dead end. In a one-wide corridor the
    // ends (5, 5) and (10, 5) each have one open neighbour and pass. (7, 5) has two open
    // neighbours and fails, but passes once the dead-end demand is dropped.
    fill(LT_WALL);
    // A corridor from (5, 5) to (10, 5).
    for (int x = 5; x <= 10; x++)
        map_tiletype_set(m, at(x, 5), LT_FLOOR);
    EXPECT_TRUE(map_pos_validate(m, at(5, 5), LE_GROUND, true));
    EXPECT_TRUE(map_pos_validate(m, at(10, 5), LE_GROUND, true));
    EXPECT_FALSE(map_pos_validate(m, at(7, 5), LE_GROUND, true)) << "straight corridor";
    EXPECT_TRUE(map_pos_validate(m, at(7, 5), LE_GROUND, false));
}

TEST_F(Map, FindSpaceTestsEveryCellOnce)
{
    fill(LT_WALL);
    // With no open cell anywhere, the search gives pos_invalid instead of a position.
    EXPECT_EQ(map_find_space(m, LE_ITEM, false), pos_invalid);

    // A single open cell is found from any random start, corners included.
    for (position only : {at(1, 1), at(65, 15), at(33, 8)}) {
        fill(LT_WALL);
        map_tiletype_set(m, only, LT_FLOOR);
        // Thirty searches per cell each start from their own random point, and every one must
        // still land on the single open cell.
        for (int i = 0; i < 30; i++)
            ASSERT_EQ(map_find_space(m, LE_ITEM, false), only);
    }

    fill(LT_WALL);
    map_tiletype_set(m, at(20, 3), LT_FLOOR);
    // The first rectangle, x 18 to 22 and y 2 to 4, covers (20, 3). The second starts at x 21 and
    // finds nothing, even though the map has an open cell outside it.
    EXPECT_EQ(map_find_space_in(m, rect_new(18, 2, 22, 4), LE_GROUND, false), at(20, 3));
    EXPECT_EQ(map_find_space_in(m, rect_new(21, 2, 25, 4), LE_GROUND, false), pos_invalid);
}

TEST_F(Map, FindSobjectAndSurroundings)
{
    EXPECT_EQ(map_find_sobject(m, LS_ALTAR), pos_invalid);
    map_sobject_set(m, at(30, 9), LS_ALTAR);
    map_sobject_set(m, at(12, 9), LS_ALTAR);
    // Both altars are on row 9. The westerly one at x 12 is expected, even though it was placed
    // second.
    EXPECT_EQ(map_find_sobject(m, LS_ALTAR), at(12, 9));

    map_sobject_set(m, at(5, 4), LS_CLOSEDDOOR);
    map_sobject_set(m, at(6, 5), LS_CLOSEDDOOR);
    map_sobject_set(m, at(5, 5), LS_CLOSEDDOOR);
    // The result is indexed by direction and holds 1 where that neighbour has the fixture. GD_CURR
    // stands for the cell itself. Here the doors are at (5, 4) to the north, (6, 5) to the east
    // and (5, 5) itself.
    const auto doors = map_get_surrounding(m, at(5, 5), LS_CLOSEDDOOR);
    EXPECT_EQ(doors[GD_NONE], 0);
    EXPECT_EQ(doors[GD_NORTH], 1);
    EXPECT_EQ(doors[GD_EAST], 1);
    EXPECT_EQ(doors[GD_CURR], 1);
    EXPECT_EQ(doors[GD_SOUTH], 0);
    // At the corner the cells beyond the border are simply not doors.
    const auto corner = map_get_surrounding(m, at(0, 0), LS_CLOSEDDOOR);
    // The corner cell has no door and its in-map neighbours have none either, so no entry is 1.
    EXPECT_EQ(std::count(corner.begin(), corner.end(), 1), 0);
}

TEST_F(Map, FireOnGrassFadesToDirt)
{
    fill(LT_GRASS);
    // The 5 by 5 area starting at (8, 8) covers x and y 8 to 12, so its centre is (10, 10).
    auto fire = area_new(8, 8, 5, 5);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 5; x++)
            area_point_set(fire.get(), x, y);
    map_set_tiletype(m, fire.get(), LT_FIRE, 10);

    EXPECT_EQ(map_timer_at(m, at(10, 10)), 10);
    EXPECT_EQ(map_timer_at(m, at(12, 10)), 1) << "two cells from the centre: max(1, 10 - 10)";
    // One cell from the centre the timer is 10 - 5, so the expected values drop by five per cell
    // of distance.
    EXPECT_EQ(map_timer_at(m, at(11, 10)), 5);

    // One tick uses up the one-turn timer at (12, 10). The burnt grass comes back as dirt, while
    // the centre still burns.
    map_timer(m);
    EXPECT_EQ(map_tiletype_at(m, at(12, 10)), LT_DIRT);
    EXPECT_EQ(map_tiletype_at(m, at(10, 10)), LT_FIRE);
    // Nine more ticks make ten in all. The centre ends as dirt, and base_type is back to LT_NONE,
    // so no earlier ground is still saved.
    for (int t = 1; t < 10; t++)
        map_timer(m);
    EXPECT_EQ(map_tiletype_at(m, at(10, 10)), LT_DIRT);
    EXPECT_EQ(map_tile_at(m, at(10, 10))->base_type, LT_NONE);

    // A later temporary change restores the ground the cell really has now.
    auto flood = area_new(10, 10, 1, 1);
    area_point_set(flood.get(), 0, 0);
    // A three-turn flood on the dirt cell. When it ends the cell shows dirt, not the grass that
    // fill laid.
    map_set_tiletype(m, flood.get(), LT_WATER, 3);
    for (int t = 0; t < 3; t++)
        map_timer(m);
    EXPECT_EQ(map_tiletype_at(m, at(10, 10)), LT_DIRT);
}

TEST_F(Map, PermanentChangesForgetTheEarlierGround)
{
    auto one = area_new(4, 4, 1, 1);
    area_point_set(one.get(), 0, 0);
    // Ten turns of fire, then permanent water (duration 0) on the same cell. The permanent change
    // drops the saved ground but leaves the running timer of 10. When it runs out the cell stays
    // water instead of going back to floor.
    map_set_tiletype(m, one.get(), LT_FIRE, 10);
    map_set_tiletype(m, one.get(), LT_WATER, 0);
    EXPECT_EQ(map_tile_at(m, at(4, 4))->base_type, LT_NONE);
    EXPECT_EQ(map_timer_at(m, at(4, 4)), 10);
    for (int t = 0; t < 10; t++)
        map_timer(m);
    EXPECT_EQ(map_tiletype_at(m, at(4, 4)), LT_WATER);
}

TEST_F(Map, ErosionOfTheFirstItemsFollowsTheTimer)
{
    auto flood = area_new(20, 8, 1, 1);
    area_point_set(flood.get(), 0, 0);
    // Twenty turns of water on (20, 8).
    map_set_tiletype(m, flood.get(), LT_WATER, 20);
    item* sword = item_new(IT_WEAPON, 0);
    const std::uint32_t oid = sword->oid;
    inv_add(map_ilist_at(m, at(20, 8)), sword);

    std::vector<unsigned> eroded_at;
    unsigned level = 0;
    // At most twenty ticks, stopping once the sword is no longer in the item registry. Each change
    // of rust level records the timer at that moment. Losing the item is treated as level 3.
    for (int t = 0; t < 20 && game_item_get(morvu, oid); t++) {
        map_timer(m);
        const item* it = game_item_get(morvu, oid);
        if (!it || it->rusty != level) {
            eroded_at.push_back(map_timer_at(m, at(20, 8)));
            level = it ? it->rusty : 3;
        }
    }
    // Changes come every five turns of the flood: at 15, 10 and 5 turns left. The sword's pile is
    // emptied and removed.
    EXPECT_EQ(eroded_at, (std::vector<unsigned>{15, 10, 5}));
    EXPECT_EQ(map_ilist_at(m, at(20, 8))->get(), nullptr) << "the emptied pile is gone";

    // The last erosion comes as the flood runs out and the floor returns.
    item* dagger = item_new(IT_WEAPON, 0);
    // The dagger is laid on whatever flood time the loop left. The ticks down to zero give it one
    // level of rust, and the floor from fill returns as the timer ends.
    inv_add(map_ilist_at(m, at(20, 8)), dagger);
    while (map_timer_at(m, at(20, 8)) > 0)
        map_timer(m);
    EXPECT_EQ(dagger->rusty, 1u);
    EXPECT_EQ(map_tiletype_at(m, at(20, 8)), LT_FLOOR);
}

TEST_F(Map, ErosionIsReportedOnlyOnThePlayersMap)
{
    auto water = area_new(20, 8, 1, 1);
    area_point_set(water.get(), 0, 0);
    // The flood and the pile are on D2, while the view below is set on level 0 at the same x and
    // y.
    map_set_tiletype(m, water.get(), LT_WATER, 5);
    inv_add(map_ilist_at(m, at(20, 8)), item_new(IT_WEAPON, 0));
    // The player's field of view covers the same cell on another map.
    fov_set(morvu->p->fv.get(), pos_new(20, 8, 0), true, false, false);
    log_set_time(morvu->log.get(), morvu->gtime);
    for (int t = 0; t < 5; t++)
        map_timer(m);
    // Five turns of water are enough for one rust step (see the erosion test), so an empty log
    // means the message was held back, not that nothing rusted.
    EXPECT_TRUE(morvu->log->buffer.empty()) << morvu->log->buffer;
}

// The timers run cell by cell in rows from the top, as a scan of the whole
// map would, and a cell that has run out costs nothing afterwards.
TEST_F(Map, TimersRunInCellOrderAndOnlyWhileTheyLast)
{
    // A value-initialised copy of the timed member's type stands for "no timers at all". It is
    // compared once before anything is set and once after everything has run out.
    const decltype(m->timed) nothing{};
    EXPECT_EQ(m->timed, nothing);

    player* p = morvu->p.get();
    p->pos = at(1, 1);
    const struct {
        position pos;
        int kind;
    } piles[] = {{at(40, 3), WT_MACE}, {at(5, 4), WT_DAGGER}, {at(20, 3), WT_ODAGGER}};
    auto one = area_new(0, 0, 1, 1);
    area_point_set(one.get(), 0, 0);
    // The one-cell area is moved to each pile through its start before flooding it for five turns.
    // Each pile's cell is also marked in view so that rust there is reported.
    for (const auto& pile : piles) {
        one->start_x = pile.pos.x;
        one->start_y = pile.pos.y;
        map_set_tiletype(m, one.get(), LT_WATER, 5);
        inv_add(map_ilist_at(m, pile.pos), item_new(IT_WEAPON, pile.kind));
        fov_set(p->fv.get(), pile.pos, true, false, false);
    }
    // The stain adds a timer of its own (twenty turns, per the next test), so timed must drain it
    // too.
    map_spill_set(m, at(6, 6), DARK_RED);
    log_set_time(morvu->log.get(), morvu->gtime);
    for (int t = 0; t < 5; t++)
        map_timer(m);
    // Messages follow the cells in reading order: row 3 west to east, (20, 3) then (40, 3), then
    // (5, 4) on row 4. This is not the order in which the piles were set.
    EXPECT_EQ(morvu->log->buffer, "The orcish dagger rusts. The mace rusts. The dagger rusts.");
    for (int t = 5; t < 20; t++)
        map_timer(m);
    EXPECT_EQ(map_spill_at(m, at(6, 6)), BLACK);
    EXPECT_EQ(m->timed, nothing) << "every timer has run out";
}

TEST_F(Map, StainsLastTwentyTurnsFromTheLastSetting)
{
    // The stain is set, left for ten ticks, then set again. Counting from the second setting, it
    // survives 19 ticks and clears on the 20th. If the first setting still counted, it would
    // already be gone ten ticks into the second loop.
    map_spill_set(m, at(7, 7), DARK_RED);
    for (int t = 0; t < 10; t++)
        map_timer(m);
    map_spill_set(m, at(7, 7), DARK_RED);
    for (int t = 0; t < 19; t++)
        map_timer(m);
    EXPECT_EQ(map_spill_at(m, at(7, 7)), DARK_RED);
    EXPECT_EQ(map_get_tile(m, at(7, 7)).colour, DARK_RED);
    map_timer(m);
    EXPECT_EQ(map_spill_at(m, at(7, 7)), BLACK);
    // Without a stain, the floor shows GRANITE.
    EXPECT_EQ(map_get_tile(m, at(7, 7)).colour, GRANITE);
}

TEST_F(Map, DoorGlyphs)
{
    // Open sides of the door at (10, 5) decide the glyph. West and east floor give '|', north and
    // south give '-', three open sides give '+'. An open door shows '/' unless the table puts a
    // door to its west or an open door to its south, which gives '\\'.
    fill(LT_WALL);
    struct {
        sobject_t door;
        std::vector<position> open;
        std::vector<std::pair<position, sobject_t>> neighbours;
        wchar_t glyph;
    } cases[] = {
        {LS_CLOSEDDOOR, {at(9, 5), at(11, 5)}, {}, L'|'},
        {LS_CLOSEDDOOR, {at(10, 4), at(10, 6)}, {}, L'-'},
        {LS_CLOSEDDOOR, {at(10, 4), at(10, 6), at(9, 5)}, {}, L'+'},
        {LS_OPENDOOR, {at(10, 4), at(10, 6), at(9, 5), at(11, 5)}, {}, L'/'},
        {LS_OPENDOOR, {at(10, 4), at(10, 6), at(9, 5), at(11, 5)}, {{at(11, 5), LS_OPENDOOR}}, L'/'},
        {LS_OPENDOOR, {at(10, 4), at(10, 6), at(9, 5), at(11, 5)}, {{at(9, 5), LS_CLOSEDDOOR}}, L'\\'},
        {LS_OPENDOOR, {at(10, 4), at(10, 6), at(9, 5), at(11, 5)}, {{at(10, 6), LS_OPENDOOR}}, L'\\'},
        {LS_OPENDOOR, {at(10, 4), at(10, 6), at(9, 5), at(11, 5)}, {{at(10, 4), LS_OPENDOOR}}, L'/'},
    };
    for (const auto& c : cases) {
        // Each case starts from solid wall so the open cells of one case do not leak into the
        // next. The door's own cell is made floor before the door goes on it.
        fill(LT_WALL);
        for (position pos : c.open)
            map_tiletype_set(m, pos, LT_FLOOR);
        for (auto [pos, so] : c.neighbours)
            map_sobject_set(m, pos, so);
        map_tiletype_set(m, at(10, 5), LT_FLOOR);
        map_sobject_set(m, at(10, 5), c.door);
        // The glyph is narrowed to char only to print it on failure.
        EXPECT_EQ(map_get_door_glyph(m, at(10, 5)), c.glyph) << static_cast<char>(c.glyph);
    }

    // A door on the border looks past the edge without failing.
    fill(LT_FLOOR);
    map_sobject_set(m, at(0, 5), LS_CLOSEDDOOR);
    map_tiletype_set(m, at(0, 4), LT_WALL);
    map_tiletype_set(m, at(0, 6), LT_WALL);
    // (0, 5) sits on the west border with walls north and south. (66, 16) is the last column and
    // last row. Neither lookup past the edge fails.
    EXPECT_EQ(map_get_door_glyph(m, at(0, 5)), L'|');
    map_sobject_set(m, at(66, 16), LS_OPENDOOR);
    EXPECT_EQ(map_get_door_glyph(m, at(66, 16)), L'/');
}

TEST_F(Map, GroundDamage)
{
    // Expected ranges per ground. An acid cloud hurts walkers and flyers for 3 to 4. Shallow water
    // hurts only non-flyers, for 4 to 5. Fire hurts even flyers, for 5 to 6. Deep water, lava and
    // floor give no damage here.
    struct {
        map_tile_t ground;
        bool flying;
        damage_t type;
        int low, high;
    } cases[] = {
        {LT_CLOUD, false, DAM_ACID, 3, 4},
        {LT_CLOUD, true, DAM_ACID, 3, 4},
        {LT_WATER, false, DAM_WATER, 4, 5},
        {LT_WATER, true, DAM_NONE, 0, 0},
        {LT_FIRE, true, DAM_FIRE, 5, 6},
        {LT_DEEPWATER, false, DAM_NONE, 0, 0},
        {LT_LAVA, false, DAM_NONE, 0, 0},
        {LT_FLOOR, false, DAM_NONE, 0, 0},
    };
    for (const auto& c : cases) {
        map_tiletype_set(m, at(5, 5), c.ground);
        // Twenty draws per case, so that random amounts across the range are checked against both
        // bounds.
        for (int i = 0; i < 20; i++) {
            damage_ptr dam = map_tile_damage(m, at(5, 5), c.flying);
            if (c.type == DAM_NONE) {
                EXPECT_EQ(dam, nullptr) << map_tile_t_string(c.ground);
                continue;
            }
            ASSERT_NE(dam, nullptr) << map_tile_t_string(c.ground);
            EXPECT_EQ(dam->type, c.type);
            EXPECT_EQ(dam->attack, ATT_NONE);
            EXPECT_EQ(dam->dam_origin.ot, DAMO_MAP);
            EXPECT_GE(dam->amount, c.low);
            EXPECT_LE(dam->amount, c.high);
        }
    }
    // The quick test of the monsters' turn must name exactly the grounds that hurt.
    for (int t = 0; t < LT_MAX; t++) {
        const auto ground = static_cast<map_tile_t>(t);
        map_tiletype_set(m, at(5, 5), ground);
        EXPECT_EQ(mt_may_hurt(ground), map_tile_damage(m, at(5, 5), false) != nullptr) << map_tile_t_string(ground);
    }
}

TEST_F(Map, ItemSentences)
{
    const position pos = at(9, 9);
    // An empty cell gives no sentence at all, not an empty one.
    EXPECT_EQ(map_inv_description(m, pos, true, nullptr), std::nullopt);
    item* gold = item_new(IT_GOLD, 12);
    item* gem = item_new(IT_GEM, GT_RUBY);
    gem->bonus = 5;
    inv_add(map_ilist_at(m, pos), gold);
    inv_add(map_ilist_at(m, pos), gem);
    // Two items make one sentence joined by "and". true gives "here" and false gives "there". The
    // filter in the second call leaves only the gem.
    EXPECT_EQ(map_inv_description(m, pos, true, nullptr), "You see twelve gold pieces and a 5 carats ruby here.");
    EXPECT_EQ(map_inv_description(m, pos, false, [](const item* it) { return it->type == IT_GEM; }),
              "You see a 5 carats ruby there.");
    inv_add(map_ilist_at(m, pos), item_new(IT_GEM, 0));
    inv_add(map_ilist_at(m, pos), item_new(IT_SCROLL, 0));
    // With four items the list gives way to a summary sentence.
    EXPECT_EQ(map_inv_description(m, pos, true, nullptr), "There are multiple items here.");
}

TEST_F(Map, APileShowsItsFirstGemElseItsFirstGoldElseItsTopItem)
{
    // shown is the index, in order of adding, of the item expected, or -1 for none. The cases
    // give: weapon then potion shows the potion, the last added. The first gold among non-gems is
    // index 1. The first gem is index 1 even with a later gem.
    const struct {
        std::vector<item_t> pile;
        int shown;
    } cases[] = {
        {{}, -1},
        {{IT_WEAPON}, 0},
        {{IT_WEAPON, IT_POTION}, 1},
        {{IT_WEAPON, IT_GOLD, IT_POTION, IT_GOLD}, 1},
        {{IT_GOLD, IT_GEM, IT_SCROLL, IT_GEM}, 1},
    };
    for (const auto& c : cases) {
        inventory_ptr pile;
        std::vector<const item*> items;
        for (item_t type : c.pile) {
            item* it = item_new(type, 1);
            inv_add(&pile, it);
            items.push_back(it);
        }
        EXPECT_EQ(map_pile_shown(pile.get()), c.shown < 0 ? nullptr : items[static_cast<std::size_t>(c.shown)]);
        // The pile is local to the case and would otherwise keep its items.
        inv_destroy(&pile, false);
    }
}

TEST_F(Map, DisplayCells)
{
    const position pos = at(15, 5);
    EXPECT_EQ(map_get_tile(m, pos).glyph, L'.');

    inv_add(map_ilist_at(m, pos), item_new(IT_SCROLL, 0));
    inv_add(map_ilist_at(m, pos), item_new(IT_GOLD, 3));
    inv_add(map_ilist_at(m, pos), item_new(IT_POTION, 0));
    // The pile is scroll, gold, potion. The gold at index 1 wins over the potion that was added
    // last.
    EXPECT_EQ(map_get_tile(m, pos).glyph, L'$') << "gold before the top item";
    inv_add(map_ilist_at(m, pos), item_new(IT_GEM, 0));
    EXPECT_EQ(map_get_tile(m, pos).glyph, L'*') << "a gem before all";

    // A known trap under items reverses them.
    map_trap_set(m, pos, TT_DART);
    EXPECT_FALSE(map_get_tile(m, pos).reversed);
    // Player memory is indexed [level][y][x], so (15, 5) on D2 is memory[2][5][15]. The trap
    // reverses the cell only once remembered there.
    morvu->p->memory[2][5][15].trap = TT_DART;
    EXPECT_TRUE(map_get_tile(m, pos).reversed);

    const position trap = at(16, 5);
    map_trap_set(m, trap, TT_PIT);
    // An unknown trap on bare floor shows as floor. With fullvis set it appears as '^' in its own
    // colour.
    EXPECT_EQ(map_get_tile(m, trap).glyph, L'.');
    morvu->fullvis = true;
    EXPECT_EQ(map_get_tile(m, trap).glyph, L'^');
    EXPECT_EQ(map_get_tile(m, trap).colour, GREEN_BROWN);

    map_sobject_set(m, pos, LS_ALTAR);
    const display_cell altar = map_get_tile(m, pos);
    EXPECT_EQ(altar.glyph, L'_');
    // The altar's glyph replaces the gem's, but the pile still reverses the cell.
    EXPECT_TRUE(altar.reversed) << "items lie on the altar";
}

TEST_F(Map, ExamineText)
{
    const position pos = at(20, 10);
    map_sobject_set(m, pos, LS_FOUNTAIN);
    map_trap_set(m, pos, TT_ARROW);
    // The ground comes first, then the fixture. The trap is added only after memory[2][10][20]
    // records it. The player stands elsewhere, so the text says "there".
    EXPECT_EQ(map_pos_examine(pos), "Floor. You see a bubbling fountain there. ");
    morvu->p->memory[2][10][20].trap = TT_ARROW;
    EXPECT_EQ(map_pos_examine(pos), "Floor. You see a bubbling fountain there. There is an arrow trap there. ");

    // Standing on the cell changes "there" to "here".
    morvu->p->pos = at(21, 10);
    item* gem = item_new(IT_GEM, GT_EMERALD);
    gem->bonus = 12;
    inv_add(map_ilist_at(m, at(21, 10)), gem);
    EXPECT_EQ(map_pos_examine(at(21, 10)), "Floor. You see a 12 carats emerald here.");

    // A monster is described only when it is seen; the items under it still are.
    const position lair = at(24, 10);
    monster* orc = monster_new(MT_ORC, lair, 0);
    ASSERT_NE(orc, nullptr);
    // Full hp and MA_WANDER produce the "uninjured, wandering" words expected below.
    orc->hp = orc->hp_max;
    orc->action = MA_WANDER;
    inv_add(map_ilist_at(m, lair), item_new(IT_GEM, GT_EMERALD));
    EXPECT_EQ(map_pos_examine(lair).find("orc"), std::string::npos);
    // Before this update the orc is not yet in view and goes undescribed. The rfind at position 0
    // checks that the text starts with the given words.
    player_update_fov(morvu->p.get());
    EXPECT_EQ(map_pos_examine(lair).rfind("Floor. An uninjured, wandering orc", 0), 0u) << map_pos_examine(lair);
    EXPECT_NE(map_pos_examine(lair).find("You see "), std::string::npos) << map_pos_examine(lair);
}

TEST_F(Map, MobilesAndDump)
{
    fill(LT_FLOOR);
    place_monster(at(3, 3));
    morvu->p->pos = at(4, 3);
    map_trap_set(m, at(5, 3), TT_PIT);
    map_sobject_set(m, at(6, 3), LS_STAIRSDOWN);
    EXPECT_EQ(map_mobile_type_at(m, at(3, 3)), MOBILE_MONSTER);
    EXPECT_EQ(map_mobile_type_at(m, at(4, 3)), MOBILE_PLAYER);
    EXPECT_EQ(map_mobile_type_at(m, at(7, 3)), MOBILE_NONE);
    // The same x and y on level 5 is not part of m and holds nothing.
    EXPECT_EQ(map_mobile_type_at(m, pos_new(3, 3, 5)), MOBILE_NONE);
    EXPECT_TRUE(map_is_exit_at(m, at(6, 3)));
    EXPECT_FALSE(map_is_exit_at(m, at(7, 3)));

    const std::string dump = map_dump(m, morvu->p->pos);
    // Seventeen rows of 67 cells, each row followed by one newline character, give 68 characters
    // per row. The substring is row 3, x 0 to 8: floor, the gnome at 3, the player at 4, the pit
    // at 5 and the stairs at 6.
    ASSERT_EQ(dump.size(), 17u * 68u);
    EXPECT_EQ(dump.substr(3 * 68, 9), "...g@^>..");
}

TEST_F(Map, DestroyingTakesItsMonstersAndItems)
{
    monster* mon = place_monster(at(3, 3));
    const std::uint32_t mid = mon->oid;
    item* gem = item_new(IT_GEM, 0);
    const std::uint32_t iid = gem->oid;
    inv_add(map_ilist_at(m, at(9, 9)), gem);
    // Destroying the map also removes its monster and its item from the game's registries, checked
    // by oid lookup below.
    map_destroy(m);
    EXPECT_EQ(game_map(morvu, 2), nullptr);
    EXPECT_EQ(game_monster_get(morvu, mid), nullptr);
    EXPECT_EQ(game_item_get(morvu, iid), nullptr);
    // Builds D2 again from the shipped layout file so the game has a level 2 once more.
    map_new(2, morvu_mazefile.c_str());
}

TEST_F(Map, MonsterRowsFollowBirthsStepsChangesOfMapAndDeaths)
{
    EXPECT_TRUE(every_map_knows_its_monsters());
    monster* mon = place_monster(at(3, 3));
    place_monster(at(3, 5));
    // monster_rows is indexed by x with one bit per y. Monsters at (3, 3) and (3, 5) set bits 3
    // and 5 of entry 3. The move to (4, 16) leaves bit 5 in entry 3 and sets bit 16 of entry 4.
    EXPECT_EQ(m->monster_rows[3], (1u << 3) | (1u << 5));
    ASSERT_TRUE(monster_pos_set(mon, m, at(4, 16)));
    EXPECT_EQ(m->monster_rows[3], 1u << 5);
    EXPECT_EQ(m->monster_rows[4], 1u << 16);

    map* other = game_map(morvu, 5);
    const position there = map_find_space(other, LE_MONSTER, false);
    // Moving to D5 clears entry 4 on D2 and sets the matching bit on D5 at the found cell.
    ASSERT_TRUE(monster_pos_set(mon, other, there));
    EXPECT_EQ(m->monster_rows[4], 0u);
    EXPECT_NE(other->monster_rows[static_cast<std::size_t>(there.x)] & (1u << there.y), 0u);
    EXPECT_TRUE(every_map_knows_its_monsters());

    monster_die(mon, nullptr);
    // The dead monster leaves the registry here, after which every map must still agree.
    game_remove_dead_monsters(morvu);
    EXPECT_TRUE(every_map_knows_its_monsters());

    // A map made again starts from its new monsters alone.
    map_destroy(m);
    // The rebuilt map must start with masks matching only its new monsters.
    map_new(2, morvu_mazefile.c_str());
    EXPECT_TRUE(every_map_knows_its_monsters());
}

class MapPlayed : public savegame_test {};

TEST_F(MapPlayed, MonsterRowsStayRightThroughPlayAndSaving)
{
    morvu->p->hp_max = 5000;
    ASSERT_TRUE(play_randomly(400));
    EXPECT_TRUE(every_map_knows_its_monsters());
    // The masks are checked after saving and loading back, and again after more play on the loaded
    // game.
    ASSERT_TRUE(game_save(morvu));
    ASSERT_TRUE(read_save_file(morvu_savefile));
    EXPECT_TRUE(every_map_knows_its_monsters());
    ASSERT_TRUE(play_randomly(100));
    EXPECT_TRUE(every_map_knows_its_monsters());
}
