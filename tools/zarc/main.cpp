// zarc: builds, lists and extracts the game's resource archive.
//
//   zarc pack FOLDER BASENAME            every file under FOLDER, stored by its
//                                        path relative to FOLDER ('/' separated),
//                                        into BASENAME1.bin + BASENAME2.bin
//   zarc list BASENAME [NAME...]         one line per entry: hash, offset,
//                                        stored and unpacked size, and the name
//                                        when one of NAME hashes to it
//   zarc extract BASENAME FOLDER NAME... each NAME into FOLDER/NAME
//
// Errors are one line on standard error; the exit code is then 1.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/error.h"
#include "library/resource_manager.h"
#include "tools/common/archive_writer.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: zarc pack FOLDER BASENAME\n"
                 "       zarc list BASENAME [NAME...]\n"
                 "       zarc extract BASENAME FOLDER NAME...\n");
    return 2;
}

int Pack(const std::string& folder, const std::string& base) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) throw std::runtime_error(folder + ": not a folder");
    std::vector<std::string> names;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        names.push_back(fs::relative(it->path(), folder).generic_string());
    }
    if (ec) throw std::runtime_error(folder + ": cannot list (" + ec.message() + ")");
    std::sort(names.begin(), names.end());  // the same archive bytes on every run

    std::string collision = FindArchiveNameCollision(names);
    if (!collision.empty()) throw std::runtime_error(folder + ": " + collision);
    ArchiveWriter writer;
    for (const std::string& name : names) writer.Add(name, ReadWholeFile((fs::path(folder) / name).string()));
    writer.Write(base);
    return 0;
}

int List(const std::string& base, const std::vector<std::string>& names) {
    std::vector<ArchiveIndexEntry> entries = ParseArchiveIndex(ReadWholeFile(base + "1.bin"));
    for (const ArchiveIndexEntry& e : entries) {
        std::string known;
        for (const std::string& n : names) {
            if (ArchiveNameHash(n.c_str()) == e.hash) known = n;
        }
        std::printf("%10u %10u %10u %10u %s\n", e.hash, e.offset, e.storedSize, e.unpackedSize, known.c_str());
    }
    return 0;
}

// A name from the command line may only place a file inside FOLDER.
bool IsSafeRelativeName(const std::string& name) {
    fs::path p(name);
    if (name.empty() || p.is_absolute()) return false;
    for (const fs::path& part : p) {
        if (part == "..") return false;
    }
    return true;
}

int Extract(const std::string& base, const std::string& folder, const std::vector<std::string>& names) {
    ArchiveResourceManager archive(base.c_str());
    if (!fs::exists(base + "1.bin")) throw std::runtime_error(base + "1.bin: cannot open");
    archive.Open();
    for (const std::string& name : names) {
        if (!IsSafeRelativeName(name)) throw std::runtime_error(name + ": not a name inside the target folder");
        void* data = nullptr;
        uint32_t size = 0;
        archive.Acquire(name.c_str(), &data, &size);
        std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        archive.Unacquire(data);
        WriteWholeFile((fs::path(folder) / name).string(), bytes);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string command = argv[1];
    std::vector<std::string> rest(argv + 2, argv + argc);
    try {
        if (command == "pack" && rest.size() == 2) return Pack(rest[0], rest[1]);
        if (command == "list" && !rest.empty()) return List(rest[0], {rest.begin() + 1, rest.end()});
        if (command == "extract" && rest.size() >= 3) return Extract(rest[0], rest[1], {rest.begin() + 2, rest.end()});
        return Usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zarc: %s\n", e.what());
    } catch (const Error& e) {
        std::fprintf(stderr, "zarc: %s\n", e.Message());
    }
    return 1;
}
