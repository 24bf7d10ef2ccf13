// Traps.
#include "dungeon/traps.h"

std::optional<std::string> trap_description(trap_t t)
{
    if (t == TT_NONE || t >= TT_MAX)
        return std::nullopt;
    return std::string(_(traps[t].description));
}
