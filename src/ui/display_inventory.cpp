// Inventory and list windows: the item window with its actions, the scrolling
// of lists with header rows, and the auto-pickup dialogue.
#include "ui/display_inventory.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/assert.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "player/player.h"
#include "ui/display_internal.h"

namespace {

// The types of the listed items, in list order.
std::vector<item_t> listed_types(const inventory* inv, inv_filter filter, unsigned len = UINT_MAX)
{
    // The loop stops once len types are collected, so callers that pass s->len see only the first
    // len listed items; the default takes the whole filtered inventory.
    std::vector<item_t> types;
    for (unsigned i = 0; i < inv_length(inv) && types.size() < len; i++)
        if (const item* it = inv_get(inv, i); !filter || filter(it))
            types.push_back(it->type);
    return types;
}

// Row counts of one page body: header rows and item rows, so rows() is the number of screen rows
// the page fills.
struct page_rows {
    unsigned headers = 0;
    unsigned items = 0;
    unsigned rows() const { return headers + items; }
};

// Walks the rows that the items from index from take in capacity rows: a
// header before the first item of each type, then the item. An item whose
// header would not fit is left for the next page. row(idx, header) sees every row.
template <typename Row>
page_rows walk_rows(const std::vector<item_t>& types, unsigned from, unsigned capacity, bool suppress_first, Row&& row)
{
    page_rows page;
    for (unsigned idx = from; idx < types.size(); idx++) {
        // A type change starts a header, except on the page's first row when suppress_first is
        // set; that item is then shown under the page top without its header.
        const bool header = (idx == 0 || types[idx] != types[idx - 1]) && !(idx == from && suppress_first);
        // A header and its item are placed together or not at all. Example: types {A,A,B} from 1
        // with capacity 2: item 1 takes one row, item 2 needs two more (header B and the item), 3
        // > 2, so the page holds 1 item and 0 headers.
        if (page.rows() + (header ? 2 : 1) > capacity)
            break;
        if (header) {
            row(idx, true);
            page.headers++;
        }
        row(idx, false);
        page.items++;
    }
    return page;
}

page_rows count_rows(const std::vector<item_t>& types, unsigned from, unsigned capacity, bool suppress_first)
{
    // The no-op callback makes this a pure count of the rows walk_rows would produce.
    return walk_rows(types, from, capacity, suppress_first, [](unsigned, bool) {});
}

// True when the page at offset opens with a header and everything from offset to the end needs
// exactly one row more than target. Dropping that header then fills target rows exactly. Example:
// types {A,B,B}, offset 0, target 4: header A, A, header B, B, B is 5 rows, which equals 4 + 1, so
// it returns true.
bool suppress_at(const std::vector<item_t>& types, unsigned offset, unsigned target)
{
    // An offset past the end shows no rows, so there is no header to drop.
    if (offset >= types.size())
        return false;
    const bool first_has_header = offset == 0 || types[offset] != types[offset - 1];
    return first_has_header && count_rows(types, offset, UINT_MAX, false).rows() == target + 1;
}

// The page shown from offset in body rows; at least its first item shows.
template <typename Row>
page_rows walk_page(const std::vector<item_t>& types, unsigned offset, unsigned body, Row&& row)
{
    // The header is also dropped when even the first item cannot fit with it. With a body of 1
    // row, header plus item needs 2, giving 0 items, so the item is shown alone.
    const bool suppress = suppress_at(types, offset, body) || count_rows(types, offset, body, false).items == 0;
    return walk_rows(types, offset, body, suppress, row);
}

page_rows count_page(const std::vector<item_t>& types, unsigned offset, unsigned body)
{
    return walk_page(types, offset, body, [](unsigned, bool) {});
}

// Returns the smallest offset from which all the remaining rows, with the opening header dropped
// where suppress_at allows, fit in body rows; that offset is the top of the last page.
unsigned last_page_offset(const std::vector<item_t>& types, unsigned body)
{
    // The rows from an offset to the end only shrink as the offset grows.
    for (unsigned offset = 0; offset < types.size(); offset++)
        if (count_rows(types, offset, UINT_MAX, suppress_at(types, offset, body)).rows() <= body)
            return offset;
    // Reached only when no offset fits; it falls back to the last item, or 0 for an empty list.
    return types.empty() ? 0 : static_cast<unsigned>(types.size()) - 1;
}

// The rows of the body of an item window.
unsigned inventory_body_rows()
{
    // Equals the body lss_recalc derives from the window layout, max(LINES - 10, 3) minus two
    // border rows, for any LINES. Drawing and scrolling therefore split pages the same way.
    return static_cast<unsigned>(std::max(LINES - 12, 1));
}

// A list as the movements see it: with header rows (the types of its items)
// or plain, where every page holds the visible item rows.
struct list_shape {
    // With headers the pages come from types; without them every page is min(body, remaining)
    // items.
    bool headers;
    std::vector<item_t> types;
    unsigned body;
    unsigned len;

