// How the robot fights: it heals before it is in danger, breaks contact with what it
// cannot beat (stairs, teleportation, running), and fights the rest with spells and
// missiles at range and with its weapon up close.
#include <algorithm>

#include "bot_ask.h"
#include "bot_fight.h"
#include "bot_gear.h"
#include "bot_mind.h"
#include "combat/combat.h"
#include "core/game.h"
#include "dungeon/map.h"
#include "dungeon/sobject_actions.h"
#include "items/inventory.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spell_data.h"

namespace {

// Hit points below which a cautious player stops fighting and looks after itself.
int hurt_line(const bot_player& b)
{
    return b.bold ? 30 : 60;
}

bool can_cast(player* p, spell_id id)
{
    return spell_get(p, id) && p->mp >= static_cast<int>(spells[id].level) && !player_effect(p, ET_CONFUSION);
}

// Healing the player knows how to get: a potion it knows, else the healing spell.
bool heal(player* p, int& turns)
{
    if (const std::uint32_t potion = bot_pack_known(p, IT_POTION, PO_HEAL)) {
        turns = bot_quaff(p, potion);
        return true;
    }
    if (can_cast(p, SP_HEL)) {
        turns = bot_cast(p, SP_HEL, pos_invalid);
        return true;
    }
    return false;
}

// Stairs break contact at once: monsters follow only when they stand next to the player.
// A player who cannot die leaves by stairs only when they lead where it is going anyway.
bool take_stairs(const bot_player& b, player* p, int& turns)
{
    const bool up_ok = !b.bold || b.goal == BG_UP || b.goal == BG_TOWN || b.goal == BG_HOME;
    const bool down_ok = !b.bold || b.goal == BG_DOWN;
    if (up_ok && bot_on(p, {LS_STAIRSUP, LS_ELEVATORUP, LS_CAVERNS_EXIT})) {
        bot_give(p, '<');
        turns = player_stairs_up(p);
        return true;
    }
    if (down_ok && bot_on(p, {LS_STAIRSDOWN})) {
        bot_give(p, '>');
        turns = player_stairs_down(p);
        return true;
    }
    return false;
}

// The step away from every threat that leaves the nearest one farthest; none when no step helps.
direction flee_direction(const player* p, const map* m, const std::vector<monster*>& threats)
{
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

// The one open door beside the player, on the side the monsters come from, with
// nothing in its way; none otherwise. Closing it breaks their contact for a while.
position door_towards(const player* p, map* m, const monster* nearest)
{
    position door = pos_invalid;
    for (int d = GD_SW; d < GD_MAX; d++) {
        const position at = pos_move(p->pos, static_cast<direction>(d));
        if (d == GD_CURR || !pos_valid(at) || map_sobject_at(m, at) != LS_OPENDOOR)
            continue;
        if (pos_valid(door))
            return pos_invalid;
        door = at;
    }
    if (!pos_valid(door) || map_is_monster_at(m, door) || inv_length(map_ilist_at(m, door)->get()) > 0)
        return pos_invalid;
    const int from_player = pos_distance(p->pos, nearest->pos);
    return from_player >= 2 && pos_distance(door, nearest->pos) < from_player ? door : pos_invalid;
}

// A fight not worth its risk: what blows have shown cannot be wounded, what is too strong
// by the player's level, and (for a player who can die) what would kill it first.
bool losing(const bot_player& b, const bot_view& v, const monster* m)
{
    return bot_too_strong(b, v.p, m) || (!b.bold && bot_fight_lost(v.p, m, v.threats));
}

// A player who cannot win this fight gets away: stairs, a known scroll of teleportation,
// or running while the monsters are still some steps away.
bool escape(bot_player& b, bot_view& v, int& turns)
{
    if (take_stairs(b, v.p, turns))
        return true;
    if (const position door = door_towards(v.p, v.m, v.threats.front()); pos_valid(door)) {
        bot_give(v.p, 'C', door);
        turns = player_door_close(v.p);
        return true;
    }
    if (const std::uint32_t scroll = bot_pack_known(v.p, IT_SCROLL, ST_TELEPORT)) {
        turns = bot_read(v.p, scroll);
        return true;
    }
    // Stairs close by are the best way out: the monsters can only follow one at a time.
    // The farther the monsters still are, the farther the stairs may be.
    if (const position stairs = bot_way_up(b, v.p); !b.bold && pos_valid(stairs) && b.reach.reached(stairs)
        && b.reach.at(stairs) < std::max(12, 4 * pos_distance(v.p->pos, v.threats.front()->pos))
        && b.rng.percent(80)) {
        if (const int steps = bot_step_towards(b, v.p, stairs); steps > 0) {
            turns = steps;
            return true;
        }
    }
    // Running on foot only helps against what is slower than the player.
    const bool outpaced = std::all_of(v.threats.begin(), v.threats.end(), [&](const monster* m) {
        return monster_speed(m) < player_get_speed(v.p);
    });
    if (const direction away = flee_direction(v.p, v.m, v.threats);
        away != GD_NONE && (outpaced || b.bold) && b.rng.percent(70)) {
        turns = player_move(v.p, away, true);
        return true;
    }
    return false;
}

// The best attack spell the player knows and has the mana for.
spell_id attack_spell(player* p)
{
    if (player_effect(p, ET_CONFUSION))
        return SP_MAX;
    spell_id best = SP_MAX;
    for (const spell& s : p->known_spells) {
        const spell_data& d = spells[s.id];
        const bool aimed = d.type == SC_RAY || d.type == SC_BLAST;
        if (!aimed || d.damage_type == DAM_NONE || p->mp < static_cast<int>(d.level))
            continue;
        if (best == SP_MAX || d.level > spells[best].level)
            best = s.id;
    }
    return best;
}

// A blast hits the caster too when the target stands next to it.
bool safe_to_cast(spell_id id, const player* p, const monster* m)
{
    return spells[id].type != SC_BLAST || pos_distance(p->pos, m->pos) > 2;
}

// At range the robot shoots or casts before the monster closes in.
bool fight_at_range(bot_player& b, bot_view& v, int& turns)
{
    const monster* target = v.threats.front();
    if (bot_can_shoot(v.p) && b.rng.percent(85)) {
        bot_give(v.p, 'f');
        turns = weapon_fire(v.p, target->pos) ? 1 : 0;
        return turns > 0;
    }
    const spell_id id = attack_spell(v.p);
    if (id != SP_MAX && safe_to_cast(id, v.p, target) && b.rng.percent(80)) {
        turns = bot_cast(v.p, id, target->pos);
        return true;
    }
    return false;
}

// Keeps count of the blows against a monster; one that has taken many without losing
// half its hit points is not worth fighting.
void count_blow(bot_player& b, const monster* m)
{
    constexpr unsigned blows_in_vain = 30;
    if (b.foe != m->oid) {
        b.foe = m->oid;
        b.foe_hp = m->hp;
        b.foe_blows = 0;
        return;
    }
    if (++b.foe_blows == blows_in_vain && m->hp * 2 > b.foe_hp)
        b.futile.push_back(m->oid);
}

// In despair, a potion or scroll whose kind the player does not know yet: it may heal or
// carry the player away.
bool try_luck(player* p, int& turns)
{
    for (std::uint32_t oid : p->inventory->content) {
        const item* it = game_item_get(morvu, oid);
        if (!it || player_item_identified(p, it) || item_is_unique(it))
            continue;
        if (it->type == IT_POTION) {
            turns = bot_quaff(p, oid);
            return true;
        }
        if (it->type == IT_SCROLL) {
            turns = bot_read(p, oid);
            return true;
        }
    }
    return false;
}

// Poison that would outlast the player: the spell that cures it, else healing, else, in
// despair, any potion whose kind the player does not know yet.
bool cure_poison(player* p, int& turns)
{
    if (!player_effect(p, ET_POISON) || !bot_hurt(p, 70))
        return false;
    if (can_cast(p, SP_CPO)) {
        turns = bot_cast(p, SP_CPO, pos_invalid);
        return true;
    }
    if (heal(p, turns))
        return true;
    for (std::uint32_t oid : p->inventory->content)
        if (const item* it = game_item_get(morvu, oid);
            it && it->type == IT_POTION && !player_item_identified(p, it) && !item_is_unique(it)) {
            turns = bot_quaff(p, oid);
            return true;
        }
    return false;
}

} // namespace

// --- The odds of a fight ---

namespace {

// What a single attack does on average before armour: a weapon's damage, a bare fist by
// the monster's level and size, teeth and claws by their strength and the monster's level.
int attack_average(const monster* m, const attack& a)
{
    const int difficulty = static_cast<int>(morvu->difficulty);
    const int roll = (difficulty + 1) / 2 + (a.rand + 1) / 2;
    if (a.type == ATT_WEAPON) {
        const item* weapon = m->eq_weapon ? game_item_get(morvu, m->eq_weapon) : nullptr;
        const int fist = 1 + roll + monster_level(m) + ((monster_size(m) - 100) * 2) / 25;
        return weapon ? weapon_damage(weapon) + (a.rand + 1) / 2 : fist;
    }
    if (a.damage == DAM_PHYSICAL)
        return a.base + monster_level(m) + roll;
    return a.base + difficulty / 2 + (a.rand + 1) / 2;
}

} // namespace

int bot_monster_blow(const player* p, const monster* m)
{
    int worst = 0;
    for (const attack& a : monster_data[m->type].attacks) {
        // What steals, paralyses or weakens does no harm to hit points at once.
        if (a.type == ATT_NONE || a.damage > DAM_ELECTRICITY)
            continue;
        int harm = attack_average(m, a);
        if (a.damage == DAM_PHYSICAL)
            harm -= static_cast<int>(player_get_ac(p));
        worst = std::max(worst, harm);
    }
    return worst;
}

int bot_monster_harm(const player* p, const monster* m)
{
    const int blow = bot_monster_blow(p, m);
    return (blow * monster_speed(m) + player_get_speed(p) - 1) / std::max(1, player_get_speed(p));
}

int bot_blows_needed(const player* p, const monster* m)
{
    const int chance = std::max(5, combat_chance_player_to_monster_hit(p, m, true));
    const damage_min_max range = damage_calc_min_max(p, m->type);
    const int average = std::max(1, (range.min_damage + range.max_damage) / 2);
    return 1 + m->hp * 100 / (chance * average);
}

bool bot_fight_lost(const player* p, const monster* foe, const std::vector<monster*>& around)
{
    int harm = 0;
    for (const monster* m : around)
        if (m == foe || pos_distance(p->pos, m->pos) <= 2)
            harm += bot_monster_harm(p, m);
    if (std::find(around.begin(), around.end(), foe) == around.end())
        harm += bot_monster_harm(p, foe);
    // Monsters do not miss: what they take in the turns the player needs, against what
    // the player has left.
    return bot_blows_needed(p, foe) * harm >= p->hp;
}

bool bot_survive(bot_player& b, bot_view& v, int& turns)
{
    if (!b.bold && cure_poison(v.p, turns))
        return true;
    if (!bot_hurt(v.p, hurt_line(b)))
        return false;
    if (b.rng.percent(90) && heal(v.p, turns))
        return true;
    // A player who cannot die has no need to run.
    if (v.threats.empty() || b.bold)
        return false;
    const bool badly = bot_hurt(v.p, hurt_line(b) - 15) || (v.next_to && losing(b, v, v.next_to));
    if (badly && escape(b, v, turns))
        return true;
    return v.next_to && bot_hurt(v.p, 35) && try_luck(v.p, turns);
}

bool bot_fight(bot_player& b, bot_view& v, int& turns)
{
    if (v.threats.empty())
        return false;
    if (bot_draw_weapon(b, v, turns))
        return true;
    if (v.next_to) {
        // What is too strong for it a player who cannot die walks away from, towards its
        // goal, unless blows have shown it cannot get past: then it leaves as others do.
        if (bot_too_strong(b, v.p, v.next_to) && b.bold && !bot_futile(b, v.next_to))
            return false;
        if (losing(b, v, v.next_to) && b.rng.percent(60) && escape(b, v, turns))
            return true;
        // Spells that hit a monster beside the player: a ray does.
        const spell_id id = attack_spell(v.p);
        if (id != SP_MAX && safe_to_cast(id, v.p, v.next_to) && b.rng.percent(25)) {
            turns = bot_cast(v.p, id, v.next_to->pos);
            return true;
        }
        count_blow(b, v.next_to);
        bot_give(v.p, 0);
        turns = player_move(v.p, pos_dir(v.p->pos, v.next_to->pos), true);
        return true;
    }
    if (fight_at_range(b, v, turns))
        return true;
    const monster* nearest = v.threats.front();
    // What it would lose to a careful player leaves before it comes close.
    if (losing(b, v, nearest))
        return !b.bold && b.rng.percent(80) && escape(b, v, turns);
    // Waiting for it lets the first blow be the player's.
    if (pos_distance(v.p->pos, nearest->pos) <= 2 && b.rng.percent(50)) {
        bot_give(v.p, 's');
        turns = player_search(v.p);
        return true;
    }
    turns = bot_step_towards(b, v.p, nearest->pos);
    return turns > 0;
}
