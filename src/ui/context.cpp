// The context menu of a map cell.
#include "ui/context.h"

// The menu offers the actions of the cell once they are all in place.
int display_context_menu(player*, position, position*)
{
    return 0;
}