    unsigned page_items(unsigned offset) const
    {
        if (headers)
            return count_page(types, offset, body).items;
        // Clamping offset to len makes an offset past the end give 0 items instead of wrapping.
        return std::min(body, len - std::min(offset, len));
    }
    unsigned last_offset() const
    {
        if (headers)
            return last_page_offset(types, body);
        // Plain lists end on a full page when they are longer than body, otherwise at 0.
        return len > body ? len - body : 0;
    }
};

// Without an inventory the list is plain, and its page size is the current max_item_vis, at least
// 1. With one, the types come from the filtered inventory and the page size from the screen
// height.
list_shape shape_of(const list_scroll_state* s, const inventory* inv, inv_filter filter)
{
    if (!inv)
        return {false, {}, std::max(s->max_item_vis, 1u), s->len};
    return {true, listed_types(inv, filter, s->len), inventory_body_rows(), s->len};
}

// Whether a message catalogue is in use: its letters may stand for actions then.
bool catalogue_active()
{
    // Evaluated once, on the first call, and kept for the rest of the run.
    static const bool active = *_("") != '\0';
    return active;
}

} // namespace

// curr is the 1-based row among the visible items, with 0 for no selection. Example: offset 5 and
// curr 3 select index 7. A row past len gives no selection.
std::optional<unsigned> lss_selected(const list_scroll_state* s)
{
    if (s->curr == 0 || s->offset + s->curr > s->len)
        return std::nullopt;
    return s->offset + s->curr - 1;
}

unsigned count_headers_in_range(const inventory* inv, inv_filter filter, unsigned from, unsigned capacity,
                                bool suppress_first)
{
    // A list without an inventory has no header rows.
    if (!inv)
        return 0;
    return count_rows(listed_types(inv, filter), from, capacity, suppress_first).headers;
}

bool lss_suppress_at(const inventory* inv, inv_filter filter, unsigned offset, unsigned len, unsigned target)
{
    // Without an inventory there are no headers, so none is suppressed.
    return inv && suppress_at(listed_types(inv, filter, len), offset, target);
}

bool lss_suppress_first_header(const list_scroll_state* s, const inventory* inv, inv_filter filter, unsigned target)
{
    return lss_suppress_at(inv, filter, s->offset, s->len, target);
}

unsigned find_last_page_offset(const list_scroll_state* s, const inventory* inv, inv_filter filter)
{
    return shape_of(s, inv, filter).last_offset();
}

// Until lss_recalc runs, the page is assumed to hold min(len, window_lines) items with no header
// rows.
void lss_init(list_scroll_state* s, unsigned len, unsigned window_lines)
{
    s->curr = len ? 1 : 0;
    s->offset = 0;
    s->maxvis = s->max_item_vis = std::min(len, window_lines);
    s->len = len;
}

void lss_recalc(list_scroll_state* s, const inventory* inv, inv_filter filter, unsigned len, unsigned max_height)
{
    // max_height includes the two border rows; the body keeps at least one row.
    const unsigned body = max_height > 2 ? max_height - 2 : 1;
    const std::vector<item_t> types = inv ? listed_types(inv, filter, len) : std::vector<item_t>{};
    // Runs only when the list shrank and the current page reaches past the new end. Example: len
    // 10 to 6, offset 3, five visible items: 3 + 5 > 6. The selected index is kept, falling back
    // to offset when nothing is selected, and clamped to the new last index.
    if (len < s->len && s->offset + s->max_item_vis > len) {
        // Keep the same item selected while the view moves up to the new end.
        const unsigned selected = std::min(lss_selected(s).value_or(s->offset), len ? len - 1 : 0);
        const unsigned offset = inv ? last_page_offset(types, body) : (len > body ? len - body : 0);
        // Taking the minimum only ever moves the view up, so a view already above the new last
        // page stays put.
        s->offset = std::min(offset, s->offset);
        // If the kept item now lies above the view, the top row is selected instead.
        s->curr = selected >= s->offset ? selected - s->offset + 1 : 1;
    }
    s->len = len;
    if (len == 0) {
        *s = {};
        return;
    }
    s->offset = std::min(s->offset, len - 1);
    if (inv) {
        const page_rows page = count_page(types, s->offset, body);
        // maxvis counts header and item rows; layout takes maxvis - max_item_vis as the header
        // count.
        s->maxvis = page.rows();
        s->max_item_vis = page.items;
    } else {
        s->maxvis = s->max_item_vis = std::min(len, body);
        // A plain list is kept on a full page: offset never exceeds len minus the visible count.
        s->offset = std::min(s->offset, len - s->max_item_vis);
    }
    // The selection is kept within the items of the recomputed page.
    s->curr = std::clamp(s->curr, 1u, s->max_item_vis);
}

