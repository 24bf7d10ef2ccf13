// The vocabulary of fighting: speeds, sizes, attack and damage kinds, damage records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "combat/effects.h"
#include "core/enumeration.h"

// Each pair gives a name and its number, and MORVU_ENUM_PAIR_VALUE turns it into an enumerator
// with that value, for example NORMAL = 100 and DOUBLE = 200. The values are not contiguous, so
// these enums get their own string functions below instead of MORVU_ENUM_CONVERTERS.
#define SPEED_LIST(X) X(XSLOW, 25) X(VSLOW, 50) X(SLOW, 75) X(NORMAL, 100) X(FAST, 125) X(VFAST, 150) X(XFAST, 175) X(DOUBLE, 200)
#define SIZE_LIST(X) X(TINY, 25) X(SMALL, 75) X(MEDIUM, 100) X(LARGE, 125) X(GIANT, 150) X(GARGANTUAN, 200)
// Expands one pair to "name = value,", so a whole list becomes an enumerator list; the trailing
// comma after the last pair is legal in an enum.
#define MORVU_ENUM_PAIR_VALUE(name, value) name = value,

enum speed : std::int16_t { SPEED_LIST(MORVU_ENUM_PAIR_VALUE) };
enum size : std::int16_t { SIZE_LIST(MORVU_ENUM_PAIR_VALUE) };

const char* speed_string(int value);
int speed_value(std::string_view name);
const char* size_string(int value);
int size_value(std::string_view name);

#define ATTACK_T_LIST(X) \
    X(ATT_NONE) X(ATT_WEAPON) X(ATT_MAGIC) X(ATT_CLAW) X(ATT_BITE) X(ATT_STING) \
    X(ATT_SLAM) X(ATT_KICK) X(ATT_TOUCH) X(ATT_BREATH) X(ATT_GAZE) X(ATT_SHOOT)

// ATT_MAX follows the listed kinds, so it equals their count and bounds the generated converters.
enum attack_t : std::uint8_t { ATTACK_T_LIST(MORVU_ENUM_VALUE) ATT_MAX };
MORVU_ENUM_CONVERTERS(attack_t, ATTACK_T_LIST, ATT_MAX)

#define DAMAGE_T_LIST(X) \
    X(DAM_NONE) X(DAM_PHYSICAL) X(DAM_MAGICAL) X(DAM_FIRE) X(DAM_COLD) X(DAM_ACID) X(DAM_WATER) \
    X(DAM_ELECTRICITY) X(DAM_POISON) X(DAM_BLINDNESS) X(DAM_CONFUSION) X(DAM_PARALYSIS) \
    X(DAM_DEC_CON) X(DAM_DEC_DEX) X(DAM_DEC_INT) X(DAM_DEC_STR) X(DAM_DEC_WIS) X(DAM_DEC_RND) \
    X(DAM_DRAIN_LIFE) X(DAM_STEAL_GOLD) X(DAM_STEAL_ITEM) X(DAM_RUST) X(DAM_REM_ENCH)

enum damage_t : std::uint8_t { DAMAGE_T_LIST(MORVU_ENUM_VALUE) DAM_MAX, DAM_RANDOM };
// DAM_RANDOM is declared after DAM_MAX and is not in DAMAGE_T_LIST, so it falls outside the range
// handed to the converters.
MORVU_ENUM_CONVERTERS(damage_t, DAMAGE_T_LIST, DAM_MAX)

#define DAMAGE_ORIGINATOR_T_LIST(X) \
    X(DAMO_NONE) X(DAMO_ITEM) X(DAMO_MAP) X(DAMO_MONSTER) X(DAMO_PLAYER) X(DAMO_SOBJECT) X(DAMO_SPHERE) X(DAMO_TRAP) X(DAMO_GOD)

enum damage_originator_t : std::uint8_t { DAMAGE_ORIGINATOR_T_LIST(MORVU_ENUM_VALUE) DAMO_MAX };
MORVU_ENUM_CONVERTERS(damage_originator_t, DAMAGE_ORIGINATOR_T_LIST, DAMO_MAX)

struct damage_originator {
    damage_originator_t ot = DAMO_NONE;
    // Untyped pointer to whatever caused the damage; ot names its kind, so a reader checks ot
    // before casting.
    const void* originator = nullptr;
};

struct damage {
    damage_t type = DAM_NONE;
    attack_t attack = ATT_NONE;
    std::int32_t amount = 0;
    damage_originator dam_origin;
    effect_t toxin = ET_NONE;
    std::int32_t toxin_chance = 0;
};

using damage_ptr = std::unique_ptr<damage>;

// Unlike damage, attack has no default member initializers, so a default-initialized attack leaves
// its fields indeterminate; aggregate initialization is needed to set them.
struct attack {
    attack_t type;
    damage_t damage;
    std::int32_t base;
    std::int32_t rand;
    effect_t toxin;
    std::int32_t toxin_chance;
};

// The caller owns the returned record.
damage_ptr damage_new(damage_t type, attack_t att_type, int amount, damage_originator_t damo, const void* originator);
damage_ptr damage_copy(const damage& dam);
std::string damage_to_str(const damage& dam);

struct player;
struct monster;

struct damage_min_max {
    std::int32_t min_damage;
    std::int32_t max_damage;
};

// Percentage for a to-hit base value: 5 per point, within 0 to 100.
int combat_calc_percentage(int base);
int combat_chance_player_to_mt_hit(const player* p, int mt, bool use_weapon);
int combat_chance_player_to_monster_hit(const player* p, const monster* m, bool use_weapon);
damage_min_max damage_calc_min_max(const player* p, int mt);
int damage_calc(const player* p, const monster* m);
// The wizard's table of the player's chances and damage against every kind of monster.
std::string fighting_stats_text(player* p);
