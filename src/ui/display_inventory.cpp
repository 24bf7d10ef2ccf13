// Inventory and list windows.
#include "ui/display_inventory.h"

item* display_inventory(const char*, player*, inventory_ptr*, display_inv_callbacks*, bool, bool, bool, inv_filter)
{
    return nullptr;
}

void display_config_autopickup(std::array<bool, IT_MAX>&) {}