void lss_home(list_scroll_state* s)
{
    s->curr = s->len ? 1 : 0;
    s->offset = 0;
}

void lss_end(list_scroll_state* s, const inventory* inv, inv_filter filter)
{
    s->offset = find_last_page_offset(s, inv, filter);
    // Selects the last item: from the last page's offset, it is len - offset rows down.
    s->curr = s->len - s->offset;
}

void lss_up(list_scroll_state* s)
{
    // On the top row the view scrolls up by one instead, so the selection lands on the item above.
    // max_item_vis is only refreshed by the next lss_recalc.
    if (s->curr >= 2)
        s->curr--;
    else if (s->offset > 0)
        s->offset--;
}

void lss_down(list_scroll_state* s, const inventory* inv, inv_filter filter)
{
    // Nothing happens on an empty list or when the last item is already selected.
    if (s->len == 0 || s->offset + s->curr >= s->len)
        return;
    if (s->curr < s->max_item_vis) {
        s->curr++;
        return;
    }
    // Scroll until the next item shows: by one item, or by one more when
    // the next item brings a header row that pushes it off the page.
    const list_shape shape = shape_of(s, inv, filter);
    const unsigned next = s->offset + s->curr;
    unsigned offset = s->offset + 1;
    // Example: types {A,A,B}, body 3, offset 0, curr 2, so next is 2. At offset 1 the page is A,
    // header B, B (2 items), and 2 < 1 + 2, so the loop stops at offset 1 and curr becomes 2.
    while (next >= offset + shape.page_items(offset))
        offset++;
    // The cap keeps the final page full rather than scrolling past the last page's top.
    s->offset = std::min(offset, shape.last_offset());
    s->curr = next - s->offset + 1;
}

void lss_page_up(list_scroll_state* s)
{
    // Scrolls back by the item count of the current page, at most to 0, keeping the row. At the
    // top of the list, or with the last visible item selected, it selects the first row instead.
    if (s->curr != s->max_item_vis && s->offset > 0)
        s->offset -= std::min(s->offset, s->max_item_vis);
    else
        s->curr = s->len ? 1 : 0;
}

void lss_page_down(list_scroll_state* s, const inventory* inv, inv_filter filter)
{
    if (s->len == 0)
        return;
    // The first press from the top row only moves the selection to the page's bottom row.
    if (s->curr == 1 && s->max_item_vis > 1) {
        s->curr = s->max_item_vis;
        return;
    }
    const list_shape shape = shape_of(s, inv, filter);
    // The selection keeps its distance from the page bottom. Example: 5 visible items and curr 3
    // give from_bottom 2; if the next page holds 4 items, curr becomes 2.
    const unsigned from_bottom = s->max_item_vis - std::min(s->curr, s->max_item_vis);
    const unsigned offset = s->offset + s->max_item_vis;
    const unsigned last = shape.last_offset();
    // Past the last page, it lands on the last page with the last item selected.
    if (offset > last) {
        s->offset = last;
        s->curr = s->len - last;
        return;
    }
    s->offset = offset;
    const unsigned visible = shape.page_items(offset);
    s->curr = visible > from_bottom ? visible - from_bottom : 1;
}

void lss_scroll_to(list_scroll_state* s, const inventory* inv, inv_filter filter, unsigned target)
{
    if (target >= s->len)
        return;
    // A target outside the visible items becomes the top row. Below the view it is capped at the
    // last page's offset, so the page stays full and the target sits lower down.
    if (target < s->offset || target >= s->offset + s->max_item_vis) {
        const bool below = target >= s->offset;
        s->offset = target;
        if (below)
            s->offset = std::min(target, find_last_page_offset(s, inv, filter));
    }
    s->curr = target - s->offset + 1;
}

