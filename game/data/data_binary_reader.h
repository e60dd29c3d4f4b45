// The binary form of a data table: values in the loader's read order, no
// header, no alignment, little-endian. A string is u16 L + L bytes. An
// embedded image is u8 present, u8 alpha (4 bytes per pixel B,G,R,A, else 3
// bytes B,G,R), u16 width, u16 height, then the pixels row by row; a tiled
// image adds u16 tile width and height and stores one block per tile, row by
// row. Named images are stored as strings ("-" for none).
#ifndef ZARKEL_GAME_DATA_DATA_BINARY_READER_H
#define ZARKEL_GAME_DATA_DATA_BINARY_READER_H

#include "game/data/data_reader.h"

class BinaryDataReader : public DataReader {
public:
    // Longest string kept; a longer one is cut (its bytes are still skipped).
    static constexpr uint32 kMaxString = 4095;

    BinaryDataReader(const chr* name, void* block, uint32 size, ResourceManager* owner);

    int8 ReadS8() override { return static_cast<int8>(ReadLE(1)); }
    uint8 ReadU8() override { return static_cast<uint8>(ReadLE(1)); }
    int16 ReadS16() override { return static_cast<int16>(ReadLE(2)); }
    uint16 ReadU16() override { return static_cast<uint16>(ReadLE(2)); }
    int32 ReadS32() override { return static_cast<int32>(ReadLE(4)); }
    uint32 ReadU32() override { return ReadLE(4); }
    void ReadString(const chr** text, uint32* length) override;
    const chr* ReadString() override;
    Image* ReadImage(int group, int pixelFormat) override;
    Image* ReadImageByName(int group, int pixelFormat) override;
    TiledImage* ReadTiledImage(int group, int pixelFormat) override;
    TiledImage* ReadTiledImageByName(int group, int pixelFormat) override;

    // *out = the next `count` bytes, which are skipped. Throws Error
    // "Invalid data (<table>)" when fewer remain.
    void TakeBlock(const uint8** out, uint32 count);

protected:
    uint64 ValuesLeft() override { return size - position; }

private:
    // A little-endian value of `bytes` bytes; 0 (and the data used up) when
    // fewer remain.
    uint32 ReadLE(int bytes);
    // Creates one image from the pixel block at the position and skips the
    // block, also when no image can be (or is to be) made. Null when none was made.
    Image* ReadPixels(int width, int height, bool alpha, int format, int group, bool create);

    chr text[kMaxString + 1];
};

#endif
