// Player damage, death and experience.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "combat/combat.h"
#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/i18n.h"
#include "core/program.h"
#include "core/random.h"
#include "dungeon/map.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "world/memorial.h"
#include "world/savegame.h"
#include "world/scores.h"

namespace {

// Least experience of each level: entry i belongs to level i + 1.
constexpr std::array<std::uint32_t, 101> player_lvl_exp = [] {
    // The table is built at compile time, so every lookup is a plain array read. Later code
    // indexes it as entry level - 1 for a level's least experience and entry level for the next
    // level's threshold.
    std::array<std::uint32_t, 101> table{};
    // These 26 values fill entries 0 to 25, so entry 25, the least experience of level 26, is
    // 10000000.
    constexpr std::uint32_t first[] = {0, 10, 20, 40, 80, 160, 320, 640, 1280, 2560, 5120, 10240, 20480,
                                       40960, 100000, 200000, 400000, 700000, 1000000, 2000000, 3000000,
                                       4000000, 5000000, 6000000, 8000000, 10000000};
    // The one counter runs on through every loop, so each stretch starts where the one before
    // stopped. Entries 26 to 70 add 2000000 each (45 steps from 10000000 to 100000000), entries 71
    // to 90 add 5000000 each, and entries 91 to 100 add 10000000 each.
    std::size_t i = 0;
    for (; i < std::size(first); i++)
        table[i] = first[i];
    for (; i <= 70; i++)
        table[i] = table[i - 1] + 2000000;
    for (; i <= 90; i++)
        table[i] = table[i - 1] + 5000000;
    for (; i <= 100; i++)
        table[i] = table[i - 1] + 10000000;
    return table;
}();
static_assert(player_lvl_exp[70] == 100000000 && player_lvl_exp[90] == 200000000 && player_lvl_exp[100] == 300000000);

} // namespace

// Indices past 100 read the last entry, 300000000, so callers may ask beyond the top level without
// going out of bounds.
unsigned player_lvl_exp_entry(unsigned idx)
{
    return player_lvl_exp[std::min<unsigned>(idx, 100)];
}

