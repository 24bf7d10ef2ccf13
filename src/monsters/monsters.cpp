// Monster records: birth, level draws, destruction and genocide, kind values and effects.
#include "monsters/monsters.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "core/assert.h"
#include "core/game.h"
#include "core/random.h"
#include "core/utils.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monster_attack.h"
#include "monsters/monster_move.h"
#include "player/player.h"

monster::monster() = default;
monster::~monster() = default;

namespace {

struct named_flag {
    const char* name;
    std::uint32_t value;
};

#define MORVU_NAMED_FLAG(name, value) {#name, value},
// Builds one entry per flag in MONSTER_FLAG_LIST, pairing the flag's identifier as text with its
// value, for monster_flag_string and monster_flag_value.
constexpr named_flag flag_names[] = {MONSTER_FLAG_LIST(MORVU_NAMED_FLAG)};
#undef MORVU_NAMED_FLAG

void assert_monster(const monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
}

bool kind_has_attack(monster_t type, attack_t att)
{
    // Scans every attack slot of the kind's data.
    return std::any_of(std::begin(monster_data[type].attacks), std::end(monster_data[type].attacks),
                       [att](const attack& a) { return a.type == att; });
}

// The melee weapons a kind is born with, the first by far the most likely.
std::array<weapon_t, 3> melee_weapons(monster_t type)
{
    switch (type) {
    case MT_HOBGOBLIN:
    case MT_ORC: return {WT_ODAGGER, WT_OSHORTSWORD, WT_OSPEAR};
    case MT_BUGBEAR:
    case MT_CENTAUR:
    case MT_POLTERGEIST: return {WT_MACE, WT_FLAIL, WT_BATTLEAXE};
    case MT_TROLL: return {WT_CLUB, WT_CLUB, WT_BATTLEAXE};
    case MT_ELF: return {WT_ESHORTSWORD, WT_ESPEAR, WT_ELONGSWORD};
    case MT_VAMPIRE:
    case MT_GNOME_KING:
    case MT_WATER_LORD:
    case MT_XVART: return {WT_LONGSWORD, WT_LONGSWORD, WT_2SWORD};
    default: return {WT_DAGGER, WT_SHORTSWORD, WT_SPEAR};
    }
}

void add_and_wield(monster* m, item* weapon)
{
    inv_add(&m->inv, weapon);
    m->eq_weapon = weapon->oid;
}

void arm(monster* m)
{
    bool melee = kind_has_attack(m->type, ATT_WEAPON);
    bool ranged = kind_has_attack(m->type, ATT_SHOOT);
    // A kind with both weapon and shooting attacks is armed for only one of them, at even odds.
    if (melee && ranged) {
        if (chance(50))
            ranged = false;
        else
            melee = false;
    }
    if (melee) {
        // The index into the three-entry list. A troll's list names the club twice, so two of the
        // three indices give a club.
        const int idx = levy_element(3, 0.5, 1.0);
        add_and_wield(m, item_new_finetouch(item_new(IT_WEAPON, melee_weapons(m->type)[idx])));
    }
    if (ranged) {
        // Bow and arrows unless the kind is a kobold (sling) or a centaur (crossbow).
        weapon_t launcher = WT_OBOW;
        ammo_t ammo = AMT_OARROW;
        if (m->type == MT_KOBOLD) {
            launcher = WT_SLING;
            ammo = AMT_SBULLET;
        } else if (m->type == MT_CENTAUR) {
            launcher = WT_CROSSBOW;
            ammo = AMT_BOLT;
        }
        // Both branches set eq_weapon, but only one of them runs for a given monster.
        add_and_wield(m, item_new_finetouch(item_new(IT_WEAPON, launcher)));
        item* pieces = item_new_finetouch(item_new(IT_AMMO, ammo));
        pieces->count = 5 + rand_0n(11);
        inv_add(&m->inv, pieces);
    }
}

// Gold, the leprechaun's gem and the treasure of hoarding kinds.
void endow(monster* m, position pos)
{
    const monster_data_t& kind = monster_data[m->type];
    // A gold_chance of 0 means the kind always carries gold; the amount varies around the kind's
    // value and is at least 1.
    if (kind.gold > 0 && (kind.gold_chance == 0 || chance(kind.gold_chance)))
        inv_add(&m->inv, item_new(IT_GOLD, static_cast<std::uint32_t>(std::max(divert(kind.gold, 30), 1))));

    switch (m->type) {
    // The number selects the townsperson's occupation name in monster_names.cpp.
    case MT_TOWN_PERSON: m->number = static_cast<std::uint32_t>(rand_1n(40)); break;
    case MT_LEPRECHAUN:
        if (chance(25))
            inv_add(&m->inv, item_new_random(IT_GEM));
        break;
    case MT_TROGLODYTE:
    case MT_NYMPH:
    case MT_GNOME_KING:
    case MT_PLATINUM_DRAGON:
    case MT_RED_DRAGON: {
        int type;
        // Redraws until item_data marks the type desirable; the loop ends only if at least one
        // type from 1 to 12 is.
        do
            type = rand_1n(12);
        while (!item_data[type].desirable);
        inv_add(&m->inv, item_new_by_level(static_cast<item_t>(type), pos.z));
        break;
    }
    default: break;
    }
}

void disguise(monster* m, position pos)
{
    // Item kinds a mimic may pose as; the item is scaled to the level's depth.
    static constexpr item_t disguises[] = {IT_AMULET, IT_GOLD, IT_RING,  IT_GEM,
                                           IT_CONTAINER, IT_BOOK, IT_POTION, IT_SCROLL};
    const item_t type = disguises[rand_0n(8)];
    inv_add(&m->inv, item_new_by_level(type, pos.z));
    // unknown makes disguise_of present the mimic as its first carried item.
    m->unknown = true;
}

void bring_followers(const monster* leader, map* mp)
{
    // Up to rand_1n(5) followers, each in a free cell of the 4-wide area around the leader; the
    // first failure to find space ends the pack early.
    const int count = rand_1n(5);
    for (int i = 0; i < count; i++) {
        const position cell = map_find_space_in(mp, rect_new_sized(leader->pos, 4), LE_MONSTER, false);
        if (!pos_valid(cell))
            return;
        // Followers carry the leader's oid, so monster_new brings no further pack for them.
        monster_new(leader->type, cell, leader->oid);
    }
}

bool restrains(effect_t type)
{
    // Effects that pin the monster in place and lead to MA_REMAIN.
    return type == ET_HOLD_MONSTER || type == ET_SLEEP || type == ET_TRAPPED;
}

bool steers_behaviour(effect_t type)
{
    // The effects whose end makes monster_effect_del recompute the action.
    return restrains(type) || type == ET_CONFUSION || type == ET_CHARM_MONSTER;
}

// The behaviour the monster's lasting effects impose: being held down comes
// first, then confusion, then charm; without any, the kind's default.
monster_action_t action_of_effects(const monster* m)
{
    if (monster_effect_get(m, ET_HOLD_MONSTER) || monster_effect_get(m, ET_SLEEP) || monster_effect_get(m, ET_TRAPPED))
        return MA_REMAIN;
    if (monster_effect_get(m, ET_CONFUSION))
        return MA_CONFUSION;
    if (monster_effect_get(m, ET_CHARM_MONSTER))
        return MA_SERVE;
    return monster_data[m->type].default_ai;
}

bool immune(const monster* m, effect_t type)
{
    // A flying kind counts as immune to levitation.
    switch (type) {
    case ET_SLEEP: return monster_flags(m, RES_SLEEP);
    case ET_POISON: return monster_flags(m, RES_POISON);
    case ET_LEVITATION: return monster_flags(m, FLY);
    case ET_CONFUSION: return monster_flags(m, RES_CONF);
    default: return false;
    }
}

// A monster message of an effect, naming the monster as its first word when the text starts with it.
void log_monster_message(const monster* m, const char* msg)
{
    if (!msg)
        return;
    // Example: "%s falls asleep." starts with the name, so it is capitalised: "The orc falls
    // asleep."
    const bool leading = msg[0] == '%' && msg[1] == 's';
    const std::string name = monster_get_name_art(m, ART_DEF, GC_NOM, leading);
    log_add_entry(morvu->log.get(), msg, name.c_str());
}


bool cell_seen_by(const player* p, position pos)
{
    // Unlike monster_in_sight, there is no invisibility test; only the cell must be in view.
    return p && pos.z == p->pos.z && !player_effect(p, ET_BLINDNESS) && p->fv && fov_get(p->fv.get(), pos);
}

void log_seen(const monster* m, const char* fmt)
{
    if (monster_in_sight(m))
        log_add_entry(morvu->log.get(), fmt, monster_get_name_art(m, ART_DEF, GC_NOM, true).c_str());
}

// Where the blood of a blow lands: beyond the monster as seen from the attacker, or on its own cell.
position blood_cell(const monster* m, const damage& dam)
{
    position from = pos_invalid;
    if (dam.dam_origin.ot == DAMO_PLAYER && dam.dam_origin.originator)
        from = static_cast<const player*>(dam.dam_origin.originator)->pos;
    else if (dam.dam_origin.ot == DAMO_MONSTER && dam.dam_origin.originator)
        from = static_cast<const monster*>(dam.dam_origin.originator)->pos;
    // Damage with no positioned origin, from another level, or from the monster's own cell stains
    // the monster's cell.
    if (!pos_valid(from) || from.z != m->pos.z || pos_identical(from, m->pos))
        return m->pos;
    // One step past the monster, away from the attacker: a blow from the west stains the cell to
    // the east.
    return pos_move(m->pos, pos_dir(from, m->pos));
}

// Only kinds with a head bleed, and never undead or demons.
bool bleeds(const monster* m) { return monster_flags(m, HEAD) && !monster_flags(m, UNDEAD | DEMON); }

// Fire, cold and acid lose a tenth per level of a resisting kind, up to all of it.
int elemental_share(const monster* m, int amount)
{
    const int tenths = std::min(monster_level(m), 10);
    // Example: level 3 and 50 damage give tenths 3 and a reduction of 30 × 0.5 = 15, leaving 35.
    // At level 10 or above, nothing is left.
    const int reduction = static_cast<int>(static_cast<float>(tenths * 10) * (static_cast<float>(amount) / 100.0f));
    return amount - reduction;
}

int resisted_amount(monster* m, const damage& dam)
{
    int amount = dam.amount;
    switch (dam.type) {
    case DAM_PHYSICAL:
        // Armour class comes off first; damage at or below it does nothing and leaves no blood.
        amount -= monster_ac(m);
        if (amount <= 0) {
            log_seen(m, _("%s isn't hurt."));
            return 0;
        }
        if (bleeds(m)) {
            const position stain = blood_cell(m, dam);
            if (pos_valid(stain))
                map_spill_set(game_map(morvu, m->pos.z), stain, BLOOD_RED);
        }
        return amount;
    case DAM_MAGICAL:
        if (!monster_flags(m, RES_MAGIC))
            return amount;
        // Divided by level, with level 0 treated as 1: 20 damage against level 4 leaves 5.
        amount /= std::max(monster_level(m), 1);
        log_seen(m, amount <= 0 ? _("%s resists the magic.") : _("%s partly resists the magic."));
        return amount;
    case DAM_FIRE:
        if (!monster_flags(m, RES_FIRE))
            return amount;
        amount = elemental_share(m, amount);
        log_seen(m, amount <= 0 ? _("%s resists the flames.") : _("%s partly resists the flames."));
        return amount;
    case DAM_COLD:
        if (!monster_flags(m, RES_COLD))
            return amount;
        amount = elemental_share(m, amount);
        log_seen(m, amount <= 0 ? _("%s loves the cold.") : _("%s partly resists the cold."));
        return amount;
    case DAM_ACID:
        if (!monster_flags(m, RES_ACID))
            return amount;
        amount = elemental_share(m, amount);
        log_seen(m, amount <= 0 ? _("%s resists the acid.") : _("%s partly resists the acid."));
        return amount;
    case DAM_WATER:
        // Swimmers take no water damage; other monsters take all of it.
        return monster_flags(m, SWIM) ? 0 : amount;
    case DAM_ELECTRICITY:
        if (monster_flags(m, RES_ELEC)) {
            log_seen(m, _("%s is not affected!"));
            return 0;
        }
        // Flying or levitating monsters take double electric damage.
        return monster_flags(m, FLY) || monster_effect(m, ET_LEVITATION) ? amount * 2 : amount;
    default:
        return amount;
    }
}

// A hurt metamorph takes the shape of a dragon, a naga, an urchin or a demon
// lord, keeping its share of hit points. A new shape without hands for a
// weapon drops it: it leaves the pack and the hand for the floor.
void metamorph_transform(monster* m, bool by_player)
{
    const monster_t old = m->type;
    const bool old_seen = monster_in_sight(m);
    // The share is at least a tenth: 6 of 20 hp gives 0.3, so a new maximum of 50 gives 15 hp.
    const float share = std::max(static_cast<float>(m->hp) / static_cast<float>(m->hp_max), 0.1f);
    // One of the nine kinds that start at MT_BRONZE_DRAGON in the enumeration.
    m->type = static_cast<monster_t>(MT_BRONZE_DRAGON + rand_0n(9));
    m->hp_max = std::max(divert(monster_type_hp_max(m->type), 10), 1);
    m->hp = std::max(static_cast<int>(share * static_cast<float>(m->hp_max)), 1);

    item* dropped = nullptr;
    if (!kind_has_attack(m->type, ATT_WEAPON) && m->eq_weapon)
        if ((dropped = game_item_get(morvu, m->eq_weapon))) {
            inv_del_oid(&m->inv, dropped->oid);
            m->eq_weapon = 0;
            // The weapon leaves the pack and counts as not picked up before it goes to the floor
            // below.
            dropped->picked_up = 0;
        }
    const bool new_seen = monster_in_sight(m);
    const std::string old_name = str_capitalize_first(monster_type_name_art(old, ART_DEF, GC_NOM));
    // Messages appear only for a change the player caused and saw, either before or after.
    if (by_player && (old_seen || new_seen)) {
        if (dropped && old_seen)
            log_add_entry(morvu->log.get(), _("%s drops %s."), old_name.c_str(),
                          item_describe_art(dropped, player_item_known(morvu->p.get(), dropped), dropped->count == 1,
                                            ART_INDEF, GC_ACC)
                              .c_str());
        if (old_seen && new_seen)
            log_add_entry(morvu->log.get(), _("%s turns into %s!"), old_name.c_str(),
                          monster_type_name_art(m->type, ART_INDEF, GC_ACC).c_str());
        else if (old_seen)
            log_add_entry(morvu->log.get(), _("%s vanishes!"), old_name.c_str());
        else
            log_add_entry(morvu->log.get(), _("%s suddenly appears!"),
                          str_capitalize_first(monster_type_name_art(m->type, ART_INDEF, GC_NOM)).c_str());
    }
    // The item is placed on the floor only after the messages have described it.
    if (dropped)
        inv_add(map_ilist_at(game_map(morvu, m->pos.z), m->pos), dropped);
}
} // namespace

