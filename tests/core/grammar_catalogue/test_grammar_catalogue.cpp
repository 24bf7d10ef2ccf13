// Noun phrases declined through a test catalogue of a made-up language, in a process of their own
// (the grammar tables are read once per process).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/grammar.h"
#include "core/i18n.h"
#include "support/tempdir.h"

namespace {

// gettext ignores catalogues in the C locale, and this machine may have no other: a copy of
// C.UTF-8 under another name, found through LOCPATH, is a locale gettext will translate for.
class catalogue_language : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::filesystem::path source = "/usr/lib/locale/C.utf8";
        locales_.emplace();
        std::error_code ec;
        std::filesystem::copy(source, locales_->path() / "vk_VK.UTF-8", std::filesystem::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << "cannot copy " << source << ": " << ec.message();
        setenv("LOCPATH", locales_->path().c_str(), 1);
        unsetenv("LANGUAGE");
        ASSERT_NE(std::setlocale(LC_ALL, "vk_VK.UTF-8"), nullptr) << "the test locale does not load";
        bindtextdomain("morvu", MORVU_TEST_LOCALEDIR);
        bind_textdomain_codeset("morvu", "UTF-8");
        textdomain("morvu");
        ASSERT_STRNE(_("potion"), "potion") << "the test catalogue is not found in " << MORVU_TEST_LOCALEDIR;
    }

    void TearDown() override { locales_.reset(); }

private:
    std::optional<temp_dir> locales_;
};

const auto* const language = ::testing::AddGlobalTestEnvironment(new catalogue_language);

struct phrase_case {
    const char* noun;
    const char* adjectives;
    article_t article;
    grammar_case gcase;
    bool plural;
    const char* expected;
};

void expect_phrases(const std::vector<phrase_case>& cases)
{
    for (const phrase_case& c : cases)
        EXPECT_STREQ(noun_phrase_adj(c.noun, c.adjectives, c.article, c.gcase, c.plural, false), c.expected)
            << c.noun << " / " << (c.adjectives ? c.adjectives : "") << " article " << int(c.article) << " case "
            << int(c.gcase) << (c.plural ? " plural" : "");
}

} // namespace

TEST(CatalogueGrammar, ArticlesByClassCaseAndNumber)
{
    const char* scroll = _("scroll");
    const char* book = _("book");
    expect_phrases({
        {scroll, nullptr, ART_DEF, GC_NOM, false, "lu rotul"},
        {scroll, nullptr, ART_DEF, GC_DAT, false, "lum rotul"},
        {scroll, nullptr, ART_DEF, GC_GEN, true, "lis rotuli"},
        // A row of one form serves every case; a row without plural gives no article.
        {scroll, nullptr, ART_INDEF, GC_GEN, false, "unu rotul"},
        {scroll, nullptr, ART_INDEF, GC_NOM, true, "rotuli"},
        {scroll, nullptr, ART_POSS, GC_ACC, false, "toru rotul"},
        {scroll, nullptr, ART_NONE, GC_ACC, false, "rotul"},
        // The noun's own tilde takes the ending; without a plural part the singular serves.
        {book, nullptr, ART_DEF, GC_ACC, false, "lon libron"},
        {book, nullptr, ART_INDEF, GC_DAT, false, "unom librem"},
        {book, nullptr, ART_DEF, GC_NOM, true, "li libri"},
        // An empty ending repeats the one before it.
        {book, nullptr, ART_NONE, GC_DAT, false, "libron"},
    });
}

TEST(CatalogueGrammar, MarkerFallsBackToItsPrefix)
{
    const char* amulet = _("amulet");
    expect_phrases({
        {amulet, nullptr, ART_DEF, GC_DAT, false, "lom talismanon"},
        {amulet, C_("item status", "blessed"), ART_INDEF, GC_NOM, false, "un talisman benedicte"},
        {amulet, C_("item status", "blessed"), ART_POSS, GC_GEN, true, "toris talismani benedicti"},
    });
    // A class of its own in one table, its prefix's row in the others.
    const char* potion = _("potion");
    expect_phrases({
        {potion, nullptr, ART_DEF, GC_DAT, false, "lam ampulam"},
        {potion, nullptr, ART_INDEF, GC_ACC, false, "unan ampulan"},
        {potion, C_("item status", "blessed"), ART_DEF, GC_NOM, false, "l'ampula benedicta"},
    });
    // No row at all: English articles around the declined noun.
    const char* gold = _("gold piece");
    expect_phrases({
        {gold, nullptr, ART_DEF, GC_NOM, false, "the oro"},
        {gold, nullptr, ART_INDEF, GC_ACC, false, "an oro"},
        {gold, nullptr, ART_NONE, GC_ACC, false, "oro"},
    });
}

TEST(CatalogueGrammar, ApostropheArticleJoinsTheNoun)
{
    const char* potion = _("potion");
    EXPECT_STREQ(noun_phrase(potion, ART_DEF, GC_NOM, false, false), "l'ampula");
    EXPECT_STREQ(noun_phrase(potion, ART_DEF, GC_ACC, false, true), "L'ampulan");
    EXPECT_STREQ(noun_phrase(potion, ART_DEF, GC_NOM, true, false), "le ampule");
    EXPECT_STREQ(noun_genitive_attribute(potion), "las ampulas");
}

TEST(CatalogueGrammar, AdjectivesFollowWithTheirEndings)
{
    const std::string status = std::string(C_("item status", "blessed")) + ", " + C_("item status", "rusty");
    const char* potion = _("potion");
    expect_phrases({
        {potion, status.c_str(), ART_INDEF, GC_ACC, false, "unan ampulan benedictan, rugosan"},
        {potion, status.c_str(), ART_NONE, GC_DAT, true, "ampulem benedicte, rugose"},
        // The ending table lists no plural for this class: no ending.
        {_("scroll"), status.c_str(), ART_NONE, GC_NOM, true, "rotuli benedict, rugos"},
        // An empty singular is one empty form: article and adjectives only.
        {"f:|ampule", status.c_str(), ART_DEF, GC_NOM, false, "la benedicta, rugosa"},
    });
    EXPECT_STREQ(adjective_positive(status.c_str()), "benedict, rugos");
    EXPECT_STREQ(noun_plural(potion), "ampule");
}

TEST(CatalogueGrammar, EnglishNounsKeepTheEnglishRules)
{
    EXPECT_STREQ(noun_phrase_adj("dagger", "rust~y", ART_INDEF, GC_DAT, false, false), "a rusty dagger");
    EXPECT_STREQ(noun_phrase("amulet", ART_INDEF, GC_NOM, false, false), "an amulet");
}
