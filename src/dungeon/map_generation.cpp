// Level generation: layouts from the maze file, carved mazes, and the fill of fixtures, items, traps and monsters.
#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/assert.h"
#include "core/game.h"
#include "core/random.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/amulets.h"
#include "items/items.h"
#include "items/potions.h"
#include "monsters/monsters.h"
#include "player/player.h"

namespace {

// Layout 0 is the town, 1 to 23 the special levels; each takes 17 rows and a separator line.
constexpr int LAYOUT_COUNT = 24;
constexpr int LAYOUT_LINES = MAP_MAX_Y + 1;
constexpr int LAYOUT_RANDOM = LAYOUT_COUNT;

// Special layouts already chosen in this game; the town is never chosen at random.
constexpr std::array<std::uint8_t, 26> MAP_USED_AT_START = {1};
std::array<std::uint8_t, 26> map_used = MAP_USED_AT_START;

// D10 and V3 have no maze to fall back to: a file none of whose layouts can take
// their fixtures would otherwise be retried for ever.
constexpr int BOTTOM_LAYOUT_ATTEMPTS = 200;
int bottom_layout_failures = 0;

// Bounds of the redraws that must end even on a crowded map.
constexpr int RELOCATION_ATTEMPTS = 100;
constexpr int HIDDEN_CELL_ATTEMPTS = 1000;

position cell_pos(const map* m, int x, int y)
{
    return pos_new(x, y, static_cast<int>(m->nlevel));
}

bool has_special_item(unsigned num)
{
    return is_caverns_bottom(num) || is_volcano_bottom(num);
}

// Lays an item on a cell; none is nothing to lay.
void cell_item_add(map* m, position pos, item* it)
{
    if (it && !inv_add(map_ilist_at(m, pos), it))
        item_destroy(it);
}

// Removes the monster and the items of a cell that is about to be rebuilt.
void cell_clear_occupants(map* m, position pos)
{
    map_tile* cell = map_tile_at(m, pos);
    if (cell->m_oid)
        if (monster* mon = game_monster_get(morvu, cell->m_oid))
            monster_destroy(mon);
    map_set_monster_at(m, pos, nullptr);
    inv_destroy(&cell->ilist, true);
}

std::optional<std::string> read_file(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return text.str();
}

std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return lines;
        text.remove_prefix(end + 1);
    }
}

int choose_layout(int which)
{
    if (which < LAYOUT_COUNT)
        return which;
    int k = 0;
    // After 100 draws the last one is taken even when used, so a long run of games never stalls.
    for (int draw = 0; draw < 100; draw++) {
        k = rand_1n(LAYOUT_COUNT);
        if (!map_used[k])
            break;
    }
    map_used[k] = 1;
    return k;
}

// Sets the cell for one layout character; monsters, items and special places come later.
void map_tile_from_char(map* m, position pos, char c)
{
    map_tile* cell = map_tile_at(m, pos);
    cell->type = LT_FLOOR;
    switch (c) {
    case '#': cell->type = LT_WALL; break;
    case '.': cell->type = LT_DIRT; break;
    case '"': cell->type = LT_GRASS; break;
    case '&': cell->type = LT_TREE; break;
    case '^': cell->type = LT_MOUNTAIN; break;
    case '~': cell->type = LT_DEEPWATER; break;
    case '=': cell->type = LT_LAVA; break;
    case '+': cell->sobject = LS_CLOSEDDOOR; break;
    case '_': cell->sobject = LS_ALTAR; break;
    case 'O': cell->sobject = LS_CAVERNS_ENTRY; break;
    case 'I': cell->sobject = LS_ELEVATORDOWN; break;
    case 'H': cell->sobject = LS_HOME; break;
    case 'D': cell->sobject = LS_DNDSTORE; break;
    case 'T': cell->sobject = LS_TRADEPOST; break;
    case 'L': cell->sobject = LS_VRS; break;
    case 'S': cell->sobject = LS_SCHOOL; break;
    case 'B': cell->sobject = LS_BANK; break;
    case 'M': cell->sobject = LS_MONASTERY; break;
    default: break;
    }
}

