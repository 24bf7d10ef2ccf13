// xoshiro128** and the game's random helpers.
#include "core/random.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/assert.h"

namespace rand_detail {
rand_state s;
bool seeded = false;
} // namespace rand_detail

namespace {

using rand_detail::s;
using rand_detail::seeded;

long system_entropy(void* buffer, std::size_t length, unsigned flags)
{
    return getrandom(buffer, length, flags);
}

// The time and the process id, mixed (splitmix64) with a counter so that each word differs.
std::uint32_t fallback_word()
{
    static std::uint64_t counter = 0;
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
        ^ static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::uint64_t z = now ^ (static_cast<std::uint64_t>(getpid()) << 32) ^ (++counter * 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
}

} // namespace

std::uint32_t rand_seed_word(entropy_source source)
{
    std::uint32_t word = 0;
    for (;;) {
        const long got = source(&word, sizeof word, 0);
        if (got == static_cast<long>(sizeof word))
            return word;
        if (got < 0 && errno == EINTR)
            continue;
        return fallback_word();
    }
}

void rand_seed()
{
    morvu_assert(seeded == false);
    for (auto& word : s)
        word = rand_seed_word(system_entropy);
    // The all-zero state is the one state the generator never leaves.
    if (s == rand_state{})
        s[0] = 1;
    seeded = true;
}

void rand_seed_number(std::uint32_t number)
{
    // splitmix64 spreads nearby numbers over unrelated states.
    std::uint64_t z = number;
    for (auto& word : s) {
        z += 0x9e3779b97f4a7c15ULL;
        std::uint64_t x = z;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        word = static_cast<std::uint32_t>(x ^ (x >> 31));
    }
    if (s == rand_state{})
        s[0] = 1;
    seeded = true;
}

int divert(int value, int percent)
{
    morvu_assert(value > 0 && percent > 0);
    const int d = value / percent;
    if (d == 0)
        return value;
    return rand_m_n(value - d, value + d);
}

void shuffle(int* array, int length, int skip)
{
    for (int i = 0; i < length; i++)
        array[i] = i;
    for (int i = skip; i < length / 2; i++) {
        const int j = i + static_cast<int>(rand_0n(static_cast<std::uint32_t>(length - i)));
        std::swap(array[i], array[j]);
    }
}

double levy_random(double c, double mu)
{
    const double u1 = rand_0n(UINT32_MAX) / 4294967295.0;
    const double u2 = rand_0n(UINT32_MAX) / 4294967295.0;
    const double cosine = std::cos((u2 - 0.5) * std::numbers::pi);
    return c / (cosine * cosine) * std::pow(std::sin((u1 - 0.5) * std::numbers::pi), -2.0 / mu);
}

int levy_element(int max, double c, double mu)
{
    const double r = std::fmod(std::log(levy_random(c, mu)), static_cast<double>(max));
    // NaN (a zero draw) and negative values fall to the first element.
    if (!(r > 0))
        return 0;
    if (r >= max)
        return max - 1;
    return static_cast<int>(r);
}

nlohmann::ordered_json rand_serialize()
{
    if (!seeded)
        rand_seed();
    auto r = nlohmann::ordered_json::array();
    for (auto word : s)
        r.push_back(static_cast<std::int32_t>(word));
    return r;
}

bool rand_deserialize(const nlohmann::ordered_json& r)
{
    if (!r.is_array() || r.size() != 4)
        return false;
    rand_state loaded{};
    for (std::size_t i = 0; i < 4; i++) {
        if (!r[i].is_number_integer())
            return false;
        // Stored as signed 32-bit numbers; the low 32 bits are the word.
        loaded[i] = static_cast<std::uint32_t>(r[i].get<std::int64_t>());
    }
    return rand_set_state(loaded);
}

rand_state rand_get_state()
{
    return s;
}

bool rand_set_state(const rand_state& state)
{
    // The generator would give zeros for ever from the all-zero state.
    if (state == rand_state{})
        return false;
    s = state;
    seeded = true;
    return true;
}
