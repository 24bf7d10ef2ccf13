// Monster behaviour: a monster's turn, its behaviours, steps, level changes, items and fortunes.
#include "monsters/monster_move.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/assert.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/program.h"
#include "core/random.h"
#include "core/utils.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "dungeon/pathfinding.h"
#include "dungeon/traps.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monster_attack.h"
#include "player/player.h"

namespace {

// Sight around the monster when a behaviour needs it.
constexpr int MONSTER_SIGHT = 6;
// Townsfolk walk between places of the town's centre.
constexpr int TOWN_WALK_X1 = 3, TOWN_WALK_Y1 = 4, TOWN_WALK_X2 = 42, TOWN_WALK_Y2 = 14;
// Used by civilian_destination: a draw that lands on a fixture is thrown away and drawn again, at
// most this many times before the townsperson gives up for the step.
constexpr int TOWN_WALK_TRIES = 100;

// Shortcuts into the global game morvu. map_of picks the map by the monster's own level, pos.z, so
// after monster_level_enter moves it, the same call yields the new map.
message_log* mlog() { return morvu->log.get(); }
player* the_player() { return morvu->p.get(); }
map* map_of(const monster* m) { return game_map(morvu, m->pos.z); }

// Scans the kind's attack table in monster_data rather than the individual monster, so every
// monster of a type answers alike.
bool has_attack(const monster* m, attack_t type)
{
    for (const attack& a : monster_data[m->type].attacks)
        if (a.type == type)
            return true;
    return false;
}

// Hands, some wit and a clear head open a closed door; such a monster plans its way through doors.
bool opens_doors(const monster* m)
{
    // The same test lets path_first_step plan through closed doors in monster_find_next_pos_to,
    // and lets step_to open one. move_flee and close_door_behind ask for more wit, above 6.
    return monster_flags(m, HANDS) && monster_int(m) >= 4 && !monster_effect(m, ET_CONFUSION);
}

// Zero or fewer hit points counts as gone, so recall and every search below treat a monster that
// is killed but not yet removed as absent.
bool alive(const monster* m) { return m != nullptr && m->hp > 0; }

// The monster again after a call that may have destroyed it; none when it is gone or dying.
monster* recall(std::uint32_t oid)
{
    monster* m = game_monster_get(morvu, oid);
    return alive(m) ? m : nullptr;
}

// The subject of a message: the name as the player may use it.
std::string subject(const monster* m) { return monster_get_name_art(m, ART_DEF, GC_NOM, true); }

// An eq_weapon of 0 means nothing is wielded.
item* wielded(const monster* m) { return m->eq_weapon ? game_item_get(morvu, m->eq_weapon) : nullptr; }

// A ranged weapon wielded with ammunition it fires; without, the monster fights in melee.
bool armed_to_shoot(const monster* m) { return monster_fitting_ammo(m) != nullptr; }

// The weapons the monster carries, counted up to two.
unsigned weapon_count(const monster* m)
{
    // Counting stops at two because take_step only needs to tell none, one and more than one
    // apart; ranged weapons count too.
    unsigned count = 0;
    if (m->inv)
        for (std::uint32_t id : m->inv->content)
            if (const item* it = game_item_get(morvu, id); it && it->type == IT_WEAPON && ++count == 2)
                break;
    return count;
}

std::string item_name_acc(const item* it)
{
    // Names the item as far as the player knows it, in the singular when a single piece is meant.
    return item_describe_art(it, player_item_known(the_player(), it), it->count == 1, ART_INDEF, GC_ACC);
}

// The map an exit leads to, or -1 when the fixture is none.
int exit_target(sobject_t so, unsigned level)
{
    // Stairs and cavern passages lead one map up or down: for example, stairs down on map 3 lead
    // to map 4. Elevators lead to the same two maps wherever they stand.
    switch (so) {
    case LS_STAIRSDOWN:
    case LS_CAVERNS_ENTRY:
        return static_cast<int>(level) + 1;
    case LS_STAIRSUP:
    case LS_CAVERNS_EXIT:
        return static_cast<int>(level) - 1;
    case LS_ELEVATORDOWN:
        return 11;
    case LS_ELEVATORUP:
        return 0;
    default:
        return -1;
    }
}

int exit_target_at(const monster* m)
{
    const map* mp = map_of(m);
    if (!map_is_exit_at(mp, m->pos))
        return -1;
    const int target = exit_target(map_sobject_at(mp, m->pos), m->pos.z);
    // Rejects targets outside the game's maps: for example, stairs up on map 0 give -1 and count
    // as no exit.
    return target >= 0 && target < MAP_MAX ? target : -1;
}

// Whether a living monster of the wanted side stands in the square the
// monster's sight could reach. When none does, its field of view could show
// none either, and looking around is spared: most of the time a townsperson
// has no foe near and a monster of the caverns no friend.
bool side_within_sight(const monster* m, bool friendly)
{
    const map* mp = map_of(m);
    // The square within MONSTER_SIGHT is clipped to the map, so it shrinks at the edges: a monster
    // at x 2 scans only x 0 to 8.
    const int x1 = std::max(m->pos.x - MONSTER_SIGHT, 0), x2 = std::min(m->pos.x + MONSTER_SIGHT, MAP_MAX_X - 1);
    const int y1 = std::max(m->pos.y - MONSTER_SIGHT, 0), y2 = std::min(m->pos.y + MONSTER_SIGHT, MAP_MAX_Y - 1);
    // Bits y1 to y2 of a column's rows; only the cells with a monster are read.
    const std::uint32_t rows = (~std::uint32_t{0} >> (31 - (y2 - y1))) << y1;
    // Worked mask: with y1 2 and y2 8, shifting ~0 right by 25 leaves seven low bits, and shifting
    // those left by 2 covers rows 2 to 8.
    for (int x = x1; x <= x2; x++)
        for (std::uint32_t bits = mp->monster_rows[static_cast<std::size_t>(x)] & rows; bits; bits &= bits - 1) {
            // bits &= bits - 1 clears the lowest set bit each round and countr_zero gives its row,
            // so each cell holding a monster is visited once.
            const std::uint32_t id = mp->grid[std::countr_zero(bits)][x].m_oid;
            if (!id || id == m->oid)
                continue;
            const monster* other = game_monster_get(morvu, id);
            // Only the square is tested, not walls or light. True means look_around is worth its
            // cost, not that the other monster is actually seen.
            if (alive(other) && monster_is_friendly(other) == friendly)
                return true;
        }
    return false;
}

void look_around(monster* m)
{
    // The field of view is made on first need and kept with the monster for later turns.
    if (!m->fv)
        m->fv = fov_new();
    const bool infra = monster_flags(m, INFRAVISION) || monster_effect(m, ET_INFRAVISION);
    // Infravision from either the kind's flag or an effect counts.
    fov_calculate(m->fv.get(), map_of(m), m->pos, MONSTER_SIGHT, infra);
}

// The seen monster nearest to pos of the wanted side. Ties go to the one
// nearer to the monster, then to the lower identifier: the order in which
// the field of view lists what it saw, read here without copying the list.
monster* nearest_seen(const monster* m, position pos, bool friendly)
{
    const fov* fv = m->fv.get();
    monster* best = nullptr;
    int best_dist = 0, best_near = 0;
    // pos is the point that distances are measured from. move_serve passes the player's position
    // so that servants defend the player; the other callers pass the monster's own. fv->center is
    // where the view was computed.
    for (std::uint32_t id : fv->mlist) {
        monster* other = game_monster_get(morvu, id);
        if (other == m || !alive(other) || monster_is_friendly(other) != friendly)
            continue;
        const int d = pos_distance(pos, other->pos);
        const int near = pos_distance(fv->center, other->pos);
        // The strict comparison keeps the earlier candidate when both distances tie.
        if (!best || d < best_dist || (d == best_dist && near < best_near)) {
            best = other;
            best_dist = d;
            best_near = near;
        }
    }
    return best;
}

// A mimic idles while it poses as an item; once found out it chooses anew, unless something holds it.
bool found_out_and_free(const monster* m)
{
    // unknown is cleared once the player finds the mimic out; until then monster_update_action
    // keeps it in MA_REMAIN.
    return monster_flags(m, MIMIC) && !m->unknown && !monster_effect(m, ET_HOLD_MONSTER) && !monster_effect(m, ET_SLEEP)
           && !monster_effect(m, ET_TRAPPED);
}

// A gone monster yields pos_invalid. take_step then recalls it, finds nothing and ends the turn.
position stay(const monster* m) { return m ? m->pos : pos_invalid; }

position move_wander(monster* m)
{
    // A follower whose leader died drops the link for good. A follower more than 4 cells from a
    // leader on its own map walks back toward it; otherwise it wanders like any other monster.
    if (m->leader) {
        const monster* leader = game_monster_get(morvu, m->leader);
        if (!alive(leader))
            m->leader = 0;
        else if (leader->pos.z == m->pos.z && pos_distance(m->pos, leader->pos) > 4)
            return monster_find_next_pos_to(m, leader->pos);
    }
    // The steps of the directions 1 to 9 as pos_move takes them, read from a
    // table: a wanderer tries up to nine of them each step.
    static constexpr int step_x[] = {0, -1, 0, 1, -1, 0, 1, -1, 0, 1};
    static constexpr int step_y[] = {0, 1, 1, 1, 0, 0, 0, -1, -1, -1};
    const map* mp = map_of(m);
    const map_element_t kind = monster_placement_kind(m);
    const position player_at = the_player()->pos;
    const int x = m->pos.x, y = m->pos.y, z = static_cast<int>(m->pos.z);
    // Each of up to nine tries draws an index into the tables: 7, for example, moves from (10,5)
    // to (9,4). Index 5 is no step at all. After nine refusals by map_takes_monster the monster
    // stays where it is.
    for (int tries = 0; tries < 9; tries++) {
        const int dir = rand_1n(10);
        const int nx = x + step_x[dir], ny = y + step_y[dir];
        // A step off the map goes nowhere, as pos_move's invalid position.
        if (nx < 0 || nx >= MAP_MAX_X || ny < 0 || ny >= MAP_MAX_Y)
            continue;
        const position next = pos_new(nx, ny, z);
        if (map_takes_monster(mp, next, kind, player_at))
            return next;
    }
    return m->pos;
}

position move_confused(const monster* m)
{
    // The ground is not checked here. step_to and step_refused decide what a stumble into a wall
    // or lava does, and an invalid position from pos_move means no move.
    return pos_move(m->pos, static_cast<direction>(rand_1n(10)));
}

// Where the monster flees from: where it last noticed the player, else where the player is.
position flee_reference(const monster* m, const player* p)
{
    // The remembered position counts only when it lies on the monster's own map.
    return pos_valid(m->player_pos) && m->player_pos.z == m->pos.z ? m->player_pos : p->pos;
}

position move_flee(const monster* m)
{
    const map* mp = map_of(m);
    const map_element_t kind = monster_placement_kind(m);
    // A fleeing monster counts a closed door as passable only when its wit is above 6, which is
    // stricter than opens_doors. step_to still decides whether the door opens.
    const bool opens_doors = monster_flags(m, HANDS) && monster_int(m) > 6;
    const position from = flee_reference(m, the_player());
    position best = m->pos;
    int best_dist = -1;
    // All eight neighbours are scored by distance from the reference, and the farthest acceptable
    // one wins, with ties going to the first in direction order. Because best_dist starts at -1,
    // staying put wins only when no neighbour is acceptable.
    for (int dir = GD_SW; dir < GD_MAX; dir++) {
        if (dir == GD_CURR)
            continue;
        const position next = pos_move(m->pos, static_cast<direction>(dir));
        if (!pos_valid(next))
            continue;
        const bool door = opens_doors && map_sobject_at(mp, next) == LS_CLOSEDDOOR;
        if (!door && !map_pos_validate(mp, next, kind, false))
            continue;
        const int d = pos_distance(from, next);
        if (d > best_dist) {
            best = next;
            best_dist = d;
        }
    }
    return best;
}

// Attacks the enemy when adjacent, else heads for it.
position engage(monster* m, monster* enemy)
{
    // The fight may kill the attacker, so it is looked up again by oid before its position is
    // used.
    if (pos_adjacent(m->pos, enemy->pos)) {
        const std::uint32_t oid = m->oid;
        monster_attack_monster(m, enemy);
        return stay(recall(oid));
    }
    return monster_find_next_pos_to(m, enemy->pos);
}

position move_attack(monster* m)
{
    player* p = the_player();
    const std::uint32_t oid = m->oid;
    const map* mp = map_of(m);

    // A shooter that noticed the player this turn backs away to keep its range. At distance 2 it
    // always does; when adjacent it does so only if it is faster, for example speed 120 against
    // 100. A slower shooter stays and fights in melee.
    if (armed_to_shoot(m) && m->lastseen == 1 && pos_distance(m->pos, p->pos) <= 2
        && (!pos_adjacent(m->pos, p->pos) || monster_speed(m) > player_get_speed(p)))
        return move_flee(m);

    // take_step fires the shot before the target is chosen; here the monster only holds its cell
    // and keeps its line of fire.
    if (monster_has_clear_shot(m, p))
        return m->pos;

    // Melee is aimed at where the monster believes the player is, which may differ from where the
    // player stands.
    if (m->lastseen == 1 && pos_valid(m->player_pos) && pos_adjacent(m->pos, m->player_pos)) {
        const position before = m->pos;
        monster_player_attack(m, p);
        m = recall(oid);
        // If the monster is alive but on another cell after its own attack, its position changed
        // during the attack. The message names only its kind.
        if (m && !pos_identical(before, m->pos))
            log_add_entry(mlog(), _("%s vanishes."),
                          str_capitalize_first(monster_type_name_art(m->type, ART_DEF, GC_NOM)).c_str());
        return stay(m);
    }

    // Any adjacent friendly monster, servant or townsperson, is attacked instead, the first found
    // in direction order. GD_CURR gives pos_invalid and is skipped.
    for (int dir = GD_SW; dir < GD_MAX; dir++) {
        const position next = dir == GD_CURR ? pos_invalid : pos_move(m->pos, static_cast<direction>(dir));
        if (!pos_valid(next))
            continue;
        if (monster* other = map_get_monster_at(mp, next); alive(other) && monster_is_friendly(other)) {
            monster_attack_monster(m, other);
            return stay(recall(oid));
        }
    }

    // A monster that reaches the player's last known spot and finds an exit there takes it: stairs
    // down on map 3 carry it to map 4.
    if (pos_identical(m->pos, m->player_pos)) {
        if (const int target = exit_target_at(m); target >= 0) {
            monster_level_enter(m, game_map(morvu, static_cast<unsigned>(target)));
            return stay(recall(oid));
        }
    }

    // Without a fresh sighting, a hostile monster with a friendly one nearby goes after that one
    // before heading for the old player position.
    if (m->lastseen != 1 && side_within_sight(m, true)) {
        look_around(m);
        if (const monster* friend_m = nearest_seen(m, m->pos, true))
            return monster_find_next_pos_to(m, friend_m->pos);
    }

    // With no remembered position, the monster waits in place.
    if (!pos_valid(m->player_pos))
        return m->pos;
    return monster_find_next_pos_to(m, m->player_pos);
}

// The first exit of its map that leads towards the player's map.
position exit_towards(const monster* m, unsigned player_level)
{
    static constexpr sobject_t down[] = {LS_STAIRSDOWN, LS_CAVERNS_ENTRY, LS_ELEVATORDOWN};
    static constexpr sobject_t up[] = {LS_STAIRSUP, LS_CAVERNS_EXIT, LS_ELEVATORUP};
    const map* mp = map_of(m);
    // A player on a deeper map means the down fixtures are tried. The first kind found on the map
    // is taken, in list order, not the nearest.
    for (sobject_t so : player_level > m->pos.z ? down : up)
        if (const position pos = map_find_sobject(mp, so); pos_valid(pos))
            return pos;
    return pos_invalid;
}

position move_serve(monster* m)
{
    const player* p = the_player();
    // On the player's map, a servant fights the hostile nearest to the player; otherwise it
    // follows until within 2 cells.
    if (m->pos.z == p->pos.z) {
        if (side_within_sight(m, false)) {
            look_around(m);
            if (monster* enemy = nearest_seen(m, p->pos, false))
                return engage(m, enemy);
        }
        return pos_distance(m->pos, p->pos) > 2 ? monster_find_next_pos_to(m, p->pos) : m->pos;
    }

    const int own = m->pos.z, theirs = p->pos.z;
    // An exit is taken only if it brings the servant closer to the player's map. Worked: servant
    // on map 5, player on map 2. Stairs up lead to 4, and |4-2| = 2 < 3, so it goes; stairs down
    // lead to 6, giving 4, so it passes them by.
    if (const int target = exit_target_at(m); target >= 0 && std::abs(target - theirs) < std::abs(own - theirs)) {
        const std::uint32_t oid = m->oid;
        monster_level_enter(m, game_map(morvu, static_cast<unsigned>(target)));
        return stay(recall(oid));
    }
    const position exit = exit_towards(m, p->pos.z);
    return pos_valid(exit) ? monster_find_next_pos_to(m, exit) : m->pos;
}

// Townsfolk borrow a melee weapon from the floor for a fight and lay down the player's after it.
void civilian_arm(monster* m, bool enemy_in_view)
{
    map* mp = map_of(m);
    const bool seen = monster_in_sight(m);
    // An unarmed townsperson facing a foe takes the first melee weapon lying under it and wields
    // it at once. An armed one facing a foe keeps what it has.
    if (enemy_in_view && !m->eq_weapon) {
        inventory_ptr* floor = map_ilist_at(mp, m->pos);
        for (unsigned idx = 0; *floor && idx < inv_length(floor->get()); idx++) {
            item* it = inv_get(floor->get(), idx);
            if (it->type != IT_WEAPON || weapon_is_ranged(it))
                continue;
            if (seen)
                log_add_entry(mlog(), _("%s picks up %s."), subject(m).c_str(), item_name_acc(it).c_str());
            inv_del_element(floor, it);
            it->picked_up = 1;
            m->eq_weapon = it->oid;
            inv_add(&m->inv, it);
            return;
        }
        return;
    }
    // With no foe in view, only a wielded weapon that the player owned is laid down; any other
    // stays wielded.
    item* weapon = wielded(m);
    if (enemy_in_view || !weapon || !weapon->player_owned)
        return;
    m->eq_weapon = 0;
    inv_del_element(&m->inv, weapon);
    if (seen)
        log_add_entry(mlog(), _("%s drops %s."), subject(m).c_str(), item_name_acc(weapon).c_str());
    inv_add(map_ilist_at(mp, m->pos), weapon);
}

position civilian_destination(const monster* m)
{
    const map* mp = map_of(m);
    const rectangle walk = rect_new(TOWN_WALK_X1, TOWN_WALK_Y1, TOWN_WALK_X2, TOWN_WALK_Y2);
    for (int tries = 0; tries < TOWN_WALK_TRIES; tries++) {
        // A draw that is not valid ends the search at once; a draw on a fixture is drawn again.
        const position pos = map_find_space_in(mp, walk, LE_GROUND, false);
        if (!pos_valid(pos))
            return pos_invalid;
        if (map_sobject_at(mp, pos) == LS_NONE)
            return pos;
    }
    return pos_invalid;
}

position civilian_walk(monster* m)
{
    // For townsfolk, player_pos holds the destination and lastseen the time spent there.
    // monster_update_player_pos leaves both alone for MA_CIVILIAN, and act_near ages lastseen each
    // turn once it is non-zero.
    if (!pos_valid(m->player_pos) || m->player_pos.z != m->pos.z) {
        m->player_pos = civilian_destination(m);
        m->lastseen = 0;
    }
    if (!pos_valid(m->player_pos))
        return m->pos;

    // A lastseen of 0 means still on the way, and arrival sets it to 1. The stay ends once
    // lastseen reaches number + 25: number 10, for example, keeps the townsperson there about 34
    // turns before a new destination is drawn.
    if (pos_identical(m->pos, m->player_pos)) {
        // A destination drawn where it stands is reached at once.
        if (m->lastseen == 0)
            m->lastseen = 1;
        else if (m->lastseen >= m->number + 25)
            m->player_pos = pos_invalid;
        return m->pos;
    }
    const position next = monster_find_next_pos_to(m, m->player_pos);
    // A blocked path, or a monster on the next cell, drops the destination, so the next step draws
    // another instead of waiting.
    if (pos_identical(next, m->pos) || map_is_monster_at(map_of(m), next)) {
        m->player_pos = pos_invalid;
        return m->pos;
    }
    // The step that will land on the destination already counts as arrival.
    if (pos_identical(next, m->player_pos))
        m->lastseen = 1;
    return next;
}

position move_civilian(monster* m)
{
    const player* p = the_player();
    // civilian_arm runs before the choice between fighting and walking, so a weapon is taken up or
    // laid down first.
    monster* enemy = monster_nearest_hostile_to(m);
    civilian_arm(m, enemy != nullptr);
    if (enemy)
        return engage(m, enemy);

    const position next = civilian_walk(m);

    const map* pm = game_map(morvu, p->pos.z);
    // The fortune is spoken by chance(40) when the townsperson stands beside the player and the
    // fixture on the player's cell is transparent. morvu_fortunes names the file when set;
    // otherwise the file is fortune under morvu_libdir.
    if (pos_adjacent(m->pos, p->pos) && chance(40) && so_is_transparent(map_sobject_at(pm, p->pos))) {
        const std::string fortune = monster_get_fortune(morvu_fortunes.empty()
                                                            ? (std::filesystem::path(morvu_libdir) / "fortune").string()
                                                            : morvu_fortunes);
        log_add_entry(mlog(), _("%s says, \"%s\""), monster_get_name_art_beside(m, ART_DEF, GC_NOM, true).c_str(),
                      fortune.c_str());
    }

    // number, the length of the stay at a destination, is redrawn by chance(10), but only while
    // the player's field of view does not show this cell.
    const bool seen_cell = m->pos.z == p->pos.z && p->fv && fov_get(p->fv.get(), m->pos);
    if (!seen_cell && chance(10))
        m->number = static_cast<std::uint32_t>(rand_1n(40));
    return next;
}

position choose_target(monster* m)
{
    // Actions without a handler here, MA_REMAIN among them, keep the monster where it is.
    switch (m->action) {
    case MA_FLEE:
        return move_flee(m);
    case MA_WANDER:
        return move_wander(m);
    case MA_ATTACK:
        return move_attack(m);
    case MA_CONFUSION:
        return move_confused(m);
    case MA_SERVE:
        return move_serve(m);
    case MA_CIVILIAN:
        return move_civilian(m);
    default:
        return m->pos;
    }
}

void announce_action(const monster* m)
{
    if (!monster_in_sight(m))
        return;
    // The kind's sound is conjugated by its last letter, read from the translated string: a sound
    // such as hiss gives hisses, and growl gives growls.
    if (m->action == MA_ATTACK && monster_data[m->type].sound) {
        const std::string sound = _(monster_data[m->type].sound);
        const bool ends_in_s = !sound.empty() && sound.back() == 's';
        const std::string kind = str_capitalize_first(monster_type_name_art(m->type, ART_DEF, GC_NOM));
        log_add_entry(mlog(), ends_in_s ? _("%s %ses!") : _("%s %ss!"), kind.c_str(), sound.c_str());
    } else if (m->action == MA_FLEE) {
        log_add_entry(mlog(), _("%s turns to flee!"), subject(m).c_str());
    }
}

// A step into a cell that refused the monster: walls stop it, deep water and lava drown it.
monster* step_refused(monster* m, position target)
{
    // Another monster there refuses it whatever the ground.
    if (map_is_monster_at(map_of(m), target))
        return m;
    // Refused ground other than walls, trees, deep water and lava leaves the monster in place
    // without a message.
    const map_tile_t ground = map_tiletype_at(map_of(m), target);
    const char* desc = mt_get_desc(ground);
    if (ground == LT_WALL || ground == LT_TREE) {
        if (monster_in_sight(m))
            log_add_entry(mlog(), _("%s bumps into %s."), subject(m).c_str(),
                          noun_phrase(desc, ART_NONE, GC_ACC, false, false));
        return m;
    }
    if (ground == LT_DEEPWATER || ground == LT_LAVA) {
        if (monster_in_sight(m))
            log_add_entry(mlog(), _("%s sinks into %s."), subject(m).c_str(),
                          noun_phrase(desc, ART_NONE, GC_DAT, false, false));
        // It dies where it sank, so what it carried goes down with it.
        map* mp = map_of(m);
        // The map's monster record moves to the target before monster_die, which is given the
        // player as the one credited.
        map_set_monster_id(mp, m->pos, 0);
        m->pos = target;
        map_set_monster_id(mp, target, m->oid);
        return monster_die(m, the_player());
    }
    return m;
}

void close_door_behind(monster* m, position left)
{
    map* mp = map_of(m);
    // Only a fleeing monster with hands, wit above 6 and no confusion closes the door it just
    // passed through, and only when the player is more than 4 cells from its new cell.
    if (m->action != MA_FLEE || !monster_flags(m, HANDS) || monster_int(m) <= 6 || monster_effect(m, ET_CONFUSION))
        return;
    if (map_sobject_at(mp, left) != LS_OPENDOOR || pos_distance(the_player()->pos, m->pos) <= 4)
        return;
    map_sobject_set(mp, left, LS_CLOSEDDOOR);
    if (monster_in_sight(m))
        log_add_entry(mlog(), _("%s closes the door."), subject(m).c_str());
}

// Carries out one step to target; none when the monster did not survive it.
monster* step_to(monster* m, position target)
{
    player* p = the_player();
    map* mp = map_of(m);

    // A vampire refuses a mirror cell; the step is spent and it stays put.
    if (m->type == MT_VAMPIRE && map_sobject_at(mp, target) == LS_MIRROR)
        return m;

    // Bumping into the player reveals where the player is, although monster_update_player_pos
    // ignores this for servants and townsfolk.
    if (pos_identical(target, p->pos)) {
        monster_update_player_pos(m, p->pos);
        log_add_entry(mlog(), _("%s bumps into you."), subject(m).c_str());
        return m;
    }

    // Any monster with hands spends the step on a closed door and opens it only if opens_doors
    // agrees; it can enter the doorway on a later step. A monster without hands falls through to
    // monster_pos_set.
    if (map_sobject_at(mp, target) == LS_CLOSEDDOOR && monster_flags(m, HANDS)) {
        if (opens_doors(m)) {
            map_sobject_set(mp, target, LS_OPENDOOR);
            if (monster_in_sight(m))
                log_add_entry(mlog(), _("%s opens the door."), subject(m).c_str());
        } else if (monster_in_sight(m)) {
            log_add_entry(mlog(), _("%s bumps into the door."), subject(m).c_str());
        }
        return m;
    }

    // The cell left behind is kept so that a fleeing monster can close a door behind it.
    const position left = m->pos;
    if (monster_pos_set(m, mp, target))
        close_door_behind(m, left);
    else if (!(m = step_refused(m, target)))
        return nullptr;

    // A trap under the monster is sprung after the step; monster_trap_trigger returns what remains
    // of the monster.
    if (map_trap_at(map_of(m), m->pos) != TT_NONE)
        return monster_trap_trigger(m);
    return m;
}

// One step bought with movement points; false when the monster's turn is
// over. m is the monster again afterwards, none when it did not survive.
bool take_step(monster*& m)
{
    const std::uint32_t oid = m->oid;
    // MA_NONE asks for a fresh choice, and a change of action is announced before the step is
    // used.
    if (monster_update_action(m, MA_NONE))
        announce_action(m);

    // Picking up or wielding ends the whole turn, not only this step; act_near keeps the unspent
    // movement points for the next turn.
    if (monster_items_pickup(m))
        return false;
    // Wielding is tried only with more than one weapon, or with a single one not yet in hand.
    if (has_attack(m, ATT_WEAPON)) {
        const unsigned weapons = weapon_count(m);
        if ((weapons > 1 || (weapons == 1 && !m->eq_weapon)) && monster_weapon_wield(m))
            return false;
    }

    // The ranged try comes before moving. If it used the step, or the shooter did not survive it,
    // the turn ends.
    if (m->action == MA_ATTACK && monster_player_visible(m)) {
        const bool shot = monster_player_ranged_attack(m, the_player());
        m = recall(oid);
        if (shot || !m)
            return false;
    }

    const position target = choose_target(m);
    m = recall(oid);
    if (!m)
        return false;
    // Standing still costs the step but the turn goes on, so later steps may choose again.
    if (!pos_valid(target) || pos_identical(target, m->pos))
        return true;
    // m is looked up again so that the caller resumes with the live monster, or with none.
    const bool survived = step_to(m, target) != nullptr;
    m = recall(oid);
    return survived && m;
}

// Fortunes are read once per process; a file that could not be read is tried again next time.
struct fortune_cache {
    // file is the path the lines came from; asking for a different path forces a reload.
    std::string file;
    bool loaded = false;
    std::vector<std::string> lines;
};

fortune_cache& fortunes()
{
    // Built on the first call and shared for the rest of the process.
    static fortune_cache cache;
    return cache;
}

bool fortunes_load(fortune_cache& cache, const std::string& file)
{
    std::error_code ec;
    // A missing file, or one that is not a regular file, fails without touching the cache.
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    cache.lines.clear();
    std::string line;
    while (std::getline(in, line)) {
        // Trailing blanks are trimmed and leading ones kept; lines made only of blanks are
        // dropped.
        const auto end = line.find_last_not_of(" \t\r\n\f\v");
        if (end != std::string::npos)
            cache.lines.push_back(line.substr(0, end + 1));
    }
    // A read error leaves partial lines behind. loaded is not set here, and monster_get_fortune
    // marks the cache unloaded after any failure.
    if (in.bad())
        return false;
    cache.file = file;
    cache.loaded = true;
    return true;
}

} // namespace

