// Windows: frames, stacking, moving and dragging, scroll bars, and key and mouse input.
#include <gtest/gtest.h>

#include <chrono>

#include "core/i18n.h"
#include "support/tempdir.h"
#include "virtual_terminal.h"

// The window spans columns 10 to 39 (10 + 30 − 1) and rows 5 to 10 (5 + 6 − 1). Snapshot cells are
// indexed row first, then column.
TEST(Windows, FrameShowsTitleCloseButtonAndCaption)
{
    virtual_terminal term;
    display_window_ptr dwin = display_window_new(10, 5, 30, 6, "inventory");
    // The backquoted KEY and end markers wrap the hot key d. The markers are not drawn, and the d
    // is coloured differently from the rest of the caption.
    display_window_update_caption(dwin.get(), std::string("`KEY`d`end`)rop"));
    const screen_snapshot s = virtual_terminal::snapshot();

    EXPECT_EQ(s.at(5, 10).ch, "┌");
    EXPECT_EQ(s.at(5, 39).ch, "┐");
    EXPECT_EQ(s.at(10, 39).ch, "┘");
    EXPECT_EQ(s.at(5, 11).pair, pair_of(GREEN_2));
    // The title begins two cells in from the left corner, 10 + 2 = 12, with its first letter
    // capitalised and a space on each side.
    EXPECT_EQ(s.find_col(5, " Inventory "), 12) << "capitalised at column 2";
    // Column 13 is the first letter of the title, after its leading space.
    EXPECT_EQ(s.at(5, 13).pair, pair_of(CYAN_2));
    // The close button sits four cells before the right end: 10 + 30 − 4 = 36.
    EXPECT_EQ(s.at(5, 10 + 30 - 4).ch, "■");
    EXPECT_EQ(s.at(5, 10 + 30 - 4).pair, pair_of(BLACK_2));
    // The caption is drawn on the bottom border, row 10, with its markers removed. The hot key d
    // at column 14 is red and the following ')' at column 15 is black.
    EXPECT_EQ(s.find_col(10, " d)rop "), 13);
    EXPECT_EQ(s.at(10, 14).pair, pair_of(RED_2)) << "hot key in the caption";
    EXPECT_EQ(s.at(10, 15).pair, pair_of(BLACK_2));
    EXPECT_EQ(s.at(7, 20).pair, pair_of(BLUE_2)) << "window background";

    // A pop-up shows no close button; destroying it restores what was beneath.
    display_window_ptr popup = display_popup(0, 0, 20, "note", "hello", 0);
    // The pop-up's top row, row 0, has no close button.
    EXPECT_EQ(virtual_terminal::snapshot().row(0).find("■"), std::string::npos);
    popup.reset();
    dwin.reset();
    // Once both records are released, nothing of the window is left on row 5, and the global
    // window list is empty.
    EXPECT_EQ(virtual_terminal::snapshot().row(5).find("Inventory"), std::string::npos);
    EXPECT_TRUE(windows.empty());
}

TEST(Windows, LongTitlesAreCut)
{
    virtual_terminal term;
    display_window_ptr dwin = display_window_new(0, 0, 16, 4, "a very long title indeed");
    // Each box-drawing character is three bytes in UTF-8, so the first 6 bytes are the corner and
    // one line cell, and the title starts at column 2.
    EXPECT_EQ(virtual_terminal::snapshot().row(0).substr(0, 3 * 2), "┌─") << "title from column 2";
    // At width 16 the title is cut to 16 − 10 = 6 columns, which gives "A very".
    EXPECT_EQ(virtual_terminal::snapshot().find_col(0, " A very "), 2) << "cut to width - 10";
}

TEST(Windows, AreKeptOnTheScreen)
{
    virtual_terminal term;
    struct placement {
        int x, y, w, h;
        int ex, ey, ew, eh;
    };
    // On the 80 × 24 screen, a window at x 78 with width 10 would end past column 80, so x moves
    // to 80 − 10 = 70. Likewise y moves to 24 − 5 = 19. Widths and heights below 1 become 1.
    const placement cases[] = {
        {-5, -5, 200, 100, 0, 0, 80, 24}, // larger than the screen
        {78, 22, 10, 5, 70, 19, 10, 5},   // moved left and up to fit
        {5, 5, 0, -3, 5, 5, 1, 1},        // at least one cell
    };
    for (const auto& c : cases) {
        display_window_ptr dwin = display_window_new(c.x, c.y, c.w, c.h, "t");
        EXPECT_EQ(dwin->x1, c.ex);
        EXPECT_EQ(dwin->y1, c.ey);
        EXPECT_EQ(dwin->width, c.ew);
        EXPECT_EQ(dwin->height, c.eh);
    }
}

