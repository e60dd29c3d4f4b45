// An archive of one entry held in memory, for the data-table fuzzers: the
// fuzzer's bytes answer to one name, every other name is missing.
#ifndef ZARKEL_FUZZ_TEST_INIT_ARCHIVE_H
#define ZARKEL_FUZZ_TEST_INIT_ARCHIVE_H

#include <cstdlib>
#include <cstring>
#include <string>

#include "library/error.h"
#include "library/resource_manager.h"

class OneEntryArchive : public ResourceManager {
public:
    OneEntryArchive(const std::string& name, const uint8_t* bytes, size_t size) : name(name), bytes(bytes), size(size) {}
    void Open() override {}
    void Close() override {}
    bool Exists(const chr* asked) override { return name == asked; }
    int Acquire(const chr* asked, void** data, uint32* got) override {
        if (name != asked) {
            static const chr kErrorFile[] = "resource_manager";
            ZK_THROW("File not found");
        }
        // A block of exactly the entry's size, so that ASan sees any overrun.
        void* block = std::malloc(size > 0 ? size : 1);
        if (size > 0) std::memcpy(block, bytes, size);
        *data = block;
        *got = static_cast<uint32>(size);
        ++open;
        return 0;
    }
    void Unacquire(void* data) override {
        std::free(data);
        --open;
    }
    void* AcquireStream(const chr*) override { return nullptr; }
    void UnacquireStream(void*) override {}

    int open = 0;  // blocks not given back

private:
    std::string name;
    const uint8_t* bytes;
    size_t size;
};

#endif
