// Explosions.
#include "spells/spells.h"

#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "monsters/monsters.h"
#include "player/player.h"

// Draws every cell of the flooded circle and calls pos_hitfun on each one. The result is true when
// any of those calls reported a hit.
bool area_blast(position center, int radius, const damage_originator& damo, area_hit_sth pos_hitfun, void* data1,
                void* data2, wchar_t glyph, colour_t fg)
{
    morvu_assert(pos_hitfun != nullptr);
    map* m = game_map(morvu, center.z);
    // The obstacles around the center limit the flood, so cells behind them are left out. A null
    // area means nothing is blasted.
    area_ptr blast = area_new_circle_flooded(center, radius, map_get_obstacles(m, center, radius, true));
    if (!blast)
        return false;

    const player* p = morvu->p.get();
    bool hit = false;
    for (int y = 0; y < blast->size_y; y++) {
        for (int x = 0; x < blast->size_x; x++) {
            const position pos = pos_new(blast->start_x + x, blast->start_y + y, static_cast<int>(center.z));
            if (!pos_valid(pos) || !area_point_get(blast.get(), x, y))
                continue;
            wchar_t shown = glyph;
            // A fixture's glyph takes precedence, then a monster in sight, then the player. A
            // monster out of sight shows the blast glyph, so it is not revealed.
            if (const sobject_t so = map_sobject_at(m, pos); so != LS_NONE)
                shown = so_get_glyph(so);
            else if (const monster* mon = map_get_monster_at(m, pos))
                shown = monster_in_sight(mon) ? monster_glyph(mon) : glyph;
            else if (pos_identical(pos, p->pos))
                shown = L'@';
            show_glyph(pos, shown, fg);
            // pos_hitfun is called before || hit, so the short circuit never skips later cells.
            hit = pos_hitfun(pos, damo, data1, data2) || hit;
        }
    }
    show_flush();
    // The pause keeps the drawn blast on screen before play goes on.
    show_pause(750);
    return hit;
}
