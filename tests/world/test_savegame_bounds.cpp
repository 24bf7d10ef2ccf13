// Saved games at the edges: numbers past their rules, identifiers near the top, effects with
// two holders, unreadable files, and the lock that a copy holds whether or not it saves.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "core/stored.h"
#include "world/invariants.h"
#include "world/savegame_support.h"

namespace {

// Reads the whole file as raw bytes through stream-buffer iterators; a file that cannot be opened
// gives an empty string.
std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::string& data)
{
    // The temporary stream is flushed and closed at the end of this statement, so the bytes are on
    // disk before the next line reads or locks the file. Truncation lets shorter data fully
    // replace a longer earlier file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

// Destroys the current game and starts from an empty one before deserializing, so each case is
// judged alone and nothing from the previous load is merged in. The return value is the loader's
// own verdict, and a successful load leaves the loaded game in morvu.
bool loads(const json& object)
{
    morvu = game_destroy(morvu);
    game_make_empty();
    return game_deserialize(object);
}

// Gives the record with identifier from in the array key the identifier to, and every
// reference to it in list the same.
void renumber(json& object, const char* key, json& list, std::uint32_t from, std::uint32_t to)
{
    // The record and every reference to it in list change together, so the save stays consistent
    // apart from the new number. Only the one list passed in is changed, so callers choose a
    // record that nothing else refers to.
    for (auto& record : object[key])
        if (record["oid"] == from)
            record["oid"] = to;
    for (auto& id : list)
        if (id == from)
            id = to;
}

// A potion in the pack, which nothing else refers to.
std::uint32_t pack_potion(const json& object)
{
    // Walks the items in file order and returns the first potion whose oid also appears in the
    // player's inventory. It returns 0 when there is none, and callers assert against that.
    for (const auto& it : object["items"])
        if (it["type"] == "IT_POTION")
            for (const auto& id : object["player"]["inventory"])
                if (id == it["oid"])
                    return it["oid"];
    return 0;
}

// A descriptor holding the lock of a directory or file, as another copy of the game would.
int lock_as_other_copy(const std::string& path)
{
    // A read-only descriptor is enough for flock. O_CLOEXEC keeps it out of any child process.
    // LOCK_NB makes a lock held elsewhere fail at once instead of blocking. In that case the
    // descriptor is closed and -1 is returned. A failed open also returns a negative value, so
    // callers cannot tell the two apart.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    // On success the caller owns the descriptor, and the lock lasts until it is closed.
    return fd;
}

} // namespace

// Every case needs something from this setup: a full pack supplies a potion, the ring carries an
// effect held by an item, the sphere covers the lifetime cases, and the speed effect gives the
// player an effect list of its own. The game is serialized once into base, and each case edits a
// copy of it.
class SaveBounds : public savegame_test {
protected:
    void SetUp() override
    {
        savegame_test::SetUp();
        player* p = morvu->p.get();
        fill_pack(p);
        item* ring = item_new(IT_RING, RT_STRENGTH);
        effect* granted = effect_new(ET_INC_STR);
        item_effect_add(ring, granted);
        // The effect's identifier is kept so that cases can list this same effect under other
        // holders.
        ring_effect = granted->oid;
        inv_add(&p->inventory, ring);
        morvu->spheres.push_back(sphere_new(pos_new(20, 8, 1), p, 50));
        give_effect(p, ET_SPEED, 0, 40);
        base = game_serialize(morvu);
        // Besides checking base, this replaces the built game with a loaded one, so every test
        // starts from a game that went through deserialization. A case that is then refused can
        // only be refused because of its own edit.
        ASSERT_TRUE(loads(base)) << "the unchanged save loads";
    }

    json base;
    std::uint32_t ring_effect = 0;
};

