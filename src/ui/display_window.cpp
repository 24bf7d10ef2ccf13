// Pop-up windows: creation and stacking, frames, scroll bars, moving and dragging.
#include "ui/display_internal.h"

#include <algorithm>
#include <chrono>

#include "core/assert.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "player/player.h"
#include "ui/display_screen.h"

namespace {

// What lies beneath the windows: the game's screen, when there is a game.
void repaint_beneath()
{
    // With no game running there is no map to repaint, so only the screen is refreshed.
    if (morvu && morvu->p)
        display_paint_screen(morvu->p.get());
    else
        display_draw();
}

// Scroll bar layout in rows relative to the window. Row 1 holds the up arrow and row height - 2
// the down arrow, so the track lies between them.
struct scrollbar_geometry {
    int track;     // rows of the track, from row 2
    int thumb_top; // first thumb row, relative to the window
    int thumb;     // thumb rows
};

scrollbar_geometry scrollbar_layout(const display_window* dwin)
{
    const window_scrollbar& sb = dwin->scrollbar;
    // Rows 2 through height - 3; a window 10 rows high has a 6-row track.
    const int track = std::max(dwin->height - 4, 0);
    if (track == 0 || sb.total <= 0)
        return {track, 2, 0};
    // Thumb length is proportional to the visible share, but at least one row: 8 of 32 items on 6
    // rows gives 8 * 6 / 32 = 1.
    const int thumb = std::clamp(sb.visible * track / sb.total, 1, track);
    const int range = sb.total - sb.visible;
    // Offset is scaled over the rows the thumb can travel: offset 12 of a 24-item range with 5
    // free rows gives 12 * 5 / 24 = 2, so thumb_top is 4.
    const int pos = range > 0 ? std::clamp(sb.offset * (track - thumb) / range, 0, track - thumb) : 0;
    return {track, 2 + pos, thumb};
}

void draw_scrollbar(display_window* dwin)
{
    const window_scrollbar& sb = dwin->scrollbar;
    if (!sb.shown || dwin->height < 4) {
        // A column of -1 records that no bar is on screen.
        display_scrollbar.col = -1;
        return;
    }
    WINDOW* win = dwin->window;
    const int col = dwin->width - 1;
    // An arrow is drawn in green when no further scrolling is possible in its direction, and in
    // black otherwise.
    window_put_glyph(win, 1, col, DG_UARROW, colour_attr(sb.offset > 0 ? BLACK_2 : GREEN_2));
    window_put_glyph(win, dwin->height - 2, col, DG_DARROW,
                     colour_attr(sb.offset + sb.visible < sb.total ? BLACK_2 : GREEN_2));
    const scrollbar_geometry g = scrollbar_layout(dwin);
    for (int row = g.thumb_top; row < g.thumb_top + g.thumb; row++)
        window_put_glyph(win, row, col, DG_BLOCK, colour_attr(BLACK_2));

    // Stores the bar's screen column and the screen rows of its track and thumb.
    display_scrollbar = {dwin->x1 + col, dwin->y1 + 2, dwin->y1 + 1 + g.track, dwin->y1 + g.thumb_top,
                         dwin->y1 + g.thumb_top + g.thumb - 1};
}

void draw_border(display_window* dwin)
{
    WINDOW* win = dwin->window;
    const attr_t attr = colour_attr(GREEN_2);
    const int w = dwin->width, h = dwin->height;
    wattrset(win, attr);
    // The checks on h and w keep a window one cell high or wide from drawing the same cell twice.
    for (int x = 1; x < w - 1; x++) {
        mvwaddstr(win, 0, x, display_glyph_text(DG_HLINE));
        if (h > 1)
            mvwaddstr(win, h - 1, x, display_glyph_text(DG_HLINE));
    }
    for (int y = 1; y < h - 1; y++) {
        mvwaddstr(win, y, 0, display_glyph_text(DG_VLINE));
        if (w > 1)
            mvwaddstr(win, y, w - 1, display_glyph_text(DG_VLINE));
    }
    mvwaddstr(win, 0, 0, display_glyph_text(DG_ULCORNER));
    if (w > 1)
        mvwaddstr(win, 0, w - 1, display_glyph_text(DG_URCORNER));
    if (h > 1) {
        mvwaddstr(win, h - 1, 0, display_glyph_text(DG_LLCORNER));
        // The last cell: curses cannot advance past it, but it is drawn.
        if (w > 1)
            mvwaddstr(win, h - 1, w - 1, display_glyph_text(DG_LRCORNER));
    }
    // Resets the attribute so that later prints do not inherit the green of the frame.
    wattrset(win, A_NORMAL);
}

// Prints text without mark-up, cut to cols columns.
void print_plain(WINDOW* win, int y, int x, attr_t attr, const std::string& text, int cols)
{
    // A non-positive width prints nothing.
    if (cols > 0)
        wprint_plain(win, y, x, attr, text_cut(text, cols));
}

bool release_window(display_window* dwin)
{
    // A second release finds no window, does nothing, and returns false.
    if (!dwin->window)
        return false;
    // Removes the window from the stacking list that hiding, showing and fitting walk through.
    windows.erase(std::remove(windows.begin(), windows.end(), dwin), windows.end());
    // The panel is deleted before the window it refers to.
    del_panel(dwin->panel);
    delwin(dwin->window);
    dwin->panel = nullptr;
    dwin->window = nullptr;
    return true;
}

void place_window(display_window* dwin, int x1, int y1)
{
    // Keeps the whole window on screen; a 46-wide window on 80 columns may start at columns 0
    // through 34.
    const int x = std::clamp(x1, 0, std::max(COLS - dwin->width, 0));
    const int y = std::clamp(y1, 0, std::max(LINES - dwin->height, 0));
    if (x == dwin->x1 && y == dwin->y1)
        return;
    // The stored position changes only when curses accepted the move.
    if (move_panel(dwin->panel, y, x) == OK) {
        dwin->x1 = x;
        dwin->y1 = y;
    }
}

// Where a window of size cells starts on a screen of screen cells, as asked or centred.
int window_start(int want, int size, int screen)
{
    // Centring on 80 columns for a 46-wide window gives (80 - 46) / 2 = 17.
    const int start = want == DISPLAY_CENTRED ? (screen - size) / 2 : want;
    return std::clamp(start, 0, std::max(screen - size, 0));
}

// The first row of a window: one centred on the game's screen keeps above the
// newest message line when it fits there, so that a question does not hide what it is about.
int window_top(int want, int height)
{
    const int newest = display_newest_message_row();
    // With the newest message on row 20, a 7-row window centres within rows 0 to 19 and starts at
    // row (20 - 7) / 2 = 6.
    if (want == DISPLAY_CENTRED && newest >= 0 && height <= newest)
        return window_start(want, height, newest);
    return window_start(want, height, LINES);
}

// The asked size within the screen.
int window_extent(int want, int screen)
{
    return std::clamp(want, 1, std::max(screen, 1));
}

// Gives a window its asked size again and places it anew; curses shrinks windows
// that no longer fit and stretches those that touch the edge of a growing screen.
void fit_window(display_window* dwin)
{
    // Sizes are taken again from what was asked, so a window cut down by a small screen returns to
    // full size when the screen grows.
    const int width = window_extent(dwin->want_width, COLS);
    const int height = window_extent(dwin->want_height, LINES);
    int h, w;
    getmaxyx(dwin->window, h, w);
    if (w != width || h != height) {
        // At the corner every size that fits the screen can be taken.
        move_panel(dwin->panel, 0, 0);
        wresize(dwin->window, height, width);
        // The content is erased here and filled again by the repaint callback below.
        werase(dwin->window);
    }
    dwin->width = width;
    dwin->height = height;
    move_panel(dwin->panel, window_top(dwin->want_y, height), window_start(dwin->want_x, width, COLS));
    // Reads back where curses actually placed the window.
    getbegyx(dwin->window, dwin->y1, dwin->x1);
    window_draw_frame(dwin);
    if (dwin->repaint)
        dwin->repaint(dwin);
}

// Moves the window with the pointer while the left button is held on its title bar.
void drag_window(display_window* dwin)
{
    // Keeps the pointer on the same cell of the title bar throughout the drag.
    const int grab = display_mouse_event.x - dwin->x1;
    for (;;) {
        const int key = display_read_key(dwin->window, -1);
        if (key == ERR)
            return;
        if (key != KEY_MOUSE) {
            // A key pressed during the drag ends it and is pushed back for the caller.
            ungetch(key);
            return;
        }
        MEVENT ev;
        if (getmouse(&ev) != OK)
            continue;
        display_mouse_event = ev;
        // Motion, press and release continue the drag; any other mouse event ends it and is pushed
        // back.
        const bool moved = ev.bstate & (REPORT_MOUSE_POSITION | BUTTON1_PRESSED | BUTTON1_RELEASED);
        if (!moved) {
            ungetmouse(&ev);
            return;
        }
        // The title bar is row 0 of the window, so the pointer row becomes the window top.
        place_window(dwin, ev.x - grab, ev.y);
        display_draw();
        if (ev.bstate & BUTTON1_RELEASED)
            return;
    }
}

bool on_title_bar(const display_window* dwin, const MEVENT& ev)
{
    // A position report with the button down is motion, not a new press.
    const bool pressed = (ev.bstate & BUTTON1_PRESSED) && !(ev.bstate & REPORT_MOUSE_POSITION);
    return pressed && ev.y == dwin->y1 && ev.x >= dwin->x1 && ev.x < dwin->x1 + dwin->width;
}

// The arrow button the pointer is on: the key it gives, or 0.
int scroll_arrow_at(const display_window* dwin, int x, int y)
{
    // Arrows exist only in the right border column of a window with a shown bar and at least four
    // rows.
    if (!dwin->scrollbar.shown || dwin->height < 4 || x != dwin->x1 + dwin->width - 1)
        return 0;
    if (y == dwin->y1 + 1)
        return KEY_UP;
    if (y == dwin->y1 + dwin->height - 2)
        return KEY_DOWN;
    return 0;
}

// A held scroll arrow repeats its key until released or left.
struct held_arrow {
    const display_window* dwin = nullptr;
    int key = 0;
    std::chrono::steady_clock::time_point due; // of the next repeat
};
// Only one arrow can be held at a time; key 0 and a null window mean none.
held_arrow held;

// Interval between repeats of a held arrow.
constexpr std::chrono::milliseconds REPEAT{120};

// The repeated key while the arrow is held, or 0 once it is let go.
int repeat_held_arrow(display_window* dwin)
{
    for (;;) {
        // Waits only until the next repeat is due, rounded up and never negative.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(held.due - display_clock());
        const int key = display_read_key(dwin->window, static_cast<int>(std::max<long long>(wait.count(), 0)));
        if (key == ERR) {
            // Silence until the repeat is due is the held button (curses may wake
            // a little early); an ERR well before it is the end of input.
            if (display_clock() + REPEAT / 2 >= held.due) {
                held.due = display_clock() + REPEAT;
                return held.key;
            }
            held = {};
            return 0;
        }
        // Any other key ends the hold and is pushed back for the caller.
        if (key != KEY_MOUSE) {
            held = {};
            ungetch(key);
            return 0;
        }
        MEVENT ev;
        if (getmouse(&ev) != OK)
            continue;
        display_mouse_event = ev;
        if (ev.bstate & BUTTON1_RELEASED) {
            held = {};
            return 0;
        }
        if (ev.bstate & REPORT_MOUSE_POSITION) {
            // Motion keeps the hold only while the pointer stays on the same arrow.
            if (scroll_arrow_at(dwin, ev.x, ev.y) == held.key)
                continue;
            held = {};
            return 0;
        }
        // Any other mouse event ends the hold and is pushed back.
        held = {};
        ungetmouse(&ev);
        return 0;
    }
}

std::chrono::steady_clock::time_point steady_now()
{
    return std::chrono::steady_clock::now();
}

} // namespace

