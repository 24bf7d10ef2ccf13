// What the player does with fixtures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "combat/effects.h"
#include "core/random.h"
#include "dungeon/map.h"
#include "dungeon/sobject_actions.h"
#include "dungeon/sobjects.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/scripted_ask.h"
#include "support/world.h"

namespace {

// Tests the player's actions on dungeon fixtures: altars, fountains, thrones, doors, stairs,
// building entrances and destroying fixtures. Each test calls a player_* or sobject_* action, then
// checks its return value, the map afterwards and the text told to the player; a return of 0 means
// the refusal cost no turn. SetUp runs before each test and gives it a cleared map 3, with the
// player at (20, 8) and the clock at 10. When an action asks a question, the answer comes from the
// ask member, whose counts or directions a test fills beforehand. Random outcomes are reached by
// repeating an action up to a bound and then checking the state it ends in.
class Fixtures : public game_test {
protected:
    void SetUp() override
    {
        // The base SetUp must run first, because morvu, its maps and its player are read straight
        // after it.
        game_test::SetUp();
        m = game_map(morvu, 3);
        clear_to_floor(m);
        p = morvu->p.get();
        // Level 3 matches m, so here(), put() and at() all write to the map the player stands on,
        // and the door tests count on the eight cells around (20, 8).
        p->pos = pos_new(20, 8, 3);
        morvu->gtime = 10;
    }

    void put(sobject_t so, position pos) { map_sobject_set(m, pos, so); }
    void here(sobject_t so) { put(so, p->pos); }
    // Keeps every coordinate in the tests on level 3, the level of m.
    position at(int x, int y) const { return pos_new(x, y, 3); }

    // The gold goes into the inventory as an item, which is what player_get_gold counts.
    void give_gold(unsigned amount) { inv_add(&p->inventory, item_new(IT_GOLD, amount)); }

    map* m = nullptr;
    player* p = nullptr;
    scripted_ask ask;
};

} // namespace

TEST_F(Fixtures, PrayingNeedsAnAltarAndMoney)
{
    // The refusals come in order: no altar, then no money, then an amount above the gold held, and
    // each returns 0.
    EXPECT_EQ(player_altar_pray(p), 0);
    EXPECT_NE(told().find("There is no altar here."), std::string::npos);
    here(LS_ALTAR);
    EXPECT_EQ(player_altar_pray(p), 0);
    EXPECT_NE(told().find("You don't have any money to donate."), std::string::npos);

    give_gold(100);
    // Asking for 500 with only 100 carried and no bank balance is refused, and the gold is left as
    // it was.
    ask.counts = {500};
    EXPECT_EQ(player_altar_pray(p), 0);
    EXPECT_NE(told().find("You don't have that much money!"), std::string::npos);
    EXPECT_EQ(player_get_gold(p), 100u);

    // Nothing typed: the question is declined.
    EXPECT_EQ(player_altar_pray(p), 0);
    EXPECT_NE(told().find("So you decide not to donate anything."), std::string::npos);
}

// Worked numbers: the first donation of 60 comes wholly from the 60 carried and earns 6 goodwill.
// The second asks 120 with 40 carried, so the bank pays the other 80 (100 - 80 = 20 left), total
// spending is 60 + 120 = 180, and 120 / 5 = 24 goodwill.
TEST_F(Fixtures, DonationsTakeGoldFirstThenTheBank)
{
    here(LS_ALTAR);
    give_gold(60);
    p->bank_account = 100;
    ask.counts = {60};
    EXPECT_EQ(player_altar_pray(p), 1);
    EXPECT_EQ(player_get_gold(p), 0u);
    EXPECT_EQ(p->bank_account, 100u) << "the gold carried covers the donation";
    EXPECT_EQ(p->godly_goodwill, 6);

    give_gold(40);
    ask.counts = {120};
    EXPECT_EQ(player_altar_pray(p), 1);
    EXPECT_EQ(player_get_gold(p), 0u);
    EXPECT_EQ(p->bank_account, 20u);
    EXPECT_EQ(p->stats.gold_spent_donation, 180u);
    EXPECT_EQ(p->godly_goodwill, 6 + 24) << "above 100 a fifth counts";
    EXPECT_NE(told().find("You donate 120 gold at the altar and pray."), std::string::npos);
    EXPECT_NE(told().find("Your god is pleased with you!"), std::string::npos);
}

