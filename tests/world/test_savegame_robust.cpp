// Saved games under attack: mutated files load or are refused cleanly, and a program killed
// while saving leaves a whole save whose name is locked at every moment.
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>

#include "world/savegame_support.h"

namespace {

// A generator of the test's own, so that loading a save (which sets the game's) does not steer it.
struct xorshift {
    std::uint64_t s = 88172645463325252ull;
    std::uint64_t next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

// A value of the JSON chosen at random, from the top down to a random depth.
json* random_node(json& root, xorshift& r)
{
    json* node = &root;
    const std::size_t depth = 1 + r.below(7);
    for (std::size_t d = 0; d < depth && (node->is_object() || node->is_array()) && !node->empty(); d++) {
        auto it = node->begin();
        std::advance(it, static_cast<std::ptrdiff_t>(r.below(node->size())));
        node = &*it;
    }
    return node;
}

json random_value(xorshift& r, const json& old)
{
    static const json values[] = {0, 1, -1, 2, 255, 256, 1139, 2147483647, -2147483647 - 1, 4294967295u,
                                  9007199254740993ll, 0.5, "", "LT_FLOOR", "MT_ORC", "IT_WEAPON", "WT_DAGGER",
                                  true, false, nullptr, json::array(), json::object(), json::array({1, 2, 3})};
    if (old.is_number_integer() && r.below(2))
        return old.get<std::int64_t>() + static_cast<std::int64_t>(r.below(5)) - 2;
    return values[r.below(std::size(values))];
}

bool load_text(const std::string& text)
{
    const json object = json::parse(text, nullptr, false);
    morvu = game_destroy(morvu);
    game_make_empty();
    return !object.is_discarded() && game_deserialize(object);
}

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

class SaveFuzz : public savegame_test {};

// Values of the JSON and bytes of the gzip stream changed at random: every load either
// succeeds or is refused, under the sanitizers, without a crash, an assertion or a hang.
TEST_F(SaveFuzz, MutatedSavesLoadOrAreRefusedCleanly)
{
    fill_pack(morvu->p.get());
    ASSERT_TRUE(play_randomly(200));
    ASSERT_TRUE(game_save(morvu));
    const std::string data = file_bytes(morvu_savefile);
    json base = json::parse(*savegame_decompress(data));
    xorshift r;
    int loaded = 0, refused = 0;
    const auto count = [&](bool ok) { ok ? loaded++ : refused++; };

    for (int round = 0; round < 500; round++) {
        json* node = random_node(base, r);
        json old = std::move(*node);
        *node = random_value(r, old);
        morvu = game_destroy(morvu);
        game_make_empty();
        count(game_deserialize(base));
        *node = std::move(old);
    }
    for (int round = 0; round < 2500; round++) {
        std::string bytes = data;
        for (std::size_t n = 1 + r.below(4); n > 0; n--)
            bytes[r.below(bytes.size())] = static_cast<char>(r.next());
        if (r.below(8) == 0)
            bytes.resize(r.below(bytes.size()));
        const auto text = savegame_decompress(bytes);
        count(text && load_text(*text));
    }
    const std::string text = base.dump(1, '\t');
    for (int round = 0; round < 20; round++) {
        std::string changed = text;
        changed[r.below(changed.size())] = "{}[],:\"0-9tfn \x80"[r.below(15)];
        count(load_text(changed));
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(load_text(text)) << "the unchanged save loads";
}

class SaveKill : public savegame_test {};

// A program saving over and over is killed at random moments, 200 times. While it saves,
// no other program can lock the file under the saved game's name; after each kill the
// file is a whole save, the one before or a newer one.
TEST_F(SaveKill, KilledSavesLeaveAWholeLockedSave)
{
    ASSERT_TRUE(game_save(morvu));
    const std::string path = morvu_savefile;
    config.no_autosave = true;
    xorshift r;
    std::uint32_t last = morvu->gtime;
    int newer = 0;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(game_save(morvu));
    const auto save_time = std::chrono::steady_clock::now() - start;
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(save_time).count() * 3 + 1;
    RecordProperty("save_us", static_cast<int>(span));

    for (int round = 0; round < 200; round++) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                morvu->gtime++;
                game_save(morvu);
            }
        }
        // The child holds the lock now.
        close(sgfd);
        sgfd = -1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(r.below(span));
        int probes = 0, taken = 0;
        do {
            // As the program does: a lock taken on a file whose name has moved on is tried again.
            const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat opened {}, named {};
            if (fd < 0
                || (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0
                    && opened.st_ino == named.st_ino))
                taken++;
            if (fd >= 0)
                close(fd);
            probes++;
        } while (std::chrono::steady_clock::now() < until);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(taken, 0) << "of " << probes << " tries to take the lock";

        // The gzip stream's check sum proves the file whole; every twentieth is loaded in full.
        const auto text = savegame_decompress(file_bytes(path));
        ASSERT_TRUE(text.has_value());
        if (round % 20 == 19) {
            ASSERT_TRUE(load_text(*text));
        } else {
            const json object = json::parse(*text, nullptr, false);
            ASSERT_FALSE(object.is_discarded());
            morvu->gtime = object["gtime"].get<std::uint32_t>();
        }
        EXPECT_GE(morvu->gtime, last);
        newer += morvu->gtime > last;
        last = morvu->gtime;
        // The next round's program starts with the lock, as a program that loaded the game.
        sgfd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_EQ(flock(sgfd, LOCK_EX | LOCK_NB), 0);
    }
    EXPECT_GT(newer, 0) << "some kills came after a save was complete";
}
