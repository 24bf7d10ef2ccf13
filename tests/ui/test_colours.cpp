// Colour names, schemes, colour pairs and how they reach terminals of every kind.
#include <gtest/gtest.h>

#include "support/tempdir.h"
#include "ui/colours.h"
#include "virtual_terminal.h"

// Names and values convert in both directions. An unknown colour name gives BLACK, an unknown
// scheme name gives TRADITIONAL, and COLOURLESS has the empty name.
TEST(ColourNames, ConvertBothWays)
{
    EXPECT_EQ(colour_t_value("LUMINOUS_RED"), 197u);
    EXPECT_EQ(colour_t_value("NO_SUCH_COLOUR"), BLACK);
    EXPECT_STREQ(colour_t_string(static_cast<colour_t>(255)), "GREY93");
    EXPECT_STREQ(colour_t_string(COLOURLESS), "");
    // Round trip over all 256 values: each name must look up to its own value, so no two colours
    // can share a name.
    for (std::uint32_t c = 0; c < 256; c++)
        EXPECT_EQ(colour_t_value(colour_t_string(static_cast<colour_t>(c))), c);

    EXPECT_EQ(ui_colour_scheme_value("MELLOW"), MELLOW);
    EXPECT_EQ(ui_colour_scheme_value("PINK"), TRADITIONAL);
    EXPECT_STREQ(ui_colour_scheme_string(FODDER), "FODDER");
}