bool list_handle_scroll_key(list_scroll_state* s, int key, const inventory* inv, inv_filter filter)
{
    // Returning false passes these letters on to the item actions.
    if ((key == 'j' || key == 'k') && catalogue_active())
        return false;
    switch (key) {
    // Digits and the KEY_A1 to KEY_C3 codes are the keypad keys, laid out as on a numeric pad.
    case DK_CTRL('d'): case '3': case KEY_NPAGE: case KEY_C3: lss_page_down(s, inv, filter); return true;
    case DK_CTRL('u'): case '9': case KEY_PPAGE: case KEY_A3: lss_page_up(s); return true;
    case '1': case KEY_END: case KEY_C1: lss_end(s, inv, filter); return true;
    case '2': case 'j': case KEY_DOWN: case DK_C2: lss_down(s, inv, filter); return true;
    case '7': case KEY_HOME: case KEY_A1: lss_home(s); return true;
    case '8': case 'k': case KEY_UP: case DK_A2: lss_up(s); return true;
    default: return false;
    }
}

int item_sort_normal(const item* a, const item* b, const void* p)
{
    // Adapters matching inv_sort's callback type: p carries the player through as a const void
    // pointer, and the flag selects the shop ordering.
    return item_sort(a, b, static_cast<const player*>(p), false);
}

int item_sort_shop(const item* a, const item* b, const void* p)
{
    return item_sort(a, b, static_cast<const player*>(p), true);
}

display_window_ptr display_item_details(int x1, int y1, int width, const item* it, const player* p, bool shop)
{
    // Shop items always get the full description; otherwise it depends on what the player knows of
    // the item.
    const bool known = shop || player_item_known(p, it);
    // The details hold no mark-up of their own, but a note typed by the player may look like some.
    return display_popup(x1, y1, width, _("Item details"), markup_escape(item_detailed_description(it, known, shop)), 0);
}

void display_inventory_help(const display_inv_callbacks* callbacks)
{
    // Without callbacks the window is a chooser, so the generic selection help is shown.
    if (!callbacks) {
        display_show_message(_("Help"),
                             _("Select the desired item with ENTER, or type the letter shown beside it.\n"
                               "Typing the symbol of an item type jumps to the first item of that type.\n"
                               "You may abort by pressing the escape key."),
                             0);
        return;
    }
    int width = 0;
    bool any_active = false;
    for (const display_inv_callback& cb : *callbacks)
        if (cb.active) {
            any_active = true;
            // Every active action counts toward the column width, even those skipped below for
            // lacking a help message.
            width = std::max(width, text_columns(markup_strip(cb.description)));
        }
    if (!any_active) {
        display_show_message(_("Help"), _("There are no options available for the selected item."), 0);
        return;
    }
    std::string text;
    for (const display_inv_callback& cb : *callbacks) {
        if (!cb.active || !cb.helpmsg)
            continue;
        const std::string caption = markup_strip(cb.description);
        // Aligned by display columns, not bytes.
        const int field = width + static_cast<int>(caption.size()) - text_columns(caption);
        text += strf(_("`TITLE`%*s`end`: %s\n"), field, caption.c_str(), cb.helpmsg);
    }
    display_show_message(_("Help"), text, width + 2);
}

namespace {

std::string inventory_title(const char* title, const player* p, bool show_weight, bool show_account)
{
    // The account line takes precedence over the weight line; a null title gives an empty base.
    const char* base = title ? title : "";
    if (show_account)
        return strf(_("%s - %d gold on bank account"), base, static_cast<int>(p->bank_account));
    if (!show_weight)
        return base;
    return strf(_("%s - %s of %s carried"), base, player_inv_weight(p).c_str(), player_can_carry(p).c_str());
}

// The letter that chooses the item on that visible row of a chooser, counting from 0.
constexpr unsigned chooser_letters = 26;
// Only called for rows below chooser_letters, so results stay within a to z.
char chooser_letter(unsigned visible_row) { return static_cast<char>('a' + visible_row); }

// A clickable piece of the bottom caption: screen columns relative to the
// window, and the callback it runs, or the help, or nothing.
constexpr int help_action = -1;
// The sentinels are negative so they never clash with callback indices, which start at 0.
constexpr int no_action = -2;
struct caption_part {
    int from;
    int to;
    int action;
};

// What one key did: the window stays, closes with nothing, or returns the selected item.
enum class window_outcome { GO_ON, CLOSED, CHOSEN };

// The item window while it is open.
class inventory_window {
public:
    inventory_window(const char* title, player* p, inventory_ptr* inv, display_inv_callbacks* callbacks, bool shop,
                     bool show_weight, bool show_account, inv_filter filter)
        : title_(title), p_(p), inv_(inv), callbacks_(callbacks), shop_(shop), show_weight_(show_weight),
          show_account_(show_account), filter_(filter)
    {
        // Sorting comes before lss_init, which starts the selection on the first item in sorted
        // order.
        sort();
        if (callbacks_)
            for (display_inv_callback& cb : *callbacks_)
                if (const int key = markup_hotkey(cb.description ? cb.description : ""))
                    cb.key = key;
        lss_init(&s_, length(), inventory_body_rows());
    }

