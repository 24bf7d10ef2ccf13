// Monster attacks: blows, shots, gazes and breath, theft, rust and disenchanting, death and polymorph.
#include "monsters/monster_attack.h"

#include <algorithm>
#include <vector>

#include "core/assert.h"
#include "core/ask.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/i18n.h"
#include "core/random.h"
#include "core/utils.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/weapons.h"
#include "monsters/monster_move.h"
#include "monsters/monsters.h"
#include "player/player.h"

namespace {

message_log* mlog() { return morvu->log.get(); }
// The map of the dungeon level the monster stands on, chosen by its z coordinate.
map* map_of(const monster* m) { return game_map(morvu, m->pos.z); }

// The subject of a message: the name as the player may use it.
std::string subject(const monster* m) { return monster_get_name_art(m, ART_DEF, GC_NOM, true); }
std::string object(const monster* m) { return monster_get_name_art(m, ART_DEF, GC_ACC, false); }

// Attack kinds without a verb in the table give an empty string, so the message still formats.
const char* verb(attack_t type) { return monster_attack_verb[type] ? _(monster_attack_verb[type]) : ""; }

bool blind(const player* p) { return player_effect(p, ET_BLINDNESS) != 0; }

// Whether the player sees the cell now.
bool player_sees(const player* p, position pos)
{
    // Needs the same level, sight, an existing field of view, and the cell inside that field of
    // view.
    return pos.z == p->pos.z && !blind(p) && p->fv && fov_get(p->fv.get(), pos);
}

// Returns null when no weapon oid is set.
item* wielded(const monster* m) { return m->eq_weapon ? game_item_get(morvu, m->eq_weapon) : nullptr; }

std::string item_acc(const player* p, const item* it, article_t article)
{
    return item_describe_art(it, player_item_known(p, it), it->count == 1, article, GC_ACC);
}

std::string item_subject(const player* p, const item* it)
{
    return str_capitalize_first(item_describe_gc(it, player_item_known(p, it), it->count == 1, true, GC_NOM));
}

// The roll runs from 0 to difficulty + 1. Size 100 adds nothing, and each 25 points of size away
// from it add or subtract 2. For example, a level-3 monster of size 150 with a roll of 0 deals 0 +
// 1 + 3 + 4 = 8.
int unarmed_blow(const monster* m, int difficulty)
{
    const int roll = static_cast<int>(rand_0n(static_cast<std::uint32_t>(difficulty + 2)));
    return roll + 1 + monster_level(m) + ((monster_size(m) - 100) * 2) / 25;
}

int natural_blow(const monster* m, const attack& att, int difficulty)
{
    return att.base + monster_level(m) + static_cast<int>(rand_0n(static_cast<std::uint32_t>(difficulty + 2)));
}

// Shooting is only possible from beyond an adjacent cell and within the monster's sight range. It
// also needs ammunition that fits the wielded weapon. Finding such ammunition means the weapon is
// a ranged one, so the weapon pointer is not null. Returns true once a missile is sent, hit or
// miss.
bool shoot(monster* m, player* p)
{
    if (pos_adjacent(m->pos, p->pos) || pos_distance(m->pos, p->pos) > m->visrange)
        return false;
    const item* weapon = wielded(m);
    item* ammo = monster_fitting_ammo(m);
    if (!ammo)
        return false;
    if (!blind(p))
        log_add_entry(mlog(), _("%s shoots %s at you."), subject(m).c_str(),
                      item_describe_art(ammo, player_item_known(p, ammo), true, ART_INDEF, GC_ACC).c_str());
    // Only one piece flies. A stack loses one piece through a split, and a single piece leaves the
    // monster's inventory, so the trajectory handler owns it and can lay it down.
    item* piece = ammo;
    if (ammo->count > 1)
        piece = item_split(ammo, 1);
    else
        inv_del_oid(&m->inv, ammo->oid);
    piece->fired = 1;
    const damage_originator damo{DAMO_MONSTER, m};
    // The weapon goes in as data1 and the piece as data2, as weapon_shoot_hit expects. The cast is
    // needed because the handler takes void pointers.
    map_trajectory(m->pos, p->pos, damo, weapon_shoot_hit, const_cast<item*>(weapon), piece, false, L'\'', item_colour(piece),
                   false);
    return true;
}

bool gaze(monster* m, player* p, const attack& att)
{
    // The chance is a third of the attack's base: a base of 30 gives 10%. A reflection effect here
    // blocks every gaze fully, while a gaze in a melee attack is only reflected half the time. The
    // turn counts as used either way.
    if (!chance(att.base / 3))
        return false;
    if (!blind(p))
        log_add_entry(mlog(), _("%s %s you."), subject(m).c_str(), _("gazes at"));
    if (player_effect(p, ET_REFLECTION)) {
        if (!blind(p))
            log_add_entry(mlog(), "%s", _("The gaze is reflected harmlessly."));
        return true;
    }
    player_damage_take(p, damage_new(att.damage, att.type, att.base + morvu->difficulty, DAMO_MONSTER, m), PD_MONSTER,
                       m->type);
    return true;
}

// Fire burns, acid corrodes and water rusts the items the breath reaches. Other breaths erode
// nothing.
item_erosion_type breath_erosion(damage_t type)
{
    switch (type) {
    case DAM_FIRE: return IET_BURN;
    case DAM_ACID: return IET_CORRODE;
    case DAM_WATER: return IET_RUST;
    default: return IET_NONE;
    }
}

std::string breath_name(damage_t type, article_t article, grammar_case gcase, bool capitalise)
{
    return noun_phrase(_(monster_breath_data[type].desc), article, gcase, false, capitalise);
}

// One cell of a breath: data1 is the damage, data2 the breathing monster.
bool breath_hit(const std::vector<position>& ray, std::size_t idx, const damage_originator&, void* data1, void* data2)
{
    // The breath continues while this returns false.
    const damage* dam = static_cast<const damage*>(data1);
    const monster* breather = static_cast<const monster*>(data2);
    const item_erosion_type iet = breath_erosion(dam->type);
    player* p = morvu->p.get();
    const position pos = ray[idx];
    map* mp = game_map(morvu, pos.z);
    const std::string the_breath = breath_name(dam->type, ART_DEF, GC_NOM, true);
    const std::string the_breath_acc = breath_name(dam->type, ART_DEF, GC_ACC, false);

    if (monster* target = map_get_monster_at(mp, pos); target && target->hp > 0) {
        if (monster_in_sight(target))
            log_add_entry(mlog(), _("%s hits %s."), the_breath.c_str(), object(target).c_str());
        // A monster larger than 124 (so 125 or more) takes the blast and stops it. A smaller one
        // is damaged and the breath passes on to the cells behind it.
        const bool stops = monster_size(target) > 124;
        if (iet != IET_NONE)
            inv_erode(&target->inv, iet, monster_in_sight(target), nullptr);
        // Every cell gets its own copy, because the one damage object is shared across the whole
        // ray.
        monster_damage_take(target, damage_copy(*dam));
        if (stops)
            return true;
    }

    if (pos_identical(pos, p->pos)) {
        // Reflection and evasion both let the breath travel on past the player. A direct hit on
        // the player ends it.
        if (player_effect(p, ET_REFLECTION)) {
            log_add_entry(mlog(), _("Your amulet reflects %s!"), the_breath_acc.c_str());
            return false;
        }
        if (player_evade(p)) {
            if (!blind(p))
                log_add_entry(mlog(), _("%s whizzes by you!"), the_breath.c_str());
            return false;
        }
        log_add_entry(mlog(), _("%s hits you!"), the_breath.c_str());
        player_damage_take(p, damage_copy(*dam), PD_MONSTER, breather->type);
        if (iet != IET_NONE)
            inv_erode(&p->inventory, iet, true, player_item_filter_unequippable);
        return true;
    }

    // Items on the floor erode only where something lies. The message about them appears only when
    // the player sees the cell.
    if (iet != IET_NONE && *map_ilist_at(mp, pos))
        inv_erode(map_ilist_at(mp, pos), iet, player_sees(p, pos), nullptr);
    if (map_sobject_at(mp, pos) == LS_MIRROR && player_sees(p, pos))
        log_add_entry(mlog(), _("The mirror reflects %s!"), the_breath_acc.c_str());
    return false;
}

// If the level has no free space, the monster stays where it is.
void vanish(monster* m)
{
    map* mp = map_of(m);
    const position there = map_find_space(mp, LE_MONSTER, false);
    if (pos_valid(there))
        monster_pos_set(m, mp, there);
}

// Takes a piece off the player: the whole item, or part of a stack; it leaves the pack.
item* take_from_player(player* p, item* it)
{
    // A stack is split and the split-off part is returned, while the original item stays in the
    // pack. A single item is removed from the pack whole.
    if (it->count > 1)
        return item_split(it, static_cast<unsigned>(rand_1n(static_cast<int>(it->count))));
    inv_del_element(&p->inventory, it);
    return it;
}

bool rob_gold(monster* m, player* p)
{
    // At most about half the purse is taken: 10 gold gives a roll of rand_1n(6). With an empty
    // purse, the first gold pile at the player's feet is taken whole. Returning right after the
    // removal means the loop index is never used on the changed list.
    if (const unsigned gold = player_get_gold(p); gold > 0) {
        const int coins = rand_1n(static_cast<int>(gold / 2 + 1));
        player_remove_gold(p, static_cast<unsigned>(coins));
        inv_add(&m->inv, item_new(IT_GOLD, static_cast<std::uint32_t>(coins)));
        log_add_entry(mlog(), _("%s picks your pocket. Your purse feels lighter."), subject(m).c_str());
        return true;
    }
    inventory_ptr* floor = map_ilist_at(game_map(morvu, p->pos.z), p->pos);
    for (unsigned idx = 0; idx < inv_length(floor->get()); idx++) {
        item* it = inv_get(floor->get(), idx);
        if (it->type != IT_GOLD)
            continue;
        inv_del_element(floor, it);
        inv_add(&m->inv, it);
        if (monster_in_sight(m))
            log_add_entry(mlog(), _("%s picks up some gold at your feet."), subject(m).c_str());
        return true;
    }
    return false;
}

bool rob_item(monster* m, player* p)
{
    const unsigned count = inv_length(p->inventory.get());
    if (count == 0)
        return false;
    item* it = inv_get(p->inventory.get(), rand_0n(count));
    const bool equipped = player_item_is_equipped(p, it);
    // A cursed equipped item cannot be taken off. The attempt still counts as a theft, so no
    // "couldn't find" message follows, and the item's curse becomes known.
    if (equipped && it->cursed) {
        log_add_entry(mlog(), _("%s tries to steal %s but fails."), subject(m).c_str(),
                      item_acc(p, it, ART_DEF).c_str());
        it->blessed_known = 1;
        return true;
    }
    if (equipped)
        player_item_unequip(p, &p->inventory, it, true);
    item* stolen = take_from_player(p, it);
    // The description is built after the split, so it names the number of pieces actually stolen.
    const std::string name = item_acc(p, stolen, ART_INDEF);
    log_add_entry(mlog(), equipped ? _("%s nimbly removes %s and steals it.") : _("%s picks your pocket and steals %s."),
                  subject(m).c_str(), name.c_str());
    inv_add(&m->inv, stolen);
    return true;
}

// The special blows; true when one of them was dealt.
bool special_blow(monster* m, player* p, damage_t type)
{
    // Every case except the default returns true, so no ordinary damage follows. A thief only
    // vanishes when the robbery succeeded.
    switch (type) {
    case DAM_STEAL_GOLD:
    case DAM_STEAL_ITEM:
        if (monster_player_rob(m, p, type == DAM_STEAL_GOLD ? IT_GOLD : IT_ALL))
            vanish(m);
        return true;
    case DAM_RUST:
        monster_item_rust(m, p);
        p->attacked = true;
        return true;
    case DAM_REM_ENCH:
        monster_item_disenchant(m, p);
        p->attacked = true;
        return true;
    default: return false;
    }
}

// Rolls the damage type and amount of a random-kind attack.
void randomise(damage& dam)
{
    // This relies on the order of the damage enumeration. Types up to DAM_POISON get an amount
    // from 15 to 35, and those from blindness to gold theft get 50. A random stat drain is
    // resolved to one of the stat kinds from DAM_DEC_CON through DAM_DEC_WIS.
    if (dam.type == DAM_RANDOM) {
        dam.type = static_cast<damage_t>(rand_1n(DAM_REM_ENCH + 1));
        if (dam.type <= DAM_POISON)
            dam.amount = rand_m_n(15, 35);
        else if (dam.type >= DAM_BLINDNESS && dam.type <= DAM_STEAL_GOLD)
            dam.amount = 50;
    }
    if (dam.type == DAM_DEC_RND)
        dam.type = static_cast<damage_t>(rand_m_n(DAM_DEC_CON, DAM_DEC_WIS + 1));
}

void drop_loot(monster* m, player* p)
{
    // The mimic's disguise item is destroyed first, so it is not dropped as loot.
    if (monster_flags(m, MIMIC))
        if (item* disguise = get_mimic_item(m)) {
            inv_del_oid(&m->inv, disguise->oid);
            item_destroy(disguise);
        }
    if (!m->inv || !pos_valid(m->pos))
        return;
    m->eq_weapon = 0;
    map* mp = map_of(m);
    const map_tile_t ground = map_tiletype_at(mp, m->pos);
    const bool sunk = ground == LT_DEEPWATER || ground == LT_LAVA;
    bool lost = false;
    // The oids are copied because inv_del_oid changes the list being walked.
    const std::vector<std::uint32_t> ids = m->inv->content;
    for (std::uint32_t id : ids) {
        item* it = game_item_get(morvu, id);
        inv_del_oid(&m->inv, id);
        if (!it)
            continue;
        const bool unique = item_is_unique(it);
        // Weapons and ammunition the monster never picked up, and that are not unique, survive
        // only 33% of the time. Items on deep water or lava are destroyed, except unique ones,
        // which are placed elsewhere on the player's level. Clearing picked_up makes the dropped
        // items ordinary floor items.
        const bool borne = (it->type == IT_WEAPON || it->type == IT_AMMO) && !it->picked_up && !unique;
        it->picked_up = 0;
        if (sunk && unique) {
            map_item_add(game_map(morvu, p ? p->pos.z : morvu->p->pos.z), it);
        } else if (sunk || (borne && !chance(33))) {
            lost = lost || sunk;
            item_destroy(it);
        } else {
            inv_add(map_ilist_at(mp, m->pos), it);
        }
    }
    if (lost && player_sees(morvu->p.get(), m->pos))
        log_add_entry(mlog(), "%s", _("You hear a splash!"));
}

// The kinds a polymorph may choose from.
std::vector<monster_t> polymorph_kinds(int max_level)
{
    // Only kinds from MT_GNOME to MT_DEMONLORD_VII are considered. Kinds that are genocided or
    // above max_level are left out.
    std::vector<monster_t> kinds;
    for (int t = MT_GNOME; t <= MT_DEMONLORD_VII; t++) {
        const auto type = static_cast<monster_t>(t);
        if (!monster_is_genocided(type) && monster_data[type].level <= max_level)
            kinds.push_back(type);
    }
    return kinds;
}

} // namespace

