// Timed effects: the effect record, the table of effect types, effect lists.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/enumeration.h"
#include "core/i18n.h"

// One X per type generates both the enum and its converters. effects[] is indexed by enumerator,
// so its rows must follow this order; the static_assert after the table checks only the count.
#define EFFECT_T_LIST(X) \
    X(ET_NONE) X(ET_INC_CON) X(ET_INC_DEX) X(ET_INC_INT) X(ET_INC_STR) \
    X(ET_INC_WIS) X(ET_INC_RND) X(ET_INC_DAMAGE) X(ET_INC_HP_MAX) X(ET_INC_MP_MAX) \
    X(ET_INC_HP_REGEN) X(ET_INC_MP_REGEN) X(ET_INC_LEVEL) X(ET_INC_EXP) X(ET_RESIST_FIRE) \
    X(ET_RESIST_COLD) X(ET_RESIST_MAGIC) X(ET_PROTECTION) X(ET_STEALTH) X(ET_AWARENESS) \
    X(ET_SPEED) X(ET_HEROISM) X(ET_INVISIBILITY) X(ET_INVULNERABILITY) X(ET_INFRAVISION) \
    X(ET_ENLIGHTENMENT) X(ET_REFLECTION) X(ET_DETECT_MONSTER) X(ET_HOLD_MONSTER) X(ET_SCARED) \
    X(ET_CHARM_MONSTER) X(ET_INC_HP) X(ET_MAX_HP) X(ET_INC_MP) X(ET_MAX_MP) \
    X(ET_CANCELLATION) X(ET_UNDEAD_PROTECTION) X(ET_SPIRIT_PROTECTION) X(ET_LIFE_PROTECTION) X(ET_NOTHEFT) \
    X(ET_SUSTAINMENT) X(ET_TIMESTOP) X(ET_WALL_WALK) X(ET_LEVITATION) X(ET_DEC_CON) \
    X(ET_DEC_DEX) X(ET_DEC_INT) X(ET_DEC_STR) X(ET_DEC_WIS) X(ET_DEC_RND) \
    X(ET_AGGRAVATE_MONSTER) X(ET_SLEEP) X(ET_DIZZINESS) X(ET_SICKNESS) X(ET_BLINDNESS) \
    X(ET_CLUMSINESS) X(ET_ITCHING) X(ET_CONFUSION) X(ET_PARALYSIS) X(ET_POISON) \
    X(ET_AMNESIA) X(ET_SLOWNESS) X(ET_BURDENED) X(ET_OVERSTRAINED) X(ET_TRAPPED)

// ET_MAX equals the number of listed types and is one past the last valid index into effects[].
enum effect_t : std::uint8_t { EFFECT_T_LIST(MORVU_ENUM_VALUE) ET_MAX };

MORVU_ENUM_CONVERTERS(effect_t, EFFECT_T_LIST, ET_MAX)

struct effect {
    // The identifier the registry holds the effect under, and the one effect lists and saved lists
    // refer to. Deserialization refuses 0.
    std::uint32_t oid = 0;
    effect_t type = ET_NONE;
    // The game time at which effect_new created the effect.
    std::uint32_t start = 0;
    // Remaining turns: 0 is permanent, 1 is applied once and not kept.
    std::uint32_t turns = 0;
    // Merging in effect_add keeps stacked sums within plus or minus EFFECT_AMOUNT_MAX.
    std::int32_t amount = 0;
    // The item the effect belongs to, 0 for none.
    std::uint32_t item = 0;
};

// One row per effect type. effect_new copies duration and amount as defaults; the var flags make
// it vary them, and the inc flags decide how effect_add merges a second free effect of the same
// type.
struct effect_data {
    effect_t id;
    const char* name;
    // Same meaning as effect::turns: 0 is permanent, 1 is applied once.
    unsigned duration;
    // Default strength; for example ET_SPEED and ET_SLOWNESS both use 25.
    int amount;
    // Texts marked with N_ are translated only when read through the effect_get_ accessors; null
    // means the type has no such text.
    const char* desc;
    const char* msg_start;
    const char* msg_stop;
    // Monster texts carry a %s placeholder, for example "%s falls asleep.".
    const char* msg_start_monster;
    const char* msg_stop_monster;
    // For example ET_PROTECTION, with 250 turns and var_duration set, has effect_new pass its
    // duration through divert(250, 10).
    bool var_duration;
    bool var_amount;
    // On merge, the existing effect keeps the longer of the two remaining durations.
    bool inc_duration;
    // On merge, the amounts are added; ET_SICKNESS and ET_POISON set both inc flags.
    bool inc_amount;
};

