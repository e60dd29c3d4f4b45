// ResourceManager: the abstract source of named data blobs, and
// ArchiveResourceManager, its implementation over a two-file archive in the
// working directory:
//   base + "1.bin"  index: 16-byte entries of u32 LE name hash, offset in the
//                   data file, stored (compressed) size, unpacked size;
//   base + "2.bin"  data: one zlib stream per entry at its offset.
// Names are not stored; an entry is found by ArchiveNameHash of the name as
// asked for (case kept, '/' separators, extension included). Main thread only:
// the read buffer and the path scratch are shared by every call.
#ifndef ZARKEL_LIBRARY_RESOURCE_MANAGER_H
#define ZARKEL_LIBRARY_RESOURCE_MANAGER_H

#include "library/text.h"
#include "library/types.h"
#include "library/win32/file.h"

// h = h * 65 + c over the bytes taken as signed 8-bit values, modulo 2^32.
uint32 ArchiveNameHash(const chr* name);

class ResourceManager {
public:
    virtual ~ResourceManager() {}
    // Loads the index and opens the data; called once at start-up.
    virtual void Open() = 0;
    // Releases both; the manager then holds no entries.
    virtual void Close() = 0;
    // True when an entry answers to `name`. Never throws.
    virtual bool Exists(const chr* name) = 0;
    // A new block with the entry's whole content, given back with Unacquire.
    // Throws Error for a missing name or a damaged entry; returns 0 (Z_OK).
    virtual int Acquire(const chr* name, void** data, uint32* size) = 0;
    virtual void Unacquire(void* data) = 0;
    // A stream view of an entry: not supported by the archive.
    virtual void* AcquireStream(const chr* name) = 0;
    virtual void UnacquireStream(void* stream) = 0;
};

// The process-wide archive, created at start-up on the base name "data".
extern ResourceManager* g_resourceManager;

class ArchiveResourceManager : public ResourceManager {
public:
    explicit ArchiveResourceManager(const chr* baseName);
    ArchiveResourceManager(const ArchiveResourceManager&) = delete;
    ArchiveResourceManager& operator=(const ArchiveResourceManager&) = delete;
    ~ArchiveResourceManager() override;

    // A missing index gives an empty archive without an error; with an index
    // present, a missing data file throws "Cannot open (<base>2.bin)".
    // A trailing partial index entry is ignored.
    void Open() override;
    void Close() override;
    bool Exists(const chr* name) override;
    // Throws "File not found (<name>)" before allocating anything when no
    // entry answers; throws "Damaged entry (<name>)" when the entry lies
    // beyond the data file, cannot be read whole or does not decompress.
    // `*size` receives the decompressed length.
    int Acquire(const chr* name, void** data, uint32* size) override;
    void Unacquire(void* data) override;
    void* AcquireStream(const chr* name) override;
    void UnacquireStream(void* stream) override;

    int32 Count() const { return count; }

private:
    // Index of the first entry carrying the name's hash, or -1.
    int32 Find(const chr* name) const;
    void FreeEntries();
    [[noreturn]] void ThrowDamaged(const chr* name);

    String baseName;
    StringBuffer path;
    File dataFile;
    int32 count;
    uint32* hashes;
    uint32* offsets;
    uint32* storedSizes;
    uint32* unpackedSizes;
    uint8* readBuffer;
    uint32 readBufferSize;
    uint32 dataFileSize;
};

#endif