namespace {

// Keeps the odds handed to chance within 0 to 100. Differences such as an amount minus an
// attribute may be negative or exceed 100.
int clamp_percent(int value)
{
    return std::clamp(value, 0, 100);
}

// The shares of the maximum are exact: a blow of 1 on 17 hit points is below a tenth.
void hurt_message(const player* p, int amount)
{
    // The maximum is widened so that 4 or 10 times the amount cannot overflow int. With 17 maximum
    // hit points, a blow of 1 gives 10 < 17 and no message, while a blow of 2 gives 20 >= 17 and
    // "Ouch!".
    const long long max = p->hp_max;
    // Blows of 7 or less never get the strong message: 5 on a maximum of 17 passes the quarter
    // test but only earns "Ouch!". A blow of 8 on a maximum of 30 gives 32 >= 30 and the strong
    // message.
    if (amount > 7 && 4LL * amount >= max)
        log_add_entry(morvu->log.get(), "`LUMINOUS_RED`%s`end`", _("Ouch, that REALLY hurt!"));
    else if (10LL * amount >= max)
        log_add_entry(morvu->log.get(), "`LUMINOUS_RED`%s`end`", _("Ouch!"));
}

// Returns the hit points the poison took at once.
int player_apply_poison(player* p, int amount, player_cod cause_type, int cause)
{
    // Poison already running as an effect hurts directly. The message is given once while
    // poison_told is set, and the whole amount counts as taken at once.
    if (cause_type == PD_EFFECT) {
        if (!p->poison_told)
            log_add_entry(morvu->log.get(), "%s", _("You feel poison running through your veins."));
        p->poison_told = true;
        player_hp_lose(p, amount, cause_type, cause);
        return amount;
    }
    // Constitution is floored at 1 so that rand_0n never gets a zero bound. A fresh poisoning is
    // cut by a random share bounded by constitution before it becomes an effect.
    const int con = std::max(player_get_con(p), 1);
    const int a = std::max(0, amount - static_cast<int>(rand_0n(static_cast<std::uint32_t>(con))));
    if (a == 0) {
        log_add_entry(morvu->log.get(), "%s", _("You resist the poison."));
        return 0;
    }
    // The poison becomes an effect of strength a. It returns 0 because no hit points go until the
    // effect acts.
    effect* e = effect_new(ET_POISON);
    e->amount = a;
    player_effect_add(p, e);
    return 0;
}

// The elements: what resists them, what the player is told when a blow gets
// through (none: the hurt message) and when it does not.
struct element_data {
    damage_t type;
    effect_t resistance;
    // Set for electricity only: the blow is doubled while the player levitates.
    bool doubled_aloft;
    const char* hurt;
    const char* resisted;
};

// clang-format off
constexpr element_data elements[] = {
    /* type            resistance       aloft  hurt                                  resisted */
    { DAM_MAGICAL,     ET_RESIST_MAGIC, false, nullptr,                              N_("You resist.") },
    { DAM_FIRE,        ET_RESIST_FIRE,  false, N_("You suffer burns."),              N_("The flames don't phase you.") },
    { DAM_COLD,        ET_RESIST_COLD,  false, N_("You suffer from frostbite."),     N_("It doesn't seem so cold.") },
    { DAM_ACID,        ET_NONE,         false, N_("You are splashed with acid."),    N_("The acid doesn't affect you.") },
    { DAM_WATER,       ET_NONE,         false, N_("You experience near-drowning."),  N_("The water doesn't affect you.") },
    { DAM_ELECTRICITY, ET_NONE,         true,  N_("Zapp!"),                          N_("As you are grounded nothing happens.") },
};
// clang-format on
static_assert(std::size(elements) == DAM_ELECTRICITY - DAM_MAGICAL + 1);
// Checks that row i holds type DAM_MAGICAL + i, which element_of relies on to index the table
// directly.
static_assert([] {
    for (std::size_t i = 0; i < std::size(elements); i++)
        if (elements[i].type != DAM_MAGICAL + i)
            return false;
    return true;
}());

// Null for every damage type outside the elements; those types are handled only by the switch in
// player_damage_take.
const element_data* element_of(damage_t type)
{
    if (type < DAM_MAGICAL || type > DAM_ELECTRICITY)
        return nullptr;
    return &elements[type - DAM_MAGICAL];
}

// Returns the hit points the element takes, after telling the player.
int element_hurts(const player* p, const element_data& element, int amount)
{
    // Doubling comes before resistance. Electricity of 6 while levitating hurts 12, and fire of 10
    // against a resistance of 4 hurts 6. Elements with ET_NONE resistance are resisted only when
    // the amount itself is 0 or less.
    if (element.doubled_aloft && player_effect(p, ET_LEVITATION))
        amount *= 2;
    if (element.resistance != ET_NONE)
        amount -= player_effect(p, element.resistance);
    if (amount <= 0) {
        log_add_entry(morvu->log.get(), "%s", _(element.resisted));
        return 0;
    }
    if (element.hurt)
        log_add_entry(morvu->log.get(), "%s", _(element.hurt));
    else
        hurt_message(p, amount);
    return amount;
}

// Maps a drain effect to the current value of the attribute it lowers. Every effect not listed,
// ET_DEC_WIS among them, reads wisdom.
int drained_attribute(const player* p, effect_t et)
{
    switch (et) {
    case ET_DEC_CON:
        return player_get_con(p);
    case ET_DEC_DEX:
        return player_get_dex(p);
    case ET_DEC_INT:
        return player_get_int(p);
    case ET_DEC_STR:
        return player_get_str(p);
    default:
        return player_get_wis(p);
    }
}

// The chance is cut by constitution. With a chance of 30 and constitution 12, the drain lands 18
// times in 100 and lasts 90 turns. Sustainment blocks it outright. An attribute driven to 0 or
// below kills, with the drain effect as the cause.
void player_apply_stat_drain(player* p, effect_t et, int chance_pct)
{
    const int odds = chance_pct - player_get_con(p);
    if (player_effect(p, ET_SUSTAINMENT) || !chance(clamp_percent(odds))) {
        log_add_entry(morvu->log.get(), "%s", _("You are not affected."));
        return;
    }
    effect* e = effect_new(et);
    // The duration uses the odds before clamping, floored at 1, so a drain lasts at least 5 turns.
    e->turns = static_cast<std::uint32_t>(std::max(odds, 1) * 5);
    player_effect_add(p, e);
    if (drained_attribute(p, et) <= 0)
        player_die(p, PD_EFFECT, et);
}

// toxin_chance serves twice: first as the gate here, then as the drain's chance or as the poison's
// amount. Poison is passed as PD_MONSTER, so it takes the constitution cut rather than the direct
// path for effect poison.
void player_apply_toxin(player* p, effect_t toxin, int toxin_chance)
{
    if (toxin == ET_NONE || !chance(clamp_percent(toxin_chance)))
        return;
    if (toxin == ET_DEC_RND)
        toxin = static_cast<effect_t>(ET_DEC_CON + rand_0n(5));
    if (toxin >= ET_DEC_CON && toxin <= ET_DEC_WIS)
        player_apply_stat_drain(p, toxin, toxin_chance);
    else if (toxin == ET_SICKNESS)
        player_effect_add(p, effect_new(ET_SICKNESS));
    else if (toxin == ET_POISON)
        player_apply_poison(p, toxin_chance, PD_MONSTER, 0);
}

// Gains or losses of the maxima for one level, as a level gain computes them.
unsigned level_bonus(unsigned base_attribute, unsigned level)
{
    // With constitution 16 at difficulty 0, base is 8 and the gain is rand_1n(3) plus rand_0n(8).
    // A level below 7 adds 16 / 4 = 4 more. The result is never below 1.
    const int difficulty = morvu->difficulty;
    // Signed: a weak attribute at a high difficulty adds nothing rather than wrapping.
    const int base = std::max((static_cast<int>(base_attribute) - difficulty) / 2, 0);
    int gain = rand_1n(3);
    if (base > 0)
        gain += static_cast<int>(rand_0n(static_cast<std::uint32_t>(base)));
    // The early-level extra reaches fewer levels as difficulty rises and none from difficulty 7
    // on.
    if (static_cast<int>(level) < std::max(7 - difficulty, 0))
        gain += static_cast<int>(base_attribute) / 4;
    return static_cast<unsigned>(std::max(gain, 1));
}

} // namespace

