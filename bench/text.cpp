// StringBuffer growth and formatting beside std::string doing the same work.
// Appends grow the block to exactly the new length (no doubling), so many
// short appends copy quadratically; these show what that costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "library/text.h"

namespace {

void BM_StringBufferOneCharAppends(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A new buffer each pass restarts growth from the small block. With exact growth, 10000
        // appends copy roughly 10000 * 10000 / 2 = 50 million characters.
        StringBuffer b(nullptr, 32, 32);
        for (int i = 0; i < count; ++i) b.Append("x");
        benchmark::DoNotOptimize(b.Text());
    }
    // An item is one append, so the rate compares directly with the std::string version.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StringBufferOneCharAppends)->Arg(10000);

void BM_StdStringOneCharAppends(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::string s;
        // Appends a C string rather than a char, to match the work Append("x") is given.
        for (int i = 0; i < count; ++i) s += "x";
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StdStringOneCharAppends)->Arg(10000);

void BM_StringBufferFormatInto32Bytes(benchmark::State& state) {
    // Four characters are left for "1234", so the result has exactly the requested length: 200
    // gives 196 + 4. An argument below 4 would wrap the size.
    const std::string body(static_cast<size_t>(state.range(0)) - 4, 'a');
    for (auto _ : state) {
        // Constructed inside the loop so that each Format starts from the small block, not one an
        // earlier pass enlarged.
        StringBuffer b(nullptr, 32, 0);
        b.Format("%s%d", body.c_str(), 1234);
        benchmark::DoNotOptimize(b.Text());
    }
}
BENCHMARK(BM_StringBufferFormatInto32Bytes)->Arg(200)->Arg(2000);

void BM_SnprintfToStdString(benchmark::State& state) {
    const std::string body(static_cast<size_t>(state.range(0)) - 4, 'a');
    for (auto _ : state) {
        // With a null buffer and size 0, snprintf only returns the length needed, so this version
        // formats twice per pass.
        int n = snprintf(nullptr, 0, "%s%d", body.c_str(), 1234);
        std::string s(static_cast<size_t>(n), '\0');
        // The extra byte is for the terminator, which lands on the string's own closing null.
        snprintf(&s[0], s.size() + 1, "%s%d", body.c_str(), 1234);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_SnprintfToStdString)->Arg(200)->Arg(2000);

// The archive's path building: base name + suffix in a reused buffer.
void BM_StringBufferArchivePath(benchmark::State& state) {
    StringBuffer path(nullptr, 64, 32);
    for (auto _ : state) {
        // Assignment replaces the previous path, so the text stays at the 9 characters of
        // "data1.bin" however many passes run.
        path = "data";
        path.Append("1.bin");
        benchmark::DoNotOptimize(path.Text());
    }
}
BENCHMARK(BM_StringBufferArchivePath);

void BM_StdStringArchivePath(benchmark::State& state) {
    std::string path;
    // Reserved once before timing, so the loop measures copying rather than allocation.
    path.reserve(64);
    for (auto _ : state) {
        path = "data";
        path += "1.bin";
        benchmark::DoNotOptimize(path.data());
    }
}
BENCHMARK(BM_StdStringArchivePath);

}  // namespace

BENCHMARK_MAIN();
