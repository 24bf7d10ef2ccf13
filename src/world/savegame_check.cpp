// The values of a restored game held to the ranges the game's rules keep them in.
#include <algorithm>
#include <map>

#include "combat/effects.h"
#include "core/stored.h"
#include "dungeon/spheres.h"
#include "items/inventory.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spells.h"
#include "world/savegame_check.h"

namespace {

// Far below the limits of the integer types, far above what a game reaches.
constexpr std::int64_t attribute_max = 1000;
// Bounds hit points and mana in both directions, since the player's current values may lie
// anywhere in -points_max..points_max while the maxima stay at zero or above.
constexpr std::int64_t points_max = 1000000;
constexpr std::int64_t gold_max = 1000000000;
constexpr std::int64_t experience_max = 1000000000;
constexpr std::int64_t level_max = 100;
constexpr std::int64_t speed_max = 1000;
constexpr std::int64_t movement_max = 10000;
constexpr std::int64_t bonus_max = 100;
constexpr std::int64_t carats_max = 10000;
constexpr std::int64_t count_max = 10000;
// Effect amounts share the limit named by EFFECT_AMOUNT_MAX rather than a number of their own.
constexpr std::int64_t amount_max = EFFECT_AMOUNT_MAX;
constexpr std::int64_t turns_max = 1000000;

// Both bounds are inclusive. Unsigned 32-bit fields widen to int64 without loss, so a negative
// lower bound such as -points_max compares correctly against them.
bool within(std::int64_t value, std::int64_t lo, std::int64_t hi)
{
    return value >= lo && value <= hi;
}

bool player_values_hold(const player* p)
{
    // The current attributes and the original ones in stats are each held to 0..attribute_max.
    for (std::uint32_t a : {p->strength, p->intelligence, p->wisdom, p->constitution, p->dexterity})
        if (!within(a, 0, attribute_max))
            return false;
    const player_stats& s = p->stats;
    for (std::uint32_t a : {s.str_orig, s.int_orig, s.wis_orig, s.con_orig, s.dex_orig})
        if (!within(a, 0, attribute_max))
            return false;
    // A known spell needs a knowledge of at least 1, so an entry with knowledge 0 rejects the
    // whole game.
    for (const spell& sp : p->known_spells)
        if (!within(sp.knowledge, 1, level_max))
            return false;
    // The level must be at least 1, but the recorded maximum level and experience may be 0. A name
    // is optional; when present it must be printable.
    return within(p->level, 1, level_max) && within(s.max_level, 0, level_max)
        && within(p->experience, 0, experience_max) && within(s.max_xp, 0, experience_max)
        && within(p->hp, -points_max, points_max) && within(p->hp_max, 0, points_max)
        && within(p->mp, -points_max, points_max) && within(p->mp_max, 0, points_max)
        && within(p->regen_counter, 0, points_max) && within(p->speed, 0, speed_max)
        && within(p->movement, 0, movement_max) && within(p->bank_account, 0, gold_max)
        && within(p->bank_ieslvtb, 0, gold_max) && within(p->outstanding_taxes, 0, gold_max)
        && within(p->godly_goodwill, -gold_max, gold_max) && (!p->name || stored::printable(*p->name));
}

bool item_values_hold(const item& it)
{
    // A gem's bonus is read as carats, 0..carats_max, while any other item's bonus is
    // -bonus_max..bonus_max. For example, a gem with bonus -1 fails.
    const bool gem = it.type == IT_GEM;
    const bool gold = it.type == IT_GOLD;
    // Gold may count up to gold_max and its id is held to the same bound; every other item counts
    // 1..count_max.
    return within(it.bonus, gem ? 0 : -bonus_max, gem ? carats_max : bonus_max)
        && within(it.count, 1, gold ? gold_max : count_max) && (!gold || within(it.id, 0, gold_max))
        && (!it.notes || stored::printable(*it.notes));
}

bool effect_values_hold(const effect& e)
{
    return within(e.amount, -amount_max, amount_max) && within(e.turns, 0, turns_max);
}

bool monster_values_hold(const monster& m)
{
    // A monster needs at least 1 hit point, since a saved game holds no dead monsters. Its sight
    // is bounded by the map's width.
    return within(m.hp_max, 1, points_max) && within(m.hp, 1, points_max) && within(m.movement, -movement_max, movement_max)
        && within(m.visrange, 0, MAP_MAX_X) && within(m.number, 0, turns_max);
}

// Every effect has one holder: an item's effect lists its item, any other is listed once by
// the player or a monster. A worn item's effects are listed by its wearer too, once.
bool effects_held_once(const game* g)
{
    // by_items counts how often items list each effect id; by_wearers counts how often the player
    // and the monsters do.
    std::map<std::uint32_t, int> by_items, by_wearers;
    for (const auto& [id, it] : g->items)
        if (it->effects)
            for (std::uint32_t eid : *it->effects) {
                const effect* e = g->effects.find(eid);
                // The post-increment yields the earlier count, so a second item listing the same
                // effect fails. The effect's own item field must also name this item.
                if (!e || e->item != id || by_items[eid]++)
                    return false;
            }
    const auto count = [&by_wearers](const effect_list& list) {
        for (std::uint32_t eid : list)
            by_wearers[eid]++;
    };
    // An effect listed by the player and again by a monster reaches a count of 2 and is rejected
    // below.
    count(g->p->effects);
    for (const auto& [id, m] : g->monsters)
        count(m->effects);
    // A wearer listing an id that no effect has also fails.
    for (const auto& [eid, n] : by_wearers)
        if (n > 1 || !g->effects.contains(eid))
            return false;
    // An effect with an item must have been listed by items, and one without must have been listed
    // by a wearer. An effect nobody lists fails.
    return std::all_of(g->effects.begin(), g->effects.end(), [&](const auto& entry) {
        return entry.second->item ? by_items.contains(entry.first) : by_wearers.contains(entry.first);
    });
}

} // namespace

bool game_values_hold(const game* g)
{
    // Each stored highest id must stay within ID_LIMIT so that ids issued after loading still fit.
    if (g->item_max_id > ID_LIMIT || g->effect_max_id > ID_LIMIT || g->monster_max_id > ID_LIMIT)
        return false;
    // Stops at the first failing group. The player and the holding of effects are checked before
    // the per-object ranges.
    if (!player_values_hold(g->p.get()) || !effects_held_once(g))
        return false;
    // Each sphere must have at least one turn of lifetime left.
    for (const auto& s : g->spheres)
        if (!within(s->lifetime, 1, turns_max))
            return false;
    return std::all_of(g->items.begin(), g->items.end(), [](const auto& e) { return item_values_hold(*e.second); })
        && std::all_of(g->effects.begin(), g->effects.end(), [](const auto& e) { return effect_values_hold(*e.second); })
        && std::all_of(g->monsters.begin(), g->monsters.end(), [](const auto& e) { return monster_values_hold(*e.second); });
}