bool monster_is_friendly(const monster* m)
{
    morvu_assert(m != nullptr);
    // The side is decided by the action alone, so a servant whose action changes counts as
    // hostile.
    return m->action == MA_SERVE || m->action == MA_CIVILIAN;
}

bool monster_update_action(monster* m, monster_action_t override)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    // An override goes through monster_set_action and is always reported as a change, even when
    // the action was already that one.
    if (override != MA_NONE) {
        monster_set_action(m, override);
        return true;
    }
    // MA_REMAIN holds until found_out_and_free; confusion, service and townsfolk duty change only
    // by override.
    switch (m->action) {
    case MA_REMAIN:
        if (!found_out_and_free(m))
            return false;
        break;
    case MA_CONFUSION:
    case MA_SERVE:
    case MA_CIVILIAN:
        return false;
    default:
        break;
    }

    const int intelligence = monster_int(m);
    // Patience grows with difficulty and wit. Difficulty 2 and intelligence 8 give 10 + 8 + 25 =
    // 43, so the monster wanders once lastseen reaches 43. Negative intelligence counts as 0.
    const unsigned patience = 5u * morvu->difficulty + static_cast<unsigned>(std::max(intelligence, 0)) + 25u;
    monster_action_t next;
    // The order matters: a hidden mimic never flees or attacks, and fleeing is checked before the
    // wander test. Low health with wit above 4 triggers it, for example hp 4 of 20 since 20 / 4 is
    // 5, as does fear.
    if (monster_flags(m, MIMIC) && m->unknown)
        next = MA_REMAIN;
    else if ((m->hp < m->hp_max / 4 && intelligence > 4) || monster_effect(m, ET_SCARED))
        next = MA_FLEE;
    else if (m->lastseen == 0 || m->lastseen >= patience || monster_flags(m, PASSIVE))
        next = MA_WANDER;
    else
        next = MA_ATTACK;

    const bool changed = next != m->action;
    m->action = next;
    return changed;
}

