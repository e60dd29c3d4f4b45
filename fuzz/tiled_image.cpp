// Fuzz target: tiled pictures on arbitrary bytes, through the real image
// manager. The bytes are a table of tiled pictures (text and binary form,
// read in the table's own and by name, in every pixel format) and a picture
// file (BMP, TGA, PSD) loaded as tiles of the sizes the game asks for. Every picture is drawn
// whole and in regions into a target that touches every tile, then released:
// no table may stay open and the pictures' group empties.
#include "game/data/tiled_image.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/memory_fixtures.h"
#include "fuzz/null_target.h"
#include "game/base/globals.h"
#include "game/data/data_reader.h"
#include "game/data/image_manager.h"
#include "library/error.h"

namespace {

constexpr int kGroup = 4;

void Check(TiledImage* tiled, NullTarget& target) {
    if (tiled == nullptr) return;
    if (tiled->columns < 0 || tiled->rows < 0) abort();
    for (int row = 0; row < tiled->rows; ++row)
        for (int column = 0; column < tiled->columns; ++column)
            if (tiled->tiles[row][column] == nullptr) abort();
    tiled->Draw(&target, -5, 7);
    int w = tiled->width, h = tiled->height;
    for (const Rect& region :
         {Rect(0, 0, w, h), Rect(w / 3, h / 3, w / 2 + 1, h / 2 + 1), Rect(-4, -4, 9, 9), Rect(w - 1, h - 1, 5, 5)})
        tiled->DrawRegion(&target, region, 3, 3);
    for (int column = -1; column <= tiled->columns; ++column) target.sink += tiled->TileWidthAt(column);
    for (int row = -1; row <= tiled->rows; ++row) target.sink += tiled->TileHeightAt(row);
}

void ReadTable(ImageManager* images, NullTarget& target) {
    std::vector<TiledImage*> read;
    try {
        ScopedDataFile table{OpenDataFile("t")};
        for (int i = 0; i < 32 && table.reader->Position() < table.reader->Size(); ++i) {
            int format = i % 6 - 1;
            TiledImage* tiled = i % 4 == 3 ? table.reader->ReadTiledImageByName(kGroup, format)
                                           : table.reader->ReadTiledImage(kGroup, format);
            if (tiled) read.push_back(tiled);
        }
    } catch (const Error&) {
    }
    for (TiledImage* tiled : read) {
        Check(tiled, target);
        images->ReleaseTiledImage(tiled);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ImageManager* images = SharedImageManager();
    NullTarget target;
    for (const char* name : {"t.txt", "t.bin"}) {
        MemoryArchive archive;
        archive.entries[name].assign(data, data + size);
        // A picture the by-name reads may find.
        archive.entries["p.bmp"].assign(data, data + size);
        g_resourceManager = &archive;
        ReadTable(images, target);
        if (archive.open != 0 || images->Count(kGroup) != 0) abort();
        g_resourceManager = nullptr;
    }
    for (const char* name : {"p.bmp", "p.tga", "p.psd"}) {
        MemoryArchive archive;
        archive.entries[name].assign(data, data + size);
        g_resourceManager = &archive;
        for (int tile : {32, 64, 256}) {
            try {
                TiledImage* tiled = images->LoadTiledImage("p", tile % 3 - 1, kGroup, tile, tile + 1);
                Check(tiled, target);
                images->ReleaseTiledImage(tiled);
            } catch (const Error&) {
            }
            if (archive.open != 0 || images->Count(kGroup) != 0) abort();
        }
        g_resourceManager = nullptr;
    }
    return 0;
}
