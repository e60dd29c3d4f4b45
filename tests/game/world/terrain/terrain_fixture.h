// Fixtures of the terrain tests: a graphics device whose images keep their
// pixels in memory (rows padded past the width, so pitch handling shows), a
// screen that records every image and rectangle call, the ImageManager
// installed on that device, and helpers that load terrain files from bytes.
#ifndef ZARKEL_TESTS_TERRAIN_TERRAIN_FIXTURE_H
#define ZARKEL_TESTS_TERRAIN_TERRAIN_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/image_manager.h"
#include "game/world/terrain.h"
#include "library/graphics.h"
#include "support/null_graphics.h"
#include "tools/zarkel_demo/demo_terrain.h"

class MemImage : public NullImage {
public:
    static constexpr int kPadding = 8;  // bytes past each row
    MemImage(int width, int height, int format);
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    void Lock(void** bits, int* w, int* h, int* p, int* f) override;
    void Unlock() override { --lockDepth; }

    // Pixel as 0xAARRGGBB (formats without alpha read as opaque).
    uint32_t At(int x, int y) const;
    void Set(int x, int y, uint32_t argb);
    uint16_t Word(int x, int y) const;  // raw 16-bit pixel

    int width, height, format, pitch;
    std::vector<uint8_t> bits;
    int lockDepth = 0;
};

struct ImageCall {
    Image* image;
    int x, y;
    uint32_t flags;
    uint32_t colour;
};
struct RectCall {
    int x, y, width, height;
    uint32_t colour;
};

class RecordingScreen : public NullGraphics {
public:
    Graphics2D* AcquireGraphics2D() override;
    void UnacquireGraphics2D() override {
        ++unacquires;
        acquired = false;
    }
    uint32 GetColor() override { return colour; }
    uint32 GetColorAlpha() override { return colour; }
    void SetColor(uint32 rgb) override { colour = rgb | 0xFF000000u; }
    void SetColorAlpha(uint32 argb) override { colour = argb; }
    Rect GetClip() override { return Rect(0, 0, 800, 600); }
    void FillRect(const Rect& r) override { rects.push_back({r.x, r.y, r.width, r.height, colour}); }
    void DrawImage(Image* image, const Point& at, uint32 flags) override {
        images.push_back({image, at.x, at.y, flags, colour});
    }
    void DrawImage(Image* image, const Rect&, const Point& at, uint32 flags) override {
        images.push_back({image, at.x, at.y, flags, colour});
    }

    std::vector<ImageCall> images;
    std::vector<RectCall> rects;
    uint32_t colour = 0xFFFFFFFFu;
    bool acquired = false;
    int acquires = 0, unacquires = 0;
};

class MemDevice : public NullDevice {
public:
    ~MemDevice() override;
    Graphics* GetGraphics() override { return &screen; }
    Image* CreateImage(int width, int height, int pixelFormat, int reserved) override;
    void ReleaseImage(Image* image) override;

    RecordingScreen screen;
    int live = 0;
};

// The device and an ImageManager on it installed as g_imageManager.
class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the bytes as the named terrain or background file.
    void LoadTerrain(Terrain& t, const std::vector<uint8_t>& bytes, const char* name = "stage/t_terrain");
    void LoadBackground(Terrain& t, const std::vector<uint8_t>& bytes, const char* name = "stage/t_back");
    static MemImage* Mem(Image* image) { return static_cast<MemImage*>(image); }
    int GroupCount(int group) const;

    MemDevice device;
    std::unique_ptr<ImageManager> images;
    ImageManager* previous = nullptr;
};

// A terrain file of the given picture with a world and origin.
demo_terrain::TerrainFile MakeTerrainFile(int worldWidth, int worldHeight, int width, int height, uint32_t fill);

// A terrain holding only a mask (no pictures): rows of '#' (solid) and '.'.
void SetMask(Terrain& t, int originX, int originY, const std::vector<std::string>& rows, int worldHeight = 0);

#endif
