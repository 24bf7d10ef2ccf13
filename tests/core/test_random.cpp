// The random generator and its helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include "core/random.h"

namespace {

// Each test starts from the state {1, 2, 3, 4}, so every expected sequence in this fixture is
// repeatable from a known point.
class Random : public ::testing::Test {
protected:
    void SetUp() override { rand_set_state({1, 2, 3, 4}); }
};

} // namespace

TEST_F(Random, MatchesThePublishedXoshiro128StarStar)
{
    // Reference outputs of xoshiro128** from the state {1, 2, 3, 4}.
    const std::uint32_t expected[] = {11520, 0, 5927040, 70819200, 2031721883,
                                      1637235492, 1287239034, 3734860849, 3729100597, 4258142804};
    // rand_0n(UINT32_MAX) must hand back each raw generator word unchanged, including the 0, so
    // later tests use it as the measure of exactly one draw.
    for (auto e : expected)
        EXPECT_EQ(rand_0n(UINT32_MAX), e);
}

TEST_F(Random, SmallBoundsDoNotAdvance)
{
    // Bounds 0 and 1 both give 0 without using a draw: the state is still {1, 2, 3, 4} and the
    // next full draw is still the first reference word, 11520.
    EXPECT_EQ(rand_0n(0), 0u);
    EXPECT_EQ(rand_0n(1), 0u);
    EXPECT_EQ(rand_get_state(), (rand_state{1, 2, 3, 4}));
    EXPECT_EQ(rand_0n(UINT32_MAX), 11520u);
}

TEST_F(Random, BoundsAreExclusive)
{
    // Upper bounds are exclusive, so rand_m_n(5, 6) can only give 5 and rand_m_n(-3, 4) stays in
    // -3..3; rand_1n gives 1 for both 2 and 0.
    for (int i = 0; i < 200; i++) {
        EXPECT_EQ(rand_m_n(5, 6), 5);
        EXPECT_EQ(rand_1n(2), 1);
        EXPECT_EQ(rand_1n(0), 1);
        const int r = rand_m_n(-3, 4);
        EXPECT_GE(r, -3);
        EXPECT_LE(r, 3);
    }
    // Equal bounds leave an empty range and must abort with the assertion text.
    EXPECT_DEATH(rand_m_n(4, 4), "m < n");
}

TEST_F(Random, ChanceLimits)
{
    // Percentages are clamped: 0 or below is never true, 100 or above is always true, checked 300
    // times each.
    for (int i = 0; i < 300; i++) {
        EXPECT_FALSE(chance(0));
        EXPECT_FALSE(chance(-20));
        EXPECT_TRUE(chance(100));
        EXPECT_TRUE(chance(250));
    }
}

TEST_F(Random, DivertRanges)
{
    struct {
        int value, percent, lo, hi;
    } cases[] = {{100, 10, 90, 109}, {200, 20, 190, 209}, {5, 10, 5, 5}};
    for (auto c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; i++) {
            const int v = divert(c.value, c.percent);
            EXPECT_GE(v, c.lo);
            EXPECT_LE(v, c.hi);
            seen.insert(v);
        }
        // With 2000 draws both ends of the range must actually occur, not just bound the results.
        EXPECT_EQ(*seen.begin(), c.lo);
        EXPECT_EQ(*seen.rbegin(), c.hi);
    }
    // A zero value is refused by assertion.
    EXPECT_DEATH(divert(0, 10), "value > 0 && percent > 0");
}

TEST_F(Random, ShuffleKeepsSkippedEntriesAndCountsDraws)
{
    int array[26];
    // The array is left uninitialised, so the sorted check proves shuffle writes 0..25 itself; the
    // one skipped entry stays 0 in place.
    shuffle(array, 26, 1);
    EXPECT_EQ(array[0], 0);
    std::vector<int> sorted(array, array + 26);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 26; i++)
        EXPECT_EQ(sorted[i], i);

    // Exactly 12 draws: the generator stands where 12 raw draws would leave it.
    rand_set_state({1, 2, 3, 4});
    shuffle(array, 26, 1);
    const rand_state after_shuffle = rand_get_state();
    rand_set_state({1, 2, 3, 4});
    for (int i = 0; i < 12; i++)
        rand_0n(UINT32_MAX);
    // Matching the state after twelve raw draws shows shuffle used exactly twelve draws for its 25
    // free entries, no more and no fewer.
    EXPECT_EQ(rand_get_state(), after_shuffle);

    // Nothing to shuffle: no draws.
    rand_set_state({1, 2, 3, 4});
    int small[2];
    // With one entry skipped only one is free, so nothing is drawn and the order 0, 1 stays.
    shuffle(small, 2, 1);
    EXPECT_EQ(rand_get_state(), (rand_state{1, 2, 3, 4}));
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(small[1], 1);
}

TEST_F(Random, LevyElementFavoursLowIndices)
{
    int counts[10] = {};
    for (int i = 0; i < 5000; i++) {
        const int e = levy_element(10, 0.5, 1.0);
        ASSERT_GE(e, 0);
        ASSERT_LT(e, 10);
        counts[e]++;
    }
    EXPECT_GT(counts[0], counts[5]);
    // Over 5000 draws the first three indices must take more than half, and index 0 must beat
    // index 5.
    EXPECT_GT(counts[0] + counts[1] + counts[2], 2500);
    EXPECT_EQ(levy_element(1, 0.5, 1.0), 0);
}

