// The map model: cell accessors, placement rules, timed ground and descriptions.
#include "dungeon/map.h"

#include <algorithm>
#include <bit>
#include <cctype>

#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/random.h"
#include "core/utils.h"
#include "dungeon/fov.h"
#include "dungeon/spheres.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"

map::map() = default;
map::~map() = default;

// LT_NONE has no description, so only non-null descriptions go through the translation macro, and
// callers get nullptr for it.
const char* mt_get_desc(map_tile_t t)
{
    return map_tiles[t].description ? _(map_tiles[t].description) : nullptr;
}

inventory_ptr* map_ilist_at(map* m, position pos)
{
    return &map_tile_at(m, pos)->ilist;
}

void map_tiletype_set(map* m, position pos, map_tile_t type)
{
    map_tile_at(m, pos)->type = type;
}

std::uint8_t map_timer_at(const map* m, position pos)
{
    return map_tile_at(m, pos)->timer;
}

void map_trap_set(map* m, position pos, trap_t type)
{
    map_tile_at(m, pos)->trap = type;
}

void map_sobject_set(map* m, position pos, sobject_t type)
{
    map_tile_at(m, pos)->sobject = type;
}

colour_t map_spill_at(const map* m, position pos)
{
    return map_tile_at(m, pos)->spill;
}

void map_spill_set(map* m, position pos, colour_t colour)
{
    // The stain lasts 20 calls of map_timer: cell_timer counts spilltime down and resets spill to
    // BLACK at zero. The cell must also be tracked, since map_timer visits only cells whose bit is
    // set in timed.
    map_tile* cell = map_tile_at(m, pos);
    cell->spill = colour;
    cell->spilltime = 20;
    map_timer_track(m, pos);
}

// An identifier of 0 marks an empty cell. Any other identifier is resolved through
// game_monster_get, so the grid holds identifiers rather than pointers.
monster* map_get_monster_at(const map* m, position pos)
{
    morvu_assert(m != nullptr && m->nlevel == pos.z && pos_valid(pos));
    const std::uint32_t id = m->grid[pos.y][pos.x].m_oid;
    return id ? game_monster_get(morvu, id) : nullptr;
}

void map_set_monster_at(map* m, position pos, const monster* mon)
{
    map_set_monster_id(m, pos, mon ? mon->oid : 0);
}

bool map_is_monster_at(const map* m, position pos)
{
    return map_get_monster_at(m, pos) != nullptr;
}

// Rebuilds each column's mask from the grid and compares it with the stored one, stopping at the
// first mismatch. For example, monsters at (5,2) and (5,7) give column 5 the mask 1<<2 | 1<<7 =
// 132.
bool map_monster_rows_agree(const map* m)
{
    morvu_assert(m != nullptr);
    for (int x = 0; x < MAP_MAX_X; x++) {
        std::uint32_t rows = 0;
        for (int y = 0; y < MAP_MAX_Y; y++)
            if (m->grid[y][x].m_oid)
                rows |= std::uint32_t{1} << y;
        if (rows != m->monster_rows[static_cast<std::size_t>(x)])
            return false;
    }
    return true;
}

// A cell lets sight through only when both its ground and its fixture are transparent.
bool map_pos_transparent(const map* m, position pos)
{
    const map_tile* cell = map_tile_at(m, pos);
    return mt_is_transparent(cell->type) && so_is_transparent(cell->sobject);
}

namespace {

// The cells of the 3 x 3 block around pos that lie on the map.
template <typename F>
void for_each_in_block(position pos, F&& fn)
{
    // The block includes pos itself. Cells off the map are skipped, so a corner cell yields only 4
    // cells.
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            const position n = pos_new(pos.x + dx, pos.y + dy, static_cast<int>(pos.z));
            if (pos_valid(n))
                fn(n);
        }
}

// Counts walls in the 3 x 3 block, pos included; cells off the map are not counted as walls. A
// floor cell closed on all sides but one has 7 wall neighbours and qualifies.
bool is_dead_end(const map* m, position pos)
{
    int walls = 0;
    for_each_in_block(pos, [&](position n) { walls += map_tiletype_at(m, n) == LT_WALL; });
    return walls >= 7;
}

