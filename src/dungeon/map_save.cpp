// The savegame object of a map: its cells with ground, fixtures, traps, stains, monsters and item lists.
#include "core/game.h"
#include "core/stored.h"
#include "dungeon/map.h"

using json = nlohmann::ordered_json;

namespace {

// Each cell becomes one object: "type" is always written, "base_type" only when it is not LT_NONE
// and differs from "type", and every other field only when it is non-zero. A cell with nothing on
// it therefore saves as a lone "type".
json cell_serialize(const map_tile& cell)
{
    json object;
    object["type"] = map_tile_t_string(cell.type);
    if (cell.base_type != LT_NONE && cell.base_type != cell.type)
        object["base_type"] = map_tile_t_string(cell.base_type);
    if (cell.timer)
        object["timer"] = cell.timer;
    if (cell.sobject)
        object["sobject"] = sobject_t_string(cell.sobject);
    if (cell.trap)
        object["trap"] = trap_t_string(cell.trap);
    if (cell.spill)
        object["spill"] = colour_t_string(cell.spill);
    if (cell.spilltime)
        object["spilltime"] = cell.spilltime;
    if (cell.m_oid)
        object["monster"] = cell.m_oid;
    if (cell.ilist)
        object["inventory"] = inv_serialize(cell.ilist.get());
    return object;
}

// Every field is read and checked before any is stored. A missing "type" or any bad value returns
// false with the cell untouched. Optional fields fall back to the defaults given here, and the
// timers are bounded to 0..255 so that they fit their byte fields.
bool cell_deserialize(const json& object, map_tile& cell)
{
    if (!object.is_object())
        return false;
    const auto type = stored::name<map_tile_t>(map_tile_t_names, object, "type");
    const auto base = stored::name_or(map_tile_t_names, object, "base_type", LT_NONE);
    const auto timer = stored::number_or(object, "timer", 0, 255, 0);
    const auto sobject = stored::name_or(sobject_t_names, object, "sobject", LS_NONE);
    const auto trap = stored::name_or(trap_t_names, object, "trap", TT_NONE);
    const auto spill = stored::name_or(colour_t_names, object, "spill", BLACK);
    const auto spilltime = stored::number_or(object, "spilltime", 0, 255, 0);
    const auto monster = stored::number_or(object, "monster", 0, stored::id_max, 0);
    if (!type || !base || !timer || !sobject || !trap || !spill || !spilltime || !monster)
        return false;
    cell.type = *type;
    cell.base_type = *base;
    cell.timer = static_cast<std::uint8_t>(*timer);
    cell.sobject = *sobject;
    cell.trap = *trap;
    cell.spill = *spill;
    cell.spilltime = static_cast<std::uint8_t>(*spilltime);
    cell.m_oid = static_cast<std::uint32_t>(*monster);
    // The inventory is optional. When present it must parse: the cell's other fields are already
    // set at that point, so a false return here leaves the cell partly filled.
    if (const auto it = object.find("inventory"); it != object.end()) {
        cell.ilist = inv_deserialize(*it, nullptr);
        if (!cell.ilist)
            return false;
    }
    return true;
}

} // namespace

// Only the level number, the visit counter and the cells are saved. The grid is flattened row by
// row, y outer and x inner, which is the order map_deserialize reads it back in.
json map_serialize(const map* m)
{
    json object;
    object["nlevel"] = m->nlevel;
    object["visited"] = m->visited;
    json grid = json::array();
    for (const auto& row : m->grid)
        for (const auto& cell : row)
            grid.push_back(cell_serialize(cell));
    object["grid"] = std::move(grid);
    return object;
}

// A grid of any other length than MAP_MAX_X * MAP_MAX_Y is rejected. The map is built in a
// unique_ptr, so any failure returns false and frees it. Cell (x, y) is element y * MAP_MAX_X + x:
// with y = 1 and x = 0 that is element MAP_MAX_X.
bool map_deserialize(const json& object, game* g)
{
    if (!object.is_object())
        return false;
    const auto nlevel = stored::number(object, "nlevel", 0, MAP_MAX - 1);
    const auto visited = stored::number(object, "visited", 0, stored::int32_max);
    const auto grid = object.find("grid");
    if (!nlevel || !visited || grid == object.end() || !grid->is_array()
        || grid->size() != static_cast<std::size_t>(MAP_MAX_X * MAP_MAX_Y))
        return false;
    // nlevel was bounded to 0..MAP_MAX - 1, and a level that already holds a map is refused rather
    // than replaced.
    const auto n = static_cast<unsigned>(*nlevel);
    if (g->maps[n])
        return false;

    auto m = std::make_unique<map>();
    m->nlevel = n;
    m->visited = static_cast<std::uint32_t>(*visited);
    std::size_t index = 0;
    for (int y = 0; y < MAP_MAX_Y; y++) {
        for (int x = 0; x < MAP_MAX_X; x++) {
            map_tile& cell = m->grid[y][x];
            if (!cell_deserialize((*grid)[index++], cell))
                return false;
            // Running timers and stains go on where they were.
            if (cell.timer || cell.spill)
                map_timer_track(m.get(), pos_new(x, y, static_cast<int>(n)));
        }
    }
    // The monsters recount this as they are read.
    m->mcount = 0;
    // The map is installed only after every cell has been read, so a failed load leaves this
    // level's slot empty.
    g->maps[n] = std::move(m);
    return true;
}
