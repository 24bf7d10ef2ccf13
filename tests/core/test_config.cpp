// The configuration file and the command line.
#include <gtest/gtest.h>

#include "core/config.h"
#include "player/player_settings.h"
#include "support/tempdir.h"

namespace {

std::optional<std::string> parse(std::vector<std::string> args, game_config& config)
{
    // The program name goes in front as argv[0], and the pointers point into args, which outlives
    // the call; an empty result means success, otherwise it holds the parser's message.
    args.insert(args.begin(), "morvu");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return parse_commandline(static_cast<int>(argv.size()), argv.data(), config);
}

std::string ini(const std::string& body)
{
    // The [morvu] group header goes first; the loader reads values only under this group.
    return "[morvu]\n" + body;
}

// The default file, line by line as the game's documentation gives it.
const std::string default_file = R"([morvu]
# Difficulty (i.e. number of games won)
difficulty=0

# Set character's name
name=

# Choose the gender of your character (m/f)
gender=

# Choose the stats of your character
# a Strong character
# b Agile character
# c Tough character
# d Smart character
# e Randomly pick one of the above
# f Stats assigned randomly
stats=

# Item types to pick up automatically:
# a semicolon-separated list of the following item type names
# IT_AMULET, IT_AMMO, IT_ARMOUR, IT_BOOK, IT_CONTAINER, IT_GEM,
# IT_GOLD, IT_POTION, IT_RING, IT_SCROLL, IT_WEAPON
# (ammunition once fired will be picked up anyway)
auto-pickup=IT_AMULET;IT_BOOK;IT_GEM;IT_GOLD;

# UI Colour scheme
# one of
#  - TRADITIONAL
#  - RETROBOX
#  - STASIS
#  - SOURLICK
#  - FODDER
#  - MELLOW
colours=TRADITIONAL

# Font size for the game. Defaults to 18 when not defined.
font-size=18

# Enable full screen mode for the game. Defaults to false.
fullscreen=false

# Disable automatic saving when switching a level. Saving the game is
# enabled by default, disable when it's too slow on your computer
no-autosave=false
)";

} // namespace

TEST(CommandLine, ShortAndLongOptions)
{
    game_config config;
    // Here -h is the short form of --highscores, not help, and -D sets the user directory.
    EXPECT_FALSE(parse({"-N", "-w", "-D", "/tmp/x", "-h", "-v"}, config));
    EXPECT_TRUE(config.no_autosave && config.wizard && config.show_scores && config.show_version);
    EXPECT_EQ(config.userdir, "/tmp/x");

    game_config longform;
    EXPECT_FALSE(parse({"--no-autosave", "--wizard", "--userdir=/tmp/y", "--highscores", "--version"}, longform));
    EXPECT_TRUE(longform.no_autosave && longform.wizard && longform.show_scores && longform.show_version);
    EXPECT_EQ(longform.userdir, "/tmp/y");
}

TEST(CommandLine, BadOptionGivesTheParserMessage)
{
    game_config config;
    auto error = parse({"--bogus"}, config);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("--bogus"), std::string::npos);
    // An option that takes a value is an error when the value is missing.
    EXPECT_TRUE(parse({"--userdir"}, config));
}

TEST(CommandLine, SeedTakesAnUnsignedWholeNumber)
{
    struct seed_case {
        std::vector<std::string> args;
        std::optional<std::uint32_t> seed;
    };
    // The seed accepts the full 32-bit unsigned range, 0 to 4294967295, and stays unset when the
    // option is left out.
    const seed_case valid[] = {
        {{"-s", "0"}, 0u},
        {{"--seed", "42"}, 42u},
        {{"--seed=4294967295"}, 4294967295u},
        {{}, std::nullopt},
    };
    for (const seed_case& c : valid) {
        game_config config;
        EXPECT_FALSE(parse(c.args, config));
        EXPECT_EQ(config.seed, c.seed);
    }
    // One past the maximum, a sign, trailing or leading characters, an empty string and an
    // overlong number are all refused, and the seed stays unset.
    for (const char* bad : {"4294967296", "-1", "12x", "", " 7", "99999999999"}) {
        game_config config;
        auto error = parse({"--seed", bad}, config);
        ASSERT_TRUE(error) << bad;
        EXPECT_NE(error->find("Invalid seed"), std::string::npos) << *error;
        EXPECT_FALSE(config.seed);
    }
}

TEST(IniFile, MissingFileIsWrittenWithTheTemplate)
{
    temp_dir dir;
    game_config config;
    // A missing file is written from the template without a notice, and the config gets the
    // template's values; the trailing semicolon in auto-pickup yields no empty entry, and name
    // stays unset.
    EXPECT_TRUE(config_load(dir.file("morvu.ini"), config).empty());
    EXPECT_EQ(dir.read("morvu.ini"), default_file);
    EXPECT_EQ(config.difficulty, 0);
    EXPECT_EQ(config.auto_pickup, (std::vector<std::string>{"IT_AMULET", "IT_BOOK", "IT_GEM", "IT_GOLD"}));
    EXPECT_EQ(config.colour_scheme, TRADITIONAL);
    EXPECT_EQ(config.font_size, 18);
    EXPECT_FALSE(config.name);
}

