// Data tables: sequences of typed values that each loader reads in its own
// fixed order. A table is stored in the archive as name + ".txt" (text form,
// images named) or name + ".bin" (binary form, images embedded); both are
// read through DataReader, so a loader never knows which form it reads.
//
// A returned text points into the reader's own buffer and stays valid only
// until the next read. Images are created in the given image group and belong
// to the image front end, not to the reader; pixelFormat is a PixelFormat
// code 0..4, or -1 for the natural format of the data.
//
// Reading past the end yields 0, "" and null. A table whose own counts or
// sizes run past its end (a string length, an image's dimensions, a block) is
// refused with Error "Invalid data (<table>)".
#ifndef ZARKEL_GAME_DATA_DATA_READER_H
#define ZARKEL_GAME_DATA_DATA_READER_H

#include "library/text.h"
#include "library/types.h"

class Image;
class TiledImage;
class ResourceManager;

// Refuses a table or file: throws Error "Invalid data (<name>)" from the
// throwing source file (its kErrorFile) at the line of the failing check.
#define ZK_THROW_INVALID_DATA(name) ::zk_detail::ThrowInvalidData(kErrorFile, __LINE__, (name))

namespace zk_detail {
[[noreturn]] void ThrowInvalidData(const chr* file, int line, const chr* name);
}

class DataReader {
public:
    // `block` holds `size` bytes; it is given back to `owner` (when not null)
    // by CloseDataFile. `name` is the table's name without extension.
    DataReader(const chr* name, void* block, uint32 size, ResourceManager* owner);
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;
    virtual ~DataReader();

    virtual int8 ReadS8() = 0;
    virtual uint8 ReadU8() = 0;
    virtual int16 ReadS16() = 0;
    virtual uint16 ReadU16() = 0;
    virtual int32 ReadS32() = 0;
    virtual uint32 ReadU32() = 0;
    virtual void ReadString(const chr** text, uint32* length) = 0;
    virtual const chr* ReadString() = 0;
    virtual Image* ReadImage(int group, int pixelFormat) = 0;
    virtual Image* ReadImageByName(int group, int pixelFormat) = 0;
    virtual TiledImage* ReadTiledImage(int group, int pixelFormat) = 0;
    virtual TiledImage* ReadTiledImageByName(int group, int pixelFormat) = 0;

    // For loaders that read a count from the table: throws Error
    // "Invalid data (<table>)" unless `count` more values can still be in it
    // (a value takes at least one byte, and in the text form a separator too).
    void RequireValues(uint64 count);

    const chr* Name() const { return name.Text(); }
    uint32 Size() const { return size; }
    uint32 Position() const { return position; }
    void* Block() const { return block; }
    ResourceManager* Owner() const { return owner; }

protected:
    // Most values that the unread rest of the table can still hold.
    virtual uint64 ValuesLeft() = 0;
    // Loads a named image: "-" and "" are none; pixel format -1 becomes 0.
    Image* LoadNamedImage(const chr* imageName, int group, int pixelFormat) const;
    TiledImage* LoadNamedTiledImage(const chr* imageName, int group, int pixelFormat) const;

    void* block;
    const uint8* data;
    uint32 size;
    uint32 position;

private:
    String name;
    ResourceManager* owner;
};

// name + ".txt" as a TextDataReader when the archive (g_resourceManager) has
// it, else name + ".bin" as a BinaryDataReader (the archive's Error
// "File not found (<name>.bin)" when neither exists).
DataReader* OpenDataFile(const chr* name);
// name + ".bin" only, as a BinaryDataReader.
DataReader* OpenBinaryDataFile(const chr* name);
// Gives the block back to the archive and deletes the reader; null is ignored.
void CloseDataFile(DataReader* reader);

// Closes the reader (CloseDataFile) however the scope ends.
class ScopedDataFile {
public:
    explicit ScopedDataFile(DataReader* reader) : reader(reader) {}
    ~ScopedDataFile() { CloseDataFile(reader); }
    ScopedDataFile(const ScopedDataFile&) = delete;
    ScopedDataFile& operator=(const ScopedDataFile&) = delete;

    DataReader* const reader;
};

#endif
