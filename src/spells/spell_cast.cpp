// Known spells, casting, and the generic ways spells act.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/random.h"
#include "core/utils.h"
#include "dungeon/flight.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "dungeon/sobject_actions.h"
#include "items/inventory.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spell_data.h"

namespace {

message_log* mlog() { return morvu->log.get(); }

using spell_action = bool (*)(spell* s, player* p);

// The action of every spell, in the order of the catalogue.
constexpr spell_action spell_actions[] = {
    spell_type_player,    spell_type_ray,          spell_type_player,    spell_type_point,     // pro mle dex sle
    spell_type_point,     spell_type_ray,          spell_type_player,    spell_cure_poison,    // chm ssp str cpo
    spell_type_player,    spell_cure_blindness,    spell_create_monster, spell_phantasmal_forces, // hel cbl cre pha
    spell_type_player,    spell_type_blast,        spell_type_blast,     spell_type_point,     // inv bal cld ply
    spell_type_player,    spell_type_player,       spell_type_flood,     spell_vaporize_rock,  // can has ckl vpr
    spell_type_point,     spell_type_ray,          spell_drain_life,     spell_type_player,    // dry lit drl glo
    spell_type_flood,     spell_type_point,        spell_scare_monsters, spell_type_point,     // flo fgr sca hld
    spell_type_player,    spell_type_point,        spell_type_flood,     spell_make_wall,      // stp tel mfi mkw
    spell_create_sphere,  spell_summon_demon,      spell_type_player,    spell_alter_reality,  // sph sum wtw alt
    spell_permanence,                                                                          // per
};
// spell_cast indexes the table by spell_id, so each id below SP_MAX needs one entry in the
// catalogue's order.
static_assert(std::size(spell_actions) == SP_MAX);

const char* name_of(const spell* s) { return spell_name_by_id(s->id); }

// "the fireball" in the case asked for.
std::string spell_phrase(const spell* s, grammar_case gcase, bool capitalise)
{
    return noun_phrase(name_of(s), ART_DEF, gcase, false, capitalise);
}

// Knowledge and level are capped at INT_MAX / 1000 so that products with small factors such as
// rand_1n(20) + 4 stay within int.
int knowledge_of(const spell* s) { return static_cast<int>(std::min<std::uint32_t>(s->knowledge, INT_MAX / 1000)); }

int player_level(const player* p) { return static_cast<int>(std::min<std::uint32_t>(p->level, INT_MAX / 1000)); }

// The effect of type the player has of their own, not one an item grants.
effect* own_effect(const player* p, effect_t type)
{
    // An effect granted by an item has a nonzero item field; the first own effect of the type
    // found is returned.
    for (std::uint32_t id : p->effects) {
        effect* e = game_effect_get(morvu, id);
        if (e && e->type == type && e->item == 0)
            return e;
    }
    return nullptr;
}

// The prompt for a target, cut where the message line ends.
std::string target_prompt(const spell* s)
{
    std::string prompt = strf(_("Select a target for %s."), spell_phrase(s, GC_ACC, false).c_str());
    // Cuts by characters, not bytes: each step takes one lead byte and then its UTF-8 continuation
    // bytes (top bits 10), so no character is split and at most 60 remain.
    if (utf8_length(prompt) > 60) {
        std::size_t bytes = 0;
        for (int chars = 0; bytes < prompt.size() && chars < 60; chars++) {
            bytes++;
            while (bytes < prompt.size() && (static_cast<unsigned char>(prompt[bytes]) & 0xC0) == 0x80)
                bytes++;
        }
        prompt.resize(bytes);
    }
    return prompt;
}

bool cast_anyway() { return ask_yesno(_("The spell is going to hit you. Cast anyway?")); }

void aborted() { log_add_entry(mlog(), "%s", _("Aborted.")); }

bool ray_pos_hit(const std::vector<position>& ray, std::size_t idx, const damage_originator& damo, void* data1,
    void* data2)
{
    // Hands one ray cell to spell_area_pos_hit, which decides whether the ray goes on.
    return spell_area_pos_hit(ray[idx], damo, data1, data2);
}

// Damage grows with knowledge k and player level: SP_MLE with k 2 at level 5 and a roll of 3 gives
// (3 + 1) * 2 + 5 = 13; SP_SSP sums three rand_1n(8) rolls.
int ray_amount(const spell* s, const player* p)
{
    const int k = knowledge_of(s);
    const int level = player_level(p);
    switch (s->id) {
    case SP_MLE: return (rand_1n(4) + 1) * k + level;
    case SP_SSP: {
        int sum = rand_1n(8);
        sum += rand_1n(8);
        sum += rand_1n(8);
        return sum * k + 2 * level;
    }
    case SP_LIT: return (rand_1n(20) + 4) * k + level;
    default: morvu_assert(!"a ray spell"); return 0;
    }
}

// The cell where a ball thrown from the player at target bursts: before a wall,
// or at a statue or a monster big enough to stop it. It flies the straight line
// even where no ray reaches the target, and then bursts before the obstacle.
position ball_burst(const map* m, position from, position target, std::vector<position>& flight)
{
    // Walks the flight line past its first cell; the returned cell is where area_blast will centre
    // the burst.
    const std::vector<position> line = map_flight(m, from, target);
    flight.clear();
    position last = from;
    for (std::size_t idx = 1; idx < line.size(); idx++) {
        const position cell = line[idx];
        // An opaque cell other than a statue stops the ball in the cell before it, which is the
        // player's own cell when the wall is adjacent.
        if (!map_pos_transparent(m, cell) && map_sobject_at(m, cell) != LS_STATUE)
            return last;
        flight.push_back(cell);
        if (map_sobject_at(m, cell) == LS_STATUE)
            return cell;
        // Monsters smaller than MEDIUM let the ball fly past.
        if (const monster* mon = map_get_monster_at(m, cell); mon && monster_size(mon) >= MEDIUM)
            return cell;
        last = cell;
    }
    return last;
}

} // namespace