// The Eye of Vesk with a demon lord on D10, the cure with the demon prince on V3.
void place_special_item(map* m, position pos)
{
    if (!pos_valid(pos))
        return;
    if (is_caverns_bottom(m->nlevel)) {
        cell_item_add(m, pos, item_new(IT_AMULET, AM_VESK));
        const int lord = MT_DEMONLORD_I + static_cast<int>(rand_0n(std::min<unsigned>(morvu->difficulty, 7)));
        monster_new(static_cast<monster_t>(lord), pos, 0);
    } else {
        cell_item_add(m, pos, item_new(IT_POTION, PO_CURE_DIANTHR));
        monster_new(MT_DEMON_PRINCE, pos, 0);
    }
}

// An item for an 'o' of a layout: never a container or a weapon. The random
// fill's rule of no amulets above D6 does not hold here.
item* layout_item_new(unsigned level)
{
    item_t type = IT_NONE;
    do
        type = static_cast<item_t>(rand_1n(IT_SCROLL + 1));
    while (type == IT_CONTAINER);
    return item_new_by_level(type, level);
}

struct layout_mark {
    position pos;
    char c;
};

// Reads layout `which` (or a random special one) into the map; false when the
// file cannot be read or is too short for it. A short line ends the program.
bool map_load_from_file(map* m, const char* file, int which)
{
    const std::optional<std::string> text = file ? read_file(file) : std::nullopt;
    if (!text)
        return false;

    const int k = choose_layout(which);
    const std::vector<std::string_view> lines = split_lines(*text);
    if (lines.size() < static_cast<std::size_t>(LAYOUT_LINES * k + MAP_MAX_Y))
        return false;

    const bool mirror_x = k != 0 && chance(50);
    const bool mirror_y = k != 0 && chance(50);
    int special = static_cast<int>(rand_0n(3));

    // The whole layout is laid first, so that no monster or item lands on a
    // cell that a later row turns into wall.
    std::vector<layout_mark> marks;
    for (int y = 0; y < MAP_MAX_Y; y++) {
        const std::string_view line = lines[static_cast<std::size_t>(LAYOUT_LINES * k + y)];
        if (line.size() < static_cast<std::size_t>(MAP_MAX_X))
            map_file_corrupted();
        for (int x = 0; x < MAP_MAX_X; x++) {
            const position pos = cell_pos(m, mirror_x ? MAP_MAX_X - 1 - x : x, mirror_y ? MAP_MAX_Y - 1 - y : y);
            const char c = line[static_cast<std::size_t>(x)];
            map_tile_from_char(m, pos, c);
            if (c == 'm' || c == 'o' || c == '!')
                marks.push_back({pos, c});
        }
    }

    if (has_special_item(m->nlevel)) {
        // The first, second or third candidate in reading order takes the special item;
        // without one it goes to a random cell.
        position special_pos = pos_invalid;
        for (const layout_mark& mark : marks)
            if (mark.c == '!' && special-- == 0)
                special_pos = mark.pos;
        if (special >= 0)
            special_pos = map_find_space(m, LE_ITEM, false);
        // Placed before the other monsters, so that no companion takes the guardian's cell.
        place_special_item(m, special_pos);
    }

    for (const layout_mark& mark : marks) {
        if (mark.c == 'm')
            monster_new_by_level(mark.pos);
        else if (mark.c == 'o')
            cell_item_add(m, mark.pos, layout_item_new(m->nlevel));
    }
    return true;
}

bool place_sobject(map* m, sobject_t sobject, bool dead_end)
{
    const position pos = map_find_space(m, LE_SOBJECT, dead_end);
    if (!pos_valid(pos))
        return false;
    map_sobject_set(m, pos, sobject);
    return true;
}

// None, one or more of a fixture: one more while a draw below n exceeds the number placed.
bool place_some_sobjects(map* m, sobject_t sobject, unsigned n)
{
    for (unsigned placed = 0; rand_0n(n) > placed; placed++)
        if (!place_sobject(m, sobject, false))
            return false;
    return true;
}

bool map_fill_with_stationary_objects(map* m)
{
    const unsigned n = m->nlevel;
    if (n == 11 && !place_sobject(m, LS_ELEVATORUP, true))
        return false;
    if (!is_town(n) && !has_special_item(n) && !place_sobject(m, LS_STAIRSDOWN, true))
        return false;
    if (n > 1 && n != 11 && !place_sobject(m, LS_STAIRSUP, true))
        return false;
    if (chance(33) && !place_sobject(m, LS_ALTAR, false))
        return false;
    if (!place_some_sobjects(m, LS_STATUE, 3) || !place_some_sobjects(m, LS_FOUNTAIN, 3) ||
        !place_some_sobjects(m, LS_THRONE, 2) || !place_some_sobjects(m, LS_MIRROR, 2))
        return false;
    if (n == 5 && !place_sobject(m, LS_BANK2, true))
        return false;
    return true;
}

