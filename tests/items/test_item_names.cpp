// Item noun phrases as the player knows the item, and the details window.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "combat/effects.h"
#include "items/amulets.h"
#include "items/armour.h"
#include "items/container.h"
#include "items/gems.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/rings.h"
#include "items/scrolls.h"
#include "items/weapons.h"
#include "player/player.h"
#include "spells/spell_data.h"
#include "support/game_fixture.h"
#include "support/world.h"

namespace {

// Every appearance at its own row: a potion of kind n looks like row n.
class ItemNames : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        // std::iota writes 0, 1, 2 and so on into each table, so kind i takes appearance i. For
        // example AM_AWARENESS, kind 0, shows the first amulet material, and the phrase table
        // expects "a golden amulet" for it.
        std::iota(morvu->amulet_material_mapping.begin(), morvu->amulet_material_mapping.end(), 0);
        std::iota(morvu->potion_desc_mapping.begin(), morvu->potion_desc_mapping.end(), 0);
        std::iota(morvu->ring_material_mapping.begin(), morvu->ring_material_mapping.end(), 0);
        std::iota(morvu->scroll_desc_mapping.begin(), morvu->scroll_desc_mapping.end(), 0);
        std::iota(morvu->book_desc_mapping.begin(), morvu->book_desc_mapping.end(), 0);
    }
};

// The state of an item to be named, set step by step: look(IT_WEAPON, WT_DAGGER).plus(1).rust(1).
struct look {
    item_t type;
    std::uint32_t id;
    // Defaults to a single item; n() changes it.
    unsigned count = 1;
    // Holds the enchantment when set through plus() and the carat weight when set through size().
    int bonus = 0;
    // The known flags decide whether the blessing state and the bonus appear in a phrase. plus(),
    // bless(), curse() and uncursed() set them along with the value.
    bool blessed = false, cursed = false, blessed_known = false, bonus_known = false;
    // These are wear levels. In the cases, burnt level 2 reads "very burnt" and level 1 reads
    // "burnt".
    unsigned burnt = 0, corroded = 0, rusty = 0;
    // Null means make() leaves the item's notes alone; otherwise make() assigns this text to them.
    const char* notes = nullptr;

    look(item_t t, std::uint32_t i) : type(t), id(i) {}
    // Each step returns a changed copy and leaves this one as it was, so a base look can be reused
    // across cases.
    look n(unsigned c) const { look l = *this; l.count = c; return l; }
    // Also marks the bonus known, which is what puts "+1" or "-2" into the phrase.
    look plus(int b) const { look l = *this; l.bonus = b; l.bonus_known = true; return l; }
    // Stores the carats in bonus without marking it known; gem phrases show the carats all the
    // same.
    look size(int carats) const { look l = *this; l.bonus = carats; return l; }
    look bless() const { look l = *this; l.blessed = true; l.blessed_known = true; return l; }
    look curse() const { look l = *this; l.cursed = true; l.blessed_known = true; return l; }
    // Marks only the blessing state known, with neither blessed nor cursed set, which the phrase
    // spells "uncursed".
    look uncursed() const { look l = *this; l.blessed_known = true; return l; }
    look burn(unsigned level) const { look l = *this; l.burnt = level; return l; }
    look corrode(unsigned level) const { look l = *this; l.corroded = level; return l; }
    look rust(unsigned level) const { look l = *this; l.rusty = level; return l; }
    look note(const char* text) const { look l = *this; l.notes = text; return l; }
};

// Builds an item with item_new and then overwrites its state field by field from the look. The
// phrase tests pass the result to item_destroy when done.
item* make(const look& l)
{
    // Unique kinds are asked for again and again here.
    morvu->weapon_created.fill(0);
    // The amulet counters are cleared for the same reason as the weapon counters above.
    morvu->amulet_created.fill(0);
    item* it = item_new(l.type, l.id);
    // Every field is written after item_new, so whatever item_new chose for count, bonus, blessing
    // or wear is replaced by the look.
    it->count = l.count;
    it->bonus = l.bonus;
    it->blessed = l.blessed;
    it->cursed = l.cursed;
    it->blessed_known = l.blessed_known;
    it->bonus_known = l.bonus_known;
    it->burnt = l.burnt;
    it->corroded = l.corroded;
    it->rusty = l.rusty;
    if (l.notes)
        it->notes = l.notes;
    return it;
}

} // namespace

