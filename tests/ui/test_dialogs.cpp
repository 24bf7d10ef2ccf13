// The dialogues, driven by keys and mouse events on a virtual terminal.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/i18n.h"
#include "core/utils.h"
#include "support/tempdir.h"
#include "virtual_terminal.h"

namespace {

std::string numbered_lines(int n)
{
    std::string text;
    for (int i = 1; i <= n; i++)
        text += strf("line %02d\n", i);
    return text;
}

// The screen position of text in a snapshot.
struct spot {
    int x, y;
};
// Finds the first row holding text, then its column in that row. When the row is missing, both x
// and y are -1; tests use y >= 0 to mean found.
spot where(const screen_snapshot& s, const std::string& text)
{
    const int y = s.find_row(text);
    return {y < 0 ? -1 : s.find_col(y, text), y};
}

// Hot keys wrapped in KEY mark-up; on screen these show as "a) Attack" and so on.
const std::vector<std::string> actions{"`KEY`a`end`) Attack", "`KEY`b`end`) Block", "`KEY`c`end`) Cast"};

} // namespace

TEST(MessageWindow, LongTextOpensAtTheTopAndScrolls)
{
    virtual_terminal term;
    // Each key produces a snapshot. 'x' does not scroll, so it closes the window and is returned.
    term.input({key(KEY_NPAGE), key(KEY_PPAGE), key(KEY_END), key('k'), key('x')});
    EXPECT_EQ(display_show_message("help", numbered_lines(40), 0), 'x') << "the closing key is returned";

    ASSERT_GE(term.snapshots.size(), 5u);
    const screen_snapshot& first = term.snapshots[0];
    // 21 rows high on 24 lines: 19 visible; as narrow as the text and title allow.
    const spot top = where(first, "line 01");
    EXPECT_EQ(top.y, 2);
    EXPECT_TRUE(first.contains("line 19"));
    EXPECT_FALSE(first.contains("line 20"));
    EXPECT_EQ(first.at(top.y, top.x + 11).ch, "▲") << "as wide as the title needs: its length + 10";
    EXPECT_TRUE(first.contains(" Help "));

    // 19 visible rows: a page moves 18, so 1 + 18 = 19 is now at the top.
    EXPECT_EQ(where(term.snapshots[1], "line 19").y, 2) << "a page down is the visible lines - 1";
    EXPECT_EQ(where(term.snapshots[2], "line 01").y, 2) << "near the top a page up goes to the top";
    // The last line sits on row 2 + 19 - 1 = 20.
    EXPECT_EQ(where(term.snapshots[3], "line 40").y, 20) << "End shows the last lines";
    EXPECT_EQ(where(term.snapshots[4], "line 21").y, 2);
    EXPECT_FALSE(term.snapshots[4].contains("line 40"));
    EXPECT_FALSE(virtual_terminal::snapshot().contains("line")) << "closed";
}

TEST(MessageWindow, CloseButtonMouseAndColoursAcrossLines)
{
    virtual_terminal term;
    // 'j' scrolls down by one and the wheel (BUTTON5) by one more; Escape closes the window and is
    // returned.
    term.input({key('j'), mouse(0, 0, BUTTON5_PRESSED), key(DK_ESCAPE)});
    EXPECT_EQ(display_show_message("t", "`EMPH`one\ntwo\n`end`three\n" + numbered_lines(30), 0), DK_ESCAPE);
    // Scrolled by one: "two" opens the view and is still emphasised.
    const spot two = where(term.snapshots[1], "two");
    EXPECT_EQ(two.y, 2);
    // EMPH opened on the first line lasts across line breaks until `end`; on this window it draws
    // in the BLACK_2 pair.
    EXPECT_EQ(term.snapshots[1].at(two.y, two.x).pair, pair_of(BLACK_2));
    EXPECT_EQ(term.snapshots[1].at(two.y, two.x + 5).pair, pair_of(BLACK_2)) << "the line is filled in its colour";
    EXPECT_EQ(where(term.snapshots[2], "three").y, 2) << "the wheel scrolls";

    // A click on the close button acts as Escape.
    const screen_snapshot& s = term.snapshots[0];
    // The close button is found in the first snapshot, and the click is queued for a fresh window
    // of the same size.
    const spot close = where(s, "■");
    ASSERT_GE(close.y, 0);
    term.input({press(close.x, close.y)});
    EXPECT_EQ(display_show_message("t", numbered_lines(30), 0), DK_ESCAPE);

    // Text with percent signs and a stray backtick is shown as it is.
    term.input({key('q')});
    // The text is not used as a format string: percent signs print as they are, and a backtick
    // with no mark-up after it stays.
    display_show_message("t", "20% of %s and Bob`s", 0);
    EXPECT_TRUE(term.last().contains("20% of %s and Bob`s"));
}

