// Player turns: spending time, moving, attacking, arriving on levels, picking up, searching.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <iterator>

#include "combat/combat.h"
#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/i18n.h"
#include "core/program.h"
#include "core/random.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "dungeon/sobject_actions.h"
#include "dungeon/sobjects.h"
#include "dungeon/traps.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/quiver.h"
#include "items/weapons.h"
#include "monsters/monster_attack.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "world/world.h"

namespace {

// Counts down the player's effects by one world turn.
void player_effects_expire(player* p)
{
    // Trapped effects are skipped here: player_movement_possible counts them down only when the
    // player tries to move. An effect that runs out is removed; wall walk or levitation with
    // exactly 5 turns left warns and sets attacked, so an interruptible player_make_move stops to
    // ask whether to go on.
    effect_list_walk(p->effects, [p](std::uint32_t id) {
        effect* e = game_effect_get(morvu, id);
        if (!e || e->type == ET_TRAPPED)
            return;
        if (effect_expire(e) == -1) {
            player_effect_del(p, e);
            return;
        }
        if (e->turns != 5)
            return;
        if (e->type == ET_WALL_WALK) {
            log_add_entry(morvu->log.get(), "`LUMINOUS_RED`%s`end`", _("Your attunement to the walls is fading!"));
            p->attacked = true;
        } else if (e->type == ET_LEVITATION) {
            log_add_entry(morvu->log.get(), "`LUMINOUS_RED`%s`end`", _("You are starting to drift towards the ground!"));
            p->attacked = true;
        }
    });
}

void player_regenerate(player* p)
{
    // Regeneration fires only when the counter is at 0, then resets it to difficulty * 8 + 22;
    // counting down one per world turn, that is one gain every 23 world turns at difficulty 0 and
    // every 39 at difficulty 2.
    if (p->regen_counter > 0) {
        p->regen_counter--;
        return;
    }
    p->regen_counter = morvu->difficulty * 8u + 22u;
    // Drained regeneration never takes hit points or mana away.
    if (p->hp < static_cast<int>(player_get_hp_max(p)))
        player_hp_gain(p, std::max(1 + player_effect(p, ET_INC_HP_REGEN), 0));
    if (p->mp < static_cast<int>(player_get_mp_max(p)))
        player_mp_gain(p, std::max(1 + player_effect(p, ET_INC_MP_REGEN), 0));
}

void player_suffer_poison(player* p)
{
    const effect* poison = player_effect_get(p, ET_POISON);
    if (!poison || poison->amount < 1)
        return;
    // Stronger poison strikes more often and harder, timed from poison->start: amount 3 gives freq
    // 5 and dmg 1, amount 15 gives freq 1 and dmg 2, amount 30 gives freq 1 and dmg 3, each hit
    // adding the difficulty.
    const int freq = 15 / std::min(poison->amount, 15);
    const int dmg = poison->amount / 15 + 1;
    if ((morvu->gtime - poison->start) % static_cast<unsigned>(freq) != 0)
        return;
    // The poison, once told, interrupts nothing until the hit points run low.
    const bool attacked = p->attacked;
    player_damage_take(p, damage_new(DAM_POISON, ATT_NONE, dmg + morvu->difficulty, DAMO_NONE, nullptr), PD_EFFECT,
                       ET_POISON);
    // Restoring the earlier flag keeps the poison damage from interrupting an action; once hit
    // points are at a quarter of the maximum or less, the flag set by the damage stays.
    if (p->hp > static_cast<int>(player_get_hp_max(p)) / 4)
        p->attacked = attacked;
}

void player_suffer_clumsiness(player* p)
{
    // Needs clumsiness, a wielded weapon and a passing chance(33) roll each world turn; the weapon
    // is unequipped and then laid down.
    if (!player_effect(p, ET_CLUMSINESS) || !p->eq_weapon || !chance(33))
        return;
    item* weapon = game_item_get(morvu, p->eq_weapon);
    player_item_unequip(p, nullptr, weapon, true);
    log_add_entry(morvu->log.get(), "`LIGHT_MAGENTA`%s`end`", _("You are unable to hold your weapon."));
    player_item_lay_down(p, weapon);
}

void player_suffer_itching(player* p)
{
    if (!player_effect(p, ET_ITCHING) || !chance(50))
        return;
    // With enchantable false any worn armour slot may be picked; with none worn nothing happens.
    std::uint32_t* slot = player_get_random_armour(p, false);
    if (!slot)
        return;
    item* armour = game_item_get(morvu, *slot);
    log_add_entry(morvu->log.get(), "`LIGHT_MAGENTA`%s`end`", _("The hysteria of itching forces you to remove your armour!"));
    player_item_unequip(p, nullptr, armour, true);
    player_item_lay_down(p, armour);
}

// Where the player arrives on map `to` coming from map `from`.
sobject_t arrival_object(unsigned from, unsigned to)
{
    // On the first turn of a game, arrival on map 0 is at home. Maps 0 and 11 are linked by the
    // elevator in both directions. Otherwise, moving to a smaller map number lands on the down
    // stairs, or the caverns entry on map 0, and moving to a larger one lands on the up stairs, or
    // the caverns exit on map 1; from 3 to 2 gives LS_STAIRSDOWN, from 1 to 0 LS_CAVERNS_ENTRY.
    if (to == 0 && morvu->gtime == 1)
        return LS_HOME;
    if (from == 0 && to == 11)
        return LS_ELEVATORUP;
    if (from == 11 && to == 0)
        return LS_ELEVATORDOWN;
    if (to < from)
        return to == 0 ? LS_CAVERNS_ENTRY : LS_STAIRSDOWN;
    return to == 1 ? LS_CAVERNS_EXIT : LS_STAIRSUP;
}

// A blow may break the wielded weapon.
void weapon_break_maybe(player* p, item* weapon)
{
    // item_fragility sets the odds. The name is taken while the item still exists; the weapon is
    // then unequipped, taken out of the inventory and destroyed, in that order, and counted in
    // weapons_wasted.
    if (!chance(item_fragility(weapon)))
        return;
    const std::string name = noun_phrase(_(weapons[weapon->id].name), ART_POSS, GC_NOM, false, true);
    log_add_entry(morvu->log.get(), _("`LIGHT_MAGENTA`%s breaks!`end`"), name.c_str());
    player_item_unequip(p, nullptr, weapon, true);
    inv_del_element(&p->inventory, weapon);
    item_destroy(weapon);
    p->stats.weapons_wasted++;
}

bool is_threat_in_view(const player* p)
{
    return !player_visible_threats(p, true).empty();
}

// One world turn and what it does to the player.
void world_turn(player* p)
{
    // The order matters: effects expire before regeneration and poison read them, so a poison that
    // ends this turn deals no more damage.
    game_spin_the_wheel(morvu);
    player_effects_expire(p);
    player_regenerate(p);
    player_suffer_poison(p);
    player_suffer_clumsiness(p);
    player_suffer_itching(p);
}

// A player turn costs 100 movement points: a slow player waits several world
// turns for them. Below the slowest speed of the scale the player still acts
// at that speed's pace, so that no amount of slowness stops the clock.
constexpr int max_world_turns = 100 / XSLOW;

} // namespace

