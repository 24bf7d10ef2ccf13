// Opening and closing the screen, key and mouse input, and text measuring.
#include "ui/display_internal.h"

#include <langinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "core/ask.h"
#include "core/assert.h"
#include "core/i18n.h"
#include "core/program.h"
#include "core/utils.h"
#include "ui/display_ask.h"

// The DK_ codes equal the curses key codes, so keys from wgetch are used as they come; the codes
// above KEY_MAX are the program's own and cannot clash with any curses key.
static_assert(DK_DOWN == KEY_DOWN && DK_UP == KEY_UP && DK_LEFT == KEY_LEFT && DK_RIGHT == KEY_RIGHT);
static_assert(DK_HOME == KEY_HOME && DK_END == KEY_END && DK_NPAGE == KEY_NPAGE && DK_PPAGE == KEY_PPAGE);
static_assert(DK_BACKSPACE == KEY_BACKSPACE && DK_DELETE == KEY_DC && DK_INSERT == KEY_IC);
static_assert(DK_F1 == KEY_F(1) && DK_ENTER == KEY_ENTER && DK_MOUSE == KEY_MOUSE && DK_RESIZE == KEY_RESIZE);
static_assert(DK_A1 == KEY_A1 && DK_A3 == KEY_A3 && DK_B2 == KEY_B2 && DK_C1 == KEY_C1 && DK_C3 == KEY_C3);
static_assert(DK_A2 > KEY_MAX && DK_B1 > KEY_MAX && DK_B3 > KEY_MAX && DK_C2 > KEY_MAX);
static_assert(DK_CTRL_UP > KEY_MAX && DK_ALT_ENTER > KEY_MAX);
static_assert(DM_BUTTON1_RELEASED == BUTTON1_RELEASED && DM_BUTTON1_PRESSED == BUTTON1_PRESSED
              && DM_BUTTON1_CLICKED == BUTTON1_CLICKED);
static_assert(DM_BUTTON3_PRESSED == BUTTON3_PRESSED && DM_BUTTON3_CLICKED == BUTTON3_CLICKED);
static_assert(DM_BUTTON4_PRESSED == BUTTON4_PRESSED && DM_BUTTON5_PRESSED == BUTTON5_PRESSED);
// The mask is converted to and from mmask_t in display_last_mouse, so both must be the same size.
static_assert(sizeof(display_mouse_mask) == sizeof(mmask_t));
// Letters of either case map to the control codes 1 to 26: 'a' gives 1 and 'X' gives 24.
static_assert(DK_CTRL('a') == 1 && DK_CTRL('X') == 24);

// Every open display window in stacking order; display_shutdown frees their curses parts and
// empties it.
std::vector<display_window*> windows;
// The latest mouse event read, kept even when it is ignored, so code that drags or holds a button
// can read it.
MEVENT display_mouse_event{};
display_scrollbar_coords display_scrollbar;
bool display_utf8 = false;
// When set, called before each key is read.
void (*display_before_key)() = nullptr;

