// The screen's answers to the game's questions: each entry opens the dialogue or paints.
#include "ui/display_ask.h"

#include "core/ask.h"
#include "core/game.h"
#include "ui/display.h"
#include "ui/display_inventory.h"
#include "ui/display_position.h"
#include "ui/display_screen.h"
#include "ui/display_spell.h"

namespace {

// The note of a long action, while it goes on.
display_window_ptr notice;

// Returns the player of the running game, or null while morvu is null; the position question and
// screen painting below both check for null before using it.
player* current_player()
{
    return morvu ? morvu->p.get() : nullptr;
}

// Each lambda hands one of the game's questions or paint requests to the display function for it.
// The table is filled by position, so the lambdas must stay in the member order of ask_table.
const ask_table screen_table = {
    [] { return display_available(); },
    [](const char* question, const char* title, const char* yes, const char* no) {
        return display_get_yesno(question, title, yes, no);
    },
    [](const char* caption, int value) { return display_get_count(caption, value); },
    [](const char* title, const char* caption, const char* value, int max_len) {
        return display_get_string(title, caption, value, max_len);
    },
    [](const char* title, const char* message, const std::array<bool, GD_MAX>* available) {
        return display_get_direction(title, message, available);
    },
    [](const char* message, bool ray, bool ball, int radius, bool passable, bool visible) {
        player* p = current_player();
        // Without a player there is no map to point at, so the position question answers
        // pos_invalid at once.
        return p ? display_get_position(p, message, ray, ball, radius, passable, visible) : pos_invalid;
    },
    [](const char* title, const char* message, const std::vector<std::string>& options,
       const std::vector<bool>& disabled, const std::vector<std::string>& details) {
        // No initial choice is passed, so a menu asked through the table starts on its first
        // option, or on the first enabled one if that is disabled.
        return display_menu(title, message, options, disabled, details);
    },
    [](const char* title, player* p, std::unique_ptr<inventory>* inv, display_inv_callbacks* callbacks,
       bool show_price, bool show_weight, bool show_account, ask_item_filter filter) {
        // The inventory holder and callbacks are passed through as given; the table neither owns
        // nor checks them.
        return display_inventory(title, p, inv, callbacks, show_price, show_weight, show_account, filter);
    },
    [](const char* title, player* p, spell_t type, spell_filter filter) {
        return display_spell_select(title, p, type, filter);
    },
    // The game's texts (endings among them) are not lost to keys still typed for the game.
    [](const char* title, const std::string& text) { display_show_message(title, text, 0, DC_CONFIRM); },
    [](const std::string& text) { notice = display_popup(2, 2, 40, nullptr, text, 0); },
    [] { notice.reset(); },
    [] {
        // Painting is skipped without a player, since display_paint_screen draws from one.
        if (player* p = current_player())
            display_paint_screen(p);
    },
    [](position pos, wchar_t glyph, colour_t fg) { display_paint_glyph(pos, glyph, fg); },
    [](position pos, wchar_t glyph, colour_t fg, bool keep) { display_animate_glyph(pos, glyph, fg, keep); },
    [] { display_draw(); },
    [](int ms) { display_nap(ms); },
    [] { display_windows_hide(); },
    [] { display_windows_show(); },
};

} // namespace

// Every caller gets the same table, a namespace-scope object that lives until the program ends, so
// the reference stays valid.
const ask_table& display_ask_table()
{
    return screen_table;
}