// Twenty donations of 49 give the random outcome many chances, yet no protection effect may come
// from gifts this small.
TEST_F(Fixtures, SmallDonationsOnlyRiskNothing)
{
    here(LS_ALTAR);
    for (int round = 0; round < 20; round++) {
        give_gold(49);
        ask.counts = {49};
        player_altar_pray(p);
    }
    EXPECT_EQ(player_effect(p, ET_UNDEAD_PROTECTION), 0) << "outcome 8 needs at least 400 gold";
    EXPECT_EQ(player_effect(p, ET_PROTECTION), 0);
}

TEST_F(Fixtures, Fountains)
{
    EXPECT_EQ(player_fountain_drink(p), 0);
    EXPECT_EQ(player_fountain_wash(p), 0);
    here(LS_FOUNTAIN);
    // A large hp keeps the player alive through harmful draughts, so the loop ends only when the
    // fountain changes.
    p->hp = 1000;
    p->hp_max = 1000;
    int drinks = 0;
    // The bound of 200 makes the test fail at the check below instead of looping forever if the
    // fountain never dries.
    while (map_sobject_at(m, p->pos) == LS_FOUNTAIN && drinks < 200) {
        EXPECT_EQ(player_fountain_drink(p), 1);
        drinks++;
    }
    EXPECT_EQ(map_sobject_at(m, p->pos), LS_DEADFOUNTAIN);
    EXPECT_NE(told().find("The fountain's bubbling slowly quiets."), std::string::npos);
    EXPECT_EQ(player_fountain_drink(p), 0) << "a dead fountain takes no turn";
    EXPECT_NE(told().find("There is no water to drink."), std::string::npos);
    EXPECT_EQ(player_fountain_wash(p), 0);
    EXPECT_NE(told().find("The fountain is dry."), std::string::npos);
}

TEST_F(Fixtures, Thrones)
{
    EXPECT_EQ(player_throne_sit(p), 0);
    here(LS_DEADTHRONE);
    EXPECT_EQ(player_throne_pillage(p), 0);
    EXPECT_NE(told().find("There are no gems left on this throne."), std::string::npos);

    // Above 50 dexterity the gems always come off.
    here(LS_THRONE);
    p->dexterity = 60;
    // Dexterity 60 is past the threshold of 50, so this pillage cannot fail; it leaves a dead
    // throne and adds one vandalism.
    EXPECT_EQ(player_throne_pillage(p), 1);
    EXPECT_EQ(map_sobject_at(m, p->pos), LS_DEADTHRONE);
    EXPECT_EQ(p->stats.vandalism, 1u);

    // Sitting on a throne sooner or later calls its gnome king to the player's side.
    here(LS_THRONE);
    const position throne = p->pos;
    // A sit may move the player, so the position is set back each round; the loop stops once the
    // throne becomes LS_THRONE2.
    for (int i = 0; i < 200 && map_sobject_at(m, throne) == LS_THRONE; i++) {
        p->pos = throne;
        player_throne_sit(p);
    }
    ASSERT_EQ(map_sobject_at(m, throne), LS_THRONE2);
    bool king = false;
    // Tries each direction value from GD_SW up to GD_MAX and looks for the gnome king on the cell
    // it leads to.
    for (direction d = GD_SW; d < GD_MAX; d = static_cast<direction>(d + 1))
        if (const monster* mon = map_get_monster_at(m, pos_move(throne, d)))
            king = king || mon->type == MT_GNOME_KING;
    EXPECT_TRUE(king) << "beside the throne";
    // The map is cleared, which removes the king, so a second summons would show; each later sit
    // on LS_THRONE2 must still cost a turn.
    clear_to_floor(m);
    here(LS_THRONE2);
    // Only text added after this point is searched for an angry arrival.
    const std::size_t before = told().size();
    for (int i = 0; i < 20; i++) {
        // The throne may teleport the player away; sit down again.
        p->pos = throne;
        EXPECT_EQ(player_throne_sit(p), 1);
    }
    EXPECT_EQ(map_sobject_at(m, throne), LS_THRONE2) << "its king has come already";
    EXPECT_EQ(told().find("appears, looking angry", before), std::string::npos);
}