namespace {

// Guards every call that needs an open screen; set last in display_setup and cleared first in
// display_shutdown.
bool initialised = false;
// Whether motion tracking was switched on, so that shutdown switches it off only then.
bool motion_reports = false;
// Set by each read in read_translated_key; true when the latest read reached the end of input.
bool input_failed = false;
// Where the terminal's output goes, for sequences curses does not send.
FILE* terminal_output = nullptr;

// How the window title was set, so that it can be given back at exit.
enum class title_setting { none, status_line, xterm };
title_setting title_set = title_setting::none;

// The events asked of curses.
constexpr mmask_t MOUSE_EVENTS = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED | BUTTON3_PRESSED
                                 | BUTTON3_CLICKED | BUTTON4_PRESSED | BUTTON5_PRESSED | REPORT_MOUSE_POSITION;
// An event with none of these bits is a release or motion, and read_translated_key skips it.
constexpr mmask_t MOUSE_PRESSES = BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON2_PRESSED | BUTTON2_CLICKED
                                  | BUTTON3_PRESSED | BUTTON3_CLICKED | BUTTON4_PRESSED | BUTTON5_PRESSED;

// Button-event tracking: motion is reported while a button is held, so windows can be dragged.
constexpr const char* MOTION_ON = "\033[?1002h";
constexpr const char* MOTION_OFF = "\033[?1002l";

// A raw key sequence and the key code bound to it.
struct key_sequence {
    const char* sequence;
    int key;
};

// Sequences of xterm, tmux and rxvt that their terminal descriptions often lack.
constexpr key_sequence extra_sequences[] = {
    {"\033Ox", DK_A2},          {"\033Ot", DK_B1},          {"\033Ov", DK_B3},          {"\033Or", DK_C2},
    {"\033Ow", KEY_A1},         {"\033Oy", KEY_A3},         {"\033Ou", KEY_B2},         {"\033Oq", KEY_C1},
    {"\033Os", KEY_C3},         {"\033OE", KEY_B2},         {"\033[E", KEY_B2},         {"\033OM", KEY_ENTER},
    {"\033[1;5A", DK_CTRL_UP},  {"\033[1;5B", DK_CTRL_DOWN}, {"\033[1;5C", DK_CTRL_RIGHT}, {"\033[1;5D", DK_CTRL_LEFT},
    {"\033Oa", DK_CTRL_UP},     {"\033Ob", DK_CTRL_DOWN},   {"\033Oc", DK_CTRL_RIGHT},  {"\033Od", DK_CTRL_LEFT},
};

struct key_capability {
    const char* name;
    int key;
};

// terminfo capabilities for Ctrl with the arrow keys; only those the terminal defines get bound.
constexpr key_capability ctrl_arrow_capabilities[] = {
    {"kUP5", DK_CTRL_UP}, {"kDN5", DK_CTRL_DOWN}, {"kRIT5", DK_CTRL_RIGHT}, {"kLFT5", DK_CTRL_LEFT}};

// Nothing is done when the sequence already gives key; an older binding to another key is removed
// before the new one is made.
void bind_key(const char* sequence, int key)
{
    const int bound = key_defined(sequence);
    if (bound == key)
        return;
    if (bound > 0)
        define_key(sequence, 0);
    define_key(sequence, key);
}

// The fixed sequences are bound first, then the terminal's own Ctrl-arrow strings, which can
// replace a fixed binding for the same sequence.
void define_keys()
{
    for (const auto& [sequence, key] : extra_sequences)
        bind_key(sequence, key);
    for (const auto& [name, key] : ctrl_arrow_capabilities) {
        const char* sequence = tigetstr(name);
        if (sequence && sequence != reinterpret_cast<char*>(-1))
            bind_key(sequence, key);
    }
}

bool is_ignored_mouse_event(const MEVENT& ev)
{
    // Motion and releases belong to dragging and held buttons, which read them themselves.
    return (ev.bstate & REPORT_MOUSE_POSITION) || !(ev.bstate & MOUSE_PRESSES);
}

// The close button covers three columns on the window's top line, ending two columns before its
// right edge: a window 20 wide at x1 = 10 has it at columns 25 to 27. Windows narrower than 8 have
// none.
bool on_close_button(const display_window* dwin, const MEVENT& ev)
{
    if (!dwin || !dwin->window || !dwin->closable || dwin->width < 8)
        return false;
    const int x = ev.x - dwin->x1;
    return ev.y == dwin->y1 && x >= dwin->width - 5 && x <= dwin->width - 3;
}

// tigetstr gives (char*)-1 for a name that is not a string capability and null for one the
// terminal lacks; both become nullptr.
const char* string_capability(const char* name)
{
    const char* value = tigetstr(name);
    return value && value != reinterpret_cast<char*>(-1) ? value : nullptr;
}

// The status-line capabilities are tried first, then terminals named xterm; any other terminal
// keeps its title. title_set records which way was used, so restore_window_title can undo it.
void set_window_title()
{
    const std::string title = strf(_("Morvu %s"), MORVU_VERSION);
    const char* to_status = string_capability("tsl");
    const char* from_status = string_capability("fsl");
    if (to_status && from_status) {
        terminal_send(tiparm(to_status, 0));
        terminal_send(title.c_str());
        terminal_send(from_status);
        title_set = title_setting::status_line;
        return;
    }
    if (std::string_view(termname()).starts_with("xterm")) {
        // An xterm keeps a stack of titles: ours goes on top and comes off at exit.
        terminal_send("\033[22;0t");
        terminal_send(("\033]0;" + title + "\007").c_str());
        title_set = title_setting::xterm;
    }
}

void restore_window_title()
{
    if (title_set == title_setting::xterm) {
        terminal_send("\033[23;0t");
    } else if (title_set == title_setting::status_line) {
        // The old text cannot be read back; the terminal's own line comes back without ours.
        if (const char* disable = string_capability("dsl"))
            terminal_send(disable);
    }
    title_set = title_setting::none;
}

// Control characters count as one column because print_run shows them as a blank, and wcwidth's -1
// for unprintable characters is also counted as one.
int char_columns(char32_t c)
{
    if (c < 0x20 || c == 0x7F)
        return 1; // printed as a blank
    const int w = wcwidth(static_cast<wchar_t>(c));
    return w < 0 ? 1 : w;
}

} // namespace