void monster_set_action(monster* m, monster_action_t action)
{
    morvu_assert(m != nullptr);
    m->action = action;
    // The service count is reset on every call with MA_SERVE, including on a monster that already
    // serves.
    if (action == MA_SERVE)
        m->number = 100;
}

const char* monster_flag_string(std::uint32_t flag)
{
    // Only an exact match to a single flag is found; combined flags and unknown values give "".
    for (const auto& entry : flag_names)
        if (entry.value == flag)
            return entry.name;
    return "";
}

monster_flag monster_flag_value(std::string_view name)
{
    for (const auto& entry : flag_names)
        if (name == entry.name)
            return static_cast<monster_flag>(entry.value);
    // An unknown name gives the empty flag 0.
    return static_cast<monster_flag>(0);
}

monster* monster_new(monster_t type, position pos, std::uint32_t leader)
{
    morvu_assert(type < MT_MAX && pos_valid(pos));
    // Returns null when the level has no map, the cell is unfit, or the kind is genocided.
    map* mp = game_map(morvu, pos.z);
    // Flyers, swimmers and the xorn are born on ground that takes walkers too.
    if (!mp || !map_pos_validate(mp, pos, LE_MONSTER, false))
        return nullptr;
    if (monster_is_genocided(type)) {
        // A genocided demon prince becomes a random one of the seven demon lords from
        // MT_DEMONLORD_I onward; if that lord is genocided too, nothing is made.
        if (type != MT_DEMON_PRINCE)
            return nullptr;
        return monster_new(static_cast<monster_t>(MT_DEMONLORD_I + rand_0n(7)), pos, 0);
    }

    auto owned = std::make_unique<monster>();
    monster* m = owned.get();
    const monster_data_t& kind = monster_data[type];
    m->type = type;
    // Hit points vary around the kind's value, and are at least 1.
    m->hp_max = m->hp = std::max(1, divert(kind.hp_max, 10));
    // Speed 100 gives 5; each full 25 of speed above or below it moves the range by one (truncated
    // toward zero), and flying adds 2. Example: speed 150 with flight gives 9; speed 50 gives 3,
    // the floor.
    m->visrange = std::max(3, 5 + (kind.speed - 100) / 25 + (monster_type_flags(type, FLY) ? 2 : 0));
    m->inv = inv_new(m);

    // The order matters for a mimic: its gold and weapons go in first, and the disguise item is
    // added last.
    endow(m, pos);
    arm(m);
    if (monster_type_flags(type, MIMIC))
        disguise(m, pos);

    m->action = kind.default_ai;
    m->player_pos = pos_invalid;
    m->leader = leader;

    // Registration comes before placing it on the map.
    game_monster_register(morvu, std::move(owned));
    m->pos = pos;
    map_set_monster_at(mp, pos, m);

    // Only a monster without a leader brings a pack; each follower adds to mcount through its own
    // monster_new.
    if (monster_type_flags(type, PACK) && leader == 0)
        bring_followers(m, mp);
    mp->mcount++;
    return m;
}