// A replaceable clock for timing repeats, by default the steady clock.
display_clock_fn display_clock = steady_now;

void display_window_deleter::operator()(display_window* dwin) const
{
    const bool was_open = release_window(dwin);
    // Ownership is taken only after the release, so the object is freed when this function
    // returns.
    std::unique_ptr<display_window> owner(dwin);
    // Drops a held arrow that refers to the window, so the pointer in held does not outlive it.
    if (held.dwin == dwin)
        held = {};
    if (was_open && display_available())
        repaint_beneath();
}

display_window_ptr display_window_new(int x1, int y1, int width, int height, const char* title)
{
    morvu_assert(display_available());
    // Built through make_unique, then handed to the pointer type that carries this deleter.
    display_window_ptr dwin(std::make_unique<display_window>().release());
    dwin->want_x = x1;
    dwin->want_y = y1;
    dwin->want_width = width;
    dwin->want_height = height;
    // Actual sizes are clamped to the screen, while the asked values are kept for fit_window.
    dwin->width = window_extent(width, COLS);
    dwin->height = window_extent(height, LINES);
    dwin->x1 = window_start(x1, dwin->width, COLS);
    dwin->y1 = window_top(y1, dwin->height);
    if (title)
        dwin->title = title;

    dwin->window = newwin(dwin->height, dwin->width, dwin->y1, dwin->x1);
    morvu_assert(dwin->window != nullptr);
    keypad(dwin->window, TRUE);
    wbkgd(dwin->window, ' ' | colour_attr(BLUE_2));
    dwin->panel = new_panel(dwin->window);
    morvu_assert(dwin->panel != nullptr);
    window_draw_frame(dwin.get());
    // Appended last, so it is the newest in the stacking list.
    windows.push_back(dwin.get());
    repaint_beneath();
    // Set only when quit_asked_unseen holds and display_notice_shown() returns true.
    dwin->over_notice = quit_asked_unseen && display_notice_shown();
    return dwin;
}

