// Potions: their per-game appearances, drinking and breaking.
#include "items/potions.h"

#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/utils.h"
#include "dungeon/map.h"
#include "items/items.h"
#include "player/player.h"

static const potion_appearance& appearance(unsigned potion_id)
{
    morvu_assert(potion_id < PO_MAX);
    const int row = morvu->potion_desc_mapping[potion_id];
    morvu_assert(row >= 0 && row < static_cast<int>(std::size(potion_obfuscation)));
    return potion_obfuscation[row];
}

const char* potion_desc(unsigned potion_id)
{
    return item_ctx_gettext("potion", appearance(potion_id).desc);
}

colour_t potion_colour(unsigned potion_id)
{
    return appearance(potion_id).fg;
}

item_usage_result potion_quaff(player*, item*)
{
    log_add_entry(morvu->log.get(), "%s", _("Not available yet."));
    return {};
}

bool potion_pos_hit(const std::vector<position>& ray, std::size_t idx, const damage_originator&, void* data1, void*)
{
    // Until potions act on what they hit, a thrown one flies to the end of its ray and breaks there.
    if (idx + 1 < ray.size())
        return false;
    item* potion = static_cast<item*>(data1);
    const player* p = morvu->p.get();
    const position target = ray[idx];
    map* m = game_map(morvu, target.z);
    const map_tile_t tile = map_tiletype_at(m, target);
    const std::string name =
        str_capitalize_first(item_describe_gc(potion, player_item_known(p, potion), false, false, GC_NOM));
    const char* ground = mt_get_desc(tile);
    if (tile > LT_FLOOR) {
        log_add_entry(morvu->log.get(), _("%s splashes into the %s."), name.c_str(),
                      noun_phrase(ground, ART_NONE, GC_ACC, false, false));
    } else {
        log_add_entry(morvu->log.get(), _("%s shatters on the %s."), name.c_str(),
                      noun_phrase(ground, ART_NONE, GC_DAT, false, false));
        map_spill_set(m, target, item_colour(potion));
    }
    item_destroy(potion);
    return true;
}