monster* monster_new_by_level(position pos)
{
    morvu_assert(pos_valid(pos));
    const int n = static_cast<int>(pos.z);
    // Depth 0 is the town, where only townsfolk are born.
    if (n == 0)
        return monster_new(MT_TOWN_PERSON, pos, 0);

    // The last kind of each group of kinds of one depth.
    static constexpr int limits[] = {4, 10, 16, 21, 26, 32, 38, 41, 45, 49, 52, 55, 63};
    constexpr int groups = static_cast<int>(std::size(limits));
    int low = n - 4;
    int high = n - 1;
    const int difficulty = morvu->difficulty;
    // Higher difficulty makes raising the upper group by two, or else by one, more likely.
    if (chance(difficulty * 2))
        high += 2;
    else if (chance((difficulty + 1) * 7))
        high += 1;
    else if (chance(10))
        low -= 1;

    // Example: at depth 5 with no adjustment, low 1 and high 4 give kinds from limits[1]+1 = 11 to
    // limits[4] = 26. The low-1 case gives low 0 and a start of 5; on the first four levels low is
    // negative and the start is 0.
    const int smallest = low < 0 ? 0 : limits[std::min(low, groups - 1)] + 1;
    const int bound = limits[std::clamp(high, 0, groups - 1)];

    // With every kind of the range genocided the draw below could never end.
    bool any = false;
    for (int k = smallest; k < bound && !any; k++)
        any = !monster_is_genocided(static_cast<monster_t>(k));
    if (!any)
        return nullptr;

    monster_t kind;
    do
        kind = static_cast<monster_t>(rand_m_n(smallest, bound));
    while (monster_is_genocided(kind) || chance(monster_type_reroll_chance(kind)));
    return monster_new(kind, pos, 0);
}

