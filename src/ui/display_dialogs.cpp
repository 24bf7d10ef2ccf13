// Dialogues: message windows, pop-ups, menus, questions, text and number input, the compass.
#include "ui/display_internal.h"

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <string>

#include "core/assert.h"
#include "core/i18n.h"
#include "core/utils.h"

namespace {

// The attribute in force before the first line of a text: no colour is carried over from mark-up
// yet.
constexpr attr_t NO_ATTR = static_cast<attr_t>(COLOURLESS);

// The body colour of every dialogue; mark-up colours are drawn on top of it.
attr_t text_attr()
{
    return colour_attr(BLUE_2);
}

// A negative count gives an empty string, so widths computed for a window that is too small can be
// passed without checks.
std::string blanks(int n)
{
    return std::string(static_cast<std::size_t>(std::max(n, 0)), ' ');
}

// Screen columns of a text once its mark-up tags are removed, so tags never count toward a width.
int visible_columns(std::string_view str)
{
    return text_columns(markup_strip(str));
}

// Prints a line with mark-up from column x and fills the window row up to
// column end (exclusive) with blanks in the attribute the line ends in.
attr_t print_line(display_window* dwin, int row, int x, int end, attr_t attr, const std::string& line)
{
    WINDOW* win = dwin->window;
    wattrset(win, text_attr());
    // Blanks the left margin from column 1 up to x in the body colour; with x of 2 this is one
    // cell.
    mvwaddstr(win, row, 1, blanks(x - 1).c_str());
    // wcprint returns the attribute in force at the line's end. It is used for the fill and
    // returned, so the next line goes on in the same colour.
    attr = wcprint(win, text_attr(), attr, WHITE_2, row, x, line);
    // The cells left between where the text ended and end; for example end 38 with the cursor at
    // 20 gives 18 blanks.
    const int fill = end - getcurx(win);
    // If the text ran onto another row or already reached end, no fill is written.
    if (getcury(win) == row && fill > 0) {
        wattrset(win, attr);
        waddstr(win, blanks(fill).c_str());
        // Resets so later writes to the window do not take on the line's colour.
        wattrset(win, A_NORMAL);
    }
    return attr;
}

// Blanks the row between the two frame columns, width-2 cells from column 1.
void clear_row(display_window* dwin, int row)
{
    wattrset(dwin->window, text_attr());
    mvwaddstr(dwin->window, row, 1, blanks(dwin->width - 2).c_str());
    wattrset(dwin->window, A_NORMAL);
}

// Hides the text cursor again however the dialogue that showed it ends.
struct cursor_guard {
    ~cursor_guard() { curs_set(0); }
};

std::string encode_utf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text)
        utf8_append(out, c);
    return out;
}

std::u32string decode_utf8_text(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();)
        out += utf8_decode(text, i);
    return out;
}

// Strips the same whitespace from both ends; for example "  Yes " gives "Yes", and an all-blank
// string gives an empty one.
std::string trimmed(std::string_view str)
{
    const auto first = str.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string_view::npos)
        return {};
    const auto last = str.find_last_not_of(" \t\r\n\v\f");
    return std::string(str.substr(first, last - first + 1));
}

// The hot key of a menu option, in lower case.
int option_hotkey(std::string_view option)
{
    // markup_hotkey gives 0 when there is no hot key, and tolower keeps 0.
    return std::tolower(markup_hotkey(option));
}

bool is_down_key(int key)
{
    // Down in scrolling windows: vi key, keypad digit, cursor key or keypad lower middle.
    return key == 'j' || key == '2' || key == KEY_DOWN || key == DK_C2;
}

bool is_up_key(int key)
{
    return key == 'k' || key == '8' || key == KEY_UP || key == DK_A2;
}

// Keypad keys that stand for digits when Num Lock is on in application mode.
int keypad_digit(int key)
{
    // Maps each keypad key to the digit printed on it: for example the lower left key gives '1'
    // and the centre key '5'. Other keys pass through unchanged.
    switch (key) {
    case KEY_C1: return '1';
    case DK_C2: return '2';
    case KEY_C3: return '3';
    case DK_B1: return '4';
    case KEY_B2: return '5';
    case DK_B3: return '6';
    case KEY_A1: return '7';
    case DK_A2: return '8';
    case KEY_A3: return '9';
    default: return key;
    }
}

} // namespace

// Finds the first character of the first run that follows a KEY tag; for "`KEY`Y`end`es" this is
// 'Y'. A non-ASCII first byte gives 0 and leaves the search open for a later KEY tag, so 0 means
// no hot key.
int markup_hotkey(std::string_view str)
{
    int hotkey = 0;
    bool after_key_tag = false;
    markup_walk(
        str,
        [&](std::string_view run) {
            if (after_key_tag && !hotkey) {
                const auto c = static_cast<unsigned char>(run.front());
                hotkey = c < 0x80 ? c : 0;
            }
            after_key_tag = false;
        },
        [&](std::string_view tag) { after_key_tag = tag == "KEY"; });
    return hotkey;
}