bool player_make_move(player* p, int turns, bool interruptible, const char* desc, ...)
{
    // Zero or negative turns spend nothing and report false; with no game or no player the call
    // reports true without doing anything.
    if (turns <= 0)
        return false;
    if (!morvu || !morvu->p)
        return true;
    morvu_assert(p == morvu->p.get());

    // Cleared so that only events during these turns interrupt the action; an interruptible action
    // also resets poison_told.
    p->attacked = false;
    if (interruptible)
        p->poison_told = false;
    std::string description;
    if (desc) {
        va_list args;
        va_start(args, desc);
        description = vstrf(desc, args);
        va_end(args);
    }

    std::optional<show_notice> notice;
    // Actions over 10 turns that have a description show a notice, kept for as long as the
    // optional holds it, that is, until the function returns.
    if (turns > 10 && desc)
        notice.emplace(strf(_("You are %s."), description.c_str()));

    // Each iteration is one player turn. Points are spent first; with 100 or more left, the player
    // acts again before any world turn and only dead monsters are cleared. At 250 points the first
    // turn leaves 150 and is free, the second leaves 50 and runs world turns.
    for (int left = turns; left > 0; left--) {
        if (p->movement >= 100)
            p->movement -= 100;
        if (p->movement >= 100) {
            // A free turn: the player acts before the world.
            game_remove_dead_monsters(morvu);
            continue;
        }

        // Time stop adds the player's speed to the points without running world turns; on the turn
        // the effect expires it is removed and the normal world turns follow.
        if (effect* stop = player_effect_get(p, ET_TIMESTOP)) {
            p->movement += static_cast<std::uint32_t>(std::max(player_get_speed(p), 0));
            if (effect_expire(stop) != -1)
                continue;
            player_effect_del(p, stop);
        }

        // World turns run until the points reach 100 again, at most max_world_turns of them.
        for (int world = 0; world < max_world_turns; world++) {
            world_turn(p);
            if (p->movement >= 100)
                break;
        }
        // Held to the slowest pace, the player gets its full turn; points short of it
        // would carry over and let a slower player act more often.
        p->movement = std::max(p->movement, 100u);

        // The last turn returns at once, without a pause or a question.
        if (left == 1)
            break;

        // Uninterruptible actions and interrupted ones redraw every turn; with more than 10 turns
        // left the pause is short, near the end it is long.
        if (!interruptible || p->attacked) {
            show_repaint();
            show_pause(left > 10 ? 1 : 50);
        }

        if (p->attacked && interruptible) {
            const std::string question = desc ? strf(_("Do you want to continue %s?"), description.c_str())
                                              : std::string(_("Do you want to continue?"));
            // Declining ends the action early with false; a description is logged as stopped.
            if (!ask_yesno(question.c_str())) {
                if (desc)
                    log_add_entry(morvu->log.get(), _("You stop %s."), description.c_str());
                p->attacked = false;
                return false;
            }
        }
        p->attacked = false;
    }
    return true;
}