// clang-format off
inline constexpr effect_data effects[] = {
    /* id, name, duration, amount, desc, msg_start, msg_stop, msg_start_monster, msg_stop_monster, var_duration, var_amount, inc_duration, inc_amount */
    { ET_NONE, "ET_NONE", 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0 },
    { ET_INC_CON, "ET_INC_CON", 1, 1, nullptr, N_("You have a greater intestinal constitution!"), nullptr, nullptr, nullptr, 0, 0, 0, 1 },
    { ET_INC_DEX, "ET_INC_DEX", 1, 1, nullptr, N_("You feel skilful!"), N_("Your dextrousness returns to normal."), nullptr, nullptr, 0, 0, 0, 1 },
    { ET_INC_INT, "ET_INC_INT", 1, 1, nullptr, N_("You feel clever!"), N_("You are not so smart anymore."), nullptr, nullptr, 0, 0, 0, 1 },
    { ET_INC_STR, "ET_INC_STR", 1, 1, nullptr, N_("Your muscles are stronger!"), N_("Your strength returns to normal."), nullptr, nullptr, 0, 0, 0, 1 },
    { ET_INC_WIS, "ET_INC_WIS", 1, 1, nullptr, N_("You feel more self-confident!"), nullptr, nullptr, nullptr, 0, 0, 0, 1 },
    { ET_INC_RND, "ET_INC_RND", 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0 },
    { ET_INC_DAMAGE, "ET_INC_DAMAGE", 100, 10, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, 1 },
    { ET_INC_HP_MAX, "ET_INC_HP_MAX", 1, 5, nullptr, N_("You feel healthy!"), nullptr, nullptr, nullptr, 0, 0, 0, 0 },
    { ET_INC_MP_MAX, "ET_INC_MP_MAX", 1, 5, nullptr, N_("You feel energetic!"), nullptr, nullptr, nullptr, 0, 0, 0, 0 },
    { ET_INC_HP_REGEN, "ET_INC_HP_REGEN", 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0 },
    { ET_INC_MP_REGEN, "ET_INC_MP_REGEN", 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0 },
    { ET_INC_LEVEL, "ET_INC_LEVEL", 1, 1, nullptr, N_("You feel much more skilful!"), nullptr, nullptr, nullptr, 0, 0, 0, 0 },
    { ET_INC_EXP, "ET_INC_EXP", 1, 0, nullptr, N_("You feel experienced."), nullptr, nullptr, nullptr, 0, 0, 0, 0 },
    { ET_RESIST_FIRE, "ET_RESIST_FIRE", 0, 25, nullptr, N_("You feel a chill run up your spine!"), nullptr, nullptr, nullptr, 0, 0, 0, 1 },
    { ET_RESIST_COLD, "ET_RESIST_COLD", 0, 25, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 1 },
    { ET_RESIST_MAGIC, "ET_RESIST_MAGIC", 0, 25, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 1 },
    { ET_PROTECTION, "ET_PROTECTION", 250, 3, N_("protected"), N_("You feel protected!"), N_("Your protection wanes."), nullptr, nullptr, 1, 0, 1, 0 },
    { ET_STEALTH, "ET_STEALTH", 250, 1, N_("stealthy"), N_("You start to move stealthily."), N_("You're not stealthy anymore."), nullptr, nullptr, 1, 0, 1, 0 },
    { ET_AWARENESS, "ET_AWARENESS", 250, 3, N_("aware"), N_("You become aware of your surroundings."), N_("You are no longer aware of your surroundings."), nullptr, nullptr, 1, 0, 1, 0 },
    { ET_SPEED, "ET_SPEED", 250, 25, N_("fast"), N_("You are suddenly moving much faster."), N_("You feel yourself slow down."), N_("%s seems to move much faster."), N_("%s suddenly slows down."), 1, 0, 0, 1 },
    { ET_HEROISM, "ET_HEROISM", 250, 5, nullptr, N_("WOW!!! You feel Super-fantastic!!!"), N_("You return to normal. How sad!"), N_("%s looks more perilous!"), N_("%s looks less perilous."), 0, 0, 0, 0 },
    { ET_INVISIBILITY, "ET_INVISIBILITY", 250, 1, N_("invisible"), N_("Suddenly you can't see yourself!"), N_("You are no longer invisible."), N_("%s disappears."), nullptr, 1, 0, 1, 0 },
    { ET_INVULNERABILITY, "ET_INVULNERABILITY", 250, 10, N_("invulnerable"), nullptr, nullptr, nullptr, nullptr, 1, 0, 1, 0 },
    { ET_INFRAVISION, "ET_INFRAVISION", 250, 1, N_("infravision"), N_("Your vision sharpens."), N_("Your vision returns to normal."), N_("%s seems more observant."), N_("%s seems less observant."), 1, 0, 1, 0 },
    { ET_ENLIGHTENMENT, "ET_ENLIGHTENMENT", 250, 8, N_("enlightened"), N_("You have been granted enlightenment!"), N_("You are no longer enlightened."), nullptr, nullptr, 1, 0, 1, 0 },
    { ET_REFLECTION, "ET_REFLECTION", 400, 1, N_("reflection"), nullptr, nullptr, nullptr, nullptr, 1, 0, 1, 0 },
    { ET_DETECT_MONSTER, "ET_DETECT_MONSTER", 10, 1, nullptr, N_("You sense the presence of monsters."), nullptr, nullptr, nullptr, 0, 0, 1, 0 },
    { ET_HOLD_MONSTER, "ET_HOLD_MONSTER", 30, 1, N_("held"), nullptr, nullptr, N_("%s seems to freeze."), N_("%s can move again."), 1, 0, 0, 0 },
    { ET_SCARED, "ET_SCARED", 250, 1, N_("scared"), nullptr, nullptr, N_("%s is very afraid."), N_("%s is no longer scared."), 1, 0, 1, 0 },
    { ET_CHARM_MONSTER, "ET_CHARM_MONSTER", 50, 1, N_("charmed"), nullptr, nullptr, N_("%s is awestruck at your magnificence!"), N_("%s is no longer impressed."), 1, 0, 1, 0 },
    { ET_INC_HP, "ET_INC_HP", 1, 20, nullptr, N_("You feel better."), nullptr, N_("%s looks better."), nullptr, 0, 1, 0, 0 },
    { ET_MAX_HP, "ET_MAX_HP", 1, 100, nullptr, N_("You are completely healed."), nullptr, N_("%s looks completely healed."), nullptr, 0, 0, 0, 0 },
    { ET_INC_MP, "ET_INC_MP", 1, 20, nullptr, N_("Magical energies course through your body."), nullptr, N_("%s seems to regain energy."), nullptr, 0, 1, 0, 0 },
    { ET_MAX_MP, "ET_MAX_MP", 1, 100, nullptr, N_("You feel much more powerful."), nullptr, N_("%s looks much more powerful."), nullptr, 0, 0, 0, 0 },
    { ET_CANCELLATION, "ET_CANCELLATION", 250, 1, N_("cancellation"), nullptr, nullptr, nullptr, nullptr, 1, 0, 1, 0 },
    { ET_UNDEAD_PROTECTION, "ET_UNDEAD_PROTECTION", 400, 1, N_("undead protection"), N_("You feel safe in the dark."), nullptr, nullptr, nullptr, 1, 0, 1, 0 },
    { ET_SPIRIT_PROTECTION, "ET_SPIRIT_PROTECTION", 400, 1, N_("spirit protection"), N_("You feel a protecting force."), nullptr, nullptr, nullptr, 1, 0, 1, 0 },
    { ET_LIFE_PROTECTION, "ET_LIFE_PROTECTION", 2500, 1, N_("life protection"), N_("You've never felt so safe."), N_("You feel less safe than before."), nullptr, nullptr, 0, 0, 0, 0 },
    { ET_NOTHEFT, "ET_NOTHEFT", 400, 1, N_("theft protection"), nullptr, nullptr, nullptr, nullptr, 1, 0, 1, 0 },
    { ET_SUSTAINMENT, "ET_SUSTAINMENT", 400, 1, N_("sustainment"), nullptr, nullptr, nullptr, nullptr, 1, 0, 1, 0 },
    { ET_TIMESTOP, "ET_TIMESTOP", 20, 1, N_("time stop"), nullptr, nullptr, nullptr, nullptr, 1, 0, 1, 0 },
    { ET_WALL_WALK, "ET_WALL_WALK", 20, 1, N_("wall-walk"), N_("You can now walk through walls."), N_("You can no longer walk through walls."), nullptr, nullptr, 1, 0, 1, 0 },
    { ET_LEVITATION, "ET_LEVITATION", 20, 1, N_("levitation"), N_("You start to float in the air!"), N_("You gently sink to the ground."), N_("%s starts to float in the air!"), N_("%s gently sinks to the ground."), 1, 0, 1, 0 },
    { ET_DEC_CON, "ET_DEC_CON", 1, 1, nullptr, N_("You feel incapacitated."), N_("You feel tougher."), nullptr, nullptr, 0, 0, 1, 1 },
    { ET_DEC_DEX, "ET_DEC_DEX", 1, 1, nullptr, N_("You feel clumsy."), N_("Your dexterousness returns."), nullptr, nullptr, 0, 0, 1, 1 },
    { ET_DEC_INT, "ET_DEC_INT", 1, 1, nullptr, N_("You feel imbecile."), N_("Your intelligence returns."), nullptr, nullptr, 0, 0, 1, 1 },
    { ET_DEC_STR, "ET_DEC_STR", 1, 1, nullptr, N_("You are weaker."), N_("You regain your strength."), nullptr, nullptr, 0, 0, 1, 1 },
    { ET_DEC_WIS, "ET_DEC_WIS", 1, 1, nullptr, N_("You feel ignorant."), N_("You feel less ignorant."), nullptr, nullptr, 0, 0, 1, 1 },
    { ET_DEC_RND, "ET_DEC_RND", 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0 },
    { ET_AGGRAVATE_MONSTER, "ET_AGGRAVATE_MONSTER", 500, 1, N_("aggravating"), N_("You sense rising anger."), nullptr, nullptr, nullptr, 1, 0, 1, 0 },
    { ET_SLEEP, "ET_SLEEP", 25, 1, N_("sleeping"), N_("You fall asleep."), N_("You wake up."), N_("%s falls asleep."), N_("%s wakes up."), 1, 0, 0, 0 },
    { ET_DIZZINESS, "ET_DIZZINESS", 250, 5, N_("dizzy"), N_("You're dizzy and weak!"), N_("You're no longer dizzy."), N_("%s looks dizzy and weak."), N_("%s no longer looks dizzy."), 1, 0, 0, 0 },
    { ET_SICKNESS, "ET_SICKNESS", 250, 10, N_("sick"), N_("You feel a sickness coming on."), N_("You now feel better."), nullptr, nullptr, 1, 1, 1, 1 },
    { ET_BLINDNESS, "ET_BLINDNESS", 250, 1, N_("blind"), N_("You can't see anything!"), N_("The blindness lifts."), N_("%s seems to be blinded."), N_("Looks like %s can see again."), 1, 0, 0, 0 },
    { ET_CLUMSINESS, "ET_CLUMSINESS", 250, 1, N_("clumsy"), N_("You begin to lose hand to eye coordination!"), N_("You're less awkward now."), nullptr, nullptr, 1, 0, 0, 0 },
    { ET_ITCHING, "ET_ITCHING", 100, 1, N_("itching"), N_("You feel an irritation spread over your skin!"), N_("The irritation subsides."), nullptr, nullptr, 1, 0, 0, 0 },
    { ET_CONFUSION, "ET_CONFUSION", 25, 1, N_("confused"), N_("You are confused."), N_("You regain your senses."), N_("%s looks confused."), N_("%s seems to have regained it's senses."), 1, 0, 0, 0 },
    { ET_PARALYSIS, "ET_PARALYSIS", 25, 1, N_("paralysed"), N_("You are paralysed."), N_("You can move again."), nullptr, nullptr, 1, 0, 0, 0 },
    { ET_POISON, "ET_POISON", 300, 1, N_("poisoned"), nullptr, N_("You are cured."), N_("%s looks poisoned."), N_("%s looks cured."), 1, 0, 1, 1 },
    { ET_AMNESIA, "ET_AMNESIA", 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0 },
    { ET_SLOWNESS, "ET_SLOWNESS", 250, 25, N_("slow"), N_("You feel yourself slow down."), N_("You are moving faster again."), N_("%s slows down."), N_("%s seems to move much faster."), 1, 0, 0, 1 },
    { ET_BURDENED, "ET_BURDENED", 0, 25, N_("burdened"), N_("You are burdened."), N_("You are no longer burdened."), nullptr, nullptr, 0, 0, 0, 0 },
    { ET_OVERSTRAINED, "ET_OVERSTRAINED", 0, 1, N_("overload"), N_("You are overloaded!"), N_("You are no longer overloaded."), nullptr, nullptr, 0, 0, 0, 0 },
    { ET_TRAPPED, "ET_TRAPPED", 10, 1, N_("trapped"), nullptr, N_("You are no longer trapped!"), nullptr, N_("%s climbs out of the pit!"), 1, 0, 1, 0 },
};
// clang-format on
static_assert(std::size(effects) == ET_MAX);

