// The main screen painted from a game on a virtual terminal.
#include <gtest/gtest.h>

#include <memory>

#include "combat/effects.h"
#include "core/i18n.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "ui/display_position.h"
#include "ui/display_screen.h"
#include "ui/virtual_terminal.h"

namespace {

class Screen : public game_test {
protected:
    void open(int lines = 25, int cols = 90, const char* type = "xterm-256color")
    {
        // The previous terminal is reset before the new one is built, so two virtual terminals
        // never exist at once. type selects the terminal description; "xterm" gives 8 colours in
        // the last test.
        term.reset();
        virtual_terminal::options o;
        o.lines = lines;
        o.cols = cols;
        o.type = type;
        term = std::make_unique<virtual_terminal>(o);
    }

    // Paints the whole main screen for the player and reads it back.
    screen_snapshot paint()
    {
        display_paint_screen(morvu->p.get());
        return virtual_terminal::snapshot();
    }

    // Turns and amount are set before the effect is added. The returned pointer lets a test change
    // the turns later, as the levitation test does.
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
    // On 90 x 25 the status lines are rows 18 and 19, and the attribute column starts at x = 70.
    // MAP_MAX_Y, MAP_MAX_X is the bottom-right corner of the map's frame.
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
    EXPECT_EQ(s.find_col(7, "+0 dagger"), 70);
    EXPECT_EQ(s.find_col(8, "AC:  3"), 70);
    EXPECT_EQ(s.find_col(9, "$0"), 70);
    EXPECT_EQ(s.at(MAP_MAX_Y, MAP_MAX_X).ch, "\u2518");
}

TEST_F(Screen, UnarmedInRed)
{
    open();
    // With eq_weapon at 0 the weapon line must read "unarmed", in red.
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
    // 5 of 60 hit points gives a blinking red HP and a blinking player glyph; 31 of 60 gives a
    // green HP, a wheat-coloured player and no blinking.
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
    // Memory holds an item on a trap, then only the trap, then neither. The item shows as a
    // reversed '*', the trap as '^' in its colour, and bare floor as a grey '.'.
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
    // With 6 turns left the effect is blue; at 5 turns it turns red.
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
    // Ten effects overflow the column above the status lines. "..." ends the list on row
    // MAP_MAX_Y, and blindness, the last one, is not drawn over row 18.
    for (effect_t et : {ET_PROTECTION, ET_STEALTH, ET_AWARENESS, ET_SPEED, ET_INVISIBILITY, ET_INFRAVISION,
                        ET_ENLIGHTENMENT, ET_REFLECTION, ET_CANCELLATION, ET_BLINDNESS})
        give(et, 100);
    const screen_snapshot s = paint();
    EXPECT_EQ(s.find_col(MAP_MAX_Y, "..."), 70);
    EXPECT_EQ(s.row(18).find("blind"), std::string::npos);
    EXPECT_EQ(s.find_col(18, "HP"), 46);
}

TEST_F(Screen, AttributeLabelsTakeTheColourOfTheirValue)
{
    open();
    // STR is raised by 2, DEX is lowered by 2 and CON is left alone. The label at column 70 and
    // the value at column 75 share the same colour.
    give(ET_INC_STR, 10, 2);
    give(ET_DEC_DEX, 10, 2);
    const screen_snapshot s = paint();
    struct attribute_case {
        int row;
        const char* label;
        colour_t colour;
    };
    const attribute_case cases[] = {
        {1, "STR", GREEN_HAZE},     // above the base value
        {2, "DEX", STRAWBERRY_RED}, // below it
        {3, "CON", WHITE},          // equal
    };
    for (const auto& c : cases) {
        ASSERT_EQ(s.find_col(c.row, c.label), 70) << c.label;
        EXPECT_EQ(s.at(c.row, 70).pair, pair_of(c.colour)) << c.label << " label";
        EXPECT_EQ(s.at(c.row, 75).pair, pair_of(c.colour)) << c.label << " value";
    }
}

TEST_F(Screen, OnlyTheFirstLineOfTheNewestTurnIsWhite)
{
    open();
    // gtime advances after each entry, so every entry forms its own turn; the one at t == 7 is two
    // magenta lines. The entry added after the loop alone forms the newest turn.
    for (int t = 0; t < 8; t++) {
        if (t == 7) {
            // A turn of two lines whose mark-up colour runs on into its second line only.
            const std::string coloured = "`LIGHT_MAGENTA`" + std::string(80, 'c') + " " + std::string(20, 'd');
            log_add_entry(morvu->log.get(), "%s", coloured.c_str());
        } else {
            log_add_entry(morvu->log.get(), "message %d", t);
        }
        morvu->gtime++;
        log_set_time(morvu->log.get(), morvu->gtime);
    }
    const std::string wrapped = std::string(80, 'a') + " " + std::string(20, 'b');
    log_add_entry(morvu->log.get(), "%s", wrapped.c_str());
    // On 25 lines the messages fill rows 20 to 24, newest first: the newest turn's two lines, the
    // magenta turn's two lines, then message 6.
    const screen_snapshot s = paint();
    EXPECT_EQ(s.row(20).substr(0, 3), "aaa");
    EXPECT_EQ(s.at(20, 0).pair, pair_of(WHITE));
    EXPECT_EQ(s.row(21).substr(0, 5), "  bbb");
    EXPECT_EQ(s.at(21, 2).pair, pair_of(OSLO_GREY)) << "the wrapped line of the newest turn";
    EXPECT_EQ(s.at(22, 0).pair, pair_of(LIGHT_MAGENTA));
    EXPECT_EQ(s.row(23).substr(0, 5), "  ddd");
    EXPECT_EQ(s.at(23, 2).pair, pair_of(LIGHT_MAGENTA));
    EXPECT_EQ(s.row(24).substr(0, 9), "message 6");
    EXPECT_EQ(s.at(24, 0).pair, pair_of(OSLO_GREY)) << "the colour ends with its turn";
}

TEST_F(Screen, AnOverlongTurnShowsItsEnd)
{
    // A hundred eight-character words plus "newest" need far more than five message lines. The
    // screen keeps the end, points to Ctrl-R on the first row, and still colours "newest" from the
    // tag at the start of the turn.
    std::string turn = "`LIGHT_MAGENTA`";
    for (int i = 0; i < 100; i++)
        turn += strf("word%02d ", i);
    turn += "newest";
    log_add_entry(morvu->log.get(), "%s", turn.c_str());

    open(25, 90);
    screen_snapshot s = paint();
    EXPECT_NE(s.row(20).find("Ctrl-R"), std::string::npos) << "a mark points to the history";
    EXPECT_EQ(s.at(20, 0).pair, pair_of(WHITE));
    EXPECT_NE(s.row(24).find("newest"), std::string::npos) << s.dump();
    EXPECT_EQ(s.find_col(24, "newest") >= 0 ? s.at(24, s.find_col(24, "newest")).pair : -1, pair_of(LIGHT_MAGENTA))
        << "the colour opened in the lines left out";

    // With a single message line, that line is the newest one, marked in its indent.
    open(21, 90);
    // At 21 lines only row 20 holds messages, so it shows the newest text with ▲ in its indent.
    s = paint();
    EXPECT_NE(s.row(20).find("newest"), std::string::npos) << s.dump();
    EXPECT_EQ(s.at(20, 0).ch, "▲");
}

TEST_F(Screen, SmallestSizeHoldsTheStatusAreaAndOneMessageLine)
{
    struct size_case {
        int lines, cols;
        bool plays;
    };
    // 78 x 21 is the smallest playable size; one line or one column less shows the notice instead
    // of the game.
    const size_case cases[] = {{21, 78, true}, {20, 78, false}, {21, 77, false}, {15, 60, false}};
    // Seven digits fill the gold field; so much gold is carried past the pack's weight guard.
    inv_callbacks_set(morvu->p->inventory.get(), nullptr, nullptr, nullptr, nullptr);
    // The pack callbacks are cleared only for this add and the player's hooks are installed again
    // afterwards, so seven digits of gold fill the field at column 70.
    inv_add(&morvu->p->inventory, item_new(IT_GOLD, 1234567));
    player_inv_hooks_install(morvu->p.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(strf("%d x %d", c.cols, c.lines));
        open(c.lines, c.cols);
        const screen_snapshot s = paint();
        EXPECT_EQ(s.contains("Please enlarge the terminal to at least 78 x 21"), !c.plays) << s.dump();
        if (!c.plays)
            continue;
        EXPECT_EQ(s.find_col(19, "Lvl: Town"), 68);
        EXPECT_EQ(s.find_col(9, "$1234567"), 70);
        EXPECT_TRUE(s.row(20).find("Welcome to Morvu") != std::string::npos);
    }
}

TEST_F(Screen, EightyByTwentyFourPlays)
{
    open(24, 80);
    const screen_snapshot s = paint();
    EXPECT_EQ(s.find_col(19, "Lvl: Town"), 68);
    EXPECT_TRUE(s.row(20).find("Welcome to Morvu") != std::string::npos);
}

TEST_F(Screen, WhileTooSmallOnlyResizeAndQuitAct)
{
    open(25, 90);
    // The window is opened at full size; then the terminal shrinks to 60 x 15, below the minimum.
    display_window_ptr before = display_window_new(DISPLAY_CENTRED, DISPLAY_CENTRED, 30, 6, "inventory");
    resize_term(15, 60);
    paint();
    // While the terminal is small, a step, Ctrl-R, a click and Escape are all dropped, and
    // display_getch returns at KEY_RESIZE. The same holds when reading through the window opened
    // earlier.
    term->input({key('l'), key(DK_CTRL('r')), press(3, 3), key(DK_ESCAPE), key(KEY_RESIZE)});
    EXPECT_EQ(display_getch(), KEY_RESIZE) << "steps, the history, clicks and Escape are swallowed";
    term->input({key('x'), key(KEY_RESIZE)});
    EXPECT_EQ(display_getch(before.get()), KEY_RESIZE) << "also in a window opened before";
    term->input({key('j'), key(DK_CTRL('q'))});
    EXPECT_EQ(display_getch(), DK_CTRL('q'));
    term->input({key('y')});
    EXPECT_TRUE(display_get_yesno("Are you sure you want to quit?")) << "the quit question answers over the notice";

    // Back at 90 x 25, an ordinary key is returned again.
    resize_term(25, 90);
    paint();
    term->input({key('l')});
    EXPECT_EQ(display_getch(), 'l');
}

TEST_F(Screen, TargetingCursorIsReverseBoldWhiteOnEightColours)
{
    // The "xterm" type gives only 8 colours. The cursor on the player is then white, reversed and
    // bold, and its colour pair must not have the same foreground and background.
    open(25, 90, "xterm");
    ASSERT_EQ(COLORS, 8);
    term->input({key(DK_ESCAPE)});
    player* p = morvu->p.get();
    EXPECT_FALSE(pos_valid(display_get_new_position(p, p->pos, "Look", false, false, true, 0, false, false)));
    const screen_cell& cursor = term->last().at(p->pos.y, p->pos.x);
    EXPECT_EQ(cursor.pair, pair_of(WHITE));
    EXPECT_TRUE(cursor.attrs & A_REVERSE);
    EXPECT_TRUE(cursor.attrs & A_BOLD);
    short fg, bg;
    pair_content(cursor.pair, &fg, &bg);
    EXPECT_NE(fg, bg) << "not black on black";
}