// Without a game or player this gives pos_invalid, and map_takes_monster's comparison against it
// then matches no valid cell.
position player_pos()
{
    return morvu && morvu->p ? morvu->p->pos : pos_invalid;
}

} // namespace

// Unlike map_takes_monster, this ignores monsters and the player and looks only at ground and
// fixture.
bool map_ground_takes(const map* m, position pos, map_element_t element)
{
    const map_tile* cell = map_tile_at(m, pos);
    return mt_takes(cell->type, cell->sobject, element);
}

bool map_pos_validate(const map* m, position pos, map_element_t element, bool dead_end)
{
    morvu_assert(m != nullptr && element < LE_MAX);
    // Positions of another level are refused before any cell is read.
    if (!pos_valid(pos) || pos.z != m->nlevel)
        return false;
    // The dead-end filter applies to every element kind and runs before the element's own rule.
    if (dead_end && !is_dead_end(m, pos))
        return false;

    const map_tile* cell = map_tile_at(m, pos);
    switch (element) {
    case LE_GROUND:
        return mt_is_passable(cell->type);
    case LE_SOBJECT: {
        // A fixture would hide what lies on the cell, as a layout's special item.
        if (!mt_is_passable(cell->type) || inv_length(cell->ilist.get()) > 0)
            return false;
        // The whole block, the cell included, must be free of fixtures, so two fixtures never end
        // up adjacent.
        bool free = true;
        for_each_in_block(pos, [&](position n) { free = free && map_sobject_at(m, n) == LS_NONE; });
        return free;
    }
    case LE_TRAP:
        // Needs passable ground, no fixture and no trap already there, so traps never stack.
        return mt_is_passable(cell->type) && cell->sobject == LS_NONE && cell->trap == TT_NONE;
    case LE_ITEM:
        // map_pos_passable also checks the fixture's passability, but any fixture at all is
        // refused here.
        return map_pos_passable(m, pos) && cell->sobject == LS_NONE;
    case LE_MONSTER:
    case LE_SWIMMING_MONSTER:
    case LE_FLYING_MONSTER:
    case LE_XORN:
        // All monster kinds share the inline rule, checked against the player's current position
        // so a monster is never placed on the player.
        return map_takes_monster(m, pos, element, player_pos());
    default:
        return false;
    }
}

// The rectangle is inclusive. The scan starts at a random cell and walks row by row, wrapping at
// the right edge and then at the bottom, testing each cell exactly once; the first cell that
// passes map_pos_validate wins.
position map_find_space_in(const map* m, rectangle rect, map_element_t element, bool dead_end)
{
    morvu_assert(m != nullptr);
    const int x1 = rect.x1, y1 = rect.y1, x2 = rect.x2, y2 = rect.y2;
    // An inverted rectangle has no cells.
    if (x2 < x1 || y2 < y1)
        return pos_invalid;

    // rand_m_n is called only when the range spans more than one value; a one-cell span uses its
    // single value.
    int x = x1 < x2 ? rand_m_n(x1, x2) : x1;
    int y = y1 < y2 ? rand_m_n(y1, y2) : y1;
    const int cells = (x2 - x1 + 1) * (y2 - y1 + 1);

    // x is advanced before the test, so the random start is tested last. For x 1..3, y 1..2
    // starting at (3,2), the order is (1,1), (2,1), (3,1), (1,2), (2,2), (3,2).
    for (int tested = 0; tested < cells; tested++) {
        if (++x > x2) {
            x = x1;
            if (++y > y2)
                y = y1;
        }
        const position pos = pos_new(x, y, static_cast<int>(m->nlevel));
        if (map_pos_validate(m, pos, element, dead_end))
            return pos;
    }
    return pos_invalid;
}

position map_find_space(const map* m, map_element_t element, bool dead_end)
{
    // The outermost row and column on each side are never offered.
    return map_find_space_in(m, rect_new(1, 1, MAP_MAX_X - 2, MAP_MAX_Y - 2), element, dead_end);
}

// Returns the first match in row order from the top left, or pos_invalid when the level has none.
position map_find_sobject(const map* m, sobject_t sobject)
{
    morvu_assert(m != nullptr);
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++)
            if (m->grid[y][x].sobject == sobject)
                return pos_new(x, y, static_cast<int>(m->nlevel));
    return pos_invalid;
}

