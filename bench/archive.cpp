// Archive reads beside plain zlib: ArchiveResourceManager::Acquire of a set
// of entries against zlib's uncompress of the same compressed bytes held in
// memory (with the same per-entry allocation), and Open + lookup on an index
// of 5,000 entries.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/resource_manager.h"
#include "tools/common/archive_writer.h"

namespace {

struct Fixture {
    std::string folder;
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> packed;  // the compressed entries as stored
    std::vector<uint32_t> unpacked;
    uint64_t totalUnpacked = 0;

    Fixture(int entries, size_t entrySize) {
        char pattern[] = "/tmp/zarkel-bench-archive-XXXXXX";
        if (mkdtemp(pattern) == nullptr) abort();
        folder = pattern;
        ArchiveWriter writer;
        uint32_t seed = 12345;
        for (int i = 0; i < entries; ++i) {
            // Picture-like content: runs and gradients with some noise.
            std::vector<uint8_t> bytes(entrySize);
            for (size_t k = 0; k < entrySize; ++k) {
                seed = seed * 1103515245u + 12345u;
                bytes[k] = static_cast<uint8_t>((k / 64 + i) & 0xF0) | ((seed >> 28) & 3);
            }
            names.push_back("entry/" + std::to_string(i) + ".bin");
            unpacked.push_back(static_cast<uint32_t>(entrySize));
            totalUnpacked += entrySize;
            writer.Add(names.back(), bytes);
        }
        ArchiveBytes archive = writer.Build();
        for (const ArchiveIndexEntry& e : ParseArchiveIndex(archive.index)) {
            packed.emplace_back(archive.data.begin() + e.offset, archive.data.begin() + e.offset + e.storedSize);
        }
        WriteWholeFile(Base() + "1.bin", archive.index);
        WriteWholeFile(Base() + "2.bin", archive.data);
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string Base() const { return folder + "/data"; }
};

Fixture& Entries() {
    static Fixture f(16, 1 << 20);
    return f;
}

void BM_ArchiveAcquire(benchmark::State& state) {
    Fixture& f = Entries();
    ArchiveResourceManager archive(f.Base().c_str());
    archive.Open();
    for (auto _ : state) {
        for (const std::string& name : f.names) {
            void* data = nullptr;
            uint32 size = 0;
            archive.Acquire(name.c_str(), &data, &size);
            benchmark::DoNotOptimize(data);
            archive.Unacquire(data);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.totalUnpacked));
}
BENCHMARK(BM_ArchiveAcquire)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state) {
    Fixture& f = Entries();
    for (auto _ : state) {
        for (size_t i = 0; i < f.packed.size(); ++i) {
            std::unique_ptr<uint8_t[]> out(new uint8_t[f.unpacked[i]]);
            uLongf length = f.unpacked[i];
            if (uncompress(out.get(), &length, f.packed[i].data(), f.packed[i].size()) != Z_OK) abort();
            benchmark::DoNotOptimize(out.get());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.totalUnpacked));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

Fixture& BigIndex() {
    static Fixture f(5000, 16);
    return f;
}

void BM_ArchiveOpen5000(benchmark::State& state) {
    Fixture& f = BigIndex();
    ArchiveResourceManager archive(f.Base().c_str());
    for (auto _ : state) {
        archive.Open();
        benchmark::DoNotOptimize(archive.Count());
        archive.Close();
    }
}
BENCHMARK(BM_ArchiveOpen5000)->Unit(benchmark::kMicrosecond);

// The game probes up to three image extensions per name: misses scan the
// whole index, hits stop at their entry (here: the last one).
void BM_ArchiveLookup5000(benchmark::State& state) {
    Fixture& f = BigIndex();
    ArchiveResourceManager archive(f.Base().c_str());
    archive.Open();
    const std::string hit = f.names.back();
    const std::string miss = "entry/none.psd";
    for (auto _ : state) {
        benchmark::DoNotOptimize(archive.Exists(state.range(0) ? hit.c_str() : miss.c_str()));
    }
}
BENCHMARK(BM_ArchiveLookup5000)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
