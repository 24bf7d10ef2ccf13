// Fields of view.
#include "dungeon/fov.h"

#include "core/assert.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "monsters/monsters.h"

fov_ptr fov_new()
{
    return std::make_unique<fov>();
}

void fov_reset(fov* fv)
{
    morvu_assert(fv != nullptr);
    *fv = fov{};
}

bool fov_get(const fov* fv, position pos)
{
    morvu_assert(fv != nullptr);
    morvu_assert(pos_valid(pos));
    return fv->data[pos.y][pos.x];
}

void fov_set(fov* fv, position pos, bool visible, bool infravision, bool check_monster)
{
    morvu_assert(fv != nullptr);
    morvu_assert(pos_valid(pos));
    fv->data[pos.y][pos.x] = visible;
    if (!check_monster)
        return;
    const monster* m = map_get_monster_at(game_map(morvu, pos.z), pos);
    if (!m || m->unknown || (monster_type_flags(m->type, INVISIBLE) && !infravision))
        return;
    fv->mlist.insert(m->oid);
}