// The i-th item (from `first`) is made while a draw below n is i or more.
template <typename F>
void add_items(map* m, unsigned n, unsigned first, F make)
{
    for (unsigned i = first; rand_0n(n) >= i; i++)
        map_item_add(m, make());
}

item* container_new(unsigned level)
{
    item* box = item_new(IT_CONTAINER, static_cast<std::uint32_t>(rand_1n(4)));
    for (unsigned i = 0; rand_0n(5) > i; i++) {
        item_t type = IT_NONE;
        do
            type = static_cast<item_t>(rand_1n(IT_SCROLL + 1));
        while (!item_data[type].desirable);
        if (item* it = item_new_by_level(type, level); it && !inv_add(&box->content, it))
            item_destroy(it);
    }
    if (chance(33))
        box->cursed = 1;
    return box;
}

void map_fill_with_objects(map* m)
{
    const unsigned level = m->nlevel;
    const auto by_level = [level](item_t type) { return [level, type] { return item_new_by_level(type, level); }; };

    add_items(m, 2, 0, by_level(IT_ARMOUR));
    if (level > 5)
        add_items(m, 2, 0, by_level(IT_AMULET));
    add_items(m, 2, 0, by_level(IT_AMMO));
    add_items(m, 3, 0, by_level(IT_BOOK));
    add_items(m, 2, 1, [level] { return container_new(level); });
    add_items(m, 10, 0, [level] {
        const int coins = rand_m_n(10, static_cast<int>(level + 1) * 15);
        return item_new(IT_GOLD, static_cast<std::uint32_t>(coins));
    });
    add_items(m, 3, 0, [] { return item_new_random(IT_GEM); });
    add_items(m, 4, 0, by_level(IT_POTION));
    add_items(m, 3, 0, by_level(IT_SCROLL));
    add_items(m, 2, 0, by_level(IT_RING));
    add_items(m, 2, 0, by_level(IT_WEAPON));
}

void map_fill_with_traps(map* m)
{
    const bool trapdoors = !has_special_item(m->nlevel);
    for (unsigned placed = 0; rand_0n(trapdoors ? 8 : 6) > placed; placed++) {
        const position pos = map_find_space(m, LE_TRAP, false);
        if (!pos_valid(pos))
            return;
        map_trap_set(m, pos, static_cast<trap_t>(rand_1n(trapdoors ? TT_TRAPDOOR + 1 : TT_TRAPDOOR)));
    }
}

bool is_wall(const map* m, int x, int y)
{
    return m->grid[y][x].type == LT_WALL;
}

// A random walk over the odd cells that carves corridors two cells at a time.
void map_make_maze_eat(map* m, int x, int y)
{
    // Steps of the directions 1 west, 2 east, 3 north, 4 south.
    static constexpr int dx[] = {0, -1, 1, 0, 0};
    static constexpr int dy[] = {0, 0, 0, -1, 1};

    int dir = rand_1n(4);
    for (int round = 0; round < 2;) {
        const bool inside = (dir == 1 && x > 2) || (dir == 2 && x < 64) || (dir == 3 && y > 2) || (dir == 4 && y < 14);
        const int mx = x + dx[dir], my = y + dy[dir];
        const int nx = mx + dx[dir], ny = my + dy[dir];
        if (inside && is_wall(m, mx, my) && is_wall(m, nx, ny)) {
            m->grid[my][mx].type = LT_FLOOR;
            m->grid[ny][nx].type = LT_FLOOR;
            map_make_maze_eat(m, nx, ny);
        }
        if (++dir > 4) {
            dir = 1;
            round++;
        }
    }
}

void set_liquid(map* m, int x, int y, map_tile_t liquid)
{
    m->grid[y][x].type = liquid;
}