void display_window_destroy(display_window_ptr dwin)
{
    // Resetting runs display_window_deleter.
    dwin.reset();
}

void display_windows_hide()
{
    for (display_window* dwin : windows)
        hide_panel(dwin->panel);
    display_draw();
}

void display_windows_show()
{
    for (display_window* dwin : windows)
        show_panel(dwin->panel);
    display_draw();
}

void display_windows_destroy_all()
{
    // Copied in reverse order, so the newest window goes first; the copy is needed because
    // release_window erases from windows.
    const std::vector<display_window*> open(windows.rbegin(), windows.rend());
    for (display_window* dwin : open) {
        if (dwin->destructor)
            dwin->destructor(dwin->destructor_data);
        // Only the curses parts are released here; each object stays with its owning pointer,
        // whose deleter later finds no window and skips the repaint.
        release_window(dwin);
    }
    held = {};
    repaint_beneath();
}

void display_windows_fit_screen()
{
    for (display_window* dwin : windows)
        fit_window(dwin);
}

void display_screen_resized()
{
    display_windows_fit_screen();
    // Forces curses to redraw the whole terminal on the next refresh.
    clearok(curscr, TRUE);
    repaint_beneath();
}

void display_window_resize(display_window* dwin, int x1, int y1, int width, int height)
{
    dwin->want_x = x1;
    dwin->want_y = y1;
    dwin->want_width = width;
    dwin->want_height = height;
    fit_window(dwin);
}

