// Text on the screen through the graphics device, the font factory and the
// screen's 2D context, headless: the text flags at a point and in a
// rectangle, and the start-up "Loading..." frame.
#include <gtest/gtest.h>

#include <platform_testing_clock.h>
#include <platform_testing_video.h>
#include <platform_testing_window.h>

#include <string>
#include <vector>

#include "library/error.h"
#include "library/win32/dx9_font.h"
#include "library/win32/dx9_graphics.h"
#include "library/win32/win32_game.h"

namespace {

class WindowOnly : public Win32Game {
public:
    explicit WindowOnly(const std::string& title) : Win32Game(title.c_str(), 800, 600, 0, 3) {}
    void Run() override {}
    HWND Window() const { return window; }
};

// Each window class is registered once per process: a title per window.
std::string FreshTitle() {
    static int serial = 0;
    return "Zarkel font test #" + std::to_string(++serial);
}

struct Ink {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    bool Empty() const { return left >= right; }
};

// The window and the device at 800 x 600, 16 bits, full screen, with the
// game's UI font.
class ScreenTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformTestingSetHeadless(TRUE);
        game.Create();
        device = new DX9GraphicsDevice(game.Window());
        device->Initialize(800, 600, 16, 1);
        factory = new DX9FontFactory(device);
        factory->Initialize();
        font = factory->CreateFont("Tahoma", 12, 0);
    }
    void TearDown() override {
        factory->ReleaseFont(font);
        factory->Release();
        delete factory;
        device->Release();
        delete device;
        game.Destroy();
    }

    // One frame: black, then `draw` in white; returns the presented pixels.
    template <typename F>
    std::vector<uint32_t> Frame(F draw) {
        Graphics2D* g = device->GetGraphics()->AcquireGraphics2D();
        EXPECT_NE(nullptr, g);
        g->SetFont(font);
        g->SetColor(0);
        g->Clear();
        g->SetColor(0xFFFFFF);
        draw(g);
        device->GetGraphics()->UnacquireGraphics2D();
        device->Flush();
        device->Present();
        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        EXPECT_TRUE(PlatformTestingGetPresentedFrame(&frame, &w, &h));
        EXPECT_EQ(800, w);
        EXPECT_EQ(600, h);
        return frame;
    }
    // The top-left form of `text` at `at`, the reference picture.
    std::vector<uint32_t> Plain(const char* text, Point at) {
        return Frame([&](Graphics2D* g) { g->DrawString(text, at, 0); });
    }
    static Ink InkOf(const std::vector<uint32_t>& frame) {
        Ink ink{800, 600, 0, 0};
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                if ((frame[y * 800 + x] & 0xFFFFFF) == 0) continue;
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
        return ink;
    }

    WindowOnly game{FreshTitle()};
    DX9GraphicsDevice* device = nullptr;
    DX9FontFactory* factory = nullptr;
    Font* font = nullptr;
};

// The game's loading frame: "Loading..." at (400, 300) with flags 0x41 is
// centred on x = 400 and placed so that its top lies at 300 + ascent - height.
TEST_F(ScreenTextTest, LoadingFrameIsCentredAsTheFlagsSay) {
    const int w = font->GetStringWidth("Loading...");
    const int h = font->GetHeight();
    ASSERT_GT(w, 0);
    ASSERT_EQ(12, h);
    ASSERT_EQ(10, font->GetAscent());
    const int left = 400 - w / 2;
    const int top = 300 + (font->GetAscent() - h);

    const std::vector<uint32_t> loading =
        Frame([](Graphics2D* g) { g->DrawString("Loading...", Point(400, 300), 0x41); });
    const Ink ink = InkOf(loading);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, left);
    EXPECT_LE(ink.right, left + w);
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + h);
    // Centred: the ink's middle within a pixel or two of x = 400.
    EXPECT_NEAR(400.0, (ink.left + ink.right) / 2.0, 2.0);
    EXPECT_TRUE(loading == Plain("Loading...", Point(left, top))) << "the same picture, moved";
    // White on black in a 16-bit frame: full coverage is white.
    uint32_t brightest = 0;
    for (uint32_t pixel : loading) brightest = std::max(brightest, pixel & 0xFFFFFF);
    EXPECT_EQ(0xFFFFFFu, brightest);
}