void monster_update_player_pos(monster* m, position ppos)
{
    morvu_assert(m != nullptr);
    // Townsfolk use player_pos and lastseen for their walk, so sightings never overwrite them;
    // servants do not track the player.
    if (m->action == MA_SERVE || m->action == MA_CIVILIAN)
        return;
    m->player_pos = ppos;
    m->lastseen = 1;
}

bool monster_player_visible(const monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    const player* p = the_player();
    // Beyond the widest range nothing below can help.
    const int distance = pos_distance(m->pos, p->pos);
    // The outer bound uses at least 1, so an adjacent player is never cut off here. The next test
    // then applies visrange, or only adjacency under stealth or a trap: with visrange 6 and a
    // stealthy player 3 cells away, the player is unseen.
    if (distance > std::max(m->visrange, 1) || monster_effect(m, ET_BLINDNESS))
        return false;
    // Stealth and a trap narrow the sight to the eight neighbouring cells.
    if (player_effect(p, ET_STEALTH) || monster_effect(m, ET_TRAPPED) ? !pos_adjacent(m->pos, p->pos)
                                                                      : distance > m->visrange)
        return false;
    // Invisibility is pierced only by infravision, whether from the flag or an effect.
    if (player_effect(p, ET_INVISIBILITY) && !monster_flags(m, INFRAVISION) && !monster_effect(m, ET_INFRAVISION))
        return false;
    // Line of sight on the monster's map is checked last.
    return map_pos_is_visible(map_of(m), m->pos, p->pos);
}

