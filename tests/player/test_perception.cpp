// The player's sight, map memory, landmarks and threats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/effects.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/world.h"

namespace {

// Fixture for the perception tests. Each test starts on map 1 at (30, 8), with maps 0 to 2 cleared
// to floor, empty tile memory and no landmark list, so whatever is seen or remembered comes only
// from what the test places.
class Perception : public game_test {
protected:
    void SetUp() override
    {
        // The base setup runs first because every step below reads morvu.
        game_test::SetUp();
        p = morvu->p.get();
        // Only levels 0 to 2 are cleared here, so a test that uses a deeper level, such as level
        // 12 in the sight cases, clears that map itself.
        for (unsigned n : {0u, 1u, 2u})
            clear(game_map(morvu, n));
        p->memory = {};
        p->sobjmem.reset();
        // Going through move_to rather than assigning pos keeps the cached map pointer m on the
        // player's level.
        move_to(pos_new(30, 8, 1));
    }

    static void clear(map* m) { clear_to_floor(m, true); }

    // Keeps m in step with pos.z. A test that set p->pos directly would leave m pointing at the
    // old map, and drop would then fill the wrong level.
    void move_to(position pos)
    {
        p->pos = pos;
        m = game_map(morvu, pos.z);
    }

    // Offsets from the current position on the same level; from the start position, here(2, 0) is
    // (32, 8, 1).
    position here(int dx, int dy) const
    {
        return pos_new(p->pos.x + dx, p->pos.y + dy, static_cast<int>(p->pos.z));
    }

    void give(effect_t type, int amount = 0) { give_effect(p, type, amount); }

    // How far east the player sees along the open row.
    int reach_east()
    {
        int reach = 0;
        // The edge check comes first, so fov_get is never asked about a cell at or past MAP_MAX_X.
        while (p->pos.x + reach + 1 < MAP_MAX_X && fov_get(p->fv.get(), here(reach + 1, 0)))
            reach++;
        return reach;
    }

    static monster* place(position pos, monster_t type) { return place_monster(pos, type); }

    // Gold is created with a count of 50 and every other type with 1. The pile goes onto m, so pos
    // must lie on the player's current level.
    item* drop(position pos, item_t type)
    {
        item* it = item_new(type, type == IT_GOLD ? 50 : 1);
        inv_add(map_ilist_at(m, pos), it);
        return it;
    }

    // Memory is indexed by level, then row, then column; the raw p->memory[1][7][29] accesses in
    // the tests follow that same order.
    const player_tile_memory& memory(position pos) const { return p->memory[pos.z][pos.y][pos.x]; }

    player* p = nullptr;
    map* m = nullptr;
};

} // namespace

TEST_F(Perception, SightRadiusFollowsLevelAndEffects)
{
    struct {
        const char* name;
        unsigned level;
        std::vector<std::pair<effect_t, int>> effects;
        int reach;
    } cases[] = {
        {"caverns", 1, {}, 5},
        {"town", 0, {}, 14},
        {"volcano", 12, {}, 5},
        {"aware", 1, {{ET_AWARENESS, 3}}, 8},
        {"in a pit", 1, {{ET_TRAPPED, 0}}, 1},
        {"aware in a pit", 1, {{ET_TRAPPED, 0}, {ET_AWARENESS, 3}}, 4},
        {"in a pit in town", 0, {{ET_TRAPPED, 0}}, 10},
        {"blind", 1, {{ET_BLINDNESS, 0}, {ET_AWARENESS, 3}}, 0},
    };
    // Each case clears its level and removes the previous case's effects from both the registry
    // and the player's list, so no effect leaks between cases. From the table: the town reaches 14
    // and the caverns 5; awareness 3 adds 3; a pit cuts 4 in both places (5 to 1, 14 to 10);
    // blindness gives 0 even with awareness.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear(game_map(morvu, c.level));
        for (std::uint32_t id : p->effects)
            game_effect_unregister(morvu, id);
        p->effects.clear();
        for (const auto& [type, amount] : c.effects)
            give(type, amount);
        move_to(pos_new(20, 8, static_cast<int>(c.level)));
        player_update_fov(p);
        EXPECT_EQ(reach_east(), c.reach);
        // Even with a reach of 0, the player's own cell stays visible.
        EXPECT_TRUE(fov_get(p->fv.get(), p->pos));
    }
}

