// The robot as a player going for the win: each action it looks around, keeps itself
// alive, fights, looks after its pack, does its errands in town, and otherwise walks
// towards its goal: the rest of the level, the way down when it is strong enough for
// the next depth, the way up when it is not, the cure on the deepest volcano level,
// and home with it before the time runs out. A share of its actions tries any command.
#include "bot_play.h"

#include <algorithm>

#include "bot_ask.h"
#include "bot_fight.h"
#include "bot_mind.h"
#include "combat/combat.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "dungeon/pathfinding.h"
#include "dungeon/sobject_actions.h"
#include "dungeon/traps.h"
#include "items/inventory.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spells.h"
#include "world/activity.h"

namespace {

constexpr activity_view no_view = {nullptr, nullptr};
// Steps of a rest or a journey counted as one action.
constexpr int activity_steps_max = 300;
// Percent of the actions that try any command at all.
constexpr unsigned curiosity = 6;
constexpr int caverns_bottom = 10;
constexpr int volcano_bottom = MAP_MAX - 1;

map* here_map(const player* p)
{
    return game_map(morvu, p->pos.z);
}

bool carries_cure(const player* p)
{
    return bot_pack_find(p, IT_POTION, PO_CURE_DIANTHR) != 0;
}

// --- What the robot takes in ---

bot_view look(bot_player& b, player* p)
{
    bot_view v;
    v.p = p;
    v.m = here_map(p);
    v.threats = player_visible_threats(p, false);
    std::sort(v.threats.begin(), v.threats.end(), [p](const monster* a, const monster* c) {
        return pos_distance(p->pos, a->pos) < pos_distance(p->pos, c->pos);
    });
    for (monster* mon : v.threats)
        if (pos_adjacent(mon->pos, p->pos)) {
            v.next_to = mon;
            break;
        }
    explore_distances(p, b.reach);
    return v;
}

// --- Where to go ---

// A fixture of this map that the player has seen (the town it knows by heart).
position known_fixture(const bot_player& b, const player* p, std::initializer_list<sobject_t> kinds)
{
    const map* m = here_map(p);
    for (sobject_t so : kinds) {
        const position pos = map_find_sobject(m, so);
        if (!pos_valid(pos))
            continue;
        // A level explored to the end without the fixture in sight: it must lie behind
        // something the explorer does not walk through, so the player searches its way there.
        const bool seen = p->memory[pos.z][pos.y][pos.x].sobject == so;
        if (p->pos.z == 0 || seen || b.explored[static_cast<std::size_t>(p->pos.z)])
            return pos;
    }
    return pos_invalid;
}

// Whether the player needs the town: for a weapon when it has lost its own, and (a player
// who can die) to restock when its healing is gone and it can pay for more. Not too often,
// and not when the time left is needed for the cure.
bool needs_town(const bot_player& b, const player* p)
{
    if (morvu->gtime < b.left_town + 1500 || morvu->gtime > TIMELIMIT * 3 / 4)
        return false;
    if (!p->eq_weapon && bot_town_worth_visit(p))
        return true;
    const bool no_healing = bot_pack_known(p, IT_POTION, PO_HEAL) == 0;
    return !b.bold && no_healing && bot_town_worth_visit(p);
}

bot_goal choose_goal(bot_player& b, const player* p)
{
    const int z = p->pos.z;
    if (carries_cure(p) || morvu->gtime >= TIMELIMIT)
        return BG_HOME;
    if (z == caverns_bottom && b.caverns_first)
        b.bottom_seen = true;
    if (z == 0)
        return BG_DOWN;
    if (needs_town(b, p))
        return BG_TOWN;
    const int wanted = static_cast<int>(bot_wanted_depth(b, p));
    const bool caverns = z <= caverns_bottom;
    // Ready for the volcano: back to town for the shaft, which leads straight there.
    if (caverns && wanted > caverns_bottom && (!b.caverns_first || b.bottom_seen))
        return BG_TOWN;
    if (z > wanted)
        return BG_UP;
    if (z < wanted && (b.dive || b.bold || b.explored[static_cast<std::size_t>(z)]))
        return BG_DOWN;
    // The cure lies somewhere on the volcano's bottom: the robot stays until it has it.
    if (z == volcano_bottom)
        return BG_EXPLORE;
    if (b.explored[static_cast<std::size_t>(z)])
        return z < wanted ? BG_DOWN : BG_TOWN;
    return BG_EXPLORE;
}

// Where the way down of this level is: the shaft into the volcano from the town when the
// robot is ready for it, else the caverns.
position way_down(const bot_player& b, const player* p)
{
    if (p->pos.z != 0)
        return known_fixture(b, p, {LS_STAIRSDOWN});
    const bool volcano = bot_wanted_depth(b, p) > caverns_bottom && (!b.caverns_first || b.bottom_seen || b.dive);
    return known_fixture(b, p, {volcano ? LS_ELEVATORDOWN : LS_CAVERNS_ENTRY});
}

} // namespace