spell spell_new(spell_id id)
{
    morvu_assert(id < SP_MAX);
    return spell{id, 1, 0};
}

spell* spell_get(player* p, spell_id id)
{
    for (spell& s : p->known_spells)
        if (s.id == id)
            return &s;
    return nullptr;
}

unsigned spell_known(const player* p, spell_id id)
{
    for (const spell& s : p->known_spells)
        if (s.id == id)
            return s.knowledge;
    return 0;
}

// A known spell gains one knowledge level with no limit checked; a new spell needs intelligence of
// at least three times its level and a player level of at least its level: a level 4 spell needs
// intelligence 12 and level 4.
unsigned spell_learn(player* p, spell_id id)
{
    morvu_assert(id < SP_MAX);
    if (spell* s = spell_get(p, id))
        return ++s->knowledge;
    const int level = static_cast<int>(spells[id].level);
    if (player_get_int(p) < 3 * level || player_level(p) < level)
        return 0;
    p->known_spells.push_back(spell_new(id));
    return 1;
}

void spell_forget(player* p, spell_id id)
{
    std::erase_if(p->known_spells, [id](const spell& s) { return s.id == id; });
    // SP_MAX is the unset value spell_cast_previous checks for.
    if (p->last_spell == id)
        p->last_spell = SP_MAX;
}

// Orders spells by their code strings, compared byte by byte as strcmp does.
bool spell_sort(const spell& a, const spell& b) { return std::strcmp(spells[a.id].code, spells[b.id].code) < 0; }

std::vector<spell*> spells_offered(player* p, spell_t type, spell_filter filter)
{
    std::vector<spell*> offered;
    for (spell& s : p->known_spells)
        if ((type == SC_MAX || spells[s.id].type == type) && (!filter || filter(&s)))
            offered.push_back(&s);
    std::sort(offered.begin(), offered.end(), [](const spell* a, const spell* b) { return spell_sort(*a, *b); });
    return offered;
}