TEST_F(Perception, BlindPlayersRememberOnlyTheirOwnCell)
{
    // Blindness must leave exactly one visible and remembered cell. The fountain one step east is
    // never seen, so it enters neither tile memory nor the landmark list, and sobjmem stays null.
    give(ET_BLINDNESS);
    map_sobject_set(m, here(1, 0), LS_FOUNTAIN);
    player_update_fov(p);
    // The whole map is scanned, so a stray visible or remembered cell anywhere fails the test, not
    // just one near the player.
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++) {
            const position pos = pos_new(x, y, 1);
            EXPECT_EQ(fov_get(p->fv.get(), pos), pos_identical(pos, p->pos));
            EXPECT_EQ(memory(pos).type, pos_identical(pos, p->pos) ? LT_FLOOR : LT_NONE);
        }
    EXPECT_EQ(p->sobjmem, nullptr);
}

TEST_F(Perception, EnlightenmentShowsACircleAndOnlyNearMonstersInSight)
{
    give(ET_BLINDNESS);
    // With an amount of 9, the circle takes in cells 8 east and 7 north but not 10 east.
    give(ET_ENLIGHTENMENT, 9);
    map_tiletype_set(m, here(0, 2), LT_WALL);
    const monster* near = place(here(3, 0), MT_JACKAL);
    place(here(8, 0), MT_JACKAL);  // too far to be noticed
    place(here(0, 3), MT_JACKAL);  // behind the wall
    place(here(-2, 0), MT_STALKER); // invisible
    player_update_fov(p);

    // The circle is seen through walls and in spite of blindness.
    EXPECT_TRUE(fov_get(p->fv.get(), here(8, 0)));
    EXPECT_TRUE(fov_get(p->fv.get(), here(0, 3)));
    EXPECT_TRUE(fov_get(p->fv.get(), here(0, -7)));
    EXPECT_FALSE(fov_get(p->fv.get(), here(10, 0)));
    EXPECT_EQ(memory(here(0, 3)).type, LT_FLOOR);
    EXPECT_EQ(memory(here(10, 0)).type, LT_NONE);
    // Only the jackal three cells east counts as a visible monster. The one eight east lies inside
    // the circle but too far away, the one behind the wall is excluded, and the stalker is not
    // listed.
    EXPECT_EQ(fov_get_visible_monsters(p->fv.get()), std::vector{game_monster_get(morvu, near->oid)});

    // Infravision raises the count to two; only the count is checked, not which monster was added.
    give(ET_INFRAVISION);
    player_update_fov(p);
    EXPECT_EQ(fov_get_visible_monsters(p->fv.get()).size(), 2u);
}

TEST_F(Perception, SeenCellsAreRememberedButNotTheirTraps)
{
    map_tiletype_set(m, here(2, 0), LT_WATER);
    map_sobject_set(m, here(0, 2), LS_STAIRSDOWN);
    map_trap_set(m, here(1, 1), TT_PIT);
    // Twenty cells east is beyond the caverns radius of 5, so that water must stay unremembered.
    map_tiletype_set(m, here(20, 0), LT_WATER);
    // (29, 7) is here(-1, -1). A trap already held in memory there survives the update, while the
    // pit at here(1, 1), seen this turn, is not written into memory.
    p->memory[1][7][29].trap = TT_DART;
    player_update_fov(p);

    EXPECT_EQ(memory(here(2, 0)).type, LT_WATER);
    EXPECT_EQ(memory(here(0, 2)).sobject, LS_STAIRSDOWN);
    EXPECT_EQ(memory(here(20, 0)).type, LT_NONE);
    EXPECT_EQ(memory(here(1, 1)).trap, TT_NONE);
    EXPECT_EQ(memory(here(-1, -1)).trap, TT_DART);
    // Other maps are untouched.
    EXPECT_EQ(p->memory[2][8][30].type, LT_NONE);

    // What changed out of sight stays as it was seen.
    move_to(pos_new(50, 8, 1));
    // From x = 50 the cell at x = 32 is 18 cells away and out of sight, so the fire placed there
    // leaves the remembered water in place.
    map_tiletype_set(m, pos_new(32, 8, 1), LT_FIRE);
    player_update_fov(p);
    EXPECT_EQ(memory(pos_new(32, 8, 1)).type, LT_WATER);
}

