// Palette colour names, the interface colour schemes and the colour pairs.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/enumeration.h"

// The 256 colours of the standard terminal palette, by palette index.
#define COLOUR_T_LIST(X) \
    X(BLACK) X(DARK_BURGUNDY) X(TREE_GREEN) X(SWAMP_GREEN) X(NAVY_BLUE) X(DARK_MAGENTA) \
    X(DEEP_SEA) X(SILVER_SAND) X(GREY50_2) X(RED) X(GREEN) X(YELLOW) \
    X(BLUE) X(MAGENTA) X(CYAN) X(WHITE) X(BLACK_2) X(DARK_BLUE) \
    X(DARK_ROYAL_BLUE) X(COBALT_BLUE) X(MEDIUM_BLUE) X(BLUE_2) X(DARK_FERN) X(DEEP_SEA_GREEN) \
    X(DEEP_SEA_BLUE) X(LED_BLUE) X(AZUL) X(BRIGHT_BLUE) X(IRELAND_GREEN) X(ABSINTHE_TURQUOISE) \
    X(CARIBBEAN_TURQUOISE) X(TUSCHE_BLUE) X(WATER_BLUE) X(DEEP_SKY_BLUE) X(GRASS_GREEN) X(GREEN_HAZE) \
    X(MOUNTAIN_MEADOW) X(TOPAZ) X(CERULEAN) X(SKY_BLUE) X(VIVID_GREEN) X(MALACHITE) \
    X(TEALISH_GREEN) X(GARISH_BLUE) X(AQUA_BLUE) X(NEON_BLUE) X(GREEN_2) X(COOL_GREEN) \
    X(OCEAN_GREEN) X(BRIGHT_SEA_GREEN) X(PALE_CYAN) X(CYAN_2) X(DRIED_BLOOD) X(FUCHSIA) \
    X(INDIGO) X(DEEP_PURPLE) X(BLUE_VIOLET) X(ELECTRIC_INDIGO) X(GREEN_BROWN) X(CARBON_GREY) \
    X(WOOL_VIOLET) X(CHALCEDONY_VIOLET) X(GLADIOLA_BLUE) X(BLUE_LOTUS) X(VENOM_GREEN) X(GLADE_GREEN) \
    X(SPRUCE_BLUE) X(DUSTY_BLUE) X(BUTTERFLY_BLUE) X(CORNFLOWER_BLUE) X(LEAF_GREEN) X(FERN) \
    X(FOREST_GREEN) X(FOUNTAIN_BLUE) X(CARIBBEAN_BLUE) X(CRYSTAL_BLUE) X(MEDIUM_CHARTREUSE) X(FRESH_GREEN) \
    X(PALE_GREEN_ONION) X(MEDIUM_AQUAMARINE) X(MEDIUM_TURQUOISE) X(TURQUOISE_BLUE) X(BRIGHT_LIME_GREEN) X(LIGHT_BRIGHT_GREEN) \
    X(DRAGON_GREEN) X(SEA_GREEN) X(AQUAMARINE) X(ELECTRIC_BLUE) X(DARK_RED) X(LIGHT_FUCHSIA) \
    X(DEEP_MAGENTA) X(VIOLET_EGGPLANT) X(DARK_VIOLET) X(BLUE_LILAC) X(AUTUMN_LEAF_BROWN) X(SUNSET_RED) \
    X(RED_LILAC) X(ORCHID_MAUVE) X(PALE_PURPLE) X(MEDIUM_SLATE_BLUE) X(SMOOTHIE_GREEN) X(OLIVE_GREY) \
    X(PEARL_LIGHT_GREY) X(OPERA_MAUVE) X(TRUE_LAVENDER) X(LIGHT_SLATE_BLUE) X(BRILLIANT_GREEN) X(APPLE_GREEN) \
    X(ANISEED_LEAF_GREEN) X(JADE_GREEN) X(PACIFIC_BLUE) X(MEDIUM_SKY_BLUE) X(PARIS_GREEN) X(PALE_GREEN) \
    X(DENTIST_GREEN) X(SILK_GREEN) X(MOUNTAIN_LAKE_BLUE) X(LIGHT_SKY_BLUE) X(CHARTREUSE) X(CRYSTAL_GREEN) \
    X(PASTEL_GREEN) X(FOAM_GREEN) X(LIGHT_AQUA) X(WATERY_GREEN) X(BLOOD_RED) X(RASPBERRY_RED) \
    X(MEDIUM_VIOLET_RED) X(VIOLET_PURPLE) X(VIBRANT_PURPLE) X(PURPLE) X(ELM_BROWN_RED) X(ALSIKE_CLOVER_RED) \
    X(TULIP_PINK) X(ORCHID_PURPLE) X(AMETHYST) X(MEDIUM_PURPLE) X(PIRATE_GOLD) X(DARK_SAND) \
    X(GREY_BEIGE) X(STAGE_MAUVE) X(LAVENDER) X(LIGHT_PURPLE) X(HONEY_YELLOW) X(PALE_OAK) \
    X(STONE) X(AGATE_GREY) X(ROCK_BLUE) X(PASTEL_BLUE) X(LEMON_YELLOW) X(CONIFER) \
    X(PALE_OLIVE_GREEN) X(PALE_LEAF) X(AQUA_ISLAND) X(CORAL_BLUE) X(LIME_GREEN) X(LIGHT_LIME_GREEN) \
    X(LIGHT_PALE_GREEN) X(LIGHT_SEAFOAM_GREEN) X(CAPRI_WATER_BLUE) X(PALE_TURQUOISE) X(LAVA) X(STRAWBERRY_RED) \
    X(RED_VIOLET) X(NAIL_POLISH_PINK) X(LIGHT_MAGENTA) X(PHLOX) X(DEEP_ORANGE) X(PALE_RED) \
    X(HEATHER_VIOLET) X(PERSIAN_PINK) X(ORCHID) X(MEDIUM_ORCHID) X(AUTUMN_LEAF_ORANGE) X(COPPER) \
    X(DUSTY_PINK) X(TECHNO_PINK) X(LAVENDER_PINK) X(VIOLET) X(BURNT_YELLOW) X(DESERT) \
    X(BEIGE) X(CLAM_SHELL) X(COSMETIC_MAUVE) X(PLUM) X(COLZA_YELLOW) X(SAND) \
    X(STRAW) X(IVORY) X(IRON) X(FOG) X(MIDDLE_YELLOW) X(SULFUR_YELLOW) \
    X(LIME_JUICE_GREEN) X(ICE_COLD_GREEN) X(ALABASTER_GREEN) X(CHALKY_BLUE_WHITE) X(RED_2) X(LUMINOUS_RED) \
    X(DEEP_PINK) X(WARM_MAGENTA) X(BRIGHT_MAGENTA) X(MAGENTA_2) X(LUMINOUS_ORANGE) X(CORAL_ORANGE) \
    X(BRINK_PINK) X(HOT_PINK) X(CANDY_PINK) X(VIOLET_PINK) X(DARK_ORANGE) X(MANGO_ORANGE) \
    X(FLAMINGO_RED) X(ROSA) X(LIGHT_ORCHID) X(LIGHT_FUCHSIA_PINK) X(YELLOW_ORANGE) X(APRICOT) \
    X(PEACH) X(NATURE_APRICOT) X(SOFT_PINK) X(LIGHT_PLUM) X(BRIGHT_GOLD) X(PALE_GOLD) \
    X(GOLDEN_SAND) X(LIGHT_PEACH) X(PALE_PINK) X(PINK_LACE) X(CANARY) X(DYNAMIC_YELLOW) \
    X(BUTTER) X(WHEAT) X(MOON_GLOW) X(WHITE_2) X(NIGHT) X(ONYX) \
    X(OIL) X(BALTIC_SEA) X(CHARCOAL) X(IRIDIUM) X(GRAVEL) X(FUSCOUS_GREY) \
    X(VAMPIRE_GREY) X(STORM_DUST) X(DOVE_GREY) X(BOULDER) X(GRANITE) X(OSLO_GREY) \
    X(REGENT_GREY) X(DUSTY_GREY) X(ALUMINIUM) X(GREY_CLOUD) X(ASH_GREY) X(SILVER) \
    X(GREY_GOOSE) X(LIGHT_GREY) X(PLATINUM) X(GREY93)

enum colour_t : std::uint32_t { COLOUR_T_LIST(MORVU_ENUM_VALUE) COLOURLESS = 0xDEADBEEF };

MORVU_ENUM_CONVERTERS(colour_t, COLOUR_T_LIST)
static_assert(colour_t_names.size() == 256);

#define UI_COLOUR_SCHEME_LIST(X) X(TRADITIONAL) X(RETROBOX) X(STASIS) X(SOURLICK) X(FODDER) X(MELLOW)

enum ui_colour_scheme : std::uint8_t { UI_COLOUR_SCHEME_LIST(MORVU_ENUM_VALUE) UI_COLOUR_SCHEME_MAX };

MORVU_ENUM_CONVERTERS(ui_colour_scheme, UI_COLOUR_SCHEME_LIST)
static_assert(ui_colour_scheme_names.size() == UI_COLOUR_SCHEME_MAX);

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
