// Copies of the demo archive in a folder of their own, whole or with one
// entry damaged (its compressed bytes overwritten, so it no longer inflates).
#ifndef ZARKEL_TESTS_E2E_DEMO_ARCHIVE_H
#define ZARKEL_TESTS_E2E_DEMO_ARCHIVE_H

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/resource_manager.h"
#include "support/temp_dir.h"

inline std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DemoArchiveCopy {
public:
    DemoArchiveCopy() {
        index = ReadWholeFile(std::string(ZARKEL_DEMO_DIR) + "/data1.bin");
        data = ReadWholeFile(std::string(ZARKEL_DEMO_DIR) + "/data2.bin");
    }

    // False when no entry answers to `name`.
    bool Damage(const std::string& name) {
        uint32_t hash = ArchiveNameHash(name.c_str());
        for (size_t at = 0; at + 16 <= index.size(); at += 16) {
            uint32_t fields[4];
            std::memcpy(fields, &index[at], sizeof fields);
            if (fields[0] != hash) continue;
            if (uint64_t(fields[1]) + fields[2] > data.size()) return false;
            std::memset(&data[fields[1]], 0xA5, fields[2]);
            return true;
        }
        return false;
    }

    // Writes the files into the folder; `withData` false leaves out data2.bin.
    const std::string& Write(bool withData = true) {
        dir.Write("data1.bin", index);
        if (withData) dir.Write("data2.bin", data);
        return dir.Path();
    }

private:
    std::vector<uint8_t> index;
    std::vector<uint8_t> data;
    TempDir dir;
};

#endif
