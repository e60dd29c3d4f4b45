// DX9GraphicsDevice, DX9XImage and the drawing targets: start-up, images and
// their pixel formats, editing an image, failures of Direct3D calls, and the
// lost display.
#include <dxerr9.h>
#include <platform_testing_clock.h>

#include "graphics/graphics_fixture.h"

namespace {

// Powers of two stay as they are and other sizes go up to the next one. 0 stays 0, and 1 << 30 is
// the largest power a signed 32-bit int can hold.
TEST(Dx9Graphics, NextPowerOfTwo) {
    struct Case {
        int n, expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {100, 128}, {128, 128}, {513, 1024}, {1 << 30, 1 << 30}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, NextPowerOfTwo(c.n)) << c.n;
}

// D3D_OK has the same value as S_OK, hence the name expected for it. The last code is one the
// lookup does not know.
TEST(Dx9Graphics, ErrorNamesOfTheResultCodes) {
    struct Case {
        HRESULT hr;
        const char* name;
    } cases[] = {
        {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},       {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
        {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"}, {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
        {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"}, {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {D3D_OK, "S_OK"},                                 {(HRESULT)0x88761234, "Unknown"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.name, DXGetErrorString9A(c.hr));
}

TEST_F(GraphicsTest, InitializeClearsAndPresentsOneBlackFrameIn565) {
    Open(64, 48, 16);
    // Nothing has been drawn yet, so the one present counted here was made by Initialize itself.
    EXPECT_EQ(1, PlatformTestingPresentCount());
    std::vector<uint8_t> raw;
    int w = 0, h = 0, pitch = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    ASSERT_TRUE(PlatformTestingGetPresentedFrameRaw(&raw, &w, &h, &pitch, &format));
    EXPECT_EQ(64, w);
    EXPECT_EQ(48, h);
    EXPECT_EQ(D3DFMT_R5G6B5, format);
    // The raw bytes are compared, row padding included; black in 5-6-5 is two zero bytes.
    for (uint8_t b : raw) ASSERT_EQ(0, b);
    EXPECT_EQ(64, device.GetWidth());
    EXPECT_EQ(48, device.GetHeight());
    EXPECT_EQ(16, device.GetBitsPerPixel());
}

TEST_F(GraphicsTest, InitializeFailuresNameTheirCause) {
    struct Case {
        const char* expected;
        // kTestD3DCallCount is used as the mark for no injected failure; hr then has no meaning.
        PlatformTestingD3D9Call fault;
        HRESULT hr;
        int mode;
        bool window;
    } cases[] = {
        {"Handle is NULL", kTestD3DCallCount, 0, 1, false},
        {"Create d3d error", kTestD3DCreate9, 0, 1, true},
        {"D3DERR_INVALIDCALL", kTestD3DCallCount, 0, 2, true},  // all-zero present parameters
        {"D3DERR_OUTOFVIDEOMEMORY", kTestD3DCreateDevice, D3DERR_OUTOFVIDEOMEMORY, 1, true},
        {"D3DERR_NOTAVAILABLE", kTestD3DGetBackBuffer, D3DERR_NOTAVAILABLE, 1, true},
    };
    // Taken before the loop. After each failed start and Release the count must return to this
    // value.
    int live = PlatformTestingLiveD3D9Objects();
    for (const Case& c : cases) {
        // Faults are global to the test platform, so one left unused by a case would hit the next.
        PlatformTestingClearD3D9Faults();
        if (c.fault != kTestD3DCallCount) PlatformTestingFailD3D9Call(c.fault, c.hr, 0);
        DX9GraphicsDevice d(c.window ? TestWindow() : nullptr);
        EXPECT_EQ(c.expected, ErrorOf([&] { d.Initialize(32, 32, 16, c.mode); }));
        // Release must work after a failed Initialize. In the GetBackBuffer case the device has
        // already been created and has to be dropped here.
        d.Release();
        EXPECT_EQ(live, PlatformTestingLiveD3D9Objects()) << c.expected;
    }
}

// The object count after the second Open must equal that after the first: the old device and its
// surfaces are gone, not merely replaced in the members.
TEST_F(GraphicsTest, SecondInitializeGivesUpTheFirstDevice) {
    int live = PlatformTestingLiveD3D9Objects();
    Open(16, 16);
    int once = PlatformTestingLiveD3D9Objects();
    Open(32, 24, 16);
    EXPECT_EQ(once, PlatformTestingLiveD3D9Objects());
    EXPECT_EQ(32, device.GetWidth());
    device.Release();
    EXPECT_EQ(live, PlatformTestingLiveD3D9Objects());
}

TEST_F(GraphicsTest, CreateImageMapsPixelFormatsAndPowerOfTwoTextures) {
    Open(16, 16);
    struct Case {
        int w, h, code;
        // The pitch follows the texture width, not the image width: 100 pixels in code 3 use a
        // 128-wide texture of 2 bytes per pixel, so 256. Five pixels in code 2 take 8 * 3 = 24.
        // Code 9 is not a known format and comes back as 0.
        int textureW, textureH, lockedCode, pitch;
    } cases[] = {
        {100, 30, 3, 128, 32, 3, 256}, {64, 64, 9, 64, 64, 0, 256}, {1, 1, 0, 1, 1, 0, 4},
        {513, 2, 1, 1024, 2, 1, 4096}, {5, 3, 2, 8, 4, 2, 24},      {7, 9, 4, 8, 16, 4, 16},
    };
    for (const Case& c : cases) {
        DX9XImage* image = static_cast<DX9XImage*>(device.CreateImage(c.w, c.h, c.code, 0));
        EXPECT_EQ(c.textureW, image->GetTextureWidth());
        EXPECT_EQ(c.textureH, image->GetTextureHeight());
        EXPECT_EQ(0, image->Reserved3());
        EXPECT_EQ(0, image->Reserved6());
        void* bits = nullptr;
        int w = 0, h = 0, pitch = 0, code = -1;
        Graphics* g = image->AcquireGraphics();
        // Lock reports the size asked for, while the pitch belongs to the larger texture. Callers
        // must step rows by the pitch and never by width times pixel size.
        g->Lock(&bits, &w, &h, &pitch, &code);
        EXPECT_NE(nullptr, bits);
        EXPECT_EQ(c.w, w);
        EXPECT_EQ(c.h, h);
        EXPECT_EQ(c.pitch, pitch);
        EXPECT_EQ(c.lockedCode, code);
        g->Unlock();
        image->UnacquireGraphics();
        EXPECT_EQ("Not Support Draw", ErrorOf([&] { image->Draw(); }));
        device.ReleaseImage(image);
    }
    EXPECT_EQ("D3DERR_INVALIDCALL", ErrorOf([&] { device.CreateImage(0, 5, 0, 0); }));
    // Releasing a null image is allowed.
    device.ReleaseImage(nullptr);
}

TEST_F(GraphicsTest, ImageConstructionFailuresLeakNothing) {
    Open(16, 16);
    int live = PlatformTestingLiveD3D9Objects();
    // The last argument is the number of calls let through first; 0 fails the very next one. A
    // fault is used up once it has struck.
    PlatformTestingFailD3D9Call(kTestD3DCreateTexture, D3DERR_OUTOFVIDEOMEMORY, 0);
    EXPECT_EQ("D3DERR_OUTOFVIDEOMEMORY", ErrorOf([&] { device.CreateImage(8, 8, 0, 0); }));
    // Here the texture already exists when fetching its surface fails, so the constructor has to
    // free it before throwing; the live count below shows whether it did.
    PlatformTestingFailD3D9Call(kTestD3DGetSurfaceLevel, D3DERR_INVALIDCALL, 0);
    EXPECT_EQ("GetSurfaceLevel _TextureSurface Error", ErrorOf([&] { device.CreateImage(8, 8, 0, 0); }));
    EXPECT_EQ(live, PlatformTestingLiveD3D9Objects());
    EXPECT_EQ("NULL LPDIRECT3DDEVICE9", ErrorOf([&] { DX9XImage(nullptr, 4, 4, D3DFMT_A8R8G8B8); }));
}

TEST_F(GraphicsTest, LockAndUnlockFailuresThrow) {
    Open(16, 16);
    Image* image = device.CreateImage(4, 4, 0, 0);
    Graphics* g = image->AcquireGraphics();
    void* bits;
    int w, h, pitch, code;
    PlatformTestingFailD3D9Call(kTestD3DLockRect, D3DERR_INVALIDCALL, 0);
    EXPECT_EQ("LockRect Error", ErrorOf([&] { g->Lock(&bits, &w, &h, &pitch, &code); }));
    // The failed Lock must not leave the image marked as locked: the same call succeeds now that
    // the fault is used up.
    g->Lock(&bits, &w, &h, &pitch, &code);
    PlatformTestingFailD3D9Call(kTestD3DUnlockRect, D3DERR_INVALIDCALL, 0);
    EXPECT_EQ("UnlockRect Error", ErrorOf([&] { g->Unlock(); }));
    // The failed Unlock left the texture locked, so it is repeated before the image is released.
    g->Unlock();
    device.ReleaseImage(image);
}

// Each format: a transparent clear and one red rectangle, copied back over
// the whole texture (padding included).
TEST_F(GraphicsTest, EditedImageKeepsExactlyWhatWasDrawnInEveryFormat) {
    Open(16, 16);
    struct Case {
        int code;
        int bytes;
        // Expected raw pixels. Codes 1 and 4 have no alpha and read their spare bits as ones, so a
        // clear to 0 gives 0xFF000000 and 0x8000. Red in code 4 is 0x8000 | 0x7C00 = 0xFC00.
        uint32_t cleared, red;
    } cases[] = {
        {0, 4, 0x00000000, 0xFFFF0000}, {1, 4, 0xFF000000, 0xFFFF0000}, {2, 3, 0x000000, 0xFF0000},
        {3, 2, 0x0000, 0xF800},         {4, 2, 0x8000, 0xFC00},
    };
    for (const Case& c : cases) {
        Image* image = device.CreateImage(5, 3, c.code, 0);
        Graphics* g = image->AcquireGraphics();
        Graphics2D* g2 = g->AcquireGraphics2D();
        ASSERT_NE(nullptr, g2);
        // SetColorAlpha takes the alpha as given, here fully transparent. SetColor further down
        // makes its colour opaque, which is why red is expected with alpha FF.
        g2->SetColorAlpha(0);
        g2->Clear();
        g2->SetColor(0xFF0000);
        // The image is 5 x 3 in an 8 x 4 texture, and this rectangle covers columns 1 to 6, so
        // column 6 lies outside the image.
        g2->FillRect(Rect(1, 1, 6, 2));  // reaches into the padding
        // The drawing reaches the image's texture at this call; a Lock before it would still read
        // the old pixels.
        g->UnacquireGraphics2D();
        void* bits;
        int w, h, pitch, code;
        g->Lock(&bits, &w, &h, &pitch, &code);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                uint32_t v = 0;
                // Copies only the bytes of one pixel into a zeroed word, so 2-, 3- and 4-byte
                // formats compare the same way on a little-endian machine.
                memcpy(&v, (uint8*)bits + (size_t)y * pitch + (size_t)x * c.bytes, c.bytes);
                bool red = x >= 1 && x <= 6 && y >= 1 && y <= 2;
                ASSERT_EQ(red ? c.red : c.cleared, v) << "code " << c.code << " at " << x << "," << y;
            }
        g->Unlock();
        image->UnacquireGraphics();
        device.ReleaseImage(image);
    }
}

TEST_F(GraphicsTest, EditTargetAcquiresOnceAndReturnsRenderingToTheScreen) {
    Open(8, 8);
    Image* image = device.CreateImage(4, 4, 0, 0);
    Graphics* g = image->AcquireGraphics();
    g->UnacquireGraphics2D();  // not acquired: nothing
    Graphics2D* first = g->AcquireGraphics2D();
    ASSERT_NE(nullptr, first);
    first->SetColor(0x00FF00);
    first->FillRect(Rect(0, 0, 4, 4));
    // While one drawing target is out, a second request returns null instead of a shared or new
    // one.
    EXPECT_EQ(nullptr, g->AcquireGraphics2D());
    g->UnacquireGraphics2D();
    void* bits;
    int w, h, pitch, code;
    g->Lock(&bits, &w, &h, &pitch, &code);
    EXPECT_EQ(0xFF00FF00u, *(uint32_t*)bits);
    g->Unlock();

    // No explicit switch back is made: after the edit ends, drawing through the screen must land
    // on the back buffer, not in the image.
    Graphics2D* s = Begin();
    s->SetColor(0x0000FF);
    s->FillRect(Rect(0, 0, 8, 8));
    EXPECT_EQ(Rect(0, 0, 8, 8), s->GetClip());
    End();
    EXPECT_EQ(0xFF0000FFu, Frame().At(7, 7));
    device.ReleaseImage(image);
}

// A failed edit leaves the image free to edit again, gives back its target
// and keeps the screen as the render target.
TEST_F(GraphicsTest, FailedEditStepsRollBack) {
    Open(8, 8);
    struct Case {
        PlatformTestingD3D9Call call;
        HRESULT hr;
        // Number of calls let through before the failure. The two LockRect rows with skip 0 and 1
        // fail the first and the second lock of the same copy back.
        int skip;
        bool onUnacquire;
        const char* expected;
    } cases[] = {
        {kTestD3DCreateTexture, D3DERR_OUTOFVIDEOMEMORY, 0, false, "NULL LPDIRECT3DTEXTURE9 pass to DX9RenderImageGraphics2D"},
        {kTestD3DSetRenderTarget, D3DERR_INVALIDCALL, 0, false, "D3DERR_INVALIDCALL"},
        {kTestD3DCreateTexture, D3DERR_OUTOFVIDEOMEMORY, 0, true, "D3DERR_OUTOFVIDEOMEMORY"},
        {kTestD3DGetRenderTargetData, D3DERR_DRIVERINTERNALERROR, 0, true, "D3DERR_DRIVERINTERNALERROR"},
        {kTestD3DLockRect, D3DERR_INVALIDCALL, 0, true, "D3DERR_INVALIDCALL"},
        {kTestD3DLockRect, D3DERR_WASSTILLDRAWING, 1, true, "D3DERR_WASSTILLDRAWING"},
        {kTestD3DUnlockRect, D3DERR_INVALIDCALL, 0, true, "UnlockRect Error"},
    };
    Image* image = device.CreateImage(4, 4, 0, 0);
    // Baseline with the image alive, so an edit target that is not freed shows up as one object
    // too many.
    int live = PlatformTestingLiveD3D9Objects();
    Graphics* g = image->AcquireGraphics();
    for (const Case& c : cases) {
        PlatformTestingClearD3D9Faults();
        if (!c.onUnacquire) {
            PlatformTestingFailD3D9Call(c.call, c.hr, c.skip);
            EXPECT_EQ(c.expected, ErrorOf([&] { g->AcquireGraphics2D(); }));
        } else {
            // The edit is started before the fault is set. CreateTexture is used by both steps, so
            // a fault set earlier would strike the acquire instead.
            ASSERT_NE(nullptr, g->AcquireGraphics2D());
            PlatformTestingFailD3D9Call(c.call, c.hr, c.skip);
            EXPECT_EQ(c.expected, ErrorOf([&] { g->UnacquireGraphics2D(); }));
        }
        EXPECT_EQ(live, PlatformTestingLiveD3D9Objects()) << c.expected;
        // The image is editable and its texture unlocked again...
        Graphics2D* again = g->AcquireGraphics2D();
        // Getting null here would mean that the failed edit still counts as open.
        ASSERT_NE(nullptr, again) << c.expected;
        g->UnacquireGraphics2D();
        void* bits;
        int w, h, pitch, code;
        // Shows that the copy back left no lock on the texture, also where its UnlockRect was the
        // call that failed.
        g->Lock(&bits, &w, &h, &pitch, &code);
        g->Unlock();
        // ...and the screen takes the drawing.
        Graphics2D* s = Begin();
        s->SetColor(0x123456);
        s->FillRect(Rect(0, 0, 8, 8));
        End();
        EXPECT_EQ(0xFF123456u, Frame().At(3, 3)) << c.expected;
    }
    device.ReleaseImage(image);
}

TEST_F(GraphicsTest, ImageReleasedWhileEditedFreesItsTarget) {
    Open(8, 8);
    int live = PlatformTestingLiveD3D9Objects();
    Image* image = device.CreateImage(4, 4, 0, 0);
    // The target is never given back by the caller, so ReleaseImage must free it and also return
    // rendering to the screen, as the frame below checks.
    ASSERT_NE(nullptr, image->AcquireGraphics()->AcquireGraphics2D());
    device.ReleaseImage(image);
    EXPECT_EQ(live, PlatformTestingLiveD3D9Objects());
    Graphics2D* s = Begin();
    s->SetColor(0xABCDEF);
    s->FillRect(Rect(0, 0, 8, 8));
    End();
    EXPECT_EQ(0xFFABCDEFu, Frame().At(0, 0));
}

TEST_F(GraphicsTest, DeviceReleasedBeforeItsImagesAndFonts) {
    int live = PlatformTestingLiveD3D9Objects();
    Open(8, 8);
    Image* a = device.CreateImage(4, 4, 0, 0);
    Image* b = device.CreateImage(4, 4, 3, 0);
    // The images outlive the device's own release. Releasing them afterwards must still work, and
    // only then does the count return to its starting value.
    device.Release();
    device.ReleaseImage(a);
    device.ReleaseImage(b);
    EXPECT_EQ(live, PlatformTestingLiveD3D9Objects());
}

// The display is lost: Present probes once a second until the device can be
// reset, resets it, and drawing (blended images too) works afterwards.
TEST_F(GraphicsTest, LostDisplayIsResetAndDrawingResumes) {
    Open(8, 8);
    // Created before the loss and used again after the reset without being rebuilt, so its pixels
    // must survive. Alpha 0x80 makes the later draw depend on blending.
    Image* image = MakeImage(2, 2, {0x80FFFFFF, 0x80FFFFFF, 0x80FFFFFF, 0x80FFFFFF});
    // The waits in Present then advance a simulated clock: the test takes no real seconds and can
    // measure them exactly.
    PlatformTestingSetVirtualClock(TRUE);
    ULONGLONG start = PlatformTestingClockMicros();
    int presents = PlatformTestingPresentCount();
    // Two probes still find the device lost and the third finds it ready for a reset. At one
    // second each that makes 3 probes and 3000000 microseconds.
    PlatformTestingLoseDevice(2);
    // Drawing while the display is lost must not throw; the loss is handled in Present.
    Graphics2D* s = Begin();
    s->SetColor(0xFF0000);
    s->FillRect(Rect(0, 0, 8, 8));
    s->SetClip(Rect(2, 2, 6, 6));
    End();
    device.Present();
    EXPECT_EQ(3, PlatformTestingCooperativeProbes());
    EXPECT_EQ(3000000ull, PlatformTestingClockMicros() - start);
    EXPECT_EQ(1, PlatformTestingResetCount());
    EXPECT_EQ(presents, PlatformTestingPresentCount());  // the lost frame is not shown
    // Back to real time before the drawing checks, so the simulated clock does not carry over into
    // other tests.
    PlatformTestingSetVirtualClock(FALSE);

    s = Begin();
    EXPECT_EQ(Rect(2, 2, 6, 6), s->GetClip());  // the screen's clip survives the reset
    // With the old clip still set, Clear would leave the border alone, and pixel (0, 0) is checked
    // below.
    s->ClearClip();
    s->SetColor(0);
    s->Clear();
    s->SetColor(0xFFFFFF);
    s->DrawImage(image, Rect(0, 0, 2, 2), Point(2, 2), 0);
    End();
    golden::Image f = Frame();
    // White at alpha 128 over black gives 255 * 128 / 255 = 128, or 0x80 in each channel. Without
    // blending the pixel would be plain white.
    EXPECT_EQ(0xFF808080u, f.At(2, 2));  // 50 % white over black: blending is back
    EXPECT_EQ(0xFF000000u, f.At(0, 0));
    device.ReleaseImage(image);
}

}  // namespace
