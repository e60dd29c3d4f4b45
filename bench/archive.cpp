// Archive reads beside plain zlib: ArchiveResourceManager::Acquire of a set
// of entries against zlib's uncompress of the same compressed bytes held in
// memory (with the same per-entry allocation), and Open + lookup on an index
// of 5,000 entries. Then what a loader does with an acquired table: the text
// form's tokenizer over 10^5 numbers, beside strtol on the same text, and an
// embedded 2048 x 2048 picture converted into an image.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/data/data_binary_reader.h"
#include "game/data/data_image_source.h"
#include "game/data/data_text_reader.h"
#include "library/graphics.h"
#include "library/resource_manager.h"
#include "tools/common/archive_writer.h"
#include "tools/common/data_writer.h"

namespace {

// Builds real archives in temporary folders and times reading them back, then times turning table
// bytes into numbers and pixels. A Fixture packs generated entries, keeps their compressed slices
// in memory and writes the index and data files that ArchiveResourceManager later opens by the
// same path prefix. Two function-level statics hold one fixture with few large entries and one
// with many tiny ones; each is built on first use, shared by its benchmarks and deleted from disk
// at exit. The table benchmarks need no archive: they write their input with DataWriter before the
// timed loop, and the picture one also swaps in its own global image source.
struct Fixture {
    std::string folder;
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> packed;  // the compressed entries as stored
    std::vector<uint32_t> unpacked;
    uint64_t totalUnpacked = 0;

    Fixture(int entries, size_t entrySize) {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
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
                // The high nibble steps once per 1024 bytes and the low two bits are noise: for i
                // = 0, k = 1023 gives 15 & 0xF0 = 0x00 and k = 1024 gives 16 & 0xF0 = 0x10. The
                // noise comes from the top of seed because the low bits of such a generator repeat
                // after very short periods.
                bytes[k] = static_cast<uint8_t>((k / 64 + i) & 0xF0) | ((seed >> 28) & 3);
            }
            names.push_back("entry/" + std::to_string(i) + ".bin");
            unpacked.push_back(static_cast<uint32_t>(entrySize));
            totalUnpacked += entrySize;
            writer.Add(names.back(), bytes);
        }
        ArchiveBytes archive = writer.Build();
        for (const ArchiveIndexEntry& e : ParseArchiveIndex(archive.index)) {
            // BM_ZlibUncompress pairs packed[i] with unpacked[i]; since one fixture's entries
            // share one size, that holds in whatever order the index lists them.
            packed.emplace_back(archive.data.begin() + e.offset, archive.data.begin() + e.offset + e.storedSize);
        }
        WriteWholeFile(Base() + "1.bin", archive.index);
        WriteWholeFile(Base() + "2.bin", archive.data);
    }
    ~Fixture() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(folder, ec);
    }
    // A path prefix, not a folder: the files become data1.bin and data2.bin inside the temporary
    // folder.
    std::string Base() const { return folder + "/data"; }
};

Fixture& Entries() {
    // 16 entries of 1 MiB, so one pass over them yields 16 MiB and decompression outweighs the
    // name lookups.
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
    // Counted in unpacked bytes, as in BM_ZlibUncompress, so the two throughputs compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.totalUnpacked));
}
BENCHMARK(BM_ArchiveAcquire)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress(benchmark::State& state) {
    Fixture& f = Entries();
    for (auto _ : state) {
        for (size_t i = 0; i < f.packed.size(); ++i) {
            std::unique_ptr<uint8_t[]> out(new uint8_t[f.unpacked[i]]);
            // uncompress reads length as the buffer's capacity and overwrites it with the size
            // produced, so it is set anew for each entry.
            uLongf length = f.unpacked[i];
            if (uncompress(out.get(), &length, f.packed[i].data(), f.packed[i].size()) != Z_OK) abort();
            benchmark::DoNotOptimize(out.get());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.totalUnpacked));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

Fixture& BigIndex() {
    // With 16-byte entries the data is negligible and the index dominates.
    static Fixture f(5000, 16);
    return f;
}

void BM_ArchiveOpen5000(benchmark::State& state) {
    Fixture& f = BigIndex();
    ArchiveResourceManager archive(f.Base().c_str());
    for (auto _ : state) {
        // Close is inside the loop too, so the time covers the whole open and close cycle.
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

std::vector<uint8_t> NumbersTable() {
    DataWriter w(DataForm::Text);
    uint32_t seed = 7;
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // seed >> 8 lies in 0 to 2^24 - 1, so the values run from -8388608 to 8388607 and both
        // signs occur. The fixed seed gives both number benchmarks the same text.
        w.S32(static_cast<int32_t>(seed >> 8) - (1 << 23));
        if (i % 16 == 15) w.EndLine();
    }
    return w.Bytes();
}

void BM_TextTableNumbers(benchmark::State& state) {
    std::vector<uint8_t> table = NumbersTable();
    for (auto _ : state) {
        // Reading uses up the table, so each iteration starts a new reader; the 100000 reads must
        // match the count NumbersTable writes.
        TextDataReader r("bench", table.data(), static_cast<uint32>(table.size()), nullptr);
        int64_t sum = 0;
        for (int i = 0; i < 100000; ++i) sum += r.ReadS32();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * table.size()));
}
BENCHMARK(BM_TextTableNumbers)->Unit(benchmark::kMillisecond);

void BM_StrtolNumbers(benchmark::State& state) {
    std::vector<uint8_t> table = NumbersTable();
    // strtol needs a terminator, or the last number could be scanned past the end of the vector.
    // The byte is subtracted again from the throughput below.
    table.push_back(0);
    for (auto _ : state) {
        const char* p = reinterpret_cast<const char*>(table.data());
        char* end = nullptr;
        int64_t sum = 0;
        // p moves to where the last number ended; strtol itself skips white space before the next
        // one.
        for (int i = 0; i < 100000; ++i, p = end) sum += strtol(p, &end, 10);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (table.size() - 1)));
}
BENCHMARK(BM_StrtolNumbers)->Unit(benchmark::kMillisecond);