namespace {

// A message window's text wrapped for the screen and the window that holds it.
struct message_layout {
    // The message wrapped at the first, wider width; narrowing the window afterwards does not wrap
    // it again.
    text lines;
    // The colour in force at the start of every line, so a scrolled view keeps it.
    std::vector<attr_t> start_attr;
    int width;
    int height;
};

// The window is sized to fit the text. It starts at the screen width less 4, capped at
// DISPLAY_WINDOW_MAX_WIDTH, and the text is wrapped 4 columns narrower: frame and one margin on
// each side.
message_layout layout_message(const char* title, const std::string& message, int indent)
{
    message_layout m;
    m.width = std::max(std::min(COLS - 4, DISPLAY_WINDOW_MAX_WIDTH), 5);
    m.lines = markup_wrap(message, m.width - 4, indent);
    // Narrower for short texts, but never so narrow that the title is cut to
    // nothing: a window shrunk to a one-word message would lose its title,
    // which says what the message is about.
    const int title_room = title ? text_columns(title) + 10 : 0;
    // For example width 60, wrapped text 12 columns, title "Help": title_room 14, so the width
    // becomes max(min(60, max(16, 14)), 5) = 16.
    m.width = std::max(std::min(m.width, std::max(text_width(m.lines) + 4, title_room)), 5);
    // Lines plus the two frame rows, at least 3 and at most LINES-3.
    m.height = std::clamp(static_cast<int>(m.lines.size()) + 2, 3, std::max(LINES - 3, 3));
    // One entry more than there are lines. Entry i+1 is the attribute after running line i's
    // mark-up from entry i, so any line can be drawn first when scrolled to, in the colour it
    // starts in.
    m.start_attr.assign(m.lines.size() + 1, NO_ATTR);
    for (std::size_t i = 0; i < m.lines.size(); i++)
        m.start_attr[i + 1] = markup_attr_after(text_attr(), m.start_attr[i], WHITE_2, m.lines[i]);
    return m;
}

} // namespace

// Scrolls with the movement keys until a closing key comes. What closes it depends on close, and
// the closing key is returned.
int display_show_message(const char* title, const std::string& message, int indent, display_close_keys close)
{
    message_layout m = layout_message(title, message, indent);
    display_window_ptr dwin = display_window_new(DISPLAY_CENTRED, DISPLAY_CENTRED, m.width, m.height, title);

    int offset = 0;
    for (;;) {
        const int total = static_cast<int>(m.lines.size());
        // Read from the window on every pass, so the height after a resize takes effect at once.
        const int visible = std::max(dwin->height - 2, 1);
        // Keys may push offset out of range, and this brings it back: End sets offset to total,
        // and with 50 lines and 20 rows shown it is clamped to 30.
        offset = std::clamp(offset, 0, std::max(total - visible, 0));
        // Rows past the end of the text are blanked, so nothing is left from a taller earlier
        // layout.
        for (int row = 0; row < visible; row++) {
            const int line = offset + row;
            if (line < total)
                print_line(dwin.get(), row + 1, 2, dwin->width - 1, m.start_attr[static_cast<std::size_t>(line)],
                           m.lines[static_cast<std::size_t>(line)]);
            else
                clear_row(dwin.get(), row + 1);
        }
        display_window_scrollbar(dwin.get(), offset, visible, total);
        display_draw();

        const int key = display_scroll_getch(dwin.get(), true);
        // The text is wrapped again for the new screen. The key still goes through the chain
        // below.
        if (key == KEY_RESIZE) {
            m = layout_message(title, message, indent);
            display_window_resize(dwin.get(), DISPLAY_CENTRED, DISPLAY_CENTRED, m.width, m.height);
        }
        if (is_down_key(key))
            offset++;
        else if (is_up_key(key))
            offset--;
        else if (key == '7' || key == KEY_HOME || key == KEY_A1)
            offset = 0;
        else if (key == '1' || key == KEY_END || key == KEY_C1)
            offset = total;
        else if (key == DK_CTRL('d') || key == '3' || key == KEY_NPAGE || key == KEY_C3)
            offset += std::max(visible - 1, 1);
        else if (key == DK_CTRL('u') || key == '9' || key == KEY_PPAGE || key == KEY_A3)
            offset = offset < visible + 2 ? 0 : offset - visible;
        else if (key == ' ' && close == DC_ANY_KEY && offset + visible < total)
            offset += std::max(visible - 1, 1);
        else if (display_window_move(dwin.get(), key))
            continue;
        else if (close == DC_ANY_KEY || key == ' ' || key == DK_ESCAPE || display_is_enter(key))
            return key;
    }
}

int display_show_history(const message_log* log, const char* title)
{
    morvu_assert(log != nullptr);
    // The width of the newest turn number, used to right-align all of them; with gtime 12345, turn
    // 7 is printed as "    7".
    const int digits = static_cast<int>(std::to_string(log->gtime).size());
    std::string text;
    // The current turn's messages come first, though they are not yet history:
    // they are the newest, and the message area may have room for only the end
    // of them, so this is where the player reads the rest.
    if (!log->buffer.empty())
        text += strf("%*u: %s\n", digits, log->gtime, log->buffer.c_str());
    // Reverse iterators list the stored entries newest first, after the current turn's buffer.
    for (auto it = log->entries.rbegin(); it != log->entries.rend(); ++it)
        text += strf("%*u: %s\n", digits, it->gtime, it->message.c_str());
    // The indent is the width of the "turn: " prefix, digits plus colon and blank.
    return display_show_message(title, text, digits + 2);
}

namespace {

// The lines of a pop-up's text for its width.
text popup_lines(const std::string& msg, int width, int indent)
{
    // Wrapped 4 columns narrower than the window, as in message windows.
    return markup_wrap(msg, width - 4, indent);
}

// The text of a pop-up; one that would hide the newest message line shows that line first.
std::string popup_text(int y1, int height, const std::string& msg)
{
    // A pop-up whose rows y1 to y1+height-1 include the newest message row would cover it. For
    // example newest 3, y1 2, height 5 covers rows 2 to 6. A negative row means there is nothing
    // to repeat.
    const int newest = display_newest_message_row();
    if (newest < 0 || y1 > newest || y1 + height <= newest)
        return msg;
    const std::string hidden = display_screen_row(newest);
    // The covered row is stripped and escaped so its characters are not read as mark-up; an empty
    // row leaves msg as it is.
    return hidden.empty() ? msg : "`EMPH`" + markup_escape(str_strip(hidden)) + "`end`\n" + msg;
}

} // namespace