TEST(IniFile, WritingKeepsTheTemplateComments)
{
    temp_dir dir;
    game_config config;
    config.difficulty = 3;
    config.name = "Ada `EMPH`";
    config.gender = "f";
    config.stats = "b";
    config.colour_scheme = MELLOW;
    config.auto_pickup = std::vector<std::string>{"IT_GOLD"};
    ASSERT_TRUE(write_ini_file(dir.file("morvu.ini"), &config));

    const std::string written = dir.read("morvu.ini");
    // Each value is written right under its own template comment, so a rewritten file keeps the
    // documented layout.
    EXPECT_NE(written.find("# Set character's name\nname=Ada `EMPH`\n"), std::string::npos) << written;
    EXPECT_NE(written.find("#  - MELLOW\ncolours=MELLOW\n"), std::string::npos) << written;
    EXPECT_NE(written.find("difficulty=3\n"), std::string::npos);

    game_config read;
    ASSERT_EQ(parse_ini_file(dir.file("morvu.ini"), read), ini_status::read);
    EXPECT_EQ(read.difficulty, 3);
    EXPECT_EQ(read.name, "Ada `EMPH`");
    EXPECT_EQ(read.gender, "f");
    EXPECT_EQ(read.stats, "b");
    EXPECT_EQ(read.colour_scheme, MELLOW);
    EXPECT_EQ(read.auto_pickup, std::vector<std::string>{"IT_GOLD"});
}

TEST(IniFile, ValueRules)
{
    struct {
        const char* body;
        int difficulty, scheme, font;
    } cases[] = {
        {"colours=PURPLE\n", 0, TRADITIONAL, 18},
        {"colours=STASIS\nfont-size=big\n", 0, STASIS, 18},
        {"font-size=60\n", 0, TRADITIONAL, 60},
        {"difficulty=900\n", 255, TRADITIONAL, 18},
        {"difficulty=-4\n", 0, TRADITIONAL, 18},
        {"difficulty=x\ndifficulty=4\n", 4, TRADITIONAL, 18},
    };
    // In these rows an unknown scheme keeps TRADITIONAL, difficulty is clamped to 0..255 (900
    // gives 255, -4 gives 0), and a bad difficulty line followed by a good one uses the good
    // value, 4.
    for (const auto& c : cases) {
        temp_dir dir;
        dir.write("morvu.ini", ini(c.body));
        game_config config;
        // The preset of 30 shows that a bad or absent font-size resets to 18 instead of keeping
        // the caller's value.
        config.font_size = 30;
        ASSERT_EQ(parse_ini_file(dir.file("morvu.ini"), config), ini_status::read) << c.body;
        EXPECT_EQ(config.difficulty, c.difficulty) << c.body;
        EXPECT_EQ(config.colour_scheme, c.scheme) << c.body;
        EXPECT_EQ(config.font_size, c.font) << c.body;
    }
}

TEST(IniFile, AutosaveSwitchOfTheCommandLineWinsAndIsNotStored)
{
    temp_dir dir;
    dir.write("morvu.ini", ini("no-autosave=false\n"));
    game_config config;
    ASSERT_FALSE(parse({"-N"}, config));
    parse_ini_file(dir.file("morvu.ini"), config);
    // The -N switch stays on although the file says false.
    EXPECT_TRUE(config.no_autosave);

    write_ini_file(dir.file("morvu.ini"), &config);
    // Writing stores the file's own false, not the switch from the command line.
    EXPECT_NE(dir.read("morvu.ini").find("no-autosave=false"), std::string::npos);

    dir.write("morvu.ini", ini("no-autosave=true\n"));
    game_config plain;
    parse_ini_file(dir.file("morvu.ini"), plain);
    // Without -N, a true in the file sets it.
    EXPECT_TRUE(plain.no_autosave);
}

TEST(IniFile, AutoPickupForms)
{
    temp_dir dir;
    // The older glyph form is converted and written back.
    dir.write("morvu.ini", ini("auto-pickup=\"$*\n"));
    game_config config;
    parse_ini_file(dir.file("morvu.ini"), config, nullptr, autopickup_names_from_glyphs);
    EXPECT_EQ(config.auto_pickup, (std::vector<std::string>{"IT_AMULET", "IT_GEM", "IT_GOLD"}));
    EXPECT_NE(dir.read("morvu.ini").find("auto-pickup=IT_AMULET;IT_GEM;IT_GOLD;"), std::string::npos);

    // Empty means nothing is picked up.
    dir.write("morvu.ini", ini("auto-pickup=\n"));
    parse_ini_file(dir.file("morvu.ini"), config);
    // An empty value leaves auto_pickup with no value at all, not with an empty list.
    EXPECT_FALSE(config.auto_pickup);
}

