// Damage records and the names of the fighting enumerations.
#include "combat/combat.h"

#include "core/i18n.h"

namespace {

// One entry of a name table: the enumerator's text and its value.
struct named_value {
    const char* name;
    int value;
};

// Each list entry expands to {"NAME", value}, so the tables follow the lists they are built from.
#define MORVU_NAMED_VALUE(name, value) {#name, value},
constexpr named_value speeds[] = {SPEED_LIST(MORVU_NAMED_VALUE)};
constexpr named_value sizes[] = {SIZE_LIST(MORVU_NAMED_VALUE)};
#undef MORVU_NAMED_VALUE

// Linear scan that returns the first entry with the value; an unknown value gives an empty string.
template <std::size_t N>
const char* named_string(const named_value (&table)[N], int value)
{
    for (const auto& entry : table)
        if (entry.value == value)
            return entry.name;
    return "";
}

// Exact, case-sensitive name match; an unknown name gives 0.
template <std::size_t N>
int named_lookup(const named_value (&table)[N], std::string_view name)
{
    for (const auto& entry : table)
        if (name == entry.name)
            return entry.value;
    return 0;
}

} // namespace

const char* speed_string(int value) { return named_string(speeds, value); }
int speed_value(std::string_view name) { return named_lookup(speeds, name); }
const char* size_string(int value) { return named_string(sizes, value); }
int size_value(std::string_view name) { return named_lookup(sizes, name); }

// Fills a new record, including its origin kind and originator pointer, and hands ownership to the
// caller.
damage_ptr damage_new(damage_t type, attack_t att_type, int amount, damage_originator_t damo, const void* originator)
{
    auto dam = std::make_unique<damage>();
    dam->type = type;
    dam->attack = att_type;
    dam->amount = amount;
    dam->dam_origin = {damo, originator};
    return dam;
}

damage_ptr damage_copy(const damage& dam)
{
    return std::make_unique<damage>(dam);
}

// Types up to DAM_ELECTRICITY are labelled as hit points, later ones as a chance; for example
// "[attack - type - hp: 5]".
std::string damage_to_str(const damage& dam)
{
    return strf("[%s - %s - %s: %d]", attack_t_string(dam.attack), damage_t_string(dam.type),
                dam.type <= DAM_ELECTRICITY ? "hp" : "chance", dam.amount);
}

#include <algorithm>

#include "core/game.h"
#include "core/grammar.h"
#include "core/random.h"
#include "items/amulets.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"

// Five percent per point, clamped: base 7 gives 35, 0 or below gives 0, and 20 or more gives 100.
int combat_calc_percentage(int base)
{
    if (base <= 0)
        return 0;
    if (base >= 20)
        return 100;
    return 5 * base;
}

static int to_hit_base(const player* p, int mt, bool use_weapon)
{
    const monster_data_t& kind = monster_data[mt];
    // Integer division truncates toward zero: size 150 gives 2, size 75 gives -1, and size 90
    // gives 0.
    const int size_term = (kind.size - 100) / 25;
    int dex_bonus = std::max(0, player_get_dex(p) - 12);
    // Against any kind whose size term is not negative, the dexterity bonus is at least 8.
    if (size_term >= 0)
        dex_bonus = std::max(dex_bonus, 8);

    // Example: size term 0, dexterity 14 (bonus raised to 8), level 3, equal speeds and AC 4 give
    // 0+8+3-4 = 7, which is 35%.
    int base = size_term + dex_bonus + static_cast<int>(p->level);
    // Weapon accuracy counts only when use_weapon is set; quiver ammunition counts only with a
    // ranged weapon.
    if (use_weapon && p->eq_weapon) {
        const item* weapon = game_item_get(morvu, p->eq_weapon);
        base += weapon_acc(weapon);
        if (weapon_is_ranged(weapon) && p->eq_quiver)
            base += ammo_accuracy(game_item_get(morvu, p->eq_quiver));
    }
    base += (player_get_speed(p) - kind.speed) / 25;
    return base - kind.ac;
}

int combat_chance_player_to_mt_hit(const player* p, int mt, bool use_weapon)
{
    return combat_calc_percentage(to_hit_base(p, mt, use_weapon));
}

int combat_chance_player_to_monster_hit(const player* p, const monster* m, bool use_weapon)
{
    int base = to_hit_base(p, m->type, use_weapon);
    // An unseen monster costs five points of base, which is 25 percentage points before clamping.
    if (!monster_in_sight(m))
        base -= 5;
    return combat_calc_percentage(base);
}

damage_min_max damage_calc_min_max(const player* p, int mt)
{
    // Unarmed blows start from 1.
    int base = 1;
    if (p->eq_weapon) {
        const item* weapon = game_item_get(morvu, p->eq_weapon);
        base = weapon_damage(weapon);
        // A blessed weapon against demons or undead multiplies base by 1.5, rounded down: 5
        // becomes 7.
        if (weapon->blessed && (monster_type_flags(static_cast<monster_t>(mt), DEMON) || monster_type_flags(static_cast<monster_t>(mt), UNDEAD)))
            base = base * 3 / 2;
    }
    const int minimum = base + player_effect(p, ET_INC_DAMAGE) - player_effect(p, ET_SICKNESS);
    // Example: base 5, no effects, strength 15 and difficulty 2 give a minimum of 5 and a maximum
    // of 6.
    const int maximum = minimum + player_get_str(p) - 12 - morvu->difficulty;
    const int low = std::max(1, minimum);
    // The minimum is at least 1, and the maximum is never below the minimum.
    return {low, std::max(low, maximum)};
}

// The amount that kills whatever it hits.
constexpr int instant_kill = 10000;