// num counts only the filled attack slots, starting at 1. A num beyond that count gives an empty
// ATT_NONE attack.
attack monster_attack(const monster* m, int num)
{
    morvu_assert(m != nullptr && num > 0);
    int seen = 0;
    for (const attack& a : monster_data[m->type].attacks)
        if (a.type != ATT_NONE && ++seen == num)
            return a;
    return attack{ATT_NONE, DAM_NONE, 0, 0, ET_NONE, 0};
}

attack monster_attack_random(const monster* m)
{
    morvu_assert(m != nullptr);
    const auto& attacks = monster_data[m->type].attacks;
    const int count = static_cast<int>(
        std::count_if(std::begin(attacks), std::end(attacks), [](const attack& a) { return a.type != ATT_NONE; }));
    // Draws one of the filled slots, using the same 1-based numbering as monster_attack.
    return monster_attack(m, rand_1n(count + 1));
}

void monster_player_attack(monster* m, player* p)
{
    morvu_assert(m != nullptr && p != nullptr);
    // The monster strikes where it believes the player is. A friendly monster standing on that
    // spot is attacked instead. Otherwise the blow misses, and lastseen grows.
    if (!pos_identical(m->player_pos, p->pos)) {
        monster* other = pos_valid(m->player_pos) ? map_get_monster_at(map_of(m), m->player_pos) : nullptr;
        if (other && other != m && other->hp > 0 && monster_is_friendly(other)) {
            monster_attack_monster(m, other);
            return;
        }
        if (monster_in_sight(m))
            log_add_entry(mlog(), _("%s bashes into thin air."), subject(m).c_str());
        m->lastseen++;
        return;
    }
    // An invisible player is missed 65% of the time by monsters that have no infravision, either
    // natural or from an effect.
    if (player_effect(p, ET_INVISIBILITY) && !monster_flags(m, INFRAVISION) && !monster_effect(m, ET_INFRAVISION)
        && chance(65)) {
        if (monster_in_sight(m))
            log_add_entry(mlog(), _("%s misses wildly."), subject(m).c_str());
        return;
    }

    const attack att = monster_attack_random(m);
    if (att.type == ATT_NONE)
        return;
    if (att.type == ATT_BREATH) {
        monster_breath_attack(m, p, att);
        return;
    }

    const int difficulty = morvu->difficulty;
    // Half the difficulty is added, rounded up for poison and down otherwise. At difficulty 3,
    // poison gets +2 and other attacks +1. The toxin chance is scaled the same way.
    damage_ptr dam = damage_new(att.damage, att.type,
                                att.base + (att.damage == DAM_POISON ? (difficulty + 1) / 2 : difficulty / 2),
                                DAMO_MONSTER, m);
    dam->toxin = att.toxin;
    dam->toxin_chance = att.toxin_chance + (att.toxin == ET_POISON ? (difficulty + 1) / 2 : difficulty / 2);
    // The random type is resolved before the special-blow check, so a random attack can turn into
    // a theft or rust.
    randomise(*dam);

    if (att.type == ATT_WEAPON) {
        const item* weapon = wielded(m);
        // A weapon attack replaces the amount, base and difficulty included, with the weapon's
        // damage or an unarmed blow. Physical natural blows are rerolled the same way.
        dam->amount = weapon ? weapon_damage(weapon) : unarmed_blow(m, difficulty);
    } else if (dam->type == DAM_PHYSICAL) {
        dam->amount = natural_blow(m, att, difficulty);
    }
    if (att.rand > 0)
        dam->amount += rand_1n(att.rand);

    // Spirit protection cancels every non-physical blow from a spirit monster and halves a
    // physical one. For example, 9 becomes 4.
    if (player_effect(p, ET_SPIRIT_PROTECTION) && monster_flags(m, SPIRIT)) {
        if (dam->type != DAM_PHYSICAL) {
            log_add_entry(mlog(), _("%s %s you, but nothing happens."), subject(m).c_str(), verb(att.type));
            return;
        }
        dam->amount /= 2;
    }

    if (special_blow(m, p, dam->type))
        return;

    if (att.type == ATT_GAZE) {
        if (!blind(p))
            log_add_entry(mlog(), _("%s %s you."), subject(m).c_str(), verb(att.type));
        // Reflection turns a gaze in a melee attack aside only half the time.
        if (player_effect(p, ET_REFLECTION) && chance(50)) {
            if (!blind(p))
                log_add_entry(mlog(), "%s", _("The gaze is reflected harmlessly."));
            return;
        }
    } else {
        log_add_entry(mlog(), _("%s %s you."), subject(m).c_str(), verb(att.type));
    }
    player_damage_take(p, std::move(dam), PD_MONSTER, m->type);
}

