// The robot's own random numbers, apart from the game's, so that its choices
// never change what the game draws.
#pragma once

#include <cstdint>

class bot_random {
public:
    explicit bot_random(std::uint64_t seed = 0) { reseed(seed); }

    void reseed(std::uint64_t seed) { state_ = seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull; }

    // splitmix64
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 up to n - 1; 0 when n is 0.
    unsigned below(unsigned n) { return n ? static_cast<unsigned>(next() % n) : 0; }
    bool percent(unsigned p) { return below(100) < p; }

private:
    std::uint64_t state_ = 0;
};