TEST_F(ItemNames, PhrasesByKindStateAndKnowledge)
{
    // Each case gives the look, whether the kind counts as identified, whether one item of the
    // stack is named, and whether the definite article is wanted. A unique weapon such as Slayer
    // drops the article and moves bonus and wear into parentheses. Unidentified kinds show their
    // appearance instead of their name. A gem's article follows the spoken number, so 8, 11 and 18
    // carats take "an" while 12 takes "a".
    const struct {
        look l;
        bool known, singular, definite;
        const char* expected;
    } cases[] = {
        {look(IT_WEAPON, WT_DAGGER).plus(1).bless(), true, true, false, "a blessed dagger +1"},
        {look(IT_WEAPON, WT_DAGGER).plus(1).rust(1), true, true, false, "a rusty dagger +1"},
        {look(IT_WEAPON, WT_SLAYER).plus(1).rust(1), true, true, false, "Slayer (+1, rusty)"},
        {look(IT_WEAPON, WT_SWORDSLASHING).plus(1).rust(1), true, true, false,
         "the Sword of Slashing (+1, rusty)"},
        {look(IT_WEAPON, WT_SWORDSLASHING).plus(2), true, true, true, "the Sword of Slashing (+2)"},
        {look(IT_WEAPON, WT_SLAYER).uncursed(), true, true, true, "Slayer (uncursed)"},
        {look(IT_WEAPON, WT_SLAYER), true, true, false, "Slayer"},
        {look(IT_WEAPON, WT_LONGSWORD).plus(-2).burn(2).corrode(1), true, true, true,
         "the very burnt, corroded longsword -2"},
        {look(IT_RING, RT_STRENGTH).uncursed(), true, true, false, "an uncursed ring of strength"},
        {look(IT_RING, RT_STRENGTH).plus(2), true, true, false, "a ring of strength +2"},
        {look(IT_RING, RT_PROTECTION), false, true, false, "a silvery ring"},
        {look(IT_AMULET, AM_REFLECTION), true, true, false, "an amulet of reflection"},
        {look(IT_AMULET, AM_NOTHEFT), true, true, true, "the talisman of theft prevention"},
        {look(IT_AMULET, AM_AWARENESS), false, true, false, "a golden amulet"},
        {look(IT_POTION, PO_SLEEP).n(3), false, true, false, "a bubbly potion"},
        {look(IT_POTION, PO_SLEEP).n(3), false, false, false, "three bubbly potions"},
        {look(IT_POTION, PO_SLEEP).n(3), false, true, true, "the bubbly potion"},
        {look(IT_POTION, PO_HEAL).uncursed().note("mine"), true, true, false,
         "an uncursed potion of healing (mine)"},
        {look(IT_POTION, PO_HEAL).uncursed().note("for later"), true, true, false,
         "an uncursed potion of healing (noted)"},
        {look(IT_POTION, PO_HEAL).n(2), true, false, true, "two potions of healing"},
        {look(IT_SCROLL, ST_BLANK), false, true, false, "an unlabelled scroll"},
        {look(IT_SCROLL, ST_BLANK).n(4), false, false, false, "four unlabelled scrolls"},
        {look(IT_SCROLL, 3).n(3), false, false, false, "three scrolls labelled Tzaqa Chanim"},
        {look(IT_SCROLL, ST_IDENTIFY), true, true, false, "a scroll of identify"},
        {look(IT_SCROLL, ST_IDENTIFY).n(2), true, false, false, "two scrolls of identify"},
        {look(IT_BOOK, SP_MLE), false, true, false, "a thick book"},
        {look(IT_BOOK, SP_MLE).n(2), false, false, false, "two thick books"},
        {look(IT_BOOK, SP_BAL), true, true, true, "the book of fireball"},
        {look(IT_BOOK, SP_BAL).n(2).curse(), true, false, false, "two cursed books of fireball"},
        {look(IT_AMMO, AMT_ARROW).n(25), true, false, false, "25 arrows"},
        {look(IT_AMMO, AMT_ARROW).n(20), true, false, false, "twenty arrows"},
        {look(IT_AMMO, AMT_ARROW).n(20).plus(1), true, true, false, "an arrow +1"},
        {look(IT_GEM, GT_RUBY).size(5), true, true, false, "a 5 carats ruby"},
        {look(IT_GEM, GT_RUBY).n(2).size(5), true, false, false, "two 5 carats ruby"},
        {look(IT_GEM, GT_EMERALD).size(1), true, true, true, "the 1 carat emerald"},
        {look(IT_GEM, GT_EMERALD).size(18), true, true, false, "an 18 carats emerald"},
        {look(IT_GEM, GT_EMERALD).size(8), true, true, false, "an 8 carats emerald"},
        {look(IT_GEM, GT_EMERALD).size(11), true, true, false, "an 11 carats emerald"},
        {look(IT_GEM, GT_EMERALD).size(12), true, true, false, "a 12 carats emerald"},
        {look(IT_GEM, GT_DIAMOND).size(5).uncursed(), true, true, false, "a 5 carats diamond"},
        {look(IT_GOLD, 113).n(113).uncursed(), true, false, false, "113 gold pieces"},
        {look(IT_AMULET, AM_VESK), true, true, false, "the Eye of Vesk"},
        {look(IT_AMULET, AM_VESK).uncursed(), true, true, true, "the uncursed Eye of Vesk"},
        {look(IT_GOLD, 1), true, true, false, "a gold piece"},
        {look(IT_GOLD, 12).n(12), true, false, false, "twelve gold pieces"},
        {look(IT_GOLD, 12).n(12), true, true, true, "the gold pieces"},
        {look(IT_CONTAINER, CT_CHEST).curse(), true, true, false, "a trapped chest"},
        {look(IT_CONTAINER, CT_BAG), true, true, false, "a bag"},
        {look(IT_ARMOUR, AT_ELVENCHAIN).plus(0), false, true, false, "an elven chain +0"},
        {look(IT_ARMOUR, AT_LBOOTS).burn(1), true, true, true, "the burnt pair of leather boots"},
    };
    // Counts of 2 to 4, 12 and 20 are spelled out, while 25 and 113 stay as digits. A stack of
    // three named in the singular reads "a bubbly potion". A note "mine" is shown as written,
    // while "for later" becomes "(noted)".
    for (const auto& c : cases) {
        // Labels any failure with its expected phrase, since the table has no other case names.
        SCOPED_TRACE(c.expected);
        item* it = make(c.l);
        // The arguments after the item follow the struct fields in order: known, singular,
        // definite.
        EXPECT_EQ(item_describe_gc(it, c.known, c.singular, c.definite, GC_NOM), c.expected);
        // Destroyed at the end of each round, so items do not pile up across the cases.
        item_destroy(it);
    }
}

