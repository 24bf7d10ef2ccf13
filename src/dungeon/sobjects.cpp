// Stationary objects.
#include "dungeon/sobjects.h"

const char* so_get_desc(sobject_t s)
{
    return sobjects[s].description ? _(sobjects[s].description) : nullptr;
}
