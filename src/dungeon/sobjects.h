// Stationary objects: altars, thrones, stairs, fountains, doors, building entrances.
#pragma once

#include <cstdint>
#include <iterator>

#include "core/enumeration.h"
#include "core/i18n.h"
#include "core/colours.h"

#define SOBJECT_T_LIST(X) \
    X(LS_NONE) X(LS_ALTAR) X(LS_THRONE) X(LS_THRONE2) X(LS_DEADTHRONE) X(LS_STAIRSDOWN) X(LS_STAIRSUP) \
    X(LS_ELEVATORDOWN) X(LS_ELEVATORUP) X(LS_FOUNTAIN) X(LS_DEADFOUNTAIN) X(LS_STATUE) X(LS_URN) \
    X(LS_MIRROR) X(LS_OPENDOOR) X(LS_CLOSEDDOOR) X(LS_CAVERNS_ENTRY) X(LS_CAVERNS_EXIT) X(LS_HOME) \
    X(LS_DNDSTORE) X(LS_TRADEPOST) X(LS_VRS) X(LS_SCHOOL) X(LS_BANK) X(LS_BANK2) X(LS_MONASTERY)

enum sobject_t : std::uint8_t { SOBJECT_T_LIST(MORVU_ENUM_VALUE) LS_MAX };

MORVU_ENUM_CONVERTERS(sobject_t, SOBJECT_T_LIST, LS_MAX)

struct sobject_data {
    sobject_t sobject;
    wchar_t glyph;
    colour_t fg;
    const char* description;
    bool passable;
    bool transparent;
};

// clang-format off
inline constexpr sobject_data sobjects[] = {
    /* sobject           glyph  fg              description                                       pass transp */
    { LS_NONE,           L' ',  COLOURLESS,     nullptr,                                              1, 1 },
    { LS_ALTAR,          L'_',  GREY93,         N_("a holy altar"),                                   1, 1 },
    { LS_THRONE,         L'\\', VIOLET_PURPLE,  N_("a handsome, jewel-encrusted throne"),             1, 1 },
    { LS_THRONE2,        L'\\', VIOLET_PURPLE,  N_("a handsome, jewel-encrusted throne"),             1, 1 },
    { LS_DEADTHRONE,     L'\\', GREY_GOOSE,     N_("a massive throne"),                               1, 1 },
    { LS_STAIRSDOWN,     L'>',  LIGHT_GREY,     N_("a circular staircase"),                           1, 1 },
    { LS_STAIRSUP,       L'<',  LIGHT_GREY,     N_("a circular staircase"),                           1, 1 },
    { LS_ELEVATORDOWN,   L'I',  GREY_GOOSE,     N_("a volcanic shaft leading downward"),              1, 1 },
    { LS_ELEVATORUP,     L'I',  GREY93,         N_("the base of a volcanic shaft"),                   1, 1 },
    { LS_FOUNTAIN,       L'{',  WATER_BLUE,     N_("a bubbling fountain"),                            1, 1 },
    { LS_DEADFOUNTAIN,   L'{',  GREY_GOOSE,     N_("a dead fountain"),                                1, 1 },
    { LS_STATUE,         L'|',  LIGHT_GREY,     N_("a great marble statue"),                          1, 1 },
    { LS_URN,            L'u',  YELLOW,         N_("a golden urn"),                                   1, 1 },
    { LS_MIRROR,         L'|',  ICE_COLD_GREEN, N_("a mirror"),                                       1, 1 },
    { LS_OPENDOOR,       L'/',  ELM_BROWN_RED,  N_("an open door"),                                   1, 1 },
    { LS_CLOSEDDOOR,     L'+',  ELM_BROWN_RED,  N_("a closed door"),                                  0, 0 },
    { LS_CAVERNS_ENTRY,  L'O',  GREY_GOOSE,     N_("the entrance to the caverns"),                    1, 1 },
    { LS_CAVERNS_EXIT,   L'O',  GREY93,         N_("the exit to town"),                               1, 1 },
    { LS_HOME,           L'H',  GREY_GOOSE,     N_("your home"),                                      1, 0 },
    { LS_DNDSTORE,       L'D',  GREY_GOOSE,     N_("a DND store"),                                    1, 0 },
    { LS_TRADEPOST,      L'T',  GREY_GOOSE,     N_("the Vesk trading Post"),                          1, 0 },
    { LS_VRS,            L'L',  GREY_GOOSE,     N_("an VRS office"),                                  1, 0 },
    { LS_SCHOOL,         L'S',  GREY_GOOSE,     N_("the College of Vesk"),                            1, 0 },
    { LS_BANK,           L'B',  GREY_GOOSE,     N_("the bank of Vesk"),                               1, 0 },
    { LS_BANK2,          L'B',  GREY93,         N_("a branch office of the bank of Vesk"),            1, 0 },
    { LS_MONASTERY,      L'M',  GREY93,         N_("the Monastery of Vesk"),                          1, 0 },
};
// clang-format on
static_assert(std::size(sobjects) == LS_MAX);

constexpr wchar_t so_get_glyph(sobject_t s) { return sobjects[s].glyph; }
constexpr colour_t so_get_colour(sobject_t s) { return sobjects[s].fg; }
constexpr bool so_is_passable(sobject_t s) { return sobjects[s].passable; }
constexpr bool so_is_transparent(sobject_t s) { return sobjects[s].transparent; }
// The translated description, or none.
const char* so_get_desc(sobject_t s);