    // Shows the list until it is closed, an item is chosen or none is left.
    item* run()
    {
        for (;;) {
            // The length is read again each round because actions may remove or add items; once
            // none is left the window returns null.
            const unsigned len = length();
            if (len == 0)
                return nullptr;
            // layout must run before draw: it refreshes the scroll state and recreates the window
            // when its size changes.
            layout(len);
            draw();
            const int key = display_scroll_getch(win_.get(), true);
            const window_outcome outcome = handle(key);
            if (outcome == window_outcome::CLOSED)
                return nullptr;
            if (outcome == window_outcome::CHOSEN)
                return selected();
        }
    }

private:
    unsigned length() const { return inv_length_filtered(inv_->get(), filter_); }
    // A window without actions lets the player choose an item and returns it.
    bool chooser() const { return callbacks_ == nullptr; }

    void sort() { inv_sort(inv_->get(), shop_ ? item_sort_shop : item_sort_normal, p_); }

    item* selected() const
    {
        const std::optional<unsigned> idx = lss_selected(&s_);
        return idx ? inv_get_filtered(inv_->get(), *idx, filter_) : nullptr;
    }

    void layout(unsigned len)
    {
        const unsigned max_height = static_cast<unsigned>(std::max(LINES - 10, 3));
        lss_recalc(&s_, inv_->get(), filter_, len, max_height);
        const unsigned headers = s_.maxvis - s_.max_item_vis;
        // The window height is item rows plus header rows plus two borders, capped at max_height.
        const int height = static_cast<int>(std::min(max_height, len + headers + 2));
        const int width = std::max(std::min(COLS - 4, DISPLAY_WINDOW_MAX_WIDTH), 8);
        // An existing window is reused while its size is unchanged.
        if (win_ && win_->width == width && win_->height == height)
            return;
        close();
        // A window moved by the player stays where it was put.
        const bool moved = place_ && place_->width == width;
        win_ = display_window_new(moved ? place_->x : (COLS - width) / 2, moved ? place_->y : 2, width, height, nullptr);
    }

    void close()
    {
        // The position is saved before the window goes, for layout's next window.
        if (win_)
            place_ = {win_->x1, win_->y1, win_->width};
        details_.reset();
        win_.reset();
    }

    void draw()
    {
        display_window* w = win_.get();
        for (int row = 1; row < w->height - 1; row++)
            wprint_plain(w->window, row, 1, colour_attr(BLUE_2), std::string(static_cast<std::size_t>(w->width - 2), ' '));
        // Row mapping and letters are rebuilt on every draw, so clicks and letter keys follow the
        // page shown.
        row_items_.assign(static_cast<std::size_t>(w->height), -1);
        lettered_.clear();

        const std::vector<item_t> types = listed_types(inv_->get(), filter_, s_.len);
        const std::optional<unsigned> chosen = lss_selected(&s_);
        int row = 1;
        // walk_page is given the body lss_recalc used, so these rows match maxvis; the row guard
        // still stops at the last body row.
        walk_page(types, s_.offset, inventory_body_rows(), [&](unsigned idx, bool header) {
            if (row >= w->height - 1)
                return;
            if (header) {
                draw_header(row++, types[idx]);
                return;
            }
            row_items_[static_cast<std::size_t>(row)] = static_cast<int>(idx);
            char letter = 0;
            // Only the first chooser_letters item rows of a page get letters.
            if (chooser() && lettered_.size() < chooser_letters) {
                letter = chooser_letter(static_cast<unsigned>(lettered_.size()));
                lettered_.push_back(idx);
            }
            draw_item(row++, inv_get_filtered(inv_->get(), idx, filter_), chosen == idx, letter);
        });

        item* it = selected();
        w->title = inventory_title(title_, p_, show_weight_, show_account_);
        w->caption = caption(it);
        display_window_scrollbar(w, static_cast<int>(s_.offset), static_cast<int>(s_.max_item_vis),
                                 static_cast<int>(s_.len));
        // The old details popup is released before the new one is made.
        details_.reset();
        // The details popup sits directly below the list window, at its width.
        details_ = display_item_details(w->x1, w->y1 + w->height, w->width, it, p_, shop_);
        display_draw();
    }