bool player_movement_possible(player* p)
{
    // Overstrain and paralysis refuse the move without spending time. A pit costs one turn on each
    // try: the trap effect counts down only here, and even the try that climbs out loses that
    // turn.
    if (player_effect(p, ET_OVERSTRAINED)) {
        log_add_entry(morvu->log.get(), "%s", _("You cannot move as long you are overstrained."));
        return false;
    }
    if (player_effect(p, ET_PARALYSIS)) {
        log_add_entry(morvu->log.get(), "%s", _("You can't move!"));
        return false;
    }
    if (effect* trapped = player_effect_get(p, ET_TRAPPED)) {
        if (effect_expire(trapped) == -1) {
            log_add_entry(morvu->log.get(), "%s", _("You climb out of the pit!"));
            player_effect_del(p, trapped);
        } else {
            log_add_entry(morvu->log.get(), "%s", _("You're trapped in a pit!"));
        }
        player_make_move(p, 1, false, nullptr);
        return false;
    }
    return true;
}

int player_move(player* p, direction dir, bool open_door)
{
    if (!player_movement_possible(p))
        return 0;
    if (player_effect(p, ET_CONFUSION))
        dir = static_cast<direction>(rand_1n(10));

    const position target = pos_move(p->pos, dir);
    if (!pos_valid(target))
        return 0;
    map* m = game_map(morvu, p->pos.z);

    // With open_door set, a closed door in the way is opened instead of entered.
    if (open_door && map_sobject_at(m, target) == LS_CLOSEDDOOR)
        return player_door_open(p, dir);

    // An unnoticed monster is revealed and the turn spent; any monster not serving is attacked; a
    // servant swaps places with the player.
    if (monster* mon = map_get_monster_at(m, target)) {
        if (mon->unknown) {
            log_add_entry(morvu->log.get(), _("Wait! That is %s!"), monster_get_name_art(mon, ART_INDEF, GC_NOM, false).c_str());
            monster_unknown_set(mon, false);
            return 1;
        }
        if (mon->action != MA_SERVE)
            return player_attack(p, mon);
        // A servant swaps places only when each may stand where the other stands.
        const position from = p->pos;
        if (!player_pos_accessible(p, m, target)) {
            log_add_entry(morvu->log.get(), _("You cannot go where %s stands."),
                          monster_get_name_art(mon, ART_DEF, GC_ACC, false).c_str());
            return 0;
        }
        // The servant is checked against the player's current cell, the one it would move to.
        if (!map_takes_monster(m, from, monster_placement_kind(mon), pos_invalid)) {
            log_add_entry(morvu->log.get(), _("%s cannot go where you stand."),
                          monster_get_name_art(mon, ART_DEF, GC_NOM, true).c_str());
            return 0;
        }
        // The servant leaves the target first so that both map cells hold the right monster after
        // the swap.
        map_set_monster_at(m, target, nullptr);
        p->pos = target;
        mon->pos = from;
        map_set_monster_at(m, from, mon);
        log_add_entry(morvu->log.get(), _("You swap places with %s."), monster_get_name_art(mon, ART_DEF, GC_DAT, false).c_str());
    } else if (!player_pos_accessible(p, m, target)) {
        if (!player_effect(p, ET_BLINDNESS) && !player_effect(p, ET_CONFUSION))
            return 0;
        const map_tile_t ground = map_tiletype_at(m, target);
        p->memory[target.z][target.y][target.x].type = ground;
        if (ground == LT_DEEPWATER || ground == LT_LAVA)
            log_add_entry(morvu->log.get(), _("At the brink of unseen %s, your instincts flare and you pull back just in time."),
                          mt_get_desc(ground));
        else
            log_add_entry(morvu->log.get(), _("Ouch! You bump into %s!"), mt_get_desc(ground));
        return 1;
    } else {
        p->pos = target;
    }

    int turns = 1;
    // The turns player_trap_trigger returns are added to the one for the step.
    if (const trap_t trap = map_trap_at(m, p->pos); trap != TT_NONE)
        turns += player_trap_trigger(p, trap, false);
    // A trap may have moved the player on.
    m = game_map(morvu, p->pos.z);

    // Auto-pickup runs on the cell where the player ends, after any trap.
    player_autopickup(p);

    const sobject_t so = map_sobject_at(m, p->pos);
    // A blind player is not told of the object underfoot.
    if (so != LS_NONE && !player_effect(p, ET_BLINDNESS))
        log_add_entry(morvu->log.get(), _("You see %s here."), so_get_name(so, false, GC_ACC).c_str());
    return turns;
}

