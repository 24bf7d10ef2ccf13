// Item types and their properties.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/enumeration.h"
#include "core/i18n.h"
#include "ui/colours.h"
#include "ui/grammar.h"

#define ITEM_T_LIST(X) \
    X(IT_NONE) X(IT_AMULET) X(IT_AMMO) X(IT_ARMOUR) X(IT_BOOK) X(IT_CONTAINER) \
    X(IT_GEM) X(IT_GOLD) X(IT_POTION) X(IT_RING) X(IT_SCROLL) X(IT_WEAPON)

enum item_t : std::uint8_t { ITEM_T_LIST(MORVU_ENUM_VALUE) IT_MAX, IT_ALL };

inline constexpr std::array item_t_names{ITEM_T_LIST(MORVU_ENUM_NAME)};
static_assert(item_t_names.size() == IT_MAX);

constexpr const char* item_t_string(item_t t) { return enum_name(item_t_names, t); }
constexpr item_t item_t_value(std::string_view name) { return static_cast<item_t>(enum_value(item_t_names, name)); }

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
    /* id            name_sg       name_pl       glyph max  opt  bless corr equip usable stack ident desir */
    { IT_NONE,       "",           "",           L' ',  0,  0,   0,    0,   0,    0,     0,    0,    0 },
    { IT_AMULET,     N_("amulet"),     N_("amulets"),    L'"',  8,  0,   1,    0,   1,    0,     0,    1,    0 },
    { IT_AMMO,       N_("ammunition"), N_("ammunition"), L'\'', 5,  1,   1,    1,   1,    0,     1,    1,    1 },
    { IT_ARMOUR,     N_("armour"),     N_("armour"),     L'[', 18,  1,   1,    1,   1,    0,     0,    1,    0 },
    { IT_BOOK,       N_("book"),       N_("books"),      L'+', 37,  0,   1,    1,   0,    1,     1,    1,    1 },
    { IT_CONTAINER,  N_("container"),  N_("containers"), L']',  4,  0,   0,    1,   0,    0,     0,    0,    0 },
    { IT_GEM,        N_("gem"),        N_("gems"),       L'*',  4,  0,   0,    0,   0,    0,     1,    0,    1 },
    { IT_GOLD,       N_("coin"),       N_("coins"),      L'$',  0,  0,   0,    0,   0,    0,     1,    0,    1 },
    { IT_POTION,     N_("potion"),     N_("potions"),    L'!', 25,  0,   1,    1,   0,    1,     1,    1,    1 },
    { IT_RING,       N_("ring"),       N_("rings"),      L'=',  8,  1,   1,    1,   1,    0,     0,    1,    1 },
    { IT_SCROLL,     N_("scroll"),     N_("scrolls"),    L'?', 25,  0,   1,    1,   0,    1,     1,    1,    1 },
    { IT_WEAPON,     N_("weapon"),     N_("weapons"),    L'(', 25,  1,   1,    1,   1,    0,     0,    1,    0 },
};
// clang-format on
static_assert(std::size(item_data) == IT_MAX);

constexpr wchar_t item_glyph(item_t t) { return item_data[t].glyph; }
constexpr const char* item_name_sg(item_t t) { return item_data[t].name_sg; }
constexpr const char* item_name_pl(item_t t) { return item_data[t].name_pl; }

#include "items/inventory.h"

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

// A new item of a type and kind, registered in the game.
item* item_new(item_t type, std::uint32_t id);
void item_destroy(item* it);
colour_t item_colour(const item* it);
// The item's name as a noun phrase, as the player knows it.
std::string item_describe_gc(const item* it, bool known, bool singular, bool definite, grammar_case gcase);
// Wears the item once; none when it was destroyed. inv holds it, or is none.
item* item_erode(inventory_ptr* inv, item* it, item_erosion_type iet, bool visible);
// Forgets that a unique item exists, so that it can be generated again.
void item_release_unique(const item* it);
// An item of the type with kind and quality suited to a level; none until
// the item kinds exist.
item* item_new_by_level(item_t type, unsigned level);
item* item_new_random(item_t type);
