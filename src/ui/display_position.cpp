// Choosing a map position: the targeting mode with its line of fire or area of effect.
#include "ui/display_position.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/game.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "ui/display_internal.h"
#include "ui/display_screen.h"

namespace {

// A one-shot answer. display_set_pending_target stores it, and the next display_get_position
// resets it to pos_invalid whether or not it is used.
position pending_target = pos_invalid;

// The fixture kind whose glyph the key is, or LS_NONE.
sobject_t sobject_of_glyph(int key)
{
    // Scans every kind from LS_NONE + 1 up to LS_MAX - 1. The first kind whose glyph equals the
    // key wins, so among kinds that share a glyph the lowest-numbered one is returned.
    for (int so = LS_NONE + 1; so < LS_MAX; so++)
        if (static_cast<int>(so_get_glyph(static_cast<sobject_t>(so))) == key)
            return static_cast<sobject_t>(so);
    return LS_NONE;
}

// The constraints of one question, plus the player and map it is asked on. The cursor loop and the
// pending-target check share them. monsters is the Space cycle, filled only for visible questions.
struct targeting {
    player* p;
    const map* m;
    bool ray;
    bool ball;
    bool travel;
    int radius;
    bool passable;
    bool visible;
    std::vector<monster*> monsters;

    // The player's own square counts as reachable; any other square must have a non-empty ray from
    // the player.
    bool reachable_by_ray(position pos) const
    {
        return pos_identical(pos, p->pos) || !map_ray(m, p->pos, pos).empty();
    }

    // The rule every cursor move must pass: same level, in the field of view when visible, hit by
    // a ray when ray, passable when ball. A rejected move leaves the cursor where it was.
    bool acceptable_move(position pos) const
    {
        if (!pos_valid(pos) || pos.z != p->pos.z)
            return false;
        if (visible && !fov_get(p->fv.get(), pos))
            return false;
        if (ray && !reachable_by_ray(pos))
            return false;
        if (ball && !map_pos_passable(m, pos))
            return false;
        return true;
    }

    // Without passable, any square is accepted. In wizard mode with passable, only the real map's
    // passability counts. Otherwise the square must be passable and also remembered by the player
    // (memory type not LT_NONE).
    bool acceptable_choice(position pos) const
    {
        if (!passable || morvu->wizard)
            return !passable || map_pos_passable(m, pos);
        const player_tile_memory& mem = p->memory[pos.z][pos.y][pos.x];
        return map_pos_passable(m, pos) && mem.type != LT_NONE;
    }

    const monster* visible_monster_at(position pos) const
    {
        const monster* mon = map_get_monster_at(m, pos);
        return mon && monster_in_sight(mon) ? mon : nullptr;
    }

    // For a ray, paints every ray cell except the player's. The path is red when a visible monster
    // stands at the cursor, blue otherwise, and monsters on the path keep their glyph. For a ball,
    // paints the flooded circle around the cursor. Otherwise, including a ray aimed at the player
    // without a ball, only the cursor cell is highlighted.
    void draw_feedback(position cursor) const
    {
        if (ray && !pos_identical(cursor, p->pos)) {
            const bool target = visible_monster_at(cursor) != nullptr;
            for (position pos : map_ray(m, p->pos, cursor)) {
                if (pos_identical(pos, p->pos))
                    continue;
                const monster* mon = visible_monster_at(pos);
                display_paint_glyph(pos, mon ? monster_glyph(mon) : L'*', target ? LUMINOUS_RED : ELECTRIC_BLUE);
            }
        } else if (ball && radius > 0) {
            // The obstacles of the blast itself, which passes closed doors.
            area_ptr area = area_new_circle_flooded(cursor, radius, map_get_obstacles(m, cursor, radius, true));
            // A null area skips the loop. Area cells count from start_x/start_y, so cells beyond
            // the map edge are dropped by pos_valid.
            for (int y = 0; area && y < area->size_y; y++)
                for (int x = 0; x < area->size_x; x++) {
                    const position pos = pos_new(area->start_x + x, area->start_y + y, static_cast<int>(cursor.z));
                    if (!pos_valid(pos) || !area_point_get(area.get(), x, y))
                        continue;
                    if (const monster* mon = visible_monster_at(pos))
                        display_paint_glyph(pos, monster_glyph(mon), monster_color(mon) == STRAWBERRY_RED ? LUMINOUS_RED : STRAWBERRY_RED);
                    else if (pos_identical(pos, p->pos))
                        display_paint_glyph(pos, L'@', DEEP_ORANGE);
                    else
                        display_paint_glyph(pos, L'*', ELECTRIC_BLUE);
                }
        } else {
            // The pair that shows white on this terminal, not pair number WHITE.
            const attr_t attr = colour_attr(WHITE) | A_REVERSE | A_BOLD;
            // The cell's attributes are changed in place, so the glyph already painted there
            // stays.
            mvwchgat(stdscr, cursor.y, cursor.x, 1, attr & ~A_COLOR, static_cast<short>(PAIR_NUMBER(attr)), nullptr);
        }
        display_draw();
    }

