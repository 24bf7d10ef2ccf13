// The player's part of the configuration: auto-pickup types and sex letters.
#include <gtest/gtest.h>

#include "player/player_settings.h"

TEST(PlayerSettings, AutoPickupFlags)
{
    autopickup_flags flags;
    // Only names of real item types set a flag; IT_NONE and unknown text like "bogus" are ignored.
    const std::vector<std::string> names{"IT_GOLD", "IT_NONE", "bogus", "IT_AMULET"};
    parse_autopickup_settings(&names, flags);
    EXPECT_TRUE(flags[IT_GOLD]);
    EXPECT_TRUE(flags[IT_AMULET]);
    EXPECT_FALSE(flags[IT_NONE]);
    // The composed list comes out in a fixed order, not input order: IT_AMULET before IT_GOLD,
    // matching the verbose text.
    EXPECT_EQ(compose_autopickup_settings(flags), (std::vector<std::string>{"IT_AMULET", "IT_GOLD"}));
    EXPECT_EQ(verbose_autopickup_settings(flags), "amulets, coins");

    // A null list clears every flag, giving an empty vector and no verbose text at all.
    parse_autopickup_settings(nullptr, flags);
    EXPECT_EQ(compose_autopickup_settings(flags), std::vector<std::string>{});
    EXPECT_EQ(verbose_autopickup_settings(flags), std::nullopt);
}

TEST(PlayerSettings, GenderLetters)
{
    EXPECT_EQ(parse_gender('f'), PS_FEMALE);
    EXPECT_EQ(parse_gender('F'), PS_FEMALE);
    EXPECT_EQ(parse_gender('M'), PS_MALE);
    // Letters match in either case. Any other letter gives PS_NONE, which composes back to a
    // single space.
    EXPECT_EQ(parse_gender('x'), PS_NONE);
    EXPECT_STREQ(compose_gender(PS_MALE), "m");
    EXPECT_STREQ(compose_gender(PS_FEMALE), "f");
    EXPECT_STREQ(compose_gender(PS_NONE), " ");
}
