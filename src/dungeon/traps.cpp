// Traps.
#include "dungeon/traps.h"

#include <algorithm>

#include "combat/combat.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/random.h"
#include "dungeon/map.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monster_move.h"
#include "monsters/monsters.h"
#include "player/player.h"

namespace {

// Poison from traps is milder in the upper levels and harmless in town.
int modified_effect_chance(trap_t trap, effect_t et, unsigned depth)
{
    const int base = traps[trap].effect_chance;
    // Only poison at depth 4 or less is scaled: the arrow trap's 50 at depth 2 becomes 50 * 2 / 5
    // = 20, and at depth 0 it becomes 0.
    if (et == ET_POISON && depth <= 4)
        return base * static_cast<int>(depth) / 5;
    return base;
}

// The trap's name in the messages about it.
std::string name(trap_t trap) { return trap_description(trap).value_or(""); }

} // namespace

std::optional<std::string> trap_description(trap_t t)
{
    // TT_NONE has no description and values from TT_MAX on lie past the table; name() turns this
    // empty result into an empty string.
    if (t == TT_NONE || t >= TT_MAX)
        return std::nullopt;
    return std::string(noun_phrase(_(traps[t].description), ART_NONE, GC_NOM, false, false));
}

std::string trap_description_art(trap_t t, article_t article, grammar_case gcase)
{
    morvu_assert(t != TT_NONE && t < TT_MAX);
    return noun_phrase(_(traps[t].description), article, gcase, false, false);
}

int player_trap_trigger(player* p, trap_t trap, bool force)
{
    // Levitation carries the player over pits and trapdoors, as flying carries monsters.
    if (player_effect(p, ET_LEVITATION) && (trap == TT_PIT || trap == TT_SPIKEDPIT || trap == TT_TRAPDOOR))
        return 0;
    const trap_data& kind = traps[trap];
    const unsigned depth = p->pos.z;
    // Memory of this cell, indexed level, row, column; whether it already records this trap sets
    // both the odds and the messages below.
    player_tile_memory& mem = p->memory[p->pos.z][p->pos.y][p->pos.x];
    const int dex = player_get_dex(p);
    const int burden = player_effect(p, ET_BURDENED);

    int base = kind.chance;
    // A known trap springs less often: dex 12 gives (22 - 12) / 2 = 5, and dex 22 or more gives 0;
    // an unknown one uses the table chance.
    if (mem.trap == trap)
        base = dex <= 21 ? (22 - dex) / 2 : 0;

    // Burden adds to the odds, capped at 100; force skips the roll entirely.
    if (!force && !chance(std::min(100, burden + base))) {
        if (mem.trap == trap) {
            log_add_entry(morvu->log.get(), _("You evade the %s."), name(trap).c_str());
        } else if (dex > 12 && chance((dex - 12) / 2)) {
            log_add_entry(morvu->log.get(), _("You notice there's %s here!"),
                          trap_description_art(trap, ART_INDEF, GC_NOM).c_str());
            mem.trap = trap;
        }
        return 0;
    }

    log_add_entry(morvu->log.get(), "%s", _(kind.p_message));
    mem.trap = trap;

    if (kind.damage) {
        // Burden widens the roll and depth adds a flat amount.
        const int amount = rand_1n(burden + kind.damage) + static_cast<int>(depth);
        player_damage_take(p, damage_new(DAM_PHYSICAL, ATT_NONE, amount, DAMO_TRAP, nullptr), PD_TRAP, trap);
    }

    switch (trap) {
    case TT_TRAPDOOR:
        player_map_enter(p, game_map(morvu, depth + 1), true);
        // The fall counts as one extra turn; every other case returns 0.
        return 1;
    case TT_TELEPORT:
        if (const position target = map_find_space(game_map(morvu, depth), LE_MONSTER, false); pos_valid(target))
            p->pos = target;
        return 0;
    case TT_MANADRAIN:
        // At most half the mana goes; with 1 or less nothing happens.
        if (p->mp > 1)
            p->mp -= rand_1n(p->mp / 2);
        return 0;
    case TT_SPIKEDPIT:
        // Rolled with the plain pit's chance; the break then lets the spiked pit's own poison be
        // rolled below.
        if (chance(modified_effect_chance(TT_PIT, ET_TRAPPED, depth)))
            player_effect_add(p, effect_new(ET_TRAPPED));
        break;
    default:
        break;
    }

    // Trapdoor, teleport and mana drain have returned already; the rest roll their effect at the
    // depth-adjusted chance.
    if (kind.effect_t != ET_NONE && chance(modified_effect_chance(trap, kind.effect_t, depth))) {
        if (kind.e_message)
            log_add_entry(morvu->log.get(), "%s", _(kind.e_message));
        player_effect_add(p, effect_new(kind.effect_t));
    }
    return 0;
}