// Entry d is 1 when the neighbour in direction d holds the fixture. Neighbours off the map count
// 0, and entries below GD_SW are never written, so they stay 0.
std::array<int, GD_MAX> map_get_surrounding(const map* m, position pos, sobject_t sobject)
{
    std::array<int, GD_MAX> found{};
    for (int d = GD_SW; d < GD_MAX; d++) {
        const position n = pos_move(pos, static_cast<direction>(d));
        found[d] = pos_valid(n) && map_sobject_at(m, n) == sobject;
    }
    return found;
}

bool map_is_exit_at(const map* m, position pos)
{
    switch (map_sobject_at(m, pos)) {
    case LS_STAIRSDOWN:
    case LS_STAIRSUP:
    case LS_ELEVATORDOWN:
    case LS_ELEVATORUP:
    case LS_CAVERNS_ENTRY:
    case LS_CAVERNS_EXIT:
        return true;
    default:
        return false;
    }
}

// Precedence is monster, then player, then sphere. A position on another level reports none
// without reading the grid.
mobile_type_t map_mobile_type_at(const map* m, position pos)
{
    morvu_assert(m != nullptr);
    if (pos.z != m->nlevel)
        return MOBILE_NONE;
    if (map_is_monster_at(m, pos))
        return MOBILE_MONSTER;
    if (morvu->p && pos_identical(morvu->p->pos, pos))
        return MOBILE_PLAYER;
    if (sphere_at(morvu, pos))
        return MOBILE_SPHERE;
    return MOBILE_NONE;
}

// Each harmful ground gives a base amount plus rand_0n(2) with DAMO_MAP as originator. Water
// spares flyers, and these three grounds are exactly the set mt_may_hurt names.
damage_ptr map_tile_damage(const map* m, position pos, bool flying)
{
    switch (map_tiletype_at(m, pos)) {
    case LT_CLOUD:
        return damage_new(DAM_ACID, ATT_NONE, 3 + static_cast<int>(rand_0n(2)), DAMO_MAP, nullptr);
    case LT_WATER:
        if (flying)
            return nullptr;
        return damage_new(DAM_WATER, ATT_NONE, 4 + static_cast<int>(rand_0n(2)), DAMO_MAP, nullptr);
    case LT_FIRE:
        return damage_new(DAM_FIRE, ATT_NONE, 5 + static_cast<int>(rand_0n(2)), DAMO_MAP, nullptr);
    default:
        return nullptr;
    }
}

std::optional<std::string> map_inv_description(const map* m, position pos, bool here, item_filter filter)
{
    morvu_assert(m != nullptr);
    morvu_assert(pos_valid(pos));
    morvu_assert(m->nlevel == pos.z);

    const inventory* inv = m->grid[pos.y][pos.x].ilist.get();
    std::vector<const item*> shown;
    // A null filter keeps every item.
    for (unsigned i = 0; i < inv_length(inv); i++) {
        const item* it = inv_get(inv, i);
        if (!filter || filter(it))
            shown.push_back(it);
    }

    if (shown.empty())
        return std::nullopt;
    // Four or more matching items collapse into one generic sentence instead of a list.
    if (shown.size() > 3)
        return std::string(here ? _("There are multiple items here.") : _("There are multiple items there."));

    // Items are named as far as the player knows their kinds.
    const player* p = morvu ? morvu->p.get() : nullptr;
    std::string names;
    for (const item* it : shown) {
        const std::string name = item_describe_gc(it, p && player_item_known(p, it), false, false, GC_ACC);
        // The first name stands alone and later ones are joined with the translated " and ",
        // giving "You see A and B here." for two items.
        names += names.empty() ? strf("%s", name.c_str()) : strf(_(" and %s"), name.c_str());
    }
    return strf(here ? _("You see %s here.") : _("You see %s there."), names.c_str());
}