TEST(MessageWindow, HistoryListsNewestFirstWithAlignedTurns)
{
    virtual_terminal term;
    auto log = log_new();
    // Each entry takes the time set before it.
    log_set_time(log.get(), 5);
    log_add_entry(log.get(), "%s", "You hit.");
    log_set_time(log.get(), 12);
    log_add_entry(log.get(), "%s", "20% of nothing");
    log_set_time(log.get(), 130);
    log_add_entry(log.get(), "%s", "Now.");

    term.input({key(DK_ESCAPE)});
    display_show_history(log.get(), "Message history");
    const screen_snapshot& s = term.last();
    // Turns are right-aligned to the widest, 130, so 12 and 5 are padded to three columns. Older
    // entries follow one row lower in the same column.
    const spot now = where(s, "130: Now.");
    ASSERT_GE(now.y, 0);
    EXPECT_EQ(where(s, " 12: 20% of nothing").y, now.y + 1);
    EXPECT_EQ(where(s, "  5: You hit.").y, now.y + 2);
    EXPECT_EQ(where(s, "  5: You hit.").x, now.x);
}

TEST(Popup, SizedByTextOrLimitedToTheScreen)
{
    virtual_terminal term;
    display_window_ptr popup = display_popup(3, 2, 0, "Title", "short message", 0);
    // The width is the text length 13 plus 4, and one line of text makes a height of 3. The text
    // starts at x 3 + 2 and y 2 + 1. Without a title no close button is drawn.
    EXPECT_EQ(popup->width, 13 + 4);
    EXPECT_EQ(popup->height, 3);
    screen_snapshot s = virtual_terminal::snapshot();
    EXPECT_EQ(where(s, "short message").x, 5);
    EXPECT_EQ(where(s, "short message").y, 3);
    EXPECT_FALSE(s.contains("■"));
    popup.reset();

    popup = display_popup(3, 20, 100, nullptr, "a text that needs more than one line in a narrow window", 2);
    // A width of 100 exceeds the 80 columns, so it is cut to 80 - x - 1.
    EXPECT_EQ(popup->width, 80 - 3 - 1);
    popup = display_popup(60, 0, 0, "a long title here", numbered_lines(3), 0);
    // Opened at column 60, the popup still ends within the screen; three lines plus two borders
    // give height 5.
    EXPECT_LE(popup->x1 + popup->width, 80);
    EXPECT_EQ(popup->height, 5);
}

TEST(Menu, InitialDisabledOptionAndHotKeys)
{
    virtual_terminal term;
    // 'b' only moves the bar to the disabled Block, and Enter there does not choose it. Down moves
    // on to Cast, and Enter returns its index 2.
    term.input({key('b'), key('\r'), key(KEY_DOWN), key('\r')});
    EXPECT_EQ(display_menu("Action", "What now?", actions, {false, true, false}, {}, 1), 2);

    const screen_snapshot& first = term.snapshots[0];
    // The bar pads each option to the widest: "a) Attack" has 9 columns, so "b) Block" gets one
    // extra space before ◄.
    const spot selected = where(first, "► a) Attack ◄");
    ASSERT_GE(selected.y, 0) << first.dump();
    EXPECT_EQ(first.at(selected.y, selected.x + 2).pair, pair_of(MAGENTA_2));
    EXPECT_EQ(where(first, "b) Block").y, selected.y + 1);
    // The selected option draws in MAGENTA_2, a disabled one in plain GREEN_2, and hot keys in
    // RED_2.
    EXPECT_EQ(first.at(selected.y + 1, where(first, "b) Block").x).pair, pair_of(GREEN_2)) << "disabled: plain";
    EXPECT_EQ(first.at(selected.y + 2, where(first, "c) Cast").x).pair, pair_of(RED_2)) << "hot key";
    EXPECT_EQ(where(first, "What now?").y + 2, selected.y) << "options two rows below the message";

    // The hot key of a disabled option only selects it.
    const screen_snapshot& after_b = term.snapshots[1];
    const spot block = where(after_b, "► b) Block  ◄");
    ASSERT_GE(block.y, 0) << after_b.dump();
    // A selected disabled option draws in GREY50_2 instead of the selection colour.
    EXPECT_EQ(after_b.at(block.y, block.x + 2).pair, pair_of(GREY50_2));
}

