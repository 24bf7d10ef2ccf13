// Monster records: destruction, names, glyphs and visibility.
#include "monsters/monsters.h"

#include "core/assert.h"
#include "core/game.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "player/player.h"

monster::monster() = default;
monster::~monster() = default;

monster* monster_new(monster_t type, position pos, std::uint32_t)
{
    morvu_assert(type < MT_MAX && pos_valid(pos));
    // Monsters are made once their kinds can carry, wield and behave.
    return nullptr;
}

monster* monster_new_by_level(position pos)
{
    morvu_assert(pos_valid(pos));
    return nullptr;
}

void monster_destroy(monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    while (!m->effects.empty()) {
        const std::uint32_t id = m->effects.back();
        m->effects.pop_back();
        if (effect* e = game_effect_get(morvu, id))
            effect_destroy(e);
    }
    if (map* mp = pos_valid(m->pos) ? game_map(morvu, m->pos.z) : nullptr; mp && mp->mcount > 0)
        mp->mcount--;
    game_monster_unregister(morvu, m->oid);
}

monster* monster_move(monster* m)
{
    // Monsters wait where they stand until they learn to move.
    return m;
}

position monster_pos(const monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    return m->pos;
}

monster_t monster_type(const monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    return m->type;
}

bool monster_in_sight(const monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    const player* p = morvu->p.get();
    if (player_effect(p, ET_BLINDNESS) || m->pos.z != p->pos.z)
        return false;
    if (monster_type_flags(m->type, INVISIBLE) && !player_effect(p, ET_INFRAVISION))
        return false;
    return p->fv && fov_get(p->fv.get(), m->pos);
}

std::string monster_desc(const monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    return _(monster_type_name(m->type));
}

wchar_t monster_glyph(const monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    return monster_type_glyph(m->type);
}

colour_t monster_color(const monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    return monster_data[m->type].colour;
}
