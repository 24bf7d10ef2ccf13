// The main screen painted from a game on a virtual terminal.
#include <gtest/gtest.h>

#include <memory>

#include "combat/effects.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/items.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "ui/display_screen.h"
#include "ui/virtual_terminal.h"

namespace {

class Screen : public game_test {
protected:
    void open(int lines = 25, int cols = 90)
    {
        virtual_terminal::options o;
        o.lines = lines;
        o.cols = cols;
        term = std::make_unique<virtual_terminal>(o);
    }

    screen_snapshot paint()
    {
        display_paint_screen(morvu->p.get());
        return virtual_terminal::snapshot();
    }

    effect* give(effect_t type, unsigned turns, int amount = 1)
    {
        effect* e = effect_new(type);
        e->turns = turns;
        e->amount = amount;
        return effect_add(morvu->p->effects, e);
    }

    std::unique_ptr<virtual_terminal> term;
};

} // namespace

TEST_F(Screen, StatusLinesAndAttributes)
{
    open();
    const screen_snapshot s = paint();
    EXPECT_EQ(s.row(18).substr(0, 6), "Tester");
    EXPECT_EQ(s.find_col(18, "HP  21"), 46);
    EXPECT_EQ(s.find_col(18, "/21"), 52);
    EXPECT_EQ(s.find_col(18, "MP  17"), 57);
    EXPECT_EQ(s.find_col(18, "T 1"), 68);
    EXPECT_EQ(s.row(19).substr(0, 15), "Novice explorer");
    EXPECT_EQ(s.find_col(19, "XP   1/0"), 46);
    EXPECT_EQ(s.find_col(19, "Lvl: Town"), 68);
    EXPECT_EQ(s.find_col(1, "STR 20"), 70);
    EXPECT_EQ(s.find_col(7, "a dagger"), 70);
    EXPECT_EQ(s.find_col(8, "AC:  3"), 70);
    EXPECT_EQ(s.find_col(9, "$0"), 70);
    EXPECT_EQ(s.at(MAP_MAX_Y, MAP_MAX_X).ch, "\u2518");
}

TEST_F(Screen, UnarmedInRed)
{
    open();
    morvu->p->eq_weapon = 0;
    const screen_snapshot s = paint();
    const int col = s.find_col(7, "unarmed");
    ASSERT_EQ(col, 70);
    EXPECT_EQ(s.at(7, col).pair, pair_of(LUMINOUS_RED));
}

TEST_F(Screen, HitPointColours)
{
    open();
    player* p = morvu->p.get();
    p->hp_max = 60;
    p->hp = 5;
    screen_snapshot s = paint();
    const int hp_col = s.find_col(18, "HP");
    EXPECT_EQ(s.at(18, hp_col).pair, pair_of(LUMINOUS_RED));
    EXPECT_TRUE(s.at(18, hp_col).attrs & A_BLINK);
    EXPECT_TRUE(s.at(p->pos.y, p->pos.x).attrs & A_BLINK);

    p->hp = 31;
    s = paint();
    EXPECT_EQ(s.at(18, hp_col).pair, pair_of(LIGHT_BRIGHT_GREEN));
    EXPECT_EQ(s.at(p->pos.y, p->pos.x).pair, pair_of(WHEAT));
    EXPECT_FALSE(s.at(18, hp_col).attrs & A_BLINK);
}

TEST_F(Screen, InvisiblePlayerIsAReversedBlank)
{
    open();
    give(ET_INVISIBILITY, 50);
    const screen_snapshot s = paint();
    const position pos = morvu->p->pos;
    EXPECT_EQ(s.at(pos.y, pos.x).ch, " ");
    EXPECT_TRUE(s.at(pos.y, pos.x).attrs & A_REVERSE);
}