// A long title with short options and no message widens the window, so it shows whole.
TEST(Menu, TheTitleShowsWhole)
{
    virtual_terminal term;
    term.input({key(DK_ESCAPE)});
    // Escape returns -1.
    EXPECT_EQ(display_menu("Genocide which monster?", nullptr, {"`KEY`a`end`) ant", "`KEY`b`end`) bat"}, {}, {}, 0), -1);
    ASSERT_FALSE(term.snapshots.empty());
    EXPECT_TRUE(term.last().contains(" Genocide which monster? ")) << term.last().dump();
}

TEST(Menu, KeysWrapAndMouseChooses)
{
    virtual_terminal term;
    // Space chooses like Enter.
    term.input({key(KEY_UP), key(' ')});
    EXPECT_EQ(display_menu(nullptr, nullptr, actions), 2) << "up from the first wraps to the last";
    // Three downs from 0 go 1, 2, and wrap back to 0.
    term.input({key(KEY_DOWN), key(KEY_DOWN), key(KEY_DOWN), key(KEY_ENTER)});
    EXPECT_EQ(display_menu(nullptr, nullptr, actions), 0);
    term.input({key('C')});
    EXPECT_EQ(display_menu(nullptr, nullptr, actions), 2) << "hot keys compare in lower case";
    term.input({key(DK_ESCAPE)});
    EXPECT_EQ(display_menu(nullptr, nullptr, actions), -1);

    // 'z' matches no hot key. This call only draws the menu so the position of Cast can be read
    // for the clicks.
    term.input({key('z')});
    display_menu(nullptr, nullptr, actions);
    const spot cast = where(term.last(), "c) Cast");
    term.input({press(cast.x, cast.y)});
    EXPECT_EQ(display_menu(nullptr, nullptr, actions), 2);
    // One row above Cast is Block, which is disabled: the click only selects it, and Escape then
    // returns -1.
    term.input({press(cast.x, cast.y - 1), key(DK_ESCAPE)});
    EXPECT_EQ(display_menu(nullptr, nullptr, actions, {false, true, false}), -1) << "a click on a disabled option selects";
    EXPECT_TRUE(term.last().contains("► b) Block  ◄"));
}

TEST(Menu, DetailsColumnFollowsTheSelection)
{
    virtual_terminal term;
    term.input({key(KEY_DOWN), key(DK_ESCAPE)});
    // Only the selected option's detail is shown, in a column after a │ two columns to its left;
    // Down brings in the next detail.
    display_menu("Settings", "Pick one", actions, {}, {"first detail", "second detail", "third detail"}, 1);
    const screen_snapshot& s = term.snapshots[0];
    const spot detail = where(s, "second detail");
    ASSERT_GE(detail.y, 0) << s.dump();
    EXPECT_EQ(s.at(detail.y, detail.x - 2).ch, "│") << "a line between options and details";
    EXPECT_FALSE(s.contains("first detail"));
    EXPECT_TRUE(term.snapshots[1].contains("third detail"));
    EXPECT_EQ(where(s, "► b) Block  ◄").x, where(s, "Pick one").x) << "options from column 2";
}