    void draw_header(int row, item_t type)
    {
        display_window* w = win_.get();
        for (int x = 1; x < w->width - 1; x++)
            window_put_glyph(w->window, row, x, DG_HLINE, colour_attr(GREEN_2));
        const std::string name = str_capitalize_first(item_name_pl(type));
        wprint_plain(w->window, row, 4, colour_attr(BLACK_2) | A_BOLD, " " + name + " ");
    }

    void draw_item(int row, const item* it, bool is_selected, char letter)
    {
        display_window* w = win_.get();
        // Shop items are never marked as equipped.
        const bool equipped = !shop_ && player_item_is_equipped(p_, it);
        // A chooser's row begins with the letter that chooses it.
        std::string text = " ";
        // The name column leaves 15 columns for the price or 6 for the equipped mark, and 3 fewer
        // for a chooser's letter prefix.
        int name_width = w->width - (shop_ ? 15 : 6);
        if (chooser()) {
            text += letter ? strf("%c) ", letter) : "   ";
            name_width -= 3;
        }
        if (shop_)
            text += text_pad(item_describe_gc(it, true, false, false, GC_NOM), name_width)
                    + strf(_(" %5d gold "), item_price(it));
        else
            text += text_pad(item_describe_gc(it, player_item_known(p_, it), false, false, GC_NOM), name_width)
                    + (equipped ? " * " : "   ");
        colour_t colour = equipped ? BLACK_2 : BLUE_2;
        if (is_selected)
            colour = equipped ? GREY50_2 : MAGENTA_2;
        wprint_plain(w->window, row, 1, colour_attr(colour), text);
    }

    // The captions of the actions that suit the item, and their places for clicks.
    std::optional<std::string> caption(item* it)
    {
        caption_parts_.clear();
        std::string text;
        // The caption's text starts one column after the blank at column 3.
        int col = 4;
        // Each part records its stripped column span for clicks; the blank between parts takes one
        // column.
        const auto add = [&](const std::string& part, int action) {
            if (!text.empty()) {
                text += " ";
                col++;
            }
            const int width = text_columns(markup_strip(part));
            caption_parts_.push_back({col, col + width, action});
            text += part;
            col += width;
        };
        if (chooser())
            add(strf(_("(`KEY`a`end`-`KEY`%c`end`, `KEY`Enter`end`) choose"),
                     chooser_letter(static_cast<unsigned>(std::max<std::size_t>(lettered_.size(), 1) - 1))),
                no_action);
        for (std::size_t i = 0; callbacks_ && i < callbacks_->size(); i++) {
            display_inv_callback& cb = (*callbacks_)[i];
            // Activity is worked out for the selected item here, during draw. handle, the hotkeys
            // and the help read it, so a draw must precede each handle.
            cb.active = !cb.checkfun || cb.checkfun(p_, cb.inv, it);
            if (cb.active)
                add(cb.description, static_cast<int>(i));
        }
        // With nothing to offer there is no caption, and no help entry either.
        if (text.empty())
            return std::nullopt;
        add(_("(`KEY`?`end`) help"), help_action);
        return text;
    }

    window_outcome handle(int key)
    {
        // The order matters: in a chooser, letters are taken before the scroll keys, so j and k
        // choose rather than scroll there.
        if (key == KEY_MOUSE)
            return handle_mouse(key);
        if (display_is_enter(key))
            return chooser() ? window_outcome::CHOSEN : window_outcome::GO_ON;
        if (key == '?') {
            display_inventory_help(callbacks_);
            return window_outcome::GO_ON;
        }
        if (key == DK_ESCAPE)
            return window_outcome::CLOSED;
        if (chooser() && key >= 'a' && key <= 'z')
            return choose_letter(key);
        if (display_window_move(win_.get(), key) || list_handle_scroll_key(&s_, key, inv_->get(), filter_)
            || jump_to_type(key))
            return window_outcome::GO_ON;
        if (callbacks_)
            for (std::size_t i = 0; i < callbacks_->size(); i++)
                if ((*callbacks_)[i].active && (*callbacks_)[i].key == key) {
                    run_action(i);
                    break;
                }
        return window_outcome::GO_ON;
    }

