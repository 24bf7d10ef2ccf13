// Sight until the field of view is computed: the player sees the own cell.
#include "dungeon/fov.h"
#include "monsters/monsters.h"
#include "player/player.h"

void player_update_fov(player* p)
{
    fov_reset(p->fv.get());
    fov_set(p->fv.get(), p->pos, true, false, false);
}

std::vector<monster*> player_visible_threats(const player*, bool)
{
    return {};
}