void monster_destroy(monster* m)
{
    assert_monster(m);
    // Each effect is taken off the list before its record is destroyed.
    while (!m->effects.empty()) {
        const std::uint32_t id = m->effects.back();
        m->effects.pop_back();
        if (effect* e = game_effect_get(morvu, id))
            effect_destroy(e);
    }
    inv_destroy(&m->inv, true);
    // A weapon is carried in the pack; one that is not goes with its wielder all the same.
    if (m->eq_weapon)
        if (item* weapon = game_item_get(morvu, m->eq_weapon)) {
            item_release_unique(weapon);
            item_destroy(weapon);
        }
    m->eq_weapon = 0;
    // A monster without a valid position has no map cell or count to update.
    if (map* mp = pos_valid(m->pos) ? game_map(morvu, m->pos.z) : nullptr) {
        // A dead monster has left its cell already; someone else may stand there now.
        if (map_tile_at(mp, m->pos)->m_oid == m->oid)
            map_set_monster_at(mp, m->pos, nullptr);
        if (mp->mcount > 0)
            mp->mcount--;
    }
    // Its pack is leaderless now, and keeps no identifier of a monster that is gone.
    for (const auto& [oid, other] : morvu->monsters)
        if (other->leader == m->oid)
            other->leader = 0;
    game_monster_unregister(morvu, m->oid);
}