// Zero when intelligence is below three times the spell level; otherwise intelligence plus twice
// knowledge minus twice level: intelligence 14, knowledge 2, level 3 give 14 + 4 - 6 = 12, which
// spell_cast compares with a rand_1n(16) roll.
int spell_success_value(const player* p, const spell* s)
{
    const int level = static_cast<int>(spells[s->id].level);
    const int intelligence = player_get_int(p);
    if (intelligence < 3 * level)
        return 0;
    return intelligence + 2 * knowledge_of(s) - 2 * level;
}

int spell_cast(player* p, spell* s)
{
    morvu_assert(s != nullptr && s->id < SP_MAX);
    const spell_id id = s->id;
    const int level = static_cast<int>(spells[id].level);
    // Too little mana or a spell too hard costs neither mana nor a turn.
    if (p->mp < level) {
        log_add_entry(mlog(), _("You lack the power to cast %s."), name_of(s));
        return 0;
    }
    const int value = spell_success_value(p, s);
    if (value <= 0) {
        log_add_entry(mlog(), "%s", _("This spell is too difficult for you."));
        return 0;
    }
    log_add_entry(mlog(), _("You cast %s."), name_of(s));

    const bool slipped = chance(1);
    const int roll = rand_1n(16);
    // The cast fails on chance(1) or when the roll exceeds the success value, so with value 12 any
    // roll above 12 fails; the failure still costs the spell level in mana and returns 1 as a cast
    // does.
    if (slipped || value < roll) {
        log_add_entry(mlog(), "%s", _("It didn't work!"));
        player_mp_lose(p, level);
        return 1;
    }
    // The action may forget the spell (permanence): look it up again afterwards.
    if (!spell_actions[id](s, p))
        return 0;
    // Mana is taken only after the action succeeds; an action returning false, such as an aborted
    // target, costs nothing.
    player_mp_lose(p, level);
    p->stats.spells_cast++;
    if (spell* known = spell_get(p, id))
        known->used++;
    return 1;
}

int spell_cast_new(player* p, spell_t type, spell_filter filter)
{
    if (p->known_spells.empty()) {
        log_add_entry(mlog(), "%s", _("You don't know any spells."));
        return 0;
    }
    if (player_effect(p, ET_CONFUSION)) {
        log_add_entry(mlog(), "%s", _("You can't aim your magic!"));
        return 0;
    }
    // With a type or filter set, an empty offer is reported before the menu opens.
    if ((type != SC_MAX || filter) && spells_offered(p, type, filter).empty()) {
        log_add_entry(mlog(), "%s", _("You don't know a suitable spell."));
        return 0;
    }
    spell* s = ask_spell(_("Select a spell to cast"), p, type, filter);
    if (!s)
        return 0;
    // The choice is remembered before casting, so even a failed cast can be repeated with
    // spell_cast_previous.
    p->last_spell = s->id;
    return spell_cast(p, s);
}

int spell_cast_previous(player* p)
{
    if (player_effect(p, ET_CONFUSION)) {
        log_add_entry(mlog(), "%s", _("You can't aim your magic!"));
        return 0;
    }
    // A forgotten or unset last spell falls back to choosing a new one.
    if (spell* s = p->last_spell < SP_MAX ? spell_get(p, p->last_spell) : nullptr)
        return spell_cast(p, s);
    return spell_cast_new(p);
}

void spell_print_success_message(const spell* s, const monster* m)
{
    // A monster out of sight gets only a vague message.
    if (!monster_in_sight(m)) {
        log_add_entry(mlog(), "%s", _("You think you've hit something."));
        return;
    }
    const spell_data& d = spells[s->id];
    if (!d.msg_success)
        return;
    const char* msg = _(d.msg_success);
    // When the translated message begins with the name, the name is capitalised.
    const bool leading = std::strncmp(msg, "%s", 2) == 0;
    log_add_entry(mlog(), msg, monster_get_name_art(m, ART_DEF, d.msg_succ_case, leading).c_str());
}

void spell_print_failure_message(const spell* s, const monster* m)
{
    const spell_data& d = spells[s->id];
    // A failure against a monster out of sight is not reported.
    if (!d.msg_fail || !monster_in_sight(m))
        return;
    const char* msg = _(d.msg_fail);
    const bool leading = std::strncmp(msg, "%s", 2) == 0;
    log_add_entry(mlog(), msg, monster_get_name_art(m, ART_DEF, d.msg_fail_case, leading).c_str());
}

