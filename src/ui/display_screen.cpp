// The main screen: the map, the frame, the attribute column, the status lines and the messages.
#include "ui/display_screen.h"

#include <algorithm>
#include <cctype>
#include <cwchar>
#include <string>

#include "combat/effects.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "dungeon/spheres.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "ui/display_internal.h"

namespace {

constexpr int STATUS_COL = 70;  // the attribute column, beside the map
constexpr int MESSAGE_ROW = 20; // the first message line, below the status lines
// The widest row of the status area is the gold ("$%-7d") at the status column.
constexpr int MIN_COLS = STATUS_COL + 8;
// The status area and at least one message line.
constexpr int MIN_ROWS = MESSAGE_ROW + 1;

// The "no colour open" value that starts and resets the chains of markup_attr_after.
constexpr attr_t NO_ATTR = static_cast<attr_t>(COLOURLESS);

// The notice that the terminal is too small: above every window but those opened over it.
WINDOW* notice_window = nullptr;
// Created on demand by display_notice_place and freed by display_notice_release, which also nulls
// both pointers.
PANEL* notice_panel = nullptr;

// setcchar takes the colour pair separately, so the attribute is split into its non-colour bits
// and its pair number.
void put_glyph(int y, int x, wchar_t glyph, attr_t attr)
{
    const wchar_t text[] = {glyph, L'\0'};
    cchar_t cell;
    setcchar(&cell, text, attr & ~A_COLOR, static_cast<short>(PAIR_NUMBER(attr)), nullptr);
    mvwadd_wch(stdscr, y, x, &cell);
}

void print_at(int y, int x, attr_t attr, const std::string& text)
{
    wprint_plain(stdscr, y, x, attr, text);
}

void clear_from(int y, int x)
{
    wattrset(stdscr, colour_attr(BLACK));
    wmove(stdscr, y, x);
    wclrtoeol(stdscr);
}

// Replaces the last UTF-8 character. It steps back over continuation bytes (10xxxxxx) to the lead
// byte, so a multibyte character is dropped whole. For "é" (0xC3 0xA9), last moves from the 0xA9
// byte to the 0xC3 byte. A one-byte string becomes just the replacement; an empty string is left
// as it is.
void text_replace_last(std::string& text, const char* replacement)
{
    if (text.empty())
        return;
    std::size_t last = text.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(text[last]) & 0xC0) == 0x80)
        last--;
    text.resize(last);
    text += replacement;
}

// The hit points' attribute: blinking red when they are nearly gone.
attr_t display_player_hp_colour(const player* p, bool status)
{
    // The thresholds use integer division. With hp_max 35: 3 or less blinks luminous red, 8 or
    // less is strawberry, 17 or less is blood red, and above that green (status line) or wheat
    // (map).
    const int max = static_cast<int>(p->hp_max);
    attr_t attr;
    if (p->hp <= max / 10)
        attr = colour_attr(LUMINOUS_RED) | A_BLINK;
    else if (p->hp <= max / 4)
        attr = colour_attr(STRAWBERRY_RED);
    else if (p->hp <= max / 2)
        attr = colour_attr(BLOOD_RED);
    else
        attr = colour_attr(status ? LIGHT_BRIGHT_GREEN : WHEAT);
    return attr;
}

// With the constants above, the map and status need at least 78 columns and 21 rows.
bool screen_too_small()
{
    return COLS < MIN_COLS || LINES < MIN_ROWS;
}

// The notice is wrapped to COLS - 2 columns and printed from column 1. The width is at least 1 on
// the tiniest terminal, and lines beyond the screen's rows are dropped.
void paint_size_notice(WINDOW* win)
{
    wbkgd(win, ' ' | colour_attr(SILVER_SAND));
    werase(win);
    const std::string notice = strf(_("Please enlarge the terminal to at least %d x %d characters (now %d x %d)."),
                                    MIN_COLS, MIN_ROWS, COLS, LINES);
    const auto lines = text_wrap(notice, std::max(COLS - 2, 1), 0);
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < LINES; i++)
        wprint_plain(win, static_cast<int>(i), 1, colour_attr(WHITE), lines[i]);
}