void monster_genocide(monster_t type)
{
    morvu_assert(type < MT_MAX);
    morvu->monster_genocided[type] = 1;
    std::vector<std::uint32_t> doomed;
    // The ids are collected first because monster_destroy unregisters monsters from the very table
    // this loop walks.
    for (const auto& [oid, m] : morvu->monsters)
        if (monster_is_genocided(m->type))
            doomed.push_back(oid);
    // They vanish without a trace: no loot, no experience.
    for (std::uint32_t oid : doomed)
        if (monster* m = game_monster_get(morvu, oid))
            monster_destroy(m);
    // Entries in dead_monsters whose monster no longer exists are dropped.
    std::erase_if(morvu->dead_monsters, [](std::uint32_t oid) { return !game_monster_get(morvu, oid); });
}

bool monster_is_genocided(monster_t type)
{
    morvu_assert(type < MT_MAX);
    return morvu->monster_genocided[type] != 0;
}

position monster_pos(const monster* m)
{
    assert_monster(m);
    return m->pos;
}

monster_t monster_type(const monster* m)
{
    assert_monster(m);
    return m->type;
}

std::uint32_t monster_oid(const monster* m)
{
    assert_monster(m);
    return m->oid;
}

inventory_ptr* monster_inv(monster* m)
{
    assert_monster(m);
    return &m->inv;
}