bool spell_type_player(spell* s, player* p)
{
    const effect_t type = spells[s->id].effect;
    morvu_assert(type != ET_NONE);
    const int k = knowledge_of(s);
    const std::string power = noun_genitive_attribute(name_of(s));

    // An active own effect is extended, not doubled: an amount effect grows by one step up to step
    // * k; a duration effect grows by one step while turns + step stays below step * k. With step
    // 100 and k 3, 150 turns become 250, but 200 are refused.
    if (effect* e = own_effect(p, type)) {
        if (effect_type_inc_amount(type)) {
            const int step = effect_type_amount(type);
            if (e->amount >= step * k) {
                log_add_entry(mlog(), _("You have already extended the power of %s to the extent of your knowledge."),
                              power.c_str());
                return false;
            }
            // Strength is compared before and after so that an effect changing strength also has
            // the carried weight recalculated.
            const int strength = player_get_str(p);
            e->amount += step;
            log_add_entry(mlog(), _("You have extended the power of %s."), power.c_str());
            if (player_get_str(p) != strength)
                player_inv_weight_recalc(p->inventory.get(), nullptr);
            return true;
        }
        if (effect_type_inc_duration(type)) {
            const long step = effect_type_duration(type);
            if (static_cast<long>(e->turns) + step >= step * k) {
                log_add_entry(mlog(), _("You have already extended the duration of %s to the extent of your knowledge."),
                              power.c_str());
                return false;
            }
            e->turns += static_cast<std::uint32_t>(step);
            log_add_entry(mlog(), _("You have extended the duration of %s."), power.c_str());
            return true;
        }
        // An effect type that grows neither in amount nor in duration is left unchanged and still
        // counts as cast.
        return true;
    }

    effect* e = effect_new(type);
    // A new effect scales with knowledge: ET_INC_HP's amount is multiplied by k, and an effect
    // that lasts a single turn by default lasts 100 * k turns instead.
    if (type == ET_INC_HP)
        e->amount *= k;
    else if (e->turns == 1)
        e->turns = static_cast<std::uint32_t>(k) * 100;
    player_effect_add(p, e);
    return true;
}

bool spell_type_point(spell* s, player* p)
{
    const bool blind = player_effect(p, ET_BLINDNESS);
    const position pos = ask_position(target_prompt(s).c_str(), false, false, 0, false, !blind);
    if (!pos_valid(pos) || pos.z != p->pos.z) {
        aborted();
        return false;
    }
    if (pos_identical(pos, p->pos)) {
        log_add_entry(mlog(), "%s", _("This spell only works on monsters."));
        return false;
    }
    map* m = game_map(morvu, pos.z);
    // A blind caster may pick any cell; a cell out of line of sight uses up the spell without
    // result.
    if (blind && !map_pos_is_visible(m, p->pos, pos))
        return true;

    monster* mon = map_get_monster_at(m, pos);
    if (!mon) {
        // SP_DRY on a cell without a monster tries to dry the ground instead.
        if (s->id == SP_DRY)
            return try_drying_ground(pos);
        if (blind)
            return true;
        log_add_entry(mlog(), "%s", _("There is no monster there."));
        return false;
    }

    switch (s->id) {
    case SP_CHM: return spell_charm_monster(s, p, mon);
    case SP_PLY: return spell_polymorph(s, p, mon);
    case SP_DRY: return spell_dehydrate(s, p, mon);
    case SP_FGR: return spell_finger_of_death(s, p, mon);
    case SP_TEL: return spell_teleport_away(s, p, mon);
    default: break;
    }
    effect* e = effect_new(spells[s->id].effect);
    // An effect with no default amount takes the player's intelligence, capped; the amount is then
    // multiplied by knowledge, so intelligence 15 and k 2 give 30.
    if (e->amount == 0)
        e->amount = static_cast<int>(std::min<std::uint32_t>(p->intelligence, INT_MAX / 1000));
    e->amount *= knowledge_of(s);
    // The messages tell of the monster before the effect may change it.
    const bool kept = monster_effect_add(mon, e) != nullptr;
    if (kept)
        spell_print_success_message(s, mon);
    else
        spell_print_failure_message(s, mon);
    return true;
}

