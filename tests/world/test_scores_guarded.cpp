// The hall of fame against its neighbours: names with control characters, and two games
// that end at once.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <thread>

#include "support/game_fixture.h"
#include "world/scores.h"

namespace {

void write_gz(const std::string& path, const std::string& content)
{
    gzFile gz = gzopen(path.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    gzwrite(gz, content.data(), static_cast<unsigned>(content.size()));
    gzclose(gz);
}

std::string entry_json(const std::string& name, int points)
{
    return "{\"player_name\":" + name + ",\"sex\":\"PS_MALE\",\"score\":" + std::to_string(points)
        + ",\"moves\":9,\"cod\":\"PD_QUIT\",\"cause\":0,\"hp\":1,\"hp_max\":9,\"level\":1,\"level_max\":1,"
          "\"dlevel\":0,\"dlevel_max\":0,\"difficulty\":0,\"time_start\":1,\"time_end\":2}";
}

std::string file_of(const std::vector<std::string>& entries)
{
    std::string out = "{\"version\":2,\"scores\":[";
    for (std::size_t i = 0; i < entries.size(); i++)
        out += (i ? "," : "") + entries[i];
    return out + "]}";
}

score_ptr new_entry(const std::string& name, std::uint64_t points)
{
    auto s = std::make_unique<score_t>();
    s->player_name = name;
    s->score = points;
    s->cod = PD_QUIT;
    s->level = s->level_max = 1;
    return s;
}

} // namespace

class HallOfFameGuarded : public game_test {};

// A name that would act on the terminal is refused like any other bad entry; letters of
// other scripts are kept.
TEST_F(HallOfFameGuarded, NamesWithControlCharactersAreRefused)
{
    const struct {
        const char* what;
        std::string name;
        bool kept;
    } cases[] = {
        {"plain", "\"Ann\"", true},
        {"other scripts", "\"\u00c6r\u00f8 \u03a9\"", true},
        {"escape sequence", "\"\\u001b]0;owned\\u0007\"", false},
        {"clear screen", "\"\\u001b[2J\"", false},
        {"line break", "\"A\\nB\"", false},
        {"delete", "\"A\\u007f\"", false},
        {"C1 control", "\"A\\u009b2J\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_gz(morvu_highscores, file_of({entry_json("\"First\"", 90), entry_json(c.name, 50)}));
        const scores_read_result read = scores_read(morvu_highscores);
        EXPECT_EQ(read.scores.size(), c.kept ? 2u : 1u);
        EXPECT_EQ(read.state, c.kept ? scores_file_state::good : scores_file_state::damaged);
    }
}

// An update holds the file's lock from reading to replacing it: an entry written meanwhile
// by another game is read, not lost.
TEST_F(HallOfFameGuarded, UpdatesWaitForEachOther)
{
    const std::string lock_path = userdir.file(".highscores.lock");
    const int other = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);

    score_list result;
    std::thread ending([&] { result = score_add(new_entry("Second", 20)); });
    // The other game, still holding the lock, finishes writing its entry; the pause only
    // gives an update that does not wait its chance to read too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    write_gz(morvu_highscores, file_of({entry_json("\"First\"", 30)}));
    flock(other, LOCK_UN);
    close(other);
    ending.join();

    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0]->player_name, "First");
    EXPECT_EQ(scores_load().size(), 2u);
}
