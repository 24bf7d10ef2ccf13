// Scrolls: their per-game labels, and reading.
#include "items/scrolls.h"

#include "core/assert.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "items/items.h"
#include "player/player.h"

namespace {

// The labels of unidentified scrolls; the game maps each kind to one, blank paper always to the first.
constexpr const char* _scroll_desc[] = {
    "",                 "Ssyliir Wyleeum",  "Etzak Biqolix",    "Tzaqa Chanim",     "Lanaj Lanyesaj",
    "Azayal Ixasich",   "Assossasda",       "Sondassasta",      "Mindim Lanak",     "Sudecke Chadosia",
    "L'sal Chaj Izjen", "Assosiala",        "Lassostisda",      "Bloerdadarsya",    "Chadosia",
    "Iskim Namaj",      "Chamote Ajaqa",    "Lirtilsa",         "Undim Jiskistast", "Lirtosiala",
    "Frichassaya",      "Undast Kabich",    "Fril Ajich Lsosa", "Chados Azil Tzos", "Ixos Tzek Ajak",
};
static_assert(std::size(_scroll_desc) == ST_MAX);

} // namespace

const char* scroll_desc(unsigned scroll_id)
{
    morvu_assert(scroll_id < ST_MAX);
    const int row = morvu->scroll_desc_mapping[scroll_id];
    morvu_assert(row >= 0 && row < static_cast<int>(std::size(_scroll_desc)));
    return _scroll_desc[row];
}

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

item_usage_result scroll_read(player*, item*)
{
    log_add_entry(morvu->log.get(), "%s", _("Not available yet."));
    return {};
}