    // The fixture with the glyph that the player knows at pos (in wizard mode
    // also the real one), or LS_NONE.
    sobject_t known_fixture(position pos, wchar_t glyph) const
    {
        // The player's memory is checked first. The real fixture is reported only in wizard mode
        // and only when the memory does not already match.
        const sobject_t remembered = p->memory[pos.z][pos.y][pos.x].sobject;
        if (remembered != LS_NONE && so_get_glyph(remembered) == glyph)
            return remembered;
        const sobject_t real = map_sobject_at(m, pos);
        if (morvu->wizard && real != LS_NONE && so_get_glyph(real) == glyph)
            return real;
        return LS_NONE;
    }

    // Finds the next known fixture with the glyph after the cursor.
    position search_fixture(position cursor, wchar_t glyph) const
    {
        // Visits cells in row-major order from the one after the cursor, wrapping at the end, so
        // every cell but the cursor's is tried once. For example, a cursor on the last cell
        // continues at (0, 0). When nothing matches, the cursor itself comes back.
        const int start = cursor.y * MAP_MAX_X + cursor.x;
        for (int step = 1; step < MAP_MAX_X * MAP_MAX_Y; step++) {
            const int idx = (start + step) % (MAP_MAX_X * MAP_MAX_Y);
            const position pos = pos_new(idx % MAP_MAX_X, idx / MAP_MAX_X, static_cast<int>(cursor.z));
            if (known_fixture(pos, glyph) != LS_NONE)
                return pos;
        }
        return cursor;
    }

    // Moves to the next known fixture whose glyph the key is, naming the kind
    // found there (kinds share glyphs); none when no kind has that glyph.
    position look_for_fixture(position cursor, int key) const
    {
        const sobject_t kind = sobject_of_glyph(key);
        if (kind == LS_NONE)
            return pos_invalid;
        // The search uses the kind's glyph. known_fixture then names the kind actually found
        // there, falling back to the key's kind when the search returned the cursor without such a
        // fixture.
        const position found = search_fixture(cursor, so_get_glyph(kind));
        const sobject_t there = known_fixture(found, so_get_glyph(kind));
        const sobject_t named = there != LS_NONE ? there : kind;
        log_add_entry(morvu->log.get(), _("Looking for '%c' (%s)."), key, so_get_name(named, false, GC_NOM).c_str());
        return found;
    }

    // Where Space goes on in the list: after the monster under the cursor,
    // else where it stood.
    std::size_t after_monster_at(position cursor, std::size_t otherwise) const
    {
        // Returns the index just past the monster at the cursor, so Space moves on from it. The
        // result may equal the list size; the caller wraps it with a modulo.
        const auto here = std::find_if(monsters.begin(), monsters.end(),
                                       [&](const monster* mon) { return pos_identical(mon->pos, cursor); });
        return here == monsters.end() ? otherwise : static_cast<std::size_t>(here - monsters.begin()) + 1;
    }
};

// The keys of the targeting mode that suit its question.
std::string targeting_hint(bool visible, bool travel)
{
    std::string hint = _("(`KEY`Enter`end`) choose (`KEY`@`end`) you");
    if (visible)
        hint += _(" (`KEY`Space`end`) next monster");
    if (travel)
        hint += _(" (`KEY`>`end` `KEY`{`end` ...) landmarks");
    return hint;
}

// The question's pop-up, wide enough to show the keys in its bottom border.
display_window_ptr targeting_popup(const char* title, const std::string& text, const std::string& hint)
{
    // The pop-up's top row is at most 21 and at least four lines above the screen's bottom.
    const int x1 = 3, y1 = std::min(21, display_lines() - 4);
    display_window_ptr popup = display_popup(x1, y1, 0, title, text, 0);
    // The hint's visible columns plus room for the border. The pop-up is remade this wide only if
    // that width fits right of x1. The caption is set only when the pop-up is wide enough, so on a
    // narrow screen the hint is not shown.
    const int wanted = text_columns(markup_strip(hint)) + 6;
    if (popup->width < wanted && wanted < COLS - x1) {
        popup.reset();
        popup = display_popup(x1, y1, wanted, title, text, 0);
    }
    if (popup->width >= wanted)
        display_window_update_caption(popup.get(), hint);
    return popup;
}

} // namespace

void display_set_pending_target(position pos)
{
    pending_target = pos;
}