// The map's right border sits at column MAP_MAX_X and its bottom border at row MAP_MAX_Y, meeting
// in a corner glyph.
void paint_frame()
{
    const attr_t attr = colour_attr(LIGHT_GREY);
    for (int y = 0; y < MAP_MAX_Y; y++)
        window_put_glyph(stdscr, y, MAP_MAX_X, DG_VLINE, attr);
    for (int x = 0; x < MAP_MAX_X; x++)
        window_put_glyph(stdscr, MAP_MAX_Y, x, DG_HLINE, attr);
    window_put_glyph(stdscr, MAP_MAX_Y, MAP_MAX_X, DG_LRCORNER, attr);
}

attr_t cell_attr(colour_t colour, bool reversed)
{
    return colour_attr(colour) | (reversed ? A_REVERSE : A_NORMAL);
}

// Precedence is fixture, then item, then trap, then terrain. For the glyph and colour, the real
// fixture or trap wins over the remembered one, and doors take the map's door glyph. Reverse video
// marks a remembered item under a fixture, or a remembered trap under an item.
void paint_remembered(const player* p, const map* m, position pos)
{
    const player_tile_memory& mem = p->memory[pos.z][pos.y][pos.x];
    if (mem.sobject != LS_NONE) {
        const sobject_t so = map_sobject_at(m, pos);
        const bool door = so == LS_OPENDOOR || so == LS_CLOSEDDOOR;
        const wchar_t glyph = door ? map_get_door_glyph(m, pos) : so_get_glyph(so != LS_NONE ? so : mem.sobject);
        put_glyph(pos.y, pos.x, glyph, cell_attr(so_get_colour(so != LS_NONE ? so : mem.sobject), mem.item != IT_NONE));
    } else if (mem.item != IT_NONE) {
        put_glyph(pos.y, pos.x, item_glyph(mem.item), cell_attr(mem.item_colour, mem.trap != TT_NONE));
    } else if (mem.trap != TT_NONE) {
        const trap_t trap = map_trap_at(m, pos);
        put_glyph(pos.y, pos.x, L'^', cell_attr(trap_colour(trap != TT_NONE ? trap : mem.trap), false));
    } else {
        put_glyph(pos.y, pos.x, mt_get_glyph(mem.type), cell_attr(FUSCOUS_GREY, false));
    }
}

// Cells in view, or every cell with fullvis, come from the map; the rest come from memory.
// Monsters show with fullvis, monster detection or sight. Spheres are painted afterwards and the
// player last, so each covers whatever was drawn before on its cell.
void paint_map(const player* p)
{
    const map* m = game_map(morvu, p->pos.z);
    const bool detect = player_effect(p, ET_DETECT_MONSTER) > 0;
    for (int y = 0; y < MAP_MAX_Y; y++) {
        for (int x = 0; x < MAP_MAX_X; x++) {
            const position pos = pos_new(x, y, static_cast<int>(p->pos.z));
            if (morvu->fullvis || fov_get(p->fv.get(), pos)) {
                const display_cell cell = map_get_tile(m, pos);
                put_glyph(y, x, cell.glyph, cell_attr(cell.colour, cell.reversed));
            } else {
                paint_remembered(p, m, pos);
            }
            // The grid's monster id lets empty cells skip the monster lookup.
            if (!m->grid[y][x].m_oid)
                continue;
            const monster* mon = map_get_monster_at(m, pos);
            if (mon && (morvu->fullvis || detect || monster_in_sight(mon)))
                put_glyph(y, x, monster_glyph(mon), colour_attr(monster_color(mon)));
        }
    }

    for (const auto& s : morvu->spheres)
        if (s->pos.z == p->pos.z && (morvu->fullvis || fov_get(p->fv.get(), s->pos)))
            put_glyph(s->pos.y, s->pos.x, L'0', colour_attr(BRIGHT_MAGENTA));

    const attr_t hp = display_player_hp_colour(p, false);
    // An invisible player is a reversed blank in the hit point colour, so the low-health blink
    // still shows.
    if (player_effect(p, ET_INVISIBILITY))
        put_glyph(p->pos.y, p->pos.x, L' ', hp | A_REVERSE);
    else
        put_glyph(p->pos.y, p->pos.x, L'@', hp);
}

// The same tenth, quarter and half thresholds as the hit points, in shades of blue.
attr_t mana_attr(const player* p)
{
    const int max = static_cast<int>(p->mp_max);
    if (p->mp <= max / 10)
        return colour_attr(AQUA_BLUE);
    if (p->mp <= max / 4)
        return colour_attr(CERULEAN);
    if (p->mp <= max / 2)
        return colour_attr(WATER_BLUE);
    return colour_attr(AZUL);
}

