// Shared fixtures of the front-end tests: an archive built in a temporary
// folder and installed as g_resourceManager, and a small graphics device
// whose images keep their pixels in memory (optionally with padded pitch and
// larger-than-asked textures) and whose screen composes drawn images into a
// frame buffer while recording every call.
#ifndef ZARKEL_TESTS_FRONTENDS_FRONTEND_FIXTURES_H
#define ZARKEL_TESTS_FRONTENDS_FRONTEND_FIXTURES_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "library/graphics.h"
#include "library/resource_manager.h"
#include "support/null_graphics.h"
#include "support/temp_archive.h"
#include "tools/common/table_layouts.h"

using TestArchive = TempArchive;

// Pixel helpers for the 0xAARRGGBB <-> stored layouts.
uint32_t LoadPixel(const uint8_t* p, int format);
void StorePixel(uint8_t* p, int format, uint32_t argb);
int PixelBytes(int format);

class TestImage : public NullImage {
public:
    // `lockWidth`/`lockHeight` at least the size; `padding` extra bytes per row.
    TestImage(int width, int height, int format, int lockWidth, int lockHeight, int padding);
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    void Lock(void** bits, int* w, int* h, int* p, int* f) override;
    void Unlock() override { --lockDepth; }

    uint32_t At(int x, int y) const { return LoadPixel(&bits[static_cast<size_t>(y) * pitch + x * PixelBytes(format)], format); }
    void Set(int x, int y, uint32_t argb) { StorePixel(&bits[static_cast<size_t>(y) * pitch + x * PixelBytes(format)], format, argb); }

    int width, height, format, lockWidth, lockHeight, pitch;
    std::vector<uint8_t> bits;
    int lockDepth = 0;
    static constexpr uint8_t kFill = 0xA5;  // initial content of every byte
};

struct DrawCall {
    Image* image;
    Rect source;
    Point at;
    uint32_t flags;
    uint32_t colour;  // current colour at the call
};

// The screen: records calls and composes the images (alpha ignored, colour
// not applied) into a frame buffer of 0xAARRGGBB words.
class TestScreen : public NullGraphics {
public:
    TestScreen(int width, int height);
    // Graphics
    Graphics2D* AcquireGraphics2D() override;
    void UnacquireGraphics2D() override { ++unacquires; acquired = false; }
    // Graphics2D: only the colour and the image operations do anything.
    void Clear() override;
    uint32 GetColor() override { return colour; }
    uint32 GetColorAlpha() override { return colour; }
    void SetColor(uint32 rgb) override { colour = rgb | 0xFF000000u; }
    void SetColorAlpha(uint32 argb) override { colour = argb; }
    Rect GetClip() override { return Rect(0, 0, width, height); }
    void DrawImage(Image* image, const Point& at, uint32 flags) override;
    void DrawImage(Image* image, const Rect& source, const Point& at, uint32 flags) override;

    uint32_t Pixel(int x, int y) const { return frame[static_cast<size_t>(y) * width + x]; }

    int width, height;
    std::vector<uint32_t> frame;
    std::vector<DrawCall> calls;
    uint32_t colour = 0xFF000000u;
    int acquires = 0, unacquires = 0;
    bool acquired = false;
};

class TestDevice : public NullDevice {
public:
    TestDevice() : screen(800, 600) {}
    ~TestDevice() override;
    Graphics* GetGraphics() override { return &screen; }
    Image* CreateImage(int width, int height, int pixelFormat, int reserved) override;
    void ReleaseImage(Image* image) override;

    TestScreen screen;
    int live = 0;
    int created = 0;
    // Textures made this much larger than asked (a device rounding sizes up).
    int growWidth = 0, growHeight = 0;
    int padding = 8;
    // Images stored in this format whatever is asked (-1: as asked).
    int forceFormat = -1;
    std::vector<TestImage*> images;
};

#endif
