// Inventory and list windows.
#pragma once

#include <array>

#include "items/items.h"

// The auto-pickup dialogue over a set of item type flags.
void display_config_autopickup(std::array<bool, IT_MAX>& flags);
