// Benchmarks of the core helpers.
#include <benchmark/benchmark.h>

#include "core/random.h"
#include "core/utils.h"

static void BM_rand_0n(benchmark::State& state)
{
    // A fixed generator state makes every run draw the same numbers, so timings compare across
    // runs.
    rand_set_state({1, 2, 3, 4});
    for (auto _ : state)
        benchmark::DoNotOptimize(rand_0n(1000));
}
BENCHMARK(BM_rand_0n);

static void BM_text_wrap(benchmark::State& state)
{
    // The paragraph carries a backtick mark-up span and is longer than one 40-wide line, so each
    // call has to break it.
    const std::string paragraph =
        "The `EMPH`dagger`end` of the caverns gleams in the torchlight while "
        "you wonder whether the potion of cure dianthroritis lies further below.";
    for (auto _ : state)
        benchmark::DoNotOptimize(text_wrap(paragraph, 40, 2));
}
BENCHMARK(BM_text_wrap);