TEST_F(Screen, RememberedCells)
{
    open();
    player* p = morvu->p.get();
    map* town = game_map(morvu, 0);
    // A cell out of view: the player moves to a corner of the memory.
    fov_reset(p->fv.get());
    fov_set(p->fv.get(), p->pos, true, false, false);
    const position cell = pos_new(p->pos.x == 1 ? 2 : 1, 1, 0);
    map_trap_set(town, cell, TT_DART);
    player_tile_memory& mem = p->memory[0][cell.y][cell.x];
    mem.type = LT_FLOOR;
    mem.sobject = LS_NONE;
    mem.item = IT_GEM;
    mem.item_colour = RED;
    mem.trap = TT_DART;
    screen_snapshot s = paint();
    EXPECT_EQ(s.at(cell.y, cell.x).ch, "*");
    EXPECT_TRUE(s.at(cell.y, cell.x).attrs & A_REVERSE) << "an item remembered on a trap";

    mem.item = IT_NONE;
    s = paint();
    EXPECT_EQ(s.at(cell.y, cell.x).ch, "^");
    EXPECT_EQ(s.at(cell.y, cell.x).pair, pair_of(trap_colour(TT_DART)));

    mem.trap = TT_NONE;
    s = paint();
    EXPECT_EQ(s.at(cell.y, cell.x).ch, ".");
    EXPECT_EQ(s.at(cell.y, cell.x).pair, pair_of(FUSCOUS_GREY));
}

TEST_F(Screen, FadingEffectsTurnRed)
{
    open();
    effect* levitation = give(ET_LEVITATION, 6);
    screen_snapshot s = paint();
    int row = s.find_row("levitation");
    ASSERT_GE(row, 11);
    EXPECT_EQ(s.at(row, 70).pair, pair_of(CORNFLOWER_BLUE));

    levitation->turns = 5;
    s = paint();
    EXPECT_EQ(s.at(row, 70).pair, pair_of(LUMINOUS_RED));
}

TEST_F(Screen, EffectsStopAboveTheStatusLines)
{
    open();
    for (effect_t et : {ET_PROTECTION, ET_STEALTH, ET_AWARENESS, ET_SPEED, ET_INVISIBILITY, ET_INFRAVISION,
                        ET_ENLIGHTENMENT, ET_REFLECTION, ET_CANCELLATION, ET_BLINDNESS})
        give(et, 100);
    const screen_snapshot s = paint();
    EXPECT_EQ(s.find_col(MAP_MAX_Y, "..."), 70);
    EXPECT_EQ(s.row(18).find("blind"), std::string::npos);
    EXPECT_EQ(s.find_col(18, "HP"), 46);
}

TEST_F(Screen, MessageAreaShowsTheNewestTurnInWhite)
{
    open();
    for (int t = 0; t < 8; t++) {
        log_add_entry(morvu->log.get(), "message %d", t);
        morvu->gtime++;
        log_set_time(morvu->log.get(), morvu->gtime);
    }
    log_add_entry(morvu->log.get(), "%s", "current 20% of it");
    const screen_snapshot s = paint();
    EXPECT_EQ(s.row(20).substr(0, 17), "current 20% of it");
    EXPECT_EQ(s.at(20, 0).pair, pair_of(WHITE));
    EXPECT_EQ(s.row(21).substr(0, 9), "message 7");
    EXPECT_EQ(s.at(21, 0).pair, pair_of(OSLO_GREY));
    EXPECT_EQ(s.row(24).substr(0, 9), "message 4");
}

TEST_F(Screen, SmallTerminalAsksForRoom)
{
    open(15, 60);
    const screen_snapshot s = paint();
    EXPECT_TRUE(s.contains("Please enlarge the terminal to at least 76 x 20")) << s.dump();
}

TEST_F(Screen, EightyByTwentyFourPlays)
{
    open(24, 80);
    const screen_snapshot s = paint();
    EXPECT_EQ(s.find_col(19, "Lvl: Town"), 68);
    EXPECT_TRUE(s.row(20).find("Welcome to Morvu") != std::string::npos);
}
