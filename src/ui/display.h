// The screen, pop-up windows, dialogues and keyboard and mouse input, without curses types.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/position.h"

struct message_log;

// Key codes as display_getch returns them. The curses ones keep their curses
// values; the rest are codes of our own above the curses range, bound to the
// terminal's escape sequences when the screen opens.
constexpr int DK_ESCAPE = 27;
constexpr int DK_TAB = 9;
constexpr int DK_DOWN = 0402;
constexpr int DK_UP = 0403;
constexpr int DK_LEFT = 0404;
constexpr int DK_RIGHT = 0405;
constexpr int DK_HOME = 0406;
constexpr int DK_BACKSPACE = 0407;
constexpr int DK_F1 = 0411;
constexpr int DK_DELETE = 0512;
constexpr int DK_INSERT = 0513;
constexpr int DK_NPAGE = 0522;
constexpr int DK_PPAGE = 0523;
constexpr int DK_ENTER = 0527; // the keypad's Enter
constexpr int DK_A1 = 0534;    // keypad upper left
constexpr int DK_A3 = 0535;    // keypad upper right
constexpr int DK_B2 = 0536;    // keypad centre
constexpr int DK_C1 = 0537;    // keypad lower left
constexpr int DK_C3 = 0540;    // keypad lower right
constexpr int DK_END = 0550;
constexpr int DK_MOUSE = 0631;
constexpr int DK_RESIZE = 0632;

// The keypad's middle keys, which curses has no codes for.
constexpr int DK_A2 = 0x1001; // keypad upper middle
constexpr int DK_B1 = 0x1002; // keypad middle left
constexpr int DK_B3 = 0x1003; // keypad middle right
constexpr int DK_C2 = 0x1004; // keypad lower middle
constexpr int DK_CTRL_UP = 0x1011;
constexpr int DK_CTRL_DOWN = 0x1012;
constexpr int DK_CTRL_LEFT = 0x1013;
constexpr int DK_CTRL_RIGHT = 0x1014;
// Escape followed at once by Enter.
constexpr int DK_ALT_ENTER = 0x1020;

// Control characters: Ctrl-A is 1 ... Ctrl-Z is 26.
constexpr int DK_CTRL(char letter) { return letter & 0x1f; }

constexpr bool display_is_enter(int key) { return key == '\n' || key == '\r' || key == DK_ENTER; }
constexpr bool display_is_backspace(int key) { return key == DK_BACKSPACE || key == 127 || key == 8; }

// Mouse button states of the last mouse event, with the curses values.
using display_mouse_mask = std::uint32_t;
constexpr display_mouse_mask DM_BUTTON1_RELEASED = 01;
constexpr display_mouse_mask DM_BUTTON1_PRESSED = 02;
constexpr display_mouse_mask DM_BUTTON1_CLICKED = 04;
constexpr display_mouse_mask DM_BUTTON3_PRESSED = 02 << 10;
constexpr display_mouse_mask DM_BUTTON3_CLICKED = 04 << 10;
constexpr display_mouse_mask DM_BUTTON4_PRESSED = 02 << 15; // wheel up
constexpr display_mouse_mask DM_BUTTON5_PRESSED = 02 << 20; // wheel down

// The last mouse event read: screen column and row and the button state.
struct display_mouse {
    int x = -1;
    int y = -1;
    display_mouse_mask bstate = 0;
};

// Screen.
bool display_init();
void display_shutdown();
bool display_available();
void display_draw();
void display_nap(int ms);
// Whether input waits to be read, without waiting for it; it stays for the next key read.
bool display_key_pending();
// Throws away the keys typed ahead and not read yet.
void display_discard_keys();
void display_toggle_fullscreen(bool toggle);
void display_change_font();
int display_lines();
int display_cols();

// Windows: owned by their creator, released by the pointer or display_window_destroy.
struct display_window;
struct display_window_deleter {
    void operator()(display_window* dwin) const;
};
using display_window_ptr = std::unique_ptr<display_window, display_window_deleter>;

// As x1 or y1 of display_window_new: centred that way, also after the terminal is resized.
constexpr int DISPLAY_CENTRED = -0x10000;

display_window_ptr display_window_new(int x1, int y1, int width, int height, const char* title);
void display_window_destroy(display_window_ptr dwin);
void display_windows_hide();
void display_windows_show();
void display_windows_destroy_all();
void display_window_set_destructor(display_window* dwin, void (*destructor)(void*), void* data);
void display_window_update_title(display_window* dwin, const char* title);
void display_window_update_caption(display_window* dwin, std::optional<std::string> caption);
void display_window_scrollbar(display_window* dwin, int offset, int visible, int total);
bool display_window_move(display_window* dwin, int key);

// Input.
int display_getch(display_window* dwin = nullptr);
// Whether the last key read by display_getch found no input (it gave Escape then).
bool display_input_failed();
int display_scroll_getch(display_window* dwin, bool autoscroll);
display_mouse display_last_mouse();
// The cell of map z under the last mouse event when its buttons match mask, else pos_invalid.
position display_get_mouse_position(display_mouse_mask mask, int z);

// Dialogues.
// Which keys close a message window: any key that neither scrolls nor moves it (Space
// pages until the end is shown), or only Escape, Enter and Space.
enum display_close_keys { DC_ANY_KEY, DC_CONFIRM };
// Returns the key that closed the window.
int display_show_message(const char* title, const std::string& message, int indent,
                         display_close_keys close = DC_ANY_KEY);
int display_show_history(const message_log* log, const char* title);
display_window_ptr display_popup(int x1, int y1, int width, const char* title, const std::string& msg, int indent);
int display_menu(const char* title, const char* message, const std::vector<std::string>& options,
                 const std::vector<bool>& disabled = {}, const std::vector<std::string>& details = {}, int initial = 0);
// Anchored at a screen cell; a negative coordinate centres the menu that way.
int display_menu_at(int anchor_x, int anchor_y, const char* title, const char* message,
                    const std::vector<std::string>& options, const std::vector<bool>& disabled = {},
                    const std::vector<std::string>& details = {}, int initial = 0);
bool display_get_yesno(const char* question, const char* title = nullptr, const char* yes = nullptr,
                       const char* no = nullptr);
std::optional<std::string> display_get_string(const char* title, const char* caption, const char* value,
                                              int max_len);
int display_get_count(const char* caption, int value);
// The direction of a movement key (letter, digit, cursor or keypad key), else GD_NONE.
direction display_key_direction(int key);
// Without available flags every direction but here may be chosen.
direction display_get_direction(const char* title, const char* message,
                                const std::array<bool, GD_MAX>* available = nullptr);