TEST_F(Fixtures, AngryFixturesSummonTheirMonsters)
{
    const position beside = at(21, 8);
    const struct {
        const char* what;
        // Any other value also requires the new monster to be of exactly that type.
        monster_t kind; // MT_MAX: any monster suited to the level
        std::function<void()> act;
    } cases[] = {
        {"praying while the gods are displeased", MT_MAX,
         [&] {
             here(LS_ALTAR);
             // This deeply negative goodwill is the displeased state that the case describes.
             p->godly_goodwill = -1000;
             give_gold(10);
             ask.counts = {10};
             player_altar_pray(p);
         }},
        {"desecrating an altar", MT_RED_DRAGON,
         [&] {
             here(LS_ALTAR);
             player_altar_desecrate(p);
         }},
        {"washing at a fountain", MT_WATER_LORD,
         [&] {
             here(LS_FOUNTAIN);
             // The high hp keeps other wash outcomes from ending the game before a summons
             // happens.
             p->hp = p->hp_max = 1000;
             player_fountain_wash(p);
         }},
        {"destroying a fountain", MT_WATER_LORD,
         [&] {
             // sobject_destroy_at takes a position, so this fountain stands beside the player
             // rather than under them.
             put(LS_FOUNTAIN, beside);
             sobject_destroy_at(p, m, beside);
         }},
    };
    for (const auto& c : cases) {
        // The snapshot is taken once per case, so a monster that appears in any of that case's
        // tries counts as new.
        std::set<std::uint32_t> before;
        for (const auto& [id, mon] : morvu->monsters)
            before.insert(id);
        bool summoned = false;
        for (int i = 0; i < 300 && !summoned; i++) {
            // Each try restores the floor and the player's position, because these acts consume
            // the fixture or may move the player.
            clear_to_floor(m);
            p->pos = at(20, 8);
            c.act();
            for (const auto& [id, mon] : morvu->monsters)
                summoned = summoned
                           || (!before.contains(id) && mon->pos.z == 3 && (c.kind == MT_MAX || mon->type == c.kind));
        }
        EXPECT_TRUE(summoned) << c.what;
    }
}

TEST_F(Fixtures, OpeningDoorsAsksForADirectionAmongSeveral)
{
    EXPECT_EQ(player_door_open(p, GD_NONE), 0);
    EXPECT_NE(told().find("What exactly do you want to open?"), std::string::npos);

    put(LS_CLOSEDDOOR, at(20, 7));
    // Only (20, 7) has a door here, so no question is asked.
    EXPECT_EQ(player_door_open(p, GD_NONE), 1) << "a single door needs no question";
    EXPECT_EQ(map_sobject_at(m, at(20, 7)), LS_OPENDOOR);

    put(LS_CLOSEDDOOR, at(21, 8));
    put(LS_CLOSEDDOOR, at(19, 9));
    // Two closed doors now neighbour the player, east and south-west, so the player is asked; the
    // answer east opens (21, 8).
    ask.directions = {GD_EAST};
    EXPECT_EQ(player_door_open(p, GD_NONE), 1);
    EXPECT_EQ(map_sobject_at(m, at(21, 8)), LS_OPENDOOR);
    EXPECT_EQ(ask.asked.back(), "Which door do you want to open?");

    // West of the player, (19, 8), holds no door, so a direction given outright gets "Huh?" and
    // costs no turn.
    EXPECT_EQ(player_door_open(p, GD_WEST), 0);
    EXPECT_NE(told().find("Huh?"), std::string::npos);
}

