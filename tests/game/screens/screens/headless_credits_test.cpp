// The credits page on the stand-in's real Direct3D 9 device and fonts: the
// title centred at the top of the text rectangle, the body centred in it,
// each with its shadow 2 pixels right and 1 down, read back from the frame.
#include <gtest/gtest.h>
#include <platform_testing_clock.h>
#include <platform_testing_video.h>

#include "game/screens/game_end_screen.h"
#include "game/screens/screen_layout.h"
#include "game/screens/screens/screen_fixtures.h"
#include "library/win32/dx9_font.h"
#include "library/win32/dx9_graphics.h"

namespace {

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void Add(int x, int y) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    bool Empty() const { return right < 0; }
};

TEST(HeadlessCredits, PageTextAndShadowLandInTheTextRectangle) {
    PlatformTestingClearD3D9Faults();
    ScreenWorld world;
    ScreenArchive archive;
    archive.Add("a-ui/game_end/gameend_script.bin", Table(DataForm::Binary, [](DataWriter& w) {
                    for (int v : {0, 0, 800, 600}) w.U16(static_cast<uint16_t>(v));
                }));
    archive.Add("a-ui/game_end/credit.txt", Table(DataForm::Text, [](DataWriter& w) {
                    w.U16(1);
                    w.String("CREDITS");
                    w.String("HELLO");
                }));
    archive.Install();
    PlatformTestingSetVirtualClock(TRUE);
    DX9GraphicsDevice device(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7300)));
    device.Initialize(800, 600, 32, 1);
    {
        DX9FontFactory fonts(&device);
        g_fontFactory = &fonts;
        struct Restore {
            ~Restore() { g_fontFactory = nullptr; }  // after the screen gave its fonts back
        } restore;
        GameEndScreen screen;
        RecordingScreen idle;
        screen.SetVisible(1, 1);
        PlatformTestingAdvanceClock(6000);
        while (screen.sequenceState != GameEndScreen::kHold) screen.Draw(&idle, 0, 0);

        Graphics* target = device.GetGraphics();
        Graphics2D* g = target->AcquireGraphics2D();
        ASSERT_NE(g, nullptr);
        g->SetColor(0x808080);
        g->Clear();
        screen.Draw(g, 0, 0);
        target->UnacquireGraphics2D();
        device.Present();

        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        ASSERT_TRUE(PlatformTestingGetPresentedFrame(&frame, &w, &h));
        ASSERT_EQ(w, 800);
        // Bright: text; dark: shadow. The title lies in the top half of the
        // rectangle, the body around its middle (y 300).
        Box titleText, titleShadow, bodyText, bodyShadow;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p = frame[static_cast<size_t>(y) * w + x];
                int green = (p >> 8) & 255;
                bool title = y < 200;
                if (green > 0xE0) (title ? titleText : bodyText).Add(x, y);
                if (green < 0x20) (title ? titleShadow : bodyShadow).Add(x, y);
            }
        ASSERT_FALSE(titleText.Empty());
        ASSERT_FALSE(bodyText.Empty());
        EXPECT_GE(titleText.top, 50);
        EXPECT_LT(titleText.top, 60);
        EXPECT_NEAR((titleText.left + titleText.right) / 2.0, 400, 3);
        EXPECT_NEAR((bodyText.left + bodyText.right) / 2.0, 400, 3);
        EXPECT_NEAR((bodyText.top + bodyText.bottom) / 2.0, 300, 3);
        // The text covers the shadow's near edges; its far edges show.
        EXPECT_EQ(titleShadow.right, titleText.right + 2);
        EXPECT_EQ(titleShadow.bottom, titleText.bottom + 1);
        EXPECT_EQ(bodyShadow.right, bodyText.right + 2);
        EXPECT_EQ(bodyShadow.bottom, bodyText.bottom + 1);
    }
    device.Release();
    PlatformTestingSetVirtualClock(FALSE);
}

}  // namespace