bool monster_has_clear_shot(const monster* m, const player* p)
{
    morvu_assert(m != nullptr && p != nullptr);
    // Shooting needs fitting ammunition, a visible player and at least one cell between them.
    if (!armed_to_shoot(m) || !monster_player_visible(m) || pos_adjacent(m->pos, p->pos))
        return false;
    const map* mp = map_of(m);
    const std::vector<position> ray = map_ray(mp, m->pos, p->pos);
    if (ray.empty())
        return false;
    // The ray's first and last cells are skipped; a monster on any cell between them blocks the
    // shot.
    for (std::size_t idx = 1; idx + 1 < ray.size(); idx++)
        if (map_is_monster_at(mp, ray[idx]))
            return false;
    return true;
}

position monster_find_next_pos_to(const monster* m, position dest)
{
    morvu_assert(m != nullptr);
    morvu_assert(pos_valid(dest));
    if (pos_identical(m->pos, dest))
        return m->pos;
    // path_first_step gets the monster's placement kind and its door ability. When it returns no
    // valid step, the monster stays in place.
    const position step = path_first_step(map_of(m), m->pos, dest, monster_placement_kind(m), opens_doors(m));
    return pos_valid(step) ? step : m->pos;
}

monster* monster_nearest_hostile_to(monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    // The cheap square test spares computing the field of view when no hostile could be near.
    if (!side_within_sight(m, false))
        return nullptr;
    look_around(m);
    return nearest_seen(m, m->pos, false);
}