void paint_status_lines(const player* p)
{
    clear_from(18, 0);
    if (p->name)
        print_at(18, 0, colour_attr(WHITE), *p->name);
    print_at(18, 46, display_player_hp_colour(p, true), strf(_("HP %3d"), p->hp));
    print_at(18, 52, colour_attr(LIGHT_BRIGHT_GREEN), strf("/%-3u", player_get_hp_max(p)));
    print_at(18, 57, mana_attr(p), strf(_("MP %3d"), p->mp));
    print_at(18, 63, colour_attr(AZUL), strf("/%-3u", player_get_mp_max(p)));
    print_at(18, 68, colour_attr(WHITE), strf(_("T %-6u"), morvu->gtime));

    clear_from(19, 0);
    std::string level = player_get_level_desc(p);
    // Only the first byte is raised. The cast to unsigned char keeps bytes above 127 within
    // std::toupper's range.
    if (!level.empty())
        level[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(level[0])));
    print_at(19, 0, colour_attr(WHITE), level);
    print_at(19, 46, colour_attr(LED_BLUE), strf(_("XP %3u/%-5u"), p->level, p->experience));
    // The level name is looked up by the player's level number, p->pos.z.
    print_at(19, 68, colour_attr(WHITE), strf(_("Lvl: %s"), _(map_names[p->pos.z])));
}

void paint_attributes(const player* p)
{
    const struct {
        const char* label;
        int current;
        unsigned base;
    } rows[] = {
        {N_("STR "), player_get_str(p), p->strength},     {N_("DEX "), player_get_dex(p), p->dexterity},
        {N_("CON "), player_get_con(p), p->constitution}, {N_("INT "), player_get_int(p), p->intelligence},
        {N_("WIS "), player_get_wis(p), p->wisdom},
    };
    for (int i = 0; i < 5; i++) {
        const auto& r = rows[i];
        // The current value is compared with the base one: green when raised, red when lowered,
        // white when equal.
        const colour_t colour = r.current > static_cast<int>(r.base)   ? GREEN_HAZE
                                : r.current < static_cast<int>(r.base) ? STRAWBERRY_RED
                                                                        : WHITE;
        clear_from(1 + i, STATUS_COL);
        print_at(1 + i, STATUS_COL, colour_attr(colour), strf("%s%2d", _(r.label), r.current));
    }

    // The columns right of column 71, at least 1, for the weapon and effect texts.
    const int width = std::max(COLS - 71, 1);
    clear_from(6, 68);
    clear_from(7, STATUS_COL);
    if (p->eq_weapon)
        print_at(7, STATUS_COL, colour_attr(WHITE), weapon_shortdesc(game_item_get(morvu, p->eq_weapon), static_cast<unsigned>(width)));
    else
        print_at(7, STATUS_COL, colour_attr(LUMINOUS_RED), text_cut(_("unarmed"), width));
    clear_from(8, STATUS_COL);
    print_at(8, STATUS_COL, colour_attr(WHITE), strf(_("AC: %2u"), player_get_ac(p)));
    clear_from(9, STATUS_COL);
    print_at(9, STATUS_COL, colour_attr(PIRATE_GOLD), strf("$%-7u", player_get_gold(p)));
    clear_from(10, 68);
}

// Gathers one line per effect that has a description. Text too wide is cut and its last character
// replaced by a full stop. A fading wall-walk or levitation turns red, and types from ET_DEC_CON
// on turn magenta. Identical lines, colour included, are shown once.
void paint_effects(const player* p)
{
    const int width = std::max(COLS - 71, 1);
    std::vector<std::string> lines;
    for (std::uint32_t id : p->effects) {
        const effect* e = game_effect_get(morvu, id);
        const char* desc = e ? effect_get_desc(e) : nullptr;
        if (!desc)
            continue;
        std::string text = desc;
        if (text_columns(text) > width) {
            text = text_cut(text, width);
            text_replace_last(text, ".");
        }
        const bool fading = (e->type == ET_WALL_WALK || e->type == ET_LEVITATION) && effect_fading(e);
        if (fading)
            text = "`LUMINOUS_RED`" + text + "`end`";
        else if (e->type >= ET_DEC_CON)
            text = "`LIGHT_MAGENTA`" + text + "`end`";
        if (std::find(lines.begin(), lines.end(), text) == lines.end())
            lines.push_back(std::move(text));
    }

    for (int row = 11; row <= MAP_MAX_Y; row++)
        clear_from(row, STATUS_COL);
    // The status lines lie below row 17: what does not fit ends in an ellipsis.
    const int rows = MAP_MAX_Y - 11 + 1;
    for (int i = 0; i < static_cast<int>(lines.size()) && i < rows; i++) {
        // When there are more lines than rows, the last row shows "..." instead of its line.
        const bool last = i == rows - 1 && static_cast<int>(lines.size()) > rows;
        if (last)
            print_at(11 + i, STATUS_COL, colour_attr(CORNFLOWER_BLUE), "...");
        else
            wcprint(stdscr, colour_attr(CORNFLOWER_BLUE), colour_attr(CORNFLOWER_BLUE), BLACK, 11 + i, STATUS_COL, lines[i]);
    }
}

