// Building the game's resource archive: base + "1.bin" (index of 16-byte
// entries: u32 LE name hash, offset, stored size, unpacked size) and
// base + "2.bin" (one zlib stream per entry). Names are not stored, so the
// writer refuses names the game could not tell apart: two stored names with
// one hash, and a stored name whose hash equals that of a name the game may
// probe for that is not stored (the other extensions of a table, an image or
// a sound).
#ifndef ZARKEL_TOOLS_ARCHIVE_WRITER_H
#define ZARKEL_TOOLS_ARCHIVE_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveIndexEntry {
    uint32_t hash;
    uint32_t offset;
    uint32_t storedSize;
    uint32_t unpackedSize;
};

struct ArchiveBytes {
    std::vector<uint8_t> index;
    std::vector<uint8_t> data;
};

// The names the game may probe for besides `name`: for a name ending in one
// extension of a group (".txt"/".bin", ".psd"/".tga"/".bmp",
// ".wav"/".ogg"/".raw") the same name with each other extension of the group.
std::vector<std::string> ArchiveProbeSiblings(const std::string& name);

// Empty when the names can be stored together; otherwise one line naming the
// file that collides and what it collides with.
std::string FindArchiveNameCollision(const std::vector<std::string>& names);

class ArchiveWriter {
public:
    // Entries are stored in the order they are added. Throws
    // std::runtime_error when a name is empty or added twice.
    void Add(const std::string& name, std::vector<uint8_t> bytes);
    // Checks the names (std::runtime_error with FindArchiveNameCollision's
    // line), compresses each entry with zlib and lays out both files.
    ArchiveBytes Build() const;
    // Build, then write basePath + "1.bin" and basePath + "2.bin" (folders
    // created). Throws std::runtime_error naming the file on failure.
    void Write(const std::string& basePath) const;

    size_t Count() const { return names_.size(); }

private:
    std::vector<std::string> names_;
    std::vector<std::vector<uint8_t>> contents_;
};

// The entries of an index file's bytes (a trailing partial entry ignored).
std::vector<ArchiveIndexEntry> ParseArchiveIndex(const std::vector<uint8_t>& index);

// Whole-file helpers shared by the tools; throw std::runtime_error naming the file.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

#endif
