// Colour schemes, colour pairs and the colours of mark-up tags.
#include "ui/colours.h"

#include <algorithm>
#include <climits>
#include <map>
#include <utility>

#include "ui/display_internal.h"

namespace {

constexpr int PALETTE_SIZE = 256;

// The colour pair and video attributes that show each palette colour.
std::array<short, PALETTE_SIZE> pair_of{};
std::array<attr_t, PALETTE_SIZE> extra_of{};
// Whether the terminal's own palette was changed and must be given back.
bool palette_changed = false;

// A distance weighted for the eye ("redmean"), good enough to pick look-alikes.
long colour_distance(colour_rgb a, colour_rgb b)
{
    const long mean_r = (a.r + b.r) / 2;
    const long dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return ((2000 + mean_r) * dr * dr) / 1000 + 4 * dg * dg + ((3000 - mean_r) * db * db) / 1000;
}

bool is_ui_colour(int c)
{
    return std::find(ui_colours.begin(), ui_colours.end(), static_cast<colour_t>(c)) != ui_colours.end();
}

// The colour a palette entry is meant to show, with the scheme applied.
colour_rgb intended_rgb(int c, const std::array<colour_rgb, 6>& scheme)
{
    for (std::size_t i = 0; i < ui_colours.size(); i++)
        if (static_cast<int>(ui_colours[i]) == c)
            return scheme[i];
    return colour_standard_rgb(c);
}

// Foreground and background of the pair that shows colour c.
std::pair<int, int> pair_colours(int c)
{
    switch (c) {
    case BLACK_2:
    case BLUE_2:
    case GREEN_2:
    case CYAN_2:
    case RED_2:
        return {c, WHITE_2};
    case MAGENTA_2:
        return {WHITE_2, BLUE_2};
    case GREY50_2:
        return {WHITE_2, BLACK_2};
    default:
        return {c, BLACK};
    }
}

// How a terminal shows a palette colour: a colour of its own, bright (bold) or not.
struct shown_colour {
    int colour;
    bool bold;
};

// Chooses the terminal colours that stand in for the palette on a terminal with
// fewer than 256 colours, or with 256 that cannot be redefined.
class palette_map {
public:
    palette_map(int colours, bool redefine, const std::array<colour_rgb, 6>& scheme)
        : colours_(colours), redefine_(redefine), scheme_(scheme)
    {
    }

    shown_colour shown(int c) const
    {
        if (colours_ >= PALETTE_SIZE) {
            if (redefine_ || !is_ui_colour(c))
                return {c, false};
            // The basic 16 differ from terminal to terminal; the rest are standard.
            return {colour_nearest(intended_rgb(c, scheme_), 16, PALETTE_SIZE - 16), false};
        }
        if (colours_ >= 16)
            return {colour_nearest(intended_rgb(c, scheme_), 0, 16), false};
        // With 8 colours the bright half of the basic 16 is the dark half in bold.
        const int nearest = colour_nearest(intended_rgb(c, scheme_), 0, 16);
        return {nearest % 8, nearest >= 8};
    }

    // A look-alike for c that differs from the background colour avoid.
    int alternative(int c, int avoid) const
    {
        const colour_rgb rgb = intended_rgb(c, scheme_);
        if (colours_ >= PALETTE_SIZE)
            return colour_nearest(rgb, 16, PALETTE_SIZE - 16, avoid);
        return colour_nearest(rgb, 0, std::min(colours_, 16), avoid);
    }

private:
    int colours_;
    bool redefine_;
    std::array<colour_rgb, 6> scheme_;
};

void set_monochrome()
{
    pair_of.fill(0);
    extra_of.fill(A_NORMAL);
    extra_of[MAGENTA_2] = A_REVERSE;
    extra_of[GREY50_2] = A_REVERSE;
    extra_of[BLACK_2] = A_BOLD;
    extra_of[CYAN_2] = A_BOLD;
    extra_of[RED_2] = A_BOLD | A_UNDERLINE;
}

} // namespace

int colour_nearest(colour_rgb rgb, int first, int count, int avoid)
{
    int best = first;
    long best_distance = LONG_MAX;
    for (int c = first; c < first + count; c++) {
        if (c == avoid)
            continue;
        const long d = colour_distance(rgb, colour_standard_rgb(c));
        if (d < best_distance) {
            best = c;
            best_distance = d;
        }
    }
    return best;
}

void colours_init(int scheme)
{
    if (scheme < 0 || scheme >= UI_COLOUR_SCHEME_MAX)
        scheme = TRADITIONAL;
    const auto& values = ui_colour_schemes[static_cast<std::size_t>(scheme)];
    if (!has_colors()) {
        set_monochrome();
        return;
    }

    const int colours = std::min(COLORS, PALETTE_SIZE);
    const bool redefine = colours >= PALETTE_SIZE && can_change_color();
    if (redefine) {
        for (std::size_t i = 0; i < ui_colours.size(); i++)
            init_color(static_cast<short>(ui_colours[i]), static_cast<short>(values[i].r),
                       static_cast<short>(values[i].g), static_cast<short>(values[i].b));
        palette_changed = true;
    }

    const palette_map palette(colours, redefine, values);
    const bool pair_per_colour = colours >= PALETTE_SIZE && COLOR_PAIRS >= PALETTE_SIZE;
    std::map<std::pair<int, int>, short> allocated;
    short next_pair = 1;

    // Pair 0 belongs to the terminal's default colours.
    for (int c = 1; c < PALETTE_SIZE; c++) {
        const auto [fg_colour, bg_colour] = pair_colours(c);
        shown_colour fg = palette.shown(fg_colour);
        const int bg = palette.shown(bg_colour).colour;
        if (fg.colour == bg)
            fg = {palette.alternative(fg_colour, bg), false};
        extra_of[static_cast<std::size_t>(c)] = fg.bold ? A_BOLD : A_NORMAL;

        short pair = 0;
        if (pair_per_colour) {
            pair = static_cast<short>(c);
        } else if (auto it = allocated.find({fg.colour, bg}); it != allocated.end()) {
            pair_of[static_cast<std::size_t>(c)] = it->second;
            continue;
        } else if (next_pair < COLOR_PAIRS) {
            pair = next_pair++;
            allocated[{fg.colour, bg}] = pair;
        }
        pair_of[static_cast<std::size_t>(c)] = pair;
        if (pair != 0)
            init_pair(pair, static_cast<short>(fg.colour), static_cast<short>(bg));
    }
}

void colours_restore()
{
    if (!palette_changed)
        return;
    palette_changed = false;
    // A terminal that can reset its palette gets its own colours back, not ours.
    const char* reset = tigetstr("oc");
    if (reset && reset != reinterpret_cast<char*>(-1)) {
        terminal_send(reset);
        return;
    }
    for (colour_t c : ui_colours) {
        const colour_rgb rgb = colour_standard_rgb(c);
        init_color(static_cast<short>(c), static_cast<short>(rgb.r), static_cast<short>(rgb.g),
                   static_cast<short>(rgb.b));
    }
}

colour_t colour_lookup(std::string_view name, colour_t bg)
{
    if (bg == WHITE_2) {
        if (name == "EMPH")
            return BLACK_2;
        if (name == "TITLE")
            return CYAN_2;
        if (name == "KEY")
            return RED_2;
        return BLACK;
    }
    if (bg == BLACK)
        return colour_t_value(name);
    return BLACK;
}

attr_t colour_attr(colour_t c)
{
    if (c >= PALETTE_SIZE)
        return A_NORMAL;
    return COLOR_PAIR(pair_of[c]) | extra_of[c];
}
