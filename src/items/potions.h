// Potion kinds and their per-game appearances.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "combat/combat.h"
#include "combat/effects.h"
#include "core/colours.h"
#include "core/enumeration.h"
#include "core/i18n.h"
#include "core/position.h"

#define POTION_T_LIST(X) \
    X(PO_WATER) X(PO_SLEEP) X(PO_HEAL) X(PO_INC_LEVEL) X(PO_INC_RND) X(PO_INC_STR) X(PO_LEARNING) \
    X(PO_INC_WIS) X(PO_INC_CON) X(PO_RECOVERY) X(PO_DIZZINESS) X(PO_OBJ_DETECT) X(PO_MON_DETECT) \
    X(PO_AMNESIA) X(PO_BLINDNESS) X(PO_CONFUSION) X(PO_HEROISM) X(PO_GIANT_STR) X(PO_FIRE_RES) \
    X(PO_TRE_DETECT) X(PO_MAX_HP) X(PO_INC_MP) X(PO_POISON) X(PO_SEE_INVISIBLE) X(PO_LEVITATION) \
    X(PO_CURE_DIANTHR)

enum potion_t : std::uint8_t { POTION_T_LIST(MORVU_ENUM_VALUE) PO_MAX };

MORVU_ENUM_CONVERTERS(potion_t, POTION_T_LIST, PO_MAX)

struct potion_data {
    potion_t id;
    const char* name;
    // The effect the potion grants; ET_NONE for the potions with actions of their own.
    ::effect_t effect_t;
    unsigned price;
    // How many the town store stocks; 0: not sold there.
    unsigned store_stock;
};

// Names are translated with the context "potion".
// clang-format off
inline constexpr potion_data potions[] = {
    /* id                 name                       effect              price  store_stock */
    { PO_WATER,          N_("holy water"),          ET_NONE,            500,   0 },
    { PO_SLEEP,          N_("sleep"),               ET_SLEEP,           50,    0 },
    { PO_HEAL,           N_("healing"),             ET_INC_HP,          100,   0 },
    { PO_INC_LEVEL,      N_("raise level"),         ET_INC_LEVEL,       500,   0 },
    { PO_INC_RND,        N_("increase ability"),    ET_INC_RND,         50,    0 },
    { PO_INC_STR,        N_("gain strength"),       ET_INC_STR,         100,   0 },
    { PO_LEARNING,       N_("learning"),            ET_INC_INT,         50,    0 },
    { PO_INC_WIS,        N_("gain wisdom"),         ET_INC_WIS,         50,    0 },
    { PO_INC_CON,        N_("sturdiness"),          ET_INC_CON,         100,   0 },
    { PO_RECOVERY,       N_("recovery"),            ET_NONE,            200,   0 },
    { PO_DIZZINESS,      N_("dizziness"),           ET_DIZZINESS,       100,   0 },
    { PO_OBJ_DETECT,     N_("object detection"),    ET_NONE,            100,   2 },
    { PO_MON_DETECT,     N_("monster detection"),   ET_DETECT_MONSTER,  100,   2 },
    { PO_AMNESIA,        N_("forgetfulness"),       ET_NONE,            100,   0 },
    { PO_BLINDNESS,      N_("blindness"),           ET_BLINDNESS,       50,    0 },
    { PO_CONFUSION,      N_("confusion"),           ET_CONFUSION,       50,    0 },
    { PO_HEROISM,        N_("heroism"),             ET_HEROISM,         500,   0 },
    { PO_GIANT_STR,      N_("giant strength"),      ET_INC_STR,         200,   0 },
    { PO_FIRE_RES,       N_("fire resistance"),     ET_RESIST_FIRE,     200,   0 },
    { PO_TRE_DETECT,     N_("treasure finding"),    ET_NONE,            100,   1 },
    { PO_MAX_HP,         N_("instant healing"),     ET_MAX_HP,          500,   0 },
    { PO_INC_MP,         N_("power"),               ET_INC_MP,          200,   5 },
    { PO_POISON,         N_("poison"),              ET_POISON,          50,    0 },
    { PO_SEE_INVISIBLE,  N_("see invisible"),       ET_INFRAVISION,     200,   1 },
    { PO_LEVITATION,     N_("levitation"),          ET_LEVITATION,      200,   0 },
    { PO_CURE_DIANTHR,   N_("cure dianthroritis"),  ET_NONE,            10000, 0 },
};
// clang-format on
static_assert(std::size(potions) == PO_MAX);

struct potion_appearance {
    const char* desc;
    colour_t fg;
};

// The looks of unidentified potions, translated with the context "potion".
// clang-format off
inline constexpr potion_appearance potion_obfuscation[] = {
    /* desc                  fg */
    { N_("clear"),          ICE_COLD_GREEN },
    { N_("bubbly"),         MANGO_ORANGE },
    { N_("clotted"),        NATURE_APRICOT },
    { N_("smoky"),          ASH_GREY },
    { N_("milky"),          BUTTER },
    { N_("fizzy"),          AQUAMARINE },
    { N_("murky"),          GLADIOLA_BLUE },
    { N_("effervescent"),   AZUL },
    { N_("dark"),           GRAVEL },
    { N_("turbid"),         CLAM_SHELL },
    { N_("mucilaginous"),   TEALISH_GREEN },
    { N_("gluey"),          BRINK_PINK },
    { N_("gooey"),          PALE_PURPLE },
    { N_("coagulated"),     PALE_OAK },
    { N_("white"),          WHITE },
    { N_("red"),            LUMINOUS_RED },
    { N_("blue"),           BRIGHT_BLUE },
    { N_("green"),          LIME_JUICE_GREEN },
    { N_("yellow"),         SULFUR_YELLOW },
    { N_("orange"),         LUMINOUS_ORANGE },
    { N_("polychrome"),     FRESH_GREEN },
    { N_("dichroic"),       PERSIAN_PINK },
    { N_("tricoloured"),    CANDY_PINK },
    { N_("black"),          BALTIC_SEA },
    { N_("turquoise"),      TURQUOISE_BLUE },
    { N_("foaming"),        FRESH_GREEN },
};
// clang-format on
static_assert(std::size(potion_obfuscation) == PO_MAX);

// The appearance of the kind in this game: its word (translated) and its colour.
const char* potion_desc(unsigned potion_id);
colour_t potion_colour(unsigned potion_id);

struct item;
struct player;
struct item_usage_result;
struct damage_originator;

// Drinking a potion: whether the drink revealed the kind and whether one was used up.
item_usage_result potion_quaff(player* p, item* potion);
// A thrown potion (data1) entering ray[idx]; true when it broke there.
bool potion_pos_hit(const std::vector<position>& ray, std::size_t idx, const damage_originator& damo, void* data1,
    void* data2);

// The potions' own actions; each returns whether the kind became known, the
// detections the number of cells marked, holy water and poison whether they were used.
int potion_with_effect(player* p, item* potion);
int potion_amnesia(player* p, item* potion);
int potion_detect_item(player* p, item* potion);
int potion_recovery(player* p);
int potion_holy_water(player* p);
int potion_poison_weapon(player* p);

// A melee weapon without charges.
bool item_filter_poisonable(const item* it);

// A potion or scroll whose curse was unknown turns on its user, but never kills.
void item_curse_strikes(player* p, damage_t type, const item* it);

// One piece of a carried stack, out of the pack while it acts (split off, or the
// last one taken out), so that merging the pack meanwhile cannot destroy it.
item* item_hold_apart(player* p, item* it);
