// Inventory and list windows.
#pragma once

#include <array>

#include "core/ask.h"
#include "items/items.h"

// The item window: a chooser without callbacks, an action window with them.
item* display_inventory(const char* title, player* p, inventory_ptr* inv, display_inv_callbacks* callbacks,
                        bool show_price, bool show_weight, bool show_account, inv_filter filter);
// The auto-pickup dialogue over a set of item type flags.
void display_config_autopickup(std::array<bool, IT_MAX>& flags);
