// The seam between the game and whoever plays it: the questions game logic asks
// and the feedback it shows, answered by the table a front end installs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/colours.h"
#include "core/position.h"

struct player;
struct item;
struct inventory;
struct spell;
enum spell_t : std::uint8_t;

// One action offered in an item window, run on the selected item.
struct display_inv_callback {
    // The caption, with mark-up; the character after `KEY` is its key.
    const char* description;
    const char* helpmsg;
    // Replaced by the caption's hot key when it has one.
    int key;
    // Passed to the action and its check, as the target of a transfer.
    std::unique_ptr<inventory>* inv;
    void (*function)(player* p, std::unique_ptr<inventory>* inv, item* it);
    // Whether the action suits the selected item; none means always.
    bool (*checkfun)(player* p, std::unique_ptr<inventory>* inv, item* it);
    // Set by the window for the current selection.
    bool active;
};

using display_inv_callbacks = std::vector<display_inv_callback>;
using ask_item_filter = bool (*)(const item* it);
using spell_filter = bool (*)(const spell* s);

// One front end's answers. Without an installed table every question is
// declined (no, cancelled, none) and nothing is shown.
struct ask_table {
    // Whether a player can answer at all.
    bool (*available)();
    bool (*yesno)(const char* question, const char* title, const char* yes, const char* no);
    // A number up to value, value offered; 0 when declined.
    int (*count)(const char* caption, int value);
    std::optional<std::string> (*text)(const char* title, const char* caption, const char* value, int max_len);
    // Without available flags every direction but here may be chosen; GD_NONE when cancelled.
    direction (*get_direction)(const char* title, const char* message, const std::array<bool, GD_MAX>* available);
    // A map position of the player's map for an action; pos_invalid when cancelled.
    position (*get_position)(const char* message, bool ray, bool ball, int radius, bool passable, bool visible);
    // The index of the option chosen, -1 when cancelled. Disabled options (flags may be
    // empty) cannot be chosen; details (empty or one per option) describe the selection.
    int (*menu)(const char* title, const char* message, const std::vector<std::string>& options,
                const std::vector<bool>& disabled, const std::vector<std::string>& details);
    // The items of inv that pass filter (all without one). Without callbacks the
    // window is a chooser returning the item picked, or none; with callbacks it
    // runs them on the selected item and returns none.
    item* (*inventory)(const char* title, player* p, std::unique_ptr<inventory>* inv,
                       display_inv_callbacks* callbacks, bool show_price, bool show_weight, bool show_account,
                       ask_item_filter filter);
    // One of the player's known spells of type (any for SC_MAX) passing filter; none when cancelled.
    spell* (*spell_choice)(const char* title, player* p, spell_t type, spell_filter filter);

    // A text window, closed by the player.
    void (*message)(const char* title, const std::string& text);
    // A note shown while a long action goes on, and its removal.
    void (*notice_show)(const std::string& text);
    void (*notice_hide)();
    // The whole screen painted anew from the game.
    void (*repaint)();
    void (*paint_glyph)(position pos, wchar_t glyph, colour_t fg);
    // A glyph shown for a moment, as a missile in flight; keep leaves it drawn.
    void (*animate_glyph)(position pos, wchar_t glyph, colour_t fg, bool keep);
    // What was painted becomes visible.
    void (*flush)();
    void (*pause)(int ms);
    // The open windows hidden while the whole game screen must be seen, and shown again.
    void (*windows_hide)();
    void (*windows_show)();
};

// Installs table, or the silent table for none; the table must outlive its use.
void ask_install(const ask_table* table);
// The table answering now.
const ask_table& ask_installed();

inline bool ask_available() { return ask_installed().available(); }

// Keeps the open windows hidden for its lifetime, however the scope is left.
class ask_windows_hidden {
public:
    ask_windows_hidden() { ask_installed().windows_hide(); }
    ~ask_windows_hidden() { ask_installed().windows_show(); }
    ask_windows_hidden(const ask_windows_hidden&) = delete;
    ask_windows_hidden& operator=(const ask_windows_hidden&) = delete;
};
inline bool ask_yesno(const char* question, const char* title = nullptr, const char* yes = nullptr,
                      const char* no = nullptr)
{
    return ask_installed().yesno(question, title, yes, no);
}
inline int ask_count(const char* caption, int value) { return ask_installed().count(caption, value); }
inline std::optional<std::string> ask_text(const char* title, const char* caption, const char* value, int max_len)
{
    return ask_installed().text(title, caption, value, max_len);
}
inline direction ask_direction(const char* title, const char* message,
                               const std::array<bool, GD_MAX>* available = nullptr)
{
    return ask_installed().get_direction(title, message, available);
}
inline position ask_position(const char* message, bool ray, bool ball, int radius, bool passable, bool visible)
{
    return ask_installed().get_position(message, ray, ball, radius, passable, visible);
}
inline int ask_menu(const char* title, const char* message, const std::vector<std::string>& options,
                    const std::vector<bool>& disabled = {}, const std::vector<std::string>& details = {})
{
    return ask_installed().menu(title, message, options, disabled, details);
}
inline item* ask_item(const char* title, player* p, std::unique_ptr<inventory>* inv, ask_item_filter filter,
                      bool show_price = false, bool show_weight = false, bool show_account = false)
{
    return ask_installed().inventory(title, p, inv, nullptr, show_price, show_weight, show_account, filter);
}
inline spell* ask_spell(const char* title, player* p, spell_t type, spell_filter filter)
{
    return ask_installed().spell_choice(title, p, type, filter);
}
inline void show_inventory(const char* title, player* p, std::unique_ptr<inventory>* inv,
                           display_inv_callbacks& callbacks, ask_item_filter filter, bool show_price = false,
                           bool show_weight = false, bool show_account = false)
{
    ask_installed().inventory(title, p, inv, &callbacks, show_price, show_weight, show_account, filter);
}

inline void show_message(const char* title, const std::string& text) { ask_installed().message(title, text); }
inline void show_repaint() { ask_installed().repaint(); }
inline void show_glyph(position pos, wchar_t glyph, colour_t fg) { ask_installed().paint_glyph(pos, glyph, fg); }
inline void show_animate_glyph(position pos, wchar_t glyph, colour_t fg, bool keep)
{
    ask_installed().animate_glyph(pos, glyph, fg, keep);
}
inline void show_flush() { ask_installed().flush(); }
inline void show_pause(int ms) { ask_installed().pause(ms); }

// A notice for as long as the guard lives.
class show_notice {
public:
    explicit show_notice(const std::string& text) { ask_installed().notice_show(text); }
    ~show_notice() { ask_installed().notice_hide(); }
    show_notice(const show_notice&) = delete;
    show_notice& operator=(const show_notice&) = delete;
};
