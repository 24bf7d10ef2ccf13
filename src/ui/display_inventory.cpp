// Inventory and list windows.
#include "ui/display_inventory.h"

// Item type flags are chosen once the list windows exist.
void display_config_autopickup(std::array<bool, IT_MAX>&) {}