TEST_F(ItemNames, ChargesAndBoundSpellsFollowTheName)
{
    item* sword = make(look(IT_WEAPON, WT_LONGSWORD));
    // Five charges with SP_MAX as the source turn into the prefix "poisoned" rather than a spell
    // name.
    sword->charges = 5;
    sword->charge_source = SP_MAX;
    EXPECT_EQ(item_describe_gc(sword, true, true, false, GC_NOM), "a poisoned longsword");
    // A real spell as the source becomes an "of" suffix: SP_BAL gives "of fire".
    sword->charge_source = SP_BAL;
    EXPECT_EQ(item_describe_gc(sword, true, true, false, GC_NOM), "a longsword of fire");

    item* cloak = make(look(IT_ARMOUR, AT_CLOAK).uncursed());
    // An effect placed on armour names it as well: ET_SPEED gives "cloak of speed".
    item_effect_add(cloak, effect_new(ET_SPEED));
    EXPECT_EQ(item_describe_gc(cloak, true, true, true, GC_NOM), "the uncursed cloak of speed");
    // The armour's spell names it even when it holds charges of another.
    cloak->charges = 2;
    cloak->charge_source = SP_CLD;
    EXPECT_EQ(item_describe_gc(cloak, true, true, true, GC_NOM), "the uncursed cloak of speed");
}

