// Choosing directions and positions: where the cursor starts, how it moves, what it shows and what it accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "core/game.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/world.h"
#include "ui/display.h"
#include "ui/display_position.h"
#include "ui/virtual_terminal.h"

namespace {

// The player at (10, 8) on open floor with a wall at x = 12 that a closed door at (12, 8) passes.
class Targeting : public game_test {
protected:
    void SetUp() override
    {
        // The base fixture's SetUp must run first: it creates the game that the player and map
        // pointers below are read from.
        game_test::SetUp();
        p = morvu->p.get();
        m = game_map(morvu, p->pos.z);
        clear_to_floor(m, true);
        p->pos = at(10, 8);
        // The wall runs down column 12 from row 1 to MAP_MAX_Y - 2, two columns right of the
        // player, and only (12, 8), level with the player, becomes a closed door. So "ll" from the
        // player reaches the door and a third "l" lies behind it.
        for (int y = 1; y < MAP_MAX_Y - 1; y++)
            m->grid[y][12].type = LT_WALL;
        m->grid[8][12].type = LT_FLOOR;
        m->grid[8][12].sobject = LS_CLOSEDDOOR;
        // Memory is wiped and the FOV recomputed after the map changes, so the player knows only
        // what is seen now. Cells behind the wall stay unknown unless a test writes them into
        // memory.
        p->memory[p->pos.z] = {};
        player_update_fov(p);
        // 90 x 25 is above the smallest playable size of 78 x 21, so no enlarge notice covers the
        // map.
        virtual_terminal::options o;
        o.lines = 25;
        o.cols = 90;
        term = std::make_unique<virtual_terminal>(o);
    }

    position at(int x, int y) const { return pos_new(x, y, static_cast<int>(p->pos.z)); }
    // The FOV is recomputed right after the kobold is placed, so the new monster already counts as
    // visible when the cursor looks for monsters.
    monster* place(int x, int y)
    {
        monster* mon = place_monster(at(x, y), MT_KOBOLD);
        player_update_fov(p);
        return mon;
    }
    // Keys are queued before the prompt that reads them; each position call needs its own keys,
    // ending in Enter or Escape.
    void keys(const std::string& text) { term->keys(text); }

    player* p = nullptr;
    map* m = nullptr;
    std::unique_ptr<virtual_terminal> term;
};

} // namespace

TEST_F(Targeting, ActionsStartOnTheTargetElseTheClosestMonster)
{
    // The stored target beats a nearer monster: (9, 6) is two rows from the player and (6, 8) four
    // columns away, yet Enter accepts the target.
    monster* near = place(9, 6);
    monster* far = place(6, 8);
    p->ptarget = far->oid;
    keys("\n");
    EXPECT_EQ(display_get_position(p, "Fire at?", true, false, 0, false, true), far->pos);

    // A target that is gone is forgotten; the closest monster is offered and chosen becomes the target.
    const std::uint32_t gone = far->oid;
    // The old id is stored again after the monster is destroyed, so ptarget names an object that
    // no longer exists.
    monster_destroy(far);
    p->ptarget = gone;
    keys("\n");
    EXPECT_EQ(display_get_position(p, "Fire at?", true, false, 0, false, true), near->pos);
    EXPECT_EQ(p->ptarget, near->oid);

    // Choosing an empty cell keeps the target.
    keys("@\n");
    // "@" puts the cursor back on the player, an empty cell, so Enter returns the player's
    // position and ptarget stays on the kobold.
    EXPECT_EQ(display_get_position(p, "Fire at?", true, false, 0, false, true), p->pos);
    EXPECT_EQ(p->ptarget, near->oid);
}

TEST_F(Targeting, SpaceMovesOnToTheNextVisibleMonster)
{
    // From (10, 8), (9, 7) is one step away, (8, 10) two and (4, 8) six, so Space cycles through
    // them in that order. In the last case five h and a j take the cursor from (9, 7) to (4, 8),
    // so Space wraps back to (9, 7).
    const position first = place(9, 7)->pos;  // nearest, where the cursor starts
    const position second = place(8, 10)->pos;
    const position third = place(4, 8)->pos;
    const struct {
        const char* keys;
        position chosen;
    } cases[] = {
        {" \n", second}, // the first press leaves the monster under the cursor
        {"  \n", third},
        {"   \n", first}, // round again after the last
        {"@ \n", second}, // stepped off the first, the list goes on after it
        {"hhhhhj \n", first}, // stepped onto the last, round again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // The target is cleared for each case so that the cursor starts on the nearest monster
        // rather than on a stored target.
        p->ptarget = 0;
        keys(c.keys);
        EXPECT_EQ(display_get_position(p, "Aim at?", false, false, 0, false, true), c.chosen);
    }
}

