// Item types and their properties.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/enumeration.h"
#include "core/i18n.h"
#include "core/colours.h"
#include "core/grammar.h"

#define ITEM_T_LIST(X) \
    X(IT_NONE) X(IT_AMULET) X(IT_AMMO) X(IT_ARMOUR) X(IT_BOOK) X(IT_CONTAINER) \
    X(IT_GEM) X(IT_GOLD) X(IT_POTION) X(IT_RING) X(IT_SCROLL) X(IT_WEAPON)

enum item_t : std::uint8_t { ITEM_T_LIST(MORVU_ENUM_VALUE) IT_MAX, IT_ALL };

MORVU_ENUM_CONVERTERS(item_t, ITEM_T_LIST, IT_MAX)

#define ITEM_MATERIAL_T_LIST(X) \
    X(IM_PAPER) X(IM_CLOTH) X(IM_LEATHER) X(IM_WOOD) X(IM_BONE) X(IM_DRAGON_HIDE) \
    X(IM_LEAD) X(IM_IRON) X(IM_STEEL) X(IM_COPPER) X(IM_SILVER) X(IM_GOLD) \
    X(IM_PLATINUM) X(IM_MITHRIL) X(IM_GLASS) X(IM_STONE) X(IM_GEMSTONE)

enum item_material_t : std::uint8_t { ITEM_MATERIAL_T_LIST(MORVU_ENUM_VALUE) IM_MAX };

struct item_material_data {
    item_material_t type;
    const char* name;
    const char* adjective;
    colour_t fg;
    int fragility;
};

// clang-format off
inline constexpr item_material_data item_materials[] = {
    /* type             name                adjective        fg                   fragility */
    { IM_PAPER,        N_("paper"),        N_("papier"),    BUTTER,              20 },
    { IM_CLOTH,        N_("cloth"),        N_("cloth"),     REGENT_GREY,         15 },
    { IM_LEATHER,      N_("leather"),      N_("leathern"),  AUTUMN_LEAF_ORANGE,  10 },
    { IM_WOOD,         N_("wood"),         N_("wooden"),    AUTUMN_LEAF_BROWN,   5 },
    { IM_BONE,         N_("bone"),         N_("osseous"),   ASH_GREY,            15 },
    { IM_DRAGON_HIDE,  N_("dragon hide"),  N_("scabby"),    GREEN_HAZE,          2 },
    { IM_LEAD,         N_("lead"),         N_("leady"),     DOVE_GREY,           15 },
    { IM_IRON,         N_("iron"),         N_("irony"),     IRON,                3 },
    { IM_STEEL,        N_("steel"),        N_("steely"),    FOG,                 1 },
    { IM_COPPER,       N_("copper"),       N_("cupreous"),  COPPER,              8 },
    { IM_SILVER,       N_("silver"),       N_("silvery"),   SILVER,              7 },
    { IM_GOLD,         N_("gold"),         N_("golden"),    PIRATE_GOLD,         6 },
    { IM_PLATINUM,     N_("platinum"),     N_("platinum"),  PLATINUM,            3 },
    { IM_MITHRIL,      N_("mithril"),      N_("mithrial"),  GREY93,              0 },
    { IM_GLASS,        N_("glass"),        N_("vitreous"),  CHALKY_BLUE_WHITE,   50 },
    { IM_STONE,        N_("stone"),        N_("stony"),     GRANITE,             20 },
    { IM_GEMSTONE,     N_("gemstone"),     N_("gemstone"),  LUMINOUS_RED,        0 },
};
// clang-format on
static_assert(std::size(item_materials) == IM_MAX);

struct item_type_data {
    item_t id;
    const char* name_sg;
    const char* name_pl;
    wchar_t glyph;
    unsigned max_id;
    bool optimizable;
    bool blessable;
    bool corrodible;
    bool equippable;
    bool usable;
    bool stackable;
    bool identifyable;
    bool desirable;
};