TEST_F(Fixtures, ClosingDoors)
{
    EXPECT_EQ(player_door_close(p), 0);
    EXPECT_NE(told().find("Which door are you talking about?"), std::string::npos);

    here(LS_OPENDOOR);
    EXPECT_EQ(player_door_close(p), 0);
    EXPECT_NE(told().find("Please step out of the doorway."), std::string::npos);
    // Clears the doorway under the player, so the door at (21, 8) is the only one nearby.
    here(LS_NONE);

    put(LS_OPENDOOR, at(21, 8));
    // Any item on the door's cell blocks closing it.
    inv_add(map_ilist_at(m, at(21, 8)), item_new(IT_GEM, 0));
    EXPECT_EQ(player_door_close(p), 0);
    EXPECT_NE(told().find("You cannot close the door. There is something in the way."), std::string::npos);

    inv_destroy(map_ilist_at(m, at(21, 8)), false);
    EXPECT_EQ(player_door_close(p), 1);
    EXPECT_EQ(map_sobject_at(m, at(21, 8)), LS_CLOSEDDOOR);

    // A door on the map's edge is simply found or not; nothing beyond it is asked.
    p->pos = at(0, 8);
    put(LS_OPENDOOR, at(0, 7));
    EXPECT_EQ(player_door_close(p), 1);
}

TEST_F(Fixtures, StairsAndShafts)
{
    EXPECT_EQ(player_stairs_up(p), 0);
    EXPECT_NE(told().find("I see no stairway up here."), std::string::npos);

    here(LS_STAIRSDOWN);
    // The player stands wherever map_find_sobject finds stairs down, so the descent below starts
    // from those stairs.
    p->pos = map_find_sobject(m, LS_STAIRSDOWN);
    EXPECT_EQ(player_stairs_down(p), 1);
    EXPECT_EQ(p->pos.z, 4u);
    // Going down lands the player on stairs up on level 4, and going back up lands on the stairs
    // down on level 3.
    EXPECT_EQ(map_sobject_at(game_map(morvu, 4), p->pos), LS_STAIRSUP);
    EXPECT_NE(told().find("You climb down the circular staircase."), std::string::npos) << told();

    EXPECT_EQ(player_stairs_up(p), 1);
    EXPECT_NE(told().find("You climb up the circular staircase."), std::string::npos) << told();
    EXPECT_EQ(p->pos.z, 3u);
    EXPECT_EQ(map_sobject_at(m, p->pos), LS_STAIRSDOWN);

    // While levitating, the player cannot use the stairs, and the attempt costs no turn.
    give_effect(p, ET_LEVITATION);
    EXPECT_EQ(player_stairs_down(p), 0);
    EXPECT_NE(told().find("You cannot reach the stairs."), std::string::npos);
}

TEST(FixtureNames, ArticleOfFirstMentionAndOfReference)
{
    struct row {
        sobject_t so;
        const char* first;
        const char* known;
    };
    const row rows[] = {
        {LS_ALTAR, "a holy altar", "the holy altar"},
        {LS_ELEVATORDOWN, "a volcanic shaft leading downward", "the volcanic shaft leading downward"},
        {LS_OPENDOOR, "an open door", "the open door"},
        {LS_CAVERNS_ENTRY, "the entrance to the caverns", "the entrance to the caverns"},
        {LS_HOME, "your home", "your home"},
        {LS_VRS, "a VRS office", "the VRS office"},
    };
    for (const row& r : rows) {
        // With false the name is the first mention; with true it refers to a known fixture.
        // Entrances whose names are already definite give the same text both times.
        EXPECT_EQ(so_get_name(r.so, false, GC_ACC), r.first);
        EXPECT_EQ(so_get_name(r.so, true, GC_ACC), r.known);
    }
}

