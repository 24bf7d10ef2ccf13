// The robot's sense: heal or flee when hurt, fight what stands next to it, go down
// when strong enough, back up to town to heal and trade, and try everything else at random.
#include "bot_play.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "bot_ask.h"
#include "combat/effects.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "dungeon/sobject_actions.h"
#include "dungeon/traps.h"
#include "items/container.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spells.h"
#include "world/activity.h"

namespace {

constexpr activity_view no_view = {nullptr, nullptr};
// Steps of a rest or a journey counted as one action.
constexpr int activity_steps_max = 300;

map* here_map(const player* p)
{
    return game_map(morvu, p->pos.z);
}

std::uint32_t pack_item(const player* p, item_t type, std::uint32_t id)
{
    for (std::uint32_t oid : p->inventory->content)
        if (const item* it = game_item_get(morvu, oid); it && it->type == type && it->id == id)
            return oid;
    return 0;
}

bool hurt(const player* p, int percent)
{
    return p->hp * 100 < static_cast<int>(player_get_hp_max(p)) * percent;
}

// The way away from every threat that leaves the nearest one farthest; none when no step helps.
direction flee_direction(const player* p, const std::vector<monster*>& threats)
{
    const map* m = here_map(p);
    auto nearest = [&](position pos) {
        int best = 1 << 20;
        for (const monster* mon : threats)
            best = std::min(best, pos_distance(pos, mon->pos));
        return best;
    };
    direction best_dir = GD_NONE;
    int best = nearest(p->pos);
    for (int d = GD_SW; d < GD_MAX; d++) {
        if (d == GD_CURR)
            continue;
        const position to = pos_move(p->pos, static_cast<direction>(d));
        if (!pos_valid(to) || !map_pos_passable(m, to) || map_is_monster_at(m, to))
            continue;
        if (const int far = nearest(to); far > best) {
            best = far;
            best_dir = static_cast<direction>(d);
        }
    }
    return best_dir;
}

const monster* adjacent_threat(const std::vector<monster*>& threats, const player* p)
{
    for (const monster* mon : threats)
        if (pos_adjacent(mon->pos, p->pos))
            return mon;
    return nullptr;
}

// How deep the robot dares to go.
unsigned wanted_depth(const bot_player& b, const player* p)
{
    const unsigned depth = b.bold ? 1 + morvu->gtime / 1500 : 1 + p->level * 2 / 3;
    return std::min<unsigned>(MAP_MAX - 1, depth);
}

void choose_goal(bot_player& b, const player* p)
{
    b.goal_actions = 20 + b.rng.below(60);
    const unsigned z = static_cast<unsigned>(p->pos.z);
    if (z == 0) {
        b.goal = b.rng.percent(50) ? BG_TOWN_VISIT : BG_DOWN;
        return;
    }
    if (hurt(p, 50) || z > wanted_depth(b, p) || b.rng.percent(5))
        b.goal = BG_UP;
    else if (z < wanted_depth(b, p) && b.rng.percent(60))
        b.goal = BG_DOWN;
    else
        b.goal = BG_EXPLORE;
}

position goal_place(bot_player& b, const player* p);

bool remembered_passable(const player* p, position pos)
{
    return mt_is_passable(p->memory[pos.z][pos.y][pos.x].type);
}

// A remembered cell on the edge of the unknown, where exploring goes on; none when all is known.
position frontier(bot_player& b, const player* p)
{
    // A row of the map as bits, x below 64 in lo and the rest in hi.
    struct row {
        std::uint64_t lo = 0, hi = 0;
        row operator|(const row& o) const { return {lo | o.lo, hi | o.hi}; }
        row operator&(const row& o) const { return {lo & o.lo, hi & o.hi}; }
        // Each cell with its neighbours to either side.
        row widened() const
        {
            constexpr std::uint64_t hi_mask = (std::uint64_t{1} << (MAP_MAX_X - 64)) - 1;
            return {lo | lo << 1 | lo >> 1 | hi << 63, (hi | hi << 1 | hi >> 1 | lo >> 63) & hi_mask};
        }
    };
    static_assert(MAP_MAX_X > 64 && MAP_MAX_X <= 128);

    const auto& known = p->memory[p->pos.z];
    // The bits of cells x0 up to x1 of a memory row, unknown and passable ones.
    const auto scan = [](const auto& cells, int x0, int x1, std::uint64_t& unknown, std::uint64_t& passable) {
        std::uint64_t bit = 1;
        for (int x = x0; x < x1; x++, bit <<= 1) {
            if (cells[x].type == LT_NONE)
                unknown |= bit;
            else if (mt_is_passable(cells[x].type))
                passable |= bit;
        }
    };
    std::array<row, MAP_MAX_Y> unknown_beside{}, passable{};
    for (int y = 0; y < MAP_MAX_Y; y++) {
        row unknown;
        scan(known[y], 0, 64, unknown.lo, passable[y].lo);
        scan(known[y], 64, MAP_MAX_X, unknown.hi, passable[y].hi);
        unknown_beside[y] = unknown.widened();
    }
    std::vector<position> edge;
    for (int y = 0; y < MAP_MAX_Y; y++) {
        row near = unknown_beside[y];
        if (y > 0)
            near = near | unknown_beside[y - 1];
        if (y + 1 < MAP_MAX_Y)
            near = near | unknown_beside[y + 1];
        const row cells = near & passable[y];
        for (std::uint64_t bits = cells.lo; bits; bits &= bits - 1)
            edge.push_back(pos_new(std::countr_zero(bits), y, p->pos.z));
        for (std::uint64_t bits = cells.hi; bits; bits &= bits - 1)
            edge.push_back(pos_new(64 + std::countr_zero(bits), y, p->pos.z));
    }
    if (edge.empty())
        return pos_invalid;
    return edge[b.rng.below(static_cast<unsigned>(edge.size()))];
}

// Where the goal lies, if the player remembers the way there; else somewhere to explore.
position goal_position(bot_player& b, const player* p)
{
    const position pos = goal_place(b, p);
    if (pos_valid(pos) && remembered_passable(p, pos) && b.rng.percent(90))
        return pos;
    if (const position edge = frontier(b, p); pos_valid(edge))
        return edge;
    return map_find_space(here_map(p), LE_GROUND, false);
}

position goal_place(bot_player& b, const player* p)
{
    const map* m = here_map(p);
    switch (b.goal) {
    case BG_DOWN: {
        // The shaft in town leads straight into the volcano.
        const bool volcano = wanted_depth(b, p) > 10;
        for (sobject_t so : {LS_CAVERNS_ENTRY, LS_STAIRSDOWN, LS_ELEVATORDOWN})
            if (so != LS_ELEVATORDOWN || volcano)
                if (const position pos = map_find_sobject(m, so); pos_valid(pos))
                    return pos;
        break;
    }
    case BG_UP: {
        for (sobject_t so : {LS_STAIRSUP, LS_ELEVATORUP, LS_CAVERNS_EXIT})
            if (const position pos = map_find_sobject(m, so); pos_valid(pos))
                return pos;
        break;
    }
    case BG_TOWN_VISIT: {
        static constexpr sobject_t buildings[] = {LS_HOME,   LS_DNDSTORE, LS_TRADEPOST, LS_VRS,
                                                  LS_SCHOOL, LS_BANK,     LS_MONASTERY};
        const position pos = map_find_sobject(m, buildings[b.rng.below(std::size(buildings))]);
        if (pos_valid(pos))
            return pos;
        break;
    }
    case BG_EXPLORE:
        break;
    }
    return pos_invalid;
}

constexpr char run_letters[] = "bjnh lyku";

direction letter_direction(int letter)
{
    for (int d = GD_SW; d < GD_MAX; d++)
        if (run_letters[d - 1] == letter && d != GD_CURR)
            return static_cast<direction>(d);
    return GD_NONE;
}

// Runs a rest, a run or a journey to its end as the command loop's passes would.
void keep_going(bot_player& b, player* p, int first_turns)
{
    int turns = first_turns;
    bool no_move = first_turns == 0;
    for (int step = 0; step < activity_steps_max && morvu; step++) {
        if (!no_move) {
            player_make_move(p, turns, false, nullptr);
            b.act.was_attacked = p->attacked;
            p->attacked = false;
        } else {
            b.act.was_attacked = false;
        }
        player_update_fov(p);
        activity_continue(b.act, p, no_move, no_view);
        if (pos_valid(b.act.travel)) {
            turns = activity_travel_step(b.act, p, no_view);
        } else if (b.act.run_cmd) {
            const int key = activity_next_key(b.act, p);
            turns = key == '.' ? 1 : player_move(p, letter_direction(key), false);
        } else {
            return;
        }
        no_move = turns == 0;
    }
    b.act = activity{};
}

// Tells the answers and the count which command this action gives, and on what fixture.
void give(const player* p, int key, position at = pos_invalid)
{
    bot_ask().command = key;
    const position where = pos_valid(at) ? at : p->pos;
    bot_ask().command_sobject = map_sobject_at(here_map(p), where);
}

bool on(const player* p, std::initializer_list<sobject_t> kinds)
{
    const sobject_t here = map_sobject_at(here_map(p), p->pos);
    return std::find(kinds.begin(), kinds.end(), here) != kinds.end();
}

bool way_down_here(const player* p)
{
    const trap_t trap = map_trap_at(here_map(p), p->pos);
    return on(p, {LS_STAIRSDOWN, LS_ELEVATORDOWN, LS_CAVERNS_ENTRY}) || trap == TT_TRAPDOOR || trap == TT_TELEPORT;
}

bool items_here(const player* p)
{
    return inv_length(map_ilist_at(here_map(p), p->pos)->get()) > 0;
}

// Something to do where the player stands, or 0 and nothing done.
int use_the_place(bot_player& b, player* p, bool& acted)
{
    acted = true;
    if (b.goal == BG_DOWN && way_down_here(p))
        return give(p, '>'), player_stairs_down(p);
    if (b.goal == BG_UP && on(p, {LS_STAIRSUP, LS_ELEVATORUP, LS_CAVERNS_EXIT}))
        return give(p, '<'), player_stairs_up(p);
    if (p->pos.z == 0 && b.goal == BG_TOWN_VISIT && map_sobject_at(here_map(p), p->pos) != LS_NONE
        && b.rng.percent(80)) {
        b.goal_actions = 0;
        return give(p, '>'), player_building_enter(p);
    }
    if (items_here(p) && b.rng.percent(70)) {
        if (inv_length_filtered(map_ilist_at(here_map(p), p->pos)->get(), item_filter_container) > 0
            && b.rng.percent(30)) {
            give(p, 'o');
            container_open(p, nullptr, nullptr);
            return 0;
        }
        give(p, ',');
        player_pickup(p);
        return 0;
    }
    if (on(p, {LS_FOUNTAIN, LS_DEADFOUNTAIN}) && b.rng.percent(30))
        return b.rng.percent(60) ? (give(p, 'q'), player_fountain_drink(p)) : (give(p, 'F'), player_fountain_wash(p));
    if (on(p, {LS_ALTAR}) && b.rng.percent(30))
        return b.rng.percent(80) ? (give(p, 'p'), player_altar_pray(p)) : (give(p, 'A'), player_altar_desecrate(p));
    if (on(p, {LS_THRONE, LS_THRONE2, LS_DEADTHRONE}) && b.rng.percent(30))
        return b.rng.percent(70) ? (give(p, 'S'), player_throne_sit(p)) : (give(p, 'R'), player_throne_pillage(p));
    acted = false;
    return 0;
}

int attack(player* p, const monster* mon)
{
    return player_move(p, pos_dir(p->pos, mon->pos), true);
}

int quaff(player* p, std::uint32_t wanted)
{
    bot_ask().wanted_item = wanted;
    give(p, 'q');
    if (on(p, {LS_FOUNTAIN, LS_DEADFOUNTAIN}) && !wanted)
        return player_fountain_drink(p);
    player_quaff(p);
    return 0;
}

// Any command at all, for the sake of trying it.
int random_command(bot_player& b, player* p)
{
    unsigned pick = b.rng.below(20);
    // Taking armour off and putting the weapon away are tried, but seldom.
    if ((pick == 1 || pick == 11) && b.rng.percent(75))
        pick = 0;
    switch (pick) {
    case 0: give(p, 'W'); player_equip(p); return 0;
    case 1: give(p, 'T'); player_take_off(p); return 0;
    case 2: return quaff(p, 0);
    case 3: give(p, 'r'); player_read(p); return 0;
    case 4: give(p, 'c'); return spell_cast_new(p);
    case 5: give(p, 'a'); return spell_cast_previous(p);
    case 6: give(p, 'd'); player_drop(p); return 0;
    case 7: give(p, 't'); player_throw(p); return 0;
    case 8: give(p, 's'); player_search(p); return 0;
    case 9: give(p, 'i'); player_inventory(p); return 0;
    case 10: give(p, 'f'); return weapon_fire(p, pos_invalid) ? 1 : 0;
    case 11: give(p, 'x'); weapon_swap(p); return 0;
    case 12: give(p, 'o'); return player_door_open(p, GD_NONE);
    case 13: give(p, 'C'); return player_door_close(p);
    case 14: give(p, 'D'); return container_untrap(p) ? 0 : trap_disarm(p);
    case 15: give(p, '>'); return player_building_enter(p);
    case 16: give(p, '\t'); player_paperdoll(p); return 0;
    case 17: give(p, '<'); return player_stairs_up(p);
    case 18: give(p, '>'); return player_stairs_down(p);
    default: give(p, 'W'); player_equip(p); return 0;
    }
}

int explore(bot_player& b, player* p)
{
    if (b.rng.percent(10)) {
        const char letter = run_letters[b.rng.below(9)];
        if (letter != ' ') {
            activity_run_start(b.act, p, letter);
            return player_move(p, letter_direction(letter), false);
        }
    }
    const position target = goal_position(b, p);
    if (!pos_valid(target) || pos_identical(target, p->pos))
        return 0;
    activity_travel_start(b.act, target);
    return activity_travel_step(b.act, p, no_view);
}

int rest(bot_player& b)
{
    activity_rest_start(b.act);
    return 1;
}

// The command of this action; its turns, to be spent by the caller.
int decide(bot_player& b, player* p)
{
    if (b.goal_actions == 0)
        choose_goal(b, p);
    b.goal_actions--;

    const auto threats = player_visible_threats(p, false);
    const monster* next_to = adjacent_threat(threats, p);
    if (hurt(p, 50)) {
        if (const std::uint32_t heal = pack_item(p, IT_POTION, PO_HEAL); heal && b.rng.percent(80))
            return quaff(p, heal);
        if (!threats.empty()) {
            if (const direction away = flee_direction(p, threats); away != GD_NONE && b.rng.percent(80))
                return player_move(p, away, true);
        } else if (b.rng.percent(85)) {
            return rest(b);
        }
    }
    if (next_to && b.rng.percent(80))
        return b.rng.percent(85) ? attack(p, next_to) : (give(p, 'c'), spell_cast_new(p));
    if (!threats.empty() && p->eq_weapon && weapon_is_ranged(game_item_get(morvu, p->eq_weapon)) && b.rng.percent(50))
        return give(p, 'f'), weapon_fire(p, threats.front()->pos) ? 1 : 0;

    bool acted = false;
    if (const int turns = use_the_place(b, p, acted); acted)
        return turns;
    if (b.rng.percent(10))
        return random_command(b, p);
    if (hurt(p, 80) && threats.empty() && b.rng.percent(80))
        return rest(b);
    return explore(b, p);
}

} // namespace

void bot_act(bot_player& b)
{
    bot_ask_new_action();
    player* p = morvu->p.get();
    b.act.was_attacked = false;
    int turns = decide(b, p);
    if (!morvu)
        return;
    // Nothing spends a turn for long: the robot waits, as a stuck player would.
    b.idle = turns ? 0 : b.idle + 1;
    if (b.idle > 20) {
        b.idle = 0;
        b.goal_actions = 0;
        turns = 1;
    }
    keep_going(b, morvu->p.get(), turns);
}
