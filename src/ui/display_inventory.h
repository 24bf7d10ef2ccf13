// Inventory and list windows, and the scrolling of lists with header rows.
#pragma once

#include <array>
#include <optional>

#include "core/ask.h"
#include "items/items.h"
#include "ui/display.h"

// Where a list window stands. Items count from 0; curr counts the visible
// items from 1 (0 for an empty list), so the selected item is offset + curr - 1.
struct list_scroll_state {
    unsigned curr = 0;
    unsigned offset = 0;
    // Visible rows of the window body, header rows included.
    unsigned maxvis = 0;
    // Visible item rows.
    unsigned max_item_vis = 0;
    unsigned len = 0;
};

// The selected item's index; none for an empty list.
std::optional<unsigned> lss_selected(const list_scroll_state* s);

// A list sorted by type shows a header row above the first item of every
// type. The scrolling functions take the listed inventory and its filter for
// such a list, or no inventory for a plain list without headers.

// Header rows needed to show the items from index from in capacity rows; with
// suppress_first the first item goes without its header.
unsigned count_headers_in_range(const inventory* inv, inv_filter filter, unsigned from, unsigned capacity,
                                bool suppress_first);
// Whether the items from offset to the end need exactly one row more than
// target and the first of them has a header, which is then left out.
bool lss_suppress_at(const inventory* inv, inv_filter filter, unsigned offset, unsigned len, unsigned target);
bool lss_suppress_first_header(const list_scroll_state* s, const inventory* inv, inv_filter filter, unsigned target);
// The first offset from which the rest of the list fits the window body.
unsigned find_last_page_offset(const list_scroll_state* s, const inventory* inv, inv_filter filter);

void lss_init(list_scroll_state* s, unsigned len, unsigned window_lines);
// Fits the state to the list after it may have changed; max_height is the
// window's greatest height with its borders.
void lss_recalc(list_scroll_state* s, const inventory* inv, inv_filter filter, unsigned len, unsigned max_height);
void lss_home(list_scroll_state* s);
void lss_end(list_scroll_state* s, const inventory* inv, inv_filter filter);
void lss_up(list_scroll_state* s);
void lss_down(list_scroll_state* s, const inventory* inv, inv_filter filter);
void lss_page_up(list_scroll_state* s);
void lss_page_down(list_scroll_state* s, const inventory* inv, inv_filter filter);
// Selects the item with that index, scrolling it into view.
void lss_scroll_to(list_scroll_state* s, const inventory* inv, inv_filter filter, unsigned target);
// Applies a scrolling key; false when the key is none.
bool list_handle_scroll_key(list_scroll_state* s, int key, const inventory* inv, inv_filter filter);

// The item window: a chooser without callbacks, an action window with them.
item* display_inventory(const char* title, player* p, inventory_ptr* inv, display_inv_callbacks* callbacks,
                        bool show_price, bool show_weight, bool show_account, inv_filter filter);
void display_inventory_help(const display_inv_callbacks* callbacks);
// The details of an item in a pop-up at (x1, y1) of that width.
display_window_ptr display_item_details(int x1, int y1, int width, const item* it, const player* p, bool shop);
// The orders of the item window: by type and name as the player knows them, or as they are (shops).
int item_sort_normal(const item* a, const item* b, const void* p);
int item_sort_shop(const item* a, const item* b, const void* p);

// The auto-pickup dialogue over a set of item type flags.
void display_config_autopickup(std::array<bool, IT_MAX>& flags);
