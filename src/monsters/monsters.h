// Monster kinds and monster records.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "combat/combat.h"
#include "combat/effects.h"
#include "core/game.h"
#include "core/position.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "core/colours.h"
#include "core/grammar.h"

// The kinds, in the order of their values. monster_data below must list its rows in this same
// order, because every lookup indexes monster_data by the kind itself, and the static_assert after
// the table checks only the row count, not the order.
#define MONSTER_T_LIST(X) \
    X(MT_GIANT_BAT) X(MT_GNOME) X(MT_HOBGOBLIN) X(MT_JACKAL) \
    X(MT_KOBOLD) X(MT_ORC) X(MT_SNAKE) X(MT_CENTIPEDE) \
    X(MT_JACULUS) X(MT_TROGLODYTE) X(MT_GIANT_ANT) X(MT_FLOATING_EYE) \
    X(MT_LEPRECHAUN) X(MT_NYMPH) X(MT_QUASIT) X(MT_RUST_MONSTER) \
    X(MT_ZOMBIE) X(MT_ASSASSIN_BUG) X(MT_BUGBEAR) X(MT_HELLHOUND) \
    X(MT_ICE_LIZARD) X(MT_CENTAUR) X(MT_TROLL) X(MT_YETI) \
    X(MT_ELF) X(MT_GELATINOUSCUBE) X(MT_WHITE_DRAGON) X(MT_METAMORPH) \
    X(MT_VORTEX) X(MT_ZILLER) X(MT_VIOLET_FUNGUS) X(MT_WRAITH) \
    X(MT_FORVALAKA) X(MT_LAMA_NOBE) X(MT_OSQUIP) X(MT_ROTHE) \
    X(MT_XORN) X(MT_VAMPIRE) X(MT_STALKER) X(MT_POLTERGEIST) \
    X(MT_DISENCHANTRESS) X(MT_SHAMBLINGMOUND) X(MT_YELLOW_MOLD) X(MT_UMBER_HULK) \
    X(MT_GNOME_KING) X(MT_MIMIC) X(MT_WATER_LORD) X(MT_PURPLE_WORM) \
    X(MT_XVART) X(MT_BRONZE_DRAGON) X(MT_GREEN_DRAGON) X(MT_SILVER_DRAGON) \
    X(MT_PLATINUM_DRAGON) X(MT_RED_DRAGON) X(MT_SPIRIT_NAGA) X(MT_GREEN_URCHIN) \
    X(MT_DEMONLORD_I) X(MT_DEMONLORD_II) X(MT_DEMONLORD_III) X(MT_DEMONLORD_IV) \
    X(MT_DEMONLORD_V) X(MT_DEMONLORD_VI) X(MT_DEMONLORD_VII) X(MT_DEMON_PRINCE) \
    X(MT_TOWN_PERSON)

// MT_MAX follows the 65 kinds and serves as their count, which sizes checks such as the
// static_assert after monster_data. With a uint8_t base, MT_MAX itself must stay at or below 255.
enum monster_t : std::uint8_t { MONSTER_T_LIST(MORVU_ENUM_VALUE) MT_MAX };

// Takes the same list as the enumeration, so a kind added to MONSTER_T_LIST is picked up here
// without a separate edit.
MORVU_ENUM_CONVERTERS(monster_t, MONSTER_T_LIST, MT_MAX)

#define MONSTER_ACTION_T_LIST(X) \
    X(MA_NONE) X(MA_FLEE) X(MA_REMAIN) X(MA_WANDER) X(MA_ATTACK) X(MA_CONFUSION) X(MA_SERVE) X(MA_CIVILIAN)

enum monster_action_t : std::uint8_t { MONSTER_ACTION_T_LIST(MORVU_ENUM_VALUE) MA_MAX };

// Built from MONSTER_ACTION_T_LIST in the same way as the kind converters above, bounded by
// MA_MAX.
MORVU_ENUM_CONVERTERS(monster_action_t, MONSTER_ACTION_T_LIST, MA_MAX)

inline constexpr const char* monster_ai_desc[] = {
    nullptr, N_("fleeing"), N_("idling"), N_("wandering"), N_("attacking"), N_("puzzled"), N_("obedient"), N_("working"),
};
// The table is indexed by monster_action_t: MA_NONE maps to nullptr, so a caller must not print
// it, and each later entry must keep the position of its action. The assert catches a missing or
// extra entry but not two entries swapped.
static_assert(std::size(monster_ai_desc) == MA_MAX);

// Each flag is a distinct power of two, from 1 up to 8388608 (bit 23). The table can therefore
// combine them with |, and a test can mask a single bit. All 24 fit the 32-bit base of
// monster_flag with eight bits to spare.
#define MONSTER_FLAG_LIST(X) \
    X(HEAD, 1) X(NOBEHEAD, 2) X(HANDS, 4) X(FLY, 8) X(SPIRIT, 16) X(UNDEAD, 32) X(INVISIBLE, 64) \
    X(INFRAVISION, 128) X(REGENERATE, 256) X(METALLIVORE, 512) X(DEMON, 1024) X(DRAGON, 2048) \
    X(MIMIC, 4096) X(RES_FIRE, 8192) X(RES_COLD, 16384) X(RES_ELEC, 32768) X(RES_SLEEP, 65536) \
    X(RES_POISON, 131072) X(RES_CONF, 262144) X(RES_MAGIC, 524288) X(SWIM, 1048576) X(PACK, 2097152) \
    X(PASSIVE, 4194304) X(RES_ACID, 8388608)