void display_window_set_destructor(display_window* dwin, void (*destructor)(void*), void* data)
{
    dwin->destructor = destructor;
    dwin->destructor_data = data;
}

void window_draw_frame(display_window* dwin)
{
    if (!dwin->window)
        return;
    WINDOW* win = dwin->window;
    draw_border(dwin);
    if (dwin->title && !dwin->title->empty() && dwin->width > 10) {
        const std::string title = text_cut(str_capitalize_first(*dwin->title), dwin->width - 10);
        print_plain(win, 0, 2, colour_attr(CYAN_2), strf(" %s ", title.c_str()), dwin->width - 3);
    }
    if (dwin->closable && dwin->width >= 8) {
        mvwaddch(win, 0, dwin->width - 5, ' ' | colour_attr(BLACK_2));
        window_put_glyph(win, 0, dwin->width - 4, DG_CLOSE, colour_attr(BLACK_2));
        mvwaddch(win, 0, dwin->width - 3, ' ' | colour_attr(BLACK_2));
    }
    if (dwin->caption && dwin->height > 1 && dwin->width > 4)
        mvwcprintw(win, colour_attr(BLACK_2), static_cast<attr_t>(COLOURLESS), WHITE_2, dwin->height - 1, 3, " %s ",
                   dwin->caption->c_str());
    draw_scrollbar(dwin);
}

