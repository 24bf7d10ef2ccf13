// The saved game: its format, a game that survives saving and loading, refused and old saves,
// the lock, failed saves, and what happens to the file at the end of a game.
#include <sys/file.h>

#include <functional>

#include "monsters/monster_attack.h"
#include "world/savegame_support.h"

namespace {

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

json saved_json()
{
    return json::parse(*savegame_decompress(file_bytes(morvu_savefile)));
}

void write_json(const json& object)
{
    write_bytes(morvu_savefile, savegame_compress(object.dump(1, '\t')));
}

json without_log(json object)
{
    object.erase("log");
    return object;
}

} // namespace

class SaveRoundTrip : public savegame_test {};

// Several games played a while: the loaded game is the saved one, byte for byte, and it
// goes on as the game would have gone on without the interruption.
TEST_F(SaveRoundTrip, LoadedGamesAreTheSavedGamesAndPlayOnAlike)
{
    for (std::uint32_t seed : {7u, 19u, 42u}) {
        SCOPED_TRACE(seed);
        morvu = game_destroy(morvu);
        rand_set_state({seed, 5, 9, 13});
        game_init(test_config);
        fill_pack(morvu->p.get());
        // Tough enough to outlive any blow of these turns.
        morvu->p->hp_max = 5000;
        ASSERT_TRUE(play_randomly(300));
        morvu->spheres.push_back(sphere_new(pos_new(20, 8, 3), nullptr, 50));
        ASSERT_TRUE(game_save(morvu));
        EXPECT_FALSE(morvu->monsters.empty());
        EXPECT_FALSE(morvu->effects.empty());
        EXPECT_GT(inv_length(morvu->store_stock.get()), 0u);
        const std::string saved = game_text();
        const std::string file = file_bytes(morvu_savefile);
        const rand_state state = rand_get_state();

        config.no_autosave = true;
        ASSERT_TRUE(play_randomly(150));
        const json uninterrupted = without_log(game_serialize(morvu));

        write_bytes(morvu_savefile, file);
        ASSERT_TRUE(read_save_file(morvu_savefile));
        EXPECT_EQ(first_difference(game_text(), saved), "");
        EXPECT_EQ(rand_get_state(), state);
        player_update_fov(morvu->p.get());
        ASSERT_TRUE(play_randomly(150));
        EXPECT_EQ(first_difference(without_log(game_serialize(morvu)).dump(1, '\t'), uninterrupted.dump(1, '\t')), "");
        config.no_autosave = false;
    }
}

// Loading through the start of a game: identifiers continue where the saved game stood,
// the log's stored turn is closed and the game greets the player back.
TEST_F(SaveRoundTrip, LoadingContinuesIdentifiersAndGreetsThePlayer)
{
    fill_pack(morvu->p.get());
    log_add_entry(morvu->log.get(), "%s", "A message of the saved turn.");
    ASSERT_TRUE(game_save(morvu));
    const std::uint32_t items = morvu->item_max_id, monsters = morvu->monster_max_id;
    const std::uint32_t gtime = morvu->gtime;
    morvu = game_destroy(morvu);
    try { game_init(test_config); } catch (const savegame_error& e) { FAIL() << e.message; }

    EXPECT_EQ(morvu->item_max_id, items);
    EXPECT_EQ(morvu->monster_max_id, monsters);
    EXPECT_TRUE(morvu->player_stats_set);
    EXPECT_EQ(item_new(IT_GOLD, 0)->oid, items + 1);
    ASSERT_FALSE(morvu->log->entries.empty());
    EXPECT_EQ(morvu->log->entries.back().gtime, gtime);
    EXPECT_NE(morvu->log->entries.back().message.find("A message of the saved turn."), std::string::npos);
    EXPECT_EQ(morvu->log->buffer, "Welcome back to Morvu 0.8.0! For a list of commands, press '?'.");
}

class SaveFormat : public savegame_test {};

