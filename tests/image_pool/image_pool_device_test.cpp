// ImagePool on the Direct3D 9 device: cleared and released images give their
// textures back to the device.
#include <gtest/gtest.h>

#include <platform_testing_video.h>
#include <platform_testing_window.h>

#include "library/image_pool.h"
#include "library/win32/dx9_graphics.h"
#include "library/win32/win32_game.h"

namespace {

// Gives the test a real window without a game loop: Run is empty, and Window hands out the
// inherited handle that the device constructor takes.
class WindowOnly : public Win32Game {
public:
    WindowOnly() : Win32Game("Zarkel image pool test", 800, 600, 0, 3) {}
    void Run() override {}
    HWND Window() const { return window; }
};

TEST(ImagePoolOnDevice, ImagesGoBackToTheDevice) {
    PlatformTestingSetHeadless(TRUE);
    WindowOnly game;
    game.Create();
    DX9GraphicsDevice device(game.Window());
    device.Initialize(800, 600, 16, 1);
    // Read after Initialize, so that objects the device made for itself are not counted as images.
    const int baseline = PlatformTestingLiveD3D9Objects();
    {
        ImagePool pool(&device);
        pool.Initialize();
        for (int i = 0; i < 5; ++i) ASSERT_NE(nullptr, pool.Create(64, 64, 0, 0, 3));
        Image* kept = pool.Create(30, 20, 3, 0, 1);
        ASSERT_NE(nullptr, kept);
        EXPECT_EQ(30, kept->GetWidth());
        // Five images in group 3 and one in group 1, with one live device object each, make
        // baseline + 6.
        EXPECT_EQ(baseline + 6, PlatformTestingLiveD3D9Objects());

        pool.ClearGroup(3);
        EXPECT_EQ(baseline + 1, PlatformTestingLiveD3D9Objects());
        pool.Remove(kept);
        EXPECT_EQ(baseline, PlatformTestingLiveD3D9Objects());

        // These two stay in groups 7 and 2, so the destructor has images left to release.
        pool.Create(16, 16, 1, 0, 7);
        pool.Create(16, 16, 4, 0, 2);
    }  // the destructor releases the rest
    EXPECT_EQ(baseline, PlatformTestingLiveD3D9Objects());
    // The device goes before the window it was built on.
    device.Release();
    game.Destroy();
}

}  // namespace
