// Texts of the configuration file that would act on the terminal are not taken.
#include <gtest/gtest.h>

#include "core/config.h"
#include "support/tempdir.h"

// Each case appends one line holding a control character after a valid difficulty line. The
// control character is raw, backslash-escaped or a two-byte C1 sequence. The parse must still
// report the file as read.
TEST(IniFileText, ControlCharactersSpoilOnlyTheirKey)
{
    const struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"raw escape in the name", "name=\x1b]0;owned\x07"},
        {"escaped line break in the name", "name=A\\nB"},
        {"tab in the gender", "gender=f\\t"},
        {"C1 control in the stats", "stats=\xc2\x9b"},
        {"escape in a list entry", "auto-pickup=IT_GOLD;IT_\x1b;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir dir;
        // The difficulty line comes before the spoiled line, so reading 3 shows that the rest of
        // the file was still taken.
        dir.write("morvu.ini", "[morvu]\ndifficulty=3\n" + c.line + "\n");
        game_config config;
        // These values are set before parsing so that any value taken from the spoiled line would
        // show up as a change.
        config.name = "Kept";
        config.gender = "m";
        config.stats = "a";
        config.auto_pickup = std::vector<std::string>{"IT_AMULET"};
        ASSERT_EQ(parse_ini_file(dir.file("morvu.ini"), config), ini_status::read);
        EXPECT_EQ(config.difficulty, 3);
        EXPECT_EQ(config.name, "Kept");
        EXPECT_EQ(config.gender, "m");
        EXPECT_EQ(config.stats, "a");
        EXPECT_EQ(config.auto_pickup, std::vector<std::string>{"IT_AMULET"});
    }
}
