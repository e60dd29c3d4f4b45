/*
 * Decodes a data table from a block of bytes, moving one position forward through it. Numbers go
 * through ReadLE and embedded pictures through ReadPixels, which skips a pixel block even when it
 * makes no image, so that the next read starts in the right place. Reads keep position at or below
 * size, which lets the checks subtract the two without wrapping. Numbers missing at the end read
 * as 0, while a string length or picture size that runs past the end throws.
 */
#include "game/data/data_binary_reader.h"

#include <cstring>

#include "game/data/data_image_source.h"
#include "library/graphics.h"

static const chr kErrorFile[] = "data_reader";

namespace {

// Pixel-format codes of the embedded pixels and of the images made from them.
constexpr int kARGB8888 = 0;
constexpr int kRGB888 = 2;
constexpr int kRGB565 = 3;

// The format an embedded image is created in: the asked one, or the data's
// own for -1; never RGB888, which images are not made in.
int ImageFormat(int pixelFormat, bool alpha) {
    // For -1, data with alpha gives 0 and data without gives 2, which the next line turns into 3.
    int format = pixelFormat == -1 ? (alpha ? kARGB8888 : kRGB888) : pixelFormat;
    return format == kRGB888 ? kRGB565 : format;
}

}  // namespace

BinaryDataReader::BinaryDataReader(const chr* name, void* block, uint32 size, ResourceManager* owner)
    : DataReader(name, block, size, owner) {
    text[0] = '\0';
}

uint32 BinaryDataReader::ReadLE(int bytes) {
    if (size - position < static_cast<uint32>(bytes)) {
        position = size;  // a partial value at the end reads as 0
        return 0;
    }
    uint32 v = 0;
    // The lowest byte comes first: the bytes 0x34, 0x12 give 0x1234.
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32>(data[position + i]) << (8 * i);
    position += static_cast<uint32>(bytes);
    return v;
}

void BinaryDataReader::ReadString(const chr** out, uint32* length) {
    uint32 n = 0;
    if (size - position >= 2) {
        uint32 declared = ReadLE(2);
        if (declared > size - position) ZK_THROW_INVALID_DATA(Name());
        // For a declared length of 5000, 4095 bytes are kept in text, but position moves on by all
        // 5000.
        n = declared < kMaxString ? declared : kMaxString;
        std::memcpy(text, data + position, n);
        position += declared;
    } else {
        position = size;
    }
    text[n] = '\0';
    if (out) *out = text;
    if (length) *length = n;
}

const chr* BinaryDataReader::ReadString() {
    const chr* out = nullptr;
    ReadString(&out, nullptr);
    return out;
}

void BinaryDataReader::TakeBlock(const uint8** out, uint32 count) {
    // Compared with what remains, because position + count could wrap for a large count.
    if (count > size - position) ZK_THROW_INVALID_DATA(Name());
    *out = data + position;
    position += count;
}

Image* BinaryDataReader::ReadPixels(int width, int height, bool alpha, int format, int group, bool create) {
    int bytesPerPixel = alpha ? 4 : 3;
    uint64 bytes = static_cast<uint64>(width) * static_cast<uint64>(height) * static_cast<uint64>(bytesPerPixel);
    const uint8* pixels = data + position;
    position += static_cast<uint32>(bytes);  // checked by the caller against what remains

    DataImageSource* source = g_dataImageSource;
    Image* image = source && create ? source->CreateImage(width, height, format, group) : nullptr;
    if (image == nullptr) return nullptr;
    Graphics* graphics = image->AcquireGraphics();
    void* bits = nullptr;
    int lockedWidth = 0, lockedHeight = 0, pitch = 0, lockedFormat = 0;
    graphics->Lock(&bits, &lockedWidth, &lockedHeight, &pitch, &lockedFormat);
    // Never write beyond what the lock reports.
    int w = width < lockedWidth ? width : lockedWidth;
    int h = height < lockedHeight ? height : lockedHeight;
    // The source pitch uses the full width, not the clipped w, so each row still starts where the
    // data has it.
    source->Convert(pixels, bits, w, h, width * bytesPerPixel, alpha ? kARGB8888 : kRGB888, pitch, lockedFormat);
    graphics->Unlock();
    image->UnacquireGraphics();
    return image;
}

