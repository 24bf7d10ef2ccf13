// The level maps: ground types, cells and the questions asked of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "combat/combat.h"
#include "core/enumeration.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/position.h"
#include "dungeon/sobjects.h"
#include "dungeon/traps.h"
#include "items/inventory.h"
#include "core/colours.h"

struct monster;
struct game;
struct item;

inline constexpr const char* map_names[] = {
    N_("Town"), N_("D1"), N_("D2"), N_("D3"), N_("D4"), N_("D5"), N_("D6"),
    N_("D7"), N_("D8"), N_("D9"), N_("D10"), N_("V1"), N_("V2"), N_("V3"),
};

constexpr bool is_town(unsigned n) { return n == 0; }
constexpr bool is_caverns_bottom(unsigned n) { return n == 10; }
constexpr bool is_volcano_bottom(unsigned n) { return n == 13; }
constexpr bool is_volcano_map(unsigned n) { return n > 10; }

#define MAP_TILE_T_LIST(X) \
    X(LT_NONE) X(LT_MOUNTAIN) X(LT_GRASS) X(LT_DIRT) X(LT_TREE) X(LT_FLOOR) \
    X(LT_WATER) X(LT_DEEPWATER) X(LT_LAVA) X(LT_FIRE) X(LT_CLOUD) X(LT_WALL)

enum map_tile_t : std::uint8_t { MAP_TILE_T_LIST(MORVU_ENUM_VALUE) LT_MAX };

MORVU_ENUM_CONVERTERS(map_tile_t, MAP_TILE_T_LIST, LT_MAX)

struct map_tile_data {
    map_tile_t tile;
    wchar_t glyph;
    colour_t colour;
    const char* description;
    bool passable;
    bool transparent;
};

// clang-format off
inline constexpr map_tile_data map_tiles[] = {
    /* tile          glyph  colour          description          passable transparent */
    { LT_NONE,       L' ',  COLOURLESS,     nullptr,             0, 0 },
    { LT_MOUNTAIN,   L'^',  GRAVEL,         N_("a mountain"),    0, 0 },
    { LT_GRASS,      L'"',  GRASS_GREEN,    N_("grass"),         1, 1 },
    { LT_DIRT,       L'.',  GREEN_BROWN,    N_("dirt"),          1, 1 },
    { LT_TREE,       L'&',  TREE_GREEN,     N_("a tree"),        0, 0 },
    { LT_FLOOR,      L'.',  GRANITE,        N_("floor"),         1, 1 },
    { LT_WATER,      L'~',  WATER_BLUE,     N_("water"),         1, 1 },
    { LT_DEEPWATER,  L'~',  DEEP_SEA_BLUE,  N_("deep water"),    0, 1 },
    { LT_LAVA,       L'~',  LAVA,           N_("lava"),          0, 1 },
    { LT_FIRE,       L'*',  LUMINOUS_RED,   N_("fire"),          1, 1 },
    { LT_CLOUD,      L'*',  WHITE,          N_("a gas cloud"),   1, 1 },
    { LT_WALL,       L'#',  GRANITE,        N_("a wall"),        0, 0 },
};
// clang-format on
static_assert(std::size(map_tiles) == LT_MAX);

constexpr wchar_t mt_get_glyph(map_tile_t t) { return map_tiles[t].glyph; }
constexpr colour_t mt_get_colour(map_tile_t t) { return map_tiles[t].colour; }
constexpr bool mt_is_passable(map_tile_t t) { return map_tiles[t].passable; }
constexpr bool mt_is_transparent(map_tile_t t) { return map_tiles[t].transparent; }
// The translated description, or none.
const char* mt_get_desc(map_tile_t t);

#define MAP_ELEMENT_T_LIST(X) \
    X(LE_GROUND) X(LE_SOBJECT) X(LE_TRAP) X(LE_ITEM) X(LE_MONSTER) X(LE_SWIMMING_MONSTER) X(LE_FLYING_MONSTER) X(LE_XORN)

enum map_element_t : std::uint8_t { MAP_ELEMENT_T_LIST(MORVU_ENUM_VALUE) LE_MAX };