display_window_ptr display_popup(int x1, int y1, int width, const char* title, const std::string& msg, int indent)
{
    // Columns from x1 to the right edge of the screen.
    const int room = COLS - x1;
    if (width > 0) {
        // A width given by the caller is only capped, at one column less than the room.
        width = std::min(width, room - 1);
    } else {
        // Without a width, the widest line of the text wrapped at full screen width decides,
        // unless the title is nearly as wide.
        int msg_len = 0;
        for (const auto& line : markup_wrap(msg, std::max(COLS, 1), 0))
            msg_len = std::max(msg_len, visible_columns(line));
        const int title_len = title ? text_columns(title) : 0;
        // For example message 20 columns with an 18-column title: 18 >= 15, so len is 24 and the
        // width 28. With a 10-column title, len stays 20 and the width is 24.
        const int len = title && title_len >= msg_len - 5 ? title_len + 6 : msg_len;
        width = len > room - 5 ? room - 5 : len + 4;
    }
    width = std::max(width, 5);
    // Wrapped lines plus frame, capped at the rows below y1, never under 3.
    const auto height_for = [&](const std::string& text) {
        return std::max(std::min(static_cast<int>(popup_lines(text, width, indent).size()) + 2, LINES - y1), 3);
    };
    // The height for msg alone decides whether the newest message row is covered; the window is
    // then sized for the text actually shown, with the repeated row included.
    const std::string shown = popup_text(y1, height_for(msg), msg);

    display_window_ptr dwin = display_window_new(x1, y1, width, height_for(shown), title);
    dwin->closable = false;
    // shown is captured by value because the repeat outlives this call. The text is wrapped again
    // at the window's current width on every repaint.
    dwin->repaint = [shown, indent](display_window* w) {
        const text lines = popup_lines(shown, w->width, indent);
        attr_t attr = NO_ATTR;
        for (int row = 0; row < static_cast<int>(lines.size()) && row < w->height - 2; row++)
            attr = print_line(w, row + 1, 2, w->width - 1, attr, lines[static_cast<std::size_t>(row)]);
    };
    window_draw_frame(dwin.get());
    dwin->repaint(dwin.get());
    display_draw();
    return dwin;
}

namespace {

// Sizes of a menu window for the current screen, computed again on every resize.
struct menu_layout {
    int option_width;  // the widest option without mark-up
    int details_width; // 0 without details
    int content;       // the window's inner width less the margins
    text message;
    std::vector<text> details;
    int option_rows; // rows shown for options (and details)
    int message_rows;
    int width;
    int height;
};

menu_layout layout_menu(const char* title, const char* message, const std::vector<std::string>& options,
                        const std::vector<std::string>& details)
{
    menu_layout m{};
    for (const auto& option : options)
        m.option_width = std::max(m.option_width, visible_columns(option));
    if (!details.empty()) {
        // A details column of COLS-option_width-15, between 10 and 34, then the options plus 7
        // columns for pointers, blanks and separator. With COLS 80 and options 20 wide: 45 becomes
        // 34, content 61.
        m.details_width = std::clamp(COLS - m.option_width - 15, 10, 34);
        m.content = m.details_width + m.option_width + 7;
    } else {
        const int message_len = message ? visible_columns(message) : 0;
        // Without details, room for the options with a pointer and blank on each side, or for the
        // message if longer. This is capped at the smaller of COLS-6 and 58, but never under the
        // options' own width.
        m.content = std::min(std::max(m.option_width + 4, message_len), std::min(COLS - 6, 58));
        m.content = std::max(m.content, m.option_width + 4);
    }
    // The title is drawn cut to ten columns less than the window: room for it whole.
    if (title)
        m.content = std::max(m.content, visible_columns(title) + 6);
    // Keeps the window, content plus 4, within the screen.
    m.content = std::max(std::min(m.content, COLS - 4), 1);

    if (message)
        m.message = markup_wrap(message, m.content, 0);
    int rows = static_cast<int>(options.size());
    for (const auto& detail : details) {
        // Each detail is wrapped to the details column. The option block is as tall as the options
        // or the tallest detail, whichever is more.
        m.details.push_back(markup_wrap(detail, std::max(m.details_width, 1), 0));
        rows = std::max(rows, static_cast<int>(m.details.back().size()));
    }

    m.width = m.content + 4;
    m.message_rows = static_cast<int>(m.message.size());
    m.option_rows = rows;
    // Message rows and option rows plus four: the top and bottom frame, a blank row between
    // message and options, and one below the options.
    m.height = rows + m.message_rows + 4;
    if (m.height > LINES) {
        // Options scroll first; the message gives way only on a tiny screen.
        m.height = std::max(LINES, 1);
        m.option_rows = std::max(m.height - 4 - m.message_rows, std::min(rows, std::max(m.height - 4, 1)));
        m.message_rows = std::max(m.height - 4 - m.option_rows, 0);
    }
    return m;
}

// Holds references to the caller's option and disabled vectors, so those must outlive the menu
// loop.
struct menu_state {
    const std::vector<std::string>& options;
    const std::vector<bool>& disabled;
    std::vector<std::string> plain; // options without mark-up
    int selected = 0;
    int top = 0; // first option shown

