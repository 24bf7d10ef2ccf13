// Item noun phrases with each article.
#include <gtest/gtest.h>

#include "items/items.h"
#include "support/game_fixture.h"

class ItemNames : public game_test {};

TEST_F(ItemNames, EveryArticle)
{
    item* gem = item_new(IT_GEM, 0);
    struct row {
        article_t article;
        bool singular;
        const char* expected;
    };
    gem->count = 1;
    for (const row& r : {row{ART_NONE, true, "gem"}, row{ART_DEF, true, "the gem"}, row{ART_INDEF, true, "a gem"},
                         row{ART_POSS, true, "your gem"}}) {
        SCOPED_TRACE(r.expected);
        EXPECT_EQ(item_describe_art(gem, true, r.singular, r.article, GC_NOM), r.expected);
    }
    gem->count = 3;
    EXPECT_EQ(item_describe_art(gem, true, false, ART_POSS, GC_NOM), "your gems");
    EXPECT_EQ(item_describe_art(gem, true, false, ART_INDEF, GC_NOM), "three gems");
    EXPECT_EQ(item_describe_gc(gem, true, true, true, GC_NOM), "the gem");
    item_destroy(gem);
}
