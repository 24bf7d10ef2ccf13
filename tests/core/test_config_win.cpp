// A won game raises the difficulty stored in "morvu.ini".
#include <gtest/gtest.h>

#include <string>

#include "core/config.h"
#include "support/tempdir.h"

TEST(IniFileWin, RaisesTheDifficultyAndKeepsEveryOtherLine)
{
    temp_dir dir;
    // The text mixes comments, an unknown key, a blank line and a second section, and all of them
    // must survive the rewrite.
    const std::string before = "# my own notes\n[morvu]\n# hard games only\ndifficulty=4\nname=Ada\n"
                               "unknown-key=kept\nfont-size=24\n\n[other]\nx=1\n";
    dir.write("morvu.ini", before);
    game_config config;
    ASSERT_EQ(parse_ini_file(dir.file("morvu.ini"), config), ini_status::read);

    ASSERT_TRUE(ini_file_record_win(dir.file("morvu.ini"), config));
    EXPECT_EQ(config.difficulty, 5);
    // Every line kept, in order; only blank lines may move.
    std::string expected = before;
    // Twelve is the length of "difficulty=4", so only that value changes in the expected text.
    expected.replace(expected.find("difficulty=4"), 12, "difficulty=5");
    // Dropping every newline keeps the order of the text while ignoring where blank lines fall.
    const auto lines = [](std::string text) {
        std::erase(text, '\n');
        return text;
    };
    EXPECT_EQ(lines(dir.read("morvu.ini")), lines(expected)) << dir.read("morvu.ini");

    // A fresh config read back from the rewritten file shows that the new value and the
    // neighbouring keys still parse.
    game_config reread;
    ASSERT_EQ(parse_ini_file(dir.file("morvu.ini"), reread), ini_status::read);
    EXPECT_EQ(reread.difficulty, 5);
    EXPECT_EQ(reread.name, "Ada");
    EXPECT_EQ(reread.font_size, 24);
}

TEST(IniFileWin, MissingOrDamagedFileIsWrittenFromTheTemplate)
{
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        temp_dir dir;
        if (damaged)
            dir.write("morvu.ini", std::string("[morvu\0garbage", 14));
        game_config config;
        // At 255 the win must leave the value unchanged instead of raising it.
        config.difficulty = 255;
        config.name = "Bo";
        ASSERT_TRUE(ini_file_record_win(dir.file("morvu.ini"), config));
        EXPECT_EQ(config.difficulty, 255) << "the stored range ends there";
        game_config reread;
        ASSERT_EQ(parse_ini_file(dir.file("morvu.ini"), reread), ini_status::read);
        EXPECT_EQ(reread.difficulty, 255);
        EXPECT_EQ(reread.name, "Bo");
    }
}

TEST(IniFileWin, UnwritablePathIsNotFatal)
{
    // A regular file where the directory should be: no one can write below it.
    temp_dir dir;
    dir.write("plain", "");
    game_config config;
    config.difficulty = 1;
    // The path runs through a regular file, so the write fails and the call returns false. The
    // difficulty in memory still rises from 1 to 2.
    EXPECT_FALSE(ini_file_record_win(dir.file("plain") + "/morvu.ini", config));
    EXPECT_EQ(config.difficulty, 2) << "the next game is harder even when the file cannot say so";
}