// Builds sentences in a fixed order: ground, monster, fixture, trap, items. It dereferences
// morvu->p, so a player must exist.
std::string map_pos_examine(position pos)
{
    morvu_assert(pos_valid(pos));
    const map* m = game_map(morvu, pos.z);
    const player* p = morvu->p.get();
    const bool here = pos_identical(p->pos, pos);
    const map_tile* cell = map_tile_at(m, pos);

    std::string desc;
    if (const char* ground = mt_get_desc(cell->type))
        desc = strf("%s. ", noun_phrase(ground, ART_NONE, GC_NOM, false, true));

    bool mimic_poses = false;
    // The monster is described only in wizard mode or when it is in sight.
    if (const monster* mon = map_get_monster_at(m, pos); mon && (morvu->wizard || monster_in_sight(mon))) {
        desc += strf("%s. ", str_capitalize_first(monster_desc(mon)).c_str());
        // When the described monster has unknown set, the item list is left out below.
        mimic_poses = mon->unknown;
    }

    if (cell->sobject != LS_NONE)
        desc += strf(here ? _("You see %s here. ") : _("You see %s there. "), so_get_name(cell->sobject, false, GC_ACC).c_str());

    // A trap is mentioned only when the player's memory records one at this cell and the cell
    // still holds one.
    if (p->memory[pos.z][pos.y][pos.x].trap != TT_NONE && cell->trap != TT_NONE) {
        const std::string trap = trap_description_art(cell->trap, ART_INDEF, GC_NOM);
        desc += strf(here ? _("There is %s here. ") : _("There is %s there. "), trap.c_str());
    }

    if (!mimic_poses)
        if (auto items = map_inv_description(m, pos, here, nullptr))
            desc += *items;
    return desc;
}

static bool wall_or_door(const map* m, position pos)
{
    // A neighbour beyond the border is neither.
    if (!pos_valid(pos))
        return false;
    const sobject_t so = map_sobject_at(m, pos);
    return map_tiletype_at(m, pos) == LT_WALL || so == LS_OPENDOOR || so == LS_CLOSEDDOOR;
}

static bool is_door(const map* m, position pos)
{
    if (!pos_valid(pos))
        return false;
    const sobject_t so = map_sobject_at(m, pos);
    return so == LS_OPENDOOR || so == LS_CLOSEDDOOR;
}

// A closed door shows '-' between walls or doors east and west, and '|' between them north and
// south. An open door leans according to its neighbouring doors, checked east, then west or south,
// then north. With no match, either kind falls back to the fixture's own glyph.
wchar_t map_get_door_glyph(const map* m, position pos)
{
    const sobject_t door = map_sobject_at(m, pos);
    const position north = pos_move(pos, GD_NORTH), south = pos_move(pos, GD_SOUTH);
    const position east = pos_move(pos, GD_EAST), west = pos_move(pos, GD_WEST);

    if (door == LS_CLOSEDDOOR) {
        if (wall_or_door(m, east) && wall_or_door(m, west))
            return L'-';
        if (wall_or_door(m, north) && wall_or_door(m, south))
            return L'|';
        return so_get_glyph(door);
    }
    if (is_door(m, east))
        return L'/';
    if (is_door(m, west) || is_door(m, south))
        return L'\\';
    if (is_door(m, north))
        return L'/';
    return so_get_glyph(door);
}

const item* map_pile_shown(const inventory* pile)
{
    const unsigned count = inv_length(pile);
    if (count == 0)
        return nullptr;
    const item* gold = nullptr;
    // A gem returns at once, while gold is only remembered, so a gem anywhere in the pile beats
    // gold found earlier.
    for (unsigned i = 0; i < count; i++) {
        const item* it = inv_get(pile, i);
        if (it->type == IT_GEM)
            return it;
        if (!gold && it->type == IT_GOLD)
            gold = it;
    }
    // An empty pile was handled above, so count - 1 is a valid index here.
    return gold ? gold : inv_get(pile, count - 1);
}

