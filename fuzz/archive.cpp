// Fuzzes the archive reader: the input is u16 LE index length, the index
// bytes, then the data file's bytes. Every other index entry is renamed so a
// known name reaches it; the rest keep their fuzzed hashes (equal hashes,
// first wins). Every entry is acquired.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "library/error.h"
#include "library/resource_manager.h"

namespace {

char g_folder[] = "/tmp/zarkel-fuzz-archive-XXXXXX";

void RemoveFolder() {
    unlink((std::string(g_folder) + "/data1.bin").c_str());
    unlink((std::string(g_folder) + "/data2.bin").c_str());
    rmdir(g_folder);
}

const std::string& Base() {
    static std::string base = [] {
        if (mkdtemp(g_folder) == nullptr) abort();
        atexit(RemoveFolder);
        return std::string(g_folder) + "/data";
    }();
    return base;
}

void WriteFile(const std::string& path, const uint8_t* bytes, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) abort();
    if (size) std::fwrite(bytes, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t indexSize = static_cast<size_t>(data[0] | (data[1] << 8));
    if (indexSize > size - 2) indexSize = size - 2;
    std::vector<uint8_t> index(data + 2, data + 2 + indexSize);
    size_t entries = indexSize / 16;
    for (size_t i = 0; i < entries; i += 2) {
        uint32_t h = ArchiveNameHash(("e" + std::to_string(i)).c_str());
        for (int b = 0; b < 4; ++b) index[i * 16 + b] = static_cast<uint8_t>(h >> (8 * b));
    }
    WriteFile(Base() + "1.bin", index.data(), index.size());
    WriteFile(Base() + "2.bin", data + 2 + indexSize, size - 2 - indexSize);

    ArchiveResourceManager archive(Base().c_str());
    archive.Open();
    if (static_cast<size_t>(archive.Count()) != entries) abort();
    for (size_t i = 0; i <= entries; ++i) {
        std::string name = "e" + std::to_string(i);
        if (!archive.Exists(name.c_str())) continue;
        try {
            void* block = nullptr;
            uint32 got = 0;
            archive.Acquire(name.c_str(), &block, &got);
            archive.Unacquire(block);
        } catch (const Error&) {
        }
    }
    archive.Close();
    if (archive.Count() != 0 || archive.Exists("e0")) abort();
    return 0;
}