bool monster_player_ranged_attack(monster* m, player* p)
{
    morvu_assert(m != nullptr && p != nullptr);
    // Only shooting, gazes and breath reach from a distance. Any other attack returns false, so
    // the caller can do something else.
    const attack att = monster_attack_random(m);
    switch (att.type) {
    case ATT_SHOOT: return shoot(m, p);
    case ATT_GAZE: return gaze(m, p, att);
    case ATT_BREATH: monster_breath_attack(m, p, att); return true;
    default: return false;
    }
}

void monster_breath_attack(monster* m, player* p, attack att)
{
    // The damage type indexes monster_breath_data, which is why it must lie from DAM_MAGICAL to
    // DAM_POISON.
    morvu_assert(m != nullptr && p != nullptr && att.damage >= DAM_MAGICAL && att.damage <= DAM_POISON);
    // The amount is base plus difficulty plus a roll from 0 up to rand - 1.
    int amount = att.base + morvu->difficulty;
    if (att.rand > 0)
        amount += static_cast<int>(rand_0n(static_cast<std::uint32_t>(att.rand)));
    const damage_ptr dam = damage_new(att.damage, att.type, amount, DAMO_MONSTER, m);

    if (monster_in_sight(m))
        log_add_entry(mlog(), _("%s breathes %s!"), subject(m).c_str(),
                      breath_name(att.damage, ART_INDEF, GC_ACC, false).c_str());
    else
        log_add_entry(mlog(), _("%s spews forth from nowhere!"), breath_name(att.damage, ART_INDEF, GC_NOM, true).c_str());

    const monster_breath& look = monster_breath_data[att.damage];
    // The damage is data1 and the breather is data2. The damage object lives in dam until the
    // trajectory returns, and breath_hit copies it for each cell.
    map_trajectory(m->pos, p->pos, dam->dam_origin, breath_hit, dam.get(), m, true, look.glyph, look.colour, true);
}