TEST(Windows, CtrlArrowsMoveWithinTheScreen)
{
    virtual_terminal term;
    display_window_ptr dwin = display_window_new(0, 1, 20, 5, "t");
    // At the left edge Ctrl+Left still returns true, but x stays 0.
    EXPECT_TRUE(display_window_move(dwin.get(), DK_CTRL_LEFT));
    EXPECT_EQ(dwin->x1, 0) << "stopped at the left edge";
    EXPECT_TRUE(display_window_move(dwin.get(), DK_CTRL_RIGHT));
    // Two Ctrl+Ups from row 1 stop at row 0 after the first one.
    EXPECT_TRUE(display_window_move(dwin.get(), DK_CTRL_UP));
    EXPECT_TRUE(display_window_move(dwin.get(), DK_CTRL_UP));
    EXPECT_EQ(dwin->x1, 1);
    EXPECT_EQ(dwin->y1, 0);
    EXPECT_EQ(virtual_terminal::snapshot().at(0, 1).ch, "┌") << "drawn where it moved";
    // Row 1, column 0 held the old top-left corner and is blank again after the move.
    EXPECT_EQ(virtual_terminal::snapshot().at(1, 0).ch, " ") << "nothing left behind";

    // Repeated moves stop at 24 − 5 = 19, the last row where a 5-row window fits. A key that is
    // not a move returns false.
    for (int i = 0; i < 100; i++)
        display_window_move(dwin.get(), DK_CTRL_DOWN);
    EXPECT_EQ(dwin->y1, 24 - 5);
    EXPECT_FALSE(display_window_move(dwin.get(), 'x'));
}

TEST(Windows, DraggingByTheTitleBarIsClampedAtTheEdges)
{
    virtual_terminal term;
    display_window_ptr dwin = display_window_new(10, 5, 20, 6, "drag me");
    // The press at column 14, row 5 is on the title bar. getch reports one KEY_MOUSE, and
    // display_window_move then reads the motions up to the release. The pointer moves by +10, +5,
    // taking the window from (10, 5) to (20, 10). The q after the release is left to be read.
    term.input({press(14, 5), motion(20, 8), motion(24, 10), release(24, 10), key('q')});
    ASSERT_EQ(display_getch(dwin.get()), KEY_MOUSE);
    EXPECT_TRUE(display_window_move(dwin.get(), KEY_MOUSE));
    EXPECT_EQ(dwin->x1, 20);
    EXPECT_EQ(dwin->y1, 10);
    EXPECT_EQ(display_getch(dwin.get()), 'q');

    // The press is on the title row of the window now at (20, 10). Motions far past the right and
    // bottom edges, then past the left edge, leave x at 0 and y at 24 − 6 = 18.
    term.input({press(22, 10), motion(150, 60), motion(-40, 70), release(-40, 70)});
    ASSERT_EQ(display_getch(dwin.get()), KEY_MOUSE);
    display_window_move(dwin.get(), KEY_MOUSE);
    EXPECT_EQ(dwin->x1, 0);
    EXPECT_EQ(dwin->y1, 24 - 6);

    // A key during the drag ends it and is read next.
    term.input({press(3, 18), motion(10, 10), key('k'), motion(40, 2)});
    ASSERT_EQ(display_getch(dwin.get()), KEY_MOUSE);
    display_window_move(dwin.get(), KEY_MOUSE);
    EXPECT_EQ(dwin->x1, 7);
    EXPECT_EQ(dwin->y1, 10);
    EXPECT_EQ(display_getch(dwin.get()), 'k');

    // A press on the body is no drag.
    term.input({press(10, 12)});
    ASSERT_EQ(display_getch(dwin.get()), KEY_MOUSE);
    EXPECT_FALSE(display_window_move(dwin.get(), KEY_MOUSE));
}