bool monster_level_enter(monster* m, map* target)
{
    morvu_assert(m != nullptr && target != nullptr);
    struct arrival {
        sobject_t from, to;
        const char* way;
    };
    // The fixture under the monster picks the one it arrives on: stairs down lead to the up stairs
    // of the target map. A monster standing on none arrives at a free random space.
    static constexpr arrival arrivals[] = {
        {LS_STAIRSDOWN, LS_STAIRSUP, N_("down")},
        {LS_STAIRSUP, LS_STAIRSDOWN, N_("up")},
        {LS_ELEVATORDOWN, LS_ELEVATORUP, N_("down")},
        {LS_ELEVATORUP, LS_ELEVATORDOWN, N_("up")},
        {LS_CAVERNS_ENTRY, LS_CAVERNS_EXIT, N_("through")},
        {LS_CAVERNS_EXIT, LS_CAVERNS_ENTRY, N_("through")},
    };
    const sobject_t under = map_sobject_at(map_of(m), m->pos);
    const arrival* way = nullptr;
    for (const arrival& a : arrivals)
        if (a.from == under)
            way = &a;

    position dest = way ? map_find_sobject(target, way->to) : map_find_space(target, LE_MONSTER, false);
    if (!pos_valid(dest))
        return false;

    const char* manner = N_("comes");
    // When the arrival cell holds the player, a free cell in a small square around it is used, and
    // the message says the monster squeezes past.
    if (pos_identical(dest, the_player()->pos)) {
        dest = map_find_space_in(target, rect_new_sized(dest, 1), LE_MONSTER, false);
        if (!pos_valid(dest))
            return false;
        manner = N_("squeezes past");
    } else if (!map_pos_validate(target, dest, LE_MONSTER, false)) {
        return false;
    }

    if (!monster_pos_set(m, target, dest))
        return false;
    // A lastseen of 0 forgets the player, so monster_update_action lets a hostile arrival wander
    // until it notices the player again.
    m->lastseen = 0;

    if (way && monster_in_sight(m))
        log_add_entry(mlog(), _("%s %s %s %s."), subject(m).c_str(), _(manner), _(way->way),
                      so_get_name(way->to, true, GC_ACC).c_str());
    return true;
}