// The damage is taken by value. The whole attack is judged here: cancellation, the element table,
// then the per-type switch, then toxins, and finally whether the player counts as attacked.
void player_damage_take(player* p, damage_ptr dam, player_cod cause_type, int cause)
{
    morvu_assert(p != nullptr && dam != nullptr);
    if (morvu->wizard)
        log_add_entry(morvu->log.get(), "%s", damage_to_str(*dam).c_str());

    position attacker = pos_invalid;
    // The attacker's position is kept for the blood stain. A demon's attack may be cancelled by an
    // amulet of power, 75 times in 100.
    if (dam->dam_origin.ot == DAMO_MONSTER && dam->dam_origin.originator) {
        const monster* m = static_cast<const monster*>(dam->dam_origin.originator);
        attacker = m->pos;
        if (monster_type_flags(m->type, DEMON) && chance(75) && player_wears_amulet_of_power(p)) {
            log_add_entry(morvu->log.get(), _("Your amulet cancels the attack of %s."),
                          monster_get_name_art(m, ART_DEF, GC_GEN, false).c_str());
            return;
        }
    }
    // Gaze attacks do nothing to a blind player.
    if (dam->attack == ATT_GAZE && player_effect(p, ET_BLINDNESS))
        return;

    // Hit points and the effect count are snapshotted so the final test can see any harm,
    // whichever branch did it.
    const int hp_before = p->hp;
    const std::size_t effects_before = p->effects.size();
    const damage_t type = dam->type;
    int amount = dam->amount;
    const effect_t toxin = dam->toxin;
    const int toxin_chance = dam->toxin_chance;
    // Every field used below was copied out above, so nothing reads the damage after it is
    // released here.
    dam.reset();

    bool landed = false;
    // What the blow took, counted before a wizard's survival restores it.
    int applied = 0;
    // player_hp_lose may reach player_die, which either returns (life protection or wizard
    // survival, with hit points restored) or ends the game by throwing. applied therefore keeps
    // the loss that hp_before could no longer show.
    auto lose = [&](int n) {
        applied += n;
        player_hp_lose(p, n, cause_type, cause);
    };

    // Elements are handled by the table, then fall to the switch's default.
    if (const element_data* element = element_of(type))
        if (const int hurt = element_hurts(p, *element, amount); hurt > 0)
            lose(hurt);

    switch (type) {
    case DAM_PHYSICAL: {
        // Armour absorbs its whole class: a blow of 7 against armour 4 hurts 3, and one of 4 or
        // less is stopped entirely.
        const int ac = static_cast<int>(player_get_ac(p));
        if (ac >= amount) {
            log_add_entry(morvu->log.get(), "%s", _("Your armour protects you."));
            break;
        }
        amount -= ac;
        hurt_message(p, amount);
        // Blood lands behind the player, as seen from the attacker.
        position stain = p->pos;
        if (pos_valid(attacker) && attacker.z == p->pos.z && !pos_identical(attacker, p->pos))
            stain = pos_move(p->pos, pos_direction(attacker, p->pos));
        if (pos_valid(stain))
            map_spill_set(game_map(morvu, p->pos.z), stain, BLOOD_RED);
        // Only a physical blow that gets past the armour counts as landed, so toxins follow only
        // those blows.
        landed = true;
        lose(amount);
        break;
    }
    case DAM_POISON:
        // Only hit points lost at once are counted; a new poison effect still shows through the
        // effect count.
        applied += player_apply_poison(p, amount, cause_type, cause);
        break;
    // The amount serves as a percentage chance with no resistance. "Not blinded" is told only to a
    // player who is not blind already.
    case DAM_BLINDNESS:
        if (chance(clamp_percent(amount)))
            player_effect_add(p, effect_new(ET_BLINDNESS));
        else if (!player_effect(p, ET_BLINDNESS))
            log_add_entry(morvu->log.get(), "%s", _("You are not blinded."));
        break;
    case DAM_CONFUSION:
        // Confusion and paralysis subtract intelligence from the chance: 40 against intelligence
        // 15 succeeds 25 times in 100.
        if (chance(clamp_percent(amount - player_get_int(p))))
            player_effect_add(p, effect_new(ET_CONFUSION));
        else if (!player_effect(p, ET_CONFUSION))
            log_add_entry(morvu->log.get(), "%s", _("You are not confused."));
        break;
    case DAM_PARALYSIS:
        if (chance(clamp_percent(amount - player_get_int(p))))
            player_effect_add(p, effect_new(ET_PARALYSIS));
        else if (!player_effect(p, ET_PARALYSIS))
            log_add_entry(morvu->log.get(), "%s", _("You avoid eye contact."));
        break;
    case DAM_DEC_CON:
    case DAM_DEC_DEX:
    case DAM_DEC_INT:
    case DAM_DEC_STR:
    case DAM_DEC_WIS:
        // Maps DAM_DEC_* onto ET_DEC_* by their offset, which assumes both enums share the same
        // order. The amount is passed as the drain's percentage chance.
        player_apply_stat_drain(p, static_cast<effect_t>(ET_DEC_CON + (type - DAM_DEC_CON)), amount);
        break;
    case DAM_DRAIN_LIFE:
        // The level loss may change neither hit points nor effects, so the attacked flag is set
        // here directly.
        if (player_effect(p, ET_UNDEAD_PROTECTION) || !chance(clamp_percent(amount - player_get_wis(p)))) {
            log_add_entry(morvu->log.get(), "%s", _("You are not affected."));
        } else {
            log_add_entry(morvu->log.get(), "`LUMINOUS_RED`%s`end`", _("Your life energy is drained."));
            player_level_lose(p, 1);
            p->attacked = true;
        }
        break;
    default:
        break;
    }

    // Toxins are skipped for a player whose hit points are gone.
    if (landed && p->hp > 0)
        player_apply_toxin(p, toxin, toxin_chance);
    if (morvu->wizard)
        log_add_entry(morvu->log.get(), "[applied: %d]", applied);
    if (applied > 0 || p->hp < hp_before || p->effects.size() > effects_before)
        p->attacked = true;
}