    bool enabled(int i) const
    {
        // Indexes past the end of disabled count as enabled, so an empty vector enables every
        // option.
        return disabled.size() <= static_cast<std::size_t>(i) || !disabled[static_cast<std::size_t>(i)];
    }
};

// With details, options start at column 2. Otherwise they are centred in the content: content 40
// and options 20 wide give column 2+8 = 10.
int option_column(const menu_layout& m, bool with_details)
{
    return with_details ? 2 : 2 + std::max((m.content - (m.option_width + 4)) / 2, 0);
}

void draw_menu(display_window* dwin, const menu_layout& m, const menu_state& s, bool with_details)
{
    WINDOW* win = dwin->window;
    attr_t attr = NO_ATTR;
    // The whole interior is blanked on every draw, so a scrolled or shrunk menu leaves nothing
    // behind.
    for (int row = 1; row < dwin->height - 1; row++)
        clear_row(dwin, row);
    for (int i = 0; i < m.message_rows; i++)
        attr = print_line(dwin, i + 1, 2, dwin->width - 1, attr, m.message[static_cast<std::size_t>(i)]);

    const int first_row = m.message_rows + 2;
    const int x = option_column(m, with_details);
    const int n = static_cast<int>(s.options.size());
    for (int row = 0; row < m.option_rows && s.top + row < n; row++) {
        const int i = s.top + row;
        const std::string& plain = s.plain[static_cast<std::size_t>(i)];
        const int len = text_columns(plain);
        // Each option is centred in option_width; 5 columns in a width of 10 gives 2 blanks left
        // and 3 right.
        const int left = (m.option_width - len) / 2;
        const int right = m.option_width - len - left;
        // The chosen row has the pointer glyphs where other rows have blanks, so every row is
        // option_width+4 wide. It is magenta when enabled, grey when disabled, and drawn without
        // mark-up.
        if (i == s.selected) {
            const std::string line = std::string(display_glyph_text(DG_RPOINTER)) + " " + blanks(left) + plain
                                     + blanks(right) + " " + display_glyph_text(DG_LPOINTER);
            wprint_plain(win, first_row + row, x, colour_attr(s.enabled(i) ? MAGENTA_2 : GREY50_2), line);
        } else if (s.enabled(i)) {
            const std::string line = "  " + blanks(left) + s.options[static_cast<std::size_t>(i)] + blanks(right) + "  ";
            // Enabled options are drawn with their mark-up, so the hot key shows; disabled ones
            // are drawn plain.
            wcprint(win, colour_attr(GREEN_2), NO_ATTR, WHITE_2, first_row + row, x, line);
        } else {
            wprint_plain(win, first_row + row, x, colour_attr(GREEN_2), "  " + blanks(left) + plain + blanks(right) + "  ");
        }
    }

    if (with_details) {
        // The separator follows the option_width+4 cells of the option and one blank.
        const int separator = x + m.option_width + 5;
        for (int row = 0; row < m.option_rows; row++)
            window_put_glyph(win, first_row + row, separator, DG_VLINE, colour_attr(GREEN_2));
        // Only the chosen option's details are shown, and none when details has fewer entries than
        // the index.
        if (static_cast<std::size_t>(s.selected) < m.details.size()) {
            attr_t detail_attr = NO_ATTR;
            const text& lines = m.details[static_cast<std::size_t>(s.selected)];
            for (int row = 0; row < m.option_rows && row < static_cast<int>(lines.size()); row++)
                detail_attr = wcprint(win, text_attr(), detail_attr, WHITE_2, first_row + row, separator + 2,
                                      lines[static_cast<std::size_t>(row)]);
        }
    }
    display_window_scrollbar(dwin, s.top, m.option_rows, n);
}

// The option under a left click, or -1.
int option_at(const display_window* dwin, const menu_layout& m, const menu_state& s, bool with_details)
{
    // Converts the last mouse event to a row in the option block and a column from the option
    // column. A click outside the block, or on an empty row below the last option, gives -1.
    const MEVENT& ev = display_mouse_event;
    const int row = ev.y - dwin->y1 - (m.message_rows + 2);
    const int x = ev.x - dwin->x1 - option_column(m, with_details);
    if (row < 0 || row >= m.option_rows || x < 0 || x >= m.option_width + 4)
        return -1;
    const int i = s.top + row;
    return i < static_cast<int>(s.options.size()) ? i : -1;
}

} // namespace

int display_menu(const char* title, const char* message, const std::vector<std::string>& options,
                 const std::vector<bool>& disabled, const std::vector<std::string>& details, int initial)
{
    return display_menu_at(-1, -1, title, message, options, disabled, details, initial);
}

