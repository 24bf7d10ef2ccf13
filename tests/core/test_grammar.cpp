// Noun phrases without a translation: the English rules, and marked nouns on empty tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/grammar.h"

TEST(NounPhrase, EnglishArticles)
{
    struct row {
        const char* noun;
        const char* adjectives;
        article_t article;
        bool plural;
        const char* expected;
    };
    const row rows[] = {
        {"potion", nullptr, ART_INDEF, false, "a potion"},
        {"amulet", nullptr, ART_INDEF, false, "an amulet"},
        {"Orc", nullptr, ART_INDEF, false, "an Orc"},
        {"potion", nullptr, ART_INDEF, true, "potion"},
        {"potions", nullptr, ART_DEF, true, "the potions"},
        {"dagger", nullptr, ART_POSS, false, "your dagger"},
        {"dagger", nullptr, ART_NONE, false, "dagger"},
        {"dagger", "", ART_INDEF, false, "a dagger"},
        {"dagger", "uncursed, rust~y", ART_INDEF, false, "an uncursed, rusty dagger"},
        {"arrows", "blessed", ART_NONE, true, "blessed arrows"},
    };
    for (const row& r : rows)
        EXPECT_STREQ(noun_phrase_adj(r.noun, r.adjectives, r.article, GC_DAT, r.plural, false), r.expected) << r.noun;
}

// A leading number is read as said: eight, eleven, eighteen and eighty take "an".
TEST(NounPhrase, TheIndefiniteArticleReadsNumbersAsSaid)
{
    struct row {
        const char* text;
        const char* article;
    };
    for (const row& r : {row{"18 carats emerald", "an"}, row{"8 carats ruby", "an"}, row{"80 arrows", "an"},
                         row{"11 carats", "an"}, row{"800 g", "an"}, row{"18000 g", "an"}, row{"1800 g", "a"},
                         row{"110 g", "a"}, row{"1 carat", "a"}, row{"5 carats", "a"}, row{"apple", "an"},
                         row{"ruby", "a"}, row{"", "a"}}) {
        EXPECT_STREQ(english_indefinite_article(r.text), r.article) << r.text;
    }
    EXPECT_STREQ(noun_phrase("18 carats emerald", ART_INDEF, GC_NOM, false, false), "an 18 carats emerald");
}

TEST(NounPhrase, PluralGenitiveAndPositive)
{
    EXPECT_STREQ(noun_plural("arrow"), "arrows");
    const char* noun = "fire";
    EXPECT_EQ(noun_genitive_attribute(noun), noun);
    EXPECT_STREQ(adjective_positive("bless~ed, ~"), "blessed, ");
    EXPECT_STREQ(adjective_positive(""), "");
}

TEST(NounPhrase, RecognisesClassMarkers)
{
    EXPECT_TRUE(noun_has_class("f:a"));
    EXPECT_TRUE(noun_has_class("abc:"));
    EXPECT_FALSE(noun_has_class("abcd:a"));
    EXPECT_FALSE(noun_has_class("F:a"));
    EXPECT_FALSE(noun_has_class(":a"));
    EXPECT_FALSE(noun_has_class("f;a"));
    EXPECT_FALSE(noun_has_class("potion"));
    EXPECT_FALSE(noun_has_class(nullptr));
}