// Every stored number is held to the range its rule allows; the values just inside load.
TEST_F(SaveBounds, NumbersPastTheirRulesAreRefused)
{
    using edit = std::function<void(json&)>;
    // The player's first listed effect and a potion in the pack are the records that the
    // identifier cases renumber or list twice.
    const std::uint32_t effect = base["player"]["effects"][0];
    const std::uint32_t pack_item = pack_potion(base);
    ASSERT_NE(pack_item, 0u);
    // Each case has a name for the trace, an edit made to a copy of base, and whether that copy
    // must load. Pairs such as level 100 and 101, sphere lifetime 1 and 0, and item identifier
    // ID_LIMIT and ID_LIMIT + 1 pin each bound from both sides.
    const struct {
        const char* what;
        edit change;
        bool loads;
    } cases[] = {
        {"level 100", [](json& o) { o["player"]["level"] = 100; }, true},
        {"level 101", [](json& o) { o["player"]["level"] = 101; }, false},
        {"level 500", [](json& o) { o["player"]["level"] = 500; }, false},
        {"strength at the top", [](json& o) { o["player"]["strength"] = 2147483647; }, false},
        {"dexterity at the top", [](json& o) { o["player"]["dexterity"] = 2147483647; }, false},
        {"hit points at the bottom", [](json& o) { o["player"]["hp"] = -2147483647 - 1; }, false},
        {"speed at the bottom", [](json& o) { o["player"]["speed"] = -2147483647 - 1; }, false},
        {"speed at the top", [](json& o) { o["player"]["speed"] = 2147483647; }, false},
        {"movement at the top", [](json& o) { o["player"]["movement"] = 2147483647; }, false},
        {"experience at the top", [](json& o) { o["player"]["experience"] = 2147483647; }, false},
        {"item bonus at the top", [](json& o) { o["items"][0]["bonus"] = 2147483647; }, false},
        {"item bonus at the bottom", [](json& o) { o["items"][0]["bonus"] = -2147483647 - 1; }, false},
        {"item count at the top", [](json& o) { o["items"][0]["count"] = 2147483647; }, false},
        {"effect amount at the top", [](json& o) { o["effects"][0]["amount"] = 2147483647; }, false},
        {"effect amount at the bottom", [](json& o) { o["effects"][0]["amount"] = -2147483647 - 1; }, false},
        {"monster movement at the top", [](json& o) { o["monsters"][0]["movement"] = 2147483647; }, false},
        {"monster hit points at the top", [](json& o) { o["monsters"][0]["hp"] = 2147483647; }, false},
        {"sphere of lifetime 0", [](json& o) { o["spheres"][0]["lifetime"] = 0; }, false},
        {"sphere of lifetime 1", [](json& o) { o["spheres"][0]["lifetime"] = 1; }, true},
        {"effect identifier at the top",
         [effect](json& o) { renumber(o, "effects", o["player"]["effects"], effect, 4294967295u); }, false},
        {"item identifier at the top",
         [pack_item](json& o) { renumber(o, "items", o["player"]["inventory"], pack_item, 2147483647u); }, false},
        {"item identifier past the limit",
         [pack_item](json& o) { renumber(o, "items", o["player"]["inventory"], pack_item, ID_LIMIT + 1); }, false},
        {"item identifier at the limit",
         [pack_item](json& o) { renumber(o, "items", o["player"]["inventory"], pack_item, ID_LIMIT); }, true},
        {"item counter past the limit", [](json& o) { o["item_max_id"] = ID_LIMIT + 1; }, false},
        {"monster counter at the limit", [](json& o) { o["monster_max_id"] = ID_LIMIT; }, true},
        {"effect counter below zero", [](json& o) { o["effect_max_id"] = -1; }, false},
        {"effect counter as text", [](json& o) { o["effect_max_id"] = "12"; }, false},
        {"spell to repeat not known", [](json& o) { o["player"]["last_spell"] = "SP_MLE"; }, false},
        {"spell to repeat of no name", [](json& o) { o["player"]["last_spell"] = "SP_NONE"; }, false},
        {"player's effect listed by a monster too", [effect](json& o) { o["monsters"][0]["effects"] = {effect}; }, false},
        {"player's effect listed twice", [effect](json& o) { o["player"]["effects"].push_back(effect); }, false},
        {"ring's effect listed by the player", [this](json& o) { o["player"]["effects"].push_back(ring_effect); }, true},
        {"ring's effect listed by two wearers",
         [this](json& o) {
             // Listing the ring's effect under the player alone loads, as the case above shows.
             // Adding a monster as a second wearer makes the same effect have two holders besides
             // its ring, and that is refused.
             o["player"]["effects"].push_back(ring_effect);
             o["monsters"][0]["effects"] = {ring_effect};
         },
         false},
        {"effect listed by no one", [](json& o) { o["player"].erase("effects"); }, false},
        {"name with an escape sequence", [](json& o) { o["player"]["name"] = "\x1b]0;owned\x07"; }, false},
        {"name with a C1 control", [](json& o) { o["player"]["name"] = "Tes\u009bter"; }, false},
        {"notes with a line break", [](json& o) { o["items"][0]["notes"] = "a\nb"; }, false},
        {"name in other scripts", [](json& o) { o["player"]["name"] = "Ærø Ωμέγα"; }, true},
    };
    // The lambdas capture this and read ring_effect only when they run, so checking it here, after
    // the table is built, still guards every case that uses it.
    ASSERT_NE(ring_effect, 0u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the edits from piling up. Each loads call replaces the
        // game, so the test ends holding whichever game the last case loaded.
        json object = base;
        c.change(object);
        EXPECT_EQ(loads(object), c.loads);
    }
}