TEST_F(Fixtures, TheCavernsEntranceLeadsDownQuietly)
{
    // The caverns entrance is searched for on map 0, and its position must be valid before it is
    // used.
    p->pos = map_find_sobject(game_map(morvu, 0), LS_CAVERNS_ENTRY);
    ASSERT_TRUE(pos_valid(p->pos));
    log_set_time(morvu->log.get(), morvu->gtime);
    EXPECT_EQ(player_stairs_up(p), 0);
    // Climbing up here only explains the way in. Climbing down reaches level 1 without the usual
    // climbing message.
    EXPECT_NE(morvu->log->buffer.find("Climb down to enter the caverns."), std::string::npos);
    EXPECT_EQ(player_stairs_down(p), 1);
    EXPECT_EQ(p->pos.z, 1u);
    EXPECT_EQ(morvu->log->buffer.find("You climb down"), std::string::npos);
}

TEST_F(Fixtures, GoingDownOnATrapdoorSpringsIt)
{
    map_trap_set(m, p->pos, TT_TRAPDOOR);
    // The 500 hp keeps the fall survivable, so the test can check where the player ends up.
    p->hp = p->hp_max = 500;
    EXPECT_EQ(player_stairs_down(p), 1);
    EXPECT_EQ(p->pos.z, 4u);
    EXPECT_NE(told().find("You fall through a trap door!"), std::string::npos);
}

TEST_F(Fixtures, BuildingsNeedTheirEntrance)
{
    EXPECT_EQ(player_building_enter(p), 0);
    EXPECT_NE(told().find("There is nothing to enter here."), std::string::npos);

    // Each entrance opens its own building.
    const std::pair<sobject_t, const char*> buildings[] = {
        {LS_HOME, "Welcome home"},          {LS_VRS, "Vesk Revenue Service"},
        {LS_BANK, "First National Bank"},   {LS_BANK2, "First National Bank"},
        {LS_DNDSTORE, "Thrift Shoppe"},     {LS_TRADEPOST, "Vesk Trading Post"},
        {LS_SCHOOL, "College of Vesk"},     {LS_MONASTERY, "Monastery of Vesk"}};
    for (const auto& [building, greeting] : buildings) {
        SCOPED_TRACE(sobject_t_string(building));
        here(building);
        // This local ask hides the fixture's member; the questions it records are joined and
        // searched for the building's greeting.
        scripted_ask ask;
        player_building_enter(p);
        std::string shown;
        for (const auto& line : ask.asked)
            shown += line + "\n";
        EXPECT_NE(shown.find(greeting), std::string::npos) << shown;
    }
}

TEST_F(Fixtures, DestroyingAFountainFloodsForGood)
{
    put(LS_FOUNTAIN, at(30, 8));
    sobject_destroy_at(p, m, at(30, 8));
    // The fountain's cell and its neighbour at (31, 8) both become water, and the vandalism count
    // goes up by one.
    EXPECT_EQ(map_sobject_at(m, at(30, 8)), LS_NONE);
    EXPECT_EQ(map_tiletype_at(m, at(30, 8)), LT_WATER);
    EXPECT_EQ(map_tiletype_at(m, at(31, 8)), LT_WATER);
    EXPECT_EQ(map_timer_at(m, at(30, 8)), 0) << "the flood stays";
    EXPECT_EQ(p->stats.vandalism, 1u);

    put(LS_STAIRSUP, at(40, 8));
    // Stairs up are not destroyed: the fixture stays and a failure message is told.
    sobject_destroy_at(p, m, at(40, 8));
    EXPECT_EQ(map_sobject_at(m, at(40, 8)), LS_STAIRSUP);
    EXPECT_NE(told().find("Somehow that did not work."), std::string::npos);
}