// clang-format off
inline constexpr item_type_data item_data[] = {
    /* id             name_sg            name_pl            glyph   max  opt  bless  corr  equip  usable  stack  ident  desir */
    { IT_NONE,       "",                "",                L' ',   0,   0,   0,     0,    0,     0,      0,     0,     0 },
    { IT_AMULET,     N_("amulet"),      N_("amulets"),     L'"',   8,   0,   1,     0,    1,     0,      0,     1,     0 },
    { IT_AMMO,       N_("ammunition"),  N_("ammunition"),  L'\'',  5,   1,   1,     1,    1,     0,      1,     1,     1 },
    { IT_ARMOUR,     N_("armour"),      N_("armour"),      L'[',   18,  1,   1,     1,    1,     0,      0,     1,     0 },
    { IT_BOOK,       N_("book"),        N_("books"),       L'+',   37,  0,   1,     1,    0,     1,      1,     1,     1 },
    { IT_CONTAINER,  N_("container"),   N_("containers"),  L']',   4,   0,   0,     1,    0,     0,      0,     0,     0 },
    { IT_GEM,        N_("gem"),         N_("gems"),        L'*',   4,   0,   0,     0,    0,     0,      1,     0,     1 },
    { IT_GOLD,       N_("coin"),        N_("coins"),       L'$',   0,   0,   0,     0,    0,     0,      1,     0,     1 },
    { IT_POTION,     N_("potion"),      N_("potions"),     L'!',   25,  0,   1,     1,    0,     1,      1,     1,     1 },
    { IT_RING,       N_("ring"),        N_("rings"),       L'=',   8,   1,   1,     1,    1,     0,      0,     1,     1 },
    { IT_SCROLL,     N_("scroll"),      N_("scrolls"),     L'?',   25,  0,   1,     1,    0,     1,      1,     1,     1 },
    { IT_WEAPON,     N_("weapon"),      N_("weapons"),     L'(',   25,  1,   1,     1,    1,     0,      0,     1,     0 },
};
// clang-format on
static_assert(std::size(item_data) == IT_MAX);

constexpr wchar_t item_glyph(item_t t) { return item_data[t].glyph; }
// The translated type nouns; the texts live as long as a noun phrase (core/grammar.h).
const char* item_name_sg(item_t t);
const char* item_name_pl(item_t t);
// A table text translated in a context chosen at run time ("potion", "spell", ...).
const char* item_ctx_gettext(const char* context, const char* msgid);

#include "items/inventory.h"

// What using a book, potion or scroll did: whether its kind became known and
// whether one was used up.
struct item_usage_result {
    bool identified = false;
    bool used_up = false;
};

struct item {
    item();
    ~item();

    std::uint32_t oid = 0;
    item_t type = IT_NONE;
    // The kind within the type; for gold the amount given at creation.
    std::uint32_t id = 0;
    // Enchantment; for gems the size in carats.
    std::int32_t bonus = 0;
    std::uint32_t count = 1;
    // Permanent effects granted while worn; absent until first used.
    std::unique_ptr<std::vector<std::uint32_t>> effects;
    std::unique_ptr<inventory> content;
    std::optional<std::string> notes;

    std::uint32_t blessed : 1 = 0;
    std::uint32_t cursed : 1 = 0;
    std::uint32_t corroded : 2 = 0;
    std::uint32_t burnt : 2 = 0;
    std::uint32_t rusty : 2 = 0;
    std::uint32_t blessed_known : 1 = 0;
    std::uint32_t bonus_known : 1 = 0;
    std::uint32_t fired : 1 = 0;
    std::uint32_t picked_up : 1 = 0;
    std::uint32_t player_owned : 1 = 0;
    std::uint32_t charges : 4 = 0;
    std::uint32_t charge_source : 8 = 0;
};

using item_ptr = std::unique_ptr<item>;

struct effect;
struct player;