bool player_evade(const player* p)
{
    const int difficulty = morvu->difficulty;
    // At difficulty 0, level 10 and dexterity 20 give 10 / 2 + 20 - 0 - 10 = 15, which is compared
    // with rand_1n(21). Paralysis or overstraining zeroes this; blindness, confusion and burden
    // divide it.
    int evasion = static_cast<int>(p->level) / (difficulty / 2 + 2) + player_get_dex(p) - difficulty - 10;
    if (player_effect(p, ET_PARALYSIS) || player_effect(p, ET_OVERSTRAINED))
        evasion = 0;
    if (player_effect(p, ET_BLINDNESS))
        evasion /= 4;
    if (player_effect(p, ET_CONFUSION))
        evasion /= 2;
    if (player_effect(p, ET_BURDENED))
        evasion /= 2;
    return evasion >= rand_1n(21);
}

int player_hp_gain(player* p, int n)
{
    // Capped by the effective maximum from player_get_hp_max, not by the raw hp_max field. It
    // returns the new value.
    p->hp = std::min(p->hp + n, static_cast<int>(player_get_hp_max(p)));
    return p->hp;
}

// There is no floor at 0. Reaching 0 or less calls player_die, which may throw, or may return with
// hit points restored.
int player_hp_lose(player* p, int n, player_cod cause_type, int cause)
{
    p->hp -= n;
    if (p->hp <= 0)
        player_die(p, cause_type, cause);
    return p->hp;
}

