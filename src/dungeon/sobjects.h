// Stationary objects: altars, thrones, stairs, fountains, doors, building entrances.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>

#include "core/enumeration.h"
#include "core/grammar.h"
#include "core/i18n.h"
#include "core/colours.h"

// The order of this list fixes each enumerator's value, and the rows of `sobjects` are looked up
// by that value, so a new fixture needs its row at the same position; the static_assert below only
// compares the counts.
#define SOBJECT_T_LIST(X) \
    X(LS_NONE) X(LS_ALTAR) X(LS_THRONE) X(LS_THRONE2) X(LS_DEADTHRONE) X(LS_STAIRSDOWN) X(LS_STAIRSUP) \
    X(LS_ELEVATORDOWN) X(LS_ELEVATORUP) X(LS_FOUNTAIN) X(LS_DEADFOUNTAIN) X(LS_STATUE) X(LS_URN) \
    X(LS_MIRROR) X(LS_OPENDOOR) X(LS_CLOSEDDOOR) X(LS_CAVERNS_ENTRY) X(LS_CAVERNS_EXIT) X(LS_HOME) \
    X(LS_DNDSTORE) X(LS_TRADEPOST) X(LS_VRS) X(LS_SCHOOL) X(LS_BANK) X(LS_BANK2) X(LS_MONASTERY)

// LS_NONE is 0 and LS_MAX counts the 26 listed entries, which fits the uint8_t base.
enum sobject_t : std::uint8_t { SOBJECT_T_LIST(MORVU_ENUM_VALUE) LS_MAX };

MORVU_ENUM_CONVERTERS(sobject_t, SOBJECT_T_LIST, LS_MAX)

struct sobject_data {
    // Repeats the row's own index; lookups go by position in the table, not by this field.
    sobject_t sobject;
    // Glyphs are shared: both thrones and the dead throne draw as '\\', both banks as 'B', so only
    // the colour (or nothing, for LS_THRONE and LS_THRONE2) tells them apart on the map.
    wchar_t glyph;
    colour_t fg;
    const char* description; // a noun, named with `article` where it is first mentioned
    // ART_POSS stays in force even when so_get_name is asked for a definite phrase; every other
    // article is replaced by ART_DEF there.
    article_t article;
    // Only the closed door blocks movement; the closed door and every building from LS_HOME on
    // block sight.
    bool passable;
    bool transparent;
};

// clang-format off
inline constexpr sobject_data sobjects[] = {
    /* sobject           glyph  fg              description                                article     pass transp */
    { LS_NONE,           L' ',  COLOURLESS,     nullptr,                                   ART_NONE,  1, 1 },
    { LS_ALTAR,          L'_',  GREY93,         N_("holy altar"),                          ART_INDEF, 1, 1 },
    { LS_THRONE,         L'\\', VIOLET_PURPLE,  N_("handsome, jewel-encrusted throne"),    ART_INDEF, 1, 1 },
    { LS_THRONE2,        L'\\', VIOLET_PURPLE,  N_("handsome, jewel-encrusted throne"),    ART_INDEF, 1, 1 },
    { LS_DEADTHRONE,     L'\\', GREY_GOOSE,     N_("massive throne"),                      ART_INDEF, 1, 1 },
    { LS_STAIRSDOWN,     L'>',  LIGHT_GREY,     N_("circular staircase"),                  ART_INDEF, 1, 1 },
    { LS_STAIRSUP,       L'<',  LIGHT_GREY,     N_("circular staircase"),                  ART_INDEF, 1, 1 },
    { LS_ELEVATORDOWN,   L'I',  GREY_GOOSE,     N_("volcanic shaft leading downward"),     ART_INDEF, 1, 1 },
    { LS_ELEVATORUP,     L'I',  GREY93,         N_("base of a volcanic shaft"),            ART_DEF,   1, 1 },
    { LS_FOUNTAIN,       L'{',  WATER_BLUE,     N_("bubbling fountain"),                   ART_INDEF, 1, 1 },
    { LS_DEADFOUNTAIN,   L'{',  GREY_GOOSE,     N_("dead fountain"),                       ART_INDEF, 1, 1 },
    { LS_STATUE,         L'|',  LIGHT_GREY,     N_("great marble statue"),                 ART_INDEF, 1, 1 },
    { LS_URN,            L'u',  YELLOW,         N_("golden urn"),                          ART_INDEF, 1, 1 },
    { LS_MIRROR,         L'|',  ICE_COLD_GREEN, N_("mirror"),                              ART_INDEF, 1, 1 },
    { LS_OPENDOOR,       L'/',  ELM_BROWN_RED,  N_("open door"),                           ART_INDEF, 1, 1 },
    { LS_CLOSEDDOOR,     L'+',  ELM_BROWN_RED,  N_("closed door"),                         ART_INDEF, 0, 0 },
    { LS_CAVERNS_ENTRY,  L'O',  GREY_GOOSE,     N_("entrance to the caverns"),             ART_DEF,   1, 1 },
    { LS_CAVERNS_EXIT,   L'O',  GREY93,         N_("exit to town"),                        ART_DEF,   1, 1 },
    { LS_HOME,           L'H',  GREY_GOOSE,     N_("home"),                                ART_POSS,  1, 0 },
    { LS_DNDSTORE,       L'D',  GREY_GOOSE,     N_("DND store"),                           ART_INDEF, 1, 0 },
    { LS_TRADEPOST,      L'T',  GREY_GOOSE,     N_("Vesk trading Post"),                   ART_DEF,   1, 0 },
    { LS_VRS,            L'L',  GREY_GOOSE,     N_("VRS office"),                          ART_INDEF, 1, 0 },
    { LS_SCHOOL,         L'S',  GREY_GOOSE,     N_("College of Vesk"),                     ART_DEF,   1, 0 },
    { LS_BANK,           L'B',  GREY_GOOSE,     N_("bank of Vesk"),                        ART_DEF,   1, 0 },
    { LS_BANK2,          L'B',  GREY93,         N_("branch office of the bank of Vesk"),   ART_INDEF, 1, 0 },
    { LS_MONASTERY,      L'M',  GREY93,         N_("Monastery of Vesk"),                   ART_DEF,   1, 0 },
};
// clang-format on
static_assert(std::size(sobjects) == LS_MAX);

// These accessors index the table without checking, so s must be below LS_MAX; LS_NONE gives a
// blank, passable, transparent cell.
constexpr wchar_t so_get_glyph(sobject_t s) { return sobjects[s].glyph; }
constexpr colour_t so_get_colour(sobject_t s) { return sobjects[s].fg; }
constexpr bool so_is_passable(sobject_t s) { return sobjects[s].passable; }
constexpr bool so_is_transparent(sobject_t s) { return sobjects[s].transparent; }
// The town's buildings, entered with the enter command.
constexpr bool so_is_building(sobject_t s)
{
    // Exactly the eight entries from LS_HOME to LS_MONASTERY count; LS_NONE and the dungeon
    // fixtures fall to default.
    switch (s) {
    case LS_HOME:
    case LS_DNDSTORE:
    case LS_TRADEPOST:
    case LS_VRS:
    case LS_SCHOOL:
    case LS_BANK:
    case LS_BANK2:
    case LS_MONASTERY:
        return true;
    default:
        return false;
    }
}
// The translated description, or none.
const char* so_get_desc(sobject_t s);
// The fixture's noun phrase in the case: with its own article where it is first mentioned ("a holy
// altar", "your home"), or referred to as known ("the circular staircase"). Requires a fixture.
std::string so_get_name(sobject_t s, bool definite, grammar_case gcase);
