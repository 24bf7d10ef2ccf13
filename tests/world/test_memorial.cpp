// The memorial: its text, the saved file with its refusals, and the record of a finished game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dungeon/map.h"
#include "items/container.h"
#include "items/items.h"
#include "player/player.h"
#include "spells/spells.h"
#include "support/game_fixture.h"
#include "support/scripted_ask.h"
#include "support/world.h"
#include "world/memorial.h"
#include "world/savegame.h"
#include "world/scores.h"

namespace {

// Fixture with an empty pack and memorials written into the temporary directory docs; TearDown
// drops that override before the game is torn down.
class Memorial : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        p = morvu->p.get();
        empty_pack(p);
        memorial_directory_override(docs.path());
    }
    void TearDown() override
    {
        memorial_directory_override(std::nullopt);
        game_test::TearDown();
    }

    // The memorial of a game ended by cod, alone in the hall of fame.
    std::string memorial(player_cod cod = PD_MONSTER, std::uint32_t cause = MT_JACKAL)
    {
        // The score is the only entry of the list, and mine points at it so that it can be named
        // as the player's own; entries keeps the list after the call so tests can compare with
        // entries[0].
        score_ptr s = score_new(morvu, cod, static_cast<int>(cause));
        const score_t* mine = s.get();
        score_list list;
        list.push_back(std::move(s));
        std::string text = memorial_create(p, *mine, list);
        entries = std::move(list);
        return text;
    }

    static std::string section(const std::string& text, const std::string& title)
    {
        // The section runs from the "`end`" and blank line after the title marker, seven
        // characters skipped, up to the next title or the end of the text; empty when no such
        // title exists.
        const std::size_t at = text.find("`TITLE`-- " + title + " ");
        if (at == std::string::npos)
            return "";
        const std::size_t start = text.find("`end`\n\n", at) + 7;
        const std::size_t next = text.find("\n\n`TITLE`", start);
        return text.substr(start, next == std::string::npos ? std::string::npos : next - start);
    }

    player* p = nullptr;
    temp_dir docs;
    score_list entries;
};

// Title and dashes together take 35 columns: "Attributes" has 10 characters and 25 dashes, "Known
// Spells" 12 and 23, an empty title 35 dashes; the 34-character title still gets 3.
TEST_F(Memorial, TitlesHaveDashesToThirtyFiveColumns)
{
    const struct {
        const char* title;
        std::size_t dashes;
    } cases[] = {{"Attributes", 25}, {"Known Spells", 23}, {"A title of thirty-four characters.", 3}, {"", 35}};
    for (const auto& c : cases) {
        std::string t = "x";
        memorial_append_title(t, c.title);
        EXPECT_EQ(t, "x\n\n`TITLE`-- " + std::string(c.title) + " " + std::string(c.dashes, '-') + "`end`\n\n");
    }
}

