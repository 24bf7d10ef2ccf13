// Windows and dialogues while the terminal shrinks below the game's size and grows again.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "core/i18n.h"
#include "core/utils.h"
#include "virtual_terminal.h"

namespace {

// Resizes the terminal before given key reads (counted from 1), as a player
// dragging the terminal's corner while a dialogue waits.
class resizing_terminal : public virtual_terminal {
public:
    // Each entry maps a read number to the (lines, cols) passed to resize_term, so {1, {20, 70}}
    // makes the terminal 20 lines by 70 columns before the first read.
    explicit resizing_terminal(std::map<int, std::pair<int, int>> sizes) : sizes_(std::move(sizes))
    {
        // The hook lambda has no captures and reaches this object through the static pointer. Only
        // the resizing_terminal built most recently is served.
        current = this;
        display_before_key = [] {
            resizing_terminal* t = current;
            // reads_ is incremented before the lookup, so the first read is number 1; a read not
            // in the map leaves the size as it is.
            if (auto it = t->sizes_.find(++t->reads_); it != t->sizes_.end())
                resize_term(it->second.first, it->second.second);
            // One snapshot is pushed per read, after any resize and before the key is handed back.
            t->snapshots.push_back(snapshot());
        };
    }
    ~resizing_terminal() { current = nullptr; }

private:
    static inline resizing_terminal* current = nullptr;
    std::map<int, std::pair<int, int>> sizes_;
    int reads_ = 0;
};

const char* const NOTICE = "Please enlarge the terminal";

// 40 lines are more than a 25-line screen can hold, so the help window has to scroll.
std::string numbered_lines(int n)
{
    std::string text;
    for (int i = 1; i <= n; i++)
        text += strf("line %02d\n", i);
    return text;
}

} // namespace

TEST(SmallTerminal, NoticeLiesOverAnOpenWindowThatTakesNoKeys)
{
    // Read 1 finds the terminal at 70 x 20, read 4 back at 90 x 25.
    resizing_terminal term({{1, {20, 70}}, {4, {25, 90}}});
    // The first KEY_RESIZE comes with the terminal at 70 x 20, x and Space are read under the
    // notice, and the second KEY_RESIZE comes back at 90 x 25. Then q closes the window and is
    // returned.
    term.input({key(KEY_RESIZE), key('x'), key(' '), key(KEY_RESIZE), key('q')});
    EXPECT_EQ(display_show_message("Help", numbered_lines(40), 0), 'q') << "x and Space act on nothing while small";

    ASSERT_GE(term.snapshots.size(), 5u);
    const screen_snapshot& small = term.snapshots[1];
    EXPECT_TRUE(small.contains(NOTICE)) << small.dump();
    EXPECT_FALSE(small.contains("line 01")) << "the window is under the notice";
    const screen_snapshot& grown = term.snapshots[4];
    EXPECT_FALSE(grown.contains(NOTICE));
    EXPECT_TRUE(grown.contains("line 01")) << "not scrolled by the keys typed while small";
    EXPECT_TRUE(grown.contains("line 20")) << "as high as the grown screen allows: " << grown.dump();
    EXPECT_FALSE(grown.contains("line 21"));
}

TEST(SmallTerminal, MenuIgnoresItsKeysUntilGrownAndIsLaidOutAgain)
{
    const std::vector<std::string> options{"`KEY`a`end`) New Game", "`KEY`b`end`) Configure Settings",
                                           "`KEY`q`end`) Quit Game"};
    // At 4 x 12 the 'a' is ignored; once the terminal grows back, 'b' picks the second option,
    // index 1.
    resizing_terminal term({{1, {4, 12}}, {3, {25, 90}}});
    term.input({key(KEY_RESIZE), key('a'), key(KEY_RESIZE), key('b')});
    EXPECT_EQ(display_menu("Morvu", "You have reached difficulty level 0.", options), 1);
    EXPECT_TRUE(term.snapshots[1].contains("Please")) << term.snapshots[1].dump();
    EXPECT_TRUE(term.snapshots[3].contains("You have reached difficulty level 0.")) << term.snapshots[3].dump();
    EXPECT_FALSE(term.snapshots[3].contains("▼")) << "all options fit again: no scroll bar";
}

TEST(SmallTerminal, TextInputOpenedSmallGetsItsFullFieldBack)
{
    // The terminal shrinks before read 1 and grows back before read 2, so the name is typed into a
    // field at full size.
    resizing_terminal term({{1, {4, 12}}, {2, {25, 90}}});
    term.input({key(KEY_RESIZE), key(KEY_RESIZE), key('B'), key('o'), key('b'), key('b'), key('y'), key('\r')});
    EXPECT_EQ(display_get_string("Choose your name", "By what name shall you be called?", nullptr, 45), "Bobby")
        << "five letters fit again";
    const screen_snapshot& s = term.last();
    const int y = s.find_row("By what name shall you be called?");
    ASSERT_GE(y, 0) << s.dump();
    const int field = s.find_col(y, "Bobby");
    ASSERT_GE(field, 0) << s.dump();
    // The cell 45 columns right of the field's start still has the field's grey, so the field is
    // laid out at full width again.
    EXPECT_EQ(s.at(y, field + 45).pair, pair_of(GREY50_2)) << "the field is 46 columns wide again";
}

TEST(SmallTerminal, OnlyTheQuitKeysQuestionAnswersWhileSmall)
{
    resizing_terminal term({{1, {10, 40}}, {3, {25, 90}}});
    term.input({key(KEY_RESIZE), key('y'), key(KEY_RESIZE), key('\r')});
    // The y typed while small is dropped, and the Enter after growing takes the default answer,
    // no.
    EXPECT_FALSE(display_get_yesno("Do you want to continue resting?")) << "the y typed under the notice is swallowed";
    EXPECT_FALSE(term.snapshots[1].contains("Do you want")) << term.snapshots[1].dump();

    // The size map covers only reads 1 and 3, so the terminal is shrunk directly here. KEY_RESIZE
    // and Ctrl-Q are still returned while small, and the quit question alone accepts y over the
    // notice.
    resize_term(10, 40);
    term.input({key(KEY_RESIZE), key(DK_CTRL('q')), key('y')});
    EXPECT_EQ(display_getch(), KEY_RESIZE);
    EXPECT_EQ(display_getch(), DK_CTRL('q'));
    EXPECT_TRUE(display_get_yesno("Are you sure you want to quit?"));
    EXPECT_TRUE(term.last().contains("Are you sure")) << "shown over the notice: " << term.last().dump();
}