monster_action_t monster_action(const monster* m)
{
    assert_monster(m);
    return m->action;
}

int monster_hp(const monster* m)
{
    assert_monster(m);
    return m->hp;
}

int monster_hp_max(const monster* m)
{
    assert_monster(m);
    return m->hp_max;
}

void monster_hp_inc(monster* m, int amount)
{
    assert_monster(m);
    // Capped at hp_max; a negative amount lowers hp with no floor.
    m->hp = std::min(m->hp + amount, m->hp_max);
}

bool monster_unknown(const monster* m)
{
    assert_monster(m);
    return m->unknown;
}

void monster_unknown_set(monster* m, bool what)
{
    assert_monster(m);
    // Only the change from unknown to known re-evaluates the action, so a discovered mimic acts at
    // once.
    const bool found_out = m->unknown && !what;
    m->unknown = what;
    if (found_out)
        monster_update_action(m, MA_NONE);
}

bool monster_is_carrying_item(const monster* m, item_t type)
{
    assert_monster(m);
    if (!m->inv)
        return false;
    for (std::uint32_t id : m->inv->content)
        if (const item* it = game_item_get(morvu, id); it && it->type == type)
            return true;
    return false;
}

item* get_mimic_item(const monster* m)
{
    morvu_assert(m && monster_flags(m, MIMIC));
    // The first carried item, or null when the mimic carries nothing; it does not check whether
    // the mimic is still unknown.
    return inv_length(m->inv.get()) > 0 ? inv_get(m->inv.get(), 0) : nullptr;
}