// Effect lists hold effect identifiers.
using effect_list = std::vector<std::uint32_t>;

// Asserts ET_NONE < type < ET_MAX and returns an effect owned by the game's registry.
effect* effect_new(effect_t type);
effect* effect_copy(const effect* e);
// After this call, e must no longer be used.
void effect_destroy(effect* e);

// These accessors index effects[] directly, so type must be below ET_MAX.
constexpr const char* effect_type_name(effect_t type) { return effects[type].name; }
constexpr int effect_type_amount(effect_t type) { return effects[type].amount; }
constexpr unsigned effect_type_duration(effect_t type) { return effects[type].duration; }
constexpr bool effect_type_inc_duration(effect_t type) { return effects[type].inc_duration; }
constexpr bool effect_type_inc_amount(effect_t type) { return effects[type].inc_amount; }

// Each returns the translated table text for the effect's type, or null; for example ET_INC_CON
// has no stop message.
const char* effect_get_desc(const effect* e);
const char* effect_get_msg_start(const effect* e);
const char* effect_get_msg_stop(const effect* e);
const char* effect_get_msg_m_start(const effect* e);
const char* effect_get_msg_m_stop(const effect* e);
// The amount of this one record, not the list total that effect_query returns.
int effect_get_amount(const effect* e);

// The largest amount an effect reaches by stacking, in either direction; a saved game holds no more.
constexpr std::int32_t EFFECT_AMOUNT_MAX = 10000;