TEST_F(Targeting, PendingTargetAnswersOnceWithoutAsking)
{
    // A pending target is answered without drawing anything, and only once: the next call shows
    // the prompt, and the queued Escape gives pos_invalid.
    display_set_pending_target(at(30, 3));
    EXPECT_EQ(display_get_position(p, "Where?", false, false, 0, false, false), at(30, 3));
    EXPECT_TRUE(term->snapshots.empty()) << "nothing was asked";
    keys("\x1b");
    EXPECT_EQ(display_get_position(p, "Where?", false, false, 0, false, false), pos_invalid);

    // One that does not suit the question is not taken: the choice is asked for.
    struct pending_case {
        position target;
        bool ray, passable, visible, asked;
    };
    // (11, 5) is in sight on the player's side of the wall and is taken. (30, 3) lies behind the
    // wall, so it fails both the ray and the visibility checks. (12, 3) is wall and so fails the
    // passable check.
    for (const pending_case& c : {pending_case{at(11, 5), true, false, true, false},
                                  pending_case{at(30, 3), true, false, true, true},
                                  pending_case{at(30, 3), false, false, true, true},
                                  pending_case{at(12, 3), false, true, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y);
        // Snapshots are cleared for each case, so a non-empty list means this call drew the
        // prompt.
        term->snapshots.clear();
        keys("\x1b");
        display_set_pending_target(c.target);
        const position answer = display_get_position(p, "Where?", c.ray, false, 0, c.passable, c.visible);
        EXPECT_EQ(!term->snapshots.empty(), c.asked);
        EXPECT_EQ(answer, c.asked ? pos_invalid : c.target);
    }
}

TEST_F(Targeting, RayIsDrawnToTheCursorAndNeverPassesAWall)
{
    // The cursor starts on the kobold four rows above the player. The ray fills rows 5 to 7 of
    // column 10 with red stars and leaves the player's cell unmarked.
    monster* kobold = place(10, 4);
    keys("\x1b");
    display_get_new_position(p, kobold->pos, "Aim", true, false, false, 0, false, false);
    const screen_snapshot& s = term->last();
    for (int y = 5; y < 8; y++) {
        EXPECT_EQ(s.at(y, 10).ch, "*") << y;
        EXPECT_EQ(s.at(y, 10).pair, pair_of(LUMINOUS_RED)) << "red while a monster stands at the cursor";
    }
    EXPECT_EQ(s.at(4, 10).pair, pair_of(LUMINOUS_RED));
    EXPECT_NE(s.at(8, 10).ch, "*") << "not on the player";

    // One step right puts the cursor on the empty cell (11, 8), where the ray is drawn blue
    // instead of red.
    keys("l\x1b");
    display_get_new_position(p, p->pos, "Aim", true, false, false, 0, false, false);
    EXPECT_EQ(term->last().at(8, 11).pair, pair_of(ELECTRIC_BLUE)) << term->last().dump();

    // The door itself can be aimed at, what lies behind it cannot.
    keys("lllll\n");
    // Five steps right from (10, 8) only reach the door at (12, 8).
    EXPECT_EQ(display_get_new_position(p, p->pos, "Aim", true, false, false, 0, false, false), at(12, 8));
    // Once the door becomes wall and the FOV is refreshed, a start at (14, 8) lies behind solid
    // wall.
    m->grid[8][12].sobject = LS_NONE;
    m->grid[8][12].type = LT_WALL;
    player_update_fov(p);
    keys("\n");
    EXPECT_EQ(display_get_new_position(p, at(14, 8), "Aim", true, false, false, 0, false, false), p->pos)
        << "a start behind the wall falls back onto the player";
}

TEST_F(Targeting, BallShowsWhatTheBlastHitsThroughClosedDoors)
{
    // A radius of 4 around the player covers the kobold one cell west and reaches (13, 8) beyond
    // the closed door, while wall cells such as (12, 7) stay unmarked.
    monster* kobold = place(9, 8);
    keys("\x1b");
    display_get_new_position(p, p->pos, "Blast", false, true, false, 4, false, false);
    const screen_snapshot& s = term->last();
    EXPECT_EQ(s.at(8, 10).ch, "@");
    EXPECT_EQ(s.at(8, 10).pair, pair_of(DEEP_ORANGE));
    // The kobold must be drawn in whichever of the two reds is not its own colour, so the check
    // holds whatever its normal colour is.
    EXPECT_EQ(s.at(8, 9).pair, pair_of(monster_color(kobold) == STRAWBERRY_RED ? LUMINOUS_RED : STRAWBERRY_RED));
    EXPECT_EQ(s.at(8, 11).ch, "*");
    EXPECT_EQ(s.at(8, 11).pair, pair_of(ELECTRIC_BLUE));
    EXPECT_EQ(s.at(8, 13).ch, "*") << "past the closed door\n" << s.dump();
    EXPECT_NE(s.at(7, 12).ch, "*") << "the wall beside it is not hit";

    // The centre stays on passable cells: the door stops it.
    keys("lll\n");
    // The first step reaches (11, 8); the next two would enter the door cell and are refused
    // there.
    EXPECT_EQ(display_get_new_position(p, p->pos, "Blast", false, true, false, 4, false, false), at(11, 8));
}

TEST_F(Targeting, TravelSearchFindsRememberedFixturesInReadingOrder)
{
    // Row 10 comes before row 12, but those stairs were never seen.
    const position ahead = at(5, 12), behind = at(30, 3), unseen = at(40, 10);
    // Stairs are placed in all three cells, but only ahead and behind are written into memory, so
    // (40, 10) stays unknown.
    for (position pos : {ahead, behind, unseen})
        m->grid[pos.y][pos.x].sobject = LS_STAIRSDOWN;
    for (position pos : {ahead, behind}) {
        p->memory[pos.z][pos.y][pos.x].type = LT_FLOOR;
        p->memory[pos.z][pos.y][pos.x].sobject = LS_STAIRSDOWN;
    }

    // The search starts from the player's row 8. (40, 10) on row 10 is unknown and skipped, so the
    // first match is (5, 12).
    keys(">\n");
    EXPECT_EQ(display_get_new_position(p, p->pos, "Travel", false, false, true, 0, true, false), ahead);
    EXPECT_NE(news().find("Looking for '>' ("), std::string::npos);
    // A second '>' finds nothing after row 12, starts over at the top and stops at (30, 3).
    keys(">>\n");
    EXPECT_EQ(display_get_new_position(p, p->pos, "Travel", false, false, true, 0, true, false), behind)
        << "past the end of the map the search starts over; real but unknown stairs are skipped";
    morvu->wizard = true;
    // In wizard mode unknown stairs count too, so the first match after row 8 is (40, 10). The
    // flag is cleared afterwards so that the last check follows normal rules.
    keys(">\n");
    EXPECT_EQ(display_get_new_position(p, p->pos, "Travel", false, false, true, 0, true, false), unseen);
    morvu->wizard = false;

    // Only known, passable cells are accepted: Enter behind the door, never seen, is refused.
    keys("lll\n\x1b");
    // "lll" reaches (13, 8), which was never seen and so is not known. Enter is refused there, and
    // the queued Escape then gives pos_invalid.
    EXPECT_EQ(display_get_new_position(p, p->pos, "Travel", false, false, true, 0, true, false), pos_invalid);
}

TEST_F(Targeting, TravelSearchNamesTheKindFoundUnderASharedGlyph)
{
    // The exit to town and the entrance to the caverns share their glyph.
    const position exit = at(5, 12);
    m->grid[exit.y][exit.x].sobject = LS_CAVERNS_EXIT;
    p->memory[exit.z][exit.y][exit.x] = {LT_FLOOR, LS_CAVERNS_EXIT};
    // Earlier messages are drained first, so told holds only this search's message.
    news();
    keys("O\n");
    EXPECT_EQ(display_get_new_position(p, p->pos, "Travel", false, false, true, 0, true, false), exit);
    const std::string told = news();
    EXPECT_NE(told.find("Looking for 'O' (the exit to town)."), std::string::npos) << told;
    EXPECT_EQ(told.find("entrance"), std::string::npos) << told;
    // The question's border says how to answer it.
    EXPECT_TRUE(term->last().contains(" (Enter) choose (@) you (> { ...) landmarks ")) << term->last().dump();
}

TEST_F(Targeting, ClickMovesTheCursorAndASecondClickAccepts)
{
    // Two clicks on the same cell first move the cursor there and then accept it.
    term->input({press(15, 3), press(15, 3)});
    EXPECT_EQ(display_get_new_position(p, p->pos, "Where?", false, false, false, 0, false, false), at(15, 3));
    // (80, 3) is off the map and ignored. The cursor is still on the player, so the click at (10,
    // 8) lands on it and accepts.
    term->input({press(80, 3), press(10, 8)});
    EXPECT_EQ(display_get_new_position(p, p->pos, "Where?", false, false, false, 0, false, false), p->pos)
        << "a click beside the map is ignored";
}

TEST_F(Targeting, VisibleOnlyKeepsTheCursorInSightAndShowsTheCell)
{
    // With visibility required, the cursor stops at the door.
    keys("lll\n");
    EXPECT_EQ(display_get_new_position(p, p->pos, "Look", false, false, false, 0, false, true), at(12, 8))
        << "the door is seen, the cell behind it is not";
    // At (11, 8) the cell's description is shown. Up to 12 characters of its first line must
    // appear on screen, and std::min also covers a text without a newline, where find returns
    // npos.
    keys("l\x1b");
    display_get_new_position(p, p->pos, "Look", false, false, false, 0, false, true);
    const std::string examined = map_pos_examine(at(11, 8));
    const std::string first_words = examined.substr(0, std::min<std::size_t>(12, examined.find('\n')));
    EXPECT_TRUE(term->last().contains(first_words)) << first_words << "\n" << term->last().dump();
}

TEST(CompassMessage, ShownInBlue)
{
    // Only a terminal is set up here: Escape gives GD_NONE, and the question is drawn in BLUE_2.
    virtual_terminal term;
    term.input({key(DK_ESCAPE)});
    EXPECT_EQ(display_get_direction("Open", "In which direction?"), GD_NONE);
    const screen_snapshot& s = term.last();
    const int row = s.find_row("In which direction?");
    ASSERT_GE(row, 0);
    EXPECT_EQ(s.at(row, s.find_col(row, "In which direction?")).pair, pair_of(BLUE_2));
}
