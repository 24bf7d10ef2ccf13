// The spell list: rows by code, a typed code that selects, the description below.
#include "ui/display_spell.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/i18n.h"
#include "core/utils.h"
#include "player/player.h"
#include "spells/spell_data.h"
#include "ui/display_internal.h"
#include "ui/display_inventory.h"

namespace {

// Typed codes are refused once they would exceed three letters, the same width the rows give the
// code with "%3s".
constexpr std::size_t code_length = 3;

// Whether the spell's code begins with what was typed.
bool code_matches(const spell* s, const std::string& typed)
{
    // Only as many characters as were typed are compared, so an empty string matches every spell,
    // and "ab" matches a code "abc" but not "acb".
    return std::strncmp(spells[s->id].code, typed.c_str(), typed.size()) == 0;
}

// Draws only the rows visible from s.offset, at most s.maxvis of them, stopping early when the
// list runs out.
void draw_rows(display_window* w, const std::vector<spell*>& list, const list_scroll_state& s)
{
    // When nothing is selected, the empty optional compares unequal to every idx, so no row is
    // highlighted.
    const std::optional<unsigned> chosen = lss_selected(&s);
    for (unsigned row = 0; row < s.maxvis; row++) {
        const unsigned idx = s.offset + row;
        if (idx >= list.size())
            break;
        const spell* sp = list[idx];
        const spell_data& d = spells[sp->id];
        // The code is right-aligned in three columns and the name is padded to 23, so the level
        // and knowledge columns line up across rows.
        const std::string text = strf(" %3s - %s (Level %d) %2u ", d.code, text_pad(spell_name_by_id(sp->id), 23).c_str(),
                                      static_cast<int>(d.level), sp->knowledge);
        // Row 0 and column 0 are the window frame, so list rows start at (1, 1).
        wprint_plain(w->window, static_cast<int>(row) + 1, 1, colour_attr(chosen == idx ? MAGENTA_2 : BLUE_2), text);
    }
}

void refuse_key()
{
    // Flashes the screen when the terminal cannot beep.
    if (beep() == ERR)
        flash();
}

// Alter reality on the row that starts selected is confirmed before it is
// cast, however the choice was made; none when the player declines.
spell* confirmed(spell* selected, bool first_key, const std::vector<spell*>& list)
{
    // Any other spell, a spell not first in the list, or a choice made after another key was
    // pressed is returned without asking.
    if (!first_key || selected != list.front() || selected->id != SP_ALT)
        return selected;
    const std::string question = strf(_("Really cast %s?"), spell_name_by_id(SP_ALT));
    return display_get_yesno(question.c_str()) ? selected : nullptr;
}

} // namespace

spell* display_spell_select(const char* title, player* p, spell_t type, spell_filter filter)
{
    // With nothing to offer, no window is opened.
    const std::vector<spell*> list = spells_offered(p, type, filter);
    if (list.empty())
        return nullptr;

    const int count = static_cast<int>(list.size());
    const int width = 46;
    // The list rows plus two frame rows, capped at LINES - 7 and at least 3; 5 spells on 24 lines
    // give min(17, 7) = 7.
    const int height = std::max(std::min(LINES - 7, count + 2), 3);
    // Centred within the first 67 columns, or fewer on a narrower screen; on 80 columns (67 - 46)
    // / 2 = 10.
    const int x1 = std::max((std::min(67, COLS) - width) / 2, 0);
    // Three rows are held back below the list when centring.
    const int y1 = std::max((LINES - height - 3) / 2, 0);
    display_window_ptr win = display_window_new(x1, y1, width, height, title);

    list_scroll_state s;
    // The frame takes two of the rows, so height - 2 rows show items.
    lss_init(&s, static_cast<unsigned>(count), static_cast<unsigned>(height - 2));
    std::string typed;
    bool first_key = true;

    for (;;) {
        display_window* w = win.get();
        draw_rows(w, list, s);
        display_window_update_caption(w, strf(_("[%s] (`KEY`a`end`-`KEY`z`end`) code (`KEY`Enter`end`) choose"),
                                              typed.c_str()));
        display_window_scrollbar(w, static_cast<int>(s.offset), static_cast<int>(s.max_item_vis), count);
        spell* selected = list[*lss_selected(&s)];
        // The popup is a loop-local owner, so it is destroyed at the end of every pass and rebuilt
        // for the current selection.
        display_window_ptr details = display_popup(w->x1, w->y1 + w->height, width, spell_name_by_id(selected->id),
                                                   spell_desc_by_id(selected->id), 0);
        display_draw();

        const int key = display_getch(w);
        // Saved before the flag is cleared, so confirmed() learns whether this very key was the
        // first one pressed.
        const bool was_first = first_key;
        first_key = false;

        if (display_is_enter(key) || key == DK_ENTER || key == ' ')
            return confirmed(selected, was_first, list);
        if (key == DK_ESCAPE)
            return nullptr;
        if (key == KEY_MOUSE) {
            const MEVENT& ev = display_mouse_event;
            // The screen row is turned into a list row; the first list row lies just below the
            // title border.
            const int row = ev.y - w->y1 - 1;
            // The click counts only when it lands inside the visible rows, between the side
            // borders, and on a row that holds an item.
            if (mouse_left_pressed(ev) && row >= 0 && row < static_cast<int>(s.maxvis) && ev.x > w->x1
                && ev.x < w->x1 + w->width - 1 && s.offset + static_cast<unsigned>(row) < list.size()) {
                // A click on the row already named by s.curr chooses it; any other valid click
                // only moves the highlight there.
                if (static_cast<unsigned>(row) + 1 == s.curr)
                    return confirmed(selected, was_first, list);
                s.curr = static_cast<unsigned>(row) + 1;
            } else {
                // Any other mouse event may begin a drag of the window by its title bar.
                display_window_move(w, key);
            }
            continue;
        }
        if (display_is_backspace(key)) {
            if (!typed.empty())
                typed.pop_back();
            continue;
        }
        // While nothing is typed, j and k stay free for scrolling; once a code has begun they are
        // accepted as letters of it.
        if (key >= 'a' && key <= 'z' && (!typed.empty() || (key != 'j' && key != 'k'))) {
            const std::string attempt = typed + static_cast<char>(key);
            const auto match = std::find_if(list.begin(), list.end(), [&](const spell* sp) { return code_matches(sp, attempt); });
            // The typed string is left unchanged when the letter makes it too long or no code
            // starts with it.
            if (attempt.size() > code_length || match == list.end()) {
                refuse_key();
                continue;
            }
            typed = attempt;
            // Scrolls to the first spell in list order whose code matches.
            lss_scroll_to(&s, nullptr, nullptr, static_cast<unsigned>(match - list.begin()));
            continue;
        }
        // Keys that do not scroll the list are offered for moving the window.
        if (!list_handle_scroll_key(&s, key, nullptr, nullptr))
            display_window_move(w, key);
    }
}
