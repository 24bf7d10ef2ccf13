// Reading spell books.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "items/inventory.h"
#include "items/items.h"
#include "player/player.h"
#include "spells/spell_data.h"
#include "spells/spells.h"
#include "support/open_floor.h"
#include "support/scripted_ask.h"
#include "support/world.h"

namespace {

class BookRead : public open_floor_test {
protected:
    // Starts every test with no known spells and discards earlier messages, so each news() call
    // sees only that test's text.
    void SetUp() override
    {
        open_floor_test::SetUp();
        p->known_spells.clear();
        news();
    }
    // Adds a book with both flags cleared. It then returns the uncursed copy of that spell held in
    // the pack, since inv_add may merge the new item into an existing stack.
    item* book(spell_id id)
    {
        item* it = item_new(IT_BOOK, id);
        it->cursed = 0;
        it->blessed = 0;
        // A second book of a kind joins the first.
        EXPECT_TRUE(inv_add(&p->inventory, it));
        for (unsigned idx = 0; idx < inv_length(p->inventory.get()); idx++)
            if (item* held = inv_get(p->inventory.get(), idx); held->type == IT_BOOK && held->id == id && !held->cursed)
                return held;
        return it;
    }

    scripted_ask ask;
};

TEST_F(BookRead, LearningThenImprovingTakesTheTimeOfTheSpellsLevel)
{
    p->intelligence = 30;
    p->level = 3;
    const std::uint32_t start = morvu->gtime;
    item_usage_result r = book_read(p, book(SP_BAL));
    EXPECT_TRUE(r.identified);
    EXPECT_TRUE(r.used_up);
    // With intelligence 30 at level 3, learning succeeds and takes at least 30 time units.
    EXPECT_GE(morvu->gtime - start, 30u);
    EXPECT_EQ(spell_known(p, SP_BAL), 1u);
    EXPECT_NE(news().find("You master the spell fireball."), std::string::npos);
    EXPECT_EQ(p->stats.books_read, 1u);

    // Even at level 1, a second copy raises the known spell from 1 to 2.
    p->level = 1;
    r = book_read(p, book(SP_BAL));
    EXPECT_TRUE(r.used_up);
    EXPECT_EQ(spell_known(p, SP_BAL), 2u);
    EXPECT_NE(news().find("You improved your knowledge of the spell fireball."), std::string::npos);
}

TEST_F(BookRead, NotUnderstoodBooksStay)
{
    p->intelligence = 30;
    p->level = 2;
    // The fireball's book looks dull in this game.
    auto& mapping = morvu->book_desc_mapping;
    // The description index is checked to read "dull" first. Swapping it into the fireball's slot
    // gives the fireball's book that look.
    const int dull = 34;
    ASSERT_STREQ(book_obfuscation[dull].desc, "dull");
    std::swap(mapping[SP_BAL], *std::find(mapping.begin(), mapping.end(), dull));

    // At level 2 the book is not understood, so it is neither identified nor used up and stays in
    // the pack.
    const item_usage_result r = book_read(p, book(SP_BAL));
    EXPECT_FALSE(r.identified);
    EXPECT_FALSE(r.used_up);
    const std::string said = news();
    EXPECT_NE(said.find("You cannot understand the content of this book."), std::string::npos);
    EXPECT_NE(said.find("It seems really boring, though."), std::string::npos);
    EXPECT_EQ(spell_known(p, SP_BAL), 0u);
}

TEST_F(BookRead, BlindnessAndKnownCursesStopTheReading)
{
    item* b = book(SP_MLE);
    give_effect(p, ET_BLINDNESS, 1, 50);
    item_usage_result r = book_read(p, b);
    EXPECT_FALSE(r.identified || r.used_up);
    EXPECT_NE(news().find("As you are blind you can't read"), std::string::npos);
    // Blindness is removed and its messages discarded before the curse check begins.
    player_effect_del(p, player_effect_get(p, ET_BLINDNESS));
    news();

    // A curse the player knows about stops the reading before anything happens, so books_read
    // stays 0.
    b->cursed = 1;
    b->blessed_known = 1;
    r = book_read(p, b);
    EXPECT_FALSE(r.identified || r.used_up);
    EXPECT_EQ(news(), "You'd rather not read this cursed book.");
    EXPECT_EQ(p->stats.books_read, 0u);
}

TEST_F(BookRead, CursedBookCrumblesAndDrainsSomeMana)
{
    for (int mana : {0, 1, 12}) {
        p->mp = mana;
        // A fresh book is added on each pass because the cursed one crumbles and is used up.
        item* b = book(SP_MLE);
        b->cursed = 1;
        const item_usage_result r = book_read(p, b);
        EXPECT_FALSE(r.identified);
        EXPECT_TRUE(r.used_up);
        // From 0 to all but one point is lost.
        EXPECT_GE(p->mp, mana == 0 ? 0 : 1) << mana;
        EXPECT_NE(news().find("It crumbles to dust."), std::string::npos);
        EXPECT_EQ(spell_known(p, SP_MLE), 0u);
    }
}

} // namespace