TEST_F(Perception, APileIsRememberedByItsMostTellingItem)
{
    struct {
        const char* name;
        std::vector<item_t> pile;
        item_t remembered;
    } cases[] = {
        {"gem among others", {IT_WEAPON, IT_POTION, IT_GEM}, IT_GEM},
        {"gem under gold", {IT_GOLD, IT_GEM}, IT_GEM},
        {"gold", {IT_WEAPON, IT_GOLD}, IT_GOLD},
        {"top item", {IT_WEAPON, IT_POTION}, IT_POTION},
        {"nothing", {}, IT_NONE},
    };
    // Each case uses its own cell one step further east, at x = 31 to 35, all within the radius of
    // 5, so the piles never merge.
    int dx = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const position pos = here(dx++, 0);
        const item* top = nullptr;
        for (item_t type : c.pile) {
            item* it = drop(pos, type);
            // top keeps the item whose colour should be remembered; it stays null for the empty
            // pile, which expects BLACK. The table ranks a gem above gold and everything else,
            // gold above other items, and otherwise the item added last.
            if (type == c.remembered)
                top = it;
        }
        // Memory is preset to a red scroll so that every expectation, including IT_NONE for the
        // empty pile, proves the cell was rewritten.
        p->memory[1][pos.y][pos.x].item = IT_SCROLL;
        p->memory[1][pos.y][pos.x].item_colour = RED;
        player_update_fov(p);
        EXPECT_EQ(memory(pos).item, c.remembered);
        EXPECT_EQ(memory(pos).item_colour, top ? item_colour(top) : BLACK);
    }
}

TEST_F(Perception, AMimicIsRememberedAsTheItemItImitates)
{
    monster* mimic = place(here(2, 0), MT_MIMIC);
    // The hidden mimic carries 100 gold. Memory shows that gold and its colour even though a
    // weapon lies beneath, and the mimic is not listed as visible.
    mimic->unknown = true;
    mimic->inv = inv_new(mimic);
    inv_add(&mimic->inv, item_new(IT_GOLD, 100));
    drop(here(2, 0), IT_WEAPON);
    player_update_fov(p);
    EXPECT_EQ(memory(here(2, 0)).item, IT_GOLD);
    EXPECT_EQ(memory(here(2, 0)).item_colour, PIRATE_GOLD);
    EXPECT_TRUE(fov_get_visible_monsters(p->fv.get()).empty());

    // Without a disguise the memory stays what it was.
    inv_destroy(&mimic->inv, false);
    // (32, 8) is the mimic's cell. With its inventory destroyed, the preset ring must survive the
    // update, so an unknown mimic with nothing to show leaves the cell's memory as it was.
    p->memory[1][8][32].item = IT_RING;
    player_update_fov(p);
    EXPECT_EQ(memory(here(2, 0)).item, IT_RING);

    // Once discovered, the cell shows what really lies there.
    mimic->unknown = false;
    // Once the mimic is known, the real floor item, the weapon, replaces the remembered ring.
    player_update_fov(p);
    EXPECT_EQ(memory(here(2, 0)).item, IT_WEAPON);
}