    window_outcome handle_mouse(int key)
    {
        const MEVENT& ev = display_mouse_event;
        display_window* w = win_.get();
        const int row = ev.y - w->y1, col = ev.x - w->x1;
        // Presses other than a left press, or ones outside the window's columns, go to window
        // movement.
        if (!mouse_left_pressed(ev) || col < 0 || col >= w->width) {
            display_window_move(w, key);
            return window_outcome::GO_ON;
        }
        // row_items_ has one entry per window row, so this bounds check keeps the lookup inside
        // it.
        if (row > 0 && row < w->height - 1 && row_items_[static_cast<std::size_t>(row)] >= 0) {
            const auto idx = static_cast<unsigned>(row_items_[static_cast<std::size_t>(row)]);
            // In a chooser, clicking the item that is already selected chooses it; any other click
            // only selects.
            if (chooser() && lss_selected(&s_) == idx)
                return window_outcome::CHOSEN;
            s_.curr = idx - s_.offset + 1;
            return window_outcome::GO_ON;
        }
        // The bottom border row carries the caption, mapped to actions through caption_parts_.
        if (row == w->height - 1) {
            for (const caption_part& part : caption_parts_)
                if (col >= part.from && col < part.to) {
                    if (part.action == help_action)
                        display_inventory_help(callbacks_);
                    else if (part.action != no_action)
                        run_action(static_cast<std::size_t>(part.action));
                    return window_outcome::GO_ON;
                }
        }
        display_window_move(w, key);
        return window_outcome::GO_ON;
    }

    // A letter chooses the item on its row; one beyond the shown rows does nothing.
    window_outcome choose_letter(int key)
    {
        const auto row = static_cast<std::size_t>(key - 'a');
        // Letters past the lettered rows are ignored, though the key is still used up.
        if (row >= lettered_.size())
            return window_outcome::GO_ON;
        // The row is worked out from the item index, so the chosen item is the one with that
        // letter.
        s_.curr = lettered_[row] - s_.offset + 1;
        return window_outcome::CHOSEN;
    }

    // Selects the first item of the type whose glyph the key is.
    bool jump_to_type(int key)
    {
        // The key is checked against each type's glyph in enum order.
        for (int t = IT_AMULET; t < IT_MAX; t++) {
            if (key != static_cast<int>(item_glyph(static_cast<item_t>(t))))
                continue;
            const std::vector<item_t> types = listed_types(inv_->get(), filter_, s_.len);
            const auto first = std::find(types.begin(), types.end(), static_cast<item_t>(t));
            if (first != types.end())
                lss_scroll_to(&s_, inv_->get(), filter_, static_cast<unsigned>(first - types.begin()));
            // A matching glyph uses up the key even when no item of that type is listed.
            return true;
        }
        return false;
    }

    void run_action(std::size_t i)
    {
        const display_inv_callback& cb = (*callbacks_)[i];
        const unsigned before = length();
        // selected() may be null when nothing is selected, and the action receives it as is.
        cb.function(p_, cb.inv, selected());
        // The action may have changed anything beneath: the screen is painted afresh.
        close();
        // Only growth of the filtered list triggers a sort, putting new items in their sorted
        // places.
        if (length() > before)
            sort();
    }

    const char* title_;
    player* p_;
    inventory_ptr* inv_;
    display_inv_callbacks* callbacks_;
    bool shop_;
    bool show_weight_;
    bool show_account_;
    inv_filter filter_;
    list_scroll_state s_;
    display_window_ptr win_;
    display_window_ptr details_;
    // The item index shown in each window row, -1 for other rows.
    std::vector<int> row_items_;
    // The item indices that the letters a, b, ... choose, in the order shown.
    std::vector<unsigned> lettered_;
    // Filled by caption() during draw and read by handle_mouse.
    std::vector<caption_part> caption_parts_;
    struct place {
        int x;
        int y;
        int width;
    };
    // Set by close and read by layout to keep a moved window in place.
    std::optional<place> place_;
};

} // namespace

item* display_inventory(const char* title, player* p, inventory_ptr* inv, display_inv_callbacks* callbacks,
                        bool show_price, bool show_weight, bool show_account, inv_filter filter)
{
    // A null player or inventory pointer is an error at this point.
    morvu_assert(p != nullptr && inv != nullptr);
    inventory_window window(title, p, inv, callbacks, show_price, show_weight, show_account, filter);
    return window.run();
}