// Does nothing before display_setup or after display_shutdown, when terminal_output is null.
void terminal_send(const char* sequence)
{
    // Not putp: that writes to standard output whatever the screen's output is.
    if (terminal_output && sequence) {
        std::fputs(sequence, terminal_output);
        std::fflush(terminal_output);
    }
}

// Colours must be started before colours_init, and colours_init must run before wbkgd, whose
// attribute comes from colour_attr; the ask table is installed last, once the screen counts as
// initialised.
void display_setup(FILE* out)
{
    terminal_output = out;
    display_utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // In raw mode, control keys such as Ctrl-Q and Ctrl-C arrive as keys instead of raising
    // signals.
    raw();
    noecho();
    // Every update is finished, also while keys are typed ahead faster than it is drawn.
    typeahead(-1);
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    // After Escape, curses waits 25 ms for the rest of a sequence; read_translated_key relies on
    // this to tell Escape from Alt-Enter.
    set_escdelay(25);
    define_keys();

    if (has_colors())
        start_color();
    colours_init(config.colour_scheme);
    wbkgd(stdscr, ' ' | colour_attr(SILVER_SAND));

    mousemask(MOUSE_EVENTS, nullptr);
    // With no click interval, presses and releases come at once as separate events, which dragging
    // needs.
    mouseinterval(0);
    motion_reports = has_mouse();
    if (motion_reports)
        terminal_send(MOTION_ON);
    curs_set(0);
    set_window_title();
    initialised = true;
    ask_install(&display_ask_table());
}

// Opening again while open does nothing. On failure the reason goes to standard error and false is
// returned.
bool display_init()
{
    if (initialised)
        return true;
    const char* term = std::getenv("TERM");
    // Kept for the life of the process; tests open screens of their own.
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (!screen) {
        std::fprintf(stderr, _("Cannot open the terminal \"%s\".\n"), term ? term : "");
        return false;
    }
    // Without cursor addressing every screen would come out as a jumble of lines.
    if (!string_capability("cup")) {
        endwin();
        delscreen(screen);
        std::fprintf(stderr, "%s", strf(_("The terminal \"%s\" cannot place the cursor, which the game needs to draw "
                                          "its screen. Please start it in a terminal such as xterm.\n"),
                                        term ? term : "").c_str());
        return false;
    }
    set_term(screen);
    display_setup(stdout);

    // The exit handler is registered once per process, even when the screen is opened again after
    // a shutdown.
    static bool registered = false;
    if (!registered) {
        std::atexit(display_shutdown);
        registered = true;
    }
    morvu_set_shutdown_hook(display_shutdown);
    return true;
}

// Later calls return at once until the screen is opened again.
void display_shutdown()
{
    if (!initialised)
        return;
    initialised = false;
    ask_install(nullptr);
    // Owners may still hold their windows; only the curses side goes now.
    for (display_window* dwin : windows) {
        del_panel(dwin->panel);
        delwin(dwin->window);
        dwin->panel = nullptr;
        dwin->window = nullptr;
    }
    windows.clear();
    display_notice_release();
    colours_restore();
    if (motion_reports)
        terminal_send(MOTION_OFF);
    restore_window_title();
    curs_set(1);
    endwin();
    terminal_output = nullptr;
}

bool display_available()
{
    return initialised;
}

int display_lines()
{
    return initialised ? LINES : 0;
}

int display_cols()
{
    return initialised ? COLS : 0;
}

// Every window is touched so the whole stack is repainted; the notice is placed before
// update_panels so it lies above the rest.
void display_draw()
{
    if (!initialised)
        return;
    touchwin(stdscr);
    wnoutrefresh(stdscr);
    for (display_window* dwin : windows)
        touchwin(dwin->window);
    display_notice_place();
    update_panels();
    doupdate();
}

