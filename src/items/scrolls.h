// Scroll kinds, their per-game labels, and reading.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "combat/effects.h"
#include "core/enumeration.h"
#include "core/i18n.h"

#define SCROLL_T_LIST(X) \
    X(ST_BLANK) X(ST_ENCH_ARMOUR) X(ST_ENCH_WEAPON) X(ST_ENLIGHTENMENT) X(ST_CREATE_MONSTER) \
    X(ST_CREATE_ARTIFACT) X(ST_AGGRAVATE_MONSTER) X(ST_TIMEWARP) X(ST_TELEPORT) X(ST_AWARENESS) \
    X(ST_SPEED) X(ST_HEAL_MONSTER) X(ST_SPIRIT_PROTECTION) X(ST_UNDEAD_PROTECTION) X(ST_STEALTH) \
    X(ST_MAPPING) X(ST_HOLD_MONSTER) X(ST_GEM_PERFECTION) X(ST_SPELL_EXTENSION) X(ST_IDENTIFY) \
    X(ST_REMOVE_CURSE) X(ST_ANNIHILATION) X(ST_PULVERIZATION) X(ST_LIFE_PROTECTION) X(ST_GENOCIDE_MONSTER)

enum scroll_t : std::uint8_t { SCROLL_T_LIST(MORVU_ENUM_VALUE) ST_MAX };

MORVU_ENUM_CONVERTERS(scroll_t, SCROLL_T_LIST, ST_MAX)

struct scroll_data {
    scroll_t id;
    const char* name;
    // The effect granted by reading; ET_NONE for the scrolls with actions of their own.
    effect_t effect;
    unsigned price;
    // How many the town store stocks; 0: not sold there.
    unsigned store_stock;
};

// Names are translated with the context "scroll".
// clang-format off
inline constexpr scroll_data scrolls[] = {
    /* id                     name                       effect                 price  store_stock */
    { ST_BLANK,              N_("blank paper"),         ET_NONE,               100,   0 },
    { ST_ENCH_ARMOUR,        N_("enchant armour"),      ET_NONE,               100,   1 },
    { ST_ENCH_WEAPON,        N_("enchant weapon"),      ET_NONE,               100,   1 },
    { ST_ENLIGHTENMENT,      N_("enlightenment"),       ET_ENLIGHTENMENT,      800,   0 },
    { ST_CREATE_MONSTER,     N_("create monster"),      ET_NONE,               100,   0 },
    { ST_CREATE_ARTIFACT,    N_("create artifact"),     ET_NONE,               400,   0 },
    { ST_AGGRAVATE_MONSTER,  N_("aggravate monsters"),  ET_AGGRAVATE_MONSTER,  100,   0 },
    { ST_TIMEWARP,           N_("time warp"),           ET_NONE,               800,   0 },
    { ST_TELEPORT,           N_("teleportation"),       ET_NONE,               250,   3 },
    { ST_AWARENESS,          N_("expanded awareness"),  ET_AWARENESS,          250,   1 },
    { ST_SPEED,              N_("speed"),               ET_SPEED,              250,   0 },
    { ST_HEAL_MONSTER,       N_("monster healing"),     ET_NONE,               100,   0 },
    { ST_SPIRIT_PROTECTION,  N_("spirit protection"),   ET_SPIRIT_PROTECTION,  400,   0 },
    { ST_UNDEAD_PROTECTION,  N_("undead protection"),   ET_UNDEAD_PROTECTION,  400,   0 },
    { ST_STEALTH,            N_("stealth"),             ET_STEALTH,            400,   0 },
    { ST_MAPPING,            N_("magic mapping"),       ET_NONE,               250,   3 },
    { ST_HOLD_MONSTER,       N_("hold monsters"),       ET_NONE,               800,   0 },
    { ST_GEM_PERFECTION,     N_("gem perfection"),      ET_NONE,               3000,  0 },
    { ST_SPELL_EXTENSION,    N_("spell extension"),     ET_NONE,               800,   0 },
    { ST_IDENTIFY,           N_("identify"),            ET_NONE,               400,   3 },
    { ST_REMOVE_CURSE,       N_("remove curse"),        ET_NONE,               250,   0 },
    { ST_ANNIHILATION,       N_("annihilation"),        ET_NONE,               3000,  0 },
    { ST_PULVERIZATION,      N_("pulverization"),       ET_NONE,               800,   0 },
    { ST_LIFE_PROTECTION,    N_("life protection"),     ET_LIFE_PROTECTION,    3000,  0 },
    { ST_GENOCIDE_MONSTER,   N_("genocide monster"),    ET_NONE,               3000,  0 },
};
// clang-format on
static_assert(std::size(scrolls) == ST_MAX);

struct player;
struct item;

// The label of the kind in this game, shown untranslated; blank paper has the empty label.
const char* scroll_desc(unsigned scroll_id);

// Reveals the player's current map: every ground type when read from no
// scroll, all but floor from a scroll, and the traps too from a blessed one.
int scroll_mapping(player* p, const item* r_scroll);

struct item_usage_result;

// Reading a scroll: whether reading revealed the kind and whether one was used up.
item_usage_result scroll_read(player* p, item* scroll);

// The scrolls' actions; each returns whether the kind became known (the monster
// counts of healing and annihilation likewise).
int scroll_with_effect(player* p, item* r_scroll);
int scroll_annihilate(player* p);
int scroll_create_artefact(player* p, item* r_scroll);
int scroll_enchant_armour(player* p, item* r_scroll);
int scroll_enchant_weapon(player* p, item* r_scroll);
int scroll_gem_perfection(player* p, item* r_scroll);
int scroll_genocide_monster(player* p, item* r_scroll);
int scroll_heal_monster(player* p, item* r_scroll);
int scroll_hold_monster(player* p);
int scroll_identify(player* p, item* r_scroll);
int scroll_remove_curse(player* p, item* r_scroll);
int scroll_spell_extension(player* p, item* r_scroll);
int scroll_teleport(player* p, item* r_scroll);
int scroll_timewarp(player* p, item* r_scroll);