int monster_level(const monster* m)
{
    assert_monster(m);
    return monster_data[m->type].level;
}

int monster_ac(const monster* m)
{
    assert_monster(m);
    return monster_data[m->type].ac;
}

int monster_gold_chance(const monster* m)
{
    assert_monster(m);
    return monster_data[m->type].gold_chance;
}

int monster_gold_amount(const monster* m)
{
    assert_monster(m);
    return monster_data[m->type].gold;
}

int monster_exp(const monster* m)
{
    assert_monster(m);
    return monster_data[m->type].exp;
}

::size monster_size(const monster* m)
{
    assert_monster(m);
    return monster_data[m->type].size;
}

const char* monster_sound(const monster* m)
{
    assert_monster(m);
    const char* sound = monster_data[m->type].sound;
    return sound ? _(sound) : nullptr;
}

bool monster_valid_dest(const map* m, position pos, map_element_t element)
{
    return map_pos_validate(m, pos, element, false);
}

bool monster_pos_set(monster* m, map* mp, position target)
{
    morvu_assert(m != nullptr && mp != nullptr && pos_valid(target));
    const player* p = morvu->p.get();
    // The target must take this kind of monster, judged against the player's position. On refusal,
    // nothing changes.
    if (!map_takes_monster(mp, target, monster_placement_kind(m), p ? p->pos : pos_invalid))
        return false;
    if (pos_valid(m->pos)) {
        map* old = game_map(morvu, m->pos.z);
        map_set_monster_id(old, m->pos, 0);
        // Moving between levels shifts one from the old map's monster count to the new map's.
        if (old != mp) {
            old->mcount--;
            mp->mcount++;
        }
    }
    m->pos = target;
    map_set_monster_id(mp, target, m->oid);
    return true;
}

monster* monster_damage_take(monster* m, damage_ptr dam)
{
    morvu_assert(m != nullptr && dam != nullptr);
    // Already dying: a second blow neither hurts nor kills again.
    if (m->hp <= 0)
        return nullptr;
    player* p = morvu->p.get();
    player* owner = dam->dam_origin.ot == DAMO_PLAYER ? p : nullptr;
    const bool cell_seen = cell_seen_by(p, m->pos);
    if (morvu->wizard && cell_seen)
        log_add_entry(morvu->log.get(), "%s", damage_to_str(*dam).c_str());

    const int amount = resisted_amount(m, *dam);
    // lost is the damage actually taken, capped at the hp left: with 5 hp and 12 damage, lost is 5
    // and hp becomes -7.
    const int lost = std::min(std::max(amount, 0), std::max(m->hp, 0));
    m->hp -= std::max(amount, 0);
    if (morvu->wizard && cell_seen)
        log_add_entry(morvu->log.get(), _("[applied: %d]"), lost);

    // Triggers when a wounded metamorph survives a hit with under 80% of its maximum: with a
    // maximum of 20, hp 15 gives 75 < 80 and it transforms; hp 16 gives 80 and it does not.
    if (m->type == MT_METAMORPH && lost > 0 && m->hp > 0 && m->hp * 5 < m->hp_max * 4)
        metamorph_transform(m, owner != nullptr);

    if (m->hp <= 0) {
        monster_die(m, owner);
        return nullptr;
    }
    // Hurt by the player, it knows where the player is, however far.
    if (owner && lost > 0)
        monster_update_player_pos(m, owner->pos);
    return m;
}