TEST(Menu, AnchoredBesideACellAndKeptOnScreen)
{
    virtual_terminal term;
    term.input({key(DK_ESCAPE)});
    // The box opens one column right of the anchor, with its top on the anchor row.
    display_menu_at(5, 3, nullptr, "A cell", actions);
    EXPECT_EQ(where(term.last(), "┌").x, 6) << "one column right of the anchor";
    EXPECT_EQ(where(term.last(), "┌").y, 3);

    term.input({key(DK_ESCAPE)});
    // Near the bottom-right corner the box is pushed back so its ┘ lands on column 79, row 23, the
    // last cell of 80×24.
    display_menu_at(75, 22, nullptr, "A cell", actions);
    const spot corner = where(term.last(), "┘");
    EXPECT_EQ(corner.x, 79) << "moved left to fit";
    EXPECT_EQ(corner.y, 23) << "moved up to fit";
}

TEST(Menu, LongListsScrollWithTheSelection)
{
    virtual_terminal::options o;
    // 21 lines cannot hold 26 options. The first view does not reach z, and once the bar reaches z
    // the list has scrolled, with ▲ marking hidden rows above.
    o.lines = 21;
    virtual_terminal term(o);
    std::vector<std::string> options;
    for (char c = 'a'; c <= 'z'; c++)
        options.push_back(strf("`KEY`%c`end`) option %c", c, c));
    term.input({key(KEY_UP), key(KEY_UP), key(DK_ESCAPE)});
    display_menu(nullptr, nullptr, options, {true});
    EXPECT_TRUE(term.snapshots[0].contains("b) option b"));
    EXPECT_FALSE(term.snapshots[0].contains("z) option z"));
    EXPECT_TRUE(term.last().contains("► z) option z ◄"));
    EXPECT_TRUE(term.last().contains("▲"));
}

TEST(YesNo, AnswersAndDefaults)
{
    virtual_terminal term;
    struct answer_case {
        input_event key;
        bool yes;
    };
    // Each key is followed by Enter. Enter alone keeps the No selected at first, y and Y give yes,
    // n and Escape give no, and the up arrow moves the bar to Yes.
    const answer_case cases[] = {{key('\r'), false}, {key('y'), true}, {key('Y'), true}, {key('n'), false},
                                 {key(DK_ESCAPE), false}, {key(KEY_UP), true}};
    for (const auto& c : cases) {
        term.input({c.key, key('\r')});
        EXPECT_EQ(display_get_yesno("Really?"), c.yes) << c.key.key;
    }
    const screen_snapshot& s = term.snapshots[0];
    EXPECT_TRUE(s.contains("► No  ◄")) << "No is selected at first";
    EXPECT_EQ(s.at(where(s, "Yes").y, where(s, "Yes").x).pair, pair_of(RED_2));

    term.input({key('j')});
    // With the labels "Ja" and "Nein", 'j' answers yes.
    EXPECT_TRUE(display_get_yesno("Wirklich?", "Frage", "Ja", "Nein"));
}

TEST(TextInput, LimitEditingAndResult)
{
    temp_dir dir;
    virtual_terminal::options o;
    // The output file lets the test count the bell characters sent.
    o.output = dir.file("out");
    virtual_terminal term(o);

    const auto bells = [&] {
        const std::string sent = term.output();
        return std::count(sent.begin(), sent.end(), '\a');
    };
    // 46 'a' against a limit of 45: the last one is refused with a single beep, and 45 remain.
    term.keys(std::string(46, 'a') + "\r");
    const auto before = bells();
    EXPECT_EQ(display_get_string("Name", "Your name: ", nullptr, 45), std::string(45, 'a'));
    EXPECT_EQ(bells() - before, 1) << "the 46th character beeps";

    term.input({key('\r')});
    EXPECT_EQ(display_get_string("Name", "Your name: ", nullptr, 45), std::nullopt) << "empty is none";
    term.input({key('x'), key(DK_ESCAPE)});
    EXPECT_EQ(display_get_string("Name", "Your name: ", "Bob", 45), std::nullopt) << "cancelled";

    // Overwrite and insert, the three forms of Backspace, Delete, and a backtick.
    term.input({key(KEY_HOME), key(KEY_IC), key('R'), key(KEY_IC), key(KEY_END), key('`'), key('s'), key('!'),
                key(127), key(KEY_LEFT), key(KEY_LEFT), key(KEY_BACKSPACE), key(KEY_DC), key(KEY_END), key('x'),
                key(8), key('`'), key('s'), key(0xE9), key('\r')});
    EXPECT_EQ(display_get_string("Name", "Your name: ", "Bob", 45), "Ros`s");
    EXPECT_TRUE(term.last().contains("Ros`s")) << "a lone backtick is shown, not taken for mark-up";
}