bool monster_items_pickup(monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    // Townsfolk never pick up here, since civilian_arm handles their weapons; levitating monsters
    // skip the floor too.
    if (m->type == MT_TOWN_PERSON || monster_effect(m, ET_LEVITATION))
        return false;
    map* mp = map_of(m);
    if (!map_tile_at(mp, m->pos)->ilist)
        return false;
    inventory_ptr* floor = map_ilist_at(mp, m->pos);

    const bool seen = monster_in_sight(m);
    const item* weapon = wielded(m);
    const bool armed_kind = has_attack(m, ATT_WEAPON);
    // At most one item is handled per step. A rust monster rusts the first iron item; a leprechaun
    // takes gems and gold; a weapon user takes a weapon stronger than the wielded one, or any
    // weapon when unarmed; a gelatinous cube takes everything.
    for (unsigned idx = 0; idx < inv_length(floor->get()); idx++) {
        item* it = inv_get(floor->get(), idx);
        if (m->type == MT_RUST_MONSTER && item_material(it) == IM_IRON) {
            if (seen)
                log_add_entry(mlog(), _("%s touches %s with its antennae."), subject(m).c_str(),
                              item_name_acc(it).c_str());
            item_erode(floor, it, IET_RUST, seen);
            return true;
        }
        const bool takes = (m->type == MT_LEPRECHAUN && (it->type == IT_GEM || it->type == IT_GOLD))
                           || (armed_kind && it->type == IT_WEAPON
                               && (!weapon || weapon_damage(it) > weapon_damage(weapon)))
                           || m->type == MT_GELATINOUSCUBE;
        if (!takes)
            continue;
        if (seen)
            log_add_entry(mlog(), m->type == MT_GELATINOUSCUBE ? _("%s engulfs %s.") : _("%s picks up %s."),
                          subject(m).c_str(), item_name_acc(it).c_str());
        inv_del_element(floor, it);
        it->picked_up = 1;
        inv_add(&m->inv, it);
        return true;
    }
    return false;
}