monster* monster_trap_trigger(monster* m)
{
    morvu_assert(m != nullptr);
    map* mp = game_map(morvu, m->pos.z);
    const trap_t trap = map_trap_at(mp, m->pos);
    const trap_data& kind = traps[trap];
    // Flyers and levitators pass over all but sleeping gas; a monster never counts as knowing a
    // trap, so the table chance alone decides.
    if ((monster_flags(m, FLY) || monster_effect(m, ET_LEVITATION)) && trap != TT_SLEEPGAS)
        return m;
    if (!chance(kind.chance))
        return m;

    // Only a trap sprung in the player's sight is learned by the player.
    if (kind.m_message && monster_in_sight(m)) {
        log_add_entry(morvu->log.get(), _(kind.m_message), monster_get_name_art(m, ART_DEF, GC_NOM, true).c_str());
        morvu->p->memory[m->pos.z][m->pos.y][m->pos.x].trap = trap;
    }

    switch (trap) {
    case TT_TRAPDOOR:
        // On the deepest level nothing happens.
        if (m->pos.z + 1 < MAP_MAX)
            monster_level_enter(m, game_map(morvu, m->pos.z + 1));
        break;
    case TT_TELEPORT:
        if (const position target = map_find_space(mp, LE_MONSTER, false); pos_valid(target))
            monster_pos_set(m, mp, target);
        break;
    case TT_SPIKEDPIT:
        if (chance(traps[TT_PIT].effect_chance))
            monster_effect_add(m, effect_new(ET_TRAPPED));
        // After the depth-blind trapped roll, the spiked pit falls through and, like every monster
        // trap with an effect, applies that effect without a roll.
        [[fallthrough]];
    default:
        if (kind.effect_t != ET_NONE)
            monster_effect_add(m, effect_new(kind.effect_t));
        break;
    }

    // Unlike the player's, monster damage has no depth or burden term; the caller receives what
    // monster_damage_take returns in place of m.
    if (kind.damage)
        return monster_damage_take(m, damage_new(DAM_PHYSICAL, ATT_NONE, rand_1n(kind.damage), DAMO_TRAP, nullptr));
    return m;
}

int trap_disarm(player* p)
{
    map* m = game_map(morvu, p->pos.z);
    const trap_t trap = map_trap_at(m, p->pos);
    if (trap == TT_NONE) {
        log_add_entry(morvu->log.get(), "%s", _("There is no trap here."));
        return 0;
    }
    if (trap == TT_PIT || trap == TT_SPIKEDPIT) {
        log_add_entry(morvu->log.get(), _("How do you think you can disable %s? Fill it with rubble?"),
                      trap_description_art(trap, ART_INDEF, GC_ACC).c_str());
        return 0;
    }

    const bool magical = trap == TT_TELEPORT || trap == TT_MANADRAIN;
    const int chance_of = traps[trap].chance;
    // Teleport and mana drain use intelligence, the others dexterity. Arrow trap (75), level 5,
    // dex 15: (2 + 5 + 15) / 2 = 11 percent.
    const int skill = ((100 - chance_of) / 10 + static_cast<int>(p->level) + (magical ? player_get_int(p) : player_get_dex(p))) / 2;
    // The attempt takes chance / 5 turns, 15 for a chance of 75; an interruption ends it.
    if (!player_make_move(p, chance_of / 5, true, _("disabling the %s"), name(trap).c_str()))
        return 0;

    if (chance(skill)) {
        log_add_entry(morvu->log.get(), magical ? _("You manage to dispel the %s!") : _("You manage to disarm the %s!"),
                      name(trap).c_str());
        map_trap_set(m, p->pos, TT_NONE);
        p->memory[p->pos.z][p->pos.y][p->pos.x].trap = TT_NONE;
        if (trap == TT_ARROW && chance(34)) {
            item* arrows = item_new(IT_AMMO, AMT_ARROW);
            arrows->count = static_cast<unsigned>(rand_1n(6));
            inv_add(map_ilist_at(m, p->pos), arrows);
        }
        return 0;
    }
    // A failure may still spring the trap at its table chance, forced so it cannot be evaded; that
    // trigger's extra turns are returned.
    if (chance(chance_of)) {
        log_add_entry(morvu->log.get(), _("You accidentally trigger the %s."), name(trap).c_str());
        return player_trap_trigger(p, trap, true);
    }
    log_add_entry(morvu->log.get(), _("You fail to disarm the %s."), name(trap).c_str());
    return 0;
}
