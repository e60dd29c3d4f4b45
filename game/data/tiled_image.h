// A large picture cut into texture-sized tiles, row by row. The tiles belong
// to the image pool (ImageManager); this object owns only the grid.
#ifndef ZARKEL_GAME_DATA_TILED_IMAGE_H
#define ZARKEL_GAME_DATA_TILED_IMAGE_H

#include "library/geometry.h"
#include "library/types.h"

class Graphics2D;
class Image;

class TiledImage {
public:
    // columns = ceil(width / tileWidth), rows = ceil(height / tileHeight); the
    // grid starts with null tiles. Sizes below 1 give an empty grid.
    TiledImage(int width, int height, int tileWidth, int tileHeight);
    TiledImage(const TiledImage&) = delete;
    TiledImage& operator=(const TiledImage&) = delete;
    ~TiledImage();

    // Frees the grid, not the images; columns and rows become 0.
    void Release();
    // Every tile at (x + column x tileWidth, y + row x tileHeight).
    void Draw(Graphics2D* g, int x, int y);
    // The part of the picture inside `region` (picture pixels) with its
    // top-left corner at (x, y).
    void DrawRegion(Graphics2D* g, const Rect& region, int x, int y);

    // Size of the tile in that column or row (the last ones carry the remainder).
    int TileWidthAt(int column) const;
    int TileHeightAt(int row) const;

    int32 width, height;
    int32 tileWidth, tileHeight;
    int32 columns, rows;
    Image*** tiles;  // [rows][columns]
};

#endif