effect* monster_effect_add(monster* m, effect* e)
{
    morvu_assert(m != nullptr && e != nullptr);
    const effect_t type = e->type;
    // An immune monster gets nothing; the effect is destroyed and null returned.
    if (immune(m, type)) {
        effect_destroy(e);
        return nullptr;
    }
    const bool seen = monster_in_sight(m);
    const char* msg = effect_get_msg_m_start(e);

    // Effects of a single turn act at once and are never kept. Of these, only ET_INC_HP and
    // ET_MAX_HP change anything: a 25% increase on a maximum of 40 adds 10. The message appears
    // only if hp changed.
    if (e->turns == 1) {
        const int before = m->hp;
        if (type == ET_INC_HP)
            monster_hp_inc(m, m->hp_max * effect_get_amount(e) / 100);
        else if (type == ET_MAX_HP)
            m->hp = std::max(m->hp, m->hp_max);
        effect_destroy(e);
        if (seen && m->hp != before)
            log_monster_message(m, msg);
        return nullptr;
    }

    // A permanent effect comes without a word.
    const bool told = e->turns != 0;
    effect* kept = effect_add(m->effects, e);
    // Confusion, charm and restraint override the current action as soon as they are added.
    if (type == ET_CONFUSION)
        monster_set_action(m, MA_CONFUSION);
    else if (type == ET_CHARM_MONSTER)
        monster_set_action(m, MA_SERVE);
    else if (restrains(type))
        monster_set_action(m, MA_REMAIN);
    if (kept && seen && told)
        log_monster_message(m, msg);
    return kept;
}

bool monster_effect_del(monster* m, effect* e)
{
    morvu_assert(m != nullptr && e != nullptr);
    // An effect not on the list is left alone and not destroyed.
    if (!effect_del(m->effects, e))
        return false;
    // The type is read before the effect is destroyed.
    const effect_t type = e->type;
    if (monster_in_sight(m))
        log_monster_message(m, effect_get_msg_m_stop(e));
    effect_destroy(e);
    if (!steers_behaviour(type))
        return true;
    // A charm that still holds keeps the service count it set.
    m->action = action_of_effects(m);
    return true;
}

effect* monster_effect_get(const monster* m, effect_t type)
{
    morvu_assert(m != nullptr && type < ET_MAX);
    return effect_get(m->effects, type);
}

void monster_effects_expire(monster* m)
{
    assert_monster(m);
    if (m->effects.empty())
        return;
    // Ending an effect reorders the list: walk a copy and look each one up
    // again. Every monster ages each turn, so the copy stays off the heap
    // unless the monster holds more effects than any spell gives it.
    constexpr std::size_t kept = 16;
    std::array<std::uint32_t, kept> local;
    effect_list spill;
    std::span<const std::uint32_t> ids;
    if (m->effects.size() <= kept) {
        std::copy(m->effects.begin(), m->effects.end(), local.begin());
        ids = std::span(local.data(), m->effects.size());
    } else {
        spill = m->effects;
        ids = spill;
    }
    for (std::uint32_t id : ids) {
        effect* e = game_effect_get(morvu, id);
        // Skips ids that an earlier deletion in this walk has already removed.
        if (!e || std::find(m->effects.begin(), m->effects.end(), id) == m->effects.end())
            continue;
        // A pit holds no one while they are held or asleep in it.
        if (e->type == ET_TRAPPED && (monster_effect_get(m, ET_HOLD_MONSTER) || monster_effect_get(m, ET_SLEEP)))
            continue;
        // A result of -1 ends the effect, with its stop message and an action update.
        if (effect_expire(e) == -1)
            monster_effect_del(m, e);
    }
}