struct message_line {
    std::string text;
    std::uint32_t gtime;
    bool mark = false; // printed as it is, not as mark-up
};

// Fills the message rows newest first. The current turn's buffer comes first, then older log
// entries from newest to oldest, each wrapped to the screen width.
void paint_messages()
{
    const int rows = LINES - MESSAGE_ROW;
    if (rows <= 0)
        return;
    const message_log* log = morvu->log.get();
    const int width = std::max(COLS, 1);

    std::vector<message_line> lines;
    // The colour that mark-up opened before the first line shown.
    attr_t open = NO_ATTR;
    if (!log->buffer.empty()) {
        text turn = markup_wrap(log->buffer, width, 2);
        if (static_cast<int>(turn.size()) > rows) {
            // The newest text must be seen: an over-long turn shows its end,
            // below a line that points to the rest.
            const std::size_t keep = static_cast<std::size_t>(std::max(rows - 1, 1));
            const std::size_t dropped = turn.size() - keep;
            // Colours opened in the dropped lines carry over, so the first line shown starts in
            // the right colour.
            for (std::size_t i = 0; i < dropped; i++)
                open = markup_attr_after(NO_ATTR, open, BLACK, turn[i]);
            turn.erase(turn.begin(), turn.begin() + static_cast<std::ptrdiff_t>(dropped));
            if (rows > 1)
                lines.push_back({strf("%s %s", display_glyph_text(DG_UARROW), _("More in the message history (Ctrl-R)")),
                                 log->gtime, true});
            else if (turn.front().starts_with("  "))
                turn.front().replace(0, 1, display_glyph_text(DG_UARROW)); // the mark takes the indent
        }
        for (auto& line : turn)
            lines.push_back({std::move(line), log->gtime});
    }
    // Counting down with i-- > 0 stops at 0 without wrapping the unsigned index. An entry that
    // overflows the rows adds lines that are never printed.
    for (std::size_t i = log->entries.size(); i-- > 0 && static_cast<int>(lines.size()) < rows;)
        for (auto& line : markup_wrap(log->entries[i].message, width, 2))
            lines.push_back({std::move(line), log->entries[i].gtime});

    for (int i = 0; i < rows; i++) {
        const int row = MESSAGE_ROW + i;
        clear_from(row, 0);
        if (i >= static_cast<int>(lines.size()))
            continue;
        const message_line& line = lines[static_cast<std::size_t>(i)];
        // Only the top line, when recent, stands out; wrapped lines are history's grey.
        const bool fresh = i == 0 && line.gtime + 5 > log->gtime;
        const attr_t base = colour_attr(fresh ? WHITE : OSLO_GREY);
        // Mark-up colours run on only within the lines of one turn.
        if (i > 0 && line.gtime != lines[static_cast<std::size_t>(i - 1)].gtime)
            open = NO_ATTR;
        if (line.mark) {
            print_at(row, 0, base, line.text);
            continue;
        }
        wcprint(stdscr, base, open, BLACK, row, 0, line.text);
        // The colour still open at this line's end carries into the next line of the same turn.
        open = markup_attr_after(NO_ATTR, open, BLACK, line.text);
    }
}

} // namespace

// Paints frame, map, status lines, attributes, effects and messages into stdscr, then shows them
// with a single display_draw.
void display_paint_screen(player* p)
{
    // A game still being made has no player on a map yet.
    if (!display_available() || !morvu || !p || !pos_valid(p->pos))
        return;
    // The notice covers the screen; the map is painted once there is room for it.
    if (screen_too_small()) {
        display_draw();
        return;
    }
    paint_frame();
    paint_map(p);
    paint_status_lines(p);
    paint_attributes(p);
    paint_effects(p);
    paint_messages();
    display_draw();
}

