// How the robot keeps moving: a level is explored only as long as it pays, and a player
// who cannot die, held in one place by monsters, walks on past them rather than trading
// blows for ever.
#include <algorithm>

#include "bot_mind.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "dungeon/sobject_actions.h"
#include "items/inventory.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spell_data.h"

namespace {

// Turns a player spends on one level before it stops exploring it: thirteen levels and
// the way home must fit into the time limit.
constexpr std::uint32_t level_turns_max = 2000;
// Actions on one cell before a player who cannot die walks on, and
// the actions it then spends walking rather than fighting.
constexpr unsigned stuck_actions_max = 40;
constexpr unsigned breakout_actions = 30;

bool free_cell(const player* p, const map* m, position pos)
{
    return pos_valid(pos) && explore_walkable(p, pos) && map_pos_passable(m, pos) && !map_is_monster_at(m, pos);
}

// The free neighbouring cell that brings the player nearest the target, a random one among
// the equally good; the first step of the remembered way when it is free.
direction step_past(bot_player& b, const player* p, const map* m, position target)
{
    if (const direction first = explore_first_step(b.reach, target);
        first != GD_NONE && free_cell(p, m, pos_move(p->pos, first)))
        return first;
    direction best[8];
    unsigned n = 0;
    int best_dist = 1 << 20;
    for (int d = GD_SW; d < GD_MAX; d++) {
        const position to = pos_move(p->pos, static_cast<direction>(d));
        if (d == GD_CURR || !free_cell(p, m, to))
            continue;
        const int dist = pos_valid(target) ? pos_distance(to, target) : 0;
        if (dist < best_dist) {
            best_dist = dist;
            n = 0;
        }
        if (dist == best_dist)
            best[n++] = static_cast<direction>(d);
    }
    return n ? best[b.rng.below(n)] : GD_NONE;
}

// The stairs underfoot, when they lead where the robot is going.
int stairs_on_the_way(const bot_player& b, player* p)
{
    const bool up = b.goal == BG_UP || b.goal == BG_TOWN || b.goal == BG_HOME;
    if (up && bot_on(p, {LS_STAIRSUP, LS_ELEVATORUP, LS_CAVERNS_EXIT})) {
        bot_give(p, '<');
        return player_stairs_up(p);
    }
    if (b.goal == BG_DOWN && bot_on(p, {LS_STAIRSDOWN, LS_ELEVATORDOWN})) {
        bot_give(p, '>');
        return player_stairs_down(p);
    }
    return -1;
}

// The spell that sends the monster in the way elsewhere.
int teleport_away(player* p, const monster* blocker)
{
    const bool can = blocker && spell_get(p, SP_TEL) && p->mp >= static_cast<int>(spells[SP_TEL].level)
                     && !player_effect(p, ET_CONFUSION);
    return can ? bot_cast(p, SP_TEL, blocker->pos) : -1;
}

// Hemmed in on every side: a scroll or potion not yet known may carry the player away.
int try_the_unknown(player* p)
{
    for (std::uint32_t oid : p->inventory->content) {
        const item* it = game_item_get(morvu, oid);
        if (!it || player_item_identified(p, it) || item_is_unique(it))
            continue;
        if (it->type == IT_SCROLL)
            return bot_read(p, oid);
        if (it->type == IT_POTION)
            return bot_quaff(p, oid);
    }
    return -1;
}

// A scroll of teleportation, the spell that sends the monster away, or in despair whatever
// scroll or potion is not yet known; -1 when the pack and the mind hold none of them.
int teleport(player* p, const monster* blocker)
{
    if (const std::uint32_t scroll = bot_pack_known(p, IT_SCROLL, ST_TELEPORT))
        return bot_read(p, scroll);
    if (const int cast = teleport_away(p, blocker); cast >= 0)
        return cast;
    return try_the_unknown(p);
}

} // namespace

position bot_sweep_target(bot_player& b, const player* p)
{
    constexpr int far_enough = 12;
    const bool still_good = pos_valid(b.sweep) && b.sweep.z == p->pos.z && b.reach.reached(b.sweep)
                            && !pos_identical(b.sweep, p->pos);
    if (still_good)
        return b.sweep;
    b.sweep = pos_invalid;
    for (int tries = 0; tries < 64; tries++) {
        const position pos = pos_new(static_cast<int>(b.rng.below(MAP_MAX_X)),
                                     static_cast<int>(b.rng.below(MAP_MAX_Y)), p->pos.z);
        if (b.reach.reached(pos) && b.reach.at(pos) >= far_enough) {
            b.sweep = pos;
            break;
        }
    }
    return b.sweep;
}

void bot_note_progress(bot_player& b, const player* p)
{
    if (p->pos.z != b.level_z) {
        b.level_z = p->pos.z;
        b.level_since = morvu->gtime;
        b.breakout = 0;
    }
    if (p->pos.z > 0 && morvu->gtime > b.level_since + level_turns_max)
        b.explored[static_cast<std::size_t>(p->pos.z)] = true;
    if (pos_identical(p->pos, b.stuck_at)) {
        b.stuck_actions++;
        return;
    }
    b.stuck_at = p->pos;
    b.stuck_actions = 0;
}

bool bot_get_past(bot_player& b, bot_view& v, int& turns)
{
    if (!b.bold)
        return false;
    // Held by what it sees or by what it cannot see, which it only keeps bumping into.
    if (b.breakout == 0 && b.stuck_actions >= stuck_actions_max)
        b.breakout = breakout_actions;
    if (b.breakout == 0)
        return false;
    b.breakout--;
    if (const int left = stairs_on_the_way(b, v.p); left >= 0) {
        turns = left;
        return true;
    }
    // Hemmed in on every side: magic, last because a blow cuts a reading short.
    const direction dir = step_past(b, v.p, v.m, bot_heading(b, v));
    if (dir == GD_NONE) {
        turns = teleport(v.p, v.next_to);
        return turns >= 0;
    }
    bot_give(v.p, 0);
    turns = player_move(v.p, dir, true);
    return true;
}
