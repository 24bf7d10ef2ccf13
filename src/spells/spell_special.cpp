// The spells with an action of their own.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/program.h"
#include "core/random.h"
#include "core/utils.h"
#include "dungeon/map.h"
#include "dungeon/sobject_actions.h"
#include "dungeon/spheres.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monster_attack.h"
#include "monsters/monster_move.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spell_data.h"

namespace {

message_log* mlog() { return morvu->log.get(); }

// Scrolls run some of these actions without a spell record: knowledge 1.
int knowledge_of(const spell* s)
{
    // Without a record the knowledge is 1. The cap of INT_MAX / 1000 keeps the products below,
    // such as 15 * k or 8 * k, inside int range.
    return s ? static_cast<int>(std::min<std::uint32_t>(s->knowledge, INT_MAX / 1000)) : 1;
}

// Capped like knowledge_of so that formulas adding or multiplying the level stay inside int.
int player_level(const player* p) { return static_cast<int>(std::min<std::uint32_t>(p->level, INT_MAX / 1000)); }

// A message about a monster the player sees: definite, nominative, capitalised.
void tell_seen(const monster* m, const char* msg)
{
    // msg must hold exactly one %s, which receives the capitalised definite name. Nothing is
    // logged for a monster out of sight.
    if (monster_in_sight(m))
        log_add_entry(mlog(), msg, monster_get_name_art(m, ART_DEF, GC_NOM, true).c_str());
}

position free_cell_near(const player* p)
{
    // The search covers a rect of size 2 around the player for a cell a monster may stand on.
    // Callers treat an invalid position as "no room".
    const map* m = game_map(morvu, p->pos.z);
    return map_find_space_in(m, rect_new_sized(p->pos, 2), LE_MONSTER, false);
}

// The monsters within the circle around center, as identifiers: a sweep that
// damages them may destroy any of them.
std::vector<std::uint32_t> monsters_around(const map* m, position center, int radius)
{
    // The result holds oids rather than pointers. Each caller looks every oid up again through
    // game_monster_get and skips those no longer found.
    std::vector<std::uint32_t> found;
    area_ptr circle = area_new_circle(center, radius, false);
    for (int y = 0; y < circle->size_y; y++)
        for (int x = 0; x < circle->size_x; x++) {
            const position pos = pos_new(circle->start_x + x, circle->start_y + y, static_cast<int>(center.z));
            // The circle is stored in its bounding box, so both cells off the map and box corners
            // outside the circle are skipped.
            if (!pos_valid(pos) || !area_point_get(circle.get(), x, y))
                continue;
            if (const monster* mon = map_get_monster_at(m, pos))
                found.push_back(mon->oid);
        }
    return found;
}

// Fixtures that no spell may bury or blow away: the ways between levels and
// the places of the town.
bool sobject_is_permanent(sobject_t so)
{
    switch (so) {
    case LS_STAIRSDOWN:
    case LS_STAIRSUP:
    case LS_ELEVATORDOWN:
    case LS_ELEVATORUP:
    case LS_CAVERNS_ENTRY:
    case LS_CAVERNS_EXIT:
        return true;
    default:
        return so_is_building(so);
    }
}

// The fixtures whose destruction has consequences; others simply vanish.
bool sobject_has_destruction(sobject_t so)
{
    switch (so) {
    case LS_ALTAR:
    case LS_THRONE:
    case LS_THRONE2:
    case LS_DEADTHRONE:
    case LS_DEADFOUNTAIN:
    case LS_FOUNTAIN:
    case LS_STATUE:
    case LS_CLOSEDDOOR:
        return true;
    default:
        return false;
    }
}

// Empty cells and permanent fixtures are left alone. Fixtures listed in sobject_has_destruction go
// through sobject_destroy_at so their consequences happen, and any other fixture is simply
// cleared.
void sobject_remove(player* p, map* m, position pos)
{
    const sobject_t so = map_sobject_at(m, pos);
    if (so == LS_NONE || sobject_is_permanent(so))
        return;
    if (sobject_has_destruction(so))
        sobject_destroy_at(p, m, pos);
    else
        map_sobject_set(m, pos, LS_NONE);
}

bool is_water(map_tile_t t) { return t == LT_WATER || t == LT_DEEPWATER; }

// Permanence: what can be enchanted, and which spells suit it.
bool enchantable_armour(const item* it) { return it->type == IT_ARMOUR && (!it->effects || it->effects->empty()); }
bool enchantable_weapon(const item* it)
{
    return it->type == IT_WEAPON && weapons[it->id].wc == WC_MELEE && it->charges == 0;
}
bool enchantable(const item* it) { return enchantable_armour(it) || enchantable_weapon(it); }

bool armour_spell(const spell* s)
{
    // Armour takes any spell of type SC_PLAYER except the four listed here. Weapons take only the
    // four spells in weapon_spell.
    return spells[s->id].type == SC_PLAYER && s->id != SP_CPO && s->id != SP_HEL && s->id != SP_CBL && s->id != SP_STP;
}
bool weapon_spell(const spell* s) { return s->id == SP_BAL || s->id == SP_CLD || s->id == SP_CKL || s->id == SP_LIT; }
bool bindable_spell(const spell* s) { return armour_spell(s) || weapon_spell(s); }

} // namespace