enum mobile_type_t : std::uint8_t { MOBILE_NONE, MOBILE_PLAYER, MOBILE_MONSTER, MOBILE_SPHERE };

struct display_cell {
    wchar_t glyph;
    colour_t colour;
    bool reversed;
};

// One cell. The six small fields fill the cell's first 64-bit word.
struct map_tile {
    map_tile_t type = LT_NONE;
    // Ground to restore when the timer runs out; LT_NONE until one is recorded.
    map_tile_t base_type = LT_NONE;
    std::uint8_t timer = 0;
    sobject_t sobject = LS_NONE;
    trap_t trap = TT_NONE;
    std::uint8_t spilltime = 0;
    std::uint32_t m_oid = 0;
    inventory_ptr ilist;
    colour_t spill = BLACK;
};
static_assert(offsetof(map_tile, m_oid) == 8, "the small fields share one word");

struct map {
    map();
    ~map();
    map(const map&) = delete;
    map& operator=(const map&) = delete;

    std::uint32_t nlevel = 0;
    std::uint32_t visited = 0;
    std::uint32_t mcount = 0;
    std::array<std::array<map_tile, MAP_MAX_X>, MAP_MAX_Y> grid;
    // The cells that may have a running timer or a stain, one bit per cell
    // at y * MAP_MAX_X + x, so that map_timer visits only them, in cell order.
    std::array<std::uint64_t, (MAP_MAX_X * MAP_MAX_Y + 63) / 64> timed{};
    // The rows of each column where a monster stands, bit y of column x, kept
    // by map_set_monster_at: a look for monsters around a cell reads a few
    // words instead of every cell. Every write of a cell's monster goes there.
    std::array<std::uint32_t, MAP_MAX_X> monster_rows{};
};
static_assert(MAP_MAX_Y <= 32, "a column's rows fit one word");

using map_ptr = std::unique_ptr<map>;

// Cell accessors: the map must exist and the position be valid.
inline map_tile* map_tile_at(map* m, position pos)
{
    morvu_assert(m != nullptr && pos_valid(pos));
    return &m->grid[pos.y][pos.x];
}
inline const map_tile* map_tile_at(const map* m, position pos)
{
    morvu_assert(m != nullptr && pos_valid(pos));
    return &m->grid[pos.y][pos.x];
}
inventory_ptr* map_ilist_at(map* m, position pos);
inline map_tile_t map_tiletype_at(const map* m, position pos) { return map_tile_at(m, pos)->type; }
void map_tiletype_set(map* m, position pos, map_tile_t type);
std::uint8_t map_timer_at(const map* m, position pos);
inline trap_t map_trap_at(const map* m, position pos) { return map_tile_at(m, pos)->trap; }
void map_trap_set(map* m, position pos, trap_t type);
inline sobject_t map_sobject_at(const map* m, position pos) { return map_tile_at(m, pos)->sobject; }
void map_sobject_set(map* m, position pos, sobject_t type);
colour_t map_spill_at(const map* m, position pos);
void map_spill_set(map* m, position pos, colour_t colour);
monster* map_get_monster_at(const map* m, position pos);
// Writes the cell's monster identifier and its bit of monster_rows; 0 empties the cell.
inline void map_set_monster_id(map* m, position pos, std::uint32_t oid)
{
    morvu_assert(m != nullptr && m->nlevel == pos.z && pos_valid(pos));
    m->grid[pos.y][pos.x].m_oid = oid;
    std::uint32_t& rows = m->monster_rows[static_cast<std::size_t>(pos.x)];
    const std::uint32_t row = std::uint32_t{1} << pos.y;
    rows = oid ? rows | row : rows & ~row;
}
void map_set_monster_at(map* m, position pos, const monster* mon);
bool map_is_monster_at(const map* m, position pos);
// Whether monster_rows names exactly the cells that hold a monster.
bool map_monster_rows_agree(const map* m);
inline bool map_pos_passable(const map* m, position pos)
{
    const map_tile* cell = map_tile_at(m, pos);
    return mt_is_passable(cell->type) && so_is_passable(cell->sobject);
}
bool map_pos_transparent(const map* m, position pos);