display_cell map_get_tile(const map* m, position pos)
{
    const map_tile* cell = map_tile_at(m, pos);
    const bool has_items = inv_length(cell->ilist.get()) > 0;
    const player* p = morvu && morvu->p ? morvu->p.get() : nullptr;
    // A trap counts as known only if the player's memory records one at this cell.
    const bool trap_known = cell->trap != TT_NONE && p && p->memory[pos.z][pos.y][pos.x].trap != TT_NONE;

    // Layers override in this order: fixture, then items, then trap, then ground. The reversed
    // flag marks items under a fixture, or a known trap under items.
    display_cell dc{mt_get_glyph(cell->type), mt_get_colour(cell->type), false};
    if (cell->sobject != LS_NONE) {
        const bool door = cell->sobject == LS_OPENDOOR || cell->sobject == LS_CLOSEDDOOR;
        dc = {door ? map_get_door_glyph(m, pos) : so_get_glyph(cell->sobject), so_get_colour(cell->sobject), has_items};
    } else if (has_items) {
        const item* it = map_pile_shown(cell->ilist.get());
        dc = {item_glyph(it->type), item_colour(it), trap_known};
    } else if (cell->trap != TT_NONE && (trap_known || (morvu && morvu->fullvis))) {
        dc = {L'^', trap_colour(cell->trap), false};
    }

    // A nonzero stain recolours whichever layer was chosen, keeping its glyph.
    if (cell->spill)
        dc.colour = cell->spill;
    return dc;
}

std::string map_dump(const map* m, position player_pos)
{
    morvu_assert(m != nullptr);
    std::wstring picture;
    // Each row takes MAP_MAX_X glyphs plus a newline.
    picture.reserve(MAP_MAX_Y * (MAP_MAX_X + 1));
    for (int y = 0; y < MAP_MAX_Y; y++) {
        for (int x = 0; x < MAP_MAX_X; x++) {
            const position pos = pos_new(x, y, static_cast<int>(m->nlevel));
            const map_tile& cell = m->grid[y][x];
            // Precedence is player, monster, trap, fixture, then ground. Traps are drawn whether
            // or not the player knows them.
            wchar_t glyph = mt_get_glyph(cell.type);
            if (pos_identical(pos, player_pos))
                glyph = L'@';
            else if (const monster* mon = cell.m_oid ? map_get_monster_at(m, pos) : nullptr)
                glyph = monster_glyph(mon);
            else if (cell.trap != TT_NONE)
                glyph = L'^';
            else if (cell.sobject != LS_NONE)
                glyph = so_get_glyph(cell.sobject);
            picture += glyph;
        }
        picture += L'\n';
    }
    // Every glyph of the map is ASCII.
    return std::string(picture.begin(), picture.end());
}

void map_set_tiletype(map* m, const area* ar, map_tile_t type, std::uint8_t duration)
{
    morvu_assert(m != nullptr && ar != nullptr);
    // The centre is the middle of the area's bounding box. Timers shrink with distance from it.
    const position center = pos_new(ar->start_x + ar->size_x / 2, ar->start_y + ar->size_y / 2, static_cast<int>(m->nlevel));

    for (int y = 0; y < ar->size_y; y++) {
        for (int x = 0; x < ar->size_x; x++) {
            const position pos = pos_new(ar->start_x + x, ar->start_y + y, static_cast<int>(m->nlevel));
            if (!pos_valid(pos) || !area_point_get(ar, x, y))
                continue;
            map_tile* cell = map_tile_at(m, pos);
            // Cells of the box outside the area's shape, or off the map, were skipped above.
            if (duration == 0) {
                // A permanent change: no earlier ground is left to restore.
                cell->type = type;
                cell->base_type = LT_NONE;
                continue;
            }
            // The original ground is recorded only once, so overlapping timed changes still
            // restore what lay there before the first of them.
            if (cell->base_type == LT_NONE)
                cell->base_type = cell->type;
            cell->type = type;
            // Each step of distance from the centre takes 5 turns off, with a floor of 1. With
            // duration 20, a cell at distance 3 gets 5 turns, and one at distance 5 gets max(1,
            // -5) = 1.
            cell->timer = static_cast<std::uint8_t>(std::max(1, duration - 5 * pos_distance(pos, center)));
            map_timer_track(m, pos);
        }
    }
}

static item_erosion_type ground_erosion(map_tile_t type)
{
    switch (type) {
    case LT_WATER:
        return IET_RUST;
    case LT_FIRE:
        return IET_BURN;
    case LT_CLOUD:
        return IET_CORRODE;
    default:
        return IET_NONE;
    }
}