int display_menu_at(int anchor_x, int anchor_y, const char* title, const char* message,
                    const std::vector<std::string>& options, const std::vector<bool>& disabled,
                    const std::vector<std::string>& details, int initial)
{
    const int n = static_cast<int>(options.size());
    // With no options the menu answers -1, as on Escape, and opens no window.
    if (n == 0)
        return -1;
    std::vector<std::string> trimmed_options;
    std::vector<int> hotkeys;
    // Hot keys come from the trimmed options, matched by position with the options.
    for (const auto& option : options) {
        trimmed_options.push_back(trimmed(option));
        hotkeys.push_back(option_hotkey(trimmed_options.back()));
    }
    const bool with_details = !details.empty();
    menu_layout m = layout_menu(title, message, trimmed_options, details);

    // The state refers to trimmed_options, which lives until this function returns.
    menu_state s{trimmed_options, disabled, {}, 0, 0};
    for (const auto& option : trimmed_options)
        s.plain.push_back(markup_strip(option));
    // An initial choice out of range gives 0. A disabled one moves to the first enabled option; if
    // none is enabled, the selection stays and only Escape can leave.
    s.selected = initial >= 0 && initial < n ? initial : 0;
    if (!s.enabled(s.selected))
        for (int i = 0; i < n; i++)
            if (s.enabled(i)) {
                s.selected = i;
                break;
            }

    // An anchored menu opens one column right of the anchor cell; a negative coordinate centres
    // it.
    const int x = anchor_x < 0 ? DISPLAY_CENTRED : anchor_x + 1;
    const int y = anchor_y < 0 ? DISPLAY_CENTRED : anchor_y;
    display_window_ptr dwin = display_window_new(x, y, m.width, m.height, title);

    for (;;) {
        // After a resize, top is pulled back so no empty rows show, then moved so the selection is
        // in view. For example 30 options, 10 rows, selection 25 and top 0 give top 16.
        s.top = std::min(s.top, std::max(n - m.option_rows, 0));
        if (s.selected < s.top)
            s.top = s.selected;
        if (s.selected >= s.top + m.option_rows)
            s.top = s.selected - m.option_rows + 1;
        draw_menu(dwin.get(), m, s, with_details);
        display_draw();

        const int key = display_getch(dwin.get());
        // Enter and Space choose only an enabled option; on a disabled one nothing happens.
        if (display_is_enter(key) || key == ' ') {
            if (s.enabled(s.selected))
                return s.selected;
        } else if (key == DK_ESCAPE) {
            return -1;
        } else if (key == KEY_RESIZE) {
            m = layout_menu(title, message, trimmed_options, details);
            // The window is resized for the new layout, and display_window_move gets the key as
            // well.
            display_window_resize(dwin.get(), x, y, m.width, m.height);
            display_window_move(dwin.get(), key);
        } else if (key == KEY_DOWN || key == DK_C2) {
            // Up and Down wrap around and also stop on disabled options. j and k are not used
            // here, so they reach the hot key search.
            s.selected = (s.selected + 1) % n;
        } else if (key == KEY_UP || key == DK_A2) {
            s.selected = (s.selected + n - 1) % n;
        } else if (key == KEY_MOUSE) {
            const MEVENT& ev = display_mouse_event;
            // The wheel moves the selection as Up and Down do.
            if (ev.bstate & BUTTON4_PRESSED) {
                s.selected = (s.selected + n - 1) % n;
            } else if (ev.bstate & BUTTON5_PRESSED) {
                s.selected = (s.selected + 1) % n;
            } else if (const int i = mouse_left_pressed(ev) ? option_at(dwin.get(), m, s, with_details) : -1; i >= 0) {
                s.selected = i;
                if (s.enabled(i))
                    return i;
            } else {
                display_window_move(dwin.get(), key);
            }
        } else if (const auto hit = std::find(hotkeys.begin(), hotkeys.end(), key > 0 && key < 0x80 ? std::tolower(key) : -1);
                   hit != hotkeys.end()) {
            s.selected = static_cast<int>(hit - hotkeys.begin());
            // A hot key of a disabled option only moves the selection there.
            if (s.enabled(s.selected))
                return s.selected;
        } else {
            display_window_move(dwin.get(), key);
        }
    }
}

bool display_get_yesno(const char* question, const char* title, const char* yes, const char* no)
{
    // Marks the first UTF-8 character of an answer as its hot key: "Yes" becomes "`KEY`Y`end`es".
    const auto label = [](const char* text) {
        std::size_t first = 0;
        if (*text)
            utf8_decode(text, first);
        return strf("`KEY`%.*s`end`%s", static_cast<int>(first), text, text + first);
    };
    const std::vector<std::string> options{label(yes ? yes : _("Yes")), label(no ? no : _("No"))};
    // "No" is preselected. Escape gives -1, so only choosing the first option answers true.
    return display_menu(title, question, options, {}, {}, 1) == 0;
}

namespace {

// The one-line editor of text and number input: a field of max_len columns
// with a cursor, in insert or overwrite mode. A selected text (all of it) is
// replaced by what is typed and removed by Backspace or Delete.
struct line_editor {
    // EDITED: the key was handled. REFUSED: the text would be wider than the field. OTHER: not an
    // editing key.
    enum outcome { EDITED, REFUSED, OTHER };

    // Kept as UTF-32, so the cursor moves by characters; max_len counts screen columns as
    // text_columns measures them.
    std::u32string text;
    std::size_t max_len;
    bool insert;
    std::size_t cursor;
    bool selected = false;

    // A limit under 1 becomes 1. The initial value is cut from its end until it fits, and the
    // cursor starts after it.
    line_editor(std::string_view value, int limit, bool insert_mode)
        : text(decode_utf8_text(value)), max_len(static_cast<std::size_t>(std::max(limit, 1))), insert(insert_mode)
    {
        while (columns(text) > max_len)
            text.pop_back();
        cursor = text.size();
    }

    static std::size_t columns(const std::u32string& str)
    {
        return static_cast<std::size_t>(text_columns(encode_utf8(str)));
    }

    std::string value() const { return encode_utf8(text); }

    // Sets the whole text, puts the cursor at its end and drops the selection; the width is not
    // checked here.
    void replace(std::u32string with)
    {
        text = std::move(with);
        cursor = text.size();
        selected = false;
    }

    // Editing and cursor keys; typed characters when typeable says so.
    outcome edit(int key, bool (*typeable)(char32_t c))
    {
        // Backspace erases before the cursor and Delete (KEY_DC) at it.
        if (display_is_backspace(key) || key == KEY_DC)
            return erase(display_is_backspace(key));
        switch (key) {
        // Cursor moves drop the selection but keep the text.
        case KEY_LEFT: selected = false; cursor -= cursor > 0 ? 1 : 0; return EDITED;
        case KEY_RIGHT: selected = false; cursor += cursor < text.size() ? 1 : 0; return EDITED;
        case KEY_HOME: selected = false; cursor = 0; return EDITED;
        case KEY_END: selected = false; cursor = text.size(); return EDITED;
        // Toggles insert and overwrite; draw shows the mode by the cursor's shape.
        case KEY_IC: insert = !insert; return EDITED;
        default: break;
        }
        // Negative keys such as ERR are OTHER without asking typeable.
        return key >= 0 && typeable(static_cast<char32_t>(key)) ? type(static_cast<char32_t>(key)) : OTHER;
    }

    // With a selection the whole text goes, whichever the direction. At either end nothing
    // changes, but the key still counts as EDITED.
    outcome erase(bool before)
    {
        if (selected)
            replace({});
        else if (before && cursor > 0)
            text.erase(--cursor, 1);
        else if (!before && cursor < text.size())
            text.erase(cursor, 1);
        return EDITED;
    }