// How a river runs: along the map's columns or its rows, with the draws
// that place it across the other axis.
struct river_axis {
    bool vertical;
    // The first offset across is a draw below offset_draw, less the width, plus offset_base.
    std::uint32_t offset_draw;
    int offset_base;
    // The first cell along is a draw from 1 below first_draw.
    int first_draw;
    int length;
    // Cells across, of which the far limit is up to two short.
    int extent;
    // Whether the offset is kept between 2 and the far limit.
    bool bounded;
};

constexpr river_axis HORIZONTAL_RIVER = {false, 5, 10, 7, 60, MAP_MAX_Y, true};
constexpr river_axis VERTICAL_RIVER = {true, 59, 6, 4, 13, MAP_MAX_X, false};

// A band of liquid that wanders across the map, one column (or row) at a time.
void map_make_river_along(map* m, map_tile_t liquid, const river_axis& axis)
{
    int width = static_cast<int>(rand_0n(4)) + 3;
    int offset = static_cast<int>(rand_0n(axis.offset_draw)) - width + axis.offset_base;
    const int first = rand_1n(axis.first_draw);
    const int near_limit = rand_1n(3);
    const int far_limit = axis.extent - rand_1n(3);

    for (int along = first; along < first + axis.length; along++) {
        if (chance(33))
            offset++;
        if (chance(33))
            offset--;
        if (chance(50))
            width++;
        if (chance(50))
            width--;
        if (axis.bounded)
            offset = std::clamp(offset, 2, far_limit);
        width = std::clamp(width, 2, 6);
        for (int across = offset; across < offset + width; across++) {
            if (across <= near_limit || across >= far_limit || !chance(99))
                continue;
            if (axis.vertical)
                set_liquid(m, across, along, liquid);
            else
                set_liquid(m, along, across, liquid);
        }
    }
}

void map_make_river(map* m, map_tile_t liquid)
{
    map_make_river_along(m, liquid, chance(20) ? VERTICAL_RIVER : HORIZONTAL_RIVER);
}

void map_make_lake(map* m, map_tile_t liquid)
{
    int x1 = static_cast<int>(rand_0n(37)) + 5;
    const int y1 = static_cast<int>(rand_0n(2)) + 3;
    int x2 = x1 + 4 + static_cast<int>(rand_0n(16));
    const int y2 = y1 + 4 + static_cast<int>(rand_0n(5));

    for (int y = y1; y < y2; y++) {
        if (chance(50))
            x1 += static_cast<int>(rand_0n(3));
        if (chance(50))
            x1 -= static_cast<int>(rand_0n(3));
        if (chance(50))
            x2 += static_cast<int>(rand_0n(3));
        if (chance(50))
            x2 -= static_cast<int>(rand_0n(3));
        // Wider towards the middle, narrower towards the far shore.
        if (y - y1 < (y2 - y1) / 2) {
            x2 += static_cast<int>(rand_0n(3));
            x1 -= static_cast<int>(rand_0n(3));
        } else {
            x2 -= static_cast<int>(rand_0n(3));
            x1 += static_cast<int>(rand_0n(3));
        }
        if (y < 2 || y > MAP_MAX_Y - 2)
            continue;
        for (int x = x1; x < x2; x++)
            if (x >= 2 && x <= MAP_MAX_X - 2 && chance(99))
                set_liquid(m, x, y, liquid);
    }
}

// Rectangles with exclusive x2 and y2; two rows high, on volcano maps also two columns wide.
std::vector<rectangle> map_make_rooms(map* m, bool treasure_room, map_tile_t liquid)
{
    const bool volcano = is_volcano_map(m->nlevel);
    const int count = rand_1n(3) + 3 + (treasure_room ? 1 : 0);
    std::vector<rectangle> rooms;

    for (int i = 0; i < count; i++) {
        const int a = rand_1n(11);
        int x1 = 0, x2 = 0;
        if (volcano) {
            const int b = rand_1n(60);
            x1 = b + 2;
            x2 = b + 4;
        } else {
            const int b = rand_1n(44);
            x1 = b + 5 - rand_1n(4);
            x2 = b + 8 + rand_1n(12);
        }
        const rectangle room = rect_new(x1, a + 1, x2, a + 3);
        rooms.push_back(room);

        position first = pos_invalid;
        for (int y = room.y1; y < room.y2; y++)
            for (int x = room.x1; x < room.x2; x++) {
                if (m->grid[y][x].type == liquid)
                    continue;
                m->grid[y][x].type = LT_FLOOR;
                if (!pos_valid(first))
                    first = cell_pos(m, x, y);
            }
        if (volcano && pos_valid(first))
            monster_new_by_level(first);
    }
    return rooms;
}

