// An archive of one entry held in memory, for the data-table fuzzers: the
// fuzzer's bytes answer to one name, every other name is missing.
#ifndef ZARKEL_FUZZ_TEST_INIT_ARCHIVE_H
#define ZARKEL_FUZZ_TEST_INIT_ARCHIVE_H

#include <cstdint>
#include <string>

#include "fuzz/memory_fixtures.h"

class OneEntryArchive : public MemoryArchive {
public:
    OneEntryArchive(const std::string& name, const uint8_t* bytes, size_t size) {
        entries[name].assign(bytes, bytes + size);
    }
};

#endif