position bot_way_up(const bot_player& b, const player* p)
{
    return known_fixture(b, p, {LS_STAIRSUP, LS_ELEVATORUP, LS_CAVERNS_EXIT});
}

namespace {

// The nearest remembered cell with items the robot has not looked at yet.
position remembered_items(const bot_player& b, const player* p)
{
    const auto& known = p->memory[p->pos.z];
    position best = pos_invalid;
    int best_dist = 1 << 20;
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++) {
            const position pos = pos_new(x, y, p->pos.z);
            if (known[y][x].item == IT_NONE || !b.reach.reached(pos) || b.spent[pos.z][explore_cell_index(pos)])
                continue;
            if (const int d = b.reach.at(pos); d < best_dist) {
                best = pos;
                best_dist = d;
            }
        }
    return best;
}

// The next cell to explore; marks the level explored when there is none.
position frontier(bot_player& b, const player* p)
{
    for (int tries = 0; tries < 4; tries++) {
        const position edge = explore_frontier(p, b.reach, &b.spent);
        if (!pos_valid(edge)) {
            b.explored[static_cast<std::size_t>(p->pos.z)] = true;
            return pos_invalid;
        }
        if (!pos_identical(edge, p->pos))
            return edge;
        b.spent[edge.z][explore_cell_index(edge)] = true;
    }
    return pos_invalid;
}

// Walks towards the target: a journey when nothing is in sight, a step at a time when it is.
int go(bot_player& b, player* p, position target, bool threats)
{
    if (!pos_valid(target) || pos_identical(target, p->pos))
        return 0;
    if (threats)
        return bot_step_towards(b, p, target);
    bot_give(p, 'v');
    activity_travel_start(b.act, target);
    const int turns = activity_travel_step(b.act, p, no_view);
    if (turns == 0)
        b.spent[target.z][explore_cell_index(target)] = true;
    return turns;
}

// What to explore next: the items seen first (for a diving player only on the volcano's
// bottom, where the cure lies), then the unknown.
position explore_target(bot_player& b, const player* p)
{
    const position items = remembered_items(b, p);
    if (pos_valid(items) && (!b.dive || p->pos.z == volcano_bottom))
        return items;
    const position edge = frontier(b, p);
    if (pos_valid(edge) || p->pos.z != volcano_bottom)
        return edge;
    return bot_sweep_target(b, p);
}

int explore(bot_player& b, bot_view& v)
{
    const position target = explore_target(b, v.p);
    if (!pos_valid(target))
        return 0;
    return go(b, v.p, target, !v.threats.empty());
}

int take_stairs(player* p, bool down)
{
    bot_give(p, down ? '>' : '<');
    return down ? player_stairs_down(p) : player_stairs_up(p);
}

int enter_home(player* p)
{
    bot_give(p, '>');
    bot_ask_state& ask = bot_ask();
    ask.errand = true;
    return player_building_enter(p);
}

// Walks to a fixture and uses it, exploring for it while it is not yet found.
int make_for(bot_player& b, bot_view& v, position fixture, bool down)
{
    if (!pos_valid(fixture))
        return explore(b, v);
    if (pos_identical(fixture, v.p->pos))
        return take_stairs(v.p, down);
    const int turns = go(b, v.p, fixture, !v.threats.empty());
    return turns ? turns : explore(b, v);
}

int travel(bot_player& b, bot_view& v)
{
    player* p = v.p;
    switch (b.goal) {
    case BG_HOME:
    case BG_TOWN:
        if (p->pos.z != 0)
            return make_for(b, v, bot_way_up(b, p), false);
        if (b.goal == BG_HOME) {
            const position home = known_fixture(b, p, {LS_HOME});
            return pos_identical(home, p->pos) ? enter_home(p) : go(b, p, home, !v.threats.empty());
        }
        return make_for(b, v, way_down(b, p), true);
    case BG_DOWN: return make_for(b, v, way_down(b, p), true);
    case BG_UP: return make_for(b, v, bot_way_up(b, p), false);
    case BG_EXPLORE: break;
    }
    return explore(b, v);
}

} // namespace