// Ability bits of a kind ("METALLIVORE" eats metal, "PASSIVE" never turns to attack on its own).
enum monster_flag : std::uint32_t { MONSTER_FLAG_LIST(MORVU_ENUM_PAIR_VALUE) };

// A single flag's name, or the empty text; the flag named, or 0.
const char* monster_flag_string(std::uint32_t flag);
monster_flag monster_flag_value(std::string_view name);

// The fixed description of one kind, one row of monster_data, with the columns in field order as
// the comment inside the table lists them. A monster stores its kind and reads these values
// through monster_data[type]; hp_max is the one value a monster also keeps for itself.
struct monster_data_t {
    // Must equal the row's index, since monster_type_name and the other lookups below read
    // monster_data[type] without searching for a matching type.
    monster_t type;
    // Marked with N_ for translation; monster_type_name returns this pointer as it stands.
    const char* name;
    // nullptr for a regular plural; set only where adding "s" fails, as with jaculus → jaculi or
    // elf → elves.
    const char* plural_name;
    // Not unique: all five upper-case dragons share 'D', gnome and gelatinous cube share 'g', and
    // the eight demon kinds share '&'.
    wchar_t glyph;
    colour_t colour;
    int exp;
    // Percent, per the table's "gold %" column; read together with gold through
    // monster_gold_chance and monster_gold_amount.
    int gold_chance;
    int gold;
    // Percent, per the "reroll %" column; only the gnome king's row is nonzero (80). Read through
    // monster_type_reroll_chance.
    int reroll_chance;
    int ac;
    // The kind's base value; a living monster has its own hp_max and hp fields.
    int hp_max;
    // Ranges from 1 (the weakest kinds) to 25 (demon prince); monster_polymorph compares kinds
    // against its max_level.
    int level;
    // The base that monster_int adjusts by heroism and dizziness.
    int intelligence;
    ::speed speed;
    ::size size;
    // The OR of monster_flag bits for this kind; 0 for a kind with none, such as the metamorph and
    // green urchin.
    std::uint32_t flags;
    // Up to three attacks; unused slots are written {}, which value-initialises them. Only the
    // centaur fills all three.
    attack attacks[3];
    // MA_WANDER for every kind except MT_TOWN_PERSON, which uses MA_CIVILIAN. This is the
    // behaviour a monster returns to once its effects no longer impose another.
    monster_action_t default_ai;
    // A translation-marked word, or nullptr for a silent kind, which matches monster_sound's "or
    // none".
    const char* sound;
};

