/*
 * Packs named byte blocks into an index and a data file, and holds the whole-file helpers for
 * that. Add collects names and contents in two parallel vectors; Build checks all the names, then
 * compresses the entries one by one, appending each stream to the data and a matching record to
 * the index. Write saves what Build returns, and ParseArchiveIndex reads the index layout back.
 * The name check comes first because a clash of hashes cannot be seen in the finished files.
 */
#include "tools/common/archive_writer.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "library/resource_manager.h"

namespace {

// No extension stands in two groups, so the first match in ArchiveProbeSiblings is the only one.
// The order within a group is the order of the siblings.
const std::vector<std::vector<std::string>>& ProbeGroups() {
    static const std::vector<std::vector<std::string>> groups = {
        {".txt", ".bin"},
        {".psd", ".tga", ".bmp"},
        {".wav", ".ogg", ".raw"},
    };
    return groups;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    // The length test must come first: for a shorter name the subtraction would wrap round.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
    // Lowest byte first on any machine: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::string HashText(uint32_t h) { return std::to_string(h); }

}  // namespace

// "a.tga" gives "a.psd" and "a.bmp"; a name with another extension, or with ".TGA" in capitals,
// gives none.
std::vector<std::string> ArchiveProbeSiblings(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& group : ProbeGroups()) {
        for (const std::string& ext : group) {
            if (!EndsWith(name, ext)) continue;
            std::string stem = name.substr(0, name.size() - ext.size());
            for (const std::string& other : group) {
                if (other != ext) out.push_back(stem + other);
            }
            return out;
        }
    }
    return out;
}

std::string FindArchiveNameCollision(const std::vector<std::string>& names) {
    // Points into `names`, which outlives the map.
    std::unordered_map<uint32_t, const std::string*> stored;
    std::unordered_set<std::string> storedNames(names.begin(), names.end());
    for (const std::string& name : names) {
        uint32_t h = ArchiveNameHash(name.c_str());
        // A name listed twice would be reported as clashing with itself; Add keeps that from
        // happening for the writer.
        auto [it, inserted] = stored.emplace(h, &name);
        if (!inserted) {
            return "\"" + name + "\" has the same name hash (" + HashText(h) + ") as \"" + *it->second + "\"";
        }
    }
    // Needs the complete map, so that a probe is also compared with names that come later in the
    // list.
    for (const std::string& name : names) {
        for (const std::string& probe : ArchiveProbeSiblings(name)) {
            // A stored sibling sits in the map under its own hash and would be reported against
            // itself; the first pass has already compared it with the others.
            if (storedNames.count(probe)) continue;
            auto it = stored.find(ArchiveNameHash(probe.c_str()));
            if (it != stored.end()) {
                return "\"" + *it->second + "\" has the same name hash (" + HashText(it->first) + ") as \"" + probe +
                       "\", which the game probes for \"" + name + "\"";
            }
        }
    }
    return std::string();
}

void ArchiveWriter::Add(const std::string& name, std::vector<uint8_t> bytes) {
    if (name.empty()) throw std::runtime_error("an archive entry needs a name");
    // Checked before either vector grows, so names_[i] and contents_[i] stay a pair even after a
    // throw.
    for (const std::string& n : names_) {
        if (n == name) throw std::runtime_error("\"" + name + "\" is added twice");
    }
    names_.push_back(name);
    contents_.push_back(std::move(bytes));
}

ArchiveBytes ArchiveWriter::Build() const {
    std::string collision = FindArchiveNameCollision(names_);
    if (!collision.empty()) throw std::runtime_error(collision);
    ArchiveBytes out;
    for (size_t i = 0; i < names_.size(); ++i) {
        const std::vector<uint8_t>& content = contents_[i];
        if (content.size() > 0xFFFFFFFFu) throw std::runtime_error("\"" + names_[i] + "\" is too large");
        // The worst-case size for zlib. compress2 takes it as the room available and replaces it
        // with the bytes really used.
        uLongf bound = compressBound(content.size());
        std::vector<uint8_t> packed(bound);
        if (compress2(packed.data(), &bound, content.data(), content.size(), Z_BEST_COMPRESSION) != Z_OK) {
            throw std::runtime_error("\"" + names_[i] + "\" cannot be compressed");
        }
        // Tested before appending, so each offset and each end fits the 32-bit fields.
        if (out.data.size() + bound > 0xFFFFFFFFu) {
            throw std::runtime_error("\"" + names_[i] + "\" does not fit: the data file passes 4 GiB");
        }
        PutLE32(out.index, ArchiveNameHash(names_[i].c_str()));
        // The data size before this entry is appended is its offset: after a first stream of 100
        // bytes the second entry starts at 100.
        PutLE32(out.index, static_cast<uint32_t>(out.data.size()));
        PutLE32(out.index, static_cast<uint32_t>(bound));
        PutLE32(out.index, static_cast<uint32_t>(content.size()));
        out.data.insert(out.data.end(), packed.begin(), packed.begin() + static_cast<ptrdiff_t>(bound));
    }
    return out;
}

void ArchiveWriter::Write(const std::string& basePath) const {
    // Everything is built in memory first, so a refused name or entry leaves the files on disk
    // untouched.
    ArchiveBytes bytes = Build();
    WriteWholeFile(basePath + "1.bin", bytes.index);
    WriteWholeFile(basePath + "2.bin", bytes.data);
}

std::vector<ArchiveIndexEntry> ParseArchiveIndex(const std::vector<uint8_t>& index) {
    std::vector<ArchiveIndexEntry> out;
    auto le = [&](size_t at) {
        // Each byte is widened before the shift; as a plain int, a high byte shifted by 24 would
        // run into the sign bit.
        return static_cast<uint32_t>(index[at]) | (static_cast<uint32_t>(index[at + 1]) << 8) |
               (static_cast<uint32_t>(index[at + 2]) << 16) | (static_cast<uint32_t>(index[at + 3]) << 24);
    };
    // 40 bytes give two entries, and the last 8 are passed over.
    for (size_t at = 0; at + 16 <= index.size(); at += 16) {
        out.push_back({le(at), le(at + 4), le(at + 8), le(at + 12)});
    }
    return out;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error(path + ": cannot read");
    return bytes;
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path target(path);
    std::error_code ec;
    // The error code is not looked at: if the folder is missing, opening the file below fails and
    // throws.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // Written beside the target and renamed, so a failed write never leaves
    // a half-written file under the real name.
    std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error(path + ": cannot create");
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk shows in the stream state only from here on.
        // The file must also be closed before it is removed or renamed.
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            throw std::runtime_error(path + ": cannot write");
        }
    }
    // Takes the place of an existing file of that name.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::remove(temp.c_str());
        throw std::runtime_error(path + ": cannot write (" + ec.message() + ")");
    }
}