position bot_heading(bot_player& b, const bot_view& v)
{
    const player* p = v.p;
    position fixture = pos_invalid;
    switch (b.goal) {
    case BG_HOME:
    case BG_TOWN:
        if (p->pos.z != 0)
            fixture = bot_way_up(b, p);
        else
            fixture = b.goal == BG_HOME ? known_fixture(b, p, {LS_HOME}) : way_down(b, p);
        break;
    case BG_DOWN: fixture = way_down(b, p); break;
    case BG_UP: fixture = bot_way_up(b, p); break;
    case BG_EXPLORE: break;
    }
    return pos_valid(fixture) ? fixture : explore_target(b, p);
}

namespace {

// A random step to a free neighbouring cell; none when there is none.
direction free_step(bot_player& b, const player* p)
{
    const map* m = here_map(p);
    direction open[8];
    unsigned n = 0;
    for (int d = GD_SW; d < GD_MAX; d++) {
        const position to = pos_move(p->pos, static_cast<direction>(d));
        if (d != GD_CURR && pos_valid(to) && explore_walkable(p, to) && map_pos_passable(m, to)
            && !map_is_monster_at(m, to))
            open[n++] = static_cast<direction>(d);
    }
    return n ? open[b.rng.below(n)] : GD_NONE;
}

// Cornered by what it cannot beat: a scroll of teleportation, or the stairs underfoot,
// which the monster can only follow later; -1 when neither is at hand.
int unblock(player* p)
{
    if (const std::uint32_t scroll = bot_pack_known(p, IT_SCROLL, ST_TELEPORT))
        return bot_read(p, scroll);
    if (bot_on(p, {LS_STAIRSUP, LS_ELEVATORUP, LS_CAVERNS_EXIT}))
        return take_stairs(p, false);
    if (bot_on(p, {LS_STAIRSDOWN, LS_ELEVATORDOWN}))
        return take_stairs(p, true);
    return -1;
}

// --- Doing it ---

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

int rest(bot_player& b, player* p)
{
    bot_give(p, 'w');
    activity_rest_start(b.act);
    return 1;
}

// A run in a random direction now and then, as players do in corridors.
int run_somewhere(bot_player& b, player* p)
{
    const char letter = run_letters[b.rng.below(9)];
    if (letter == ' ')
        return 0;
    bot_give(p, static_cast<char>(letter - 'a' + 'A'));
    activity_run_start(b.act, p, letter);
    return player_move(p, letter_direction(letter), false);
}

// Long past the time limit and still deep below the town: now and then a player gives up.
bool hopeless(bot_player& b, const player* p)
{
    return morvu->gtime > TIMELIMIT + 4000 && p->pos.z >= 5 && b.rng.below(3000) == 0;
}

void note_town(bot_player& b, const player* p)
{
    if (p->pos.z == 0) {
        b.left_town = morvu->gtime;
        return;
    }
    b.errands_done = false;
}

// The command of this action; its turns, to be spent by the caller.
int decide(bot_player& b, player* p)
{
    bot_view v = look(b, p);
    note_town(b, p);
    bot_note_progress(b, p);
    b.goal = choose_goal(b, p);
    int turns = 0;
    if (b.rng.percent(curiosity))
        return b.rng.percent(20) ? run_somewhere(b, p) : bot_try_anything(b, p);
    if (hopeless(b, p))
        return bot_quit(p);
    if (bot_survive(b, v, turns) || bot_get_past(b, v, turns) || bot_fight(b, v, turns) || bot_tend_items(b, v, turns))
        return turns;
    if (v.threats.empty() && bot_hurt(p, b.bold ? 50 : 90) && !player_effect(p, ET_POISON))
        return rest(b, p);
    if (bot_town_errand(b, v, turns) || bot_try_fixture(b, p, turns))
        return turns;
    // Items here that the robot chose to leave: not worth walking back to.
    if (inv_length(map_ilist_at(v.m, p->pos)->get()) > 0)
        b.spent[p->pos.z][explore_cell_index(p->pos)] = true;
    if (const int moved = travel(b, v))
        return moved;
    // Nowhere to go: a step at random, as a lost player would, or a blow at what hems it in.
    direction dir = free_step(b, p);
    if (v.next_to && (dir == GD_NONE || b.rng.percent(50)))
        dir = pos_dir(p->pos, v.next_to->pos);
    return dir == GD_NONE ? 0 : (bot_give(p, 0), player_move(p, dir, true));
}

} // namespace

bool bot_hurt(const player* p, int percent)
{
    return p->hp * 100 < static_cast<int>(player_get_hp_max(p)) * percent;
}