TEST_F(Perception, LandmarksAreListedOnceAndForgottenWhenGone)
{
    map_sobject_set(m, here(2, 0), LS_FOUNTAIN);
    // The fountain is seen from both standing spots yet appears once in the list; the up stairs
    // two cells west never appear in it.
    map_sobject_set(m, here(-2, 0), LS_STAIRSUP);
    player_update_fov(p);
    move_to(here(1, 0));
    player_update_fov(p);
    ASSERT_NE(p->sobjmem, nullptr);
    ASSERT_EQ(p->sobjmem->size(), 1u);
    EXPECT_EQ(p->sobjmem->front().sobject, LS_FOUNTAIN);
    EXPECT_EQ(p->sobjmem->front().pos, pos_new(32, 8, 1));

    // Once the fountain turns dead, its entry is removed and the emptied list is released to null,
    // while tile memory records the new object.
    map_sobject_set(m, pos_new(32, 8, 1), LS_DEADFOUNTAIN);
    player_update_fov(p);
    EXPECT_EQ(p->sobjmem, nullptr);
    EXPECT_EQ(memory(pos_new(32, 8, 1)).sobject, LS_DEADFOUNTAIN);
}

TEST_F(Perception, LandmarkEntriesAreKeptOnePerPosition)
{
    player_sobject_memorize(p, LS_THRONE, pos_new(5, 5, 1));
    player_sobject_memorize(p, LS_ALTAR, pos_new(6, 5, 1));
    // Memorizing at a position already listed replaces that entry rather than adding one, so the
    // size stays 2 and the front holds the newer throne.
    player_sobject_memorize(p, LS_THRONE2, pos_new(5, 5, 1));
    ASSERT_EQ(p->sobjmem->size(), 2u);
    EXPECT_EQ(p->sobjmem->front().sobject, LS_THRONE2);

    // Forgetting a position that is not listed changes nothing. Forgetting the last entry resets
    // the pointer to null, and one more forget on the null list must still be harmless.
    player_sobject_forget(p, pos_new(9, 9, 1));
    EXPECT_EQ(p->sobjmem->size(), 2u);
    player_sobject_forget(p, pos_new(5, 5, 1));
    player_sobject_forget(p, pos_new(6, 5, 1));
    EXPECT_EQ(p->sobjmem, nullptr);
    player_sobject_forget(p, pos_new(6, 5, 1));
}

TEST_F(Perception, TheLandmarkListNamesEachMapOnce)
{
    EXPECT_EQ(player_sobjmem_text(p), "You have not discovered any landmarks yet.");

    player_sobject_memorize(p, LS_STATUE, pos_new(40, 3, 2));
    player_sobject_memorize(p, LS_FOUNTAIN, pos_new(10, 3, 1));
    player_sobject_memorize(p, LS_BANK2, pos_new(7, 12, 0));
    player_sobject_memorize(p, LS_ALTAR, pos_new(20, 5, 1));
    // Entries are grouped by map as town, D1, D2. Each label is written only on its map's first
    // line and padded to five columns. Within D1 the altar precedes the fountain although it was
    // memorized later. Coordinates print row first: the bank at x 7, y 12 shows as (12, 7).
    EXPECT_EQ(player_sobjmem_text(p),
        "Town a branch office of the bank of Vesk (12, 7)\n"
        "D1   a holy altar (5, 20)\n"
        "     a bubbling fountain (3, 10)\n"
        "D2   a great marble statue (3, 40)\n");
}

TEST_F(Perception, SortingLandmarksGoesByMapThenKind)
{
    const player_sobject_memory altar_d2{pos_new(1, 1, 2), LS_ALTAR};
    const player_sobject_memory mirror_d1{pos_new(60, 9, 1), LS_MIRROR};
    const player_sobject_memory altar_d1{pos_new(60, 9, 1), LS_ALTAR};
    const player_sobject_memory other_altar_d1{pos_new(2, 2, 1), LS_ALTAR};
    // The level decides first, so the D1 mirror precedes the D2 altar. On one map the altar
    // precedes the mirror. Two altars on the same map compare false both ways, so position plays
    // no part.
    EXPECT_TRUE(player_sobjects_sort(mirror_d1, altar_d2));
    EXPECT_FALSE(player_sobjects_sort(altar_d2, mirror_d1));
    EXPECT_TRUE(player_sobjects_sort(altar_d1, mirror_d1));
    EXPECT_FALSE(player_sobjects_sort(altar_d1, other_altar_d1));
    EXPECT_FALSE(player_sobjects_sort(other_altar_d1, altar_d1));
}