void display_draw_with_cursor(display_window* dwin)
{
    if (!initialised)
        return;
    touchwin(stdscr);
    wnoutrefresh(stdscr);
    for (display_window* w : windows)
        touchwin(w->window);
    display_notice_place();
    update_panels();
    // Under the notice the cursor would blink in a window no one sees.
    if (display_notice_shown() && !(dwin && dwin->over_notice))
        curs_set(0);
    else if (dwin && dwin->window)
        wnoutrefresh(dwin->window);
    doupdate();
}

void display_nap(int ms)
{
    napms(ms);
}

// Peeks without blocking and pushes any key back with ungetch, so the next read still gets it.
bool display_key_pending()
{
    wtimeout(stdscr, 0);
    const int key = wgetch(stdscr);
    wtimeout(stdscr, -1);
    if (key == ERR)
        return false;
    ungetch(key);
    return true;
}

void display_discard_keys()
{
    flushinp();
}

// A terminal cannot be switched to full screen or given another font by the program.
void display_toggle_fullscreen(bool) {}
void display_change_font() {}

namespace {

// The open window that draws into win, or none.
display_window* window_of(WINDOW* win)
{
    for (display_window* dwin : windows)
        if (dwin->window == win)
            return dwin;
    return nullptr;
}

} // namespace

int display_read_key(WINDOW* win, int timeout_ms)
{
    // Whatever waits for a key is on the screen: the whole stack is composed
    // first, which also leaves curses nothing to refresh on its own in the
    // window read from (that would draw it over the windows above it).
    if (timeout_ms != 0)
        display_draw_with_cursor(window_of(win));
    if (display_before_key)
        display_before_key();
    // Keypad mode is per window, so it is set on the window read from each time.
    keypad(win, TRUE);
    // A timeout of 0 returns ERR at once when no key is waiting, and -1 waits; the window goes
    // back to waiting afterwards.
    wtimeout(win, timeout_ms);
    const int key = wgetch(win);
    wtimeout(win, -1);
    return key;
}

namespace {

// The next key with Alt-Enter and mouse events translated; ERR at the end of input.
int read_translated_key(display_window* dwin)
{
    // Without a window, or with one whose curses part is gone, keys are read from the whole
    // screen.
    WINDOW* win = dwin && dwin->window ? dwin->window : stdscr;
    for (;;) {
        const int key = display_read_key(win, -1);
        input_failed = key == ERR;
        if (key == ERR)
            return ERR;
        // Escape with Enter already waiting becomes Alt-Enter; any other waiting key is pushed
        // back to be read next.
        if (key == DK_ESCAPE) {
            const int next = display_read_key(win, 0);
            if (display_is_enter(next))
                return DK_ALT_ENTER;
            if (next != ERR)
                ungetch(next);
            return DK_ESCAPE;
        }
        if (key != KEY_MOUSE)
            return key;
        MEVENT ev;
        // A mouse event that cannot be fetched is skipped and the next key read.
        if (getmouse(&ev) != OK)
            continue;
        display_mouse_event = ev;
        if (is_ignored_mouse_event(ev))
            continue;
        // A left press on the window's close button acts like Escape.
        if (mouse_left_pressed(ev) && on_close_button(dwin, ev))
            return DK_ESCAPE;
        return KEY_MOUSE;
    }
}

// Whether a key acts while the screen is too small to be seen.
bool acts_unseen(const display_window* dwin, int key)
{
    // Resizing and Ctrl-Q always get through; windows drawn over the notice take all their keys.
    return key == KEY_RESIZE || key == DK_CTRL('q') || (dwin && dwin->over_notice);
}

} // namespace

// Set by display_getch when Ctrl-Q got through while the notice was shown.
bool quit_asked_unseen = false;

// While the screen is too small and the notice is shown, keys are dropped unless acts_unseen lets
// them through.
int display_getch(display_window* dwin)
{
    quit_asked_unseen = false;
    for (;;) {
        const int key = read_translated_key(dwin);
        // No more input (the terminal is gone): leave whatever asks.
        if (key == ERR)
            return DK_ESCAPE;
        // The resize is handled before the notice check, so a resize that makes the screen large
        // enough reaches the caller.
        if (key == KEY_RESIZE)
            display_screen_resized();
        if (!display_notice_shown())
            return key;
        if (acts_unseen(dwin, key)) {
            quit_asked_unseen = key == DK_CTRL('q');
            return key;
        }
    }
}