// One reusable image with plain lockable pixels of the format asked for.
class BenchImage : public Image, private Graphics {
public:
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    int Reserved3() override { return 0; }
    Graphics* AcquireGraphics() override { return this; }
    void UnacquireGraphics() override {}
    int Reserved6() override { return 0; }
    void Draw() override {}
    void Make(int w, int h, int format) {
        width = w, height = h, pixelFormat = format;
        // Formats 0 and 1 take 4 bytes per pixel, others 2: a 2048-wide row is 8192 bytes in
        // format 0 and 4096 in format 3. Making the same size again leaves the vector's storage
        // alone, so only the first iteration allocates.
        pitch = w * (format <= 1 ? 4 : 2);
        bits.resize(static_cast<size_t>(pitch) * h);
    }

private:
    Graphics2D* AcquireGraphics2D() override { return nullptr; }
    void UnacquireGraphics2D() override {}
    void AcquireGraphics3D() override {}
    void UnacquireGraphics3D() override {}
    // The pointer handed out leads straight into bits and stays valid until a later Make resizes
    // it.
    void Lock(void** b, int* w, int* h, int* p, int* f) override {
        *b = bits.data(), *w = width, *h = height, *p = pitch, *f = pixelFormat;
    }
    void Unlock() override {}
    int width = 0, height = 0, pixelFormat = 0, pitch = 0;
    std::vector<uint8_t> bits;
};

class BenchImages : public DataImageSource {
public:
    // Returns the same image on every call, still owned by this object: a second call reshapes the
    // image returned before, and the caller must not delete it.
    Image* CreateImage(int width, int height, int pixelFormat, int) override {
        image.Make(width, height, pixelFormat);
        return &image;
    }
    TiledImage* CreateTiledImage(int, int, int, int) override { return nullptr; }
    void SetTile(TiledImage*, int, int, Image*) override {}
    void ReleaseTiledImage(TiledImage*) override {}
    Image* LoadImage(const chr*, int, int) override { return nullptr; }
    TiledImage* LoadTiledImage(const chr*, int, int, int, int) override { return nullptr; }
    BenchImage image;
};

// range(0): the image's pixel format (0 ARGB8888, 3 RGB565).
void BM_BinaryTablePicture(benchmark::State& state) {
    DataPicture picture;
    picture.width = picture.height = 2048;
    picture.alpha = true;
    picture.argb.resize(2048u * 2048u);
    for (size_t i = 0; i < picture.argb.size(); ++i)
        picture.argb[i] = 0x80000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    DataWriter w(DataForm::Binary);
    w.Image(&picture, "-");
    std::vector<uint8_t> table = w.Bytes();
    BenchImages images;
    DataImageSource* previous = g_dataImageSource;
    g_dataImageSource = &images;
    for (auto _ : state) {
        BinaryDataReader r("bench", table.data(), static_cast<uint32>(table.size()), nullptr);
        benchmark::DoNotOptimize(r.ReadImage(0, static_cast<int>(state.range(0))));
    }
    // images lives on this function's stack, so the global pointer must be put back before
    // returning or it would dangle.
    g_dataImageSource = previous;
    // Items are pixels, 4194304 per iteration, which makes the two formats comparable despite
    // their different byte sizes.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * picture.argb.size()));
}
BENCHMARK(BM_BinaryTablePicture)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