TEST(ColourNames, LookupDependsOnTheBackground)
{
    struct lookup_case {
        const char* name;
        colour_t bg;
        colour_t expected;
    };
    // Interface names such as EMPH resolve by the background: on WHITE_2 to a dark colour, on
    // BLUE_2 to BLACK. Plain colour names give way to BLACK on WHITE_2 but keep their value on
    // BLACK. Unknown names give BLACK.
    const lookup_case cases[] = {
        {"EMPH", WHITE_2, BLACK_2},        {"TITLE", WHITE_2, CYAN_2},      {"KEY", WHITE_2, RED_2},
        {"LIGHT_MAGENTA", WHITE_2, BLACK}, {"LIGHT_MAGENTA", BLACK, LIGHT_MAGENTA}, {"NONSENSE", BLACK, BLACK},
        {"EMPH", BLUE_2, BLACK},           {"LUMINOUS_RED", BLACK, LUMINOUS_RED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colour_lookup(c.name, c.bg), c.expected) << c.name << " on " << c.bg;
    // Pins the result as a plain number, so the enum value and the palette index have to agree.
    EXPECT_EQ(colour_lookup("LIGHT_MAGENTA", BLACK), 164u);
}

TEST(ColourPalette, StandardValuesAndNearestColours)
{
    // The components use the 0..1000 scale of curses colour content; index 232 is expected to have
    // equal red and blue.
    EXPECT_EQ(colour_standard_rgb(196).r, 1000);
    EXPECT_EQ(colour_standard_rgb(196).g, 0);
    EXPECT_EQ(colour_standard_rgb(231).b, 1000);
    EXPECT_EQ(colour_standard_rgb(232).r, colour_standard_rgb(232).b);
    EXPECT_EQ(colour_standard_rgb(9).r, 1000);

    // The second and third arguments give the start and the size of the range searched: 16 and 240
    // cover indices 16..255, which holds the expected 196.
    EXPECT_EQ(colour_nearest({500, 0, 0}, 0, 16), 1);
    EXPECT_EQ(colour_nearest({1000, 1000, 1000}, 0, 8), 7);
    // The fourth argument is a colour to skip, so black's nearest among the first 8 cannot be 0.
    EXPECT_NE(colour_nearest({0, 0, 0}, 0, 8, 0), 0) << "the nearest but the background";
    EXPECT_EQ(colour_nearest({1000, 0, 0}, 16, 240), 196);
}

namespace {

// A colour's components as curses reports them.
struct rgb_content {
    short r, g, b;
};

// Reads the colour's current definition from curses, so a test sees what colours_init actually set
// rather than a table.
rgb_content content(colour_t c)
{
    rgb_content v{};
    color_content(static_cast<short>(c), &v.r, &v.g, &v.b);
    return v;
}

// Reads the foreground and background of the pair that pair_of gives c; -1 remains if pair_content
// fills nothing.
std::pair<short, short> pair_colours(colour_t c)
{
    short fg = -1, bg = -1;
    pair_content(pair_of(c), &fg, &bg);
    return {fg, bg};
}

} // namespace

TEST(ColourSchemes, RedefineTheInterfaceColoursAndPairs)
{
    virtual_terminal term;
    // Redefining colours needs a terminal that allows it; without that the checks below would be
    // meaningless, so the test stops here.
    ASSERT_TRUE(can_change_color());
    colours_init(TRADITIONAL);

    EXPECT_EQ(content(WHITE_2).r, 500);
    EXPECT_EQ(content(WHITE_2).g, 0);
    EXPECT_EQ(content(RED_2).g, 843);
    EXPECT_EQ(pair_of(LUMINOUS_RED), LUMINOUS_RED) << "pair numbers equal colour numbers";
    // Palette colours are drawn on BLACK, while the interface pairs combine scheme colours;
    // MAGENTA_2 is WHITE_2 on BLUE_2.
    EXPECT_EQ(pair_colours(LUMINOUS_RED), std::make_pair(short(LUMINOUS_RED), short(BLACK)));
    EXPECT_EQ(pair_colours(BLUE_2), std::make_pair(short(BLUE_2), short(WHITE_2)));
    EXPECT_EQ(pair_colours(RED_2), std::make_pair(short(RED_2), short(WHITE_2)));
    EXPECT_EQ(pair_colours(MAGENTA_2), std::make_pair(short(WHITE_2), short(BLUE_2)));
    EXPECT_EQ(pair_colours(GREY50_2), std::make_pair(short(WHITE_2), short(BLACK_2)));

    // Switching back in the settings restores the traditional look at once.
    colours_init(MELLOW);
    EXPECT_EQ(content(WHITE_2).r, 212);
    EXPECT_EQ(content(BLUE_2).b, 949);
    // Going back must restore the earlier values, so colours_init redefines each interface colour
    // instead of leaving MELLOW's in place.
    colours_init(TRADITIONAL);
    EXPECT_EQ(content(WHITE_2).r, 500);
    EXPECT_EQ(content(BLUE_2).b, 850);

    // A scheme number past the end falls back to TRADITIONAL; CYAN_2's blue component is the value
    // checked.
    colours_init(UI_COLOUR_SCHEME_MAX + 3);
    EXPECT_EQ(content(CYAN_2).b, 365) << "an unknown scheme is the traditional one";
}

// The output file captures the bytes that were sent. At shutdown the palette reset (OSC 104) must
// be sent, and mouse motion mode 1002 must be both switched on and off.
TEST(ColourSchemes, TerminalColoursAreGivenBackAtExit)
{
    temp_dir dir;
    {
        virtual_terminal::options o;
        o.output = dir.file("out");
        virtual_terminal term(o);
        colours_init(RETROBOX);
        display_shutdown();
        const std::string sent = term.output();
        EXPECT_NE(sent.find("\033]104\007"), std::string::npos) << "the terminal resets its own palette";
        EXPECT_NE(sent.find("\033[?1002h"), std::string::npos) << "motion reports for dragging";
        EXPECT_NE(sent.find("\033[?1002l"), std::string::npos);
    }
}

// screen-256color cannot redefine colours, so each scheme is approximated with the nearest
// existing colours in 16..255. values[0] is the scheme's background and values[2] its text colour.
TEST(ColourSchemes, ApproximatedWhereColoursCannotBeRedefined)
{
    virtual_terminal::options o;
    o.type = "screen-256color";
    virtual_terminal term(o);
    ASSERT_FALSE(can_change_color());

    for (int scheme = 0; scheme < UI_COLOUR_SCHEME_MAX; scheme++) {
        colours_init(scheme);
        const auto& values = ui_colour_schemes[static_cast<std::size_t>(scheme)];
        const auto [fg, bg] = pair_colours(BLUE_2);
        EXPECT_NE(bg, WHITE_2) << "the palette's white would be shown";
        EXPECT_NE(fg, bg);
        EXPECT_EQ(bg, colour_nearest(values[0], 16, 240)) << ui_colour_scheme_string(static_cast<ui_colour_scheme>(scheme));
        EXPECT_EQ(fg, colour_nearest(values[2], 16, 240));
        // The selection pair reverses the approximated text colour and background, so it stays
        // distinct on every scheme.
        EXPECT_EQ(pair_colours(MAGENTA_2).second, fg) << "the selection bar is text colour on background";
    }
    // Colours outside the interface set keep the terminal's own pair.
    EXPECT_EQ(pair_colours(LUMINOUS_RED).first, LUMINOUS_RED) << "the rest of the palette is the terminal's own";
}

TEST(ColourSchemes, EightColoursUseTheNearestWithBold)
{
    virtual_terminal::options o;
    o.type = "xterm";
    virtual_terminal term(o);
    ASSERT_EQ(COLORS, 8);
    colours_init(TRADITIONAL);

    // With only 8 colours, every colour 1..255 still gets a pair inside COLOR_PAIRS, and its
    // foreground differs from its background, so no text disappears.
    for (std::uint32_t c = 1; c < 256; c++) {
        const short pair = pair_of(static_cast<colour_t>(c));
        ASSERT_GT(pair, 0) << colour_t_string(static_cast<colour_t>(c));
        ASSERT_LT(pair, COLOR_PAIRS);
        short fg, bg;
        pair_content(pair, &fg, &bg);
        EXPECT_NE(fg, bg) << colour_t_string(static_cast<colour_t>(c));
    }
    EXPECT_EQ(pair_colours(LUMINOUS_RED), std::make_pair(short(COLOR_RED), short(COLOR_BLACK)));
    // Brightness that 8 colours cannot show is given back with A_BOLD; dark colours stay without
    // it.
    EXPECT_TRUE(colour_attr(LUMINOUS_RED) & A_BOLD) << "bright red is red in bold";
    EXPECT_FALSE(colour_attr(DARK_BURGUNDY) & A_BOLD);
    EXPECT_EQ(pair_colours(BLUE_2).second, COLOR_RED) << "traditional windows are dark red";
}

TEST(ColourSchemes, MonochromeTerminalsUseVideoAttributes)
{
    virtual_terminal::options o;
    o.type = "xterm-mono";
    virtual_terminal term(o);
    ASSERT_FALSE(has_colors());
    // Without colours, attributes stand in for pairs: the selection uses A_REVERSE and BLUE_2
    // falls back to pair 0.
    EXPECT_TRUE(colour_attr(MAGENTA_2) & A_REVERSE) << "the selection bar stays visible";
    EXPECT_EQ(PAIR_NUMBER(colour_attr(BLUE_2)), 0);
}