bool monster_regenerate(monster* m, std::uint32_t gtime, int difficulty)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    // Regeneration happens every turn above difficulty 9, and otherwise every (10 - difficulty)
    // turns: at difficulty 3, on turns divisible by 7. Testing difficulty first keeps the modulus
    // from being zero at 10.
    if (monster_flags(m, REGENERATE) && m->hp < m->hp_max && (difficulty > 9 || gtime % (10 - difficulty) == 0))
        m->hp++;

    const effect* poison = effect_get(m->effects, ET_POISON);
    if (!poison)
        return true;
    const long long since = static_cast<long long>(gtime) - poison->start;
    // Poison strikes every 2 * difficulty + 22 turns counted from its start, every 28 turns at
    // difficulty 3, and removes poison->amount hit points.
    if (since % (difficulty * 2 + 22) != 0)
        return true;
    m->hp -= poison->amount;
    if (m->hp > 0)
        return true;
    // Returns false once the poison has killed the monster, with no one credited.
    monster_die(m, nullptr);
    return false;
}

bool monster_weapon_wield(monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    item* best = wielded(m);
    // A wielded ranged weapon is dropped as a candidate, so any melee weapon in the pack replaces
    // it.
    if (best && best->type == IT_WEAPON && weapon_is_ranged(best))
        best = nullptr;
    const item* before = wielded(m);
    if (m->inv)
        for (std::uint32_t id : m->inv->content) {
            item* it = game_item_get(morvu, id);
            if (!it || it->type != IT_WEAPON || weapon_is_ranged(it))
                continue;
            // A new weapon must do strictly more damage, so among equal weapons the one held or
            // found first stays. False means nothing changed and the step goes on.
            if (!best || weapon_damage(it) > weapon_damage(best))
                best = it;
        }
    if (!best || best == before)
        return false;
    m->eq_weapon = best->oid;
    if (monster_in_sight(m))
        log_add_entry(mlog(), _("%s wields %s."), subject(m).c_str(), item_name_acc(best).c_str());
    return true;
}