bool player_pos_accessible(const player* p, const map* m, position pos)
{
    // Passable cells are always accessible; walls need wall walk; other ground needs levitation, a
    // transparent cell and tile type, and a passable object.
    if (map_pos_passable(m, pos))
        return true;
    const map_tile_t ground = map_tiletype_at(m, pos);
    if (ground == LT_WALL && player_effect(p, ET_WALL_WALK))
        return true;
    // Deep water and lava can be crossed only in the air.
    return map_pos_transparent(m, pos) && mt_is_transparent(ground) && player_effect(p, ET_LEVITATION)
        && so_is_passable(map_sobject_at(m, pos));
}

int player_attack(player* p, monster* m)
{
    morvu_assert(p != nullptr && m != nullptr);
    // Town people are bumped, not fought; the turn is still spent.
    if (m->type == MT_TOWN_PERSON) {
        log_add_entry(morvu->log.get(), _("You bump into %s."), monster_get_name_art(m, ART_DEF, GC_ACC, false).c_str());
        return 1;
    }

    // chance(5) gives a hit regardless of the combat chance.
    const bool hit = chance(5) || chance(combat_chance_player_to_monster_hit(p, m, true));
    if (!hit) {
        log_add_entry(morvu->log.get(), _("You miss %s."), monster_get_name_art(m, ART_DEF, GC_ACC, false).c_str());
        return 1;
    }
    log_add_entry(morvu->log.get(), _("You hit %s."), monster_get_name_art(m, ART_DEF, GC_ACC, false).c_str());
    // The damage is fixed before the weapon may rust or break, so this blow still counts the
    // weapon.
    damage_ptr dam = damage_new(DAM_PHYSICAL, ATT_WEAPON, damage_calc(p, m), DAMO_PLAYER, p);

    // Hitting a metallivore erodes the weapon; when item_erode returns false the weapon is gone
    // and only the slot is cleared and counted as wasted.
    if (p->eq_weapon && monster_flags(m, METALLIVORE)) {
        item* weapon = game_item_get(morvu, p->eq_weapon);
        if (!item_erode(&p->inventory, weapon, IET_RUST, true)) {
            p->eq_weapon = 0;
            p->stats.weapons_wasted++;
        }
    }
    if (p->eq_weapon)
        weapon_break_maybe(p, game_item_get(morvu, p->eq_weapon));

    // Attacking ends the player's stealth and frees a held monster.
    if (effect* stealth = player_effect_get(p, ET_STEALTH))
        player_effect_del(p, stealth);
    if (effect* held = effect_get(m->effects, ET_HOLD_MONSTER))
        monster_effect_del(m, held);

    // A killing blow brings the death, its messages and the player's credit.
    const std::uint32_t oid = m->oid;
    // When monster_damage_take returns false the function returns at once and m is not touched
    // again; a surviving monster becomes the player's target.
    if (!monster_damage_take(m, std::move(dam)))
        return 1;
    p->ptarget = oid;

    if (p->eq_weapon) {
        // Whether the weapon is the lance is read before the charge is applied; a false return
        // from weapon_apply_charge ends the attack.
        const bool lance = game_item_get(morvu, p->eq_weapon)->id == WT_LANCEOFDEATH;
        if (!weapon_apply_charge(p, game_item_get(morvu, p->eq_weapon), m))
            return 1;
        if (lance && monster_in_sight(m))
            log_add_entry(morvu->log.get(), _("Your lance of death tickles %s!"),
                          monster_get_name_art(m, ART_DEF, GC_ACC, false).c_str());
    }

    // A monster without infravision learns where an invisible player stands from being attacked.
    if (player_effect(p, ET_INVISIBILITY) && !monster_flags(m, INFRAVISION))
        m->player_pos = p->pos;
    return 1;
}

