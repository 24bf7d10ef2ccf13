// Every input the fuzz targets of the stored-file readers found, and their seeds, read again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/program.h"
#include "fuzz_targets.h"
#include "support/game_fixture.h"
#include "world/savegame.h"

namespace {

using fuzz_target = int (*)(const std::uint8_t*, std::size_t);

// Lists the regular files in the target's directory under MORVU_FUZZ_DATA and skips
// subdirectories. A missing directory makes directory_iterator throw, which fails the test. The
// list is sorted so that every run reads the files in the same order.
std::vector<std::filesystem::path> corpus(const char* target)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(MORVU_FUZZ_DATA) / target))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

void run_corpus(const char* target, fuzz_target body)
{
    const auto files = corpus(target);
    // An empty or unfilled directory fails the test instead of letting it pass with nothing read.
    EXPECT_FALSE(files.empty()) << "the seeds of " << target;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Each file is read whole in binary mode and handed to the target as raw bytes. Any
        // nonzero return fails that file, which the trace above names.
        EXPECT_EQ(body(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), 0);
    }
}

} // namespace

class StoredFuzzCorpus : public ::testing::Test {
protected:
    void SetUp() override { morvu_fuzz_environment(test_libdir().string()); }
    void TearDown() override
    {
        // Removes the whole directory that holds the save file. The descriptor is closed only if a
        // test left it open, and it is then set to -1 so that a later teardown does not close it
        // again.
        std::filesystem::remove_all(std::filesystem::path(morvu_savefile).parent_path());
        if (sgfd >= 0)
            close(sgfd);
        sgfd = -1;
    }
};

TEST_F(StoredFuzzCorpus, SavedGames)
{
    run_corpus("savegame", morvu_fuzz_savegame);
}

TEST_F(StoredFuzzCorpus, HallOfFame)
{
    run_corpus("scores", morvu_fuzz_scores);
}

TEST_F(StoredFuzzCorpus, Settings)
{
    run_corpus("config", morvu_fuzz_config);
}
