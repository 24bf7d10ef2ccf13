// The hall of fame: its file, damaged files, ranking, listings and death descriptions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "dungeon/traps.h"
#include "items/items.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/world.h"
#include "world/scores.h"

namespace {

// ASSERT_NE in a void helper returns from the helper only; the calling test carries on after the
// recorded failure.
void write_gz(const std::string& path, const std::string& content)
{
    gzFile gz = gzopen(path.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    gzwrite(gz, content.data(), static_cast<unsigned>(content.size()));
    gzclose(gz);
}

// Reads the decompressed content in 4096-byte chunks until gzread returns 0 at the end or a
// negative value on error. A file that cannot be opened gives an empty string.
std::string read_gz(const std::string& path)
{
    std::string content;
    gzFile gz = gzopen(path.c_str(), "rb");
    if (!gz)
        return content;
    char buffer[4096];
    int n = 0;
    while ((n = gzread(gz, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<std::size_t>(n));
    gzclose(gz);
    return content;
}

// Every field except the name, points, cod and cause is fixed. That is why the expected texts
// below read "(f)", "exp. level 3", "7/20 hp" and "difficulty 1".
score_ptr entry(const std::string& name, std::uint64_t points, player_cod cod = PD_QUIT, std::uint32_t cause = 0)
{
    auto s = std::make_unique<score_t>();
    s->player_name = name;
    s->sex = PS_FEMALE;
    s->score = points;
    s->moves = 1234;
    s->cod = cod;
    s->cause = cause;
    s->hp = 7;
    s->hp_max = 20;
    s->level = 3;
    s->level_max = 4;
    s->dlevel = 2;
    s->dlevel_max = 5;
    s->difficulty = 1;
    s->time_start = 1700000000;
    s->time_end = 1700003600;
    return s;
}

// One valid entry as the file holds it, with a member replaced.
std::string v2_entry(const std::string& key = "", const std::string& value = "")
{
    // The replacement value is pasted in as raw JSON text, so it can be a wrong type or an
    // out-of-range number. With the default empty key no member matches, and the entry is the
    // valid one.
    const std::pair<const char*, const char*> members[] = {
        {"player_name", "\"Ann\""}, {"sex", "\"PS_FEMALE\""}, {"score", "50"},   {"moves", "900"},
        {"cod", "\"PD_MONSTER\""},  {"cause", "\"MT_JACKAL\""}, {"hp", "-2"},   {"hp_max", "40"},
        {"level", "3"},             {"level_max", "3"},      {"dlevel", "3"},    {"dlevel_max", "5"},
        {"difficulty", "0"},        {"time_start", "1"},     {"time_end", "2"},
    };
    std::string out = "{";
    for (const auto& [k, v] : members) {
        // After "{" the string has length 1, so a comma goes before every member except the first.
        if (out.size() > 1)
            out += ",";
        out += std::string("\"") + k + "\":" + (k == key ? value : v);
    }
    return out + "}";
}

class HallOfFame : public game_test {};

TEST_F(HallOfFame, FileRoundTripIsCompactJsonWithNamedEnumerators)
{
    score_list list;
    list.push_back(entry("Ann", 900, PD_MONSTER, MT_JACKAL));
    list.push_back(entry("Bob `x`", 500, PD_SPELL, 77)); // not a spell: kept as a number
    list.push_back(entry("Cy", 100, PD_WON));
    ASSERT_TRUE(scores_save(list));

    const std::string json = read_gz(morvu_highscores);
    // "Bob" is three characters long, so find(...) + 3 is the space inside the name. The first
    // whitespace anywhere in the file must be exactly that space.
    EXPECT_EQ(json.find_first_of(" \n\t"), json.find("Bob `x`") + 3) << "no whitespace but inside names";
    // rfind with start position 0 can only match at 0, so this checks that the file begins with
    // the version and the first entry's members in this exact order.
    EXPECT_EQ(json.rfind("{\"version\":2,\"scores\":[{\"player_name\":\"Ann\",\"sex\":\"PS_FEMALE\",\"score\":900,"
                         "\"moves\":1234,\"cod\":\"PD_MONSTER\",\"cause\":\"MT_JACKAL\",\"hp\":7,",
                         0),
              0u)
        << json;
    EXPECT_NE(json.find("\"cod\":\"PD_SPELL\",\"cause\":77,"), std::string::npos);
    EXPECT_NE(json.find("\"cod\":\"PD_WON\",\"cause\":0,"), std::string::npos);
    EXPECT_NE(json.find("\"difficulty\":1,\"time_start\":1700000000,\"time_end\":1700003600}"), std::string::npos);

    const scores_read_result back = scores_read(morvu_highscores);
    EXPECT_EQ(back.state, scores_file_state::good);
    ASSERT_EQ(back.scores.size(), 3u);
    // Comparing both lists through scores_to_json checks every field of every entry at once, in
    // rank order.
    EXPECT_EQ(scores_to_json(back.scores), scores_to_json(list));
    EXPECT_EQ(back.scores[0]->cause, static_cast<std::uint32_t>(MT_JACKAL));
    EXPECT_EQ(back.scores[1]->player_name, "Bob `x`");
    EXPECT_EQ(back.scores[1]->cause, 77u);
}

// Version 1 stores enumerators as numbers. The test expects sex 1, cod 5 and cause 8 to read as
// PS_MALE, PD_TRAP and TT_TRAPDOOR.
TEST_F(HallOfFame, VersionOneFileHasNumericEnumerators)
{
    write_gz(morvu_highscores,
             "{\"version\":1,\"scores\":[{\"player_name\":\"Old\",\"sex\":1,\"score\":12,\"moves\":3,\"cod\":5,"
             "\"cause\":8,\"hp\":0,\"hp_max\":9,\"level\":1,\"level_max\":2,\"dlevel\":1,\"dlevel_max\":4,"
             "\"difficulty\":0,\"time_start\":5,\"time_end\":6}]}");
    const score_list list = scores_load();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->sex, PS_MALE);
    EXPECT_EQ(list[0]->cod, PD_TRAP);
    EXPECT_EQ(list[0]->cause, static_cast<std::uint32_t>(TT_TRAPDOOR));
    EXPECT_EQ(score_death_description(*list[0], false), "Old (m), killed by falling through a trapdoor.");
}

TEST_F(HallOfFame, EntriesOutOfRangeAreRefused)
{
    // Each bad value goes into the second entry, after a valid one. The file must then read as
    // damaged while the valid entry survives. Examples: TT_ARROW is a trap name under the entry's
    // PD_MONSTER cod; 4294967296 is 2^32; and numeric sex 1 is refused here although version 1
    // accepts it.
    const std::pair<const char*, const char*> bad[] = {
        {"sex", "\"PS_ROBOT\""},   {"sex", "1"},            {"cod", "\"PD_MAX\""},      {"cod", "\"PD_FLOOD\""},
        {"cause", "\"TT_ARROW\""}, {"cause", "\"MT_NOPE\""}, {"cause", "200"},          {"level", "101"},
        {"dlevel", "14"},          {"dlevel_max", "-1"},    {"hp", "3000000000"},       {"score", "-5"},
        {"moves", "4294967296"},   {"player_name", "42"},   {"time_end", "\"soon\""},   {"difficulty", "1.5"},
    };
    for (const auto& [key, value] : bad) {
        write_gz(morvu_highscores,
                 "{\"version\":2,\"scores\":[" + v2_entry() + "," + v2_entry(key, value) + "]}");
        const scores_read_result read = scores_read(morvu_highscores);
        EXPECT_EQ(read.state, scores_file_state::damaged) << key << " " << value;
        EXPECT_EQ(read.scores.size(), 1u) << key << " " << value;
    }
    // The entry itself is sound.
    write_gz(morvu_highscores, "{\"version\":2,\"scores\":[" + v2_entry() + "]}");
    EXPECT_EQ(scores_read(morvu_highscores).state, scores_file_state::good);
}

TEST_F(HallOfFame, DamagedFileIsKeptAsideAndNeverOverwritten)
{
    const std::string garbage = "not gzip at all";
    // Anything that is not a readable score file counts as damaged: plain bytes here, and a future
    // version further on.
    userdir.write("highscores", garbage);
    EXPECT_TRUE(scores_load().empty());

    // The first score added to a damaged file moves that file to highscores.bak and writes a new
    // file holding only the new entry.
    score_list list = score_add(entry("New", 10));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(userdir.read("highscores.bak"), garbage);
    EXPECT_NE(news().find("it was kept as " + userdir.file("highscores.bak") + "."), std::string::npos);
    EXPECT_EQ(scores_load().size(), 1u);

    // A second damaged file (a future version here) goes beside the first.
    write_gz(morvu_highscores, "{\"version\":3,\"scores\":[]}");
    // The .bak name is taken, so the second damaged file gets the next free suffix, .1, and the
    // first kept copy is untouched.
    score_add(entry("Newer", 20));
    EXPECT_EQ(userdir.read("highscores.bak"), garbage);
    EXPECT_EQ(read_gz(userdir.file("highscores.bak.1")), "{\"version\":3,\"scores\":[]}");
    EXPECT_EQ(scores_load().size(), 1u);

    // Good files are replaced in place, with no copy left behind.
    score_add(entry("Third", 30));
    EXPECT_FALSE(std::filesystem::exists(userdir.file("highscores.bak.2")));
    EXPECT_EQ(scores_load().size(), 2u);

    // What can be neither read nor kept aside is left alone.
    std::filesystem::remove(morvu_highscores);
    // A directory at the file's path can be neither read nor renamed. score_add still returns the
    // ranked list with the new entry, but nothing is written.
    std::filesystem::create_directories(userdir.file("highscores/inner"));
    news();
    EXPECT_EQ(score_add(entry("Fourth", 40)).size(), 1u);
    EXPECT_NE(news().find("nor kept aside; the score was not saved."), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(userdir.file("highscores/inner")));
}

TEST_F(HallOfFame, FailedWriteLeavesTheOldFileAndTellsThePlayer)
{
    // A path inside a directory that does not exist makes the open fail before anything is
    // written.
    morvu_highscores = userdir.file("missing-dir/highscores");
    EXPECT_FALSE(scores_save({}));
    EXPECT_NE(news().find("Error opening scoreboard file."), std::string::npos);

    // No temporary file is left when the rename cannot replace what is there.
    morvu_highscores = userdir.file("highscores");
    // With a directory at the final name, the write succeeds but the rename fails. The loop then
    // checks that no "highscores." temporary file is left, while the directory itself, which has
    // no dot, is allowed.
    std::filesystem::create_directories(userdir.file("highscores/inner"));
    score_list list;
    list.push_back(entry("A", 1));
    EXPECT_FALSE(scores_save(list));
    EXPECT_NE(news().find("Error writing scoreboard file: "), std::string::npos);
    for (const auto& e : std::filesystem::directory_iterator(userdir.path()))
        EXPECT_EQ(e.path().filename().string().rfind("highscores.", 0), std::string::npos) << e.path();
}

TEST_F(HallOfFame, RankingIsStableAndKeepsTheBestHundred)
{
    score_list list;
    // The scores run 1000, 995, 990 and so on down to 505 for P99.
    for (int i = 0; i < 100; i++)
        list.push_back(entry("P" + std::to_string(i), static_cast<std::uint64_t>(1000 - i * 5)));
    ASSERT_TRUE(scores_save(list));

    // Equal to P2's score: ranks right after it.
    score_ptr tie = entry("Tie", 990);
    const score_t* tied = tie.get();
    // "Tie" equals P2's 990. Ranking keeps it after the earlier equal entry, so it lands at index
    // 3. Only the best 100 are saved, so P99 (505) drops off and P98 (510) ends the file.
    score_list ranked = score_add(std::move(tie));
    ASSERT_EQ(ranked.size(), 101u);
    EXPECT_EQ(ranked[2]->player_name, "P2");
    EXPECT_EQ(ranked[3].get(), tied);
    EXPECT_EQ(scores_load().size(), 100u);
    EXPECT_EQ(scores_load().back()->player_name, "P98");

    // Below all of them: listed last, not saved.
    score_ptr low = entry("Low", 1);
    const score_t* lowest = low.get();
    // A score of 1 is ranked 101st and shown at the end, but the saved file is unchanged.
    ranked = score_add(std::move(low));
    ASSERT_EQ(ranked.size(), 101u);
    EXPECT_EQ(ranked.back().get(), lowest);
    const score_list kept = scores_load();
    EXPECT_EQ(kept.size(), 100u);
    EXPECT_EQ(kept.back()->player_name, "P98");

    // Around the 101st entry the listing starts at rank 96 and ends at rank 100. The unranked
    // entry gets the "did not make it" line instead of a number.
    const std::string text = scores_to_string(ranked, lowest);
    EXPECT_EQ(text.find("95) "), std::string::npos);
    EXPECT_EQ(text.find("96) "), 0u);
    EXPECT_NE(text.find("100) "), std::string::npos);
    EXPECT_EQ(text.find("101) "), std::string::npos);
    EXPECT_NE(text.find("]\n\nWith a score of 1, this performance did not make it into the top 100 of the Morvu "
                        "Hall of Fame.\n"),
              std::string::npos);
}

TEST_F(HallOfFame, ListingAroundAnEntryHighlightsIt)
{
    score_list list;
    for (int i = 0; i < 8; i++)
        list.push_back(entry("P" + std::to_string(i + 1), static_cast<std::uint64_t>(100 - i)));
    // Rank 2 becomes a male killed by a jackal on dlevel 12. Its second line shows "volcano lvl.
    // V2", while dlevel 2 elsewhere shows "caverns lvl. D2".
    list[1]->sex = PS_MALE;
    list[1]->cod = PD_MONSTER;
    list[1]->cause = MT_JACKAL;
    list[1]->dlevel = 12;

    const std::string around = scores_to_string(list, list[1].get());
    // The listing around rank 2 begins at rank 1 and ends at rank 5. Only the marked entry is
    // wrapped in `EMPH` and `end`.
    EXPECT_EQ(around.substr(0, around.find("\n", around.find("\n") + 1) + 1),
              " 1)     100 P1 (f), quit the game.\n"
              "            [exp. level 3, caverns lvl. D2, 7/20 hp, difficulty 1]\n");
    EXPECT_NE(around.find("`EMPH` 2)      99 P2 (m), killed by a jackal.\n"
                          "            [exp. level 3, volcano lvl. V2, 7/20 hp, difficulty 1]`end`\n 3) "),
              std::string::npos)
        << around;
    EXPECT_NE(around.find(" 5) "), std::string::npos);
    EXPECT_EQ(around.find(" 6) "), std::string::npos);
    EXPECT_EQ(around.find("`EMPH`"), around.rfind("`EMPH`"));

    // The end of the list and the town; without an entry the whole list, unmarked.
    list[7]->dlevel = 0;
    // Around the last entry, rank 8, the listing starts at rank 5. dlevel 0 is written as "Town".
    const std::string last = scores_to_string(list, list[7].get());
    EXPECT_EQ(last.find(" 5) "), 0u);
    EXPECT_NE(last.find("[exp. level 3, Town, 7/20 hp, difficulty 1]`end`\n"), std::string::npos);
    // With no entry to mark, the whole list is printed with no markup, and an empty list gives an
    // empty string.
    const std::string all = scores_to_string(list, nullptr);
    EXPECT_NE(all.find(" 8) "), std::string::npos);
    EXPECT_EQ(all.find('`'), std::string::npos);
    EXPECT_EQ(scores_to_string({}, nullptr), "");
}

TEST_F(HallOfFame, DeathDescriptions)
{
    // Each row gives the cod, the cause, the sex and the expected short description. The sex
    // decides the pronouns. A cause that does not fit its cod, such as PD_SPELL with SP_MAX, falls
    // back to "got killed."
    const struct {
        player_cod cod;
        std::uint32_t cause;
        player_sex sex;
        const char* text;
    } cases[] = {
        {PD_EFFECT, ET_DEC_DEX, PS_MALE, "Al (m), killed by clumsiness."},
        {PD_EFFECT, ET_DEC_STR, PS_FEMALE, "Al (f), killed by enfeeblement."},
        {PD_EFFECT, ET_POISON, PS_FEMALE, "Al (f), killed by poison."},
        {PD_LASTLEVEL, 0, PS_MALE, "Al (m), passed away. He left his body."},
        {PD_LASTLEVEL, 0, PS_FEMALE, "Al (f), passed away. She left her body."},
        {PD_MONSTER, MT_GIANT_BAT, PS_FEMALE, "Al (f), killed by a giant bat."},
        {PD_SPHERE, 0, PS_MALE, "Al (m), killed by a sphere of destruction."},
        {PD_TRAP, TT_ARROW, PS_MALE, "Al (m), killed by an arrow trap."},
        {PD_TRAP, TT_TRAPDOOR, PS_MALE, "Al (m), killed by falling through a trapdoor."},
        {PD_MAP, LT_DEEPWATER, PS_MALE, "Al (m), killed by deep water."},
        {PD_SPELL, SP_MFI, PS_MALE, "Al (m), blasted himself away with the spell \"magic fire\"."},
        {PD_SPELL, SP_PRO, PS_FEMALE, "Al (f), blasted herself away with the spell \"protection\"."},
        {PD_SPELL, SP_MAX, PS_FEMALE, "Al (f), got killed."},
        {PD_CURSE, IT_POTION, PS_MALE, "Al (m), killed by a cursed potion."},
        {PD_SOBJECT, LS_FOUNTAIN, PS_MALE, "Al (m), killed by toxic water from a fountain."},
        {PD_SOBJECT, LS_STAIRSDOWN, PS_MALE, "Al (m), killed by falling down a staircase."},
        {PD_STUCK, 0, PS_MALE, "Al (m), got stuck in solid rock."},
        {PD_DROWNED, 0, PS_MALE, "Al (m), killed."},
        {PD_MELTED, 0, PS_FEMALE, "Al (f), killed."},
        {PD_GENOCIDE, 0, PS_MALE, "Al (m), genocided himself."},
        {PD_GENOCIDE, 0, PS_FEMALE, "Al (f), genocided herself."},
        {PD_TOO_LATE, 0, PS_MALE, "Al (m), returned with the potion too late."},
        {PD_WON, 0, PS_FEMALE, "Al (f), returned in time with the cure."},
        {PD_LOST, 0, PS_MALE, "Al (m), could not find the potion in time."},
        {PD_QUIT, 0, PS_MALE, "Al (m), quit the game."},
        {PD_RICOCHET, 0, PS_MALE, "Al (m), killed by his own ricocheting shot."},
        {PD_RICOCHET, 0, PS_FEMALE, "Al (f), killed by her own ricocheting shot."},
    };
    for (const auto& c : cases) {
        score_ptr s = entry("Al", 1, c.cod, c.cause);
        s->sex = c.sex;
        // player_cod_string names the cod in the failure message, so a failing row can be told
        // apart.
        EXPECT_EQ(score_death_description(*s, false), c.text) << player_cod_string(c.cod);
    }

    score_ptr dead = entry("Ann", 123, PD_MONSTER, MT_JACKAL);
    dead->dlevel = 3;
    dead->dlevel_max = 5;
    dead->hp = -2;
    dead->hp_max = 40;
    dead->difficulty = 2;
    // The long form adds the level, the deepest level, the hit points, the score and the
    // difficulty around the cause. The pronoun "She" comes from the entry's sex.
    EXPECT_EQ(score_death_description(*dead, true),
              "Ann (f), killed on level D3 (max. D5) with -2 and a maximum of 40 hp by a jackal. "
              "She has scored 123 points, with the difficulty set to 2.");

    score_ptr won = entry("Ben", 60000, PD_WON);
    won->sex = PS_MALE;
    won->dlevel = 0;
    won->dlevel_max = 0;
    EXPECT_EQ(score_death_description(*won, true),
              "Ben (m), returned in time with the cure on level Town. He has scored 60000 points, with the "
              "difficulty set to 1.");

    // A name is text: its backticks are escaped, and a printf directive stays as it is.
    score_ptr odd = entry("%s`EMPH`", 1);
    EXPECT_EQ(score_death_description(*odd, false), "%s``EMPH`` (f), quit the game.");
}

TEST_F(HallOfFame, NewEntryFromTheGameAndTheScore)
{
    player* p = morvu->p.get();
    empty_pack(p);
    morvu->difficulty = 2;
    morvu->gtime = 10000;
    p->bank_account = 300;
    p->outstanding_taxes = 50;
    p->experience = 40;
    p->hp = -3;
    p->pos.z = 4;
    p->stats.deepest_level = 6;
    p->stats.max_level = 5;
    inv_add(&p->inventory, item_new(IT_GOLD, 25));
    item* ring = item_new(IT_RING, 0);
    inv_add(&p->inventory, ring);
    item* stored = item_new(IT_AMULET, 0);
    inv_add(&morvu->player_home, stored);
    // The score is pack gold plus bank balance minus taxes plus the price of every item, at home
    // or carried, plus experience. Here that is 25 + 300 - 50 + the two prices + 40.
    const std::int64_t worth = 25 + 300 - 50 + item_price(ring) + item_price(stored) + 40;

    EXPECT_EQ(player_calc_score(p, false), static_cast<std::uint64_t>(worth));
    // Winning adds 60000 while gtime is within TIMELIMIT. At TIMELIMIT + 5 the same win scores
    // only worth.
    EXPECT_EQ(player_calc_score(p, true), static_cast<std::uint64_t>(worth + 60000));
    morvu->gtime = TIMELIMIT + 5;
    EXPECT_EQ(player_calc_score(p, true), static_cast<std::uint64_t>(worth));
    // Debts larger than everything owned bring the score down to 0, not below it.
    p->outstanding_taxes = 1000000;
    EXPECT_EQ(player_calc_score(p, false), 0u) << "debts never make a score negative";
    p->outstanding_taxes = 50;
    morvu->gtime = 10000;

    // score_new takes moves from gtime (10000), dlevel from pos.z (4), dlevel_max from
    // stats.deepest_level (6) and level_max from stats.max_level (5).
    const score_ptr s = score_new(morvu, PD_WON, 0);
    EXPECT_EQ(s->player_name, "Tester");
    EXPECT_EQ(s->sex, PS_FEMALE);
    EXPECT_EQ(s->score, static_cast<std::uint64_t>(worth + 60000));
    EXPECT_EQ(s->moves, 10000u);
    EXPECT_EQ(s->hp, -3);
    EXPECT_EQ(s->dlevel, 4u);
    EXPECT_EQ(s->dlevel_max, 6u);
    EXPECT_EQ(s->level_max, 5u);
    EXPECT_EQ(s->difficulty, 2u);
    EXPECT_EQ(s->time_start, morvu->time_start);
    EXPECT_GE(s->time_end, s->time_start);
}

} // namespace
