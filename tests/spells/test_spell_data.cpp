// The spell catalogue and the looks of spell books.
#include <gtest/gtest.h>

#include <iterator>
#include <numeric>
#include <string>

#include "items/items.h"
#include "spells/spell_data.h"
#include "support/game_fixture.h"

// Checks the static spells table and the lookups built on it. Chosen rows are compared field by
// field, and every row must meet the invariants on index, code, level and colour. The tests also
// cover the description texts, the enchantment names, the lookup from effect to spell, and how
// spell books look. Book tests run in game_test, whose fixed random state and game_init provide
// the per-game book_desc_mapping; changing that mapping changes what book_desc returns.
TEST(SpellData, ChosenRows)
{
    // Each row gives the name of an identifier and the catalogue entry expected for it, including
    // both messages and their grammatical cases.
    struct {
        const char* id;
        const char* code;
        const char* name;
        spell_t type;
        damage_t damage;
        effect_t effect;
        unsigned level, price;
        bool obtainable;
        colour_t fg;
        const char* msg_success;
        grammar_case succ_case;
        const char* msg_fail;
        grammar_case fail_case;
    } cases[] = {
        {"SP_PRO", "pro", "protection", SC_PLAYER, DAM_NONE, ET_PROTECTION, 1, 260, 1, COLOURLESS, nullptr, GC_NOM,
         nullptr, GC_NOM},
        {"SP_MLE", "mle", "magic missile", SC_RAY, DAM_MAGICAL, ET_NONE, 1, 320, 1, CRYSTAL_BLUE,
         "The missile hits %s.", GC_ACC, "The missile bounces off %s.", GC_DAT},
        {"SP_CHM", "chm", "charm monster", SC_POINT, DAM_NONE, ET_CHARM_MONSTER, 1, 260, 0, COLOURLESS, nullptr, GC_NOM,
         "%s isn't impressed.", GC_NOM},
        {"SP_BAL", "bal", "fireball", SC_BLAST, DAM_FIRE, ET_NONE, 3, 1200, 0, LUMINOUS_ORANGE, "The fireball hits %s.",
         GC_ACC, nullptr, GC_NOM},
        {"SP_CKL", "ckl", "killing cloud", SC_FLOOD, DAM_ACID, ET_NONE, 3, 1200, 0, COLOURLESS, "%s gasps for air.",
         GC_NOM, nullptr, GC_NOM},
        {"SP_LIT", "lit", "lightning", SC_RAY, DAM_ELECTRICITY, ET_NONE, 4, 1600, 0, MOON_GLOW,
         "A lightning bolt hits %s.", GC_ACC, "%s loves fire and lightning!", GC_NOM},
        {"SP_FGR", "fgr", "finger of death", SC_POINT, DAM_PHYSICAL, ET_NONE, 4, 1600, 0, COLOURLESS,
         "The heart of %s stopped.", GC_GEN, "%s isn't affected.", GC_NOM},
        {"SP_STP", "stp", "time stop", SC_PLAYER, DAM_NONE, ET_TIMESTOP, 5, 2500, 0, COLOURLESS, nullptr, GC_NOM,
         nullptr, GC_NOM},
        {"SP_ALT", "alt", "alter reality", SC_OTHER, DAM_NONE, ET_NONE, 6, 3800, 0, COLOURLESS, nullptr, GC_NOM,
         "Dedorovude won't let you mess with his caverns!", GC_NOM},
        {"SP_PMC", "per", "permanence", SC_OTHER, DAM_NONE, ET_NONE, 6, 3800, 0, COLOURLESS, nullptr, GC_NOM, nullptr,
         GC_NOM},
    };
    // Compares two optional message texts: either both are absent, or both are present with equal
    // text.
    const auto same_text = [](const char* a, const char* b) {
        return (a == nullptr && b == nullptr) || (a && b && std::string(a) == b);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Converting the name to an identifier and back checks the lookup in both directions
        // before the row is read.
        const spell_id id = spell_id_value(c.id);
        ASSERT_STREQ(spell_id_string(id), c.id);
        const spell_data& row = spells[id];
        EXPECT_STREQ(row.code, c.code);
        EXPECT_STREQ(row.name, c.name);
        EXPECT_EQ(row.type, c.type);
        EXPECT_EQ(row.damage_type, c.damage);
        EXPECT_EQ(row.effect, c.effect);
        EXPECT_EQ(row.level, c.level);
        EXPECT_EQ(row.price, c.price);
        EXPECT_EQ(row.obtainable, c.obtainable);
        EXPECT_EQ(row.fg, c.fg);
        EXPECT_TRUE(same_text(row.msg_success, c.msg_success));
        EXPECT_EQ(row.msg_succ_case, c.succ_case);
        EXPECT_TRUE(same_text(row.msg_fail, c.msg_fail));
        EXPECT_EQ(row.msg_fail_case, c.fail_case);
    }
}

