// Scrolls.
#include "items/scrolls.h"

#include "core/assert.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "items/items.h"
#include "player/player.h"

int scroll_mapping(player* p, const item* r_scroll)
{
    morvu_assert(p != nullptr);
    const map* m = game_map(morvu, p->pos.z);
    auto& memory = p->memory[p->pos.z];
    for (int y = 0; y < MAP_MAX_Y; y++) {
        for (int x = 0; x < MAP_MAX_X; x++) {
            const map_tile& cell = m->grid[y][x];
            player_tile_memory& mem = memory[y][x];
            if (!r_scroll || cell.type != LT_FLOOR)
                mem.type = cell.type;
            mem.sobject = cell.sobject;
            if (r_scroll && r_scroll->blessed)
                mem.trap = cell.trap;
        }
    }
    return 1;
}