TEST(Input, MouseEventsThatCloseNothing)
{
    virtual_terminal term;
    display_window_ptr dwin = display_window_new(10, 5, 20, 6, "t");
    // The close button is Escape; stray releases and motion are skipped.
    term.input({release(3, 3), motion(4, 4), press(10 + 20 - 4, 5), key('x')});
    EXPECT_EQ(display_getch(dwin.get()), DK_ESCAPE);
    EXPECT_EQ(display_getch(dwin.get()), 'x');

    // A right-button press is returned as KEY_MOUSE. display_last_mouse reports it with the
    // display's DM_ button flags.
    term.input({mouse(12, 7, BUTTON3_PRESSED)});
    EXPECT_EQ(display_getch(dwin.get()), KEY_MOUSE);
    EXPECT_EQ(display_last_mouse().x, 12);
    EXPECT_TRUE(display_last_mouse().bstate & DM_BUTTON3_PRESSED);

    // Map positions come from presses within the map area only.
    term.input({press(66, 16), press(67, 3)});
    display_getch();
    EXPECT_TRUE(pos_identical(display_get_mouse_position(DM_BUTTON1_PRESSED, 3), pos_new(66, 16, 3)));
    EXPECT_FALSE(pos_valid(display_get_mouse_position(DM_BUTTON3_PRESSED, 3)));
    display_getch();
    EXPECT_FALSE(pos_valid(display_get_mouse_position(DM_BUTTON1_PRESSED, 3)));
}

TEST(Input, EscapeAndEnterAreAltEnter)
{
    virtual_terminal term;
    // Escape then Enter read as one Alt+Enter key. Escape then 'a' stays two keys.
    term.input({key(DK_ESCAPE), key('\r'), key(DK_ESCAPE), key('a'), key(DK_ESCAPE)});
    EXPECT_EQ(display_getch(), DK_ALT_ENTER);
    EXPECT_EQ(display_getch(), DK_ESCAPE);
    EXPECT_EQ(display_getch(), 'a');
    EXPECT_EQ(display_getch(), DK_ESCAPE);
    EXPECT_EQ(display_getch(), DK_ESCAPE) << "no more input reads as Escape, so no dialogue hangs";

    // Three codes count as Enter. Both 127 and 8 count as Backspace, along with KEY_BACKSPACE.
    for (int enter : {int('\n'), int('\r'), KEY_ENTER})
        EXPECT_TRUE(display_is_enter(enter));
    for (int backspace : {KEY_BACKSPACE, 127, 8})
        EXPECT_TRUE(display_is_backspace(backspace));
    // Alt+Enter with no window is reported as handled.
    EXPECT_TRUE(display_window_move(nullptr, DK_ALT_ENTER)) << "full screen: nothing to do in a terminal";
}

TEST(Windows, ScrollBarShowsWhereTheViewIs)
{
    virtual_terminal term;
    display_window_ptr dwin = display_window_new(0, 0, 20, 12, "t");
    // Track of 8 rows; 4 of 16 lines visible: a thumb of 2 rows.
    display_window_scrollbar(dwin.get(), 0, 4, 16);
    display_draw();
    screen_snapshot s = virtual_terminal::snapshot();
    EXPECT_EQ(s.at(1, 19).ch, "▲");
    // The up arrow is green, not black, because the view is at the top and cannot scroll up.
    EXPECT_EQ(s.at(1, 19).pair, pair_of(GREEN_2)) << "cannot scroll up";
    EXPECT_EQ(s.at(10, 19).ch, "▼");
    EXPECT_EQ(s.at(10, 19).pair, pair_of(BLACK_2));
    EXPECT_EQ(s.at(2, 19).ch, "█");
    EXPECT_EQ(s.at(3, 19).ch, "█");
    EXPECT_EQ(s.at(4, 19).ch, "│");
    // display_scrollbar records the bar's column and track rows after drawing. Its col is −1 when
    // no bar is shown.
    EXPECT_EQ(display_scrollbar.col, 19);
    EXPECT_EQ(display_scrollbar.track_top, 2);
    EXPECT_EQ(display_scrollbar.track_bottom, 9);

    // Offset 12 = 16 − 4 is the last one possible. The thumb moves to rows 8 and 9, and the down
    // arrow turns green.
    display_window_scrollbar(dwin.get(), 12, 4, 16);
    display_draw();
    s = virtual_terminal::snapshot();
    EXPECT_EQ(s.at(1, 19).pair, pair_of(BLACK_2));
    EXPECT_EQ(s.at(10, 19).pair, pair_of(GREEN_2)) << "at the end";
    EXPECT_EQ(s.at(9, 19).ch, "█");
    EXPECT_EQ(s.at(7, 19).ch, "│");

    // When all 16 lines are visible no bar is drawn, and col falls back to −1.
    display_window_scrollbar(dwin.get(), 0, 16, 16);
    display_draw();
    EXPECT_EQ(virtual_terminal::snapshot().at(1, 19).ch, "│") << "plain border when all fits";
    EXPECT_EQ(display_scrollbar.col, -1);
}