std::uint32_t bot_pack_find(const player* p, item_t type, int id)
{
    for (std::uint32_t oid : p->inventory->content)
        if (const item* it = game_item_get(morvu, oid);
            it && it->type == type && (id < 0 || static_cast<int>(it->id) == id))
            return oid;
    return 0;
}

std::uint32_t bot_pack_known(const player* p, item_t type, int id)
{
    for (std::uint32_t oid : p->inventory->content)
        if (const item* it = game_item_get(morvu, oid);
            it && it->type == type && static_cast<int>(it->id) == id && player_item_identified(p, it))
            return oid;
    return 0;
}

bool bot_on(const player* p, std::initializer_list<sobject_t> kinds)
{
    const sobject_t here = map_sobject_at(here_map(p), p->pos);
    return std::find(kinds.begin(), kinds.end(), here) != kinds.end();
}

void bot_give(const player* p, int key, position at)
{
    bot_ask().command = key;
    const position where = pos_valid(at) ? at : p->pos;
    bot_ask().command_sobject = map_sobject_at(here_map(p), where);
}

int bot_quaff(player* p, std::uint32_t oid)
{
    bot_give(p, 'q');
    bot_ask_state& ask = bot_ask();
    ask.errand = true;
    ask.wanted_item = oid;
    player_quaff(p);
    return 0;
}

int bot_read(player* p, std::uint32_t oid)
{
    bot_give(p, 'r');
    bot_ask_state& ask = bot_ask();
    ask.wanted_item = oid;
    player_read(p);
    return 0;
}

int bot_cast(player* p, spell_id id, position target)
{
    bot_give(p, 'c');
    bot_ask_state& ask = bot_ask();
    ask.errand = true;
    ask.wanted_spell = id;
    ask.wanted_target = target;
    return spell_cast_new(p);
}

int bot_step_towards(bot_player& b, player* p, position target)
{
    direction dir = explore_first_step(b.reach, target);
    if (dir == GD_NONE) {
        const position next = path_first_step(here_map(p), p->pos, target, LE_GROUND);
        if (!pos_valid(next) || pos_identical(next, p->pos))
            return 0;
        dir = pos_dir(p->pos, next);
    }
    // Something too strong in the way: a step aside, so that it follows and the way clears.
    const map* m = here_map(p);
    const monster* blocker = map_get_monster_at(m, pos_move(p->pos, dir));
    if (blocker && bot_too_strong(b, p, blocker) && b.rng.percent(70)) {
        if (const direction aside = free_step(b, p); aside != GD_NONE)
            dir = aside;
        else if (const int turns = unblock(p); turns >= 0)
            return turns;
    }
    bot_give(p, 0);
    return player_move(p, dir, true);
}

unsigned bot_wanted_depth(const bot_player& b, const player* p)
{
    if (b.dive)
        return volcano_bottom;
    // A player who cannot die goes a little deeper than its level, and deeper still as
    // the time runs short.
    if (b.bold)
        return std::min<unsigned>(volcano_bottom, p->level + 1 + morvu->gtime / 1500);
    // Each level of experience, and each few points of armour, is worth a level deeper.
    const int armour = static_cast<int>(player_get_ac(p));
    const int by_level = static_cast<int>(p->level) + armour / 5;
    const int by_hp = static_cast<int>(player_get_hp_max(p)) / 5;
    return static_cast<unsigned>(std::clamp(std::min(by_level, by_hp), 1, volcano_bottom));
}

bool bot_futile(const bot_player& b, const monster* m)
{
    return std::find(b.futile.begin(), b.futile.end(), m->oid) != b.futile.end();
}

bool bot_too_strong(const bot_player& b, const player* p, const monster* m)
{
    if (m->type == MT_FLOATING_EYE || bot_futile(b, m))
        return true;
    // A player who cannot die takes on anything it can kill in a while; others only what
    // dies before they would.
    const int blows = bot_blows_needed(p, m);
    if (b.bold)
        return blows > 40;
    return blows * bot_monster_harm(p, m) > p->hp;
}

void bot_act(bot_player& b)
{
    bot_ask_new_action();
    player* p = morvu->p.get();
    if (!b.started) {
        b.started = true;
        b.caverns_first = b.bold && !b.dive && b.rng.percent(20);
    }
    b.act.was_attacked = false;
    int turns = decide(b, p);
    if (!morvu)
        return;
    // Nothing spends a turn for long: the robot waits, as a stuck player would.
    b.idle = turns ? 0 : b.idle + 1;
    if (b.idle > 20) {
        b.idle = 0;
        turns = 1;
    }
    keep_going(b, morvu->p.get(), turns);
}