bool display_notice_shown()
{
    return display_available() && screen_too_small();
}

int display_newest_message_row()
{
    const bool game_shown = morvu && morvu->p && pos_valid(morvu->p->pos) && !display_notice_shown();
    // -1 when no game is on screen, the notice covers it, or the terminal has no message row.
    return game_shown && display_available() && LINES > MESSAGE_ROW ? MESSAGE_ROW : -1;
}

// Reads a screen row back as UTF-8 from stdscr. A double-width character takes two columns, so the
// second is skipped. Reading stops at the first cell that cannot be read, and trailing spaces are
// trimmed.
std::string display_screen_row(int row)
{
    std::string text;
    if (!display_available() || row < 0 || row >= LINES)
        return text;
    for (int x = 0; x < COLS; x++) {
        cchar_t cell;
        wchar_t wch[CCHARW_MAX + 1] = {};
        attr_t attrs;
        short pair;
        if (mvwin_wch(stdscr, row, x, &cell) != OK || getcchar(&cell, wch, &attrs, &pair, nullptr) == ERR)
            break;
        for (const wchar_t* c = wch; *c; c++)
            utf8_append(text, static_cast<char32_t>(*c));
        if (wch[0] && wcwidth(wch[0]) == 2)
            x++;
    }
    const std::size_t end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
}

// Hides the notice when the terminal has room. Otherwise it makes or resizes a full-screen window
// and repaints it. It then raises the notice above every panel, and raises the windows marked
// over_notice back above it in list order.
void display_notice_place()
{
    if (!display_notice_shown()) {
        if (notice_panel)
            hide_panel(notice_panel);
        return;
    }
    if (!notice_window) {
        notice_window = newwin(LINES, COLS, 0, 0);
        notice_panel = new_panel(notice_window);
    } else if (getmaxy(notice_window) != LINES || getmaxx(notice_window) != COLS) {
        wresize(notice_window, LINES, COLS);
        replace_panel(notice_panel, notice_window);
    }
    paint_size_notice(notice_window);
    top_panel(notice_panel);
    for (display_window* dwin : windows)
        if (dwin->over_notice && dwin->panel)
            top_panel(dwin->panel);
    // Marks the whole notice window changed, so the next update redraws all of it.
    touchwin(notice_window);
}

void display_notice_release()
{
    // The panel is deleted before its window, and both pointers are nulled so a later
    // display_notice_place creates them anew.
    if (notice_panel)
        del_panel(notice_panel);
    if (notice_window)
        delwin(notice_window);
    notice_panel = nullptr;
    notice_window = nullptr;
}

void display_clear()
{
    if (!display_available())
        return;
    werase(stdscr);
    // Drawn afresh: the terminal may show what curses does not know of (after a resize).
    clearok(curscr, TRUE);
    display_draw();
}

void display_paint_glyph(position pos, wchar_t glyph, colour_t fg)
{
    // Nothing is painted while the notice covers the screen, since map coordinates may lie outside
    // the terminal.
    if (!display_available() || screen_too_small() || !pos_valid(pos))
        return;
    put_glyph(pos.y, pos.x, glyph, colour_attr(fg));
}

// The glyph stays on screen for 100 ms. Then, unless keep, a full repaint of the screen wipes it.
void display_animate_glyph(position pos, wchar_t glyph, colour_t fg, bool keep)
{
    if (!display_available())
        return;
    display_paint_glyph(pos, glyph, fg);
    display_draw();
    display_nap(100);
    if (!keep && morvu)
        display_paint_screen(morvu->p.get());
}

void display_flash_monsters(player* p, const std::vector<monster*>& monsters)
{
    if (!display_available() || monsters.empty() || screen_too_small())
        return;
    // Three rounds, each with 90 ms of reversed red monsters and 90 ms of the normal screen.
    for (int round = 0; round < 3; round++) {
        for (const monster* m : monsters)
            put_glyph(m->pos.y, m->pos.x, monster_glyph(m), colour_attr(LUMINOUS_RED) | A_REVERSE | A_BOLD);
        display_draw();
        display_nap(90);
        display_paint_screen(p);
        display_nap(90);
    }
}