bool spell_charm_monster(spell* s, player* p, monster* m)
{
    const int r = rand_m_n(5, 30);
    const long above = static_cast<long>(monster_level(m)) - player_get_wis(p);
    if (above < 0 || above * r > 29) {
        spell_print_failure_message(s, m);
        return true;
    }
    effect* e = effect_new(ET_CHARM_MONSTER);
    // The charm lasts the base turns of the effect times knowledge, for example three times as
    // long at knowledge 3.
    e->turns *= static_cast<std::uint32_t>(knowledge_of(s));
    monster_effect_add(m, e);
    return true;
}

bool spell_polymorph(spell* s, player*, monster* m)
{
    const int k = knowledge_of(s);
    const int level = monster_level(m);
    // The failure chance is 5% per level by which the monster exceeds twice the knowledge, with at
    // least 5% and at most 100%. For level 10 and knowledge 2 it is 6 * 5 = 30%, and level 25 at
    // knowledge 1 always fails.
    if (chance(std::min(100, std::max(1, level - 2 * k) * 5))) {
        spell_print_failure_message(s, m);
        return true;
    }
    tell_seen(m, _("%s shudders and transforms!"));
    // The new form's level is raised by knowledge minus 3, never below 1. For example, level 10
    // with knowledge 2 gives 9.
    monster_polymorph(m, std::max(1, level + k - 3));
    return true;
}

bool spell_dehydrate(spell* s, player* p, monster* m)
{
    // Demons, undead and spirits have no water to lose and only get the failure message.
    if (monster_flags(m, DEMON | UNDEAD | SPIRIT)) {
        spell_print_failure_message(s, m);
        return true;
    }
    spell_print_success_message(s, m);
    // For knowledge 1 and player level 5 the damage is 8 + 32 + 5 = 45.
    const int amount = 8 * knowledge_of(s) + 32 + player_level(p);
    monster_damage_take(m, damage_new(DAM_MAGICAL, ATT_MAGIC, amount, DAMO_PLAYER, p));
    return true;
}

bool spell_finger_of_death(spell* s, player* p, monster* m)
{
    if (monster_flags(m, SPIRIT | UNDEAD)) {
        spell_print_failure_message(s, m);
        return true;
    }
    const int k = knowledge_of(s);
    // The roll must fall below wisdom plus knowledge, and demons roll up to 40 instead of 20. With
    // wisdom 18 and knowledge 1, a non-demon is hit on rolls 10 to 18.
    const int roll = monster_flags(m, DEMON) ? rand_m_n(10, 40) : rand_m_n(10, 20);
    if (roll >= player_get_wis(p) + k) {
        spell_print_failure_message(s, m);
        return true;
    }
    const long goodwill = p->godly_goodwill;
    // Damage grows by 10 per point of goodwill and shrinks for negative goodwill, but never drops
    // below 1. Knowledge 1 with goodwill -5 gives 15 + 60 - 50 = 25.
    const int amount = static_cast<int>(std::clamp(15L * k + 60 + 10 * goodwill, 1L, long{INT_MAX}));
    // Negative goodwill gives a chance of -goodwill percent, at most 100, that the same damage
    // hits the caster instead of the target.
    if (goodwill < 0 && chance(static_cast<int>(std::min(100L, -goodwill)))) {
        log_add_entry(mlog(), "%s", _("The gods are angry! The spell backfires!"));
        player_damage_take(p, damage_new(DAM_MAGICAL, ATT_MAGIC, amount, DAMO_PLAYER, p), PD_SPELL, SP_FGR);
        return true;
    }
    spell_print_success_message(s, m);
    monster_damage_take(m, damage_new(DAM_MAGICAL, ATT_MAGIC, amount, DAMO_PLAYER, p));
    return true;
}