position display_get_new_position(player* p, position start, const char* message, bool ray, bool ball, bool travel,
                                  int radius, bool passable, bool visible)
{
    targeting t{p, game_map(morvu, p->pos.z), ray, ball, travel, radius, passable, visible, {}};
    // A start on another level, or an invalid one, falls back to the player's square.
    position cursor = pos_valid(start) && start.z == p->pos.z ? start : p->pos;
    if (visible)
        t.monsters = fov_get_visible_monsters(p->fv.get());
    // A ray cursor must be reachable; otherwise it starts on the player.
    if (ray && !t.reachable_by_ray(cursor))
        cursor = p->pos;

    const std::string hint = targeting_hint(visible, travel);
    display_window_ptr popup;
    // Without visible, the pop-up is made once here. Visible questions rebuild it on every pass,
    // so it describes the square under the cursor.
    if (!visible && message)
        popup = targeting_popup(nullptr, message, hint);

    // Starts the Space cycle after any monster already under the cursor, so the first Space moves
    // to another one.
    std::size_t next_monster = t.after_monster_at(cursor, 0);
    for (;;) {
        if (visible) {
            popup.reset();
            if (pos_identical(cursor, p->pos) || !message)
                popup = targeting_popup(nullptr, message ? message : "", hint);
            else
                popup = targeting_popup(message, map_pos_examine(cursor), hint);
        }
        display_paint_screen(p);
        // Checked again after the repaint, so the ray feedback is never drawn to an unreachable
        // cursor.
        if (ray && !t.reachable_by_ray(cursor))
            cursor = p->pos;
        t.draw_feedback(cursor);

        const int key = display_getch(nullptr);
        position moved = pos_invalid;
        if (const direction dir = display_key_direction(key); dir != GD_NONE) {
            moved = pos_move(cursor, dir);
        } else if (key == '@') {
            moved = p->pos;
        } else if (key == ' ') {
            if (t.monsters.empty()) {
                if (visible)
                    flash();
            } else {
                // Example: with three monsters and the cursor on monster 2, after_monster_at gives
                // 3, and 3 % 3 selects monster 0. next_monster then becomes 1.
                next_monster = t.after_monster_at(cursor, next_monster) % t.monsters.size();
                moved = t.monsters[next_monster++]->pos;
            }
        } else if (key == DK_MOUSE) {
            // A click on the cursor's square confirms it like Enter; a click anywhere else only
            // proposes a move.
            const position clicked = display_get_mouse_position(DM_BUTTON1_PRESSED | DM_BUTTON1_CLICKED, static_cast<int>(p->pos.z));
            if (pos_identical(clicked, cursor)) {
                if (t.acceptable_choice(cursor))
                    return cursor;
                beep();
            } else {
                moved = clicked;
            }
        } else if (display_is_enter(key)) {
            if (t.acceptable_choice(cursor))
                return cursor;
            beep();
        } else if (key == DK_ESCAPE) {
            return pos_invalid;
        } else if (travel) {
            moved = t.look_for_fixture(cursor, key);
        }
        // Every way of moving ends here, so the acceptable_move rule holds for the cursor at all
        // times.
        if (pos_valid(moved) && t.acceptable_move(moved))
            cursor = moved;
    }
}

position display_get_position(player* p, const char* message, bool ray, bool ball, int radius, bool passable, bool visible)
{
    position start = p->pos;
    // A target pointed at beforehand answers without asking when it suits the
    // question; otherwise the choice starts there.
    const position pending = pending_target;
    // Cleared before any check, so a pending target answers at most one question.
    pending_target = pos_invalid;
    if (pos_valid(pending) && pending.z == p->pos.z) {
        const targeting t{p, game_map(morvu, p->pos.z), ray, ball, false, radius, passable, visible, {}};
        // It must pass both the move and the choice rules to answer without asking. Otherwise the
        // targeting mode starts on it.
        if (t.acceptable_move(pending) && t.acceptable_choice(pending))
            return pending;
        start = pending;
    } else if (visible && p->ptarget) {
        const monster* target = game_monster_get(morvu, p->ptarget);
        if (!target)
            p->ptarget = 0;
        else if (target->pos.z == p->pos.z && fov_get(p->fv.get(), target->pos))
            start = target->pos;
    }
    // With no start found yet, a visible question begins at the closest visible monster.
    if (visible && pos_identical(start, p->pos))
        if (const monster* closest = fov_get_closest_monster(p->fv.get()))
            start = closest->pos;

    // travel is false here, so keys other than the mode's own do not search for fixtures.
    const position chosen = display_get_new_position(p, start, message, ray, ball, false, radius, passable, visible);
    if (!pos_valid(chosen))
        return pos_invalid;
    // Any monster at the chosen square becomes the remembered target for later questions.
    if (const monster* m = map_get_monster_at(game_map(morvu, chosen.z), chosen))
        p->ptarget = m->oid;
    return chosen;
}