bool player_map_enter(player* p, map* l, bool teleported)
{
    morvu_assert(p != nullptr && l != nullptr);
    // A player not yet on any map, at the start of a game, has an invalid position and counts as
    // coming from map 0.
    const bool placed = pos_valid(p->pos);
    const unsigned from = placed ? p->pos.z : 0;

    // The start of a game has no map to leave.
    if (placed)
        game_map(morvu, from)->visited = morvu->gtime;
    p->stats.deepest_level = std::max(p->stats.deepest_level, l->nlevel);

    position arrival = pos_invalid;
    // A normal arrival looks for the structure arrival_object names; teleporting, or a map without
    // it, falls back to a free cell and ends any pit trap.
    if (!teleported)
        arrival = map_find_sobject(l, arrival_object(from, l->nlevel));
    if (teleported || !pos_valid(arrival)) {
        if (effect* trapped = player_effect_get(p, ET_TRAPPED))
            player_effect_del(p, trapped);
        // The player is not yet on this map: every free cell will do.
        const position old = p->pos;
        p->pos = pos_invalid;
        // A cell a monster could take is preferred; plain ground is the fallback.
        arrival = map_find_space(l, LE_MONSTER, false);
        if (!pos_valid(arrival))
            arrival = map_find_space(l, LE_GROUND, false);
        p->pos = old;
    }
    morvu_assert(pos_valid(arrival));

    // A monster on the arrival cell is moved to another free cell, found with the player already
    // counted at the arrival cell; if none exists it stays.
    if (monster* m = map_get_monster_at(l, arrival)) {
        const position old = p->pos;
        p->pos = arrival;
        const position elsewhere = map_find_space(l, LE_MONSTER, false);
        p->pos = old;
        if (pos_valid(elsewhere))
            monster_pos_set(m, l, elsewhere);
    }
    p->pos = arrival;

    // The town message is skipped while the log is still on its first turn.
    if (is_town(l->nlevel) && morvu->log->gtime > 1)
        log_add_entry(morvu->log.get(), "%s", _("You return to town."));
    // The caverns message needs a real move from map 0 to map 1.
    if (l->nlevel == 1 && placed && from == 0)
        log_add_entry(morvu->log.get(), "%s", _("You enter the caverns of Vesk."));

    player_update_fov(p);
    player_autopickup(p);

    // Each map change after the first turn autosaves unless config.no_autosave is set.
    if (!config.no_autosave && morvu->gtime > 1)
        game_save(morvu);
    return true;
}