bool spell_teleport_away(spell*, player*, monster* m)
{
    // The message is printed before the move, while the monster is still where the player saw it.
    // If the level has no free cell, the monster stays put after the message.
    tell_seen(m, _("%s disappears."));
    map* mp = game_map(morvu, m->pos.z);
    const position dest = map_find_space(mp, LE_MONSTER, false);
    if (pos_valid(dest))
        monster_pos_set(m, mp, dest);
    return true;
}

bool try_drying_ground(position pos)
{
    map* m = game_map(morvu, pos.z);
    map_tile* cell = map_tile_at(m, pos);
    if (!is_water(cell->type))
        return false;
    int wet = 0;
    // Counts the water cells among all neighbours, skipping GD_CURR, which is the cell itself.
    for (int dir = GD_NONE + 1; dir < GD_MAX; dir++) {
        if (dir == GD_CURR)
            continue;
        const position next = pos_move(pos, static_cast<direction>(dir));
        if (pos_valid(next) && is_water(map_tiletype_at(m, next)))
            wet++;
    }
    // Drying fails when the wet neighbours reach the roll of 1 to 9. With no wet neighbours it
    // always works, and with 8 it works only on a 9.
    const int roll = rand_1n(9);
    if (wet >= roll) {
        log_add_entry(mlog(), "%s", _("Nothing happens."));
        return false;
    }
    // Deep water only turns shallow, so drying it fully takes two successes. Shallow water returns
    // to its base tile, or dirt when it has none, and its timer is cleared.
    if (cell->type == LT_DEEPWATER) {
        cell->type = LT_WATER;
        log_add_entry(mlog(), "%s", _("The water is more shallow now."));
    } else {
        cell->type = cell->base_type != LT_NONE ? cell->base_type : LT_DIRT;
        cell->timer = 0;
        log_add_entry(mlog(), "%s", _("The water evaporates!"));
    }
    return true;
}

bool spell_cure_poison(spell*, player* p)
{
    effect* e = player_effect_get(p, ET_POISON);
    // Returns false when there was nothing to cure, so the cast counts as not carried out.
    if (!e) {
        log_add_entry(mlog(), "%s", _("You weren't even poisoned!"));
        return false;
    }
    player_effect_del(p, e);
    return true;
}

bool spell_cure_blindness(spell*, player* p)
{
    effect* e = player_effect_get(p, ET_BLINDNESS);
    if (!e) {
        log_add_entry(mlog(), "%s", _("You weren't even blinded!"));
        return false;
    }
    player_effect_del(p, e);
    return true;
}

bool spell_create_monster(spell*, player* p)
{
    // Monsters are never created in town, and failing to find room or to create one both count as
    // not carried out.
    if (is_town(p->pos.z)) {
        log_add_entry(mlog(), "%s", _("Nothing happens."));
        return false;
    }
    const position pos = free_cell_near(p);
    if (!pos_valid(pos) || !monster_new_by_level(pos)) {
        log_add_entry(mlog(), "%s", _("You feel failure."));
        return false;
    }
    return true;
}

