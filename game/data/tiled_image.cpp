/*
 * Holds a grid of image pointers that covers a picture and draws either the whole picture or a
 * clipped part of it. The constructor allocates the grid with null entries and Release frees it.
 * Both drawing loops run on rows and columns, so an empty or released grid draws nothing, and a
 * null tile is skipped.
 */
#include "game/data/tiled_image.h"

#include "library/graphics.h"

TiledImage::TiledImage(int width, int height, int tileWidth, int tileHeight)
    : width(width), height(height), tileWidth(tileWidth), tileHeight(tileHeight), columns(0), rows(0),
      tiles(nullptr) {
    if (width < 1 || height < 1 || tileWidth < 1 || tileHeight < 1) return;
    // Rounds up so that a partial tile gets its own column: 1000 pixels in tiles of 256 give 1255
    // / 256 = 4.
    columns = (width + tileWidth - 1) / tileWidth;
    rows = (height + tileHeight - 1) / tileHeight;
    tiles = new Image**[rows];
    for (int r = 0; r < rows; ++r) tiles[r] = new Image*[columns]();
}

TiledImage::~TiledImage() { Release(); }

void TiledImage::Release() {
    if (tiles != nullptr) {
        for (int r = 0; r < rows; ++r) delete[] tiles[r];
        delete[] tiles;
    }
    // Cleared so that the destructor's call after an explicit Release finds nothing left to free.
    tiles = nullptr;
    columns = 0;
    rows = 0;
}

int TiledImage::TileWidthAt(int column) const {
    // With width 1000 and tiles of 256 the last column is 1000 % 256 = 232 wide. An exact multiple
    // leaves 0, and the full tile width is used.
    return column == columns - 1 && width % tileWidth != 0 ? width % tileWidth : tileWidth;
}

int TiledImage::TileHeightAt(int row) const {
    return row == rows - 1 && height % tileHeight != 0 ? height % tileHeight : tileHeight;
}

void TiledImage::Draw(Graphics2D* g, int x, int y) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (tiles[r][c] != nullptr) g->DrawImage(tiles[r][c], Point(x + c * tileWidth, y + r * tileHeight), 0);
        }
    }
}

void TiledImage::DrawRegion(Graphics2D* g, const Rect& region, int x, int y) {
    Rect clip = region;
    // The part left of the picture is cut off: x = -10 with width 100 becomes x = 0 with width 90.
    // The destination does not move, so what remains still starts at (x, y).
    if (clip.x < 0) {
        clip.width += clip.x;
        clip.x = 0;
    }
    if (clip.y < 0) {
        clip.height += clip.y;
        clip.y = 0;
    }
    // Added in 64 bits, because x + width of a very large region could overflow an int.
    if (static_cast<int64>(clip.x) + clip.width > width) clip.width = width - clip.x;
    if (static_cast<int64>(clip.y) + clip.height > height) clip.height = height - clip.y;
    if (clip.width <= 0 || clip.height <= 0) return;

    Point dest(x, y);
    for (int r = 0; r < rows; ++r) {
        int rowHeight = 0;
        for (int c = 0; c < columns; ++c) {
            Rect tileRect(c * tileWidth, r * tileHeight, tileWidth, tileHeight);
            Rect part = clip.Intersect(tileRect);
            // The visible part in the tile's own coordinates. For a region at x = 200, 100 wide,
            // with tiles of 256, tile 0 gives x = 200, width 56, and tile 1 gives x = 0, width 44.
            Rect source(part.x - tileRect.x, part.y - tileRect.y, part.width, part.height);
            if (source.width > tileWidth - source.x) source.width = tileWidth - source.x;
            if (source.height > tileHeight - source.y) source.height = tileHeight - source.y;
            if (part.width <= 0 || part.height <= 0 || source.width <= 0 || source.height <= 0) continue;
            if (tiles[r][c] != nullptr) g->DrawImage(tiles[r][c], source, dest, 0);
            // Advances for a null tile too, so a missing image leaves a gap and its neighbours
            // keep their places.
            dest.x += source.width;
            // Every visible tile of a row covers the same rows of the region.
            rowHeight = source.height;
        }
        dest.x = x;
        // rowHeight is still 0 for a row outside the region, so such rows do not push the picture
        // down.
        dest.y += rowHeight;
    }
}
