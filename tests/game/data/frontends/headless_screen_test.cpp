// Tiled pictures on the real Direct3D 9
// device of the stand-in, read back from the presented frame.
#include <gtest/gtest.h>
#include <platform_testing_video.h>

#include "game/data/frontends/frontend_fixtures.h"
#include "game/data/image_manager.h"
#include "game/data/tiled_image.h"
#include "library/win32/dx9_graphics.h"
#include "tools/common/image_encoders.h"

namespace {

HWND Window() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7100)); }

// One colour per 64 x 32 tile. The device filters texels linearly (and
// rounds textures up to powers of two), which leaves only a uniform tile of a
// power-of-two size exact on the screen; tile placement then shows exactly.
Picture TileColours(int width, int height) {
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.At(x, y) = 0xFF000000u | static_cast<uint32_t>(40 + (x / 64) * 90) << 16 |
                         static_cast<uint32_t>(30 + (y / 32) * 70) << 8 | 0x55u;
    return p;
}

TEST(HeadlessScreen, TiledPictureWholeAndInPart) {
    PlatformTestingClearD3D9Faults();
    TestArchive archive;
    Picture p = TileColours(128, 96);
    archive.Add("scene.tga", EncodeTGA(p));
    archive.Install();
    DX9GraphicsDevice device(Window());
    device.Initialize(400, 300, 32, 1);
    {
        ImageManager images(&device);
        images.SetUp();
        TiledImage* t = images.LoadTiledImage("scene", 0, 3, 64, 32);
        ASSERT_NE(t, nullptr);
        Graphics* screen = device.GetGraphics();
        Graphics2D* g = screen->AcquireGraphics2D();
        ASSERT_NE(g, nullptr);
        g->SetColor(0);
        g->Clear();
        g->SetColor(0xFFFFFF);
        t->Draw(g, 10, 20);
        const Rect region(50, 25, 70, 45);  // parts of six tiles
        t->DrawRegion(g, region, 250, 200);
        screen->UnacquireGraphics2D();
        device.Present();

        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        ASSERT_TRUE(PlatformTestingGetPresentedFrame(&frame, &w, &h));
        ASSERT_EQ(w, 400);
        auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * w + x] | 0xFF000000u; };
        for (int y = -1; y <= 96; ++y)
            for (int x = -1; x <= 128; ++x) {
                bool inside = x >= 0 && y >= 0 && x < 128 && y < 96;
                ASSERT_EQ(at(10 + x, 20 + y), inside ? p.At(x, y) : 0xFF000000u) << "whole " << x << "," << y;
            }
        for (int y = -1; y <= region.height; ++y)
            for (int x = -1; x <= region.width; ++x) {
                bool inside = x >= 0 && y >= 0 && x < region.width && y < region.height;
                ASSERT_EQ(at(250 + x, 200 + y), inside ? p.At(region.x + x, region.y + y) : 0xFF000000u)
                    << "region " << x << "," << y;
            }
        images.ReleaseTiledImage(t);
        images.ReleaseAll();
    }
    device.Release();
}

}  // namespace
