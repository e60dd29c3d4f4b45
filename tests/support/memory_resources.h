// An archive of named blobs held in memory, counting what is opened and
// what is not given back.
#ifndef ZARKEL_TESTS_SUPPORT_MEMORY_RESOURCES_H
#define ZARKEL_TESTS_SUPPORT_MEMORY_RESOURCES_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "library/error.h"
#include "library/resource_manager.h"
#include "support/solid_picture.h"
#include "tools/common/data_writer.h"

// Named blobs served as the archive.
class MemoryResources : public ResourceManager {
public:
    void Open() override {}
    void Close() override {}
    bool Exists(const chr* name) override { return files.count(name) != 0; }
    int Acquire(const chr* name, void** data, uint32* size) override {
        auto it = files.find(name);
        if (it == files.end()) {
            std::string message = std::string("File not found (") + name + ")";
            throw Error(message.c_str(), "resource_manager", 0);
        }
        ++opens[name];
        void* block = std::malloc(it->second.size() + 1);
        if (!it->second.empty()) std::memcpy(block, it->second.data(), it->second.size());
        *data = block;
        *size = static_cast<uint32>(it->second.size());
        ++acquired;
        return 0;
    }
    void Unacquire(void* data) override {
        std::free(data);
        --acquired;
    }
    void* AcquireStream(const chr*) override { return nullptr; }
    void UnacquireStream(void*) override {}

    void Add(const std::string& name, const DataWriter& w) {
        files[name + (w.Form() == DataForm::Text ? ".txt" : ".bin")] = w.Bytes();
    }
    // A table of u16 values in the text form.
    void AddValues(const std::string& name, std::initializer_list<int> values) {
        DataWriter w(DataForm::Text);
        for (int v : values) w.U16(static_cast<uint16_t>(v));
        Add(name, w);
    }

    std::map<std::string, std::vector<uint8_t>> files;
    std::map<std::string, int> opens;  // Acquire calls by name
    int acquired = 0;                  // blocks not given back
};

#endif