void player_mp_gain(player* p, int n)
{
    p->mp = std::min(p->mp + n, static_cast<int>(player_get_mp_max(p)));
}

void player_mp_lose(player* p, int n)
{
    p->mp = std::max(p->mp - n, 0);
}

// Raising a maximum leaves the current value where it is.
void player_hp_max_gain(player* p, unsigned n) { p->hp_max += n; }
void player_mp_max_gain(player* p, unsigned n) { p->mp_max += n; }

void player_hp_max_lose(player* p, unsigned n)
{
    // A maximum never drops below 1, and the current value is cut to fit. A maximum of 5 losing 8
    // becomes 1.
    p->hp_max = p->hp_max > n ? std::max(p->hp_max - n, 1u) : 1u;
    p->hp = std::min(p->hp, static_cast<int>(p->hp_max));
}

void player_mp_max_lose(player* p, unsigned n)
{
    p->mp_max = p->mp_max > n ? std::max(p->mp_max - n, 1u) : 1u;
    p->mp = std::min(p->mp, static_cast<int>(p->mp_max));
}

// Counts every threshold now reached, up to level 100. At level 1 with 5 experience, a gain of 30
// gives 35, which passes entry 1 (10) and entry 2 (20) but not entry 3 (40), so two levels are
// gained, reaching level 3.
void player_exp_gain(player* p, int n)
{
    if (n <= 0)
        return;
    p->experience += static_cast<unsigned>(n);
    p->stats.max_xp = std::max(p->stats.max_xp, p->experience);
    unsigned levels = 0;
    while (p->level + levels < 100 && p->experience >= player_lvl_exp[p->level + levels])
        levels++;
    if (levels)
        player_level_gain(p, levels);
}

namespace {

// A loss of experience keeps what is left; a loss of levels cuts the experience down
// to the new level's least.
void levels_lose(player* p, unsigned n, bool keep_experience)
{
    // The level floors at 0, which means death by PD_LASTLEVEL. Life protection restores level 1,
    // and wizard survival sets it, so the function returns without touching the maxima.
    morvu_assert(n > 0);
    p->level = p->level > n ? p->level - n : 0;
    log_add_entry(morvu->log.get(), _("`LUMINOUS_RED`You return to experience level %d...`end`"), p->level);
    if (p->level == 0) {
        // A player who lives on has the one level back and nothing more to lose.
        player_die(p, PD_LASTLEVEL, 0);
        return;
    }
    // Dropping from level 5 to 4 caps experience at entry 3, which is 40.
    if (!keep_experience && p->experience > player_lvl_exp[p->level - 1])
        p->experience = player_lvl_exp[p->level - 1];
    // Each lost level takes a fresh random bonus, not the amount it once gave.
    for (unsigned i = 0; i < n; i++) {
        player_hp_max_lose(p, level_bonus(p->constitution, p->level));
        player_mp_max_lose(p, level_bonus(p->intelligence, p->level));
    }
}

} // namespace

