/*
 * Opens and closes data tables and holds what both reader forms share. OpenDataFile picks the form
 * by which file the archive has, and Open acquires the block and builds the reader around it. The
 * base reader does not give the block back itself; CloseDataFile does so and then deletes the
 * reader. Named images are loaded through the installed image source, if there is one.
 */
#include "game/data/data_reader.h"

#include <cstring>

#include "game/data/data_binary_reader.h"
#include "game/data/data_image_source.h"
#include "game/data/data_text_reader.h"
#include "library/error.h"
#include "library/pixel_format.h"
#include "library/resource_manager.h"

static const chr kErrorFile[] = "data_reader";

DataImageSource* g_dataImageSource = nullptr;

void DataImageSource::Convert(const void* src, void* dst, int width, int height, int srcPitch, int srcFormat,
                              int dstPitch, int dstFormat) {
    static PixelFormatConverter converter;
    converter.Convert(src, dst, width, height, srcPitch, srcFormat, dstPitch, dstFormat);
}

DataReader::DataReader(const chr* name, void* block, uint32 size, ResourceManager* owner)
    : block(block), data(static_cast<const uint8*>(block)), size(size), position(0), name(name), owner(owner) {}

DataReader::~DataReader() {}

void zk_detail::ThrowInvalidData(const chr* file, int line, const chr* name) {
    StringBuffer message("Invalid data (");
    message.Append(name);
    message.Append(")");
    ThrowError(file, line, message.Text());
}

void DataReader::RequireValues(uint64 count) {
    // An upper bound only: 10 bytes left in a binary table admit a count of 10, though they hold
    // just 5 values of two bytes.
    if (count > ValuesLeft()) ZK_THROW_INVALID_DATA(Name());
}

static bool IsNoImage(const chr* imageName) {
    return imageName == nullptr || imageName[0] == '\0' || std::strcmp(imageName, "-") == 0;
}

Image* DataReader::LoadNamedImage(const chr* imageName, int group, int pixelFormat) const {
    if (IsNoImage(imageName) || g_dataImageSource == nullptr) return nullptr;
    // The source takes the format before the group, the reverse of this method; both are int, so a
    // swap would still compile.
    return g_dataImageSource->LoadImage(imageName, pixelFormat == -1 ? 0 : pixelFormat, group);
}

TiledImage* DataReader::LoadNamedTiledImage(const chr* imageName, int group, int pixelFormat) const {
    if (IsNoImage(imageName) || g_dataImageSource == nullptr) return nullptr;
    // A name carries no tile size, so 64 by 64 is asked for.
    return g_dataImageSource->LoadTiledImage(imageName, pixelFormat == -1 ? 0 : pixelFormat, group, 64, 64);
}

namespace {

template <typename Reader>
DataReader* Open(const chr* name, const chr* fileName) {
    void* block = nullptr;
    uint32 size = 0;
    g_resourceManager->Acquire(fileName, &block, &size);
    try {
        return new Reader(name, block, size, g_resourceManager);
    } catch (...) {
        // No reader exists yet for CloseDataFile to take the block from, so it is given back here.
        g_resourceManager->Unacquire(block);
        throw;
    }
}

}  // namespace

DataReader* OpenDataFile(const chr* name) {
    StringBuffer path(name);
    path.Append(".txt");
    if (g_resourceManager->Exists(path.Text())) return Open<TextDataReader>(name, path.Text());
    // Starts again from the bare name; appending to the old path would put ".bin" after ".txt".
    path = name;
    path.Append(".bin");
    return Open<BinaryDataReader>(name, path.Text());
}

DataReader* OpenBinaryDataFile(const chr* name) {
    StringBuffer path(name);
    path.Append(".bin");
    return Open<BinaryDataReader>(name, path.Text());
}

void CloseDataFile(DataReader* reader) {
    if (reader == nullptr) return;
    // Goes before the delete, as both owner and block are read from the reader.
    if (reader->Owner()) reader->Owner()->Unacquire(reader->Block());
    delete reader;
}