TEST_F(Perception, HarmlessMonstersAreNoThreat)
{
    struct {
        const char* name;
        monster_t type;
        monster_action_t action;
        effect_t on_player;
        bool threat;
        // The result expected when player_monster_is_threat is called with its last argument true.
        bool threat_ignoring_harmless;
    } cases[] = {
        {"jackal", MT_JACKAL, MA_ATTACK, ET_NONE, true, true},
        {"town person", MT_TOWN_PERSON, MA_CIVILIAN, ET_NONE, false, false},
        {"servant", MT_JACKAL, MA_SERVE, ET_NONE, false, false},
        {"eye", MT_FLOATING_EYE, MA_WANDER, ET_NONE, true, true},
        {"eye, paralysed", MT_FLOATING_EYE, MA_WANDER, ET_PARALYSIS, true, false},
        {"eye, confused", MT_FLOATING_EYE, MA_WANDER, ET_CONFUSION, true, true},
        {"hulk, confused", MT_UMBER_HULK, MA_ATTACK, ET_CONFUSION, true, false},
        {"hulk, paralysed", MT_UMBER_HULK, MA_ATTACK, ET_PARALYSIS, true, true},
    };
    int dx = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Effects from the previous case are removed from the registry and the player so each case
        // sees only its own.
        for (std::uint32_t id : p->effects)
            game_effect_unregister(morvu, id);
        p->effects.clear();
        // From the table, with the flag set, the floating eye stops counting while the player is
        // paralysed and the umber hulk while the player is confused; the opposite pairings, and
        // every call without the flag, still report a threat.
        if (c.on_player != ET_NONE)
            give(c.on_player);
        // Each monster stands one cell further east, so no two cases share a cell.
        monster* mon = place(here(dx++, 0), c.type);
        mon->action = c.action;
        EXPECT_EQ(player_monster_is_threat(p, mon, false), c.threat);
        EXPECT_EQ(player_monster_is_threat(p, mon, true), c.threat_ignoring_harmless);
    }
}

TEST_F(Perception, VisibleThreatsAreTheSeenThreateningMonstersNearestFirst)
{
    player_update_fov(p);
    EXPECT_TRUE(player_visible_threats(p, false).empty());
    EXPECT_FALSE(player_adjacent_monster(p, false));

    // The town person one step east is adjacent but not a threat, and the jackal nine cells east
    // is out of sight.
    place(here(1, 0), MT_TOWN_PERSON);
    monster* far = place(here(4, 0), MT_JACKAL);
    monster* eye = place(here(0, 2), MT_FLOATING_EYE);
    place(here(9, 0), MT_JACKAL); // out of sight
    player_update_fov(p);
    // Nearest first: the eye two cells away precedes the jackal four cells away.
    EXPECT_EQ(player_visible_threats(p, false), (std::vector{eye, far}));
    EXPECT_TRUE(player_adjacent_monster(p, false));

    give(ET_PARALYSIS);
    // With the player paralysed and the flag set, the eye drops out, leaving only the jackal.
    EXPECT_EQ(player_visible_threats(p, true), std::vector{far});

    // The jackal is removed from both the map and the registry. With the flag set, no adjacent
    // monster is then reported, while without it the town person next to the player still answers
    // true.
    map_set_monster_at(m, far->pos, nullptr);
    game_monster_unregister(morvu, far->oid);
    EXPECT_FALSE(player_adjacent_monster(p, true));
    EXPECT_TRUE(player_adjacent_monster(p, false));
}
