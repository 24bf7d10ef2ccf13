// The process-wide random generator (xoshiro128**) and its helpers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/assert.h"

using rand_state = std::array<std::uint32_t, 4>;

void rand_seed();
// A fixed state derived from number, for games that can be played again; it
// replaces whatever state the generator had.
void rand_seed_number(std::uint32_t number);

// The system's secure random call, in the shape of getrandom.
using entropy_source = long (*)(void* buffer, std::size_t length, unsigned flags);
// One seed word from source, asked again only when interrupted; when it fails
// otherwise, a word mixed from the time and the process id.
std::uint32_t rand_seed_word(entropy_source source);

// The generator's state, for the inline helpers below; nothing else touches it.
namespace rand_detail {
extern rand_state s;
extern bool seeded;

constexpr std::uint32_t rotl(std::uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

inline std::uint32_t next()
{
    const std::uint32_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}
} // namespace rand_detail

// 0 up to n - 1; 0 when n < 2. Inline, so that a constant n needs no division.
inline std::uint32_t rand_0n(std::uint32_t n)
{
    if (!rand_detail::seeded)
        rand_seed();
    if (n < 2)
        return 0;
    const std::uint32_t r = rand_detail::next();
    return n == UINT32_MAX ? r : r % n;
}

// m up to n - 1.
inline int rand_m_n(int m, int n)
{
    morvu_assert(m < n);
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(n) - m);
    return static_cast<int>(m + static_cast<std::int64_t>(rand_0n(span)));
}

// 1 up to n - 1; 1 when n < 2.
inline int rand_1n(int n)
{
    return n < 2 ? 1 : rand_m_n(1, n);
}

// A percentage roll: chance(0) never holds, chance(100) always.
inline bool chance(int percent)
{
    return rand_1n(101) <= percent;
}

int divert(int value, int percent);

// Fills array with 0 .. length-1; shuffles positions skip .. length/2-1.
void shuffle(int* array, int length, int skip);

double levy_random(double c, double mu);
int levy_element(int max, double c, double mu);

nlohmann::ordered_json rand_serialize();
// False, leaving the generator as it was, unless r holds four numbers, not all zero.
bool rand_deserialize(const nlohmann::ordered_json& r);

// Direct access for reproducible tests.
rand_state rand_get_state();
// False, leaving the generator as it was, for the all-zero state.
bool rand_set_state(const rand_state& state);