// At level 3 with 25 experience, losing 10 leaves 15. That is below entry 2 (20) but not entry 1
// (10), so one level goes. This path stops at level 1 and never reaches PD_LASTLEVEL.
void player_exp_lose(player* p, unsigned n)
{
    morvu_assert(n > 0);
    p->experience = p->experience > n ? p->experience - n : 0;
    unsigned levels = 0;
    while (p->level - levels > 1 && p->experience < player_lvl_exp[p->level - levels - 1])
        levels++;
    if (levels)
        levels_lose(p, levels, true);
}

void player_level_gain(player* p, unsigned n)
{
    morvu_assert(n > 0);
    if (p->level >= 100)
        return;
    // The level title is compared before and after, so a new title can be announced with an
    // article chosen by its first letter.
    const std::string before = player_get_level_desc(p);
    // Levels past 100 are not gained, nor their bonuses.
    const unsigned gained = std::min(n, 100u - p->level);
    p->level += gained;
    const std::string after = player_get_level_desc(p);
    if (after != before)
        log_add_entry(morvu->log.get(), _("`KEY`You gain experience and become %s %s!`end`"),
                      std::strchr("aeiouAEIOU", after.front()) ? C_("article", "an") : C_("article", "a"),
                      after.c_str());
    else
        log_add_entry(morvu->log.get(), "`KEY`%s`end`", _("You gain experience!"));
    p->stats.max_level = std::max(p->stats.max_level, p->level);

    // Experience is raised to the new level's least. That sits below the next threshold, so
    // player_exp_gain finds no further levels and does not call back here.
    if (p->experience < player_lvl_exp[p->level - 1])
        player_exp_gain(p, static_cast<int>(player_lvl_exp[p->level - 1] - p->experience));

    // Bonuses use the new level, so the early-level extra in level_bonus depends on where the
    // player ends up.
    for (unsigned i = 0; i < gained; i++) {
        player_hp_max_gain(p, level_bonus(p->constitution, p->level));
        player_mp_max_gain(p, level_bonus(p->intelligence, p->level));
    }
}

void player_level_lose(player* p, unsigned n)
{
    levels_lose(p, n, false);
}