TEST(IniFile, UnreadableFileIsKeptAside)
{
    struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"binary", std::string("\x00\xff\xfe[morvu]\x01\x02", 9)},
        {"not a key file", "this is not\na key file\n"},
        {"huge line", "[morvu]\nname=" + std::string(1 << 20, 'x') + "\ngarbage line\n"},
    };
    // The cases are binary bytes, text with no group, and a 1 MiB value followed by a line that is
    // not key=value.
    for (const auto& c : cases) {
        temp_dir dir;
        dir.write("morvu.ini", c.content);
        game_config config;
        // Each unreadable file is copied byte for byte to .bak and replaced with the template,
        // defaults apply, and a single notice names the backup.
        const auto notices = config_load(dir.file("morvu.ini"), config);
        EXPECT_EQ(dir.read("morvu.ini.bak"), c.content) << c.name;
        EXPECT_EQ(dir.read("morvu.ini"), default_file) << c.name;
        EXPECT_EQ(config.difficulty, 0);
        ASSERT_EQ(notices.size(), 1u) << c.name;
        EXPECT_NE(notices[0].find("it was kept as " + dir.file("morvu.ini.bak")), std::string::npos) << notices[0];
    }
}

TEST(IniFile, OneBadValueSpoilsOnlyItsKey)
{
    struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"Latin-1 name", "name=Jos\xe9\n"},
        {"Latin-1 gender", "name=Ada\ngender=f\xe9\n"},
        {"Latin-1 scheme", "colours=MELL\xd6W\n"},
        {"Latin-1 list entry", "auto-pickup=IT_GOLD;IT_\xc4;\n"},
        {"Latin-1 comment", "# caf\xe9\n"},
    };
    for (const auto& c : cases) {
        temp_dir dir;
        // Invalid UTF-8 in one value drops only that key: the other keys are read, and no notice
        // or backup is made.
        dir.write("morvu.ini", ini("difficulty=4\nstats=c\nfont-size=20\n" + c.body));
        game_config config;
        config.name = "Kept";
        const auto notices = config_load(dir.file("morvu.ini"), config);
        EXPECT_TRUE(notices.empty()) << c.name;
        EXPECT_EQ(config.difficulty, 4) << c.name;
        EXPECT_EQ(config.stats, "c") << c.name;
        EXPECT_EQ(config.font_size, 20) << c.name;
        EXPECT_EQ(config.colour_scheme, TRADITIONAL) << c.name;
        // The name either keeps its preset or, in the gender row where the name line is valid,
        // becomes Ada.
        EXPECT_TRUE(config.name == "Kept" || config.name == "Ada") << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir.file("morvu.ini.bak"))) << c.name;
    }
}

TEST(IniFile, EveryDamagedFileGetsItsOwnBackup)
{
    temp_dir dir;
    const std::string damaged[] = {"first\n", "second\n", "third\n"};
    // Backups are numbered, not overwritten: .bak, then .bak.1, then .bak.2.
    for (const auto& content : damaged) {
        dir.write("morvu.ini", content);
        game_config config;
        config_load(dir.file("morvu.ini"), config);
    }
    EXPECT_EQ(dir.read("morvu.ini.bak"), "first\n");
    EXPECT_EQ(dir.read("morvu.ini.bak.1"), "second\n");
    EXPECT_EQ(dir.read("morvu.ini.bak.2"), "third\n");
    EXPECT_EQ(dir.read("morvu.ini"), default_file);
}

TEST(IniFile, OtherGroupAndWrongTypesLeaveDefaults)
{
    temp_dir dir;
    // Keys under another group are ignored, and boolean keys with values that are not booleans
    // keep their defaults; the file still counts as read.
    dir.write("morvu.ini", "[other]\ndifficulty=5\n[morvu]\nfullscreen=perhaps\nno-autosave=7\n");
    game_config config;
    EXPECT_EQ(parse_ini_file(dir.file("morvu.ini"), config), ini_status::read);
    EXPECT_EQ(config.difficulty, 0);
    EXPECT_FALSE(config.fullscreen);
    EXPECT_FALSE(config.no_autosave);
    EXPECT_EQ(config.auto_pickup, std::nullopt);
}

TEST(IniFile, UnwritableDirectoryIsNotFatal)
{
    // A regular file where the directory should be: no one can write below it.
    temp_dir dir;
    dir.write("plain", "");
    const std::string inifile = dir.file("plain") + "/morvu.ini";
    game_config config;
    // Loading still fills in defaults, such as font size 18, and returns one notice that the file
    // could not be written; writing then returns false.
    const auto notices = config_load(inifile, config);
    EXPECT_EQ(notices, std::vector<std::string>{"Could not write the configuration file " + inifile + "."});
    EXPECT_EQ(config.font_size, 18);
    EXPECT_FALSE(write_ini_file(inifile, &config));
}