TEST_F(ItemNames, BlindPlayersOnlyFeelTheType)
{
    // Blindness is given before any phrase is built, and every call below runs while it holds.
    give_effect(morvu->p.get(), ET_BLINDNESS);
    item* one = make(look(IT_POTION, PO_HEAL).uncursed().note("x"));
    item* three = make(look(IT_SCROLL, ST_IDENTIFY).n(3));
    item* amulet = make(look(IT_AMULET, AM_POWER));
    // Known, definite and a note are all asked for, yet only the indefinite type noun comes out.
    EXPECT_EQ(item_describe_gc(one, true, true, true, GC_NOM), "a potion");
    // A stack of three asked for in the singular still reads "some scrolls" while blind. Sighted,
    // a stack of three in the singular gives "a bubbly potion".
    EXPECT_EQ(item_describe_gc(three, true, true, false, GC_NOM), "some scrolls");
    EXPECT_EQ(item_describe_gc(amulet, true, true, true, GC_NOM), "an amulet");
    // The possessive article is kept even while blind.
    EXPECT_EQ(item_describe_art(one, true, true, ART_POSS, GC_NOM), "your potion");
}

TEST_F(ItemNames, EveryArticleAgreesWithTheDefiniteAndIndefiniteForms)
{
    const struct {
        look l;
        bool singular;
        article_t article;
        const char* expected;
    } cases[] = {
        {look(IT_WEAPON, WT_DAGGER).plus(1), true, ART_NONE, "dagger +1"},
        {look(IT_WEAPON, WT_DAGGER).plus(1), true, ART_POSS, "your dagger +1"},
        {look(IT_WEAPON, WT_SLAYER), true, ART_POSS, "your Slayer"},
        {look(IT_WEAPON, WT_SWORDSLASHING), true, ART_NONE, "Sword of Slashing"},
        {look(IT_POTION, PO_HEAL).n(3), false, ART_POSS, "your potions of healing"},
        {look(IT_POTION, PO_HEAL).n(3), false, ART_NONE, "three potions of healing"},
        {look(IT_ARMOUR, AT_LEATHER).uncursed(), true, ART_POSS, "your uncursed leather armour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        item* it = make(c.l);
        // ART_NONE drops the article but keeps a count word, as in "three potions of healing";
        // ART_POSS replaces both with "your".
        EXPECT_EQ(item_describe_art(it, true, c.singular, c.article, GC_NOM), c.expected);
        // ART_DEF must produce the same text as item_describe_gc with definite true, and ART_INDEF
        // the same as definite false, for every case.
        EXPECT_EQ(item_describe_art(it, true, c.singular, ART_DEF, GC_NOM),
                  item_describe_gc(it, true, c.singular, true, GC_NOM));
        EXPECT_EQ(item_describe_art(it, true, c.singular, ART_INDEF, GC_NOM),
                  item_describe_gc(it, true, c.singular, false, GC_NOM));
        item_destroy(it);
    }
}

TEST_F(ItemNames, ANoteIsTextNeverAFormat)
{
    // The note is made of printf directives, and the phrase is expected to contain them verbatim.
    item* it = make(look(IT_GEM, GT_RUBY).size(3).note("%s%n"));
    EXPECT_EQ(item_describe_gc(it, true, true, false, GC_NOM), "a 3 carats ruby (%s%n)");
    // The longer note "%s%n%s" is not shown and is replaced by "(noted)", like "for later" in the
    // phrase table.
    it->notes = "%s%n%s";
    EXPECT_EQ(item_describe_gc(it, true, true, false, GC_NOM), "a 3 carats ruby (noted)");
}

TEST_F(ItemNames, BaseNamesAndTypeNouns)
{
    const struct {
        look l;
        bool known;
        const char* expected;
    } cases[] = {
        {look(IT_AMULET, AM_POWER), true, "power"},   {look(IT_AMULET, AM_POWER), false, "vitreous"},
        {look(IT_POTION, PO_HEAL), false, "clotted"}, {look(IT_SCROLL, ST_BLANK), false, ""},
        {look(IT_BOOK, SP_PMC), false, "chambray"},   {look(IT_BOOK, SP_PMC), true, "permanence"},
        {look(IT_GOLD, 5).n(5), true, ""},      {look(IT_CONTAINER, CT_CRATE), false, "crate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Returns the kind name when known and the appearance word when not. A blank scroll and
        // gold give an empty string, and a crate reads "crate" even when unknown.
        EXPECT_STREQ(item_desc_get(make(c.l), c.known), c.expected);
    }
    EXPECT_STREQ(item_name_sg(IT_GOLD), "coin");
    // For ammunition the plural is the same word as the singular, as the type table row also
    // shows.
    EXPECT_STREQ(item_name_pl(IT_AMMO), "ammunition");
    EXPECT_STREQ(item_name_pl(IT_SCROLL), "scrolls");

    std::string desc = "a ";
    // Appends the format with its argument filled in; the two calls add their text in call order
    // after "a ".
    item_desc_append_of(desc, "%s", "healing");
    item_desc_append_of(desc, " potion of %s", "healing");
    EXPECT_EQ(desc, "a healing potion of healing");
}

TEST_F(ItemNames, DetailedDescriptions)
{
    item* dagger = make(look(IT_WEAPON, WT_DAGGER).plus(1).rust(1).note("old"));
    // With the bonus known, the lines read "Damage" and "Accuracy". A false third argument leaves
    // out the price line, and the note sits between accuracy and weight.
    EXPECT_EQ(item_detailed_description(dagger, true, false),
              "Damage:   +3\nAccuracy: +5\nNotes: old\nWeight:   0.60 kg\nMaterial: iron");
    item* bow = make(look(IT_WEAPON, WT_BOW));
    // With no known bonus, the lines read "Base damage" and "Base accuracy"; a true third argument
    // adds the price at the end.
    EXPECT_EQ(item_detailed_description(bow, true, true),
              "Two-handed, ranged weapon\nBase damage: +3\nBase accuracy: +4\nWeight:   1.00 kg\nMaterial: wood"
              "\nPrice:    220 gold");
    item* arrows = make(look(IT_AMMO, AMT_ARROW).n(10));
    // Ten arrows at 80 each in the ammunition table give "0.80 kg", so weight counts the whole
    // stack, while price stays per piece as "5 gold each". Damage +8 and accuracy +3 are the table
    // row's values.
    EXPECT_EQ(item_detailed_description(arrows, true, true),
              "Ammunition for bows\nBase damage: +8\nBase accuracy: +3\nWeight:   0.80 kg\nMaterial: wood"
              "\nPrice:    5 gold each");
    item* mail = make(look(IT_ARMOUR, AT_CHAINMAIL).plus(-1).rust(2));
    // Armour shows only its class, weight and material here.
    EXPECT_EQ(item_detailed_description(mail, true, false), "Armour class: 3\nWeight:   11.50 kg\nMaterial: iron");
    item* book = make(look(IT_BOOK, SP_SLE));
    EXPECT_EQ(item_detailed_description(book, true, false),
              "Causes some monsters to go to sleep (affects a single monster).\nSpell level: 1\n"
              "Weight:   0.80 kg\nMaterial: paper");
    // With the kind unknown, the spell text and spell level are left out and only weight and
    // material remain.
    EXPECT_EQ(item_detailed_description(book, false, false), "Weight:   0.80 kg\nMaterial: paper");
}