bool spell_phantasmal_forces(spell* s, player* p)
{
    const position pos = ask_position(_("Choose a target for phantasmal forces."), false, false, 0, true, true);
    // A target off the map, on another level or without a monster ends the spell silently.
    if (!pos_valid(pos) || pos.z != p->pos.z)
        return false;
    monster* m = map_get_monster_at(game_map(morvu, pos.z), pos);
    if (!m)
        return false;
    // The monster resists when its intelligence reaches the player's plus knowledge minus
    // difficulty. With intelligence 10, knowledge 2 and difficulty 1 the bar is 11, so a monster
    // of 11 resists.
    if (monster_int(m) >= player_get_int(p) + knowledge_of(s) - morvu->difficulty) {
        tell_seen(m, _("%s didn't believe the illusions!"));
        return false;
    }
    tell_seen(m, _("%s believed!"));
    monster_effect_add(m, effect_new(ET_SCARED));
    return true;
}

bool spell_scare_monsters(spell* s, player* p)
{
    const map* m = game_map(morvu, p->pos.z);
    bool scared = false;
    // The radius is knowledge plus 1. Only monsters less intelligent than the player are affected,
    // and the spell counts as done when at least one effect was added.
    for (std::uint32_t oid : monsters_around(m, p->pos, knowledge_of(s) + 1)) {
        monster* mon = game_monster_get(morvu, oid);
        if (mon && monster_int(mon) < player_get_int(p) && monster_effect_add(mon, effect_new(ET_SCARED)))
            scared = true;
    }
    return scared;
}

bool spell_summon_demon(spell* s, player* p)
{
    const position pos = free_cell_near(p);
    if (!pos_valid(pos))
        return false;
    // Knowledge k picks the demon lord type k - 1 steps after MT_DEMONLORD_I, capped at
    // MT_DEMONLORD_VII, so knowledge 7 or more gives VII. This relies on those types being
    // consecutive.
    const int kind = std::min<long>(MT_DEMONLORD_I + static_cast<long>(knowledge_of(s)) - 1, MT_DEMONLORD_VII);
    monster* demon = monster_new(static_cast<monster_t>(kind), pos, 0);
    if (!demon)
        return false;
    // The new demon is set to serve rather than act on its own.
    monster_set_action(demon, MA_SERVE);
    return true;
}

bool spell_make_wall(spell*, player* p)
{
    const position pos = ask_position(_("Select a position where you want to place a wall."), false, false, 0, false, true);
    // Standing on the chosen cell is checked first, so it gets its own message even before the
    // validity check.
    if (pos_identical(pos, p->pos)) {
        log_add_entry(mlog(), "%s", _("You are actually standing there."));
        return false;
    }
    if (!pos_valid(pos) || pos.z != p->pos.z) {
        log_add_entry(mlog(), "%s", _("No wall today."));
        return false;
    }
    map* m = game_map(morvu, pos.z);
    if (map_tiletype_at(m, pos) == LT_WALL) {
        log_add_entry(mlog(), "%s", _("There was a wall already."));
        return false;
    }
    if (sobject_is_permanent(map_sobject_at(m, pos))) {
        log_add_entry(mlog(), "%s", _("The magic of this place resists your spell."));
        return false;
    }

    // Items on the cell are destroyed and any non-permanent fixture is removed before the tile
    // turns to wall.
    inv_destroy(map_ilist_at(m, pos), true);
    sobject_remove(p, m, pos);
    log_add_entry(mlog(), "%s", _("You have created a wall."));
    map_tile* cell = map_tile_at(m, pos);
    cell->type = LT_WALL;
    // The base type is set as well as the type, so the tile stays a wall rather than reverting to
    // an older base.
    cell->base_type = LT_WALL;
    cell->timer = 0;

    // Any monster except a xorn caught in the new wall dies. When it is seen, the map is repainted
    // and paused first so the wall shows before the message.
    if (monster* mon = map_get_monster_at(m, pos); mon && mon->type != MT_XORN) {
        if (monster_in_sight(mon)) {
            show_repaint();
            show_pause(250);
            log_add_entry(mlog(), _("%s is trapped in the wall!"), monster_get_name_art(mon, ART_DEF, GC_NOM, true).c_str());
        }
        monster_die(mon, p);
    }
    return true;
}

