// Actions of the robot per second: whole games without a screen, autosave off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bot_run.h"
#include "core/game.h"
#include "player/player.h"

namespace {

// The build tree's library and a user directory of the benchmark's own.
void bot_bench_setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const auto lib = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib";
    std::string dir = (std::filesystem::temp_directory_path() / "morvu-bench-XXXXXX").string();
    bot_setup(lib.string(), mkdtemp(dir.data()) ? dir : "/nonexistent");
}

// One action per iteration; a game that ends is followed by the next seed's, made outside the timing.
void actions(benchmark::State& state, unsigned check_every)
{
    bot_bench_setup();
    bot_options options;
    options.check_every = check_every;
    std::uint32_t seed = 1;
    auto g = std::make_unique<bot_game>(seed, options);
    std::uint64_t turns = 0;
    for (auto _ : state) {
        const std::uint32_t before = morvu->gtime;
        if (g->step()) {
            if (morvu->gtime > before)
                turns += morvu->gtime - before;
            continue;
        }
        state.PauseTiming();
        g.reset();
        g = std::make_unique<bot_game>(++seed, options);
        state.ResumeTiming();
    }
    g.reset();
    state.counters["actions/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["turns/action"] = static_cast<double>(turns) / static_cast<double>(state.iterations());
    state.counters["games"] = seed;
}

void BM_bot_check_every_100(benchmark::State& state)
{
    actions(state, 100);
}
BENCHMARK(BM_bot_check_every_100)->Unit(benchmark::kMicrosecond)->Iterations(100000);

void BM_bot_check_every_action(benchmark::State& state)
{
    actions(state, 1);
}
BENCHMARK(BM_bot_check_every_action)->Unit(benchmark::kMicrosecond)->Iterations(100000);

// The first map counted as deep: D5 and below, and the volcano.
constexpr int deep_from = 5;

// A game of a player who cannot die, put on a deep map (D5 to V3 by the seed) before play,
// as the wizard's level change would, the robot making for the depths from there.
std::unique_ptr<bot_game> deep_game(std::uint32_t seed, const bot_options& options)
{
    auto g = std::make_unique<bot_game>(seed, options);
    const unsigned level = deep_from + seed % (MAP_MAX - deep_from);
    player_map_enter(morvu->p.get(), game_map(morvu, level), false);
    return g;
}

// One action on a deep map per iteration; actions on shallower maps are played untimed,
// and a game that stays above for long, or ends, is followed by the next seed's.
void BM_bot_deep_check_every_100(benchmark::State& state)
{
    bot_bench_setup();
    bot_options options;
    options.check_every = 100;
    options.immortal = true;
    options.dive = true;
    using clock = std::chrono::steady_clock;
    std::uint32_t seed = 1;
    auto g = deep_game(seed, options);
    unsigned above = 0;
    std::uint64_t turns = 0, deep_levels = 0;
    for (auto _ : state) {
        for (;;) {
            if (morvu && morvu->p->pos.z >= deep_from)
                break;
            if (!morvu || above++ > 200 || !g->step()) {
                g.reset();
                g = deep_game(++seed, options);
                above = 0;
            }
        }
        above = 0;
        deep_levels += morvu->p->pos.z;
        const std::uint32_t before = morvu->gtime;
        const auto start = clock::now();
        const bool going = g->step();
        state.SetIterationTime(std::chrono::duration<double>(clock::now() - start).count());
        if (going && morvu->gtime > before)
            turns += morvu->gtime - before;
    }
    g.reset();
    state.counters["actions/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["turns/action"] = static_cast<double>(turns) / static_cast<double>(state.iterations());
    state.counters["mean_map"] = static_cast<double>(deep_levels) / static_cast<double>(state.iterations());
    state.counters["games"] = seed;
}
BENCHMARK(BM_bot_deep_check_every_100)->Unit(benchmark::kMicrosecond)->Iterations(100000)->UseManualTime();

// One game as long as the time limit (the player refuses to die): actions per second
// in its first and in its last thousand turns.
void BM_bot_long_game(benchmark::State& state)
{
    bot_bench_setup();
    bot_options options;
    options.check_every = 100;
    options.immortal = true;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        bot_game g(7, options);
        std::uint64_t first_actions = 0, last_actions = 0;
        double first_s = 0, last_s = 0;
        const std::uint32_t last_from = TIMELIMIT - 1000;
        while (morvu) {
            const std::uint32_t at = morvu->gtime;
            const auto start = clock::now();
            if (!g.step())
                break;
            const double spent = std::chrono::duration<double>(clock::now() - start).count();
            if (at < 1000) {
                first_actions++;
                first_s += spent;
            } else if (at >= last_from) {
                last_actions++;
                last_s += spent;
            }
        }
        state.counters["turns"] = g.result().turns;
        state.counters["first_1000_actions/s"] = first_s > 0 ? first_actions / first_s : 0;
        state.counters["last_1000_actions/s"] = last_s > 0 ? last_actions / last_s : 0;
    }
}
BENCHMARK(BM_bot_long_game)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
