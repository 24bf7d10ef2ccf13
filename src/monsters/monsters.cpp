// Monster records: destruction, names, glyphs and visibility.
#include "monsters/monsters.h"

#include <cctype>

#include "core/assert.h"
#include "core/utils.h"
#include "core/game.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/items.h"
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
    inv_destroy(&m->inv, true);
    // A weapon is carried in the pack; one that is not goes with its wielder all the same.
    if (m->eq_weapon)
        if (item* weapon = game_item_get(morvu, m->eq_weapon)) {
            item_release_unique(weapon);
            item_destroy(weapon);
        }
    m->eq_weapon = 0;
    if (map* mp = pos_valid(m->pos) ? game_map(morvu, m->pos.z) : nullptr) {
        // A dead monster has left its cell already; someone else may stand there now.
        if (map_tile_at(mp, m->pos)->m_oid == m->oid)
            map_set_monster_at(mp, m->pos, nullptr);
        if (mp->mcount > 0)
            mp->mcount--;
    }
    game_monster_unregister(morvu, m->oid);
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

map_element_t monster_placement_kind(const monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    if (m->type == MT_XORN)
        return LE_XORN;
    if (monster_type_flags(m->type, FLY))
        return LE_FLYING_MONSTER;
    if (monster_type_flags(m->type, SWIM))
        return LE_SWIMMING_MONSTER;
    return LE_MONSTER;
}

bool monster_valid_dest(const map* m, position pos, map_element_t element)
{
    return map_pos_validate(m, pos, element, false);
}

bool monster_pos_set(monster* m, map* mp, position target)
{
    morvu_assert(m != nullptr && mp != nullptr && pos_valid(target));
    if (!map_pos_validate(mp, target, monster_placement_kind(m), false))
        return false;
    if (pos_valid(m->pos)) {
        map* old = game_map(morvu, m->pos.z);
        map_set_monster_at(old, m->pos, nullptr);
        if (old != mp) {
            old->mcount--;
            mp->mcount++;
        }
    }
    m->pos = target;
    map_set_monster_at(mp, target, m);
    return true;
}

monster* monster_damage_take(monster* m, damage_ptr dam)
{
    morvu_assert(m != nullptr && dam != nullptr);
    if (dam->type <= DAM_ELECTRICITY)
        m->hp -= dam->amount;
    if (m->hp > 0)
        return m;
    // The dead leave the map now and the registry at the end of the turn.
    if (pos_valid(m->pos))
        map_set_monster_at(game_map(morvu, m->pos.z), m->pos, nullptr);
    morvu->dead_monsters.push_back(m->oid);
    return nullptr;
}

bool monster_effect_del(monster* m, effect* e)
{
    morvu_assert(m != nullptr && e != nullptr);
    if (!effect_del(m->effects, e))
        return false;
    effect_destroy(e);
    return true;
}

// The translated name, possibly a marked noun still to be declined.
static const char* monster_raw_name(const monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    if (!monster_in_sight(m) && !morvu->fullvis)
        return _("unseen monster");
    return _(monster_type_name(m->type));
}

std::string monster_get_name(const monster* m)
{
    return noun_phrase(monster_raw_name(m), ART_NONE, GC_NOM, false, false);
}

std::string monster_get_name_art(const monster* m, article_t article, grammar_case gcase, bool capitalise)
{
    return noun_phrase(monster_raw_name(m), article, gcase, false, capitalise);
}
