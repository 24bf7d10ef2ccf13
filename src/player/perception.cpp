// What the player sees and remembers: the field of view, the map memory, landmarks and threats.
#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>

#include "combat/effects.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/i18n.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"

namespace {

// Enlightenment shows monsters only this close and in line of sight.
constexpr int ENLIGHTENMENT_MONSTER_RANGE = 7;

int sight_radius(const player* p)
{
    if (player_effect(p, ET_BLINDNESS))
        return 0;
    int radius = is_town(p->pos.z) ? 15 : 6;
    radius += player_effect(p, ET_AWARENESS);
    if (player_effect(p, ET_TRAPPED))
        radius -= 4;
    return std::max(radius, 0);
}

void enlightened_view(player* p, const map* m, int radius, bool infravision)
{
    fov* fv = p->fv.get();
    fov_reset(fv);
    // The circle has no line of sight to speak of, but monsters are still
    // listed nearest to the player first.
    fv->center = p->pos;
    const area_ptr circle = area_new_circle(p->pos, std::max(radius, 0), false);
    for (int y = 0; y < circle->size_y; y++) {
        for (int x = 0; x < circle->size_x; x++) {
            const position pos = pos_new(circle->start_x + x, circle->start_y + y, static_cast<int>(p->pos.z));
            if (!area_point_get(circle.get(), x, y) || !pos_valid(pos))
                continue;
            const bool monster_seen =
                pos_distance(p->pos, pos) <= ENLIGHTENMENT_MONSTER_RANGE && map_pos_is_visible(m, p->pos, pos);
            fov_set(fv, pos, true, infravision, monster_seen);
        }
    }
}

// The fixtures the player keeps a list of, looked up for every cell in view.
constexpr auto landmark_kinds = [] {
    std::array<bool, LS_MAX> kinds{};
    for (sobject_t so : {LS_ALTAR, LS_THRONE, LS_THRONE2, LS_FOUNTAIN, LS_STATUE, LS_MIRROR, LS_BANK2})
        kinds[so] = true;
    return kinds;
}();

bool is_landmark(sobject_t so)
{
    return landmark_kinds[so];
}

void remember_items(player_tile_memory& mem, const map_tile& cell)
{
    // Most cells in view hold neither a pile nor a monster.
    if (!cell.m_oid && !cell.ilist) {
        mem.item = IT_NONE;
        mem.item_colour = BLACK;
        return;
    }
    const monster* mon = cell.m_oid ? game_monster_get(morvu, cell.m_oid) : nullptr;
    if (mon && mon->unknown && monster_type_flags(mon->type, MIMIC)) {
        // A mimic that imitates nothing leaves the memory as it was.
        if (inv_length(mon->inv.get()) > 0) {
            const item* disguise = inv_get(mon->inv.get(), 0);
            mem.item = disguise->type;
            mem.item_colour = item_colour(disguise);
        }
        return;
    }
    const item* it = cell.ilist ? map_pile_shown(cell.ilist.get()) : nullptr;
    mem.item = it ? it->type : IT_NONE;
    mem.item_colour = it ? item_colour(it) : BLACK;
}

// The cells of the map whose landmark is on record, which a cell seen without
// one has to forget.
using landmark_cells = std::bitset<MAP_MAX_X * MAP_MAX_Y>;

landmark_cells landmarks_on(const player* p, unsigned z)
{
    landmark_cells cells;
    if (p->sobjmem)
        for (const player_sobject_memory& e : *p->sobjmem)
            if (e.pos.z == z)
                cells.set(static_cast<std::size_t>(e.pos.y * MAP_MAX_X + e.pos.x));
    return cells;
}

void remember_cell(player* p, player_tile_memory& mem, const map_tile& cell, position pos,
    const landmark_cells& landmarks)
{
    mem.type = cell.type;
    mem.sobject = cell.sobject;
    if (is_landmark(cell.sobject))
        player_sobject_memorize(p, cell.sobject, pos);
    else if (landmarks[static_cast<std::size_t>(pos.y * MAP_MAX_X + pos.x)])
        player_sobject_forget(p, pos);
    remember_items(mem, cell);
}

} // namespace

