// An in-memory stand-in for the game's image front end as the data-table
// readers see it: images with lockable pixels (rows padded beyond the width,
// so pitch handling shows), tiled images as plain grids, and a record of every
// call. Pixels are converted by the library's real converter. Install with FakeImageSource::Install (removed again on
// destruction).
#ifndef ZARKEL_TESTS_SUPPORT_FAKE_IMAGES_H
#define ZARKEL_TESTS_SUPPORT_FAKE_IMAGES_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/data_image_source.h"
#include "library/graphics.h"

class FakeImage : public Image, private Graphics {
public:
    static constexpr int kPitchPadding = 12;  // bytes past each row's pixels

    FakeImage(int width, int height, int pixelFormat, int group);
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    int Reserved3() override { return 0; }
    Graphics* AcquireGraphics() override;
    void UnacquireGraphics() override { ++unacquires; }
    int Reserved6() override { return 0; }
    void Draw() override {}

    // Pixel (x, y) as a 32-bit ARGB value read back from the stored format.
    uint32_t PixelARGB(int x, int y) const;

    int width, height, pixelFormat, group, pitch;
    std::vector<uint8_t> bits;
    int acquires = 0, unacquires = 0, locks = 0, unlocks = 0;
    bool paddingTouched() const;

private:
    Graphics2D* AcquireGraphics2D() override { return nullptr; }
    void UnacquireGraphics2D() override {}
    void AcquireGraphics3D() override {}
    void UnacquireGraphics3D() override {}
    void Lock(void** bits, int* width, int* height, int* pitch, int* pixelFormat) override;
    void Unlock() override { ++unlocks; }
};

struct FakeTiledImage {
    int width, height, tileWidth, tileHeight, columns, rows;
    std::vector<FakeImage*> tiles;  // rows x columns, row-major
    FakeImage* Tile(int row, int column) const { return tiles[static_cast<size_t>(row * columns + column)]; }
};

class FakeImageSource : public DataImageSource {
public:
    FakeImageSource();
    ~FakeImageSource() override;  // uninstalls itself

    Image* CreateImage(int width, int height, int pixelFormat, int group) override;
    TiledImage* CreateTiledImage(int width, int height, int tileWidth, int tileHeight) override;
    void SetTile(TiledImage* tiled, int row, int column, Image* tile) override;
    void ReleaseTiledImage(TiledImage* tiled) override;
    Image* LoadImage(const char* name, int pixelFormat, int group) override;
    TiledImage* LoadTiledImage(const char* name, int pixelFormat, int group, int tileWidth, int tileHeight) override;

    static FakeImage* AsFake(Image* image) { return static_cast<FakeImage*>(image); }
    static FakeTiledImage* AsFake(TiledImage* tiled) { return reinterpret_cast<FakeTiledImage*>(tiled); }

    // CreateImage returns null from the `failAt`-th call on (0 = first); -1 never.
    int failAt = -1;
    int creates = 0;
    int released = 0;
    // One line per LoadImage / LoadTiledImage call: "image name fmt group" or
    // "tiled name fmt group tw th".
    std::vector<std::string> loads;
    std::vector<std::unique_ptr<FakeImage>> images;
    std::vector<std::unique_ptr<FakeTiledImage>> tiledImages;

private:
    DataImageSource* previous;
};

#endif