void display_window_update_title(display_window* dwin, const char* title)
{
    if (title)
        dwin->title = title;
    else
        dwin->title.reset();
    window_draw_frame(dwin);
    display_draw();
}

void display_window_update_caption(display_window* dwin, std::optional<std::string> caption)
{
    dwin->caption = std::move(caption);
    window_draw_frame(dwin);
    display_draw();
}

void display_window_scrollbar(display_window* dwin, int offset, int visible, int total)
{
    // The bar is shown only when some items lie out of view.
    dwin->scrollbar = {offset, visible, total, visible < total};
    window_draw_frame(dwin);
}

bool display_window_move(display_window* dwin, int key)
{
    const bool open = dwin && dwin->window;
    switch (key) {
    case 0:
        // Key 0 discards any pending input.
        flushinp();
        return true;
    case DK_CTRL('l'):
        clearok(curscr, TRUE);
        repaint_beneath();
        return true;
    case KEY_RESIZE:
        display_screen_resized();
        return true;
    case DK_ALT_ENTER:
        display_toggle_fullscreen(true);
        display_draw();
        return true;
    case DK_CTRL_LEFT:
    case DK_CTRL_RIGHT:
    case DK_CTRL_UP:
    case DK_CTRL_DOWN:
        if (!open)
            return false;
        // Each Ctrl+arrow moves the window by one cell.
        place_window(dwin, dwin->x1 + (key == DK_CTRL_LEFT ? -1 : key == DK_CTRL_RIGHT ? 1 : 0),
                     dwin->y1 + (key == DK_CTRL_UP ? -1 : key == DK_CTRL_DOWN ? 1 : 0));
        display_draw();
        return true;
    case KEY_MOUSE:
        if (!open || !on_title_bar(dwin, display_mouse_event))
            return false;
        drag_window(dwin);
        return true;
    default:
        return false;
    }
}

int display_scroll_getch(display_window* dwin, bool autoscroll)
{
    // A held arrow is serviced before any new key is read.
    if (held.dwin && held.dwin == dwin && dwin->window) {
        if (const int key = repeat_held_arrow(dwin))
            return key;
    }
    const int key = display_getch(dwin);
    if (key != KEY_MOUSE || !dwin || !dwin->window)
        return key;

    const MEVENT& ev = display_mouse_event;
    // Wheel presses (buttons 4 and 5) scroll by one line.
    if (ev.bstate & BUTTON4_PRESSED)
        return KEY_UP;
    if (ev.bstate & BUTTON5_PRESSED)
        return KEY_DOWN;
    if (!mouse_left_pressed(ev) || !dwin->scrollbar.shown)
        return key;

    if (const int arrow = scroll_arrow_at(dwin, ev.x, ev.y)) {
        // Repetition starts only on a real press, and only when the caller asks for autoscroll.
        if (autoscroll && (ev.bstate & BUTTON1_PRESSED))
            held = {dwin, arrow, display_clock() + REPEAT};
        return arrow;
    }
    if (ev.x != dwin->x1 + dwin->width - 1 || dwin->height < 4)
        return key;
    const scrollbar_geometry g = scrollbar_layout(dwin);
    const int row = ev.y - dwin->y1;
    // A click on the track above the thumb pages up, and one below it pages down; with thumb_top
    // 4, a 1-row thumb and a 6-row track, rows 2–3 page up and rows 5–7 page down.
    if (row >= 2 && row < g.thumb_top)
        return KEY_PPAGE;
    if (row >= g.thumb_top + g.thumb && row < 2 + g.track)
        return KEY_NPAGE;
    return key;
}