// Moves a fixture out of the treasure room; false when no place outside was found.
bool relocate_sobject(map* m, position from, rectangle room)
{
    for (int attempt = 0; attempt < RELOCATION_ATTEMPTS; attempt++) {
        const position to = map_find_space(m, LE_SOBJECT, false);
        if (!pos_valid(to))
            return false;
        if (pos_in_rect(to, room))
            continue;
        map_sobject_set(m, to, map_sobject_at(m, from));
        map_sobject_set(m, from, LS_NONE);
        return true;
    }
    return false;
}

// Walls in one room around a single row of gold and monsters, with one closed door.
bool map_make_treasure_room(map* m, const std::vector<rectangle>& rooms)
{
    const rectangle room = rooms[rand_0n(static_cast<std::uint32_t>(rooms.size()))];

    for (int y = room.y1; y <= room.y2; y++) {
        for (int x = room.x1; x <= room.x2; x++) {
            const position pos = cell_pos(m, x, y);
            map_tile& cell = m->grid[y][x];
            if (x == room.x1 || x == room.x2 || y == room.y1 || y == room.y2) {
                // A monster or an item here would be buried in the new wall.
                cell_clear_occupants(m, pos);
                cell.type = LT_WALL;
            } else {
                cell.type = LT_FLOOR;
                cell_item_add(m, pos, item_new_random(IT_GOLD));
                if (!cell.m_oid)
                    monster_new_by_level(pos);
            }
            if (cell.sobject != LS_NONE && !relocate_sobject(m, pos, room))
                return false;
        }
    }

    position door = pos_invalid;
    switch (rand_0n(4)) {
    case 0: door = cell_pos(m, rand_m_n(room.x1, room.x2), room.y1); break;
    case 1: door = cell_pos(m, rand_m_n(room.x1, room.x2), room.y2); break;
    case 2: door = cell_pos(m, room.x1, rand_m_n(room.y1, room.y2)); break;
    default: door = cell_pos(m, room.x2, rand_m_n(room.y1, room.y2)); break;
    }
    map_tiletype_set(m, door, LT_FLOOR);
    map_sobject_set(m, door, LS_CLOSEDDOOR);
    return true;
}

// Back to solid wall, without monsters, items or fixtures.
void map_clear(map* m)
{
    m->timed = {};
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++) {
            cell_clear_occupants(m, cell_pos(m, x, y));
            map_tile& cell = m->grid[y][x];
            cell = map_tile{};
            cell.type = LT_WALL;
        }
}

void map_make_maze(map* m, bool treasure_room)
{
    const unsigned n = m->nlevel;
    const map_tile_t liquid = is_volcano_map(n) ? LT_LAVA : LT_DEEPWATER;

    for (;;) {
        map_clear(m);
        if (n > 1 && chance(is_volcano_map(n) ? 90 : 40)) {
            if (chance(70))
                map_make_river(m, liquid);
            else
                map_make_lake(m, liquid);
        }
        map_make_maze_eat(m, 1, 1);
        if (n == 1) {
            const position exit = cell_pos(m, 33, MAP_MAX_Y - 1);
            map_tiletype_set(m, exit, LT_FLOOR);
            map_sobject_set(m, exit, LS_CAVERNS_EXIT);
        }
        const std::vector<rectangle> rooms = map_make_rooms(m, treasure_room, liquid);
        if (!map_fill_with_stationary_objects(m))
            continue;
        if (treasure_room && !map_make_treasure_room(m, rooms))
            continue;
        return;
    }
}

bool is_open(const map* m, position pos)
{
    return map_pos_passable(m, pos) || map_sobject_at(m, pos) == LS_CLOSEDDOOR;
}

// Every open cell and closed door is reachable from the level's start with orthogonal steps.
bool map_validate(const map* m)
{
    const sobject_t start_sobject = m->nlevel == 1 ? LS_CAVERNS_EXIT : m->nlevel == 11 ? LS_ELEVATORUP : LS_STAIRSDOWN;
    const position start = map_find_sobject(m, start_sobject);
    if (!pos_valid(start))
        return false;

    area_ptr obstacles = area_new(0, 0, MAP_MAX_X, MAP_MAX_Y);
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++)
            if (!is_open(m, cell_pos(m, x, y)))
                area_point_set(obstacles.get(), x, y);

    const area_ptr reached = area_flood(std::move(obstacles), start.x, start.y);
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++)
            if (is_open(m, cell_pos(m, x, y)) && !area_point_get(reached.get(), x, y))
                return false;
    return true;
}