TEST(TextInput, AnyPrintableCharacterOfTheLocale)
{
    virtual_terminal term;
    // UTF-8 input is taken byte by byte and kept as typed, both in the result and on screen.
    term.keys("Zo\xC3\xA9 \xE6\xBC\xA2\r");
    EXPECT_EQ(display_get_string("Name", "Your name: ", nullptr, 45), "Zo\xC3\xA9 \xE6\xBC\xA2");
    EXPECT_TRUE(term.last().contains("Zo\xC3\xA9 \xE6\xBC\xA2"));

    // Broken sequences and control characters are refused; the key after one still counts.
    term.keys("a\xC3" "b\xA9\x9B\r");
    EXPECT_EQ(display_get_string("Name", "Your name: ", nullptr, 45), "ab");

    // The limit is in columns: a wide character does not squeeze into the last one.
    term.keys("ab\xE6\xBC\xA2" "c\r");
    EXPECT_EQ(display_get_string("Name", "Your name: ", nullptr, 3), "abc");
}

TEST(TextInput, FieldPlacement)
{
    virtual_terminal term;
    term.input({key(DK_ESCAPE)});
    display_get_string("Name", "Your name: ", "Bob", 10);
    const screen_snapshot& s = term.last();
    const spot caption = where(s, "Your name:");
    const spot field = where(s, "Bob");
    EXPECT_EQ(field.y, caption.y) << "beside the caption";
    // The caption "Your name: " is 11 columns wide, and the field starts one column after it.
    EXPECT_EQ(field.x, caption.x + 11 + 1);
    EXPECT_EQ(s.at(field.y, field.x).pair, pair_of(GREY50_2));
    // The field's colour covers limit + 1 = 11 cells, so x + 10 is still part of it.
    EXPECT_EQ(s.at(field.y, field.x + 10).pair, pair_of(GREY50_2)) << "padded to the limit + 1";

    // A caption that fills the window puts the field on a row of its own.
    term.input({key(DK_ESCAPE)});
    // A 70-column caption leaves no room beside it on its row.
    const std::string caption_text(70, 'c');
    display_get_string(nullptr, caption_text.c_str(), "Bob", 45);
    const screen_snapshot& own = term.last();
    EXPECT_GT(where(own, "Bob").y, own.find_row("ccc"));
}