// Returns 0 after a pick-up or a cancelled count, 1 when the turns were interrupted or the item
// vanished meanwhile, and 2 when the item does not fit; a split part that is not taken goes back
// onto the pile.
int player_item_pickup(player* p, inventory_ptr* inv, item* it, bool ask)
{
    morvu_assert(p != nullptr && inv != nullptr && it != nullptr);
    item* taken = it;
    // Only a stack picked up with ask prompts for a count; zero or less cancels, and a count below
    // the stack splits that part off.
    if (ask && it->count > 1) {
        const std::string noun = it->type == IT_AMMO ? noun_plural(_(ammos[it->id].name)) : item_name_pl(it->type);
        const std::string caption = strf(_("Pick up how many %s?"), noun.c_str());
        const int count = ask_count(caption.c_str(), static_cast<int>(it->count));
        if (count <= 0)
            return 0;
        if (static_cast<unsigned>(count) < it->count)
            taken = item_split(it, static_cast<unsigned>(count));
    }
    const bool split = taken != it;

    // Too heavy is told before bending down, not after a pick-up already reported.
    if (!player_inv_pre_add(p->inventory.get(), taken)) {
        if (split)
            inv_add(inv, taken);
        return 2;
    }

    const std::string desc = item_describe_gc(taken, player_item_known(p, taken), false, false, GC_ACC);
    // A picked item loses its fired and player_owned marks.
    taken->fired = 0;
    taken->player_owned = 0;

    // While the player bends down the world moves on: what lies on the floor
    // may burn away or be taken by a thief meanwhile. A split part lies nowhere and stays.
    const std::uint32_t oid = taken->oid;
    const bool done = player_make_move(p, 2, true, _("picking up %s"), desc.c_str());
    taken = game_item_get(morvu, oid);
    // An item that no longer exists, or an unsplit item no longer in the pile, ends the pick-up
    // with 1.
    if (!taken || (!split && !inv_contains(inv->get(), oid)))
        return 1;
    if (!done) {
        if (split)
            inv_add(inv, taken);
        return 1;
    }

    // The floor lets go first: adding may merge the item into a stack.
    if (!split)
        inv_del_oid(inv, oid);
    // Type and count are read now, because once added the item may be merged into another stack.
    const bool gold = taken->type == IT_GOLD;
    const unsigned amount = taken->count;
    // If adding fails the item goes back to the floor and the result is 2.
    if (!inv_add(&p->inventory, taken)) {
        inv_add(inv, taken);
        return 2;
    }
    log_add_entry(morvu->log.get(), _("You pick up %s."), desc.c_str());
    if (gold)
        p->stats.gold_found += amount;
    weapon_quiver_refill(p, oid);
    return 0;
}

