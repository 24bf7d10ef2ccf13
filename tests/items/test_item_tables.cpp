// Item kind tables: sampled rows pinned field by field, and what holds for every row.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>

#include "items/amulets.h"
#include "items/armour.h"
#include "items/gems.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/rings.h"
#include "items/scrolls.h"
#include "items/weapons.h"

TEST(ItemTables, ItemTypeRows)
{
    // The flags after max_id follow the order of the checks below: optimizable, blessable,
    // corrodible, equippable, usable, stackable, identifyable, desirable.
    struct {
        const char* id;
        const char* name_sg;
        const char* name_pl;
        wchar_t glyph;
        unsigned max_id;
        bool opt, bless, corr, equip, usable, stack, ident, desir;
    } cases[] = {
        {"IT_NONE", "", "", L' ', 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"IT_AMMO", "ammunition", "ammunition", L'\'', 5, 1, 1, 1, 1, 0, 1, 1, 1},
        {"IT_BOOK", "book", "books", L'+', 37, 0, 1, 1, 0, 1, 1, 1, 1},
        {"IT_CONTAINER", "container", "containers", L']', 4, 0, 0, 1, 0, 0, 0, 0, 0},
        {"IT_GOLD", "coin", "coins", L'$', 0, 0, 0, 0, 0, 0, 1, 0, 1},
        {"IT_RING", "ring", "rings", L'=', 8, 1, 1, 1, 1, 0, 0, 1, 1},
        {"IT_WEAPON", "weapon", "weapons", L'(', 25, 1, 1, 1, 1, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const item_t t = item_t_value(c.id);
        // Unknown names convert to IT_NONE, so this stops a misspelt name from silently checking
        // row 0. "IT_NONE" itself is the one name allowed to give that value.
        ASSERT_TRUE(t != IT_NONE || std::string(c.id) == "IT_NONE");
        // item_data is indexed by item_t; EveryRowSitsAtItsOwnIndex checks that each row sits at
        // its own index.
        const item_type_data& row = item_data[t];
        EXPECT_STREQ(row.name_sg, c.name_sg);
        EXPECT_STREQ(row.name_pl, c.name_pl);
        EXPECT_EQ(row.glyph, c.glyph);
        EXPECT_EQ(row.max_id, c.max_id);
        EXPECT_EQ(row.optimizable, c.opt);
        EXPECT_EQ(row.blessable, c.bless);
        EXPECT_EQ(row.corrodible, c.corr);
        EXPECT_EQ(row.equippable, c.equip);
        EXPECT_EQ(row.usable, c.usable);
        EXPECT_EQ(row.stackable, c.stack);
        EXPECT_EQ(row.identifyable, c.ident);
        EXPECT_EQ(row.desirable, c.desir);
    }
    // The stored values of the type and its pseudo-type for any item.
    EXPECT_EQ(IT_WEAPON, 11);
    EXPECT_EQ(IT_ALL, 13);
}

TEST(ItemTables, RandomKindsCoverEveryKindButTheFixedOnes)
{
    // A max_id equal to the kind count lets every kind of these types be chosen at random.
    EXPECT_EQ(item_data[IT_AMMO].max_id, unsigned{AMT_MAX});
    EXPECT_EQ(item_data[IT_ARMOUR].max_id, unsigned{AT_MAX});
    EXPECT_EQ(item_data[IT_WEAPON].max_id, unsigned{WT_MAX});
    // The Eye of Vesk and the cure potion are placed on their own levels only.
    EXPECT_EQ(item_data[IT_AMULET].max_id, unsigned{AM_MAX} - 1);
    EXPECT_EQ(AM_VESK, AM_MAX - 1);
    EXPECT_EQ(item_data[IT_POTION].max_id, unsigned{PO_MAX} - 1);
    EXPECT_EQ(PO_CURE_DIANTHR, PO_MAX - 1);
}

TEST(ItemTables, MaterialRows)
{
    struct {
        const char* type;
        const char* name;
        const char* adjective;
        colour_t fg;
        // In these rows glass is the most fragile at 50 and paper next at 20, while mithril and
        // gemstone are 0.
        int fragility;
    } cases[] = {
        {"IM_PAPER", "paper", "papier", BUTTER, 20},
        {"IM_DRAGON_HIDE", "dragon hide", "scabby", GREEN_HAZE, 2},
        {"IM_STEEL", "steel", "steely", FOG, 1},
        {"IM_MITHRIL", "mithril", "mithrial", GREY93, 0},
        {"IM_GLASS", "glass", "vitreous", CHALKY_BLUE_WHITE, 50},
        {"IM_GEMSTONE", "gemstone", "gemstone", LUMINOUS_RED, 0},
    };
    // Expands the material list macro into one name per entry. The loop uses a name's position as
    // the row index, which matches only while item_materials follows the same order; the index
    // test checks that order by type.
    static constexpr const char* names[] = {ITEM_MATERIAL_T_LIST(MORVU_ENUM_NAME)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::size_t i = 0;
        while (i < std::size(names) && std::string(names[i]) != c.type)
            i++;
        // Fails when the name is missing from the list, before any row is read.
        ASSERT_LT(i, std::size(names));
        const item_material_data& row = item_materials[i];
        EXPECT_STREQ(row.name, c.name);
        EXPECT_STREQ(row.adjective, c.adjective);
        EXPECT_EQ(row.fg, c.fg);
        EXPECT_EQ(row.fragility, c.fragility);
    }
}

TEST(ItemTables, AmmunitionRows)
{
    struct {
        const char* type;
        const char* name;
        ammo_class ac;
        int damage, accuracy;
        item_material_t material;
        unsigned weight, price;
        bool obtainable;
    } cases[] = {
        {"AMT_STONE", "pebble", AMMO_SLING, 2, 1, IM_STONE, 100, 1, 0},
        {"AMT_SBULLET", "sling bullet", AMMO_SLING, 4, 2, IM_LEAD, 50, 3, 1},
        {"AMT_ARROW", "arrow", AMMO_BOW, 8, 3, IM_WOOD, 80, 5, 1},
        {"AMT_BOLT", "bolt", AMMO_CROSSBOW, 10, 4, IM_IRON, 100, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const ammo_t t = ammo_t_value(c.type);
        // Converting back must give the same name; an unknown name would become the first kind and
        // fail here.
        ASSERT_STREQ(ammo_t_string(t), c.type);
        const ammo_data& row = ammos[t];
        EXPECT_STREQ(row.name, c.name);
        EXPECT_EQ(row.ac, c.ac);
        EXPECT_EQ(row.damage, c.damage);
        EXPECT_EQ(row.accuracy, c.accuracy);
        EXPECT_EQ(row.material, c.material);
        // Weight is per piece: 80 per arrow makes ten arrows "0.80 kg" in the details window.
        EXPECT_EQ(row.weight, c.weight);
        EXPECT_EQ(row.price, c.price);
        EXPECT_EQ(row.obtainable, c.obtainable);
    }
}

TEST(ItemTables, WeaponRows)
{
    struct {
        const char* type;
        const char* name;
        const char* short_name;
        weapon_class wc;
        ammo_class ammo;
        int damage, accuracy;
        item_material_t material;
        unsigned weight, price;
        // The flags are twohanded, unique, article, obtainable and throwable, in the order they
        // are checked below.
        bool twohanded, unique, article, obtainable, throwable;
    } cases[] = {
        {"WT_ODAGGER", "orcish dagger", "orc dagger", WC_MELEE, AMMO_MAX, 2, 3, IM_IRON, 850, 6, 0, 0, 1, 0, 1},
        {"WT_SLING", "sling", "sling", WC_RANGED, AMMO_SLING, 1, 3, IM_CLOTH, 200, 15, 1, 0, 1, 1, 0},
        {"WT_ESPEAR", "elven spear", "elf spear", WC_MELEE, AMMO_MAX, 11, 4, IM_WOOD, 1600, 140, 0, 0, 1, 0, 1},
        {"WT_CROSSBOW", "crossbow", "crossbow", WC_RANGED, AMMO_CROSSBOW, 5, 3, IM_WOOD, 3500, 600, 1, 0, 1, 0, 0},
        {"WT_2SWORD", "two-handed sword", "2-handed sword", WC_MELEE, AMMO_MAX, 26, 4, IM_IRON, 3600, 1000, 1, 0, 1, 1, 0},
        {"WT_LANCEOFDEATH", "lance of death", "lance of death", WC_MELEE, AMMO_MAX, 20, 3, IM_WOOD, 2900, 65000, 1, 1, 1, 1, 0},
        {"WT_SLAYER", "Slayer", "Slayer", WC_MELEE, AMMO_MAX, 30, 5, IM_STEEL, 1800, 6800, 0, 1, 0, 0, 0},
        {"WT_QUESSAR", "Quessar's flailing hammer", "Quessar's", WC_MELEE, AMMO_MAX, 35, 6, IM_STEEL, 5800, 10000, 1, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const weapon_t t = weapon_t_value(c.type);
        ASSERT_STREQ(weapon_t_string(t), c.type);
        const weapon_data& row = weapons[t];
        EXPECT_STREQ(row.name, c.name);
        EXPECT_STREQ(row.short_name, c.short_name);
        EXPECT_EQ(row.wc, c.wc);
        EXPECT_EQ(row.ammo, c.ammo);
        EXPECT_EQ(row.damage, c.damage);
        EXPECT_EQ(row.accuracy, c.accuracy);
        EXPECT_EQ(row.material, c.material);
        EXPECT_EQ(row.weight, c.weight);
        EXPECT_EQ(row.price, c.price);
        EXPECT_EQ(row.twohanded, c.twohanded);
        EXPECT_EQ(row.unique, c.unique);
        // Slayer and Quessar's hammer have article false, and the phrase table names Slayer with
        // no article.
        EXPECT_EQ(row.article, c.article);
        EXPECT_EQ(row.obtainable, c.obtainable);
        EXPECT_EQ(row.throwable, c.throwable);
    }
}

TEST(ItemTables, ArmourRows)
{
    struct {
        const char* id;
        const char* name;
        int ac;
        armour_class category;
        item_material_t material;
        unsigned weight, price;
        bool obtainable, unique;
    } cases[] = {
        {"AT_CLOAK", "cloak", 1, AC_CLOAK, IM_CLOTH, 400, 15, 1, 0},
        {"AT_LGLOVES", "pair of leather gloves", 1, AC_GLOVES, IM_LEATHER, 800, 25, 1, 0},
        {"AT_CHAINHOOD", "chainmail hood", 2, AC_HELMET, IM_IRON, 3400, 180, 1, 0},
        {"AT_PBOOTS", "pair of plate boots", 3, AC_BOOTS, IM_IRON, 3400, 450, 0, 0},
        {"AT_SSHIELD", "stainless shield", 4, AC_SHIELD, IM_STEEL, 8000, 880, 0, 0},
        {"AT_ELVENCHAIN", "elven chain", 12, AC_SUIT, IM_MITHRIL, 8500, 16400, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const armour_t t = armour_t_value(c.id);
        ASSERT_STREQ(armour_t_string(t), c.id);
        const armour_data& row = armours[t];
        EXPECT_STREQ(row.name, c.name);
        EXPECT_EQ(row.ac, c.ac);
        EXPECT_EQ(row.category, c.category);
        EXPECT_EQ(row.material, c.material);
        EXPECT_EQ(row.weight, c.weight);
        EXPECT_EQ(row.price, c.price);
        EXPECT_EQ(row.obtainable, c.obtainable);
        EXPECT_EQ(row.unique, c.unique);
    }
}

// Every kind table is indexed by its enum, so each row must carry its own index. A row out of
// place would be read for the wrong kind.
TEST(ItemTables, EveryRowSitsAtItsOwnIndex)
{
    for (std::size_t i = 0; i < std::size(item_data); i++)
        EXPECT_EQ(std::size_t{item_data[i].id}, i) << item_t_string(static_cast<item_t>(i));
    for (std::size_t i = 0; i < std::size(item_materials); i++)
        EXPECT_EQ(std::size_t{item_materials[i].type}, i);
    for (std::size_t i = 0; i < std::size(ammos); i++)
        EXPECT_EQ(std::size_t{ammos[i].type}, i) << ammo_t_string(static_cast<ammo_t>(i));
    for (std::size_t i = 0; i < std::size(weapons); i++)
        EXPECT_EQ(std::size_t{weapons[i].type}, i) << weapon_t_string(static_cast<weapon_t>(i));
    for (std::size_t i = 0; i < std::size(armours); i++)
        EXPECT_EQ(std::size_t{armours[i].id}, i) << armour_t_string(static_cast<armour_t>(i));
    for (std::size_t i = 0; i < std::size(amulets); i++)
        EXPECT_EQ(std::size_t{amulets[i].id}, i) << amulet_t_string(static_cast<amulet_t>(i));
    for (std::size_t i = 0; i < std::size(rings); i++)
        EXPECT_EQ(std::size_t{rings[i].id}, i) << ring_t_string(static_cast<ring_t>(i));
    for (std::size_t i = 0; i < std::size(gems); i++)
        EXPECT_EQ(std::size_t{gems[i].id}, i) << gem_t_string(static_cast<gem_t>(i));
    for (std::size_t i = 0; i < std::size(potions); i++)
        EXPECT_EQ(std::size_t{potions[i].id}, i) << potion_t_string(static_cast<potion_t>(i));
    for (std::size_t i = 0; i < std::size(scrolls); i++)
        EXPECT_EQ(std::size_t{scrolls[i].id}, i) << scroll_t_string(static_cast<scroll_t>(i));
}

TEST(ItemTables, RangedWeaponsAloneTakeAmmunitionAndNeedBothHands)
{
    for (const weapon_data& w : weapons) {
        SCOPED_TRACE(weapon_t_string(w.type));
        // AMMO_MAX stands for "no ammunition": a weapon takes ammunition exactly when it is
        // ranged.
        EXPECT_EQ(w.wc == WC_RANGED, w.ammo != AMMO_MAX);
        if (w.wc == WC_RANGED) {
            EXPECT_TRUE(w.twohanded);
            EXPECT_FALSE(w.throwable);
        }
        // Only a unique weapon may go without the article.
        EXPECT_TRUE(w.article || w.unique);
    }
    // Every ammunition class is fired by some ranged weapon.
    for (const ammo_data& a : ammos) {
        // Scans every weapon for one whose ammunition class matches this one.
        bool fired = false;
        for (const weapon_data& w : weapons)
            fired = fired || w.ammo == a.ac;
        EXPECT_TRUE(fired) << ammo_t_string(a.type);
    }
}

TEST(ItemTables, AmuletAppearanceMaterials)
{
    const item_material_t expected[] = {
        IM_GOLD, IM_SILVER, IM_PLATINUM, IM_SILVER, IM_COPPER, IM_STEEL, IM_GLASS, IM_BONE, IM_GEMSTONE,
    };
    // Checked first so the loop cannot read past amulet_materials. The nine slots match AM_MAX,
    // one per amulet kind.
    ASSERT_EQ(std::size(amulet_materials), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); i++)
        EXPECT_EQ(amulet_materials[i], expected[i]) << "slot " << i;
}

TEST(ItemTables, KindOrderOfAmuletsAndPotions)
{
    // Stored games keep the kind number, so the order is fixed.
    struct {
        const char* name;
        std::size_t value;
    } amulet_cases[] = {
        {"AM_AWARENESS", 0}, {"AM_NOTHEFT", 4}, {"AM_REFLECTION", 7}, {"AM_VESK", 8},
    };
    for (const auto& c : amulet_cases)
        EXPECT_EQ(std::size_t{amulet_t_value(c.name)}, c.value) << c.name;
    // Nine kinds, so AM_VESK at 8 is the last, as RandomKindsCoverEveryKindButTheFixedOnes needs.
    EXPECT_EQ(AM_MAX, 9);

    struct {
        const char* name;
        std::size_t value;
    } potion_cases[] = {
        {"PO_WATER", 0}, {"PO_RECOVERY", 9}, {"PO_AMNESIA", 13}, {"PO_TRE_DETECT", 19},
        {"PO_SEE_INVISIBLE", 23}, {"PO_CURE_DIANTHR", 25},
    };
    for (const auto& c : potion_cases)
        EXPECT_EQ(std::size_t{potion_t_value(c.name)}, c.value) << c.name;
    // With 26 kinds, PO_CURE_DIANTHR at 25 is the last.
    EXPECT_EQ(PO_MAX, 26);
}

TEST(ItemTables, AmuletRows)
{
    struct {
        const char* id;
        amulet_type typ;
        const char* name;
        effect_t effect;
        unsigned price;
    } cases[] = {
        {"AM_AWARENESS", AMULET, "awareness", ET_AWARENESS, 400},
        {"AM_UNDEAD_CONTROL", TALISMAN, "undead control", ET_UNDEAD_PROTECTION, 5000},
        {"AM_NOTHEFT", TALISMAN, "theft prevention", ET_NOTHEFT, 6000},
        {"AM_DRAGON_SLAYING", TALISMAN, "dragon slaying", ET_NONE, 6000},
        {"AM_POWER", AMULET, "power", ET_NONE, 8000},
        {"AM_VESK", AMULET, "Eye of Vesk", ET_INFRAVISION, 9000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const amulet_t t = amulet_t_value(c.id);
        ASSERT_STREQ(amulet_t_string(t), c.id);
        const amulet_data& row = amulets[t];
        EXPECT_EQ(row.typ, c.typ);
        EXPECT_STREQ(row.name, c.name);
        EXPECT_EQ(row.effect, c.effect);
        EXPECT_EQ(row.price, c.price);
    }
}

TEST(ItemTables, RingRowsAndMaterials)
{
    struct {
        const char* id;
        const char* name;
        effect_t effect;
        unsigned price;
        // bonus_obs is set on RT_PROTECTION and RT_CLEVERNESS among these rows.
        bool obtainable, bonus_obs;
    } cases[] = {
        {"RT_REGENERATION", "regeneration", ET_INC_HP_REGEN, 250, 0, 0},
        {"RT_PROTECTION", "protection", ET_PROTECTION, 150, 0, 1},
        {"RT_ENERGY", "energy", ET_INC_MP_REGEN, 250, 0, 0},
        {"RT_CLEVERNESS", "cleverness", ET_INC_INT, 110, 1, 1},
        {"RT_INC_DAMAGE", "increase damage", ET_INC_DAMAGE, 150, 0, 0},
        {"RT_EXTRA_REGEN", "extra regeneration", ET_INC_HP_REGEN, 1000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const ring_t t = ring_t_value(c.id);
        ASSERT_STREQ(ring_t_string(t), c.id);
        const ring_data& row = rings[t];
        EXPECT_STREQ(row.name, c.name);
        EXPECT_EQ(row.effect, c.effect);
        EXPECT_EQ(row.price, c.price);
        EXPECT_EQ(row.obtainable, c.obtainable);
        EXPECT_EQ(row.bonus_obs, c.bonus_obs);
    }
    // Eight ring materials, compared slot by slot as the amulet materials are.
    const item_material_t expected[] = {IM_GOLD, IM_SILVER, IM_PLATINUM, IM_GEMSTONE,
                                        IM_COPPER, IM_STEEL, IM_GLASS, IM_BONE};
    ASSERT_EQ(std::size(ring_materials), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); i++)
        EXPECT_EQ(ring_materials[i], expected[i]) << "slot " << i;
}

TEST(ItemTables, GemRows)
{
    struct {
        const char* id;
        const char* name;
        colour_t fg;
        unsigned price;
    } cases[] = {
        {"GT_DIAMOND", "diamond", CHALKY_BLUE_WHITE, 50},
        {"GT_RUBY", "ruby", LUMINOUS_RED, 40},
        {"GT_EMERALD", "emerald", LIGHT_BRIGHT_GREEN, 30},
        {"GT_SAPPHIRE", "sapphire", BRIGHT_BLUE, 20},
    };
    // The four cases are matched against the gem table's size, so every gem kind is pinned.
    ASSERT_EQ(std::size(gems), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const gem_t t = gem_t_value(c.id);
        ASSERT_STREQ(gem_t_string(t), c.id);
        EXPECT_STREQ(gems[t].name, c.name);
        EXPECT_EQ(gems[t].fg, c.fg);
        EXPECT_EQ(gems[t].price, c.price);
    }
}

TEST(ItemTables, PotionRowsAndAppearances)
{
    struct {
        const char* id;
        const char* name;
        effect_t effect;
        // store_stock ranges from 0 to 5 in these rows.
        unsigned price, store_stock;
        const char* desc;
        colour_t fg;
    } cases[] = {
        {"PO_WATER", "holy water", ET_NONE, 500, 0, "clear", ICE_COLD_GREEN},
        {"PO_HEAL", "healing", ET_INC_HP, 100, 0, "clotted", NATURE_APRICOT},
        {"PO_RECOVERY", "recovery", ET_NONE, 200, 0, "turbid", CLAM_SHELL},
        {"PO_MON_DETECT", "monster detection", ET_DETECT_MONSTER, 100, 2, "gooey", PALE_PURPLE},
        {"PO_GIANT_STR", "giant strength", ET_INC_STR, 200, 0, "green", LIME_JUICE_GREEN},
        {"PO_TRE_DETECT", "treasure finding", ET_NONE, 100, 1, "orange", LUMINOUS_ORANGE},
        {"PO_INC_MP", "power", ET_INC_MP, 200, 5, "dichroic", PERSIAN_PINK},
        {"PO_SEE_INVISIBLE", "see invisible", ET_INFRAVISION, 200, 1, "black", BALTIC_SEA},
        {"PO_CURE_DIANTHR", "cure dianthroritis", ET_NONE, 10000, 0, "foaming", FRESH_GREEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const potion_t t = potion_t_value(c.id);
        ASSERT_STREQ(potion_t_string(t), c.id);
        const potion_data& row = potions[t];
        EXPECT_STREQ(row.name, c.name);
        // The potion row keeps its effect in a field named effect_t.
        EXPECT_EQ(row.effect_t, c.effect);
        EXPECT_EQ(row.price, c.price);
        EXPECT_EQ(row.store_stock, c.store_stock);
        // The appearance rows stand in the same order as the kinds.
        EXPECT_STREQ(potion_obfuscation[t].desc, c.desc);
        EXPECT_EQ(potion_obfuscation[t].fg, c.fg);
    }
}

TEST(ItemTables, ScrollRows)
{
    struct {
        const char* id;
        const char* name;
        effect_t effect;
        unsigned price, store_stock;
    } cases[] = {
        {"ST_BLANK", "blank paper", ET_NONE, 100, 0},
        {"ST_ENCH_ARMOUR", "enchant armour", ET_NONE, 100, 1},
        {"ST_ENLIGHTENMENT", "enlightenment", ET_ENLIGHTENMENT, 800, 0},
        {"ST_AGGRAVATE_MONSTER", "aggravate monsters", ET_AGGRAVATE_MONSTER, 100, 0},
        {"ST_TELEPORT", "teleportation", ET_NONE, 250, 3},
        {"ST_AWARENESS", "expanded awareness", ET_AWARENESS, 250, 1},
        {"ST_MAPPING", "magic mapping", ET_NONE, 250, 3},
        {"ST_GEM_PERFECTION", "gem perfection", ET_NONE, 3000, 0},
        {"ST_IDENTIFY", "identify", ET_NONE, 400, 3},
        {"ST_LIFE_PROTECTION", "life protection", ET_LIFE_PROTECTION, 3000, 0},
        {"ST_GENOCIDE_MONSTER", "genocide monster", ET_NONE, 3000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const scroll_t t = scroll_t_value(c.id);
        ASSERT_STREQ(scroll_t_string(t), c.id);
        const scroll_data& row = scrolls[t];
        EXPECT_STREQ(row.name, c.name);
        EXPECT_EQ(row.effect, c.effect);
        EXPECT_EQ(row.price, c.price);
        EXPECT_EQ(row.store_stock, c.store_stock);
    }
    // Only some of the 25 scroll kinds are pinned by name above; the count pins the rest of the
    // enum's length.
    EXPECT_EQ(ST_MAX, 25);
}

TEST(ItemTables, KindConvertersReadUnknownNamesAsTheFirstKind)
{
    // A name that matches no ring reads as RT_REGENERATION, the first kind, and an empty name
    // reads as ST_BLANK. These converters therefore cannot report failure, which is why the row
    // tests convert back and compare.
    EXPECT_EQ(ring_t_value("RT_NOTHING"), RT_REGENERATION);
    EXPECT_EQ(scroll_t_value(""), ST_BLANK);
    // In the other direction, a MAX value or an out-of-range value such as 200 gives an empty
    // string.
    EXPECT_STREQ(gem_t_string(GT_MAX), "");
    EXPECT_STREQ(amulet_t_string(static_cast<amulet_t>(200)), "");
}
