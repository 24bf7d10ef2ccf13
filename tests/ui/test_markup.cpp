// The mark-up printer and the measuring of UTF-8 text in display columns.
#include <gtest/gtest.h>

#include "core/utils.h"
#include "virtual_terminal.h"

namespace {

constexpr attr_t NO_ATTR = static_cast<attr_t>(COLOURLESS);

// A window whose drawn row 1 is read back after printing text with mark-up.
struct printed {
    std::string row;
    screen_snapshot screen;
    attr_t end_attr;
};

printed print_in_window(const std::string& text, int width = 40)
{
    display_window_ptr dwin = display_window_new(0, 0, width, 3, nullptr);
    printed p;
    p.end_attr = mvwcprintw(dwin->window, colour_attr(BLUE_2), NO_ATTR, WHITE_2, 1, 1, "%s", text.c_str());
    display_draw();
    p.screen = virtual_terminal::snapshot();
    p.row = p.screen.row(1);
    return p;
}

} // namespace

TEST(Markup, TagsColourTextInWindowsAndOnTheScreen)
{
    virtual_terminal term;
    printed p = print_in_window("`KEY`a`end`) attack `EMPH`now");
    EXPECT_EQ(p.row.substr(3, 13), "a) attack now");
    EXPECT_EQ(p.screen.at(1, 1).pair, pair_of(RED_2));
    EXPECT_EQ(p.screen.at(1, 2).pair, pair_of(BLUE_2)) << "end returns to the default";
    EXPECT_EQ(p.screen.at(1, 11).pair, pair_of(BLACK_2));
    EXPECT_EQ(p.end_attr, colour_attr(BLACK_2)) << "the colour in force is passed on to the next line";

    // Palette names mean nothing in windows: the text keeps the window's colour.
    p = print_in_window("`LIGHT_MAGENTA`pink`BLACK`dark");
    EXPECT_EQ(p.screen.at(1, 1).pair, pair_of(BLUE_2));
    EXPECT_EQ(p.screen.at(1, 5).pair, pair_of(BLUE_2));

    // On the main screen they are the palette's colours.
    mvwcprintw(stdscr, colour_attr(WHITE), NO_ATTR, BLACK, 20, 0, "%s", "`LIGHT_MAGENTA`pink`end` plain");
    display_draw();
    const screen_snapshot s = virtual_terminal::snapshot();
    EXPECT_EQ(s.row(20).substr(0, 10), "pink plain");
    EXPECT_EQ(s.at(20, 0).pair, pair_of(LIGHT_MAGENTA));
    EXPECT_EQ(s.at(20, 5).pair, pair_of(WHITE));
}

TEST(Markup, ReadyMadeTextIsPrintedAsItIs)
{
    virtual_terminal term;
    struct text_case {
        const char* text;
        const char* shown;
    };
    const text_case cases[] = {
        {"Bob`s axe", "Bob`s axe"},        // a lone backtick in a typed name
        {"`", "`"},                        //
        {"trailing`", "trailing`"},        //
        {"``doubled", "`doubled"},         // an escaped backtick
        {"20% of %s %d %n", "20% of %s %d %n"}, // never a format
        {"tab\there", "tab here"},         // control characters take one blank
    };
    for (const auto& c : cases) {
        const printed p = print_in_window(c.text);
        EXPECT_EQ(p.row.substr(3, std::string(c.shown).size()), c.shown) << c.text;
    }
}

TEST(Markup, EscapedTypedTextIsShownAsTyped)
{
    virtual_terminal term;
    const std::string typed = "a`b `EMPH`big` c`";
    const std::string escaped = markup_escape(typed);
    EXPECT_EQ(markup_strip(escaped), typed);
    EXPECT_EQ(text_width({escaped}), text_columns(typed));

    const printed p = print_in_window("`EMPH`" + escaped + "`end` x");
    EXPECT_EQ(p.row.substr(3, typed.size() + 2), typed + " x");
    for (int x = 1; x <= static_cast<int>(typed.size()); x++)
        EXPECT_EQ(p.screen.at(1, x).pair, pair_of(BLACK_2)) << "no tag opened or closed inside, at " << x;
    EXPECT_EQ(p.screen.at(1, static_cast<int>(typed.size()) + 2).pair, pair_of(BLUE_2));

    // Wrapped lines measure each backtick as the column it takes, and keep it escaped.
    const text lines = markup_wrap(escaped + " " + escaped + " " + escaped, static_cast<int>(typed.size()), 0);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines)
        EXPECT_EQ(markup_strip(line), typed);

    // A menu with a typed name keeps its hot keys and shows the name.
    term.input({key('b')});
    EXPECT_EQ(display_menu("Settings", nullptr, {"`KEY`a`end`) " + escaped, "`KEY`b`end`) back"}), 1);
    EXPECT_TRUE(term.last().contains("a) " + typed));
}

TEST(Markup, PrintingStopsAtTheWindowBorder)
{
    virtual_terminal term;
    const printed p = print_in_window("a line much longer than the small window", 12);
    EXPECT_EQ(p.row.substr(0, 16), "│a line muc│") << "no wrap, border kept";
    EXPECT_EQ(p.screen.row(2).substr(0, 9), "└──") << "nothing spilled into the next row";
}

TEST(Markup, WidthsCountDisplayColumns)
{
    virtual_terminal term;
    EXPECT_EQ(text_columns("Müller"), 6);
    EXPECT_EQ(text_columns("日本"), 4);
    EXPECT_EQ(text_cut("日本語", 5), "日本");
    EXPECT_EQ(text_pad("日本", 5), "日本 ");
    EXPECT_EQ(text_pad("Müller", 3), "Mül");
    EXPECT_EQ(text_width({"`KEY`a`end`) ä", "abc"}), 4) << "mark-up takes no room";

    const printed p = print_in_window("日本x é");
    EXPECT_EQ(p.screen.at(1, 1).ch, "日");
    EXPECT_EQ(p.screen.at(1, 5).ch, "x") << "wide characters take two cells";
    EXPECT_EQ(p.screen.at(1, 7).ch, "é");

    // A wide character that does not fit is left out rather than cut in half.
    const printed narrow = print_in_window("ab日", 4);
    EXPECT_EQ(narrow.screen.at(1, 3).ch, "│");
}

TEST(Markup, AsciiStandInsWithoutUtf8Locale)
{
    virtual_terminal::options o;
    o.locale = "C";
    virtual_terminal term(o);
    EXPECT_STREQ(display_glyph_text(DG_UARROW), "^");
    const printed p = print_in_window("caf\xc3\xa9", 10);
    EXPECT_EQ(p.row.substr(0, 6), "|caf? ") << "non-ASCII text shows as ?";
    EXPECT_EQ(p.screen.at(0, 0).ch, "+");
    EXPECT_EQ(p.screen.at(0, 1).ch, "-");
}
