// An archive built from files in memory into a temporary folder and
// installed as g_resourceManager (the previous one is put back on
// destruction).
#ifndef ZARKEL_TESTS_SUPPORT_TEMP_ARCHIVE_H
#define ZARKEL_TESTS_SUPPORT_TEMP_ARCHIVE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "library/resource_manager.h"
#include "support/temp_dir.h"
#include "tools/common/table_layouts.h"

// Files by archive name; Install() writes and opens the archive.
class TempArchive {
public:
    TempArchive() = default;
    TempArchive(const TempArchive&) = delete;
    TempArchive& operator=(const TempArchive&) = delete;
    ~TempArchive();
    void Add(const std::string& name, const std::vector<uint8_t>& bytes) { files[name] = bytes; }
    // The table under name + ".txt" or ".bin" by its form.
    void AddTable(const std::string& name, const std::vector<TableValue>& values, DataForm form = DataForm::Text);
    void Install();
    // Opens an archive already written under `base` (the demo's, for one).
    void InstallFrom(const std::string& base);
    std::map<std::string, std::vector<uint8_t>> files;
    TempDir dir;

private:
    std::unique_ptr<ArchiveResourceManager> archive;
    ResourceManager* previous = nullptr;
    bool installed = false;
};

#endif