namespace {

// What automatic pick-up leaves on the floor by choice, not for want of room.
bool autopickup_declines(const item* it)
{
    // An item the player fired is taken back even when its type is not on the auto-pickup list.
    return !morvu->p->settings.auto_pickup[it->type] && !it->fired;
}

bool lies_in(const inventory_ptr* pile, std::uint32_t oid)
{
    return inv_contains(pile->get(), oid);
}

} // namespace

void player_autopickup(player* p)
{
    morvu_assert(p != nullptr);
    map* m = game_map(morvu, p->pos.z);
    inventory_ptr* floor = map_ilist_at(m, p->pos);
    // Most steps end on bare ground, which is cheaper to see than the threats in view.
    if (!*floor || (*floor)->content.empty())
        return;
    // Levitating, blind, just attacked or facing a visible threat, the player picks nothing up
    // automatically.
    if (player_effect(p, ET_LEVITATION) || player_effect(p, ET_BLINDNESS) || p->attacked || is_threat_in_view(p))
        return;

    bool left_behind = false;
    // A refused item goes back to the end of the pile: walk the pile as it was.
    const std::vector<std::uint32_t> pile = *floor ? (*floor)->content : std::vector<std::uint32_t>{};
    for (std::uint32_t oid : pile) {
        // Each id is checked against the live pile, since an earlier pick-up may have removed or
        // merged items.
        item* it = lies_in(floor, oid) ? game_item_get(morvu, oid) : nullptr;
        if (!it)
            continue;
        if (autopickup_declines(it)) {
            left_behind = true;
            continue;
        }
        // Result 1, an interruption or a vanished item, ends auto-pickup; 2, too heavy, goes on
        // with the next item.
        if (player_item_pickup(p, floor, it, false) == 1)
            return;
    }

    // Declined items are then described through map_inv_description, filtered by
    // autopickup_declines.
    if (left_behind)
        if (auto rest = map_inv_description(m, p->pos, true, autopickup_declines))
            log_add_entry(morvu->log.get(), "%s", rest->c_str());
}

int player_search(player* p)
{
    morvu_assert(p != nullptr);
    for (int d = GD_SW; d < GD_MAX; d++) {
        const position pos = pos_move(p->pos, static_cast<direction>(d));
        if (!pos_valid(pos))
            continue;
        map* m = game_map(morvu, pos.z);
        const bool blind = player_effect(p, ET_BLINDNESS) > 0;
        // A seeing player skips blocked cells; a blind one searches them too and learns their tile
        // and object by touch.
        if (!map_pos_passable(m, pos) && !blind)
            continue;

        // Each searched cell costs one turn; an attack or a visible threat ends the whole search.
        player_make_move(p, 1, false, nullptr);
        if (p->attacked || is_threat_in_view(p))
            return 0;

        player_tile_memory& mem = p->memory[pos.z][pos.y][pos.x];
        if (blind) {
            mem.type = map_tiletype_at(m, pos);
            mem.sobject = map_sobject_at(m, pos);
        }

        const trap_t trap = map_trap_at(m, pos);
        // A trap not yet remembered is found with half the trap's chance plus intelligence, capped
        // at 100: trap chance 30 and intelligence 12 give 27.
        if (trap != TT_NONE && mem.trap == TT_NONE && chance(std::min(traps[trap].chance / 2 + player_get_int(p), 100))) {
            log_add_entry(morvu->log.get(), _("`LIGHT_MAGENTA`You find %s!`end`"),
                          trap_description_art(trap, ART_INDEF, GC_ACC).c_str());
            mem.trap = trap;
        }

        inventory* pile = map_ilist_at(m, pos)->get();
        for (unsigned i = 0; i < inv_length(pile); i++) {
            item* it = inv_get(pile, i);
            // Only cursed containers whose state is not yet known are tried, at three times
            // intelligence capped at 100; finding the trap sets blessed_known.
            if (it->type != IT_CONTAINER || !it->cursed || it->blessed_known)
                continue;
            if (chance(std::min(3 * player_get_int(p), 100))) {
                it->blessed_known = 1;
                log_add_entry(morvu->log.get(), _("`LIGHT_MAGENTA`You discover a trap on %s!`end`"),
                              item_describe_gc(it, player_item_known(p, it), true, true, GC_ACC).c_str());
            }
        }
    }
    // The time was already spent inside the loop through player_make_move.
    return 0;
}