namespace {

// Where the auto-pickup dialogue shows an item type: left column amulets to
// gems, right column gold to weapons.
struct pickup_spot {
    int row;
    int glyph_col;
    int name_col;
};

// Relies on the enum order: the left column counts rows from IT_AMULET through IT_GEM, the right
// from IT_GOLD on. Example: with label_width 10, left names start at column 6 and end at 16, and
// right glyphs sit at column 19.
pickup_spot pickup_spot_of(item_t type, int first_row, int label_width)
{
    if (type <= IT_GEM)
        return {first_row + type - IT_AMULET, 4, 6};
    return {first_row + type - IT_GOLD, label_width + 9, label_width + 11};
}

} // namespace

void display_config_autopickup(std::array<bool, IT_MAX>& flags)
{
    // The plural names come from a ring of a few buffers: copy them at once.
    std::array<std::string, IT_MAX> names;
    int label_width = 0;
    // label_width is the widest plural name, used for the column split and the click spans.
    for (int t = IT_AMULET; t < IT_MAX; t++) {
        names[t] = item_name_pl(static_cast<item_t>(t));
        label_width = std::max(label_width, text_columns(names[t]));
    }

    const char* title = _("Configure auto pick-up");
    // The width is two columns of names with their glyphs, or the title plus margin if wider,
    // capped by the screen and the maximum width, and at least 8.
    const int width = std::max(std::min({std::max(2 * label_width + 13, text_columns(title) + 10), COLS - 4,
                                         DISPLAY_WINDOW_MAX_WIDTH}),
                               8);
    const text intro = markup_wrap(_("Item types which will be picked up automatically are shown inverted."), width - 4, 0);
    const text toggle = markup_wrap(_("Type or click a symbol to toggle."), width - 4, 0);
    // Item rows start after the intro lines and a gap row; the toggle text comes eight rows later.
    const int first_row = static_cast<int>(intro.size()) + 2;
    const int toggle_row = first_row + 8;
    // The height adds one row for the bottom border.
    const int height = toggle_row + static_cast<int>(toggle.size()) + 1;
    // The window is centred over the map width, or over the screen when narrower, and never starts
    // left of column 0.
    const int x1 = std::max((std::min(MAP_MAX_X, COLS) - width) / 2, 0);
    display_window_ptr dwin = display_window_new(x1, DISPLAY_CENTRED, width, height, title);

    for (;;) {
        WINDOW* win = dwin->window;
        attr_t attr = static_cast<attr_t>(COLOURLESS);
        // The attribute returned for each line is passed to the next, so mark-up continues across
        // wrapped intro lines.
        for (std::size_t i = 0; i < intro.size(); i++)
            attr = wcprint(win, colour_attr(BLUE_2), attr, WHITE_2, static_cast<int>(i) + 1, 2, intro[i]);
        for (std::size_t i = 0; i < toggle.size(); i++)
            wcprint(win, colour_attr(BLUE_2), static_cast<attr_t>(COLOURLESS), WHITE_2, toggle_row + static_cast<int>(i),
                    std::max((width - text_columns(markup_strip(toggle[i]))) / 2, 1), toggle[i]);
        for (int t = IT_AMULET; t < IT_MAX; t++) {
            const pickup_spot spot = pickup_spot_of(static_cast<item_t>(t), first_row, label_width);
            std::string glyph;
            utf8_append(glyph, static_cast<char32_t>(item_glyph(static_cast<item_t>(t))));
            wprint_plain(win, spot.row, spot.glyph_col, colour_attr(flags[t] ? MAGENTA_2 : BLUE_2), glyph);
            wprint_plain(win, spot.row, spot.name_col, colour_attr(BLUE_2), names[t]);
        }
        display_draw();

        const int key = display_getch(dwin.get());
        // Flags change in place as they are toggled, so every closing key keeps the changes made.
        if (display_is_enter(key) || key == ' ' || key == DK_ESCAPE)
            return;
        int hit = IT_NONE;
        for (int t = IT_AMULET; t < IT_MAX; t++) {
            const pickup_spot spot = pickup_spot_of(static_cast<item_t>(t), first_row, label_width);
            const MEVENT& ev = display_mouse_event;
            const int row = ev.y - dwin->y1, col = ev.x - dwin->x1;
            // A click counts on the glyph column or anywhere across the type's name on its row.
            const bool clicked = key == KEY_MOUSE && mouse_left_pressed(ev) && row == spot.row
                                 && (col == spot.glyph_col
                                     || (col >= spot.name_col && col < spot.name_col + text_columns(names[t])));
            if (clicked || key == static_cast<int>(item_glyph(static_cast<item_t>(t))))
                hit = t;
        }
        if (hit != IT_NONE)
            flags[hit] = !flags[hit];
        else
            display_window_move(dwin.get(), key);
    }
}