// A game loaded with an identifier at the limit makes its new records below it, and its
// own save loads again.
TEST_F(SaveBounds, IdentifiersAtTheLimitLeaveRoomForNewRecords)
{
    // Both a pack item and the player's first effect are moved to ID_LIMIT itself, the largest
    // value the cases above accept.
    const std::uint32_t pack_item = pack_potion(base);
    const std::uint32_t effect = base["player"]["effects"][0];
    ASSERT_NE(pack_item, 0u);
    json object = base;
    renumber(object, "items", object["player"]["inventory"], pack_item, ID_LIMIT);
    renumber(object, "effects", object["player"]["effects"], effect, ID_LIMIT);
    ASSERT_TRUE(loads(object));
    // With a record already at ID_LIMIT, the new item must still get an identifier in the range 1
    // to ID_LIMIT.
    item* fresh = item_new(IT_POTION, PO_WATER);
    EXPECT_GT(fresh->oid, 0u);
    EXPECT_LE(fresh->oid, ID_LIMIT);
    inv_add(&morvu->p->inventory, fresh);
    // The new item and effect must keep the invariants. The save made from this game then has to
    // pass the same bounds the loader checks.
    give_effect(morvu->p.get(), ET_SPEED, 0, 10);
    EXPECT_TRUE(game_check_invariants(morvu).empty());
    EXPECT_TRUE(loads(game_serialize(morvu))) << "the game's own save loads";
}

// A sickness caught again and again (a soak game stacked one past the loader's bound) still loads.
TEST_F(SaveBounds, EffectsStackedWithoutEndStillLoad)
{
    player* p = morvu->p.get();
    // Adds 1100 separate sickness effects. The amount that player_effect reports must stay within
    // EFFECT_AMOUNT_MAX, and the resulting save must still load.
    for (int i = 0; i < 1100; i++)
        player_effect_add(p, effect_new(ET_SICKNESS));
    EXPECT_LE(player_effect(p, ET_SICKNESS), EFFECT_AMOUNT_MAX);
    EXPECT_TRUE(loads(game_serialize(morvu)));
}

class SaveUnreadable : public savegame_test {};