Image* BinaryDataReader::ReadImage(int group, int pixelFormat) {
    if (position >= size) return nullptr;
    if (data[position++] == 0) return nullptr;
    // One byte for alpha and two each for width and height. Without this test ReadLE would turn a
    // cut header into zeros instead of refusing it.
    if (size - position < 5) ZK_THROW_INVALID_DATA(Name());
    bool alpha = ReadLE(1) != 0;
    int width = ReadLE(2);
    int height = ReadLE(2);
    // Needs 64 bits: 65535 x 65535 x 4 is 17,179,344,900, which in 32 bits would wrap and could
    // pass the check below.
    uint64 bytes = static_cast<uint64>(width) * static_cast<uint64>(height) * (alpha ? 4u : 3u);
    if (bytes > size - position) ZK_THROW_INVALID_DATA(Name());
    return ReadPixels(width, height, alpha, ImageFormat(pixelFormat, alpha), group, true);
}

TiledImage* BinaryDataReader::ReadTiledImage(int group, int pixelFormat) {
    if (position >= size) return nullptr;
    if (data[position++] == 0) return nullptr;
    if (size - position < 9) ZK_THROW_INVALID_DATA(Name());
    bool alpha = ReadLE(1) != 0;
    int width = ReadLE(2);
    int height = ReadLE(2);
    int tileWidth = ReadLE(2);
    int tileHeight = ReadLE(2);
    // The tiles cut the picture without overlap, so their blocks add up to
    // the whole picture's pixels.
    uint64 bytes = static_cast<uint64>(width) * static_cast<uint64>(height) * (alpha ? 4u : 3u);
    if (tileWidth == 0 || tileHeight == 0 || bytes > size - position) ZK_THROW_INVALID_DATA(Name());
    int format = ImageFormat(pixelFormat, alpha);
    // Rounds up: width 100 with tiles of 64 gives (100 + 63) / 64 = 2 columns, the last one 36
    // wide.
    int columns = (width + tileWidth - 1) / tileWidth;
    int rows = (height + tileHeight - 1) / tileHeight;

    DataImageSource* source = g_dataImageSource;
    TiledImage* tiled = source ? source->CreateTiledImage(width, height, tileWidth, tileHeight) : nullptr;
    bool complete = tiled != nullptr;
    for (int row = 0; row < rows; ++row) {
        // A height that divides evenly has remainder 0, and its last row is then a full tile.
        int h = (row == rows - 1 && height % tileHeight != 0) ? height % tileHeight : tileHeight;
        for (int column = 0; column < columns; ++column) {
            int w = (column == columns - 1 && width % tileWidth != 0) ? width % tileWidth : tileWidth;
            // Runs for each tile even after one has failed, because every block must be skipped to
            // reach the value after the picture.
            Image* tile = ReadPixels(w, h, alpha, format, group, tiled != nullptr);
            if (tile == nullptr) {
                complete = false;
            } else if (tiled != nullptr) {
                source->SetTile(tiled, row, column, tile);
            }
        }
    }
    if (tiled != nullptr && !complete) {
        source->ReleaseTiledImage(tiled);  // a picture with holes is no picture
        return nullptr;
    }
    return tiled;
}

Image* BinaryDataReader::ReadImageByName(int group, int pixelFormat) {
    return LoadNamedImage(ReadString(), group, pixelFormat);
}

TiledImage* BinaryDataReader::ReadTiledImageByName(int group, int pixelFormat) {
    return LoadNamedTiledImage(ReadString(), group, pixelFormat);
}