TEST_F(Memorial, DeathInTownTellsDeedsAndMoney)
{
    p->pos = pos_new(30, 8, 0);
    p->sex = PS_MALE;
    // 30001 turns are told as 301 mobuls here, and 100 turns as 1 mobul in ReturnWordingAndTaxes.
    morvu->gtime = 30001;
    p->stats.spells_cast = 1;
    p->stats.potions_quaffed = 2;
    p->stats.books_read = 0;
    p->stats.scrolls_read = 5;
    // Two protections are written "twice" and the bank's 7 gold as "seven".
    p->stats.life_protected = 2;
    p->bank_account = 7;
    p->stats.gold_found = 80;
    p->stats.gems_sold = 1;
    p->stats.gold_sold_gems = 30;
    p->stats.items_sold = 3;
    p->stats.gold_sold_items = 40;
    p->stats.gold_bank_interest = 2;
    p->stats.items_bought = 1;
    p->stats.gold_spent_shop = 11;
    p->stats.gold_spent_id_repair = 12;
    p->stats.gold_spent_donation = 13;
    p->stats.gold_spent_college = 14;
    p->outstanding_taxes = 9;
    const std::string text = memorial();

    // rfind(x, 0) == 0 checks that the text begins with x: the death, the hall of fame with this
    // score marked, then the length of the search.
    EXPECT_EQ(text.rfind(score_death_description(*entries[0], true) + "\n\n" + scores_to_string(entries, entries[0].get())
                             + "\nHe died after searching for the potion for 301 mobuls. ",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("He cast 1 spell, quaffed 2 potions, and read 0 books and 5 scrolls.\n"
                        "His life was protected twice.\n"
                        "He had seven gold on his bank account when he died.\n"
                        "He found 80 gold in the caverns, sold 1 gem for 30 and 3 other items for 40 gold, and earned "
                        "2 gold as bank interest.\n"
                        "He bought 1 item for 11 gold, spent 12 on item identification or repair, donated 13 gold to "
                        "charitable causes, and invested 14 gold in his personal education. He owed the tax office 9 "
                        "gold.\n\n`TITLE`-- Attributes"),
              std::string::npos)
        << text;
    // Counts of zero leave their sentences out, a death on level 0 gives no level map, and an
    // empty pack, no spells and no genocide leave their sections out, while the creatures section
    // still shows its total.
    EXPECT_EQ(text.find("wasted"), std::string::npos);
    EXPECT_EQ(text.find("vandalism"), std::string::npos);
    EXPECT_EQ(text.find("The current level"), std::string::npos);
    EXPECT_EQ(section(text, "Creatures vanquished"), "\n  0 total\n");
    EXPECT_EQ(text.find("Genocided creatures"), std::string::npos);
    EXPECT_EQ(text.find("Known Spells"), std::string::npos);
    EXPECT_EQ(text.find("Items in pack"), std::string::npos);
}

TEST_F(Memorial, ReturnWordingAndTaxes)
{
    // Owed and paid taxes, paid only, or neither: in the last case the paragraph ends after the
    // education sentence.
    const struct {
        std::uint32_t owed, paid;
        const char* tail;
    } taxes[] = {
        {5, 6, " She owed the tax office 5 gold and paid 6 gold taxes.\n"},
        {0, 6, " She paid 6 gold taxes.\n"},
        {0, 0, " personal education.\n"},
    };
    p->pos = pos_new(30, 8, 0);
    p->bank_account = 0;
    morvu->gtime = 100;
    p->stats.weapons_wasted = 1;
    p->stats.vandalism = 2;
    for (const auto& t : taxes) {
        p->outstanding_taxes = t.owed;
        p->stats.gold_spent_taxes = t.paid;
        // PD_WON turns "died" into "returned" and "when he died" into "when she returned home";
        // the fixture's player is female.
        const std::string text = memorial(PD_WON, 0);
        EXPECT_NE(text.find("\nShe returned after searching for the potion for 1 mobul. "), std::string::npos);
        EXPECT_NE(text.find("\nShe wasted 1 weapon in combat.\nShe committed 2 acts of vandalism.\n"),
                  std::string::npos);
        EXPECT_NE(text.find("\nShe had no gold on her bank account when she returned home."), std::string::npos);
        EXPECT_NE(text.find(std::string(t.tail) + "\n`TITLE`-- Attributes"), std::string::npos) << t.tail;
    }
}

TEST_F(Memorial, SectionsOfTheCharacter)
{
    // The player stands on a floored level 3, so its map is dumped.
    map* m = game_map(morvu, 3);
    clear_to_floor(m);
    p->pos = pos_new(10, 5, 3);
    // Strength 14 against 12 at the start shows as +2, dexterity 9 against 10 as -1.
    p->strength = 14;
    p->stats.str_orig = 12;
    p->dexterity = 9;
    p->stats.dex_orig = 10;
    p->known_spells = {spell{SP_MFI, 2, 5}, spell{SP_PRO, 1, 0}};
    p->stats.monsters_killed[MT_JACKAL] = 3;
    p->stats.monsters_killed[MT_GIANT_BAT] = 1;
    morvu->monster_genocided[MT_GNOME] = 1;

    item* ring = item_new(IT_RING, 0);
    ring->bonus = 2;
    ring->blessed = 1;
    inv_add(&p->inventory, ring);
    // The bag holds the potion, and the armour is worn in the suit slot.
    item* bag = item_new(IT_CONTAINER, 0);
    inv_add(&p->inventory, bag);
    item* potion = item_new(IT_POTION, 0);
    inv_add(&bag->content, potion);
    item* worn = item_new(IT_ARMOUR, 0);
    inv_add(&p->inventory, worn);
    p->eq_suit = worn->oid;
    // Twelve timed messages and one more; the section keeps messages 3 to 12 and "now".
    for (int turn = 1; turn <= 12; turn++) {
        log_add_entry(morvu->log.get(), "message %d", turn);
        log_set_time(morvu->log.get(), static_cast<std::uint32_t>(turn));
    }
    log_add_entry(morvu->log.get(), "now");

    const std::string text = memorial();
    EXPECT_EQ(section(text, "The current level"), map_dump(m, p->pos));
    EXPECT_EQ(section(text, "Attributes").rfind("Strength:          14 (+2)\nDexterity:         9 (-1)\nConstitution:      ", 0),
              0u);
    EXPECT_EQ(section(text, "Known Spells"), "Magic fire               (lvl.  2):   5\n"
                                             "Protection               (lvl.  1):   0\n");
    EXPECT_EQ(section(text, "Equipment"), player_equipment_list(p));
    // Blessing and bonus of the pack's items are now known; worn ones are listed as equipment only.
    EXPECT_TRUE(ring->blessed_known && ring->bonus_known && potion->blessed_known);
    // The bag's content is listed under it, indented by four spaces, and the worn armour is not
    // listed.
    EXPECT_EQ(section(text, "Items in pack"), item_describe_gc(ring, player_item_known(p, ring), false, false, GC_ACC)
                                                  + "\n" + item_describe_gc(bag, false, false, false, GC_ACC) + "\n    "
                                                  + item_describe_gc(potion, player_item_known(p, potion), false, false, GC_ACC)
                                                  + "\n");
    // Kinds are sorted by name, plural when more than one was killed, then a blank line and the
    // total.
    EXPECT_EQ(section(text, "Creatures vanquished"), "  1 Giant bat\n  3 Jackals\n\n  4 total\n");
    EXPECT_EQ(section(text, "Genocided creatures"), "Gnomes\n");
    std::string last;
    for (int turn = 3; turn <= 12; turn++)
        last += "message " + std::to_string(turn) + "\n";
    EXPECT_EQ(section(text, "Last messages"), last + "now\n");
}

// The pack is named as the equipment is, as far as the player knows: a kind not found out
// keeps its secret, and gold has no blessing to tell. No line ends in a blank.
TEST_F(Memorial, ThePackIsNamedAsThePlayerKnowsIt)
{
    p->pos = pos_new(30, 8, 0);
    // With no ring kind identified, player_item_known is false for the ring.
    p->identified_rings.fill(0);
    item* ring = item_new(IT_RING, 0);
    inv_add(&p->inventory, ring);
    item* gold = item_new(IT_GOLD, 113);
    inv_add(&p->inventory, gold);
    ASSERT_FALSE(player_item_known(p, ring));

    const std::string text = memorial();
    const std::string pack = section(text, "Items in pack");
    EXPECT_EQ(pack.find(item_describe_gc(ring, true, false, false, GC_ACC)), std::string::npos) << pack;
    EXPECT_NE(pack.find(item_describe_gc(ring, false, false, false, GC_ACC)), std::string::npos) << pack;
    EXPECT_NE(pack.find("113 gold"), std::string::npos) << pack;
    EXPECT_EQ(pack.find("uncursed gold"), std::string::npos) << pack;
    EXPECT_EQ(text.find(" \n"), std::string::npos) << text;
    EXPECT_NE(text.back(), ' ');
}

// The default file name keeps at most 36 characters before ".txt", counted as UTF-8 characters: 45
// a's keep 36, an é first is kept as one character before 35 b's, and a slash becomes an
// underscore.
TEST_F(Memorial, DefaultNameFitsTheInput)
{
    const struct {
        std::string name, file;
    } cases[] = {
        {"Ann", "Ann.txt"},
        {std::string(45, 'a'), std::string(36, 'a') + ".txt"},
        {std::string(40, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", std::string(36, 'a') + ".txt"},
        {"\xc3\xa9" + std::string(44, 'b'), "\xc3\xa9" + std::string(35, 'b') + ".txt"},
        {"a/b", "a_b.txt"},
    };
    for (const auto& c : cases) {
        p->name = c.name;
        EXPECT_EQ(memorial_default_name(p), c.file);
        EXPECT_LE(utf8_length(memorial_default_name(p)), static_cast<std::size_t>(memorial_name_max));
    }
}

TEST_F(Memorial, SavedFileIsPlainWrappedText)
{
    // A name with markup and format signs, which must reach the file as typed; the player answers
    // the offered name with "Tess.txt".
    p->name = "Tess `EMPH` %s %n";
    const std::string text = memorial();
    scripted_ask ask;
    ask.texts = {"Tess.txt"};
    ASSERT_TRUE(memorial_save(p, text));
    EXPECT_EQ(ask.text_values, std::vector<std::string>{"Tess `EMPH` %s %n.txt"});
    EXPECT_NE(ask.asked.back().find((docs.path() / "Tess.txt").string()), std::string::npos) << "told where";

    const std::string saved = docs.read("Tess.txt");
    EXPECT_EQ(saved, str_prepare_for_saving(text));
    EXPECT_EQ(saved.rfind("Tess `EMPH` %s %n (f), killed on level ", 0), 0u) << "the name as it was typed";
    EXPECT_NE(saved.find("-- Attributes -------------------------\r\n"), std::string::npos);
    std::size_t start = 0;
    // Walks the CR LF lines: no bare LF is left inside one, and a line longer than 78 columns is
    // allowed only when it has no space past its first two characters to wrap at.
    for (std::size_t end; (end = saved.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = saved.substr(start, end - start);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_TRUE(line.size() <= 78 || line.find(' ', 2) == std::string::npos) << line;
    }
    // start lands on the size only when the text ends in CR LF.
    EXPECT_EQ(start, saved.size()) << "every line ends in CR LF";
}

TEST_F(Memorial, SavingRefusesWhatIsNotAPlainNewFile)
{
    // An existing file, a directory, a symlink to the file and a named pipe, each a name that must
    // be refused.
    docs.write("taken.txt", "old");
    std::filesystem::create_directory(docs.path() / "dir");
    std::filesystem::create_symlink(docs.file("taken.txt"), docs.path() / "link");
    ASSERT_EQ(mkfifo(docs.file("pipe").c_str(), 0600), 0);

    const struct {
        const char* name;
        const char* told;
    } refused[] = {
        {"a/b", "A file name cannot contain \"/\""},
        {"../up", "A file name cannot contain \"/\""},
        {".", "\".\" is not a name for a file."},
        {"..", "\"..\" is not a name for a file."},
        {"  ", "is not a name for a file."},
        {"link", "File is a symlink. I won't overwrite those..."},
        {"dir", "There is a directory with the name you gave. Thus I can't write the file."},
        {"pipe", "There is something other than a file with the name you gave."},
    };
    // Each bad name is answered with an error, then the default name is offered again and the
    // prompt, with no more answers scripted, is given up.
    for (const auto& r : refused) {
        scripted_ask ask;
        ask.texts = {r.name};
        EXPECT_FALSE(memorial_save(p, "text"));
        ASSERT_GE(ask.asked.size(), 3u) << r.name;
        EXPECT_EQ(ask.asked[1], "Error") << r.name;
        EXPECT_NE(ask.asked[2].find(r.told), std::string::npos) << r.name << ": " << ask.asked[2];
        EXPECT_EQ(ask.text_values, (std::vector<std::string>{"Tester.txt", "Tester.txt"})) << r.name;
    }
    // The existing file is untouched, and "../up" created nothing next to the directory.
    EXPECT_EQ(docs.read("taken.txt"), "old");
    EXPECT_FALSE(std::filesystem::exists(docs.path().parent_path() / "up"));

    // An existing file: refused, offered again, then kept when the player gives up.
    {
        scripted_ask ask;
        ask.texts = {"taken.txt"};
        ask.yesno = {false};
        EXPECT_FALSE(memorial_save(p, "text"));
        EXPECT_EQ(ask.text_values, (std::vector<std::string>{"Tester.txt", "taken.txt"}));
        EXPECT_EQ(docs.read("taken.txt"), "old");
    }
    // Overwritten once confirmed, shorter content leaving nothing of the old.
    {
        scripted_ask ask;
        ask.texts = {"taken.txt"};
        ask.yesno = {true};
        // The shorter text replaces the old one whole and gets its CR LF.
        EXPECT_TRUE(memorial_save(p, "n"));
        EXPECT_EQ(docs.read("taken.txt"), "n\r\n");
    }
    // Cancelled at once: no file.
    {
        // No answer is scripted, so the first prompt is given up.
        scripted_ask ask;
        EXPECT_FALSE(memorial_save(p, "text"));
        EXPECT_FALSE(std::filesystem::exists(docs.path() / "Tester.txt"));
    }
}

TEST_F(Memorial, FinishedGameIsRecordedOutsideWizardMode)
{
    docs.write("placeholder", "");
    // A save that must be gone once the game is recorded.
    ASSERT_TRUE(game_save(morvu)) << "a save of this game, which its end deletes";
    {
        scripted_ask ask;
        ask.yesno = {true};
        ask.texts = {"end.txt"};
        // The game is recorded and its save gone before anything of the ending is shown.
        const std::string text = player_game_record(p, PD_MONSTER, MT_JACKAL);
        // Recording asks nothing, and leaves one score and no save behind.
        EXPECT_TRUE(ask.asked.empty());
        EXPECT_EQ(scores_load().size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(userdir.file("morvu.sav")));
        player_game_memorial(p, PD_MONSTER, text);
        // The memorial then shows the R. I. P. screen, the death line and the question about a
        // memorial file, which is answered with end.txt.
        EXPECT_EQ(ask.asked.front(), "R. I. P.");
        EXPECT_EQ(ask.asked.at(1).rfind("Tester (f), killed on level ", 0), 0u);
        EXPECT_EQ(ask.asked.at(2), "Do you want to save a memorial file for your character?");
    }
    EXPECT_EQ(scores_load().size(), 1u);
    EXPECT_EQ(docs.read("end.txt").rfind("Tester (f), killed on level ", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(userdir.file("morvu.sav")));

    ASSERT_TRUE(game_save(morvu)) << "a save of this game, which its end deletes";
    // In wizard mode nothing is asked and no score is added, but the save is still deleted.
    morvu->wizard = true;
    {
        scripted_ask ask;
        player_game_memorial(p, PD_WON, player_game_record(p, PD_WON, 0));
        EXPECT_TRUE(ask.asked.empty());
    }
    EXPECT_EQ(scores_load().size(), 1u) << "a wizard's game enters no score";
    EXPECT_FALSE(std::filesystem::exists(userdir.file("morvu.sav")));
}

} // namespace