TEST(CountInput, KeysAndMouse)
{
    virtual_terminal term;
    struct count_case {
        std::vector<input_event> keys;
        int expected;
    };
    // With a default of 12: y and d accept it, n and Escape give 0. Typing replaces the selected
    // default, End 3 appends (123), Left 9 gives 192, Home 9 gives 912, Insert then 4 overwrites
    // the 1 (42), and each wheel-up adds one (14).
    const std::vector<count_case> cases = {
        {{key('y')}, 12},
        {{key('d')}, 12},
        {{key('n')}, 0},
        {{key(DK_ESCAPE)}, 0},
        {{key('5'), key('\r')}, 5},               // the offered number is selected: a digit replaces it
        {{key('5'), key('0'), key('\r')}, 50},
        {{key(127), key('3'), key('\r')}, 3},     // Backspace removes the selection
        {{key(KEY_DC), key('\r')}, 0},
        {{key(KEY_END), key('3'), key(KEY_ENTER)}, 123},
        {{key(KEY_LEFT), key('9'), key('\r')}, 192}, // the arrows move the cursor and insert
        {{key(KEY_HOME), key('9'), key('\r')}, 912},
        {{key(KEY_END), key(127), key('\r')}, 1},
        {{key(KEY_HOME), key(KEY_IC), key('4'), key('\r')}, 42}, // overwrites after Insert
        {{mouse(0, 0, BUTTON4_PRESSED), mouse(0, 0, BUTTON4_PRESSED), key('\r')}, 14},
        {{key(KEY_C3), key('\r')}, 3}, // the keypad's 3 is a digit
    };
    for (const auto& c : cases) {
        // The events are queued one by one in reverse yet must arrive in the listed order, so each
        // term.input call places its events ahead of those already waiting.
        for (auto it = c.keys.rbegin(); it != c.keys.rend(); ++it)
            term.input({*it});
        EXPECT_EQ(display_get_count("How many? ", 12), c.expected) << c.keys.front().key;
    }

    term.input({key(KEY_DC), key('1'), key('2'), key('3'), key('4'), key('5'), key('6'), key('7'), key('8'), key('\r')});
    // Delete clears the default; of the eight digits only seven are kept.
    EXPECT_EQ(display_get_count("How many? ", 0), 1234567) << "at most 7 digits";
    term.input({mouse(0, 0, BUTTON5_PRESSED), key('\r')});
    EXPECT_EQ(display_get_count("How many? ", 0), 0) << "not below 0";

    // This is the screen of the wheel-down call; OK is selected and sits two rows below the
    // prompt.
    const screen_snapshot& s = term.last();
    const spot ok = where(s, " OK ");
    ASSERT_GE(ok.y, 0);
    EXPECT_EQ(s.at(ok.y, ok.x).pair, pair_of(MAGENTA_2));
    EXPECT_EQ(where(s, "How many?").y + 2, ok.y);
    term.input({key('\r')});
    display_get_count("How many? ", 50);
    const screen_snapshot& offered = term.last();
    const spot fifty = where(offered, "50");
    ASSERT_GE(fifty.y, 0);
    EXPECT_TRUE(offered.at(fifty.y, fifty.x).attrs & A_REVERSE) << "the offered number shows as selected";
    EXPECT_TRUE(offered.at(fifty.y, fifty.x + 1).attrs & A_REVERSE);

    // End then 4 turns 7 into 74; a click one column into " OK " accepts it.
    term.input({key(KEY_END), key('4'), press(ok.x + 1, ok.y)});
    EXPECT_EQ(display_get_count("How many? ", 7), 74) << "a click on OK accepts";
}

TEST(Compass, OnlyAvailableDirections)
{
    virtual_terminal term;
    std::array<bool, GD_MAX> north_only{};
    north_only[GD_NORTH] = true;
    // With only north offered, '4' and 'h' (west) are refused, and Escape gives GD_NONE.
    term.input({key('4'), key('h'), key(DK_ESCAPE)});
    EXPECT_EQ(display_get_direction("Open", "In which direction?", &north_only), GD_NONE);
    const screen_snapshot& s = term.snapshots[0];
    const spot eight = where(s, "8");
    ASSERT_GE(eight.y, 0);
    // The offered digit draws in CYAN_2, and the digits of directions not offered are left out.
    EXPECT_EQ(s.at(eight.y, eight.x).pair, pair_of(CYAN_2));
    EXPECT_FALSE(s.contains("7")) << s.dump();
    EXPECT_FALSE(s.contains("4"));
    EXPECT_EQ(s.at(eight.y + 1, eight.x).ch, "|") << "compass art below the digit";
    EXPECT_TRUE(s.contains("In which direction?"));

    term.input({key('k')});
    EXPECT_EQ(display_get_direction("Open", "In which direction?", &north_only), GD_NORTH);
}

