/*
 * Finds blobs by name hash in a table loaded from the index, then reads and inflates them from a
 * data file that stays open between calls. Open has to run first: it fills four parallel arrays
 * sharing one subscript, and until then lookups find nothing. Compressed bytes pass through one
 * reused buffer, while each successful Acquire hands out a separate block that the caller owns.
 */
#include "library/resource_manager.h"

#include <zlib.h>

#include <memory>

#include "library/error.h"

static const chr kErrorFile[] = "resource_manager";

ResourceManager* g_resourceManager = nullptr;

namespace {

// deflate cannot expand one input byte into more than 1032 output bytes; an
// index entry promising more is damaged (and would force a huge allocation).
constexpr uint64 kMaxInflateRatio = 1032;
constexpr uint64 kInflateSlack = 1024;
constexpr uint32 kIndexEntryBytes = 16;

uint32 ReadLE32(const uint8* p) {
    return static_cast<uint32>(p[0]) | (static_cast<uint32>(p[1]) << 8) | (static_cast<uint32>(p[2]) << 16) |
           (static_cast<uint32>(p[3]) << 24);
}

}  // namespace

uint32 ArchiveNameHash(const chr* name) {
    uint32 h = 0;
    for (const chr* p = name; *p; ++p) {
        // The casts sign-extend bytes from 0x80 up, so 0xFF subtracts 1 modulo 2^32 whether or not
        // chr is signed. "ab" gives 97 * 65 + 98 = 6403.
        h = h * 65u + static_cast<uint32>(static_cast<int32>(static_cast<int8>(*p)));
    }
    return h;
}

ArchiveResourceManager::ArchiveResourceManager(const chr* baseName)
    : baseName(baseName),
      path(nullptr, 64, 32),
      count(0),
      hashes(nullptr),
      offsets(nullptr),
      storedSizes(nullptr),
      unpackedSizes(nullptr),
      readBuffer(nullptr),
      readBufferSize(0),
      dataFileSize(0) {}

ArchiveResourceManager::~ArchiveResourceManager() { Close(); }

void ArchiveResourceManager::FreeEntries() {
    count = 0;
    delete[] hashes;
    delete[] offsets;
    delete[] storedSizes;
    delete[] unpackedSizes;
    hashes = offsets = storedSizes = unpackedSizes = nullptr;
}

void ArchiveResourceManager::Open() {
    Close();
    path = baseName.Text();
    path.Append("1.bin");
    File index;
    if (index.Open(path.Text(), File::kModeRead) != File::kOk) {
        count = 0;  // no index: an empty archive, silently
        return;
    }

    // The whole index in one read; entries that did not arrive whole are
    // dropped, as is a trailing partial entry.
    uint32 wanted = index.GetSize() / kIndexEntryBytes * kIndexEntryBytes;
    // A 44-byte index asks for 32 bytes, two entries; an empty one still gets a one-byte block.
    std::unique_ptr<uint8[]> raw(new uint8[wanted ? wanted : 1]);
    uint32 got = 0;
    if (index.Read(raw.get(), wanted, &got) != File::kOk) got = 0;
    index.Close();
    int32 entries = static_cast<int32>(got / kIndexEntryBytes);

    hashes = new uint32[entries];
    offsets = new uint32[entries];
    storedSizes = new uint32[entries];
    unpackedSizes = new uint32[entries];
    for (int32 i = 0; i < entries; ++i) {
        const uint8* e = raw.get() + static_cast<size_t>(i) * kIndexEntryBytes;
        hashes[i] = ReadLE32(e);
        offsets[i] = ReadLE32(e + 4);
        storedSizes[i] = ReadLE32(e + 8);
        unpackedSizes[i] = ReadLE32(e + 12);
    }
    // Set only once the arrays are filled: if an allocation above throws, Find still sees no
    // entries and Close can free what was made.
    count = entries;

    path = baseName.Text();
    path.Append("2.bin");
    if (dataFile.Open(path.Text(), File::kModeRead) != File::kOk) {
        // Without the data file the entries could be found but not read, so they go before the
        // throw.
        FreeEntries();
        path.Insert(0, "Cannot open (");
        path.Append(")");
        ZK_THROW(path.Text(), 151);
    }
    dataFileSize = dataFile.GetSize();
}

void ArchiveResourceManager::Close() {
    dataFile.Close();
    dataFileSize = 0;
    FreeEntries();
    delete[] readBuffer;
    readBuffer = nullptr;
    readBufferSize = 0;
}

// Compares hashes alone, so names that share one, such as "ab" and "b!" (both 6403), reach the
// same entry.
int32 ArchiveResourceManager::Find(const chr* name) const {
    if (name == nullptr) return -1;
    uint32 h = ArchiveNameHash(name);
    for (int32 i = 0; i < count; ++i) {
        if (hashes[i] == h) return i;  // the first entry with the hash wins
    }
    return -1;
}

bool ArchiveResourceManager::Exists(const chr* name) { return Find(name) >= 0; }

void ArchiveResourceManager::ThrowDamaged(const chr* name) {
    path = "Damaged entry (";
    path.Append(name);
    path.Append(")");
    ZK_THROW(path.Text());
}

int ArchiveResourceManager::Acquire(const chr* name, void** data, uint32* size) {
    int32 i = Find(name);
    if (i < 0) {
        path = "File not found (";
        path.Append(name);
        path.Append(")");
        ZK_THROW(path.Text(), 194);
    }
    uint32 stored = storedSizes[i];
    uint32 unpacked = unpackedSizes[i];
    // The sum is made in 64 bits because offset plus size could wrap in 32 and slip under the file
    // size. Ten stored bytes may claim at most 10 * 1032 + 1024 = 11344 unpacked.
    if (static_cast<uint64>(offsets[i]) + stored > dataFileSize ||
        unpacked > static_cast<uint64>(stored) * kMaxInflateRatio + kInflateSlack) {
        ThrowDamaged(name);
    }

    // Held by a smart pointer so that a throw below frees it; the caller's outputs are written
    // only after success.
    std::unique_ptr<uint8[]> block(new uint8[unpacked ? unpacked : 1]);
    // The buffer only grows, up to the largest stored size met, until Close frees it.
    if (readBuffer == nullptr || readBufferSize < stored) {
        delete[] readBuffer;
        readBuffer = nullptr;  // stays consistent if the allocation throws
        readBufferSize = 0;
        readBuffer = new uint8[stored ? stored : 1];
        readBufferSize = stored;
    }
    uint32 got = 0;
    if (dataFile.Seek(static_cast<int>(offsets[i])) != File::kOk ||
        dataFile.Read(readBuffer, stored, &got) != File::kOk || got != stored) {
        ThrowDamaged(name);
    }
    // Goes in as the block's capacity and comes back as the bytes written. A stream longer than
    // the index says fails, while a shorter one passes and reports its real length.
    uLongf length = unpacked;
    int result = uncompress(block.get(), &length, readBuffer, got);
    if (result != Z_OK) ThrowDamaged(name);

    *data = block.release();
    *size = static_cast<uint32>(length);
    return result;
}

void ArchiveResourceManager::Unacquire(void* data) { delete[] static_cast<uint8*>(data); }

void* ArchiveResourceManager::AcquireStream(const chr*) {
    ZK_THROW("ArchiveResourceManager::AcquireStream() not supported", 220);
}

void ArchiveResourceManager::UnacquireStream(void*) {
    ZK_THROW("ArchiveResourceManager::UnacquireStream() not supported", 225);
}
