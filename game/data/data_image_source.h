// What the data-table readers need of the game's image front end: creating
// pooled images and tiled images, loading named images, and converting
// pixels (by default with the library's PixelFormatConverter). The game's ImageManager provides it through
// g_dataImageSource; tests install a fake. With no source installed, image reads yield null (binary pixel blocks are
// still skipped).
#ifndef ZARKEL_GAME_DATA_DATA_IMAGE_SOURCE_H
#define ZARKEL_GAME_DATA_DATA_IMAGE_SOURCE_H

#include "library/types.h"

class Image;
class TiledImage;

class DataImageSource {
public:
    virtual ~DataImageSource() {}
    // ImageManager::CreateImage(width, height, pixelFormat, 0, group); null
    // when no image can be made.
    virtual Image* CreateImage(int width, int height, int pixelFormat, int group) = 0;
    // A TiledImage(width, height, tileWidth, tileHeight) whose grid the
    // reader fills with SetTile, row by row.
    virtual TiledImage* CreateTiledImage(int width, int height, int tileWidth, int tileHeight) = 0;
    virtual void SetTile(TiledImage* tiled, int row, int column, Image* tile) = 0;
    // ImageManager::ReleaseTiledImage; the grid may hold null tiles.
    virtual void ReleaseTiledImage(TiledImage* tiled) = 0;
    // ImageManager::LoadImage / LoadTiledImage: null when no file matches.
    virtual Image* LoadImage(const chr* name, int pixelFormat, int group) = 0;
    virtual TiledImage* LoadTiledImage(const chr* name, int pixelFormat, int group, int tileWidth, int tileHeight) = 0;
    // PixelFormatConverter::Convert. The readers convert only from ARGB8888
    // and RGB888, which need no scratch block.
    virtual void Convert(const void* src, void* dst, int width, int height, int srcPitch, int srcFormat, int dstPitch,
                         int dstFormat);
};

extern DataImageSource* g_dataImageSource;

#endif