    // Works on a copy: with a selection the character replaces everything, and in overwrite it
    // replaces the character at the cursor unless the cursor is at the end. With max_len 7 and
    // "1234567", inserting at the end is refused, while overwriting at 0 gives "8234567".
    outcome type(char32_t c)
    {
        std::u32string changed = selected ? std::u32string() : text;
        std::size_t at = selected ? 0 : cursor;
        if (!insert && at < changed.size())
            changed[at] = c;
        else
            changed.insert(at, 1, c);
        // A refused key leaves text, cursor and selection as they were.
        if (columns(changed) > max_len)
            return REFUSED;
        text = std::move(changed);
        cursor = at + 1;
        selected = false;
        return EDITED;
    }

    // A left click into the field at (row, col) of the window places the cursor.
    bool click(const display_window* dwin, int row, int col)
    {
        const MEVENT& ev = display_mouse_event;
        const int x = ev.x - dwin->x1 - col;
        if (!mouse_left_pressed(ev) || ev.y != dwin->y1 + row || x < 0 || x > static_cast<int>(max_len))
            return false;
        selected = false;
        cursor = 0;
        while (cursor < text.size() && static_cast<int>(columns(text.substr(0, cursor + 1))) <= x)
            cursor++;
        return true;
    }

    // The field, one cell wider than the text may grow, with the terminal's cursor in it.
    void draw(display_window* dwin, int row, int col) const
    {
        const attr_t field = colour_attr(GREY50_2);
        // The field is one cell wider than max_len, so a full text still has room for the cursor
        // after it.
        wprint_plain(dwin->window, row, col, field, text_pad("", static_cast<int>(max_len) + 1));
        wprint_plain(dwin->window, row, col, selected ? field | A_REVERSE : field, value());
        wmove(dwin->window, row, col + static_cast<int>(columns(text.substr(0, cursor))));
        // Insert mode shows the normal cursor (1) and overwrite the very visible one (2).
        curs_set(insert ? 1 : 2);
    }
};

// Excludes C0 and C1 controls, DEL, U+FFFD and values beyond U+10FFFF, then asks the locale
// through iswprint.
bool typeable_text(char32_t c)
{
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != 0xFFFD && c <= 0x10FFFF
           && std::iswprint(static_cast<wint_t>(c));
}

bool typeable_digit(char32_t c)
{
    return c >= '0' && c <= '9';
}

// A key, or the character whose first UTF-8 byte it is, put together from the
// bytes that follow it; a broken sequence gives U+FFFD, which nothing types.
int read_character(display_window* dwin, int key)
{
    // The lead byte gives the length: C2-DF two bytes, E0-EF three, F0-F4 four. Other bytes from
    // 0x80 to 0xFF give U+FFFD. ASCII and curses key codes pass unchanged. For example 0xC3 then
    // 0xA9 gives U+00E9.
    const int length = key >= 0xC2 && key <= 0xDF ? 2 : key >= 0xE0 && key <= 0xEF ? 3 : key >= 0xF0 && key <= 0xF4 ? 4 : 0;
    if (length == 0)
        return key >= 0x80 && key <= 0xFF ? 0xFFFD : key;
    std::string bytes(1, static_cast<char>(key));
    for (int i = 1; i < length; i++) {
        const int next = display_read_key(dwin->window, 0);
        // A byte outside 0x80-0xBF ends the sequence. It is pushed back with ungetch, so it is
        // read as the next key.
        if (next < 0x80 || next > 0xBF) {
            if (next != ERR)
                ungetch(next);
            return 0xFFFD;
        }
        bytes += static_cast<char>(next);
    }
    std::size_t i = 0;
    return static_cast<int>(utf8_decode(bytes, i));
}

} // namespace

namespace {

struct text_input_layout {
    text lines; // the caption
    int max_len;
    int width;
    int height;
    int field_row;
    int field_col;
};

text_input_layout layout_text_input(const char* caption, int max_len)
{
    text_input_layout t;
    // Shrinks the field so that it plus 5 columns fits in COLS-4: COLS 40 and max_len 50 give 31.
    if (COLS - 4 < max_len + 5)
        max_len = COLS - 9;
    max_len = std::max(max_len, 1);
    const int caption_len = caption ? visible_columns(caption) : 0;
    // The caption and field share a line if both fit, else the window fits the wider of the two.
    // On a very narrow screen it is COLS-9. With COLS 80, caption 20 and field 30: 55 <= 76, width
    // 56.
    if (caption_len + max_len + 5 <= COLS - 4)
        t.width = caption_len + max_len + 6;
    else if (caption_len + 5 <= COLS - 4)
        t.width = std::max(caption_len, max_len) + 5;
    else
        t.width = COLS - 9;
    t.width = std::max(t.width, 6);

    if (caption)
        t.lines = markup_wrap(caption, t.width - 5, 0);
    const int caption_rows = static_cast<int>(t.lines.size());
    // The field follows the last caption line after 3 columns. It gets its own row when there is
    // no caption or that line leaves too little room.
    t.field_col = t.lines.empty() ? 2 : visible_columns(t.lines.back()) + 3;
    const bool own_row = t.lines.empty() || t.width < max_len + t.field_col + 2;
    if (own_row)
        t.field_col = 2;
    // Caption lines take rows 1 to caption_rows. The field goes on the last of them, or on the row
    // below.
    t.field_row = own_row ? caption_rows + 1 : caption_rows;
    // The field always fits into the window, also on a narrow screen.
    t.max_len = std::clamp(max_len, 1, std::max(std::min(t.width, COLS) - t.field_col - 2, 1));
    // Caption rows, the top and bottom frame, and the field row if it has its own.
    t.height = caption_rows + (own_row ? 3 : 2);
    return t;
}

} // namespace