bool display_input_failed()
{
    return input_failed;
}

bool mouse_left_pressed(const MEVENT& ev)
{
    return (ev.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) && !(ev.bstate & REPORT_MOUSE_POSITION);
}

display_mouse display_last_mouse()
{
    return {display_mouse_event.x, display_mouse_event.y, static_cast<display_mouse_mask>(display_mouse_event.bstate)};
}

// Screen coordinates are taken as map coordinates; events without a bit of mask, or outside the
// map, give pos_invalid.
position display_get_mouse_position(display_mouse_mask mask, int z)
{
    const MEVENT& ev = display_mouse_event;
    if (!(ev.bstate & mask) || ev.x < 0 || ev.x >= MAP_MAX_X || ev.y < 0 || ev.y >= MAP_MAX_Y)
        return pos_invalid;
    return pos_new(ev.x, ev.y, z);
}

// A bad lead byte, a sequence cut off at the end, or a bad continuation byte gives U+FFFD and
// moves on one byte only, so the next byte is decoded again: the bytes 0xC3 '(' give U+FFFD, then
// '('.
char32_t utf8_decode(std::string_view str, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(str[k]); };
    const unsigned char lead = byte(i);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > str.size()) {
        i++;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; k++) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            i++;
            return 0xFFFD;
        }
        c = (c << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    return c;
}

// Writes one to four bytes by range: U+00E9 becomes 0xC3 0xA9.
void utf8_append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int text_columns(std::string_view str)
{
    int columns = 0;
    for (std::size_t i = 0; i < str.size();)
        columns += char_columns(utf8_decode(str, i));
    return columns;
}

// Stops before the first character that would pass cols, and never splits a UTF-8 sequence: with
// cols 3, "ab" followed by a two-column character gives "ab".
std::string text_cut(std::string_view str, int cols)
{
    int columns = 0;
    std::size_t i = 0;
    while (i < str.size()) {
        std::size_t next = i;
        const int w = char_columns(utf8_decode(str, next));
        if (columns + w > cols)
            break;
        columns += w;
        i = next;
    }
    return std::string(str.substr(0, i));
}

// Cuts first and then fills with spaces, so the result is exactly cols columns unless a wide
// character left one short, in which case the space makes up the column.
std::string text_pad(std::string_view str, int cols)
{
    std::string result = text_cut(str, cols);
    const int missing = cols - text_columns(result);
    if (missing > 0)
        result.append(static_cast<std::size_t>(missing), ' ');
    return result;
}

// Mark-up tags are stripped before measuring, so they take no columns.
int text_width(const std::vector<std::string>& lines)
{
    int width = 0;
    for (const auto& line : lines)
        width = std::max(width, text_columns(markup_strip(line)));
    return width;
}

std::string markup_strip(std::string_view str)
{
    std::string plain;
    markup_walk(str, [&](std::string_view run) { plain += run; }, [](std::string_view) {});
    return plain;
}

text markup_wrap(std::string_view str, int width, int indent)
{
    // The wrapper counts every backtick as part of a tag; literal ones are
    // shown, so they are measured through a stand-in and escaped again after.
    constexpr char STAND_IN = '\x01';
    std::string measured;
    markup_walk(
        str,
        [&](std::string_view run) {
            for (const char c : run)
                measured += c == '`' ? STAND_IN : c;
        },
        [&](std::string_view tag) {
            measured += '`';
            measured += tag;
            measured += '`';
        });
    // A width below 1 is raised to 1 before wrapping.
    text lines = text_wrap(measured, std::max(width, 1), indent);
    for (auto& line : lines) {
        std::string restored;
        for (const char c : line) {
            if (c == STAND_IN)
                restored += "``";
            else
                restored += c;
        }
        line = std::move(restored);
    }
    return lines;
}

