// The curses side of the display, shared by the modules of src/ui only.
#pragma once

#include <curses.h>
#include <panel.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/colours.h"
#include "ui/display.h"

constexpr int DISPLAY_WINDOW_MAX_WIDTH = 78;

// The scroll state last drawn into a window's right border.
struct window_scrollbar {
    int offset = 0;
    int visible = 0;
    int total = 0;
    bool shown = false;
};

struct display_window {
    int x1 = 0;
    int y1 = 0;
    int width = 0;
    int height = 0;
    std::optional<std::string> title;
    std::optional<std::string> caption;
    WINDOW* window = nullptr;
    PANEL* panel = nullptr;
    void (*destructor)(void*) = nullptr;
    void* destructor_data = nullptr;
    bool closable = true;
    window_scrollbar scrollbar;
    // Place and size as asked for (x and y may be DISPLAY_CENTRED), taken up
    // again whenever the terminal changes its size.
    int want_x = 0;
    int want_y = 0;
    int want_width = 0;
    int want_height = 0;
    // Opened over the small-screen notice by the quit key: it answers its own keys.
    bool over_notice = false;
    // Draws content that the owner does not draw again after every key.
    std::function<void(display_window*)> repaint;
};

// Screen coordinates of the scroll bar drawn last; col is -1 when there is none.
struct display_scrollbar_coords {
    int col = -1;
    int track_top = 0;
    int track_bottom = 0;
    int thumb_top = 0;
    int thumb_bottom = 0;
};

// Open windows in creation order; the records belong to their creators.
extern std::vector<display_window*> windows;
extern MEVENT display_mouse_event;
extern display_scrollbar_coords display_scrollbar;

// Whether the locale can show the box, arrow and bar characters.
extern bool display_utf8;

// Everything that follows starting curses on a terminal writing to out: keys,
// mouse, colours, cursor. display_init calls it; tests call it on a virtual terminal.
void display_setup(FILE* out);

// Sends an escape sequence that curses has no call for.
void terminal_send(const char* sequence);

// The attribute that shows colour c, with the colour pair chosen for it.
attr_t colour_attr(colour_t c);

// Called before every key is read: the screen is up to date then. Tests look at it here.
extern void (*display_before_key)();

// The clock that paces a held scroll arrow; tests put in their own.
using display_clock_fn = std::chrono::steady_clock::time_point (*)();
extern display_clock_fn display_clock;

// Whether the screen shows the notice that the terminal is too small; until
// it grows, only resizing and the quit key act.
bool display_notice_shown();
// Whether the last key was the quit key, read while the notice was shown: the
// question it opens is shown over the notice and answers its keys.
extern bool quit_asked_unseen;
// Puts the notice above the windows while the terminal is too small, or hides it.
void display_notice_place();
// Frees the notice's window when the screen closes.
void display_notice_release();
// The screen row of the newest message line beneath the windows, or -1 without one.
int display_newest_message_row();
// The text shown in a row of the main screen, trailing blanks cut.
std::string display_screen_row(int row);
// Gives every window its own size again within the screen and places it anew.
void display_windows_fit_screen();
// After the terminal changed its size: windows fitted, everything drawn afresh.
void display_screen_resized();
// Gives a window another size and place (as display_window_new takes them), its frame redrawn.
void display_window_resize(display_window* dwin, int x1, int y1, int width, int height);

// A key from win (or the screen) as the terminal sent it, without translations;
// ERR when timeout_ms (when not negative) passes without input.
int display_read_key(WINDOW* win, int timeout_ms);

// Prints text at (y, x) honouring mark-up; returns the attribute in force at its end.
// Printing stops before the window's last column (its border) and never wraps.
attr_t wcprint(WINDOW* win, attr_t defattr, attr_t currattr, colour_t bg, int y, int x, std::string_view text);
// The attribute in force after text, as wcprint would return it.
attr_t markup_attr_after(attr_t defattr, attr_t currattr, colour_t bg, std::string_view text);
// Prints text as it is, without reading mark-up, within the window like wcprint.
void wprint_plain(WINDOW* win, int y, int x, attr_t attr, std::string_view text);
attr_t mvwcprintw(WINDOW* win, attr_t defattr, attr_t currattr, colour_t bg, int y, int x, const char* fmt, ...)
    __attribute__((format(printf, 7, 8)));

// The character at str[i], advancing i; U+FFFD for a malformed sequence.
char32_t utf8_decode(std::string_view str, std::size_t& i);
void utf8_append(std::string& out, char32_t c);

// Display columns of a UTF-8 text (mark-up counted as text).
int text_columns(std::string_view str);
// The longest start of str that takes at most cols columns.
std::string text_cut(std::string_view str, int cols);
// str cut or padded with blanks to exactly cols columns.
std::string text_pad(std::string_view str, int cols);
// Display columns of the longest line, mark-up not counted.
int text_width(const std::vector<std::string>& lines);
// Walks text with mark-up, handing literal runs to text and tag names to tag.
// Where a tag could start, a doubled backtick is one literal backtick (see
// markup_escape); a backtick without a partner is literal too.
template <typename Text, typename Tag>
void markup_walk(std::string_view str, Text&& text, Tag&& tag)
{
    std::size_t i = 0;
    while (i < str.size()) {
        const std::size_t open = str.find('`', i);
        if (open == std::string_view::npos) {
            text(str.substr(i));
            return;
        }
        if (open > i)
            text(str.substr(i, open - i));
        if (open + 1 < str.size() && str[open + 1] == '`') {
            text(str.substr(open, 1));
            i = open + 2;
            continue;
        }
        const std::size_t close = str.find('`', open + 1);
        if (close == std::string_view::npos) {
            text(str.substr(open));
            return;
        }
        tag(str.substr(open + 1, close - open - 1));
        i = close + 1;
    }
}

// The text without its tags, as the printer shows it.
std::string markup_strip(std::string_view str);
// The ASCII character right after the first KEY tag, or 0.
int markup_hotkey(std::string_view str);
// Wraps text with mark-up into lines of at most width visible columns.
std::vector<std::string> markup_wrap(std::string_view str, int width, int indent);

enum display_glyph {
    DG_HLINE,
    DG_VLINE,
    DG_ULCORNER,
    DG_URCORNER,
    DG_LLCORNER,
    DG_LRCORNER,
    DG_UARROW,
    DG_DARROW,
    DG_BLOCK,
    DG_CLOSE,
    DG_RPOINTER,
    DG_LPOINTER,
    DG_MAX
};
// The glyph as UTF-8, or its ASCII stand-in outside a UTF-8 locale.
const char* display_glyph_text(display_glyph g);
void window_put_glyph(WINDOW* win, int y, int x, display_glyph g, attr_t attr);

// Redraws border, title, close button, caption and scroll bar.
void window_draw_frame(display_window* dwin);
// Updates the screen and leaves the terminal's cursor in dwin's cursor position.
void display_draw_with_cursor(display_window* dwin);
// Whether the last mouse event is a left press or click.
bool mouse_left_pressed(const MEVENT& ev);