// Returns e when it was appended, the existing effect when merging changed it, or null when e was
// merged away without changing anything.
effect* effect_add(effect_list& list, effect* e);
bool effect_del(effect_list& list, const effect* e);
effect* effect_get(const effect_list& list, effect_t type);
// Returns 0 when no effect of the type is listed.
int effect_query(const effect_list& list, effect_t type);
int effect_expire(effect* e);
// Whether a timed effect has at most five turns left; permanent ones never fade.
constexpr bool effect_fading(const effect* e) { return e->turns > 0 && e->turns <= 5; }

// Calls fn(id) for every identifier of the list as it stood, skipping those
// removed meanwhile: deleting moves the last entry into the gap, so walks
// that may delete run over a copy.
template <typename F>
void effect_list_walk(const effect_list& list, F fn)
{
    // For example, with list [a, b, c], if fn(a) deletes a the live list becomes [c, b], but b and
    // c are still visited from the copy. If fn(a) deletes b instead, the find skips b. Each find
    // is linear, so a walk is quadratic in the list's length.
    const effect_list snapshot = list;
    for (std::uint32_t id : snapshot)
        if (std::find(list.begin(), list.end(), id) != list.end())
            fn(id);
}

// Writes oid, type name, start, turns and amount, plus item only when it is nonzero.
nlohmann::ordered_json effect_serialize(const effect* e);
// Registers the stored effect under its identifier; none when malformed.
effect* effect_deserialize(const nlohmann::ordered_json& json);
nlohmann::ordered_json effects_serialize(const effect_list& list);
// Appends to list instead of replacing it, in stored order; false for a non-array or any zero or
// non-unsigned entry.
bool effects_deserialize(const nlohmann::ordered_json& json, effect_list& list);