const fov* player_view()
{
    return morvu->p ? morvu->p->fv.get() : nullptr;
}

bool free_cell_out_of_view(const map* m, const fov* view)
{
    for (int y = 1; y < MAP_MAX_Y - 1; y++)
        for (int x = 1; x < MAP_MAX_X - 1; x++) {
            const position pos = cell_pos(m, x, y);
            if (!fov_get(view, pos) && map_pos_validate(m, pos, LE_MONSTER, false))
                return true;
        }
    return false;
}

// A free cell for a new monster that the player does not see, or none.
position hidden_monster_cell(const map* m)
{
    const fov* view = player_view();
    position pos = map_find_space(m, LE_MONSTER, false);
    bool checked = false;
    for (int attempt = 0; view && pos_valid(pos) && fov_get(view, pos); attempt++) {
        if (!checked && !free_cell_out_of_view(m, view))
            return pos_invalid;
        checked = true;
        if (attempt >= HIDDEN_CELL_ATTEMPTS)
            return pos_invalid;
        pos = map_find_space(m, LE_MONSTER, false);
    }
    return pos;
}

} // namespace

void map_generation_reset()
{
    map_used = MAP_USED_AT_START;
    bottom_layout_failures = 0;
}

map* map_new(unsigned num, const char* mazefile)
{
    morvu_assert(morvu != nullptr && num < MAP_MAX);
    if (morvu->maps[num])
        map_destroy(morvu->maps[num].get());
    auto fresh = std::make_unique<map>();
    fresh->nlevel = num;
    map* m = fresh.get();
    morvu->maps[num] = std::move(fresh);

    // The town and the two bottom levels exist only as layouts.
    const bool fixed_layout = is_town(num) || has_special_item(num);
    if (fixed_layout || (num > 1 && chance(25))) {
        if (!map_load_from_file(m, mazefile, is_town(num) ? 0 : LAYOUT_RANDOM)) {
            if (fixed_layout)
                map_file_corrupted();
            map_destroy(m);
            return nullptr;
        }
        if (is_town(num)) {
            // Without both ways down the quest cannot even begin.
            if (!pos_valid(map_find_sobject(m, LS_CAVERNS_ENTRY)) || !pos_valid(map_find_sobject(m, LS_ELEVATORDOWN)))
                map_file_corrupted();
        } else if (!map_fill_with_stationary_objects(m)) {
            map_destroy(m);
            if (fixed_layout && ++bottom_layout_failures >= BOTTOM_LAYOUT_ATTEMPTS)
                map_file_corrupted();
            return nullptr;
        }
        if (fixed_layout)
            bottom_layout_failures = 0;
    } else {
        const bool treasure_room = num > 1 && chance(25);
        do
            map_make_maze(m, treasure_room);
        while (!map_validate(m));
    }

    if (!is_town(num)) {
        map_fill_with_objects(m);
        map_fill_with_traps(m);
    }
    map_fill_with_life(m);
    return m;
}

void map_fill_with_life(map* m)
{
    morvu_assert(m != nullptr);
    unsigned target = static_cast<unsigned>(rand_1n(static_cast<int>(m->nlevel) + 14));
    if (is_town(m->nlevel))
        target = std::min(target, 5u);

    while (m->mcount <= target) {
        const position pos = hidden_monster_cell(m);
        if (!pos_valid(pos))
            return;
        const unsigned before = m->mcount;
        if (!monster_new_by_level(pos) || m->mcount <= before)
            return;
    }
}

void map_item_add(map* m, item* it)
{
    morvu_assert(m != nullptr);
    if (!it)
        return;
    const position pos = map_find_space(m, LE_ITEM, false);
    if (pos_valid(pos) && inv_add(map_ilist_at(m, pos), it))
        return;
    // Nowhere to lay it: it never reaches the world, nor does what it holds.
    inv_destroy(&it->content, true);
    item_release_unique(it);
    item_destroy(it);
}

void map_file_corrupted()
{
    throw map_file_error{};
}