namespace {

// Matches the 64-bit words of map::timed.
constexpr int TIMED_WORD_BITS = 64;

// One turn of one cell; false when nothing is left to count down there.
bool cell_timer(map_tile& cell, position pos, const fov* view)
{
    // Items are eroded whenever the decremented timer is a multiple of 5; a timer of 12 erodes at
    // 10, 5 and 0. The erosion counts as seen only when the cell is in the given view.
    if (cell.timer > 0) {
        cell.timer--;
        if (cell.ilist && cell.timer % 5 == 0)
            inv_erode(&cell.ilist, ground_erosion(cell.type), view && fov_get(view, pos), nullptr);
        if (cell.timer == 0 && cell.base_type != LT_NONE) {
            // Burnt grass comes back as dirt; every other ground returns as recorded.
            cell.type = (cell.type == LT_FIRE && cell.base_type == LT_GRASS) ? LT_DIRT : cell.base_type;
            cell.base_type = LT_NONE;
        }
    }
    // The stain counts down on its own clock, independent of the ground timer.
    if (cell.spill && --cell.spilltime == 0)
        cell.spill = BLACK;
    return cell.timer > 0 || cell.spill;
}

} // namespace

void map_timer_track(map* m, position pos)
{
    morvu_assert(m != nullptr && pos_valid(pos));
    // The cell index is y * MAP_MAX_X + x. Index 130 sets bit 2 of word 2.
    const int index = pos.y * MAP_MAX_X + pos.x;
    m->timed[static_cast<std::size_t>(index / TIMED_WORD_BITS)] |= std::uint64_t{1} << (index % TIMED_WORD_BITS);
}

void map_timer(map* m)
{
    morvu_assert(m != nullptr);
    // Every map comes here each turn, most of them with nothing timed.
    if (std::all_of(m->timed.begin(), m->timed.end(), [](std::uint64_t word) { return word == 0; }))
        return;
    const player* p = morvu && morvu->p ? morvu->p.get() : nullptr;
    // Erosion is reported only on the player's map, for cells in view.
    const bool players_map = p && pos_valid(p->pos) && p->pos.z == m->nlevel;
    // Other levels erode with no view, so nothing there is reported.
    const fov* view = players_map ? p->fv.get() : nullptr;

    for (std::size_t w = 0; w < m->timed.size(); w++) {
        // The word is read again after each cell, in case a cell further on
        // was given a timer meanwhile; the cells already passed wait a turn.
        std::uint64_t ahead = ~std::uint64_t{0};
        // The loop ends when no set bit remains above the last one handled.
        while (const std::uint64_t bits = m->timed[w] & ahead) {
            const int bit = std::countr_zero(bits);
            const std::uint64_t mask = std::uint64_t{1} << bit;
            // After bit 5, ahead keeps bits 6 and up. After bit 63 it becomes 0 instead of
            // shifting a 64-bit value by 64, which the language leaves undefined.
            ahead = bit + 1 < TIMED_WORD_BITS ? ~std::uint64_t{0} << (bit + 1) : 0;
            const int index = static_cast<int>(w) * TIMED_WORD_BITS + bit;
            // Inverts the index of map_timer_track.
            const int x = index % MAP_MAX_X, y = index / MAP_MAX_X;
            // A cell with neither timer nor stain left drops out of the set until it is tracked
            // again.
            if (!cell_timer(m->grid[y][x], pos_new(x, y, static_cast<int>(m->nlevel)), view))
                m->timed[w] &= ~mask;
        }
    }
}

void map_destroy(map* m)
{
    morvu_assert(m != nullptr);
    // Spheres on this map would roll over whatever map comes next.
    std::erase_if(morvu->spheres, [&](const auto& s) { return s->pos.z == m->nlevel; });

    for (auto& row : m->grid) {
        for (auto& cell : row) {
            // Each monster is destroyed through its identifier before the identifier is cleared.
            if (cell.m_oid)
                if (monster* mon = game_monster_get(morvu, cell.m_oid))
                    monster_destroy(mon);
            cell.m_oid = 0;
            // Clears the item list of every cell.
            inv_destroy(&cell.ilist, true);
        }
    }
    // The map must be the one the game stores for its level. Resetting that owner frees m, so this
    // must be the last step and m is unusable afterwards.
    morvu_assert(morvu->maps[m->nlevel].get() == m);
    morvu->maps[m->nlevel].reset();
}