// A file that cannot be read as a save is told as such at once, and kept; one that is read
// but does not fit is offered for deletion.
TEST_F(SaveUnreadable, UnreadableFilesEndTheProgramAndIncompatibleOnesAsk)
{
    // A real save supplies the valid bytes that the "cut short" case halves. Its JSON, with
    // morvu_version set to 28, becomes the "version 28" case.
    ASSERT_TRUE(game_save(morvu));
    const std::string good = file_bytes(morvu_savefile);
    json old = json::parse(*savegame_decompress(good));
    old["morvu_version"] = 28;
    const std::string failed = "Failed to restore save file \"" + morvu_savefile + "\".\n";
    const std::string incompatible = "Save file \"" + morvu_savefile + "\" is not compatible to current version.\n";
    // told refers to one of the two message strings above, which outlive the table. A nonzero
    // sparse_size means the written data is then extended to that length.
    const struct {
        const char* what;
        std::string data;
        std::size_t sparse_size;
        const std::string& told;
        bool asked;
    } cases[] = {
        {"empty", "", 0, failed, false},
        {"not gzip", "{\"morvu_version\": 29}", 0, failed, false},
        {"cut short", good.substr(0, good.size() / 2), 0, failed, false},
        {"larger than any save", "", std::size_t{3} << 30, failed, false},
        {"version 28", savegame_compress(old.dump()), 0, incompatible, true},
        {"not JSON", savegame_compress("{\"morvu_version\": 29,"), 0, incompatible, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(morvu_savefile, c.data);
        if (c.sparse_size) {
            // Extending with truncate to 3 << 30 bytes, which is 3 GiB, leaves a hole, so the test
            // needs no real disk space. file_size still reports the full length.
            ASSERT_EQ(truncate(morvu_savefile.c_str(), static_cast<off_t>(c.sparse_size)), 0);
        }
        // Only a live game is destroyed; after a round whose game_init threw, there may be no
        // game.
        if (morvu)
            morvu = game_destroy(morvu);
        // scripted_ask records every question the program asks during this round. A nonempty
        // record means the player was asked, which only the incompatible cases expect.
        scripted_ask ask;
        try {
            // Every case must end in a savegame_error. Returning normally means the damaged file
            // was accepted.
            game_init(test_config);
            ADD_FAILURE() << "the file was taken";
        } catch (const savegame_error& error) {
            EXPECT_EQ(error.message, c.told);
        }
        EXPECT_EQ(!ask.asked.empty(), c.asked);
        // The file must still exist with its exact length in every case, whether or not the player
        // was asked.
        EXPECT_TRUE(std::filesystem::exists(morvu_savefile));
        EXPECT_EQ(std::filesystem::file_size(morvu_savefile), c.sparse_size ? c.sparse_size : c.data.size());
    }
}

class SaveCopies : public savegame_test {};

// A copy holds the lock from the start of its game, saved or not, so that a second copy
// on the directory is refused whichever of them saves automatically.
TEST_F(SaveCopies, EveryCopyHoldsTheLockAndASecondIsRefused)
{
    // No save file exists, yet the directory lock is already taken. The lock therefore comes from
    // starting the game, not from saving it.
    EXPECT_FALSE(std::filesystem::exists(morvu_savefile)) << "a new game that has not been saved";
    EXPECT_EQ(lock_as_other_copy(userdir.path().string()), -1) << "the game holds the directory";

    // Another copy holds a second directory: this one is refused there.
    const std::filesystem::path other = userdir.path() / "other";
    std::filesystem::create_directory(other);
    // Here the test plays the other copy: it takes the lock on a second directory and points the
    // save file there before starting a new game.
    const int held = lock_as_other_copy(other.string());
    ASSERT_GE(held, 0);
    morvu_savefile = (other / "morvu.sav").string();
    morvu = game_destroy(morvu);
    scripted_ask ask;
    try {
        game_init(test_config);
        ADD_FAILURE() << "the second copy started";
    } catch (const savegame_error& error) {
        // "Resource temporarily unavailable" is the strerror text for EWOULDBLOCK, which flock
        // with LOCK_NB reports when another descriptor holds the lock.
        EXPECT_EQ(error.message, "Morvu cannot be started.\n\nCould not lock the savegame file: Resource temporarily unavailable\n");
    }
    ASSERT_FALSE(ask.asked.empty());
    EXPECT_EQ(ask.asked[0], "Error");
    // Closing the descriptor releases the other copy's lock.
    close(held);
}

// Saving replaces, and deleting removes, only a file whose lock this copy holds.
TEST_F(SaveCopies, SavesOfOtherCopiesAreNeitherReplacedNorDeleted)
{
    ASSERT_TRUE(game_save(morvu));
    const std::string theirs = savegame_compress("{\"theirs\": 1}");
    // Writes a foreign save under a temporary name, locks it as another copy, and renames it over
    // the save file. The name then points to a new file whose lock this game does not hold. The
    // game's own descriptor still refers to the replaced file.
    const auto put_theirs = [&] {
        const std::string temp = morvu_savefile + ".theirs";
        write_bytes(temp, theirs);
        const int fd = lock_as_other_copy(temp);
        std::filesystem::rename(temp, morvu_savefile);
        return fd;
    };

    const int held = put_theirs();
    ASSERT_GE(held, 0);
    morvu->log->buffer.clear();
    // The save must fail and log why, and the other copy's bytes must stay as they were.
    EXPECT_FALSE(game_save(morvu));
    EXPECT_NE(morvu->log->buffer.find("Error writing save file"), std::string::npos) << morvu->log->buffer;
    EXPECT_EQ(file_bytes(morvu_savefile), theirs);

    // Deleting must also leave the foreign file in place. sgfd is back at -1 afterwards.
    game_delete_savefile();
    EXPECT_EQ(file_bytes(morvu_savefile), theirs);
    EXPECT_EQ(sgfd, -1);
    close(held);
}