static bool wears_amulet(const player* p, amulet_t type)
{
    const item* amulet = p->eq_amulet ? game_item_get(morvu, p->eq_amulet) : nullptr;
    return amulet && amulet->id == type;
}

int damage_calc(const player* p, const monster* m)
{
    const damage_min_max range = damage_calc_min_max(p, m->type);
    const int roll = rand_m_n(range.min_damage, range.max_damage + 1);
    // Unarmed blows return the roll before the weapon cases, so the dragon-slaying amulet only
    // triples armed blows.
    if (!p->eq_weapon)
        return roll;

    switch (game_item_get(morvu, p->eq_weapon)->id) {
    case WT_LANCEOFDEATH:
        return monster_flags(m, DEMON) ? 300 : instant_kill;
    case WT_VORPALBLADE:
        // Beheading needs chance(5) to succeed, a HEAD flag and no NOBEHEAD flag; otherwise the
        // ordinary roll applies.
        if (chance(5) && monster_flags(m, HEAD) && !monster_flags(m, NOBEHEAD)) {
            log_add_entry(morvu->log.get(), _("You behead %s with your Vorpal Blade!"),
                          monster_get_name_art(m, ART_DEF, GC_ACC, false).c_str());
            return instant_kill;
        }
        return roll;
    case WT_SLAYER:
        return monster_flags(m, DEMON) ? instant_kill : roll;
    default:
        // Any other weapon triples its roll against dragons while the dragon-slaying amulet is
        // worn.
        return monster_flags(m, DRAGON) && wears_amulet(p, AM_DRAGON_SLAYING) ? 3 * roll : roll;
    }
}

// Blows of average damage that kill a kind of this many hit points: rounded up, at least one.
static int hits_needed(int hp_max, damage_min_max r)
{
    const int twice_avg = r.min_damage + r.max_damage;
    // A ceiling division written with twice the average to avoid fractions: hp 20 with damage 3 to
    // 6 gives (40+8)/9 = 5.
    return std::max(1, (2 * hp_max + twice_avg - 1) / twice_avg);
}

std::string fighting_stats_text(player* p)
{
    item* weapon = p->eq_weapon ? game_item_get(morvu, p->eq_weapon) : nullptr;
    std::string weapon_desc = _("none");
    if (weapon) {
        // Showing the statistics reveals the weapon's blessing and bonus as a side effect.
        weapon->blessed_known = 1;
        weapon->bonus_known = 1;
        weapon_desc = item_describe_gc(weapon, true, true, false, GC_ACC);
    }
    // The giant bat is the reference kind for the summary range; a kind's own range is listed
    // below only when both its bounds differ from this one.
    const damage_min_max range = damage_calc_min_max(p, MT_GIANT_BAT);
    const double average = (range.min_damage + range.max_damage) / 2.0;

    std::string text = strf(_("\nPlayer stats\n------------\n  wielded weapon   : %s\n  weapon damage    : %d\n  weapon accuracy  : %d\n"
                              "  experience level : %d\n  strength         : %d\n  dexterity        : %d\n  damage modifier  : %d\n"
                              "  speed            : %s\n  difficulty       : %d\n\n  min. damage      : %d hp\n  max. damage      : %d hp\n"
                              "  avg. damage      : %.2f hp\n\n"),
                            weapon_desc.c_str(), weapon ? weapon_damage(weapon) : 0, weapon ? weapon_acc(weapon) : 0,
                            p->level, player_get_str(p), player_get_dex(p),
                            player_effect(p, ET_INC_DAMAGE) - player_effect(p, ET_SICKNESS), speed_string(player_get_speed(p)),
                            morvu->difficulty, range.min_damage, range.max_damage, average);
    text += _("Monsters\n--------\n\n");

    bool instakills = false;
    // Covers every kind below MT_TOWN_PERSON.
    for (int mt = 0; mt < MT_TOWN_PERSON; mt++) {
        const monster_data_t& kind = monster_data[mt];
        const int h = combat_chance_player_to_mt_hit(p, mt, true);
        const int instakill = weapon ? weapon_instakill_chance(static_cast<weapon_t>(weapon->id), static_cast<monster_t>(mt)) : 0;
        // The listed to-hit figure is h + (100 - h) / 20: a computed 35 is shown as 38.
        text += strf(_("%s (ac: %d, max hp: %d, size: %s, speed: %s)\n     to-hit chance: %d%%\n  instakill chance: %d%%\n"),
                     noun_phrase(_(kind.name), ART_NONE, GC_NOM, false, false), kind.ac, kind.hp_max, size_string(kind.size), speed_string(kind.speed), h + (100 - h) / 20,
                     instakill);
        // Kinds the weapon always kills skip the regeneration, damage and hit lines.
        if (instakill >= 100) {
            text += "\n";
            continue;
        }
        // Remembers whether any kind needs the footnote about ignored instant kills.
        instakills = instakills || instakill > 0;
        if (kind.flags & REGENERATE)
            text += strf(_("      regeneration: every %d turns\n"), 10 - morvu->difficulty);
        const damage_min_max r = damage_calc_min_max(p, mt);
        const double avg = (r.min_damage + r.max_damage) / 2.0;
        const int hits = hits_needed(kind.hp_max, r);
        if (r.min_damage != range.min_damage && r.max_damage != range.max_damage)
            text += strf(_("       min. damage: %d hp\n       max. damage: %d hp\n       avg. damage: %.2f hp\n"),
                         r.min_damage, r.max_damage, avg);
        // The mark appears only when several hits are needed and an instant kill is possible.
        text += strf(_("  avg. hits needed: %d%s\n\n"), hits, hits > 1 && instakill > 0 ? " [*]" : "");
    }
    if (instakills)
        text += _("*) ignoring instakills\n");
    return text;
}