bool map_pos_validate(const map* m, position pos, map_element_t element, bool dead_end);
// The ground part of the monster placement rule, whoever stands on the cell.
bool map_ground_takes(const map* m, position pos, map_element_t element);
constexpr bool mt_takes(map_tile_t type, sobject_t sobject, map_element_t element)
{
    switch (type) {
    case LT_DEEPWATER:
        return element == LE_SWIMMING_MONSTER || element == LE_FLYING_MONSTER;
    case LT_LAVA:
        return element == LE_FLYING_MONSTER;
    case LT_WALL:
        return element == LE_XORN;
    default:
        return mt_is_passable(type) && so_is_passable(sobject);
    }
}
// map_pos_validate for the monster kinds of element, with the player standing
// at player_pos: inline, for the many steps monsters try each turn.
inline bool map_takes_monster(const map* m, position pos, map_element_t element, position player_pos)
{
    morvu_assert(m != nullptr && element >= LE_MONSTER && element < LE_MAX);
    if (!pos_valid(pos) || pos.z != m->nlevel)
        return false;
    const map_tile& cell = m->grid[pos.y][pos.x];
    if (!mt_takes(cell.type, cell.sobject, element) || pos_identical(pos, player_pos))
        return false;
    return !cell.m_oid || !game_monster_get(morvu, cell.m_oid);
}
position map_find_space(const map* m, map_element_t element, bool dead_end);
position map_find_space_in(const map* m, rectangle rect, map_element_t element, bool dead_end);
position map_find_sobject(const map* m, sobject_t sobject);
std::array<int, GD_MAX> map_get_surrounding(const map* m, position pos, sobject_t sobject);
bool map_is_exit_at(const map* m, position pos);
mobile_type_t map_mobile_type_at(const map* m, position pos);
// The grounds that hurt who stands on them: acid clouds, fire, and water for
// those who do not fly.
constexpr bool mt_may_hurt(map_tile_t type)
{
    constexpr unsigned hurting = 1u << LT_CLOUD | 1u << LT_FIRE | 1u << LT_WATER;
    return hurting >> type & 1u;
}
damage_ptr map_tile_damage(const map* m, position pos, bool flying);

// Item predicates passed to map and inventory queries.
using item_filter = bool (*)(const item* it);
std::optional<std::string> map_inv_description(const map* m, position pos, bool here, item_filter filter);
std::string map_pos_examine(position pos);
wchar_t map_get_door_glyph(const map* m, position pos);
// The item a pile shows on the map and in the player's memory: its first
// gem, else its first gold, else the item on top (the last); none when empty.
const item* map_pile_shown(const inventory* pile);
display_cell map_get_tile(const map* m, position pos);
std::string map_dump(const map* m, position player_pos);

void map_set_tiletype(map* m, const area* ar, map_tile_t type, std::uint8_t duration);
void map_timer(map* m);
// Code that writes a cell's timer or stain directly (not through
// map_set_tiletype or map_spill_set) hands the cell to map_timer here.
void map_timer_track(map* m, position pos);
// Destroys the monsters and items on the map, and the map itself.
void map_destroy(map* m);

// Forgets what the level generation of an earlier game chose (the special
// layouts used), so that one random state makes one game.
void map_generation_reset();
// Generates map num and stores it in the game; none when it must be tried again.
map* map_new(unsigned num, const char* mazefile);
void map_fill_with_life(map* m);
void map_item_add(map* m, item* it);
// A layout file that cannot give the fixed levels; the program's top reports it.
struct map_file_error {};
// Raises map_file_error.
[[noreturn]] void map_file_corrupted();

// The savegame object of a map. Reading fills the map of the stored number in
// morvu: its cells, their item lists and monster identifiers (the monsters
// themselves come later); false for malformed data.
nlohmann::ordered_json map_serialize(const map* m);
bool map_deserialize(const nlohmann::ordered_json& json, game* g);
