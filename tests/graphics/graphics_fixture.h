// A Direct3D 9 graphics device on a small full-screen back buffer for tests,
// with helpers to read the presented frame and fill images.
#ifndef ZARKEL_TESTS_GRAPHICS_GRAPHICS_FIXTURE_H
#define ZARKEL_TESTS_GRAPHICS_GRAPHICS_FIXTURE_H

#include <gtest/gtest.h>
#include <platform_testing_video.h>
#include <string.h>

#include <vector>

#include "library/error.h"
#include "library/win32/dx9_graphics.h"
#include "library/win32/dx9_graphics2d.h"
#include "raster/golden.h"

inline HWND TestWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7000)); }

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformTestingClearD3D9Faults();
        PlatformTestingRecordDraws(FALSE);
    }
    void TearDown() override {
        PlatformTestingClearD3D9Faults();
        PlatformTestingRecordDraws(FALSE);
    }

    // bpp 32: X8R8G8B8 back buffer (exact 8-bit goldens); 16: R5G6B5.
    void Open(int width, int height, int bpp = 32) {
        device.Initialize(width, height, bpp, 1);
        screen = device.GetGraphics();
    }
    golden::Image Frame() {
        device.Present();
        golden::Image img;
        EXPECT_TRUE(PlatformTestingGetPresentedFrame(&img.pixels, &img.width, &img.height));
        return img;
    }
    // An image whose pixels (8-bit ARGB, row by row) are written through Lock.
    Image* MakeImage(int w, int h, const std::vector<uint32_t>& argb, int code = 0) {
        Image* image = device.CreateImage(w, h, code, 0);
        Graphics* g = image->AcquireGraphics();
        void* bits = nullptr;
        int lw = 0, lh = 0, pitch = 0, format = -1;
        g->Lock(&bits, &lw, &lh, &pitch, &format);
        EXPECT_EQ(0, format);
        for (int y = 0; y < h; ++y) memcpy((uint8*)bits + (size_t)y * pitch, &argb[(size_t)y * w], (size_t)w * 4);
        g->Unlock();
        image->UnacquireGraphics();
        return image;
    }
    Graphics2D* Begin() { return screen->AcquireGraphics2D(); }
    void End() { screen->UnacquireGraphics2D(); }

    DX9GraphicsDevice device{TestWindow()};
    Graphics* screen = nullptr;
};

// Runs `body` and returns the Error's message ("" when nothing was thrown).
template <typename F>
std::string ErrorOf(F body) {
    try {
        body();
    } catch (const Error& e) {
        EXPECT_STREQ("graphics", e.File());
        return e.Message();
    }
    return "";
}

#endif