bool spell_type_ray(spell* s, player* p)
{
    const bool blind = player_effect(p, ET_BLINDNESS);
    const position target = ask_position(target_prompt(s).c_str(), true, false, 0, false, !blind);
    if (!pos_valid(target) || target.z != p->pos.z) {
        aborted();
        return false;
    }
    if (pos_identical(target, p->pos)) {
        log_add_entry(mlog(), "%s", _("Why would you want to do that?"));
        return false;
    }
    // A cell seen round a corner may have no straight line to it.
    if (map_ray(game_map(morvu, target.z), p->pos, target).empty()) {
        log_add_entry(mlog(), "%s", _("There is no clear line to that place."));
        return false;
    }
    const spell_data& d = spells[s->id];
    damage_ptr dam = damage_new(d.damage_type, ATT_MAGIC, ray_amount(s, p), DAMO_PLAYER, p);
    const damage_originator damo{DAMO_PLAYER, p};
    // map_trajectory calls ray_pos_hit on each cell with s and dam as its two data pointers, which
    // spell_area_pos_hit casts back to spell and damage.
    map_trajectory(p->pos, target, damo, ray_pos_hit, s, dam.get(), true, L'*', d.fg, true);
    return true;
}

bool spell_type_flood(spell* s, player* p)
{
    const std::string prompt = strf(_("Where do you want to place %s?"), spell_phrase(s, GC_ACC, false).c_str());
    const position pos = ask_position(prompt.c_str(), false, false, 0, false, false);
    if (!pos_valid(pos) || pos.z != p->pos.z) {
        aborted();
        return false;
    }
    const int k = knowledge_of(s);
    const int level = player_level(p);
    int radius = 4;
    map_tile_t tile = LT_WATER;
    long strength = 0;
    switch (s->id) {
    // Strength per flood spell: SP_FLO with k 3 at level 6 gives 25 * 3 + 6 = 81; SP_CKL also has
    // the smaller radius 3.
    case SP_CKL: radius = 3; tile = LT_CLOUD; strength = 10L * k + level; break;
    case SP_FLO: tile = LT_WATER; strength = 25L * k + level; break;
    case SP_MFI: tile = LT_FIRE; strength = 20L * k + level; break;
    default: morvu_assert(!"a flood spell"); break;
    }
    // The timers are 8 bits wide, and a timer of 0 would make the ground permanent.
    const auto duration = static_cast<std::uint8_t>(std::clamp(strength, 1L, 255L));

    map* m = game_map(morvu, pos.z);
    area_ptr reach = area_new_circle_flooded(pos, radius, map_get_obstacles(m, pos, radius, false));
    // No area means no effect and no cost.
    if (!reach)
        return false;
    // A caster inside the area is asked before the ground changes.
    if (area_pos_get(reach.get(), p->pos) && !cast_anyway()) {
        aborted();
        return false;
    }
    map_set_tiletype(m, reach.get(), tile, duration);
    return true;
}

bool spell_type_blast(spell* s, player* p)
{
    constexpr int radius = 2;
    const bool blind = player_effect(p, ET_BLINDNESS);
    const std::string prompt = strf(_("Point to the center of the %s."), noun_genitive_attribute(name_of(s)));
    const position target = ask_position(prompt.c_str(), false, true, radius, false, !blind);
    if (!pos_valid(target) || target.z != p->pos.z) {
        aborted();
        return false;
    }

    map* m = game_map(morvu, target.z);
    std::vector<position> flight;
    const position burst = ball_burst(m, p->pos, target, flight);
    // The question is asked about the cell where the ball really bursts.
    area_ptr reach = area_new_circle_flooded(burst, radius, map_get_obstacles(m, burst, radius, true));
    if (reach && area_pos_get(reach.get(), p->pos) && !cast_anyway()) {
        aborted();
        return false;
    }

    const spell_data& d = spells[s->id];
    // The flight is animated only on cells in the player's field of view.
    for (position cell : flight)
        if (fov_get(p->fv.get(), cell))
            show_animate_glyph(cell, L'*', d.fg, false);

    // Roll 10, k 2 and level 5 give (10 + 3) * 2 + 5 = 31.
    int amount = rand_1n(15) + 3;
    amount = amount * knowledge_of(s) + player_level(p);
    damage_ptr dam = damage_new(d.damage_type, ATT_MAGIC, amount, DAMO_PLAYER, p);
    const damage_originator damo{DAMO_PLAYER, p};
    area_blast(burst, radius, damo, spell_area_pos_hit, s, dam.get(), L'*', d.fg);
    return true;
}