void monster_attack_monster(monster* attacker, monster* target)
{
    morvu_assert(attacker != nullptr && target != nullptr);
    const attack att = monster_attack_random(attacker);
    // Breath is never used against another monster.
    if (att.type == ATT_NONE || att.type == ATT_BREATH)
        return;
    const int difficulty = morvu->difficulty;
    int amount = 0;
    if (att.type == ATT_WEAPON) {
        const item* weapon = wielded(attacker);
        amount = weapon ? weapon_damage(weapon) : 1;
    } else {
        amount = natural_blow(attacker, att, difficulty);
    }
    if (att.rand > 0)
        amount += rand_1n(att.rand);
    // Only physical attacks harm another monster. Any other attack deals nothing and shows no
    // message.
    if (att.damage != DAM_PHYSICAL)
        return;
    if (monster_in_sight(attacker) || monster_in_sight(target))
        log_add_entry(mlog(), _("%s %s %s."), monster_get_name_art(attacker, ART_DEF, GC_NOM, true).c_str(),
                      verb(att.type), object(target).c_str());
    monster_damage_take(target, damage_new(DAM_PHYSICAL, att.type, amount, DAMO_MONSTER, attacker));
}

bool monster_player_rob(monster* m, player* p, item_t item_type)
{
    morvu_assert(m != nullptr && p != nullptr);
    // Protection from theft blocks a robbery silently. Any other failure is logged.
    if (player_effect(p, ET_NOTHEFT))
        return false;
    if (item_type == IT_GOLD ? rob_gold(m, p) : rob_item(m, p))
        return true;
    log_add_entry(mlog(), _("%s couldn't find anything to steal."), subject(m).c_str());
    return false;
}