void player_update_fov(player* p)
{
    morvu_assert(p != nullptr && p->fv != nullptr && pos_valid(p->pos));
    const map* m = game_map(morvu, p->pos.z);
    const bool infravision = player_effect(p, ET_INFRAVISION) > 0;

    // Nothing farther than the reach from the player is in view, so the
    // memory is updated over the square of the reach only.
    int reach = player_effect(p, ET_ENLIGHTENMENT);
    if (reach > 0) {
        enlightened_view(p, m, reach, infravision);
    } else {
        const int radius = sight_radius(p);
        fov_calculate(p->fv.get(), m, p->pos, radius, infravision);
        reach = fov_reach(radius);
    }

    // A landmark recorded in the loop is on a cell it has passed, so the
    // map's landmarks need looking up only once.
    const int z = static_cast<int>(p->pos.z);
    const landmark_cells landmarks = landmarks_on(p, p->pos.z);
    const auto& seen = p->fv->data;
    const int x_first = std::max(p->pos.x - reach, 0), x_last = std::min(p->pos.x + reach, MAP_MAX_X - 1);
    const int y_first = std::max(p->pos.y - reach, 0), y_last = std::min(p->pos.y + reach, MAP_MAX_Y - 1);
    for (int y = y_first; y <= y_last; y++) {
        const auto& row = seen[y];
        auto& memory = p->memory[z][y];
        for (int x = x_first; x <= x_last;) {
            // Much of the square lies out of sight: eight dark cells are passed at once.
            if (std::uint64_t word = 0; x + 8 <= x_last + 1 && (std::memcpy(&word, &row[x], 8), word == 0)) {
                x += 8;
                continue;
            }
            if (row[x])
                remember_cell(p, memory[x], m->grid[y][x], pos_new(x, y, z), landmarks);
            x++;
        }
    }
}

void player_sobject_memorize(player* p, sobject_t sobject, position pos)
{
    morvu_assert(p != nullptr && pos_valid(pos));
    if (!p->sobjmem)
        p->sobjmem = std::make_unique<std::vector<player_sobject_memory>>();
    auto& list = *p->sobjmem;
    auto entry = std::find_if(list.begin(), list.end(), [pos](const auto& e) { return pos_identical(e.pos, pos); });
    if (entry != list.end())
        entry->sobject = sobject;
    else
        list.push_back({pos, sobject});
}

void player_sobject_forget(player* p, position pos)
{
    morvu_assert(p != nullptr);
    if (!p->sobjmem)
        return;
    auto& list = *p->sobjmem;
    std::erase_if(list, [pos](const auto& e) { return pos_identical(e.pos, pos); });
    if (list.empty())
        p->sobjmem.reset();
}

bool player_sobjects_sort(const player_sobject_memory& a, const player_sobject_memory& b)
{
    if (a.pos.z != b.pos.z)
        return a.pos.z < b.pos.z;
    return a.sobject < b.sobject;
}

std::string player_sobjmem_text(player* p)
{
    morvu_assert(p != nullptr);
    if (!p->sobjmem || p->sobjmem->empty())
        return _("You have not discovered any landmarks yet.");

    auto& list = *p->sobjmem;
    std::stable_sort(list.begin(), list.end(), player_sobjects_sort);

    std::string text;
    unsigned prev_map = MAP_MAX;
    for (const player_sobject_memory& entry : list) {
        const unsigned nmap = entry.pos.z;
        const char* map_name = nmap != prev_map ? _(map_names[nmap]) : "";
        prev_map = nmap;
        const std::string desc = entry.sobject != LS_NONE ? so_get_name(entry.sobject, false, GC_NOM) : std::string();
        text += strf(_("%-4s %s (%d, %d)\n"), map_name, desc.c_str(), static_cast<int>(entry.pos.y),
            static_cast<int>(entry.pos.x));
    }
    return text;
}

bool player_monster_is_threat(const player* p, const monster* m, bool ignore_harmless)
{
    morvu_assert(p != nullptr && m != nullptr);
    if (m->type == MT_TOWN_PERSON || m->action == MA_SERVE)
        return false;
    if (!ignore_harmless)
        return true;
    if (m->type == MT_FLOATING_EYE && player_effect(p, ET_PARALYSIS))
        return false;
    if (m->type == MT_UMBER_HULK && player_effect(p, ET_CONFUSION))
        return false;
    return true;
}

std::vector<monster*> player_visible_threats(const player* p, bool ignore_harmless)
{
    morvu_assert(p != nullptr && p->fv != nullptr);
    std::vector<monster*> threats = fov_get_visible_monsters(p->fv.get());
    std::erase_if(threats, [&](const monster* m) { return !player_monster_is_threat(p, m, ignore_harmless); });
    return threats;
}

bool player_adjacent_monster(const player* p, bool ignore_harmless)
{
    return !player_visible_threats(p, ignore_harmless).empty();
}