TEST_F(SaveFormat, FileIsFormattedJsonInGzipWithKeysInTheirOrder)
{
    morvu->wizard = true;
    morvu->cure_dianthr_created = true;
    morvu->spheres.push_back(sphere_new(pos_new(20, 8, 1), morvu->p.get(), 50));
    ASSERT_TRUE(game_save(morvu));
    const std::string data = file_bytes(morvu_savefile);
    ASSERT_GE(data.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(data[1]), 0x8b);
    const std::string text = *savegame_decompress(data);
    EXPECT_EQ(text.substr(0, 20), "{\n\t\"morvu_version\": ");

    const json object = json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    const std::vector<std::string> expected = {
        "morvu_version", "time_start", "gtime", "difficulty", "rng_state", "maps", "amulet_created",
        "armour_created", "weapon_created", "cure_dianthr_created", "amulet_material_mapping",
        "potion_desc_mapping", "ring_material_mapping", "scroll_desc_mapping", "book_desc_mapping",
        "monster_genocided", "item_max_id", "effect_max_id", "monster_max_id", "wizard", "store_stock", "monastery_stock", "log", "player", "items", "effects",
        "monsters", "spheres"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(object["spheres"][0].size(), 3u) << "a sphere of the player's has no owner key";
}

// Each monster on a cell appears as its identifier there and as an object; a cell
// keeps its base type only where it differs from the type.
TEST_F(SaveFormat, CellsNameTheirMonstersAndOnlyDifferentBaseTypes)
{
    map* m = game_map(morvu, 2);
    clear_to_floor(m);
    const std::uint32_t mon = place_monster(pos_new(5, 5, 2), MT_ORC)->oid;
    map_tile_at(m, pos_new(6, 5, 2))->base_type = LT_FLOOR;
    map_tile_at(m, pos_new(7, 5, 2))->base_type = LT_GRASS;
    map_tile_at(m, pos_new(7, 5, 2))->timer = 3;
    ASSERT_TRUE(game_save(morvu));
    const json grid = saved_json()["maps"][2]["grid"];
    const auto cell = [&](int x, int y) { return grid[static_cast<std::size_t>(y * MAP_MAX_X + x)]; };
    EXPECT_EQ(cell(5, 5), json::parse(strf(R"({"type": "LT_FLOOR", "monster": %u})", mon)));
    EXPECT_EQ(cell(6, 5), json::parse(R"({"type": "LT_FLOOR"})"));
    EXPECT_EQ(cell(7, 5), json::parse(R"({"type": "LT_FLOOR", "base_type": "LT_GRASS", "timer": 3})"));

    ASSERT_TRUE(read_save_file(morvu_savefile));
    m = game_map(morvu, 2);
    ASSERT_NE(game_monster_get(morvu, mon), nullptr);
    EXPECT_EQ(map_get_monster_at(m, pos_new(5, 5, 2)), game_monster_get(morvu, mon));
    EXPECT_EQ(m->mcount, 1u);
    // The restored timer runs on.
    for (int turn = 0; turn < 3; turn++)
        map_timer(m);
    EXPECT_EQ(map_tiletype_at(m, pos_new(7, 5, 2)), LT_GRASS);
}

class SaveRefused : public savegame_test {
protected:
    // The file as a test case leaves it, offered with the answer given.
    void start_with(const std::string& data, bool agree)
    {
        write_bytes(morvu_savefile, data);
        morvu = game_destroy(morvu);
        scripted_ask ask;
        ask.yesno = {agree};
        if (agree) {
            game_init(test_config);
        } else {
            EXPECT_THROW(
                {
                    try {
                        game_init(test_config);
                    } catch (const savegame_error& error) {
                        EXPECT_EQ(error.message,
                                  "Save file \"" + morvu_savefile + "\" is not compatible to current version.\n");
                        throw;
                    }
                },
                savegame_error);
        }
        EXPECT_EQ(ask.asked, std::vector<std::string>{"Saved game could not be loaded. Delete and start new game?"});
    }
};

// Whatever is wrong with a save that can be read, the player is asked; on no the file stays
// as it was, on yes it goes and a new game begins.
TEST_F(SaveRefused, BadSavesAreOfferedForDeletionAndKeptOnNo)
{
    fill_pack(morvu->p.get());
    morvu->spheres.push_back(sphere_new(pos_new(20, 8, 1), morvu->p.get(), 50));
    give_effect(morvu->p.get(), ET_SPEED, 0, 40);
    ASSERT_TRUE(game_save(morvu));
    const json base = saved_json();
    const std::uint32_t pack_item = base["player"]["inventory"][0];

    using edit = std::function<void(json&)>;
    const auto as_json = [&](const edit& change) {
        json object = base;
        change(object);
        return savegame_compress(object.dump(1, '\t'));
    };
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"not JSON", savegame_compress("{\"morvu_version\": 29,")},
        {"version 28", as_json([](json& o) { o["morvu_version"] = 28; })},
        {"no player", as_json([](json& o) { o.erase("player"); })},
        {"turn as text", as_json([](json& o) { o["gtime"] = "12"; })},
        {"unknown ground", as_json([](json& o) { o["maps"][1]["grid"][0]["type"] = "LT_SWAMP"; })},
        {"unknown monster kind", as_json([](json& o) { o["monsters"][0]["type"] = "MT_DRAGON"; })},
        {"unknown item kind", as_json([](json& o) { o["items"][0]["id"] = "WT_BANANA"; })},
        {"thirteen maps", as_json([](json& o) { o["maps"].erase(13); })},
        {"maps out of order", as_json([](json& o) { std::swap(o["maps"][2], o["maps"][3]); })},
        {"short grid", as_json([](json& o) { o["maps"][4]["grid"].erase(0); })},
        {"eight amulet flags", as_json([](json& o) { o["amulet_created"].erase(0); })},
        {"mapping with a repeat", as_json([](json& o) { o["potion_desc_mapping"][2] = o["potion_desc_mapping"][3]; })},
        {"mapping out of range", as_json([](json& o) { o["scroll_desc_mapping"][0] = 25; })},
        {"zero random state", as_json([](json& o) { o["rng_state"] = {0, 0, 0, 0}; })},
        {"player off the map", as_json([](json& o) { o["player"]["position"] = pos_new(70, 3, 1).val(); })},
        {"item held twice", as_json([&](json& o) { o["store_stock"].push_back(pack_item); })},
        {"missing item", as_json([](json& o) { o["player"]["inventory"].push_back(999999); })},
        {"potion as weapon",
         as_json([&](json& o) {
             o["items"].push_back({{"oid", 999999}, {"type", "IT_POTION"}, {"id", "PO_WATER"}, {"bonus", 0}, {"count", 1}});
             o["player"]["eq_weapon"] = 999999;
         })},
        {"missing effect", as_json([](json& o) { o["player"]["effects"].push_back(999999); })},
        {"effect of a missing item", as_json([](json& o) { o["effects"][0]["item"] = 999999; })},
        {"cell naming no monster", as_json([](json& o) { o["maps"][5]["grid"][70]["monster"] = 999999; })},
        {"monster off its cell",
         as_json([](json& o) {
             auto& m = o["monsters"][0];
             m["pos"] = m["pos"].get<std::uint32_t>() == pos_new(1, 1, 5).val() ? pos_new(2, 1, 5).val()
                                                                                : pos_new(1, 1, 5).val();
         })},
        {"dead monster", as_json([](json& o) { o["monsters"][0]["hp"] = 0; })},
        {"sphere going nowhere", as_json([](json& o) { o["spheres"][0]["dir"] = 5; })},
        {"spell known twice",
         as_json([](json& o) {
             o["player"]["known_spells"] = {{{"id", "SP_MLE"}, {"knowledge", 1}, {"used", 0}},
                                            {{"id", "SP_MLE"}, {"knowledge", 1}, {"used", 0}}};
         })},
        {"memory of a map missing", as_json([](json& o) { o["player"]["memory"].erase(0); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_with(c.data, false);
        EXPECT_EQ(file_bytes(morvu_savefile), c.data);
    }
    // Agreeing deletes the file, whatever was wrong with it.
    for (const auto& c : {cases[0], cases[1], cases[15]}) {
        SCOPED_TRACE(c.what);
        start_with(c.data, true);
        EXPECT_EQ(morvu->gtime, 1u) << "a new game";
        EXPECT_FALSE(std::filesystem::exists(morvu_savefile));
        EXPECT_EQ(sgfd, -1);
    }
}

// After "delete and start new game" the lock is gone with the file, and the new game's
// saves make a new file of their own that loads.
TEST_F(SaveRefused, NewGameAfterDeletionSavesAFileOfItsOwn)
{
    start_with(savegame_compress("rubbish"), true);
    ASSERT_TRUE(game_save(morvu));
    EXPECT_NE(sgfd, -1);
    const std::uint32_t start = static_cast<std::uint32_t>(morvu->time_start);
    morvu = game_destroy(morvu);
    game_init(test_config);
    EXPECT_EQ(static_cast<std::uint32_t>(morvu->time_start), start);
    EXPECT_NE(morvu->log->buffer.find("Welcome back"), std::string::npos);
}

class SaveOlderForms : public savegame_test {};

// What older versions wrote, and keys they left out, still load.
TEST_F(SaveOlderForms, OldNamesShortArraysAndMissingKeysLoad)
{
    item* boots = item_new(IT_ARMOUR, AT_LGLOVES);
    item* cloak = item_new(IT_ARMOUR, AT_LGLOVES);
    const std::uint32_t boots_id = boots->oid, cloak_id = cloak->oid;
    inv_add(&morvu->p->inventory, boots);
    inv_add(&morvu->p->inventory, cloak);
    ASSERT_TRUE(game_save(morvu));
    json object = saved_json();
    for (auto& it : object["items"]) {
        if (it["oid"] == boots_id)
            it["id"] = "AT_SPEEDBOOTS";
        if (it["oid"] == cloak_id)
            it["id"] = "AT_INVISCLOAK";
    }
    // Older versions knew 36 books.
    object["book_desc_mapping"] = json::array();
    for (int i = 35; i >= 0; i--)
        object["book_desc_mapping"].push_back(i);
    object["player"].erase("godly_goodwill");
    object["monsters"][0].erase("visrange");
    const std::uint32_t monster = object["monsters"][0]["oid"];
    write_json(object);
    morvu = game_destroy(morvu);
    game_init(test_config);

    ASSERT_GT(morvu->gtime, 0u);
    EXPECT_NE(morvu->log->buffer.find("Welcome back"), std::string::npos);
    EXPECT_EQ(game_item_get(morvu, boots_id)->id, AT_LBOOTS);
    EXPECT_EQ(game_item_get(morvu, cloak_id)->id, AT_CLOAK);
    EXPECT_EQ(morvu->book_desc_mapping[0], 35);
    EXPECT_EQ(morvu->book_desc_mapping[36], 36);
    EXPECT_EQ(morvu->p->godly_goodwill, 0);
    EXPECT_EQ(game_monster_get(morvu, monster)->visrange, 5);
}

class SaveLock : public savegame_test {};

// The saved game is locked from the first save on: another program is refused with the
// lock message, and the end of the game lets the lock and the file go.
TEST_F(SaveLock, SecondProgramIsRefusedUntilTheGameEnds)
{
    ASSERT_TRUE(game_save(morvu));
    for (int save = 0; save < 2; save++) {
        const int other = open(morvu_savefile.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(other, 0);
        scripted_ask ask;
        try {
            try_locking_savegame_file(other);
            ADD_FAILURE() << "the lock was taken twice";
        } catch (const savegame_error& error) {
            EXPECT_EQ(error.message,
                      "Morvu cannot be started.\n\nCould not lock the savegame file: Resource temporarily unavailable\n");
        }
        ASSERT_FALSE(ask.asked.empty());
        EXPECT_EQ(ask.asked[0], "Error");
        // A save replaces the file and its lock.
        ASSERT_TRUE(game_save(morvu));
    }

    player_game_record(morvu->p.get(), PD_QUIT, 0);
    EXPECT_FALSE(std::filesystem::exists(morvu_savefile));
    EXPECT_EQ(sgfd, -1);
}

// A program that finds the saved game locked ends, leaving the file alone.
TEST_F(SaveLock, StartingWithALockedSaveEnds)
{
    ASSERT_TRUE(game_save(morvu));
    const std::string data = file_bytes(morvu_savefile);
    const int held = sgfd;
    // Forget the lock here, as another program would not have it.
    sgfd = -1;
    morvu = game_destroy(morvu);
    EXPECT_THROW(game_init(test_config), savegame_error);
    EXPECT_EQ(file_bytes(morvu_savefile), data);
    sgfd = held;
}

class SaveFailure : public savegame_test {};

ssize_t disk_full(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}

ssize_t half_written(int fd, const void* buf, size_t count)
{
    return write(fd, buf, count / 2 + 1) > 0 ? 0 : -1;
}

// A save that cannot be written says why in the log and leaves the last save, its lock
// and the game as they were.
TEST_F(SaveFailure, FailedSavesAreReportedAndTheOldSaveStays)
{
    ASSERT_TRUE(game_save(morvu));
    const std::string before = file_bytes(morvu_savefile);
    const int lock = sgfd;
    const std::string path = morvu_savefile;
    const std::uint32_t gtime = morvu->gtime;
    news();

    struct row {
        const char* what;
        savegame_write_fn write;
        std::string file;
        std::string told;
    };
    const row rows[] = {
        {"full disk", disk_full, path,
         "Error writing save file \"" + path + "\": No space left on device"},
        {"a write that stops", half_written, path,
         "Error writing save file \"" + path + "\": No space left on device"},
        {"no directory", nullptr, userdir.file("gone/morvu.sav"),
         "Error opening save file \"" + userdir.file("gone/morvu.sav") + "\"."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        savegame_write_function_set(r.write);
        morvu_savefile = r.file;
        EXPECT_FALSE(game_save(morvu));
        EXPECT_EQ(news(), r.told);
        EXPECT_EQ(sgfd, lock);
    }
    morvu_savefile = path;
    savegame_write_function_set(nullptr);
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_EQ(morvu->gtime, gtime);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(userdir.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"morvu.sav"}) << "no temporary file is left";
    EXPECT_TRUE(game_save(morvu));
}

class SaveEnds : public savegame_test {};

// Monsters that died during the player's action are not saved; the save loads.
TEST_F(SaveEnds, DeadMonstersAreRemovedBeforeSaving)
{
    map* m = game_map(morvu, 2);
    clear_to_floor(m);
    monster* mon = place_monster(pos_new(5, 5, 2), MT_ORC);
    const std::uint32_t id = mon->oid;
    monster_die(mon, nullptr);
    ASSERT_TRUE(game_save(morvu));
    EXPECT_EQ(game_monster_get(morvu, id), nullptr);
    ASSERT_TRUE(read_save_file(morvu_savefile));
    EXPECT_EQ(game_monster_get(morvu, id), nullptr);
}