void monster_item_rust(monster* m, player* p)
{
    morvu_assert(m != nullptr && p != nullptr);
    // With no armour to rust, the attack only logs that nothing happens.
    std::uint32_t* slot = player_get_random_armour(p, false);
    item* armour = slot ? game_item_get(morvu, *slot) : nullptr;
    if (!armour) {
        log_add_entry(mlog(), "%s", _("Nothing happens."));
        return;
    }
    log_add_entry(mlog(), _("%s touches %s with its antennae."), subject(m).c_str(), item_acc(p, armour, ART_DEF).c_str());
    item_erode(&p->inventory, armour, IET_RUST, true);
}

void monster_item_disenchant(monster* m, player* p)
{
    morvu_assert(m != nullptr && p != nullptr);
    const unsigned count = inv_length(p->inventory.get());
    if (count == 0)
        return;
    item* it = inv_get(p->inventory.get(), rand_0n(count));
    log_add_entry(mlog(), _("%s hits you."), subject(m).c_str());
    // This potion cannot be disenchanted, although the hit message has already been shown.
    if (it->type == IT_POTION && it->id == PO_CURE_DIANTHR)
        return;
    // A blessed item resists half the time, and its blessing becomes known. Items that can be
    // improved lose enchantment. Others are destroyed outright.
    if (it->blessed && chance(50)) {
        log_add_entry(mlog(), it->count == 1 ? _("%s resists the attack.") : _("%s resist the attack."),
                      item_subject(p, it).c_str());
        it->blessed_known = 1;
        return;
    }
    log_add_entry(mlog(), "%s", _("You feel a sense of loss."));
    if (item_data[it->type].optimizable)
        item_disenchant(it);
    else
        player_item_destroy(p, it);
}