namespace {

// Prints text literally within budget columns; control characters become blanks.
void print_run(WINDOW* win, std::string_view text, int& budget)
{
    // run is where the bytes not yet written begin; plain characters are written together with
    // waddnstr, and each other character first writes what came before it.
    std::size_t i = 0, run = 0;
    const auto flush = [&](std::size_t upto) {
        if (upto > run)
            waddnstr(win, text.data() + run, static_cast<int>(upto - run));
    };
    while (i < text.size() && budget > 0) {
        std::size_t next = i;
        const char32_t c = utf8_decode(text, next);
        const int w = char_columns(c);
        // A character wider than the columns left ends printing and zeroes the budget, so later
        // runs in the same call print nothing.
        if (w > budget) {
            budget = 0;
            break;
        }
        // Outside a UTF-8 locale every non-ASCII character, like an invalid byte, prints as '?'.
        const bool plain = c >= 0x20 && c != 0x7F && c != 0xFFFD && (c < 0x80 || display_utf8);
        if (!plain) {
            flush(i);
            waddch(win, c < 0x20 || c == 0x7F ? ' ' : '?');
            run = next;
        }
        budget -= w;
        i = next;
    }
    flush(i);
}

// Columns from x to the right edge; windows other than the whole screen keep their last column
// free, so a window 20 wide gives 14 at x = 5. A place outside the window gives 0.
int print_budget(WINDOW* win, int y, int x)
{
    if (y < 0 || y >= getmaxy(win) || x < 0 || x >= getmaxx(win))
        return 0;
    return getmaxx(win) - x - (win == stdscr ? 0 : 1);
}

// Prints (when win is given) text with its mark-up; returns the attribute at its end.
attr_t print_markup(WINDOW* win, attr_t defattr, attr_t currattr, colour_t bg, int y, int x, std::string_view text)
{
    // COLOURLESS as the current attribute means the text starts in the default one.
    attr_t attr = currattr == static_cast<attr_t>(COLOURLESS) ? defattr : currattr;
    // Without a window the budget is 0, so only tags are followed; markup_attr_after uses this to
    // learn the attribute at the end of the text.
    int budget = win ? print_budget(win, y, x) : 0;
    if (budget > 0)
        wmove(win, y, x);

    markup_walk(
        text,
        [&](std::string_view run) {
            if (budget <= 0)
                return;
            wattrset(win, attr);
            print_run(win, run, budget);
        },
        [&](std::string_view tag) {
            // "end" and any name colour_lookup does not know come out as BLACK, which goes back to
            // the default attribute.
            const colour_t c = tag == "end" ? BLACK : colour_lookup(tag, bg);
            // Black would vanish on either background; the default colour is meant.
            attr = c == BLACK ? defattr : colour_attr(c);
        });
    if (win)
        wattrset(win, A_NORMAL);
    return attr;
}

} // namespace

attr_t wcprint(WINDOW* win, attr_t defattr, attr_t currattr, colour_t bg, int y, int x, std::string_view text)
{
    return print_markup(win, defattr, currattr, bg, y, x, text);
}

attr_t markup_attr_after(attr_t defattr, attr_t currattr, colour_t bg, std::string_view text)
{
    return print_markup(nullptr, defattr, currattr, bg, 0, 0, text);
}

void wprint_plain(WINDOW* win, int y, int x, attr_t attr, std::string_view text)
{
    int budget = print_budget(win, y, x);
    if (budget <= 0)
        return;
    wmove(win, y, x);
    wattrset(win, attr);
    print_run(win, text, budget);
    wattrset(win, A_NORMAL);
}

attr_t mvwcprintw(WINDOW* win, attr_t defattr, attr_t currattr, colour_t bg, int y, int x, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string text = vstrf(fmt, args);
    va_end(args);
    return wcprint(win, defattr, currattr, bg, y, x, text);
}

// Both tables are indexed by display_glyph and must list the glyphs in its order; the ASCII forms
// are used outside a UTF-8 locale.
const char* display_glyph_text(display_glyph g)
{
    // clang-format off
    static constexpr const char* utf8[DG_MAX] =  {"─", "│", "┌", "┐", "└", "┘", "▲", "▼", "█", "■", "►", "◄"};
    static constexpr const char* ascii[DG_MAX] = {"-", "|", "+", "+", "+", "+", "^", "v", "#", "x", ">", "<"};
    // clang-format on
    morvu_assert(g >= 0 && g < DG_MAX);
    return display_utf8 ? utf8[g] : ascii[g];
}

void window_put_glyph(WINDOW* win, int y, int x, display_glyph g, attr_t attr)
{
    wattrset(win, attr);
    mvwaddstr(win, y, x, display_glyph_text(g));
    wattrset(win, A_NORMAL);
}