std::string monster_get_fortune(const std::string& file)
{
    fortune_cache& cache = fortunes();
    // A failed load marks the cache unloaded, so the next call tries the file again.
    if ((!cache.loaded || cache.file != file) && !fortunes_load(cache, file)) {
        cache.loaded = false;
        return _("Help me! I can't find the fortune file!");
    }
    if (cache.lines.empty())
        return _("Help me! The fortune file is empty!");
    // Each call returns one stored line drawn at random.
    return cache.lines[rand_0n(static_cast<std::uint32_t>(cache.lines.size()))];
}

namespace {

// The rest of a turn, for a monster near the player. Kept apart, so that the
// monsters elsewhere, most of them, pass through a short function.
[[gnu::noinline]] monster* act_near(monster* m, game* g, player* p)
{
    // A gelatinous cube corrodes what it carries every third game turn.
    if (m->type == MT_GELATINOUSCUBE && g->gtime % 3 == 0 && m->inv)
        inv_erode(&m->inv, IET_CORRODE, monster_in_sight(m), nullptr);

    // Seeing the player, or aggravation within 14 cells, refreshes where the monster thinks the
    // player is and sets lastseen to 1.
    if (monster_player_visible(m)
        || (pos_distance(m->pos, p->pos) <= 14 && player_effect(p, ET_AGGRAVATE_MONSTER)))
        monster_update_player_pos(m, p->pos);

    // Speed accumulates as movement points and each step costs 100: speed 150 gives one step with
    // 50 kept, then two steps the next turn. Negative speed adds nothing.
    m->movement += std::max(monster_speed(m), 0);
    while (m->movement >= 100) {
        m->movement -= 100;
        if (!take_step(m))
            return m;
    }

    // lastseen ages once per turn, after the steps; 0 stays 0.
    if (m->lastseen != 0)
        m->lastseen++;
    return m;
}

} // namespace

monster* monster_move(monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    game* g = morvu;
    player* p = g->p.get();

    // A monster already dying is skipped and reported gone.
    if (m->hp <= 0)
        return nullptr;

    // The count is unsigned: a servant left with one turn or none goes now.
    if (m->action == MA_SERVE && !monster_effect(m, ET_CHARM_MONSTER)) {
        // number counts a servant's remaining turns unless charm holds it: at 3 it acts on this
        // turn and the next, then dies when a turn finds it at 1.
        if (m->number <= 1) {
            m->number = 0;
            return monster_die(m, nullptr);
        }
        m->number--;
    }

    // Every monster of every map comes here each turn, most of them with
    // nothing to count down or heal and on harmless ground: those pass quickly.
    if (!m->effects.empty())
        monster_effects_expire(m);
    // Poison is an effect, so the regeneration check runs whenever the kind regenerates or any
    // effect is present.
    if ((monster_flags(m, REGENERATE) || !m->effects.empty()) && !monster_regenerate(m, g->gtime, g->difficulty))
        return nullptr;

    // Harmful ground hurts every turn, with flying or levitation passed on to map_tile_damage; a
    // monster killed by it ends its turn here.
    if (const map* mp = map_of(m); mt_may_hurt(map_tiletype_at(mp, m->pos))) {
        const bool flying = monster_flags(m, FLY) || monster_effect(m, ET_LEVITATION);
        if (damage_ptr dam = map_tile_damage(mp, m->pos, flying))
            if (!(m = monster_damage_take(m, std::move(dam))))
                return nullptr;
    }

    // The turn goes on in act_near only when monster_level_acts accepts the monster's and the
    // player's levels; otherwise the monster is returned unchanged.
    return monster_level_acts(m->pos.z, p->pos.z) ? act_near(m, g, p) : m;
}