// clang-format off
inline constexpr monster_data_t monster_data[] = {
    /* type, name, plural, glyph, colour, exp, gold %, gold, reroll %, ac, hp, level, int, speed, size,
       flags,
       attacks, default_ai, sound */
    { MT_GIANT_BAT, N_("giant bat"), nullptr, L'b', AUTUMN_LEAF_BROWN, 1, 0, 0, 0, 0, 2, 1, 3, XFAST, SMALL,
      HEAD | FLY | INFRAVISION,
      {{ATT_BITE, DAM_PHYSICAL, 1, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_GNOME, N_("gnome"), nullptr, L'g', CONIFER, 2, 80, 30, 0, 0, 6, 1, 8, NORMAL, SMALL,
      HEAD | HANDS,
      {{ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_HOBGOBLIN, N_("hobgoblin"), nullptr, L'H', GREEN_BROWN, 2, 30, 40, 0, 1, 8, 1, 5, SLOW, MEDIUM,
      HEAD | HANDS | INFRAVISION,
      {{ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {ATT_SHOOT, DAM_PHYSICAL, 3, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_JACKAL, N_("jackal"), nullptr, L'J', ELM_BROWN_RED, 1, 0, 0, 0, 0, 3, 1, 4, FAST, SMALL,
      HEAD,
      {{ATT_BITE, DAM_PHYSICAL, 1, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, N_("growl") },
    { MT_KOBOLD, N_("kobold"), nullptr, L'k', DEEP_SEA_GREEN, 1, 10, 100, 0, 0, 4, 1, 7, NORMAL, SMALL,
      HEAD | HANDS | INFRAVISION,
      {{ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {ATT_SHOOT, DAM_PHYSICAL, 2, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_ORC, N_("orc"), nullptr, L'O', DUSTY_GREY, 2, 50, 80, 0, 3, 12, 2, 9, NORMAL, MEDIUM,
      HEAD | HANDS | INFRAVISION | PACK,
      {{ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {ATT_SHOOT, DAM_PHYSICAL, 4, 0, ET_NONE, 0}, {}}, MA_WANDER, N_("shout") },
    { MT_SNAKE, N_("snake"), nullptr, L'S', APPLE_GREEN, 1, 0, 0, 0, 1, 3, 2, 3, NORMAL, TINY,
      HEAD,
      {{ATT_BITE, DAM_PHYSICAL, 4, 0, ET_POISON, 15}, {}, {}}, MA_WANDER, N_("hiss") },
    { MT_CENTIPEDE, N_("giant centipede"), nullptr, L'c', ALSIKE_CLOVER_RED, 2, 0, 0, 0, 1, 5, 2, 2, NORMAL, SMALL,
      HEAD,
      {{ATT_BITE, DAM_PHYSICAL, 4, 0, ET_DEC_STR, 50}, {}, {}}, MA_WANDER, nullptr },
    { MT_JACULUS, N_("jaculus"), N_("jaculi"), L'j', FOAM_GREEN, 1, 0, 0, 0, 3, 8, 2, 3, XFAST, MEDIUM,
      HEAD | FLY,
      {{ATT_BITE, DAM_PHYSICAL, 2, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 2, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_TROGLODYTE, N_("troglodyte"), nullptr, L't', CARBON_GREY, 3, 25, 320, 0, 4, 10, 2, 5, NORMAL, MEDIUM,
      HEAD | HANDS,
      {{ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_GIANT_ANT, N_("giant ant"), nullptr, L'A', DARK_SAND, 5, 0, 0, 0, 2, 6, 2, 3, NORMAL, SMALL,
      HEAD | PACK,
      {{ATT_BITE, DAM_PHYSICAL, 4, 0, ET_DEC_STR, 55}, {}, {}}, MA_WANDER, nullptr },
    { MT_FLOATING_EYE, N_("floating eye"), nullptr, L'E', PALE_GREEN_ONION, 2, 0, 0, 0, 2, 12, 3, 3, XSLOW, MEDIUM,
      FLY | INFRAVISION | RES_CONF,
      {{ATT_GAZE, DAM_PARALYSIS, 66, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_LEPRECHAUN, N_("leprechaun"), nullptr, L'L', IRELAND_GREEN, 45, 0, 1500, 0, 6, 13, 3, 6, NORMAL, SMALL,
      HEAD | HANDS,
      {{ATT_CLAW, DAM_PHYSICAL, 2, 0, ET_NONE, 0}, {ATT_TOUCH, DAM_STEAL_GOLD, 0, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_NYMPH, N_("nymph"), nullptr, L'n', DUSTY_PINK, 45, 0, 0, 0, 5, 18, 3, 9, NORMAL, MEDIUM,
      HEAD | HANDS,
      {{ATT_TOUCH, DAM_STEAL_ITEM, 0, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_QUASIT, N_("quasit"), nullptr, L'Q', DENTIST_GREEN, 15, 0, 0, 0, 6, 10, 3, 3, FAST, SMALL,
      HEAD | HANDS | DEMON,
      {{ATT_CLAW, DAM_PHYSICAL, 3, 0, ET_DEC_DEX, 75}, {}, {}}, MA_WANDER, nullptr },
    { MT_RUST_MONSTER, N_("rust monster"), nullptr, L'R', AUTUMN_LEAF_ORANGE, 25, 0, 0, 0, 6, 18, 3, 3, NORMAL, MEDIUM,
      HEAD | METALLIVORE,
      {{ATT_BITE, DAM_PHYSICAL, 3, 0, ET_NONE, 0}, {ATT_TOUCH, DAM_RUST, 1, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_ZOMBIE, N_("zombie"), nullptr, L'Z', OLIVE_GREY, 7, 0, 0, 0, 2, 12, 3, 3, VSLOW, MEDIUM,
      HEAD | HANDS | UNDEAD | RES_SLEEP | RES_POISON | RES_CONF,
      {{ATT_BITE, DAM_PHYSICAL, 2, 0, ET_SICKNESS, 30}, {ATT_CLAW, DAM_PHYSICAL, 2, 0, ET_SICKNESS, 30}, {}}, MA_WANDER, N_("groan") },
    { MT_ASSASSIN_BUG, N_("assassin bug"), nullptr, L'a', DEEP_ORANGE, 15, 0, 0, 0, 1, 20, 4, 3, FAST, TINY,
      HEAD | RES_POISON,
      {{ATT_BITE, DAM_PHYSICAL, 3, 0, ET_POISON, 40}, {}, {}}, MA_WANDER, nullptr },
    { MT_BUGBEAR, N_("bugbear"), nullptr, L'B', DEEP_ORANGE, 35, 10, 400, 0, 5, 20, 4, 5, SLOW, MEDIUM,
      HEAD | HANDS | INFRAVISION,
      {{ATT_BITE, DAM_PHYSICAL, 5, 10, ET_NONE, 0}, {ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_HELLHOUND, N_("hell hound"), nullptr, L'h', LAVA, 35, 0, 0, 0, 5, 16, 4, 6, FAST, SMALL,
      HEAD | RES_FIRE | RES_MAGIC,
      {{ATT_BITE, DAM_PHYSICAL, 2, 0, ET_NONE, 0}, {ATT_BREATH, DAM_FIRE, 8, 15, ET_NONE, 0}, {}}, MA_WANDER, N_("bark") },
    { MT_ICE_LIZARD, N_("ice lizard"), nullptr, L'i', CHALKY_BLUE_WHITE, 25, 0, 0, 0, 4, 20, 4, 6, SLOW, MEDIUM,
      HEAD | RES_COLD | SWIM,
      {{ATT_CLAW, DAM_PHYSICAL, 2, 0, ET_NONE, 0}, {ATT_SLAM, DAM_PHYSICAL, 14, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_CENTAUR, N_("centaur"), nullptr, L'C', AUTUMN_LEAF_BROWN, 45, 50, 80, 0, 6, 24, 4, 10, FAST, LARGE,
      HEAD | HANDS | PACK,
      {{ATT_KICK, DAM_PHYSICAL, 6, 0, ET_NONE, 0}, {ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {ATT_SHOOT, DAM_PHYSICAL, 6, 0, ET_NONE, 0}}, MA_WANDER, nullptr },
    { MT_TROLL, N_("troll"), nullptr, L'T', SMOOTHIE_GREEN, 300, 20, 400, 0, 8, 50, 5, 9, SLOW, LARGE,
      HEAD | HANDS | REGENERATE,
      {{ATT_CLAW, DAM_PHYSICAL, 5, 0, ET_NONE, 0}, {ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {}}, MA_WANDER, N_("grunt") },
    { MT_YETI, N_("yeti"), nullptr, L'Y', GREY_GOOSE, 100, 10, 200, 0, 4, 35, 5, 5, NORMAL, LARGE,
      HEAD | HANDS | RES_COLD,
      {{ATT_CLAW, DAM_PHYSICAL, 4, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_ELF, N_("elf"), N_("elves"), L'e', GREY_CLOUD, 35, 50, 150, 0, 6, 22, 5, 15, FAST, MEDIUM,
      HEAD | HANDS | INFRAVISION,
      {{ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {ATT_SHOOT, DAM_PHYSICAL, 5, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_GELATINOUSCUBE, N_("gelatinous cube"), nullptr, L'g', ALABASTER_GREEN, 45, 0, 0, 0, 1, 22, 5, 3, XSLOW, LARGE,
      METALLIVORE | RES_SLEEP | RES_POISON | RES_CONF | PASSIVE | RES_ACID,
      {{ATT_SLAM, DAM_ACID, 1, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_WHITE_DRAGON, N_("white dragon"), nullptr, L'd', WHITE, 1000, 0, 500, 0, 8, 55, 5, 16, NORMAL, GIANT,
      HEAD | DRAGON | RES_COLD,
      {{ATT_BITE, DAM_PHYSICAL, 4, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 4, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_METAMORPH, N_("metamorph"), nullptr, L'm', SILVER, 40, 0, 0, 0, 3, 30, 6, 3, NORMAL, MEDIUM,
      0,
      {{ATT_WEAPON, DAM_PHYSICAL, 3, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_VORTEX, N_("vortex"), N_("vortexes"), L'v', SKY_BLUE, 55, 0, 0, 0, 6, 30, 6, 3, VFAST, TINY,
      FLY | RES_ELEC | RES_SLEEP | RES_POISON | RES_CONF,
      {{ATT_SLAM, DAM_PHYSICAL, 3, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_ZILLER, N_("ziller"), nullptr, L'z', WOOL_VIOLET, 35, 0, 0, 0, 8, 30, 6, 3, SLOW, MEDIUM,
      HEAD | RES_CONF,
      {{ATT_CLAW, DAM_PHYSICAL, 3, 0, ET_DEC_RND, 80}, {}, {}}, MA_WANDER, nullptr },
    { MT_VIOLET_FUNGUS, N_("violet fungus"), N_("violet fungi"), L'F', VIOLET, 100, 0, 0, 0, 0, 38, 6, 3, XSLOW, MEDIUM,
      RES_SLEEP | RES_POISON | RES_CONF,
      {{ATT_SLAM, DAM_PHYSICAL, 3, 0, ET_POISON, 50}, {}, {}}, MA_WANDER, nullptr },
    { MT_WRAITH, N_("wraith"), nullptr, L'W', VAMPIRE_GREY, 325, 0, 0, 0, 7, 30, 6, 3, NORMAL, MEDIUM,
      HEAD | HANDS | UNDEAD | RES_SLEEP | RES_POISON | RES_CONF,
      {{ATT_TOUCH, DAM_DRAIN_LIFE, 50, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_FORVALAKA, N_("forvalaka"), nullptr, L'f', IRIDIUM, 280, 0, 0, 0, 4, 50, 6, 7, DOUBLE, MEDIUM,
      HEAD | UNDEAD | INFRAVISION | RES_POISON,
      {{ATT_BITE, DAM_PHYSICAL, 5, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_LAMA_NOBE, N_("lama nobe"), nullptr, L'l', LIGHT_FUCHSIA, 80, 0, 0, 0, 3, 35, 7, 6, NORMAL, MEDIUM,
      HEAD,
      {{ATT_BITE, DAM_PHYSICAL, 3, 0, ET_NONE, 0}, {ATT_GAZE, DAM_BLINDNESS, 25, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_OSQUIP, N_("osquip"), nullptr, L'o', SAND, 100, 0, 0, 0, 5, 35, 7, 4, VFAST, SMALL,
      HEAD | PACK,
      {{ATT_BITE, DAM_PHYSICAL, 2, 6, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_ROTHE, N_("rothe"), nullptr, L'r', AUTUMN_LEAF_BROWN, 250, 0, 0, 0, 5, 50, 7, 5, VFAST, LARGE,
      HEAD | INFRAVISION | PACK,
      {{ATT_BITE, DAM_PHYSICAL, 5, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 3, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_XORN, N_("xorn"), nullptr, L'X', PALE_RED, 300, 0, 0, 0, 10, 60, 7, 13, NORMAL, MEDIUM,
      INFRAVISION | RES_FIRE | RES_COLD,
      {{ATT_BITE, DAM_PHYSICAL, 6, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_VAMPIRE, N_("vampire"), nullptr, L'V', DRIED_BLOOD, 1000, 0, 0, 0, 7, 50, 7, 17, NORMAL, MEDIUM,
      HEAD | HANDS | FLY | UNDEAD | INFRAVISION | REGENERATE | RES_SLEEP | RES_POISON | RES_CONF,
      {{ATT_BITE, DAM_DRAIN_LIFE, 75, 0, ET_NONE, 0}, {ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_STALKER, N_("invisible stalker"), nullptr, L'I', ASH_GREY, 350, 0, 0, 0, 7, 50, 7, 14, FAST, MEDIUM,
      HEAD | FLY | INVISIBLE,
      {{ATT_SLAM, DAM_PHYSICAL, 6, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_POLTERGEIST, N_("poltergeist"), nullptr, L'p', REGENT_GREY, 450, 0, 0, 0, 6, 50, 8, 5, NORMAL, MEDIUM,
      FLY | SPIRIT | INVISIBLE | RES_SLEEP | RES_POISON,
      {{ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, N_("laugh") },
    { MT_DISENCHANTRESS, N_("disenchantress"), N_("disenchantresses"), L'q', PALE_TURQUOISE, 500, 0, 0, 0, 7, 50, 8, 5, NORMAL, MEDIUM,
      HEAD | HANDS | METALLIVORE,
      {{ATT_TOUCH, DAM_REM_ENCH, 0, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_SHAMBLINGMOUND, N_("shambling mound"), nullptr, L's', GREEN_BROWN, 400, 0, 0, 0, 8, 45, 8, 6, VSLOW, GIANT,
      RES_ELEC | RES_SLEEP | RES_POISON,
      {{ATT_SLAM, DAM_PHYSICAL, 5, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_YELLOW_MOLD, N_("yellow mold"), nullptr, L'y', HONEY_YELLOW, 250, 0, 0, 0, 0, 35, 8, 3, XSLOW, SMALL,
      RES_SLEEP | RES_POISON | RES_CONF,
      {{ATT_TOUCH, DAM_PHYSICAL, 4, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_UMBER_HULK, N_("umber hulk"), nullptr, L'U', DARK_ORANGE, 600, 0, 0, 0, 12, 65, 8, 14, SLOW, GIANT,
      HEAD | HANDS | INFRAVISION | RES_CONF,
      {{ATT_CLAW, DAM_PHYSICAL, 7, 0, ET_NONE, 0}, {ATT_GAZE, DAM_CONFUSION, 75, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_GNOME_KING, N_("gnome king"), nullptr, L'G', CONIFER, 3000, 0, 2000, 80, 11, 100, 9, 18, NORMAL, SMALL,
      HEAD | HANDS | RES_SLEEP,
      {{ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_MIMIC, N_("mimic"), nullptr, L'M', AUTUMN_LEAF_BROWN, 99, 0, 0, 0, 5, 55, 9, 8, SLOW, MEDIUM,
      MIMIC,
      {{ATT_SLAM, DAM_PHYSICAL, 6, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_WATER_LORD, N_("water lord"), nullptr, L'w', DEEP_SEA_BLUE, 15000, 0, 0, 0, 12, 150, 9, 20, NORMAL, LARGE,
      HEAD | NOBEHEAD | HANDS | RES_SLEEP | SWIM,
      {{ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_PURPLE_WORM, N_("purple worm"), nullptr, L'P', DEEP_PURPLE, 15000, 0, 0, 0, 12, 120, 9, 3, VSLOW, GARGANTUAN,
      HEAD | RES_POISON,
      {{ATT_BITE, DAM_PHYSICAL, 11, 0, ET_POISON, 30}, {ATT_STING, DAM_PHYSICAL, 4, 0, ET_POISON, 30}, {}}, MA_WANDER, nullptr },
    { MT_XVART, N_("xvart"), nullptr, L'x', CHALCEDONY_VIOLET, 1000, 0, 0, 0, 11, 90, 9, 13, NORMAL, SMALL,
      HEAD | HANDS | INFRAVISION,
      {{ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {}, {}}, MA_WANDER, nullptr },
    { MT_BRONZE_DRAGON, N_("bronze dragon"), nullptr, L'D', GREEN_BROWN, 4000, 0, 300, 0, 10, 80, 9, 16, NORMAL, GIANT,
      HEAD | FLY | DRAGON | RES_ACID,
      {{ATT_BITE, DAM_PHYSICAL, 9, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 9, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_GREEN_DRAGON, N_("green dragon"), nullptr, L'D', GREEN_HAZE, 2500, 0, 200, 0, 12, 70, 9, 15, NORMAL, GIANT,
      HEAD | FLY | DRAGON | RES_POISON,
      {{ATT_BREATH, DAM_POISON, 8, 0, ET_NONE, 0}, {ATT_SLAM, DAM_PHYSICAL, 25, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_SILVER_DRAGON, N_("silver dragon"), nullptr, L'D', SILVER, 10000, 0, 700, 0, 13, 100, 10, 20, NORMAL, GIANT,
      HEAD | FLY | DRAGON | RES_ACID,
      {{ATT_BITE, DAM_PHYSICAL, 12, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 12, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_PLATINUM_DRAGON, N_("platinum dragon"), nullptr, L'D', PLATINUM, 24000, 0, 1000, 0, 15, 130, 11, 22, NORMAL, GIANT,
      HEAD | FLY | DRAGON | RES_CONF,
      {{ATT_BITE, DAM_PHYSICAL, 15, 0, ET_NONE, 0}, {ATT_BREATH, DAM_MAGICAL, 15, 30, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_RED_DRAGON, N_("red dragon"), nullptr, L'D', BLOOD_RED, 14000, 0, 800, 0, 14, 110, 11, 19, NORMAL, GIANT,
      HEAD | FLY | DRAGON | RES_FIRE,
      {{ATT_BREATH, DAM_FIRE, 20, 25, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 13, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_SPIRIT_NAGA, N_("spirit naga"), nullptr, L'N', BLUE_LOTUS, 20000, 0, 0, 0, 16, 95, 11, 23, FAST, LARGE,
      HEAD | NOBEHEAD | FLY | SPIRIT | INFRAVISION | RES_SLEEP | RES_POISON | RES_CONF | RES_MAGIC,
      {{ATT_BITE, DAM_PHYSICAL, 12, 0, ET_NONE, 0}, {ATT_MAGIC, DAM_RANDOM, 1, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_GREEN_URCHIN, N_("green urchin"), nullptr, L'u', TEALISH_GREEN, 5000, 0, 0, 0, 17, 85, 10, 3, SLOW, SMALL,
      0,
      {{ATT_STING, DAM_PHYSICAL, 12, 0, ET_NONE, 0}, {ATT_STING, DAM_BLINDNESS, 50, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_DEMONLORD_I, N_("type I demon lord"), nullptr, L'&', WOOL_VIOLET, 50000, 0, 0, 0, 17, 140, 12, 20, FAST, MEDIUM,
      HEAD | NOBEHEAD | HANDS | FLY | INVISIBLE | INFRAVISION | DEMON | RES_SLEEP | RES_POISON | RES_MAGIC,
      {{ATT_BITE, DAM_PHYSICAL, 18, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 18, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_DEMONLORD_II, N_("type II demon lord"), nullptr, L'&', CHALCEDONY_VIOLET, 75000, 0, 0, 0, 18, 160, 13, 21, FAST, MEDIUM,
      HEAD | NOBEHEAD | HANDS | FLY | INVISIBLE | INFRAVISION | DEMON | RES_SLEEP | RES_POISON | RES_MAGIC,
      {{ATT_BITE, DAM_PHYSICAL, 18, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 18, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_DEMONLORD_III, N_("type III demon lord"), nullptr, L'&', DEEP_MAGENTA, 100000, 0, 0, 0, 19, 180, 14, 22, FAST, MEDIUM,
      HEAD | NOBEHEAD | HANDS | FLY | INVISIBLE | INFRAVISION | DEMON | RES_SLEEP | RES_POISON | RES_MAGIC,
      {{ATT_BITE, DAM_PHYSICAL, 18, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 18, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_DEMONLORD_IV, N_("type IV demon lord"), nullptr, L'&', BLOOD_RED, 125000, 0, 0, 0, 20, 200, 15, 23, FAST, MEDIUM,
      HEAD | NOBEHEAD | HANDS | FLY | INVISIBLE | INFRAVISION | DEMON | RES_SLEEP | RES_POISON | RES_MAGIC,
      {{ATT_BITE, DAM_PHYSICAL, 20, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 20, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_DEMONLORD_V, N_("type V demon lord"), nullptr, L'&', RED_LILAC, 150000, 0, 0, 0, 21, 220, 16, 24, FAST, MEDIUM,
      HEAD | NOBEHEAD | HANDS | FLY | INVISIBLE | INFRAVISION | DEMON | RES_SLEEP | RES_POISON | RES_MAGIC,
      {{ATT_BITE, DAM_PHYSICAL, 22, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 22, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_DEMONLORD_VI, N_("type VI demon lord"), nullptr, L'&', SUNSET_RED, 175000, 0, 0, 0, 22, 240, 17, 25, FAST, LARGE,
      HEAD | NOBEHEAD | HANDS | FLY | INVISIBLE | INFRAVISION | DEMON | RES_SLEEP | RES_POISON | RES_MAGIC,
      {{ATT_BITE, DAM_PHYSICAL, 24, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 24, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_DEMONLORD_VII, N_("type VII demon lord"), nullptr, L'&', DARK_RED, 200000, 0, 0, 0, 23, 260, 18, 26, FAST, GIANT,
      HEAD | NOBEHEAD | HANDS | FLY | INVISIBLE | INFRAVISION | DEMON | RES_SLEEP | RES_POISON | RES_CONF | RES_MAGIC,
      {{ATT_BITE, DAM_PHYSICAL, 27, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 27, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_DEMON_PRINCE, N_("demon prince"), nullptr, L'&', DRIED_BLOOD, 300000, 0, 0, 0, 25, 345, 25, 28, FAST, GIANT,
      HEAD | NOBEHEAD | HANDS | FLY | INVISIBLE | INFRAVISION | DEMON | RES_FIRE | RES_SLEEP | RES_POISON | RES_CONF | RES_MAGIC,
      {{ATT_BITE, DAM_PHYSICAL, 30, 0, ET_NONE, 0}, {ATT_CLAW, DAM_PHYSICAL, 30, 0, ET_NONE, 0}, {}}, MA_WANDER, nullptr },
    { MT_TOWN_PERSON, N_("human"), nullptr, L'@', LAVENDER, 0, 0, 0, 0, 0, 10, 1, 10, NORMAL, MEDIUM,
      HEAD | HANDS,
      {{ATT_SLAM, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {ATT_WEAPON, DAM_PHYSICAL, 0, 0, ET_NONE, 0}, {}}, MA_CIVILIAN, nullptr },
};
// clang-format on
static_assert(std::size(monster_data) == MT_MAX);

// Declared only, so the monster below can hold it through unique_ptr without pulling in its
// definition.
struct fov;

// One living monster: its kind, its place and its changing state. Everything fixed about the kind
// stays in monster_data and is reached through type.
struct monster {
    // The constructor and destructor are defined out of line, because destroying the
    // unique_ptr<fov> member needs fov to be a complete type at that point.
    monster();
    ~monster();

    // The kind at index 0 by default; it must stay below MT_MAX for the asserted accessors.
    monster_t type = MT_GIANT_BAT;
    // The identifier a loaded monster is registered under again by monster_deserialize.
    std::uint32_t oid = 0;
    // The monster's own maximum hit points; monster_hp_inc changes hp, and monster_damage_take
    // lowers it.
    std::int32_t hp_max = 0;
    std::int32_t hp = 0;
    // pos_invalid until the monster is placed. pos.z is the map level, which monster_has_turn uses
    // to pick the map.
    position pos = pos_invalid;
    // What the monster sees; absent until first needed.
    std::unique_ptr<fov> fv;
    std::int32_t movement = 0;
    // MA_NONE until a behaviour is chosen; it indexes monster_ai_desc, where MA_NONE has no text.
    monster_action_t action = MA_NONE;
    // Turns since the monster last noticed the player: 0 never, 1 this turn.
    std::uint32_t lastseen = 0;
    position player_pos = pos_invalid;
    // For a mimic, the first item held here is the item it poses as (get_mimic_item).
    inventory_ptr inv;
    // Released by monster_destroy together with the inventory.
    std::uint32_t eq_weapon = 0;
    // Empty for most monsters; monster_effect, monster_speed and monster_int skip all effect
    // lookups when it is empty.
    effect_list effects;
    // Occupation of townsfolk; turns of service left for a servant.
    std::uint32_t number = 0;
    // The value passed to monster_new, which also creates the pack of a monster that leads one.
    std::uint32_t leader = 0;
    // How far the monster sees, 5 cells unless changed.
    std::int32_t visrange = 5;
    // Read and written through monster_unknown and monster_unknown_set.
    bool unknown = false;
};

// Occupations of townsfolk by their number; 30 and above are peasants.
inline constexpr const char* monster_town_occupations[] = {
    N_("peasant woman"), N_("old man"),     N_("old woman"),  N_("little boy"),  N_("young girl"), N_("fisherman"),
    N_("midwife"),       N_("errand boy"),  N_("bar maid"),   N_("stable-lad"),  N_("innkeeper"),  N_("woodcutter"),
    N_("carpenter"),     N_("clerk"),       N_("barber"),     N_("teacher"),     N_("town guard"), N_("postman"),
    N_("cobbler"),       N_("baker"),       N_("merchant"),   N_("clergyman"),   N_("student"),    N_("blacksmith"),
    N_("nurse"),         N_("seamstress"),  N_("cartwright"), N_("student"),     N_("sales clerk"), N_("miller"),
};

// A new monster at pos with what its kind is born with, and its pack when it
// leads one; none when the cell does not take a walking monster or the kind
// is genocided (a genocided demon prince sends a demon lord instead).
monster* monster_new(monster_t type, position pos, std::uint32_t leader);
// A monster of a kind suited to the level of pos; none when every such kind is gone.
monster* monster_new_by_level(position pos);
// Releases the monster's effects, inventory, wielded weapon and its cell, and unregisters it.
void monster_destroy(monster* m);
// Marks the kind genocided and destroys every monster of a genocided kind, on every map.
void monster_genocide(monster_t type);
// The counterpart of monster_genocide; monster_new and monster_polymorph refuse genocided kinds,
// as their comments state.
bool monster_is_genocided(monster_t type);
// Returns the monster, or none when it died.
monster* monster_move(monster* m);

// Monsters on the player's map, the maps next to it, and V1 while the player is in town act.
constexpr bool monster_level_acts(unsigned level, unsigned player_level)
{
    // The levels player_level - 1 to player_level + 1, told apart without a sign.
    return level + 1 - player_level <= 2 || (level == 11 && player_level == 0);
}

// These accessors index monster_data without a check, so type must be below MT_MAX.
constexpr const char* monster_type_name(monster_t type) { return monster_data[type].name; }
constexpr wchar_t monster_type_glyph(monster_t type) { return monster_data[type].glyph; }
// True when any of the bits in flag is set. For example, monster_type_flags(MT_GIANT_BAT, FLY |
// SWIM) is true through FLY alone. Use monster_flags to require all the bits.
constexpr bool monster_type_flags(monster_t type, std::uint32_t flag) { return monster_data[type].flags & flag; }
constexpr int monster_type_ac(monster_t type) { return monster_data[type].ac; }
constexpr ::size monster_type_size(monster_t type) { return monster_data[type].size; }
constexpr ::speed monster_type_speed(monster_t type) { return monster_data[type].speed; }
constexpr int monster_type_hp_max(monster_t type) { return monster_data[type].hp_max; }
constexpr int monster_type_reroll_chance(monster_t type) { return monster_data[type].reroll_chance; }
// Builds the name with an article and a grammatical case, for a kind rather than a particular
// monster.
std::string monster_type_name_art(monster_t type, article_t article, grammar_case gcase);
// The singular below two, else the irregular plural or the name with "s".
std::string monster_type_plural_name(monster_t type, unsigned count);

// The placement kind of the monster's movement: walking, swimming, flying or the xorn's.
inline map_element_t monster_placement_kind(const monster* m)
{
    // m is dereferenced below, and its type indexes monster_data.
    morvu_assert(m != nullptr && m->type < MT_MAX);
    // Tested before the flags: the xorn has neither FLY nor SWIM, so without this test it would
    // count as walking.
    if (m->type == MT_XORN)
        return LE_XORN;
    // FLY is tested before SWIM, so a kind with both would be placed as flying; no row in the
    // table has both.
    if (monster_type_flags(m->type, FLY))
        return LE_FLYING_MONSTER;
    // The ice lizard and the water lord are the swimming kinds.
    if (monster_type_flags(m->type, SWIM))
        return LE_SWIMMING_MONSTER;
    // Every remaining kind walks; this is also the kind of cell monster_new requires.
    return LE_MONSTER;
}
// element is a placement kind such as the one monster_placement_kind returns.
bool monster_valid_dest(const map* m, position pos, map_element_t element);
// Moves the monster to target on map mp, if it can stand there.
bool monster_pos_set(monster* m, map* mp, position target);
// Applies the damage after resistances; none when the monster died.
monster* monster_damage_take(monster* m, damage_ptr dam);
// Turns the monster into a kind of at most max_level that is not genocided;
// none when the new kind cannot live on its cell and died there.
monster* monster_polymorph(monster* m, int max_level);

// Timed effects. Adding returns the effect now held, or none (an immune kind,
// a one-turn effect that acted at once, a merge that changed nothing).
effect* monster_effect_add(monster* m, effect* e);
// Removes and destroys the effect; the behaviour it imposed gives way to what
// the remaining effects impose, or to the kind's default.
bool monster_effect_del(monster* m, effect* e);
// The first effect of the type the monster holds, or none; monster_effect sums all of them
// instead.
effect* monster_effect_get(const monster* m, effect_t type);
// The sum of the amounts of the monster's effects of the type. Most monsters
// hold no effect, and every monster is asked several times a turn.
inline int monster_effect(const monster* m, effect_t type)
{
    // m is read below, and type must be a real effect.
    morvu_assert(m != nullptr && type < ET_MAX);
    // Without effects the sum is 0, and effect_query is not called at all.
    return m->effects.empty() ? 0 : effect_query(m->effects, type);
}
// One turn of the monster's effects; the expired ones end.
void monster_effects_expire(monster* m);

// The name as the player may use it: "unseen monster" out of sight.
std::string monster_get_name(const monster* m);
std::string monster_get_name_art(const monster* m, article_t article, grammar_case gcase, bool capitalise);
// The kind's name, seen or not.
std::string monster_name(const monster* m);
std::string monster_name_art(const monster* m, article_t article, grammar_case gcase, bool capitalise);

// Accessors for the monster record; each takes a living monster.
position monster_pos(const monster* m);
monster_t monster_type(const monster* m);
std::uint32_t monster_oid(const monster* m);
// Returns the address of the monster's inventory handle, so a caller can work on or replace the
// inventory in place.
inventory_ptr* monster_inv(monster* m);
monster_action_t monster_action(const monster* m);
int monster_hp(const monster* m);
int monster_hp_max(const monster* m);
// amount may be negative.
void monster_hp_inc(monster* m, int amount);
bool monster_unknown(const monster* m);
void monster_unknown_set(monster* m, bool what);
bool monster_is_carrying_item(const monster* m, item_t type);
// The item a mimic poses as: the first of its inventory.
item* get_mimic_item(const monster* m);

// Per-monster values, declared here and defined elsewhere; they take the monster rather than its
// kind.
int monster_level(const monster* m);
int monster_ac(const monster* m);
int monster_gold_chance(const monster* m);
int monster_gold_amount(const monster* m);
int monster_exp(const monster* m);
::size monster_size(const monster* m);
// Returns the masked bits rather than a bool, so a caller can compare the result with the full
// mask to require every bit. For example, with FLY | SWIM the giant bat gives FLY, not the whole
// mask.
inline std::uint32_t monster_flags(const monster* m, std::uint32_t flag)
{
    // Unlike monster_has_turn, this accessor checks the pointer and the kind.
    morvu_assert(m != nullptr && m->type < MT_MAX);
    return monster_data[m->type].flags & flag;
}
// Translated, or none.
const char* monster_sound(const monster* m);

// Whether monster_move has anything to do for the living monster: it acts
// near the player, serves, has effects to age, regenerates or stands on
// harmful ground. Every monster of every map comes up each turn, and most far
// from the player have none of these: the sweep passes them by.
inline bool monster_has_turn(game* g, const monster* m, unsigned player_level)
{
    // m is not checked here, so callers must pass a living monster.
    const position pos = m->pos;
    // The cheap tests come first; a monster that passes any of them skips the map lookup below.
    if (monster_level_acts(pos.z, player_level) || m->action == MA_SERVE || !m->effects.empty()
        || monster_type_flags(m->type, REGENERATE))
        return true;
    // Only monsters far from the player, with no effects and no service, that do not regenerate
    // get here. Whether their cell's tile can hurt them decides their turn.
    return mt_may_hurt(map_tiletype_at(game_map(g, pos.z), pos));
}
// Speed and intelligence after speed, heroism, slowness and dizziness.
inline int monster_speed(const monster* m)
{
    // The kind's speed is an enumeration value, read here as a number.
    morvu_assert(m != nullptr && m->type < MT_MAX);
    const int base = monster_data[m->type].speed;
    // The common case: with no effects the result is the kind's speed.
    if (m->effects.empty())
        return base;
    // Heroism and dizziness count five times per point. For example, one point of heroism and two
    // of slowness give base + 5 - 2 = base + 3. The sum is not clamped.
    return base + monster_effect(m, ET_SPEED) + 5 * monster_effect(m, ET_HEROISM) - monster_effect(m, ET_SLOWNESS)
           - 5 * monster_effect(m, ET_DIZZINESS);
}
// The kind's intelligence, adjusted by effects like monster_speed but with heroism and dizziness
// counted once.
inline int monster_int(const monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
    // For example, 9 for an orc.
    const int base = monster_data[m->type].intelligence;
    if (m->effects.empty())
        return base;
    // An orc with one point of heroism and two of dizziness gives 9 + 1 - 2 = 8. The result is not
    // clamped.
    return base + monster_effect(m, ET_HEROISM) - monster_effect(m, ET_DIZZINESS);
}

// Whether the player can see the monster; the seen and unseen names above depend on sight.
bool monster_in_sight(const monster* m);
std::string monster_desc(const monster* m);
// The glyph and colour shown for this monster; the kind's values come from monster_data.
wchar_t monster_glyph(const monster* m);
colour_t monster_color(const monster* m);

// The savegame object of a monster; reading registers the monster under its
// stored identifier on its cell, or gives none for malformed data.
nlohmann::ordered_json monster_serialize(const monster* m);
// Counterpart of monster_serialize; a null result means the JSON could not be read as a monster.
monster* monster_deserialize(const nlohmann::ordered_json& json);