item* monster_fitting_ammo(const monster* m)
{
    morvu_assert(m != nullptr);
    const item* weapon = wielded(m);
    // Melee weapons carry AMMO_MAX as their ammunition class, so the ranged check comes first. The
    // first piece in the inventory whose class matches is returned.
    if (!weapon || weapon->type != IT_WEAPON || !weapon_is_ranged(weapon) || !m->inv)
        return nullptr;
    for (std::uint32_t id : m->inv->content)
        if (item* it = game_item_get(morvu, id); it && it->type == IT_AMMO && ammos[it->id].ac == weapons[weapon->id].ammo)
            return it;
    return nullptr;
}

monster* monster_die(monster* m, player* p)
{
    morvu_assert(m != nullptr);
    if (monster_in_sight(m) || (p && pos_valid(m->pos) && m->pos.z == p->pos.z
                                && map_pos_is_visible(map_of(m), p->pos, m->pos))) {
        // A servant whose number is 0 "disappears" instead of dying.
        const bool dismissed = m->action == MA_SERVE && m->number == 0;
        log_add_entry(mlog(), dismissed ? _("%s disappears!") : _("%s dies!"), subject(m).c_str());
    }
    drop_loot(m, p);
    // Experience and kill counts are credited only when a player is given and the monster was not
    // a servant.
    if (p && m->action != MA_SERVE) {
        player_exp_gain(p, monster_exp(m));
        p->stats.monsters_killed[m->type]++;
    }
    // The tile is cleared only if it still refers to this monster, so another occupant of the cell
    // is not removed.
    if (pos_valid(m->pos) && map_tile_at(map_of(m), m->pos)->m_oid == m->oid)
        map_set_monster_at(map_of(m), m->pos, nullptr);
    if (m->hp > 0)
        m->hp = 0;
    morvu->dead_monsters.push_back(m->oid);
    // Returns null so that callers can overwrite their pointer, as with monster_damage_take. The
    // monster itself is only queued in dead_monsters.
    return nullptr;
}

