// Per-call cost of the integer trigonometry and the random generator, which
// run for every bullet, particle and avatar on every frame; the libm versions
// beside them for scale.
#include <benchmark/benchmark.h>

#include <cmath>

#include "game/base/fix_math.h"
#include "library/random_generator.h"

namespace {

void BM_FixMathAtan2(benchmark::State& state) {
    int x = 1, y = -3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FixMath::Atan2(x, y));
        x = x * 7 % 2001 - 1000;
        y = y * 13 % 1999 - 999;
        if (x == 0) x = 3;
    }
}
BENCHMARK(BM_FixMathAtan2);

void BM_LibmAtan2(benchmark::State& state) {
    int x = 1, y = -3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::atan2(static_cast<double>(-y), static_cast<double>(x)));
        x = x * 7 % 2001 - 1000;
        y = y * 13 % 1999 - 999;
        if (x == 0) x = 3;
    }
}
BENCHMARK(BM_LibmAtan2);

void BM_FixMathCosNegSin(benchmark::State& state) {
    int d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FixMath::Cos(d));
        benchmark::DoNotOptimize(FixMath::NegSin(d));
        d = (d + 37) % 720 - 180;
    }
}
BENCHMARK(BM_FixMathCosNegSin);

void BM_LcgNext(benchmark::State& state) {
    LcgRandomGenerator g;
    for (auto _ : state) benchmark::DoNotOptimize(g.Next(1000));
}
BENCHMARK(BM_LcgNext);

}  // namespace

BENCHMARK_MAIN();