TEST(SpellData, EveryRowSitsAtItsIndexWithADistinctCode)
{
    // These invariants are checked for every row, not only the chosen ones.
    for (std::size_t i = 0; i < std::size(spells); i++) {
        SCOPED_TRACE(spell_id_string(static_cast<spell_id>(i)));
        // The row at index i must carry id i, which is what lets spells[id] be used directly as a
        // lookup.
        EXPECT_EQ(std::size_t{spells[i].id}, i);
        EXPECT_EQ(std::string(spells[i].code).size(), 3u);
        EXPECT_GE(spells[i].level, 1u);
        EXPECT_LE(spells[i].level, 6u);
        // Each code is compared with every earlier one, so any duplicate pair is caught.
        for (std::size_t j = 0; j < i; j++)
            EXPECT_STRNE(spells[i].code, spells[j].code);
        // Rays and explosions are drawn; nothing else has a colour.
        EXPECT_EQ(spells[i].fg != COLOURLESS, spells[i].type == SC_RAY || spells[i].type == SC_BLAST);
    }
}

TEST(SpellData, DescriptionsTellWhatTheSpellActsOn)
{
    // Each description ends with the spell type's wording in parentheses, except vaporize rock's,
    // which has none.
    EXPECT_EQ(spell_desc_by_id(SP_PRO), "Generates a protection field (affects the player).");
    EXPECT_EQ(spell_desc_by_id(SP_SLE), "Causes some monsters to go to sleep (affects a single monster).");
    EXPECT_EQ(spell_desc_by_id(SP_LIT), "Your finger will emit a lightning bolt when this spell is cast (emits a ray).");
    EXPECT_EQ(spell_desc_by_id(SP_FLO),
              "This creates an avalanche of H2O to flood the immediate chamber (creates an effect which fills an area).");
    EXPECT_EQ(spell_desc_by_id(SP_CLD), "Sends forth a cone of cold which freezes what it touches (creates an explosion).");
    EXPECT_EQ(spell_desc_by_id(SP_VPR), "This changes rock to air.");
}

TEST(SpellData, NamesOfBoundSpellsAndSpellsByEffect)
{
    const struct {
        spell_id id;
        const char* name;
    } names[] = {
        {SP_BAL, "fire"}, {SP_CLD, "cold"}, {SP_HAS, "speed"}, {SP_CKL, "acid"}, {SP_WTW, "wall-walking"},
        {SP_PRO, "protection"}, {SP_PMC, "permanence"},
    };
    // The enchantment name may differ from the spell's own name; the fireball, for example, gives
    // "fire".
    for (const auto& n : names)
        EXPECT_STREQ(spell_enchantment_name_raw(n.id), n.name) << spell_id_string(n.id);

    EXPECT_EQ(spell_id_for_effect(ET_PROTECTION), SP_PRO);
    EXPECT_EQ(spell_id_for_effect(ET_SPEED), SP_HAS);
    EXPECT_EQ(spell_id_for_effect(ET_WALL_WALK), SP_WTW);
    // An effect that no spell gives, and ET_NONE, both map to SP_MAX.
    EXPECT_EQ(spell_id_for_effect(ET_AWARENESS), SP_MAX);
    EXPECT_EQ(spell_id_for_effect(ET_NONE), SP_MAX);
}

class SpellBooks : public game_test {};

TEST_F(SpellBooks, LookAndWeighAsTheirMappedAppearance)
{
    // The identity mapping gives each spell's book the look found at that spell's own index.
    std::iota(morvu->book_desc_mapping.begin(), morvu->book_desc_mapping.end(), 0);
    struct {
        spell_id id;
        const char* desc;
        unsigned weight;
        colour_t colour;
    } cases[] = {
        {SP_PRO, "parchment-bound", 800, ELM_BROWN_RED},
        {SP_MLE, "thick", 1200, GLADE_GREEN},
        {SP_PHA, "light", 400, TRUE_LAVENDER},
        {SP_WTW, "dull", 800, GRANITE},
        {SP_PMC, "chambray", 800, DUSTY_BLUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desc);
        // Weight and colour are read from a book item, while the description comes from the spell
        // id alone.
        item* book = item_new(IT_BOOK, c.id);
        EXPECT_STREQ(book_desc(c.id), c.desc);
        EXPECT_EQ(book_weight(book), c.weight);
        EXPECT_EQ(book_colour(book), c.colour);
        item_destroy(book);
    }
    // Another game's mapping gives the same spell another look.
    morvu->book_desc_mapping[SP_PRO] = 10;
    EXPECT_STREQ(book_desc(SP_PRO), "thin");
}