TEST_F(ScreenTextTest, PointFlagsMoveTheMeasuredText) {
    const char text[] = "Wag 0123";
    const int w = font->GetStringWidth(text), h = font->GetHeight(), ascent = font->GetAscent();
    const Point at(300, 200);
    struct Case {
        uint32 flags;
        int dx, dy;
    } cases[] = {
        {0x01, -(w / 2), 0},          {0x08, -w, 0},           {0x20, 0, -h},
        {0x40, 0, ascent - h},        {0x41, -(w / 2), ascent - h}, {0x09, -(w / 2) - w, 0},
        {0x60, 0, -h + ascent - h},   {0x1000, 0, 0},          {0x02, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> moved = Frame([&](Graphics2D* g) { g->DrawString(text, at, c.flags); });
        EXPECT_TRUE(moved == Plain(text, Point(at.x + c.dx, at.y + c.dy))) << "flags 0x" << std::hex << c.flags;
    }
    // A substring is drawn as its own text.
    EXPECT_TRUE(Frame([&](Graphics2D* g) { g->DrawSubstring("xxWag 0123yy", 2, 8, at, 0x41); }) ==
                Frame([&](Graphics2D* g) { g->DrawString(text, at, 0x41); }));
}

TEST_F(ScreenTextTest, RectangleFlagsAlignTheTextInside) {
    const char text[] = "Wag 0123";
    const int w = font->GetStringWidth(text), h = font->GetHeight();
    const Rect area(101, 51, 201, 101);  // odd sizes show the halving
    struct Case {
        uint32 flags;
        int dx, dy;
    } cases[] = {
        {0x00, 0, 0},
        {0x01, (area.width - w) / 2, 0},
        {0x02, 0, (area.height - h) / 2},
        {0x08, area.width - w, 0},
        {0x20, 0, area.height - h},
        {0x03, (area.width - w) / 2, (area.height - h) / 2},
        {0x28, area.width - w, area.height - h},
        {0x50, 0, 0},  // 0x10 and 0x40 mean nothing in a rectangle
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> placed = Frame([&](Graphics2D* g) { g->DrawString(text, area, c.flags); });
        EXPECT_TRUE(placed == Plain(text, Point(area.x + c.dx, area.y + c.dy))) << "flags 0x" << std::hex << c.flags;
    }
    // The rectangle clips: a box too small for the text shows only its part.
    const Rect small(101, 51, 20, 6);
    const Ink ink = InkOf(Frame([&](Graphics2D* g) { g->DrawString(text, small, 0); }));
    ASSERT_FALSE(ink.Empty());
    EXPECT_LE(ink.right, small.x + small.width);
    EXPECT_LE(ink.bottom, small.y + small.height);
}

TEST_F(ScreenTextTest, FontMeasuresTheSameBeforeAndAfterTheScreenSetsIt) {
    Font* fresh = factory->CreateFont("Tahoma", 24, 2);
    const int before = fresh->GetStringWidth("Credits");
    const int height = fresh->GetHeight();
    EXPECT_GT(before, 0);
    EXPECT_EQ(24, height);
    Frame([&](Graphics2D* g) { g->SetFont(fresh); });
    EXPECT_EQ(before, fresh->GetStringWidth("Credits"));
    EXPECT_EQ(height, fresh->GetHeight());
    EXPECT_EQ(fresh->GetStringWidth("Credits"), fresh->GetSubstringWidth("Credits", 0, -1));
    factory->ReleaseFont(fresh);
    factory->ReleaseFont(nullptr);
}

TEST_F(ScreenTextTest, ClipConfinesText) {
    const Ink whole = InkOf(Frame([](Graphics2D* g) { g->DrawString("Loading...", Point(400, 300), 0x41); }));
    const Ink clipped = InkOf(Frame([](Graphics2D* g) {
        g->SetClip(Rect(0, 0, 405, 600));
        g->DrawString("Loading...", Point(400, 300), 0x41);
        g->ClearClip();
    }));
    ASSERT_GT(whole.right, 405);
    EXPECT_EQ(whole.left, clipped.left);
    EXPECT_LE(clipped.right, 405);
}

// The glyph pages live in the managed pool: text draws the same after the
// display was lost and the device reset.
TEST_F(ScreenTextTest, TextDrawsTheSameAfterALostDevice) {
    const std::vector<uint32_t> before =
        Frame([](Graphics2D* g) { g->DrawString("Loading...", Point(400, 300), 0x41); });
    const int resets = PlatformTestingResetCount();
    PlatformTestingSetVirtualClock(TRUE);  // the recovery's waits pass at once
    PlatformTestingLoseDevice(1);
    Frame([](Graphics2D* g) { g->DrawString("lost", Point(10, 10), 0); });  // not shown
    PlatformTestingSetVirtualClock(FALSE);
    EXPECT_EQ(resets + 1, PlatformTestingResetCount());
    EXPECT_TRUE(before == Frame([](Graphics2D* g) { g->DrawString("Loading...", Point(400, 300), 0x41); }));
}

TEST(FontFactory, FontBeforeTheDeviceIsAnErrorNamingTheFace) {
    PlatformTestingSetHeadless(TRUE);
    WindowOnly game(FreshTitle());
    game.Create();
    DX9GraphicsDevice device(game.Window());
    DX9FontFactory factory(&device);
    try {
        factory.CreateFont("Tahoma", 12, 0);
        ADD_FAILURE() << "a font without a Direct3D device";
    } catch (const Error& error) {
        EXPECT_STREQ("D3DERR_INVALIDCALL (D3DXCreateFontIndirect \"Tahoma\")", error.Message());
        EXPECT_STREQ("graphics", error.File());
    }
    game.Destroy();
}

}  // namespace
