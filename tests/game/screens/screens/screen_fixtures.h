// Fixtures of the screen tests: an archive installed as g_resourceManager
// (built from tables in a temporary folder, or the demo archive), a graphics
// device whose images keep their pixels in memory, a 2D context that records
// its calls as text, fonts that only carry their description, and the
// process-wide services the screens reach (GUI, screen manager, engine,
// images, fonts, cursor, sound volumes), installed for one test and removed
// again.
#ifndef ZARKEL_TESTS_SCREENS_SCREEN_FIXTURES_H
#define ZARKEL_TESTS_SCREENS_SCREEN_FIXTURES_H

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "library/graphics.h"
#include "library/resource_manager.h"
#include "support/null_graphics.h"
#include "support/temp_archive.h"
#include "tools/common/data_writer.h"

class AnimatedCursor;
class Engine;
class GuiManager;
class ImageManager;
class ScreenManager;
class SoundManagerEx;

class ScreenArchive : public TempArchive {
public:
    // The demo archive of the build.
    void InstallDemo();
};

class MemoryImage : public NullImage {
public:
    MemoryImage(int width, int height) : width(width), height(height), pixels(size_t(width) * height, 0) {}
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    // ARGB8888, whatever format was asked.
    void Lock(void** bits, int* w, int* h, int* pitch, int* format) override;
    void Unlock() override {}

    int width, height;
    std::vector<uint32_t> pixels;
};

class MemoryDevice : public NullDevice {
public:
    ~MemoryDevice() override;
    int GetBitsPerPixel() override { return 32; }
    Image* CreateImage(int width, int height, int pixelFormat, int reserved) override;
    void ReleaseImage(Image* image) override;
    int live = 0;
};

// A font that only remembers how it was made.
class NamedFont : public Font {
public:
    explicit NamedFont(std::string name) : name(std::move(name)) {}
    int GetHeight() override { return 10; }
    int GetAscent() override { return 8; }
    int GetStringWidth(const chr* text) override;
    int GetSubstringWidth(const chr*, int, int) override { return 0; }
    std::string name;  // "Tahoma/32/2"
};

class NamedFontFactory : public FontFactory {
public:
    ~NamedFontFactory() override;
    void Initialize() override {}
    void Release() override {}
    Font* CreateFont(const chr* face, int height, int weight) override;
    void ReleaseFont(Font* font) override;
    int live = 0;
    int failAt = -1;  // CreateFont throws Error on this call (0 = first); -1 never
    std::vector<std::string> made;
};

// A screen target whose 2D context logs the calls that show something:
//   "font <name>", "colour AARRGGBB", "text <x>,<y> <w>x<h> <flags> <text>",
//   "image <w>x<h> at <x>,<y>" (source size for the rectangle form).
class RecordingScreen : public NullGraphics {
public:
    using NullGraphics2D::DrawString;
    Graphics2D* AcquireGraphics2D() override;
    void UnacquireGraphics2D() override { acquired = false; }

    uint32 GetColor() override { return colour; }
    uint32 GetColorAlpha() override { return colour; }
    void SetColor(uint32 rgb) override { SetColorAlpha(rgb | 0xFF000000u); }
    void SetColorAlpha(uint32 argb) override;
    Font* GetFont() override { return font; }
    void SetFont(Font* f) override;
    Rect GetClip() override { return Rect(0, 0, 800, 600); }
    void DrawString(const chr* text, const Rect& rect, uint32 flags) override;
    void DrawImage(Image* image, const Point& at, uint32 flags) override;
    void DrawImage(Image* image, const Rect& source, const Point& at, uint32 flags) override;

    // The log lines that start with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix) const;

    std::vector<std::string> log;
    uint32_t colour = 0xFF000000u;
    Font* font = nullptr;
    bool acquired = false;
};

// The services the screens reach, installed for the object's lifetime:
// g_guiManager, g_screenManager, g_engine (a bare Engine), g_imageManager on
// a MemoryDevice, g_fontFactory, g_cursor and g_soundManager (volumes only).
class ScreenWorld {
public:
    ScreenWorld();
    ~ScreenWorld();
    std::unique_ptr<MemoryDevice> device;
    std::unique_ptr<NamedFontFactory> fonts;
    std::unique_ptr<GuiManager> gui;
    std::unique_ptr<ScreenManager> screens;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ImageManager> images;
    std::unique_ptr<AnimatedCursor> cursor;
    std::unique_ptr<SoundManagerEx> sound;
};

// A table in `form` from values written by `fill`.
std::vector<uint8_t> Table(DataForm form, const std::function<void(DataWriter&)>& fill);

#endif
