// A new game takes its player's name, sex and preset from the configuration.
#include <gtest/gtest.h>

#include "player/player.h"
#include "support/game_fixture.h"
#include "world/savegame_support.h"
#include "world/world.h"

class ApplyConfig : public game_test {};

TEST_F(ApplyConfig, NamesAreCutAndBlankOnesRefused)
{
    player* p = morvu->p.get();
    struct row {
        const char* configured;
        std::optional<std::string> expected;
    };
    // 44 letters and a two-byte letter cross the limit of 45 bytes: the letter goes whole.
    const std::string long_name = std::string(44, 'a') + "\xc3\xa9" + std::string(40, 'b');
    for (const row& r : {row{"   ", std::nullopt}, row{"\t", std::nullopt}, row{"Ann", "Ann"},
                         row{long_name.c_str(), std::string(44, 'a')}}) {
        SCOPED_TRACE(r.configured);
        p->name.reset();
        game_config config;
        config.name = r.configured;
        game_apply_config(morvu, config);
        EXPECT_EQ(p->name, r.expected);
    }
}

TEST_F(ApplyConfig, PresetLettersAreReadInEitherCase)
{
    game_config config;
    config.stats = "B";
    morvu->player_stats_set = false;
    game_apply_config(morvu, config);
    EXPECT_TRUE(morvu->player_stats_set);
}

// The configured preset is applied by the new game and again after the menu: the second
// time replaces the first instead of adding its bonus once more.
TEST_F(ApplyConfig, APresetAppliedAgainGivesItsBonusOnce)
{
    const player* p = morvu->p.get();
    ASSERT_EQ(test_config.stats, "a");
    game_apply_config(morvu, test_config);
    EXPECT_EQ(p->strength, 20u);
    EXPECT_EQ(p->dexterity, 15u);
    EXPECT_EQ(p->constitution, 16u);
    EXPECT_EQ(p->stats.str_orig, 20u);
    EXPECT_EQ(p->hp_max, 21u);

    game_config smart;
    smart.stats = "d";
    game_apply_config(morvu, smart);
    EXPECT_EQ(p->strength, 12u);
    EXPECT_EQ(p->intelligence, 20u);
    EXPECT_EQ(p->wisdom, 17u);
}

class StartConfig : public savegame_test {};

// Only a new game says so: a game saved at its first turn is loaded, and its player keeps
// what he had.
TEST_F(StartConfig, AGameSavedAtTheFirstTurnIsLoaded)
{
    ASSERT_EQ(morvu->gtime, 1u);
    const std::uint32_t strength = morvu->p->strength;
    ASSERT_TRUE(game_save(morvu));
    morvu = game_destroy(morvu);
    EXPECT_TRUE(game_init(test_config));
    EXPECT_EQ(morvu->p->strength, strength);
    morvu = game_destroy(morvu);
    std::filesystem::remove(morvu_savefile);
    EXPECT_FALSE(game_init(test_config));
}