std::optional<std::string> display_get_string(const char* title, const char* caption, const char* value, int max_len)
{
    text_input_layout t = layout_text_input(caption, max_len);
    display_window_ptr dwin = display_window_new(DISPLAY_CENTRED, DISPLAY_CENTRED, t.width, t.height, title);
    // Starts in insert mode with the value cut to the field and the cursor at its end.
    line_editor editor(value ? value : "", t.max_len, true);
    const cursor_guard hide_cursor_at_end;

    for (;;) {
        attr_t attr = NO_ATTR;
        for (int i = 0; i < static_cast<int>(t.lines.size()); i++)
            attr = print_line(dwin.get(), i + 1, 2, dwin->width - 1, attr, t.lines[static_cast<std::size_t>(i)]);
        editor.draw(dwin.get(), t.field_row, t.field_col);
        display_draw_with_cursor(dwin.get());

        // The key is completed into a whole character before it reaches the editor.
        const int key = read_character(dwin.get(), display_getch(dwin.get()));
        if (display_is_enter(key))
            break;
        if (key == DK_ESCAPE)
            return std::nullopt;
        if (key == KEY_RESIZE) {
            // What was typed stays, also when the field is narrower for a while.
            t = layout_text_input(caption, max_len);
            // A text longer than the new limit stays; type then refuses every character until
            // deleting brings it within max_len.
            editor.max_len = static_cast<std::size_t>(t.max_len);
            display_window_resize(dwin.get(), DISPLAY_CENTRED, DISPLAY_CENTRED, t.width, t.height);
            display_window_move(dwin.get(), key);
            continue;
        }
        const line_editor::outcome result = editor.edit(key, typeable_text);
        // A refused character beeps. Other keys may place the cursor by a click or move the
        // window; a key that does neither beeps.
        if (result == line_editor::REFUSED)
            beep();
        else if (result == line_editor::OTHER
                 && !(key == KEY_MOUSE && editor.click(dwin.get(), t.field_row, t.field_col))
                 && !display_window_move(dwin.get(), key))
            beep();
    }
    // An empty field answers the same as Escape.
    if (editor.text.empty())
        return std::nullopt;
    return editor.value();
}

namespace {

struct count_layout {
    text lines; // the caption
    int width;
    int height;
    int field_row;
    int field_col;
    int ok_row;
    int ok_col;
};

// The caption is wrapped 13 columns narrower than the window, leaving room for the field at
// width-10. A missing caption gets one empty line so the field has a row. With a 30-column
// caption: width 43, field column 33, height 5.
count_layout layout_count(const char* caption, const std::string& ok)
{
    count_layout c;
    const int caption_len = caption ? visible_columns(caption) : 0;
    c.width = std::max(std::min(caption_len + 13, COLS - 4), 13);
    if (caption)
        c.lines = markup_wrap(caption, std::max(c.width - 13, 1), 0);
    if (c.lines.empty())
        c.lines.emplace_back();
    c.field_row = static_cast<int>(c.lines.size());
    c.field_col = c.width - 10;
    // The OK button is centred two rows below the field, above the bottom frame.
    c.ok_row = c.field_row + 2;
    c.ok_col = std::max((c.width - text_columns(ok)) / 2, 1);
    c.height = c.field_row + 4;
    return c;
}

} // namespace

int display_get_count(const char* caption, int value)
{
    // Seven digits keep every count, 9999999 at most, well within int, so stoi cannot overflow.
    constexpr int MAX_DIGITS = 7;
    constexpr int MAX_COUNT = 9999999;
    const std::string ok = strf(" %s ", _("OK"));
    count_layout c = layout_count(caption, ok);
    display_window_ptr dwin = display_window_new(DISPLAY_CENTRED, DISPLAY_CENTRED, c.width, c.height, nullptr);
    value = std::clamp(value, 0, MAX_COUNT);
    // The number offered is selected: typing replaces it, Backspace removes it.
    line_editor editor(std::to_string(value), MAX_DIGITS, true);
    editor.selected = true;
    // Only digits can enter the text, so stoi always parses it; an empty field counts as 0.
    const auto number = [&] { return editor.text.empty() ? 0 : std::stoi(editor.value()); };
    const cursor_guard hide_cursor_at_end;

    for (;;) {
        attr_t attr = NO_ATTR;
        for (int i = 0; i < c.field_row; i++)
            attr = print_line(dwin.get(), i + 1, 2, c.field_col - 1, attr, c.lines[static_cast<std::size_t>(i)]);
        wprint_plain(dwin->window, c.ok_row, c.ok_col, colour_attr(MAGENTA_2), ok);
        editor.draw(dwin.get(), c.field_row, c.field_col);
        display_draw_with_cursor(dwin.get());

        // Keypad keys become digits, so the keypad types numbers rather than moving.
        const int key = keypad_digit(display_getch(dwin.get()));
        if (display_is_enter(key))
            break;
        // Escape and 'n' answer 0. 'd', 'g', 'p' and 'y' accept the number first offered, not what
        // was typed; only Enter and the OK button give the edited number.
        if (key == DK_ESCAPE || key == 'n')
            return 0;
        if (key == 'd' || key == 'g' || key == 'p' || key == 'y')
            return value;
        if (key == KEY_RESIZE) {
            c = layout_count(caption, ok);
            display_window_resize(dwin.get(), DISPLAY_CENTRED, DISPLAY_CENTRED, c.width, c.height);
            display_window_move(dwin.get(), key);
            continue;
        }
        const line_editor::outcome result = editor.edit(key, typeable_digit);
        if (result == line_editor::EDITED)
            continue;
        if (result == line_editor::REFUSED) {
            beep();
            continue;
        }
        if (key == KEY_MOUSE) {
            const MEVENT& ev = display_mouse_event;
            const int row = ev.y - dwin->y1, col = ev.x - dwin->x1;
            // The wheel adds or takes one, clamped to 0..MAX_COUNT, and drops the selection; at 0,
            // wheel down stays 0.
            if (ev.bstate & (BUTTON4_PRESSED | BUTTON5_PRESSED)) {
                const int changed = number() + ((ev.bstate & BUTTON4_PRESSED) ? 1 : -1);
                editor.replace(decode_utf8_text(std::to_string(std::clamp(changed, 0, MAX_COUNT))));
                continue;
            }
            // A left press on the OK button's columns accepts like Enter.
            if (mouse_left_pressed(ev) && row == c.ok_row && col >= c.ok_col && col < c.ok_col + text_columns(ok))
                break;
            if (editor.click(dwin.get(), c.field_row, c.field_col))
                continue;
        }
        // Remaining keys may move the window; any other key beeps.
        if (!display_window_move(dwin.get(), key))
            beep();
    }
    return number();
}