std::uint32_t* player_get_random_armour(player* p, bool enchantable)
{
    // Collects pointers to the worn slots listed in player_armour_slots; the returned pointer
    // points into the player, so writing through it changes the slot.
    std::uint32_t* slots[6];
    int n = 0;
    for (auto slot : player_armour_slots)
        if (p->*slot)
            slots[n++] = &(p->*slot);
    if (n == 0)
        return nullptr;

    std::uint32_t* pick = slots[rand_0n(static_cast<std::uint32_t>(n))];
    // When enchantable, up to ten rerolls avoid armour whose bonus is already 3 or more; after ten
    // the last pick is kept anyway.
    for (int tries = 0; enchantable && tries < 10 && game_item_get(morvu, *pick)->bonus >= 3; tries++)
        pick = slots[rand_0n(static_cast<std::uint32_t>(n))];
    return pick;
}

namespace {

void pickup_whole(player* p, inventory_ptr* floor, item* it)
{
    player_item_pickup(p, floor, it, false);
}

void pickup_partly(player* p, inventory_ptr* floor, item* it)
{
    player_item_pickup(p, floor, it, true);
}

// Makes "get partly" available only for stacks.
bool is_stack(player*, inventory_ptr*, item* it)
{
    return it->count > 1;
}

// The first item of the pile, again and again, until the pile is empty or a pick-up fails.
void pickup_all(player* p, inventory_ptr* floor, item*)
{
    // Stops at the first result other than 0, so an interruption or an item too heavy ends the
    // loop instead of retrying the same first item forever.
    while (*floor && inv_length(floor->get()) > 0)
        if (player_item_pickup(p, floor, inv_get(floor->get(), 0), false) != 0)
            break;
}

} // namespace

void player_pickup(player* p)
{
    map* m = game_map(morvu, p->pos.z);
    inventory_ptr* floor = map_ilist_at(m, p->pos);
    // An empty floor, levitation and paralysis refuse before any time is spent; a single item
    // skips the menu and asks for a count if it is a stack.
    if (inv_length(floor->get()) == 0) {
        log_add_entry(morvu->log.get(), "%s", _("There is nothing here."));
        return;
    }
    if (player_effect(p, ET_LEVITATION)) {
        log_add_entry(morvu->log.get(), "%s", _("You cannot reach the floor!"));
        return;
    }
    if (player_effect(p, ET_PARALYSIS)) {
        log_add_entry(morvu->log.get(), "%s", _("You can't move!"));
        return;
    }
    if (inv_length(floor->get()) == 1) {
        player_item_pickup(p, floor, inv_get(floor->get(), 0), true);
        return;
    }
    // Each entry holds a key, a handler and an availability check: "get partly" only for stacks,
    // "all" only when player_can_carry_all allows it.
    display_inv_callbacks callbacks = {
        {_("(`KEY`,`end`) get"), _("Get the item. In case of an item stack, get the entire stack."), ',', floor,
         pickup_whole, nullptr, false},
        {_("(`KEY`g`end`)et partly"), _("Get the item. In case of an item stack, choose how many items to pick up."),
         'g', floor, pickup_partly, is_stack, false},
        {_("(`KEY`a`end`)ll"),
         _("Get all items from the stash. Only available when you can carry the total weight."), 'a', floor,
         pickup_all, player_can_carry_all, false},
    };
    show_inventory(_("On the floor"), p, floor, callbacks, nullptr, false, true, false);
}