TEST_F(Random, SerializedStateContinuesTheSequence)
{
    // The words with the top bit set check that saving keeps all 32 bits: 0xFFFFFFFF is stored as
    // -1 and 0x80000000 as INT32_MIN.
    rand_set_state({0xFFFFFFFFu, 0x80000000u, 7, 0x12345678});
    const auto saved = rand_serialize();
    // Stored as signed 32-bit numbers.
    EXPECT_EQ(saved[0].get<int>(), -1);
    EXPECT_EQ(saved[1].get<int>(), INT32_MIN);

    std::vector<std::uint32_t> expected;
    for (int i = 0; i < 5; i++)
        expected.push_back(rand_0n(UINT32_MAX));

    // Moving to another state first shows the five words come from the restored state, not from
    // where the generator already stood.
    rand_set_state({1, 2, 3, 4});
    ASSERT_TRUE(rand_deserialize(saved));
    for (auto e : expected)
        EXPECT_EQ(rand_0n(UINT32_MAX), e);
}

TEST_F(Random, ASeedNumberGivesItsOwnRepeatableState)
{
    rand_seed_number(7);
    const rand_state seven = rand_get_state();
    const std::uint32_t first = rand_0n(UINT32_MAX);
    rand_seed_number(8);
    EXPECT_NE(rand_get_state(), seven);
    rand_seed_number(7);
    EXPECT_EQ(rand_get_state(), seven);
    EXPECT_EQ(rand_0n(UINT32_MAX), first);
    rand_seed_number(0);
    // Seed 0 must still give a usable state, not the all-zero one.
    EXPECT_NE(rand_get_state(), rand_state{});
}

TEST_F(Random, MalformedStateIsRefused)
{
    EXPECT_FALSE(rand_set_state({0, 0, 0, 0})) << "the all-zero state gives zeros for ever";
    EXPECT_EQ(rand_get_state(), (rand_state{1, 2, 3, 4}));
    // The texts cover a list that is too short, too long, holds a string or a fraction, an object
    // instead of a list, and the all-zero state; each is refused and leaves the state as it was.
    for (const char* text : {"[1, 2, 3]", "[1, 2, 3, \"x\"]", "{}", "[1, 2, 3, 4, 5]", "[1.5, 2, 3, 4]", "[0, 0, 0, 0]"}) {
        EXPECT_FALSE(rand_deserialize(nlohmann::ordered_json::parse(text))) << text;
        EXPECT_EQ(rand_get_state(), (rand_state{1, 2, 3, 4})) << text;
    }
}

namespace {

// A stand-in for the system call: fails with each errno of the script in turn, then gives 0x5eed.
struct scripted_entropy {
    // Both counters are static, so each test resets them before use.
    static inline std::vector<int> failures;
    static inline int calls = 0;

    static long call(void* buffer, std::size_t length, unsigned)
    {
        const int index = calls++;
        if (index < static_cast<int>(failures.size())) {
            errno = failures[index];
            return -1;
        }
        const std::uint32_t word = 0x5eed;
        // Only min(length, 4) bytes are written, yet the whole length is reported as filled.
        std::memcpy(buffer, &word, std::min(length, sizeof word));
        return static_cast<long>(length);
    }
};

} // namespace

TEST(RandomSeed, InterruptedCallsAreRepeated)
{
    scripted_entropy::failures = {EINTR, EINTR};
    scripted_entropy::calls = 0;
    // Two EINTR failures are retried, so the third call succeeds and its word is returned.
    EXPECT_EQ(rand_seed_word(scripted_entropy::call), 0x5eedu);
    EXPECT_EQ(scripted_entropy::calls, 3);
}

TEST(RandomSeed, ABrokenSourceFallsBackAtOnce)
{
    // Each of these errors must make rand_seed_word give up after one call, so four seeds use four
    // calls.
    for (int error : {ENOSYS, EPERM, EFAULT}) {
        scripted_entropy::failures = {error, error, error, error};
        scripted_entropy::calls = 0;
        std::set<std::uint32_t> words;
        for (int i = 0; i < 4; i++)
            words.insert(rand_seed_word(scripted_entropy::call));
        EXPECT_EQ(scripted_entropy::calls, 4) << std::strerror(error);
        // The four fallback words must all differ and none may equal the word the source would
        // have given.
        EXPECT_EQ(words.size(), 4u) << "the fallback words repeat";
        EXPECT_FALSE(words.count(0x5eed));
    }
}

TEST_F(Random, LevyFormulaFromFixedStates)
{
    // Expected values computed apart from the game, from the state's first two draws.
    struct row {
        rand_state state;
        double variate;
        int of_ten;
        int of_three;
    };
    const row rows[] = {
        {{1, 2, 3, 4}, 1.3335468941514732e+32, 3, 1},
        {{0xDEADBEEF, 7, 99, 12345}, 0.88619154380650011, 0, 0},
        {{5, 6, 7, 8}, 1760455420.6121786, 1, 0},
        {{0x12345678, 0x9ABCDEF0, 0x0F0F0F0F, 0xF0F0F0F0}, 5.6624711118680624, 1, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.variate);
        rand_set_state(r.state);
        // The ratio is compared because the variates range from about 0.89 to 1.3e32, and the
        // state is set again before every call since each call uses draws.
        EXPECT_NEAR(levy_random(0.5, 1.0) / r.variate, 1.0, 1e-9);
        rand_set_state(r.state);
        EXPECT_EQ(levy_element(10, 0.5, 1.0), r.of_ten);
        rand_set_state(r.state);
        EXPECT_EQ(levy_element(3, 0.5, 1.0), r.of_three);
    }
}