TEST(Windows, ScrollKeysFromTheMouse)
{
    virtual_terminal term;
    display_window_ptr dwin = display_window_new(0, 0, 20, 12, "t");
    // Offset 4 of 16 is a quarter of the 8-row track. The thumb starts 2 rows below row 2 and
    // fills rows 4 and 5.
    display_window_scrollbar(dwin.get(), 4, 4, 16); // thumb on rows 4-5
    term.input({mouse(5, 5, BUTTON4_PRESSED), mouse(5, 5, BUTTON5_PRESSED), mouse(19, 1, BUTTON1_CLICKED),
                mouse(19, 10, BUTTON1_CLICKED), mouse(19, 2, BUTTON1_CLICKED), mouse(19, 8, BUTTON1_CLICKED),
                mouse(19, 4, BUTTON1_CLICKED)});
    // The wheel gives KEY_UP and KEY_DOWN. Clicks on the arrows at rows 1 and 10 do the same.
    // Clicks on the track above the thumb (row 2) and below it (row 8) page up and down.
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), KEY_UP);
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), KEY_DOWN);
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), KEY_UP);
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), KEY_DOWN);
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), KEY_PPAGE);
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), KEY_NPAGE);
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), KEY_MOUSE) << "a click on the thumb";
}

namespace {

bool destructor_called = false;
void note_destruction(void* data)
{
    // The flag is set only when the data passed back is the flag's own address. This checks that
    // the registered pointer reaches the destructor unchanged.
    destructor_called = data == &destructor_called;
}

} // namespace

TEST(Windows, DestroyingAllCallsDestructorsAndLeavesOwnersSafe)
{
    virtual_terminal term;
    display_window_ptr first = display_window_new(0, 0, 20, 5, "one");
    display_window_ptr second = display_window_new(5, 5, 20, 5, "two");
    display_window_set_destructor(second.get(), note_destruction, &destructor_called);
    // Destroying all windows runs the destructor set on the second window, empties the window list
    // and clears the windows off the screen.
    display_windows_destroy_all();
    EXPECT_TRUE(destructor_called);
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(virtual_terminal::snapshot().row(0).find("One"), std::string::npos);
    // The owners release their records afterwards, as unwinding does.
    first.reset();
    second.reset();
}

TEST(Windows, HidingAndShowingAll)
{
    virtual_terminal term;
    display_window_ptr dwin = display_window_new(0, 0, 20, 5, "shown");
    // Hiding all removes the title from the screen, and showing all brings it back.
    display_windows_hide();
    EXPECT_FALSE(virtual_terminal::snapshot().contains("Shown"));
    display_windows_show();
    EXPECT_TRUE(virtual_terminal::snapshot().contains("Shown"));
}

