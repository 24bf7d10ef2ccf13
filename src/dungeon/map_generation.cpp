// Level generation.
#include "dungeon/map.h"

#include "core/assert.h"
#include "core/game.h"
#include "core/random.h"
#include "items/items.h"

namespace {

// An open hall inside a wall, with the level's ways in and out.
void map_make_hall(map* m)
{
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++) {
            const bool border = x == 0 || y == 0 || x == MAP_MAX_X - 1 || y == MAP_MAX_Y - 1;
            m->grid[y][x].type = border ? LT_WALL : LT_FLOOR;
        }

    const int z = static_cast<int>(m->nlevel);
    auto place = [&](int x, int y, sobject_t so) { map_sobject_set(m, pos_new(x, y, z), so); };
    if (is_town(m->nlevel)) {
        place(33, 8, LS_CAVERNS_ENTRY);
        place(60, 8, LS_ELEVATORDOWN);
        return;
    }
    if (m->nlevel == 1) {
        m->grid[16][33].type = LT_FLOOR;
        place(33, 16, LS_CAVERNS_EXIT);
    } else if (m->nlevel == 11) {
        place(6, 8, LS_ELEVATORUP);
    } else {
        place(6, 8, LS_STAIRSUP);
    }
    if (!is_caverns_bottom(m->nlevel) && !is_volcano_bottom(m->nlevel))
        place(60, 8, LS_STAIRSDOWN);
}

} // namespace

map* map_new(unsigned num, const char*)
{
    morvu_assert(num < MAP_MAX);
    auto m = std::make_unique<map>();
    m->nlevel = num;
    map* raw = m.get();
    morvu->maps[num] = std::move(m);

    map_make_hall(raw);
    map_fill_with_life(raw);
    return raw;
}

void map_fill_with_life(map* m)
{
    morvu_assert(m != nullptr);
    // Levels are populated once monsters can be created.
}

void map_item_add(map* m, item* it)
{
    const position pos = map_find_space(m, LE_ITEM, false);
    if (!pos_valid(pos) || !inv_add(map_ilist_at(m, pos), it))
        item_destroy(it);
}