// Without tables a marked noun is still declined from its own forms; the articles are English.
TEST(NounPhrase, MarkedNounOnEnglishTables)
{
    const char* noun = "f:ampula;ampulan;;|ampule;ampulen";
    EXPECT_STREQ(noun_phrase(noun, ART_DEF, GC_NOM, false, false), "the ampula");
    EXPECT_STREQ(noun_phrase(noun, ART_INDEF, GC_ACC, false, false), "an ampulan");
    // An empty or missing case repeats the nearest earlier form.
    EXPECT_STREQ(noun_phrase(noun, ART_NONE, GC_DAT, false, false), "ampulan");
    EXPECT_STREQ(noun_phrase(noun, ART_NONE, GC_GEN, false, false), "ampulan");
    EXPECT_STREQ(noun_phrase(noun, ART_NONE, GC_GEN, true, false), "ampulen");
    EXPECT_STREQ(noun_phrase(noun, ART_INDEF, GC_NOM, true, false), "ampule");
    // Without a plural part the singular serves.
    EXPECT_STREQ(noun_phrase("m:libro", ART_NONE, GC_NOM, true, false), "libro");
    // No ending table: tildes vanish.
    EXPECT_STREQ(noun_phrase_adj("m:libr~", "grand~", ART_NONE, GC_NOM, false, false), "grand libr");
    EXPECT_STREQ(noun_plural(noun), "ampule");
    EXPECT_STREQ(noun_genitive_attribute(noun), "the ampulan");
}

// An empty number part is one empty form: the noun adds no word, and no stray blank.
TEST(NounPhrase, EmptyNumberPartIsOneEmptyForm)
{
    EXPECT_STREQ(noun_phrase("f:|ampule", ART_NONE, GC_GEN, false, false), "");
    EXPECT_STREQ(noun_phrase("f:|ampule", ART_NONE, GC_GEN, true, false), "ampule");
    EXPECT_STREQ(noun_phrase("f:ampula|", ART_NONE, GC_ACC, true, false), "");
    EXPECT_STREQ(noun_phrase("f:", ART_DEF, GC_DAT, false, false), "the");
    EXPECT_STREQ(noun_phrase_adj("f:", "bulb~", ART_NONE, GC_NOM, true, true), "Bulb");
    EXPECT_STREQ(noun_plural("f:"), "");
}

TEST(NounPhrase, CapitalisesTheFirstCharacter)
{
    struct row {
        const char* noun;
        article_t article;
        const char* expected;
    };
    const row rows[] = {
        {"potion", ART_INDEF, "A potion"},
        {"\xc3\xa9p\xc3\xa9" "e", ART_NONE, "\xc3\x89p\xc3\xa9" "e"},  // é -> É, same length
        {"\xc9\x90x", ART_NONE, "\xe2\xb1\xafx"},                   // ɐ (2 bytes) -> Ɐ (3 bytes)
        {"\xc4\xb1s", ART_NONE, "Is"},                              // ı (2 bytes) -> I (1 byte)
        {"\xc3\x9f", ART_NONE, "SS"},                               // ß -> SS, a full mapping
        {"\xff\xfe", ART_NONE, "\xff\xfe"},                         // not UTF-8: left alone
        {"", ART_NONE, ""},
    };
    for (const row& r : rows)
        EXPECT_STREQ(noun_phrase(r.noun, r.article, GC_NOM, false, true), r.expected) << r.noun;
}

TEST(NounPhrase, EightPhrasesStayValid)
{
    std::vector<const char*> phrases;
    for (int i = 0; i < 8; i++)
        phrases.push_back(noun_phrase(std::to_string(i).c_str(), ART_NONE, GC_NOM, false, false));
    for (int i = 0; i < 8; i++)
        EXPECT_STREQ(phrases[i], std::to_string(i).c_str());

    // A phrase may be built from the oldest one, whose buffer it takes over.
    const char* oldest = noun_phrase("orc", ART_NONE, GC_NOM, false, false);
    for (int i = 0; i < 7; i++)
        noun_phrase("x", ART_NONE, GC_NOM, false, false);
    EXPECT_STREQ(noun_phrase(oldest, ART_DEF, GC_NOM, false, false), "the orc");
    EXPECT_STREQ(noun_plural(noun_plural("orc")), "orcss");
}

TEST(NounPhraseDeath, RequiresNounAndCase)
{
    EXPECT_DEATH(noun_phrase(nullptr, ART_NONE, GC_NOM, false, false), "noun != nullptr");
    EXPECT_DEATH(noun_phrase("orc", ART_NONE, GC_MAX, false, false), "gcase < GC_MAX");
}