TEST(Windows, ResizeGivesWindowsTheirOwnSizeAndPlaceAgain)
{
    virtual_terminal term;
    display_window_ptr centred = display_window_new(DISPLAY_CENTRED, DISPLAY_CENTRED, 30, 8, "menu");
    display_window_ptr placed = display_window_new(50, 15, 25, 8, "t");
    display_window_ptr popup = display_popup(2, 2, 25, nullptr, "kept text", 0);
    struct resize_case {
        int lines, cols;
        int centred_x, centred_y, centred_w, centred_h;
        int placed_x, placed_y;
    };
    // The centred window's place is (cols − 30) / 2 and (lines − 8) / 2. At 80 × 24 that is 25, 8,
    // and at 100 × 30 it is 35, 11. At 30 columns the placed window shifts to 30 − 25 = 5. At 20
    // columns both windows are cut to the screen. When the screen grows, each window returns to
    // its own size and place.
    const resize_case cases[] = {
        {8, 30, 0, 0, 30, 8, 5, 0},     // both windows touch the edges of the small screen
        {24, 80, 25, 8, 30, 8, 50, 15}, // and do not stretch with it when it grows again
        {6, 20, 0, 0, 20, 6, 0, 0},     // cut to the screen
        {30, 100, 35, 11, 30, 8, 50, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(strf("%d x %d", c.cols, c.lines));
        // The new size takes effect when display_getch reads the queued KEY_RESIZE.
        resize_term(c.lines, c.cols);
        term.input({key(KEY_RESIZE)});
        EXPECT_EQ(display_getch(), KEY_RESIZE);
        EXPECT_EQ(centred->x1, c.centred_x);
        EXPECT_EQ(centred->y1, c.centred_y);
        EXPECT_EQ(centred->width, c.centred_w);
        EXPECT_EQ(centred->height, c.centred_h);
        EXPECT_EQ(getmaxx(centred->window), c.centred_w);
        EXPECT_EQ(getmaxy(centred->window), c.centred_h);
        EXPECT_EQ(placed->x1, c.placed_x);
        EXPECT_EQ(placed->y1, c.placed_y);
        EXPECT_EQ(getmaxx(placed->window), std::min(25, c.cols));
        display_draw();
        const screen_snapshot s = virtual_terminal::snapshot();
        // At 24 × 80 and 30 × 100 the frame's bottom-left corner shows on screen. The two smaller
        // screens instead show a notice containing "Please" above the windows.
        if (c.lines >= 21 && c.cols >= 78)
            EXPECT_EQ(s.at(c.centred_y + c.centred_h - 1, c.centred_x).ch, "└") << s.dump();
        else
            EXPECT_TRUE(s.contains("Please")) << "the windows lie under the notice: " << s.dump();
        // This reads the window's own buffer, not the screen, so even a window under the notice
        // must have its frame drawn again.
        cchar_t corner;
        mvwin_wch(centred->window, c.centred_h - 1, 0, &corner);
        wchar_t wch[CCHARW_MAX + 1] = {};
        attr_t attrs;
        short pair;
        getcchar(&corner, wch, &attrs, &pair, nullptr);
        EXPECT_EQ(wch[0], L'└') << "the frame is drawn again in the window";
    }
    EXPECT_TRUE(virtual_terminal::snapshot().contains("kept text")) << "a pop-up draws its text again";
    // display_window_move reports both a resize and Ctrl+L as handled.
    EXPECT_TRUE(display_window_move(placed.get(), KEY_RESIZE));
    EXPECT_TRUE(display_window_move(placed.get(), DK_CTRL('l')));
}

TEST(Windows, TitleOfTheTerminalWindowIsSetAndGivenBack)
{
    const std::string title = strf("Morvu %s", MORVU_VERSION);
    struct title_case {
        const char* type;
        std::string set;      // sent when the screen opens
        std::string restored; // sent when it closes
    };
    const title_case cases[] = {
        {"xterm-256color", "\033[22;0t\033]0;" + title + "\007", "\033[23;0t"}, // the xterm title stack
        {"tmux-256color", "\033]0;" + title + "\007", "\033]0;\007"},        // the status-line capabilities
        {"vt100", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        temp_dir dir;
        virtual_terminal::options o;
        o.type = c.type;
        o.output = dir.file("out");
        virtual_terminal term(o);
        // The output taken right after opening holds what was sent at start-up. The restoring
        // sequence is searched for only beyond that length, so it must come from shutdown.
        const std::string opened = term.output();
        display_shutdown();
        const std::string sent = term.output();
        // For vt100 nothing is set, and the title must not appear in the output at all.
        if (c.set.empty()) {
            EXPECT_EQ(sent.find(title), std::string::npos);
            continue;
        }
        EXPECT_NE(opened.find(c.set), std::string::npos);
        EXPECT_NE(sent.find(c.restored, opened.size()), std::string::npos);
    }
}

// What a real terminal sends, read through the escape-sequence decoding.
TEST(TerminalInput, KeypadCtrlArrowsAndMouseSequences)
{
    virtual_terminal::options o;
    // With pipe input, the typed bytes pass through curses' escape-sequence decoding instead of
    // arriving as ready-made key codes.
    o.pipe_input = true;
    virtual_terminal term(o);
    display_window_ptr dwin = display_window_new(10, 5, 20, 6, "t");
    term.type("\033Ox"             // keypad 8 in application mode
              "\033Ot\033Ov\033Or"    // keypad 4, 6, 2
              "\033OE"             // keypad 5 without Num Lock
              "\033[1;5A\033[1;5D" // Ctrl+Up, Ctrl+Left
              "\033OM"             // keypad Enter
              "\177\010");         // two forms of Backspace
    for (int expected : {DK_A2, DK_B1, DK_B3, DK_C2, DK_B2, DK_CTRL_UP, DK_CTRL_LEFT, DK_ENTER})
        EXPECT_EQ(display_getch(dwin.get()), expected);
    EXPECT_TRUE(display_is_backspace(display_getch(dwin.get())));
    EXPECT_TRUE(display_is_backspace(display_getch(dwin.get())));

    // Mouse reports one at a time, as a hand makes them; columns and rows count from 1.
    struct report {
        const char* sequence;
        int x, y;
        mmask_t bstate;
    };
    const report reports[] = {
        {"\033[<0;13;6M", 12, 5, BUTTON1_PRESSED},
        {"\033[<32;18;9M", 17, 8, REPORT_MOUSE_POSITION}, // moved with the button held
        {"\033[<0;18;9m", 17, 8, BUTTON1_RELEASED},
        {"\033[<64;2;2M", 1, 1, BUTTON4_PRESSED},
        {"\033[<65;2;2M", 1, 1, BUTTON5_PRESSED},
        {"\033[<2;30;3M", 29, 2, BUTTON3_PRESSED},
    };
    for (const auto& r : reports) {
        term.type(r.sequence);
        // Each report must decode to KEY_MOUSE on its own before the next one is typed.
        ASSERT_EQ(display_read_key(dwin->window, -1), KEY_MOUSE) << r.sequence + 1;
        MEVENT ev;
        ASSERT_EQ(getmouse(&ev), OK);
        // The reported columns and rows count from 1, so "13;6" becomes x 12, y 5.
        EXPECT_EQ(ev.x, r.x);
        EXPECT_EQ(ev.y, r.y);
        EXPECT_TRUE(ev.bstate & r.bstate) << r.sequence + 1;
    }
    // After the mouse reports, a plain key still reads as itself.
    term.type("z");
    EXPECT_EQ(display_getch(dwin.get()), 'z');
}

namespace {

// A clock that moves only when the test says so.
struct manual_clock {
    // now is static so that the lambda given to display_clock can read it without capturing
    // anything. The destructor sets display_clock back to a lambda that returns the steady clock.
    static inline std::chrono::steady_clock::time_point now{};
    manual_clock() { display_clock = [] { return now; }; }
    ~manual_clock() { display_clock = [] { return std::chrono::steady_clock::now(); }; }
    // Copying is disabled, so the clock is swapped in and restored once per instance.
    manual_clock(const manual_clock&) = delete;
    manual_clock& operator=(const manual_clock&) = delete;
    void advance(int ms) const { now += std::chrono::milliseconds(ms); }
};

} // namespace

TEST(TerminalInput, HeldScrollArrowRepeats)
{
    virtual_terminal::options o;
    o.pipe_input = true;
    virtual_terminal term(o);
    const manual_clock clock;
    display_window_ptr dwin = display_window_new(0, 0, 20, 12, "t");
    display_window_scrollbar(dwin.get(), 0, 4, 16);

    // The first press on the down arrow gives KEY_DOWN at once.
    term.type("\033[<0;20;11M"); // press on the down arrow (column 19, row 10)
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), KEY_DOWN);
    // 120 ms later, with no new input, the held arrow repeats.
    clock.advance(120);
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), KEY_DOWN) << "repeated after 120 ms";
    // Motion that stays on the arrow keeps the repeat going.
    term.type("\033[<32;20;11M"); // the pointer moves on the arrow
    clock.advance(120);
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), KEY_DOWN);
    // The release ends the repeat, and the next key is the q that follows it.
    term.type("\033[<0;20;11mq"); // released
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), 'q');

    // Mouse reports one at a time, as a hand makes them.
    term.type("\033[<0;20;11M");
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), KEY_DOWN);
    // The pointer leaves the arrow and is released, so after 120 ms the next key is z rather than
    // a repeat.
    term.type("\033[<32;5;5M\033[<0;5;5mz"); // the pointer leaves the arrow, then lets go
    clock.advance(120);
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), 'z');

    // The end of input while the button is held ends the repeat.
    term.type("\033[<0;20;11M");
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), KEY_DOWN);
    // Closing the pipe while the button is held makes the next read return Escape.
    term.close_input();
    EXPECT_EQ(display_scroll_getch(dwin.get(), true), DK_ESCAPE);
}