namespace {

// One of the compass's nine cells: rows 3, 5 and 7 of the window and columns 0, 2 and 4 from its
// left edge, with lines drawn between them.
struct compass_point {
    direction dir;
    int row;
    int column; // offset from the compass's first column
};

// Each cell's label is the character '0' plus its direction's value.
constexpr compass_point compass_points[] = {
    {GD_NW, 3, 0},   {GD_NORTH, 3, 2}, {GD_NE, 3, 4}, {GD_WEST, 5, 0}, {GD_CURR, 5, 2},
    {GD_EAST, 5, 4}, {GD_SW, 7, 0},    {GD_SOUTH, 7, 2}, {GD_SE, 7, 4},
};

// The compass also takes "here".
direction direction_of_key(int key)
{
    // '5', '.' and the keypad centre mean "here"; display_key_direction has no key for it.
    if (key == '5' || key == '.' || key == KEY_B2)
        return GD_CURR;
    return display_key_direction(key);
}

} // namespace

// Letters, digits and cursor keys follow the numeric keypad's layout, so Home, End, Page up and
// Page down give the diagonals.
direction display_key_direction(int key)
{
    switch (key) {
    case '1': case 'b': case KEY_END: case KEY_C1: return GD_SW;
    case '2': case 'j': case KEY_DOWN: case DK_C2: return GD_SOUTH;
    case '3': case 'n': case KEY_NPAGE: case KEY_C3: return GD_SE;
    case '4': case 'h': case KEY_LEFT: case DK_B1: return GD_WEST;
    case '6': case 'l': case KEY_RIGHT: case DK_B3: return GD_EAST;
    case '7': case 'y': case KEY_HOME: case KEY_A1: return GD_NW;
    case '8': case 'k': case KEY_UP: case DK_A2: return GD_NORTH;
    case '9': case 'u': case KEY_PPAGE: case KEY_A3: return GD_NE;
    default: return GD_NONE;
    }
}

direction display_get_direction(const char* title, const char* message, const std::array<bool, GD_MAX>* available)
{
    // Without flags, every direction but "here" is allowed. GD_NONE is always off, so no key or
    // click can choose it.
    std::array<bool, GD_MAX> allowed{};
    if (available) {
        allowed = *available;
    } else {
        allowed.fill(true);
        allowed[GD_CURR] = false;
    }
    allowed[GD_NONE] = false;

    const int message_len = message ? visible_columns(message) : 0;
    const int title_len = title ? text_columns(title) : 0;
    // At least 9 wide, with room for the message and title, capped at COLS-4.
    int width = std::max({9, message_len + 4, title_len + 10});
    width = std::max(std::min(width, COLS - 4), 1);
    // Centred over the map area (the narrower of MAP_MAX_X and the screen), 10 rows tall around
    // the screen's middle row.
    const int x1 = (std::min(MAP_MAX_X, COLS) - width) / 2;
    const int y1 = LINES / 2 - 4;
    // The compass's first column, so its five columns are centred: width 9 gives 2.
    const int c = std::max(1, (width - 5) / 2);
    display_window_ptr dwin = display_window_new(x1, y1, width, 10, title);
    // Captures locals by reference. dwin is declared after them and is destroyed first, so the
    // repaint never outlives them.
    dwin->repaint = [&](display_window* w) {
        WINDOW* win = w->window;
        if (message)
            wcprint(win, text_attr(), NO_ATTR, BLUE_2, 1, std::max((width - message_len) / 2, 1), message);
        // The lines between the cells, on rows 4 to 6.
        wprint_plain(win, 4, c + 1, text_attr(), "\\|/");
        wprint_plain(win, 5, c + 1, text_attr(), "- -");
        wprint_plain(win, 6, c + 1, text_attr(), "/|\\");
        for (const auto& point : compass_points)
            if (allowed[point.dir])
                wprint_plain(win, point.row, c + point.column, colour_attr(CYAN_2),
                             std::string(1, static_cast<char>('0' + point.dir)));
    };
    dwin->repaint(dwin.get());
    display_draw();

    for (;;) {
        const int key = display_getch(dwin.get());
        if (key == DK_ESCAPE)
            return GD_NONE;
        // A direction key that is not allowed is ignored without a beep.
        if (const direction dir = direction_of_key(key); dir != GD_NONE) {
            if (allowed[dir])
                return dir;
            continue;
        }
        if (key == KEY_MOUSE && mouse_left_pressed(display_mouse_event)) {
            // Only a click on a cell itself counts; the lines between cells match no
            // compass_point.
            const int row = display_mouse_event.y - dwin->y1, col = display_mouse_event.x - dwin->x1 - c;
            const auto hit = std::find_if(std::begin(compass_points), std::end(compass_points),
                                          [&](const compass_point& p) { return p.row == row && p.column == col; });
            if (hit != std::end(compass_points)) {
                if (allowed[hit->dir])
                    return hit->dir;
                continue;
            }
        }
        // Other keys may move the window; the result is not needed, as the loop waits for the next
        // key either way.
        display_window_move(dwin.get(), key);
    }
}