monster* monster_polymorph(monster* m, int max_level)
{
    morvu_assert(m != nullptr);
    if (monster_flags(m, MIMIC))
        if (item* disguise = get_mimic_item(m)) {
            inv_del_oid(&m->inv, disguise->oid);
            item_destroy(disguise);
        }
    const std::vector<monster_t> kinds = polymorph_kinds(max_level);
    if (kinds.empty())
        return m;

    const map_element_t old_kind = monster_placement_kind(m);
    // The share of hit points carries over to the new kind. For example, 20 of 40 becomes 30 of
    // 60. It never drops below 1.
    const float share = m->hp_max > 0 ? static_cast<float>(m->hp) / static_cast<float>(m->hp_max) : 1.0f;
    m->type = kinds[rand_0n(static_cast<std::uint32_t>(kinds.size()))];
    m->unknown = false;
    map* mp = map_of(m);
    // If the new kind cannot stay on the ground beneath it, it dies there. When the change is
    // seen, the screen is redrawn and paused first, so its new form shows before the message.
    if (map_ground_takes(mp, m->pos, monster_placement_kind(m))) {
        m->hp_max = std::max(divert(monster_type_hp_max(m->type), 10), 1);
        m->hp = std::max(static_cast<int>(share * static_cast<float>(m->hp_max)), 1);
        return m;
    }

    player* p = morvu->p.get();
    if (monster_in_sight(m)) {
        show_repaint();
        show_pause(250);
        const std::string name = subject(m);
        if (old_kind == LE_SWIMMING_MONSTER)
            log_add_entry(mlog(), _("%s sinks like a rock!"), name.c_str());
        else if (old_kind == LE_FLYING_MONSTER)
            log_add_entry(mlog(), _("%s falls into the %s!"), name.c_str(),
                          noun_phrase(mt_get_desc(map_tiletype_at(mp, m->pos)), ART_NONE, GC_ACC, false, false));
        else if (old_kind == LE_XORN)
            log_add_entry(mlog(), _("%s is trapped in the wall!"), name.c_str());
    }
    return monster_die(m, p);
}