namespace {

struct death_text {
    player_cod cod;
    const char* message;
    const char* title;
};

constexpr death_text death_texts[] = {
    {PD_LASTLEVEL, N_("You fade to gray..."), N_("In Memoriam")},
    {PD_STUCK, N_("You are trapped in solid rock."), N_("Ouch!")},
    {PD_DROWNED, N_("You've drowned in deep water."), N_("Deep the water, short the breath...")},
    {PD_MELTED, N_("You've melted."), N_("Aaaaaaaaaaaaa!")},
    {PD_GENOCIDE, N_("You've genocided yourself!"), N_("Oops?")},
    {PD_TOO_LATE, N_("You returned home too late!"), N_("The End")},
    {PD_WON, N_("You saved your daughter!"), N_("Congratulations! You won!")},
    {PD_LOST, N_("You didn't manage to save your daughter."), N_("You lost")},
    {PD_QUIT, N_("You quit."), N_("The End")},
};

// Causes missing from the table get the generic death texts.
const death_text& death_text_of(player_cod cod)
{
    static constexpr death_text other{PD_NONE, N_("You die..."), N_("R. I. P.")};
    for (const auto& t : death_texts)
        if (t.cod == cod)
            return t;
    return other;
}

// Only causes below PD_STUCK or from PD_RICOCHET on can be prevented. Each save uses one charge of
// the effect, and the last charge deletes it.
bool life_protection_saves(player* p, player_cod cause_type)
{
    effect* protection = player_effect_get(p, ET_LIFE_PROTECTION);
    if (!player_cod_protectable(cause_type) || !protection)
        return false;
    log_add_entry(morvu->log.get(), "`PALE_CYAN`%s`end`", _("You feel wiiieeeeerrrrrd all over!"));
    if (protection->amount <= 1)
        player_effect_del(p, protection);
    else
        protection->amount--;
    // Reached only with level 0, from levels_lose, so this brings back level 1. Its maxima are
    // capped at their earlier values because levels_lose returned before lowering them.
    if (cause_type == PD_LASTLEVEL) {
        // The level comes back, its bonuses do not: they were never taken away.
        const unsigned hp_max = p->hp_max;
        const unsigned mp_max = p->mp_max;
        player_level_gain(p, 1);
        p->hp_max = std::min(p->hp_max, hp_max);
        p->mp_max = std::min(p->mp_max, mp_max);
    }
    p->hp = static_cast<int>(player_get_hp_max(p));
    p->stats.life_protected++;
    return true;
}

// Every stacked instance of the disabling effects and poison is removed. Drains are removed one at
// a time, only until the attribute is positive again or no such drain is left.
void wizard_survives(player* p)
{
    log_add_entry(morvu->log.get(), "%s", _("WIZARD MODE. You stay alive."));
    p->hp = static_cast<int>(player_get_hp_max(p));
    p->mp = static_cast<int>(player_get_mp_max(p));
    if (p->level == 0)
        p->level = 1;
    for (effect_t et : {ET_PARALYSIS, ET_CONFUSION, ET_BLINDNESS, ET_POISON})
        while (effect* e = player_effect_get(p, et))
            player_effect_del(p, e);
    const struct {
        int (*value)(const player*);
        effect_t drain;
    } attributes[] = {
        {player_get_str, ET_DEC_STR}, {player_get_int, ET_DEC_INT}, {player_get_wis, ET_DEC_WIS},
        {player_get_con, ET_DEC_CON}, {player_get_dex, ET_DEC_DEX},
    };
    for (const auto& a : attributes)
        while (a.value(p) <= 0 && player_effect_get(p, a.drain))
            player_effect_del(p, player_effect_get(p, a.drain));
}

} // namespace

const char* player_death_title(player_cod cod)
{
    return _(death_text_of(cod).title);
}

// The throw means this never returns to its caller.
void player_game_ends(player*, player_cod cause_type, int cause)
{
    // The end unwinds to the loop of games, which shows the last screen, has the game
    // recorded and releases the windows and the game.
    throw game_over{.cause = cause_type, .detail = cause};
}

std::string player_game_record(player* p, player_cod cause_type, int cause)
{
    morvu_assert(p != nullptr);
    std::string text;
    // In wizard mode no score is written and the text stays empty, but the savefile is deleted in
    // every mode.
    if (!morvu->wizard) {
        score_ptr entry = score_new(morvu, cause_type, cause);
        const score_t* mine = entry.get();
        const score_list scores = score_add(std::move(entry));
        text = memorial_create(p, *mine, scores);
    }
    game_delete_savefile();
    return text;
}

void player_game_memorial(player* p, player_cod cause_type, const std::string& text)
{
    // An empty text, as from wizard mode, shows and saves nothing.
    if (text.empty())
        return;
    show_message(player_death_title(cause_type), text);
    if (ask_yesno(_("Do you want to save a memorial file for your character?")))
        memorial_save(p, text);
}

void player_die(player* p, player_cod cause_type, int cause)
{
    morvu_assert(p != nullptr);
    // Life protection is tried before anything is told, so a saved player sees only its message.
    if (life_protection_saves(p, cause_type))
        return;

    log_add_entry(morvu->log.get(), "%s", _(death_text_of(cause_type).message));

    // Winning, losing, quitting and returning too late are never offered the wizard's escape.
    // Neither is any cause when no question can be asked.
    if (morvu->wizard && player_cod_is_death(cause_type) && ask_available()
        && !ask_yesno(_("Really die?"))) {
        wizard_survives(p);
        return;
    }
    player_game_ends(p, cause_type, cause);
}