bool spell_vaporize_rock(spell*, player* p)
{
    const position pos = ask_position(_("What do you want to vaporize?"), false, false, 0, false, true);
    if (!pos_valid(pos) || pos.z != p->pos.z) {
        log_add_entry(mlog(), "%s", _("So you chose not to vaporize anything."));
        return false;
    }
    map* m = game_map(morvu, pos.z);
    map_tile* cell = map_tile_at(m, pos);
    // Vandalism is counted only when rock is actually removed. A monster or fixture on the cell is
    // handled whether or not it was a wall.
    if (cell->type == LT_WALL) {
        // The base goes too, so that no timer brings the rock back.
        cell->type = LT_FLOOR;
        cell->base_type = LT_FLOOR;
        cell->timer = 0;
        p->stats.vandalism++;
    }
    if (monster* mon = map_get_monster_at(m, pos)) {
        // Only a xorn is harmed by the spell, and any other monster just gets a message when seen.
        if (mon->type == MT_XORN)
            monster_damage_take(mon, damage_new(DAM_PHYSICAL, ATT_NONE, divert(200, 10), DAMO_PLAYER, p));
        else
            tell_seen(mon, _("%s can't be vaporized."));
    }
    // Each fixture takes the spell by its own rule: stairs and buildings resist it.
    sobject_destroy_at(p, m, pos);
    return true;
}

bool spell_drain_life(spell*, player* p)
{
    // The range grows by 1 for every 2 points of wisdom above 12 and is never below 1. Wisdom 18
    // gives 6 / 2 + 1 = 4, while wisdom 10 gives -1 + 1 = 0, raised to 1.
    const int range = std::max(1, (player_get_wis(p) - 12) / 2 + 1);
    // At most half of the maximum hit points are sacrificed, and always 1 fewer than the current
    // ones, so the sacrifice cannot kill. At 1 hit point the spell stops here.
    const int sacrifice = std::min(p->hp - 1, static_cast<int>(std::min<std::uint32_t>(p->hp_max, INT_MAX)) / 2);
    if (sacrifice <= 0) {
        log_add_entry(mlog(), "%s", _("You have no life energy to sacrifice!"));
        return false;
    }
    const long goodwill = p->godly_goodwill;
    // Each sacrificed point is worth 5, plus 1 for every 5 points of goodwill above 50. Goodwill
    // 100 and a sacrifice of 20 give 15 * 20 = 300.
    const long per_hp = 5 + (goodwill > 50 ? (goodwill - 50) / 5 : 0);
    const int amount = static_cast<int>(std::clamp(per_hp * sacrifice, 0L, long{INT_MAX}));

    const map* m = game_map(morvu, p->pos.z);
    int affected = 0;
    for (std::uint32_t oid : monsters_around(m, p->pos, range)) {
        monster* mon = game_monster_get(morvu, oid);
        if (!mon || mon->hp <= 0)
            continue;
        affected++;
        const std::string name = monster_get_name_art(mon, ART_DEF, GC_NOM, true);
        // Goodwill of at least 50 turns the sacrifice into damage, while lower goodwill heals each
        // monster in range by the same amount.
        if (goodwill >= 50) {
            log_add_entry(mlog(), _("%s is drained by your sacrifice!"), name.c_str());
            monster_damage_take(mon, damage_new(DAM_MAGICAL, ATT_MAGIC, amount, DAMO_PLAYER, p));
        } else {
            log_add_entry(mlog(), _("%s gains health from your sacrifice!"), name.c_str());
            monster_hp_inc(mon, amount);
        }
    }
    // The sacrifice is paid even when no monster was in range, and the spell then reports not
    // carried out.
    player_damage_take(p, damage_new(DAM_MAGICAL, ATT_MAGIC, sacrifice, DAMO_PLAYER, p), PD_SPELL, SP_DRL);
    if (affected == 0)
        log_add_entry(mlog(), "%s", _("Your sacrifice did not cause any pain."));
    else
        log_add_entry(mlog(), ngettext("Your sacrifice affected %d monster.", "Your sacrifice affected %d monsters.",
                                       static_cast<unsigned long>(affected)),
                      affected);
    return affected > 0;
}