TEST(Compass, KeysAndClicks)
{
    virtual_terminal term;
    struct direction_case {
        int key;
        direction dir;
    };
    const direction_case cases[] = {
        {'1', GD_SW},    {'b', GD_SW},       {KEY_END, GD_SW},   {KEY_C1, GD_SW},   {'j', GD_SOUTH},
        {DK_C2, GD_SOUTH}, {KEY_NPAGE, GD_SE}, {'h', GD_WEST},   {DK_B1, GD_WEST},  {KEY_RIGHT, GD_EAST},
        {'7', GD_NW},    {KEY_HOME, GD_NW},  {KEY_UP, GD_NORTH}, {'u', GD_NE},      {KEY_A3, GD_NE},
    };
    for (const auto& c : cases) {
        // '5' and '.' ask for the current cell, which is not offered by default, so only the third
        // key decides. The keys cover digits, h/j/k/l-style letters, arrows, keypad codes and DK
        // codes.
        term.input({key('5'), key('.'), key(c.key)});
        EXPECT_EQ(display_get_direction(nullptr, "Where?"), c.dir) << c.key << ": here is not offered by default";
    }
    std::array<bool, GD_MAX> all{};
    all.fill(true);
    term.input({key('.')});
    // With every direction allowed, '.' gives GD_CURR.
    EXPECT_EQ(display_get_direction(nullptr, "Where?", &all), GD_CURR);

    // The digit 9 is found on an earlier screen, and a click on it chooses north-east.
    const spot nine = where(term.snapshots[0], "9");
    term.input({press(nine.x, nine.y)});
    EXPECT_EQ(display_get_direction(nullptr, "Where?"), GD_NE);
}

// Every dialogue on terminals from the smallest to the usual size. Below the game's
// size the keys are held back under the notice, and each dialogue ends with the input.
TEST(SmallTerminal, EveryDialogueOpensAndCloses)
{
    struct size {
        int lines, cols;
    };
    // One terminal made smaller and smaller, as a player would drag its window.
    virtual_terminal term;
    // The sizes run from 24×80 down to a single cell, reusing one terminal.
    for (const size sz : {size{24, 80}, size{12, 30}, size{6, 12}, size{3, 5}, size{1, 1}}) {
        SCOPED_TRACE(strf("%dx%d", sz.lines, sz.cols));
        resize_term(sz.lines, sz.cols);
        const bool plays = sz.lines >= 21 && sz.cols >= 78;
        auto log = log_new();
        log_add_entry(log.get(), "%s", "A message of the current turn.");

        // Each dialogue gets its keys queued before it opens. Below the playable size the results
        // are the cancelled ones: -1, false, no string, 0, GD_NONE.
        term.input({key(KEY_END), key(DK_ESCAPE)});
        EXPECT_EQ(display_show_message("A title", numbered_lines(30) + std::string(200, 'w'), 4), DK_ESCAPE);
        term.input({key(DK_ESCAPE)});
        display_show_history(log.get(), "Message history");
        // Opened at the bottom-right cell, the popup must still end within the columns.
        display_window_ptr popup = display_popup(sz.cols - 1, sz.lines - 1, 0, "Pop", "some text for a pop-up", 2);
        EXPECT_LE(popup->x1 + popup->width, sz.cols);
        popup.reset();
        term.input({key(KEY_DOWN), key(KEY_DOWN), key('\r')});
        EXPECT_EQ(display_menu("Menu", "Choose an option from this list", actions, {}, {"d1", "d2", "d3"}), plays ? 2 : -1);
        term.input({key(DK_ESCAPE)});
        // The anchor lies beyond the screen; the menu must still open and close without trouble,
        // and Escape gives -1.
        EXPECT_EQ(display_menu_at(sz.cols + 5, sz.lines + 5, nullptr, "anchored", actions), -1);
        term.input({key('y')});
        EXPECT_EQ(display_get_yesno("Are you sure you want to quit?"), plays);
        term.keys(std::string(50, 'n') + "\r");
        EXPECT_EQ(display_get_string("Name", "What is your name? ", "Bob", 45).has_value(), plays);
        term.input({key('7'), key('\r')});
        EXPECT_EQ(display_get_count("How many arrows do you want to drop? ", 3), plays ? 7 : 0);
        term.input({key('l')});
        EXPECT_EQ(display_get_direction("Close", "In which direction?"), plays ? GD_EAST : GD_NONE);
        // Each dialogue must have closed its window, so none remain after a round.
        EXPECT_TRUE(windows.empty());
    }
}