// The number of kinds of the type; gold, whose kind is an amount, has none.
unsigned item_kind_count(item_t type);

// A new item of a type and kind, registered in the game. Unique kinds already
// made are replaced (an amulet by an item of another type).
item* item_new(item_t type, std::uint32_t id);
// An item of a random kind of the type; finetouch adds blessing, curse, bonus and wear.
item* item_new_random(item_t type, bool finetouch = false);
// An item whose kind suits the map number (0 the town, up to 13).
item* item_new_by_level(item_t type, unsigned num_level);
item* item_new_finetouch(item* it);
// A separately registered copy with copied effects and note, without content.
item* item_copy(const item* original);
// Splits count pieces (fewer than the stack holds) off a stack as a new item lying nowhere.
item* item_split(item* it, unsigned count);
// Destroys the item with its effects and content.
void item_destroy(item* it);
// Binds a permanent effect to the item.
void item_effect_add(item* it, effect* e);

item_material_t item_material(const item* it);
// Gold for one piece before and after bonus and condition.
int item_base_price(const item* it);
int item_price(const item* it);
// Grams; for stackable types the whole stack.
unsigned item_weight(const item* it);
colour_t item_colour(const item* it);
// Percentage chance of breaking.
int item_fragility(const item* it);
// Whether the store may stock the kind and the create-artefact scroll choose it.
bool item_obtainable(item_t type, unsigned id);
bool item_is_unique(const item* it);
constexpr int item_condition_bonus(const item* it)
{
    return it->bonus - static_cast<int>(it->rusty) - static_cast<int>(it->burnt) - static_cast<int>(it->corroded);
}

// Each returns whether anything changed.
bool item_bless(item* it);
bool item_curse(item* it);
bool item_remove_curse(item* it);
// Raises or lowers the bonus by one; an item pushed past +3 or -3 is destroyed (none is returned).
item* item_enchant(item* it);
item* item_disenchant(item* it);
// Wears the item once; none when it was destroyed. inv holds it, or is none.
item* item_erode(inventory_ptr* inv, item* it, item_erosion_type iet, bool visible);
// Forgets that a unique item exists, so that it can be generated again.
void item_release_unique(const item* it);

// Whether a and b may be one stack.
bool item_compare(const item* a, const item* b);
// Orders by type, then by base name (as the player knows it unless force_id); like strcmp.
int item_sort(const item* a, const item* b, const player* p, bool force_id);

// The item's name as a noun phrase, as the player knows it.
std::string item_describe_gc(const item* it, bool known, bool singular, bool definite, grammar_case gcase);
// The same noun phrase with any article: none, definite, indefinite or possessive ("your dagger").
std::string item_describe_art(const item* it, bool known, bool singular, article_t article, grammar_case gcase);
// The base name of the item's kind (translated; not the caller's).
const char* item_desc_get(const item* it, bool known);
// Appends the kind-of text ("potion of %s") for the name; a template of just "%s" takes the name as it is.
void item_desc_append_of(std::string& desc, const char* tmpl, const char* raw_name);
// The lines of the item details window; shop adds the price.
std::string item_detailed_description(const item* it, bool known, bool shop);

// The savegame object of an item; reading registers the item under its stored
// identifier, or gives none for malformed data.
nlohmann::ordered_json item_serialize(const item* it);
item* item_deserialize(const nlohmann::ordered_json& json);

bool item_filter_container(const item* it);
bool item_filter_gems(const item* it);
bool item_filter_gold(const item* it);
bool item_filter_not_gold(const item* it);
bool item_filter_potions(const item* it);
bool item_filter_legible(const item* it);
bool item_filter_throwable(const item* it);
bool item_filter_unid(const item* it);
bool item_filter_cursed(const item* it);
bool item_filter_cursed_or_unknown(const item* it);
bool item_filter_nonblessed(const item* it);
bool item_filter_pcd(const item* it);
bool item_filter_blank_scroll(const item* it);