bool spell_create_sphere(spell* s, player* p)
{
    const position pos = ask_position(_("Where do you want to place the sphere?"), false, false, 0, true, true);
    if (!pos_valid(pos) || pos.z != p->pos.z) {
        log_add_entry(mlog(), "%s", _("Huh?"));
        return false;
    }
    // Lifetime is level times knowledge times 10, clamped to 1 to 100000. Level 5 with knowledge 2
    // gives 100.
    const long lifetime = static_cast<long>(player_level(p)) * knowledge_of(s) * 10;
    morvu->spheres.push_back(sphere_new(pos, p, static_cast<std::uint32_t>(std::clamp(lifetime, 1L, 100000L))));
    return true;
}

bool spell_alter_reality(spell*, player* p)
{
    const unsigned level = p->pos.z;
    if (is_town(level)) {
        log_add_entry(mlog(), "%s", _(spells[SP_ALT].msg_fail));
        return false;
    }
    // The player's memory of the level is wiped because the level is replaced. map_new is retried
    // until it succeeds.
    for (auto& row : p->memory[level])
        row.fill(player_tile_memory{});
    while (!map_new(level, morvu_mazefile.c_str()))
        ;
    map* m = game_map(morvu, level);
    // The player's old position may now be blocked, so they move to a random free cell.
    if (!map_pos_validate(m, p->pos, LE_MONSTER, false))
        p->pos = map_find_space(m, LE_MONSTER, false);
    player_update_fov(p);
    return true;
}

bool spell_permanence(spell*, player* p)
{
    // Both checks come before any prompt, so the player is never asked to choose when nothing
    // could be bound.
    if (inv_length_filtered(p->inventory.get(), enchantable) == 0) {
        log_add_entry(mlog(), "%s", _("You don't have anything suitable to enchant."));
        return false;
    }
    if (spells_offered(p, SC_MAX, bindable_spell).empty()) {
        log_add_entry(mlog(), "%s", _("You don't know a spell suitable for binding."));
        return false;
    }
    item* it = ask_item(_("Choose an item to enchant"), p, &p->inventory, enchantable);
    // The chosen item's type decides which spells are offered. Cancelling either prompt ends the
    // spell without cost.
    const bool armour = it && it->type == IT_ARMOUR;
    spell* bound = it ? ask_spell(_("Choose a spell to bind to it"), p, SC_MAX, armour ? armour_spell : weapon_spell)
                      : nullptr;
    if (!bound) {
        log_add_entry(mlog(), "%s", _("Aborted."));
        return false;
    }
    const spell_id id = bound->id;
    const int k = knowledge_of(bound);
    const std::string spell_name = spell_name_by_id(id);

    if (armour) {
        effect* e = effect_new(spells[id].effect);
        // The effect is set to 0 turns, and its amount is scaled by knowledge for effect types
        // that carry one. It goes onto the item and, if the item is worn, onto the player at once.
        e->turns = 0;
        if (effect_type_inc_amount(e->type))
            e->amount = effect_type_amount(e->type) * k;
        item_effect_add(it, e);
        if (player_item_is_equipped(p, it))
            player_effect_add(p, e);
        log_add_entry(mlog(), _("You bind %s permanently to %s."), spell_name.c_str(),
                      item_describe_gc(it, player_item_known(p, it), false, true, GC_ACC).c_str());
    } else {
        // Five charges per knowledge, at most 15: knowledge 2 gives 10 charges of the bound spell.
        const int charges = std::min(5 * k, 15);
        it->charges = static_cast<std::uint32_t>(charges);
        it->charge_source = id;
        log_add_entry(mlog(), _("You imbue %s with %d charges of %s."),
                      item_describe_gc(it, player_item_known(p, it), false, true, GC_ACC).c_str(), charges,
                      spell_name.c_str());
    }

    // Binding costs one level of knowledge, and a spell falling to 0 is forgotten.
    if (--bound->knowledge == 0) {
        log_add_entry(mlog(), _("You have forgotten how to cast %s."), spell_name.c_str());
        spell_forget(p, id);
    }
    return true;
}
