// The colour schemes' palettes, nearest-colour matching and the colour pairs.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/colours.h"

// A colour on the curses scale, 0-1000 per component.
struct colour_rgb {
    int r, g, b;
};

// The interface colours that a scheme redefines, in the column order of the scheme table.
inline constexpr std::array<colour_t, 6> ui_colours{WHITE_2, BLACK_2, BLUE_2, GREEN_2, CYAN_2, RED_2};

// clang-format off
inline constexpr std::array<std::array<colour_rgb, 6>, UI_COLOUR_SCHEME_MAX> ui_colour_schemes{{
    //  WHITE_2           BLACK_2              BLUE_2             GREEN_2             CYAN_2             RED_2
    {{{500, 0, 0},     {1000, 1000, 1000}, {850, 850, 850}, {600, 800, 1000}, {992, 980, 365}, {0, 843, 0}}},     // TRADITIONAL
    {{{110, 110, 110}, {920, 860, 700},    {570, 510, 460}, {900, 680, 180},  {550, 560, 140}, {490, 660, 430}}}, // RETROBOX
    {{{184, 173, 200}, {900, 1000, 1000},  {600, 700, 700}, {545, 498, 604},  {820, 720, 120}, {490, 660, 430}}}, // STASIS
    {{{180, 173, 169}, {898, 761, 702},    {920, 920, 920}, {541, 498, 463},  {863, 878, 320}, {663, 851, 137}}}, // SOURLICK
    {{{176, 255, 216}, {588, 808, 271},    {369, 541, 541}, {373, 549, 459},  {859, 580, 118}, {678, 596, 584}}}, // FODDER
    {{{212, 192, 173}, {949, 737, 475},    {973, 973, 949}, {467, 431, 392},  {894, 675, 216}, {557, 353, 298}}}, // MELLOW
}};
// clang-format on
static_assert(ui_colour_schemes.size() == UI_COLOUR_SCHEME_MAX);

// The usual look of a palette entry on a 256-colour terminal.
constexpr colour_rgb colour_standard_rgb(int index)
{
    constexpr int basic[16][3] = {
        {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    constexpr int cube[6] = {0, 95, 135, 175, 215, 255};
    const auto scale = [](int v) { return (v * 1000 + 127) / 255; };
    if (index < 16)
        return {scale(basic[index][0]), scale(basic[index][1]), scale(basic[index][2])};
    if (index < 232) {
        const int i = index - 16;
        return {scale(cube[i / 36]), scale(cube[i / 6 % 6]), scale(cube[i % 6])};
    }
    const int grey = scale(8 + 10 * (index - 232));
    return {grey, grey, grey};
}

// The palette entry in [first, first + count) that looks most like rgb, other than avoid.
int colour_nearest(colour_rgb rgb, int first, int count, int avoid = -1);

// Sets the interface colours of scheme (TRADITIONAL when out of range) and the colour pairs.
void colours_init(int scheme);
// Gives the terminal back the colours it had before colours_init changed them.
void colours_restore();
// The colour a mark-up tag names on background bg.
colour_t colour_lookup(std::string_view name, colour_t bg);