// True means the ray ends at this cell, as the rock case below shows; cells are handled by object
// first, then monster, then player, then floor items.
bool spell_area_pos_hit(position pos, const damage_originator&, void* data1, void* data2)
{
    const spell* s = static_cast<const spell*>(data1);
    const damage* dam = static_cast<const damage*>(data2);
    player* p = morvu->p.get();
    map* m = game_map(morvu, pos.z);
    const bool in_view = fov_get(p->fv.get(), pos);
    const bool fire = s->id == SP_BAL;

    switch (map_sobject_at(m, pos)) {
    case LS_MIRROR:
        // A mirror out of view neither reflects nor stops: the monster and player checks below
        // still run for its cell.
        if (in_view) {
            log_add_entry(mlog(), _("The mirror reflects %s!"), spell_phrase(s, GC_ACC, false).c_str());
            return false;
        }
        break;
    case LS_STATUE:
        // Statues break only for damage of 45 or more at difficulty 2 or lower, doors only for
        // spells of level 3 or more; both stop the ray either way.
        if (dam->amount >= 45 && morvu->difficulty <= 2)
            sobject_destroy_at(p, m, pos);
        return true;
    case LS_CLOSEDDOOR:
        if (spells[s->id].level >= 3)
            sobject_destroy_at(p, m, pos);
        return true;
    default: break;
    }

    if (monster* mon = map_get_monster_at(m, pos)) {
        // Read before the damage, which may destroy the monster.
        const bool stops = monster_size(mon) >= MEDIUM;
        // Each monster gets its own copy, so the shared damage passed in stays unchanged for later
        // cells.
        damage_ptr copy = damage_copy(*dam);
        // SP_SSP scales damage by monster size as a percentage: a size value of 50 halves it.
        if (s->id == SP_SSP)
            copy->amount = copy->amount * monster_size(mon) / 100;
        spell_print_success_message(s, mon);
        if (fire)
            inv_erode(monster_inv(mon), IET_BURN, false, nullptr);
        monster_damage_take(mon, std::move(copy));
        return stops;
    }

    // A player in the path is saved first by reflection, then by evasion; either lets the ray go
    // on.
    if (pos_identical(pos, p->pos)) {
        if (player_effect(p, ET_REFLECTION)) {
            log_add_entry(mlog(), _("Your amulet reflects %s!"), spell_phrase(s, GC_ACC, false).c_str());
            return false;
        }
        if (player_evade(p)) {
            if (!player_effect(p, ET_BLINDNESS))
                log_add_entry(mlog(), _("%s whizzes by you!"), spell_phrase(s, GC_NOM, true).c_str());
            return false;
        }
        log_add_entry(mlog(), _("%s hits you!"), spell_phrase(s, GC_NOM, true).c_str());
        // Fire burns unequipped items in the pack before the damage is taken.
        if (fire)
            inv_erode(&p->inventory, IET_BURN, true, player_item_not_equipped);
        player_damage_take(p, damage_copy(*dam), PD_SPELL, s->id);
        return true;
    }

    // Fire on a cell with neither monster nor player burns the items lying there.
    if (fire)
        if (inventory_ptr* pile = map_ilist_at(m, pos); pile && *pile)
            inv_erode(pile, IET_BURN, in_view, nullptr);
    // A ray ends in rock.
    return !map_pos_transparent(m, pos);
}
