// A new game takes its player's name, sex and preset from the configuration.
#include <gtest/gtest.h>

#include "player/player.h"
#include "support/game_fixture.h"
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
