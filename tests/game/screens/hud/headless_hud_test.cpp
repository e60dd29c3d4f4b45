// One HUD frame from the demo archive on the stand-in's real Direct3D 9
// device, read back from the presented frame: the power gauge fills to the
// power's share of its width and the turn timer changes only where it stands.
#include <gtest/gtest.h>
#include <platform_testing_video.h>

#include <algorithm>

#include "game/base/globals.h"
#include "game/battle/turn_queue.h"
#include "game/data/data_image_source.h"
#include "game/data/image_manager.h"
#include "game/screens/hud/hud_fixtures.h"
#include "library/win32/dx9_graphics.h"

namespace {

struct Span {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void Add(int x, int y) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    bool Empty() const { return right < 0; }
};

class DemoHud {
public:
    DemoHud() : device(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7400))), images(&device) {
        PlatformTestingClearD3D9Faults();
        archive.InstallDemo();
        device.Initialize(800, 600, 32, 1);
        // The table readers' pictures come from this device's manager.
        previousSource = g_dataImageSource;
        g_dataImageSource = nullptr;
        images.SetUp();
        previousImages = g_imageManager;
        g_imageManager = &images;
        console = new InGameConsole();

        Engine* e = world.engine.get();
        AddUnits(&avatars, 1);
        Avatar& a = *avatars.Get(0);
        a.profile.aimRange = 10;
        a.x = 400;
        a.y = 350;
        e->currentIndex = 0;
        e->turnState = HumanControl;
        e->turnQueue = new TurnQueue();
        e->turnQueue->liveCount = 1;
        e->turnQueue->trackedSlot = -1;
        e->turnQueue->order[0] = 0;
        e->avatars = &avatars;
        e->moveBudget = 60;
    }
    ~DemoHud() {
        delete console;
        world.engine->avatars = nullptr;
        images.ReleaseAll();
        g_dataImageSource = previousSource;
        g_imageManager = previousImages;
        device.Release();
    }

    // The presented frame of one console draw over black.
    std::vector<uint32_t> Frame(int power, int clock) {
        world.engine->power = power;
        world.engine->turnClock = clock;
        Graphics* target = device.GetGraphics();
        Graphics2D* g = target->AcquireGraphics2D();
        EXPECT_NE(g, nullptr);
        if (g == nullptr) return {};
        g->SetColor(0x000000);
        g->Clear();
        console->Draw(g, 0, 0);
        target->UnacquireGraphics2D();
        device.Present();
        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        EXPECT_TRUE(PlatformTestingGetPresentedFrame(&frame, &w, &h));
        EXPECT_EQ(w, 800);
        EXPECT_EQ(h, 600);
        return frame;
    }

    ScreenWorld world;
    ScreenArchive archive;
    DX9GraphicsDevice device;
    ImageManager images;
    AvatarList avatars;
    InGameConsole* console = nullptr;
    ImageManager* previousImages = nullptr;
    DataImageSource* previousSource = nullptr;
};

// Where two frames differ, inside `area` and outside it.
void Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const Rect& area, Span* inside,
             Span* outside) {
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            size_t i = static_cast<size_t>(y) * 800 + x;
            if (a[i] == b[i]) continue;
            bool in = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
            (in ? inside : outside)->Add(x, y);
        }
}

TEST(HeadlessHud, PowerGaugeFillsToThePowersShareOfItsWidth) {
    DemoHud hud;
    TiledImage* gauge = hud.console->TiledItem(InGameConsole::kPowerGaugeItem);
    ASSERT_NE(gauge, nullptr);
    const LayoutPoint& p = hud.console->itemPositions[InGameConsole::kPowerGaugeItem - 1];
    const Rect area(hud.console->GetX() + p.x, hud.console->GetY() + p.y, gauge->width, gauge->height);

    hud.Frame(0, 100);  // the device's first frame starts from its initial states
    std::vector<uint32_t> empty = hud.Frame(0, 100);
    std::vector<uint32_t> half = hud.Frame(112, 100);
    std::vector<uint32_t> full = hud.Frame(224, 100);
    ASSERT_FALSE(empty.empty());
    Span halfIn, halfOut, fullIn, fullOut;
    Compare(empty, half, area, &halfIn, &halfOut);
    Compare(empty, full, area, &fullIn, &fullOut);
    // Power changes the gauge alone (its pointers keep their places).
    EXPECT_TRUE(halfOut.Empty());
    EXPECT_TRUE(fullOut.Empty());
    ASSERT_FALSE(halfIn.Empty());
    ASSERT_FALSE(fullIn.Empty());
    EXPECT_GE(halfIn.left, area.x);
    EXPECT_LT(halfIn.right, area.x + gauge->width / 2);
    EXPECT_GE(halfIn.right, area.x + gauge->width / 2 - 8);
    EXPECT_GE(fullIn.right, area.x + gauge->width - 8);
}

TEST(HeadlessHud, TurnTimerChangesOnlyAtItsPlace) {
    DemoHud hud;
    hud.Frame(0, 0);
    std::vector<uint32_t> zero = hud.Frame(0, 0);
    std::vector<uint32_t> full = hud.Frame(0, 300);
    ASSERT_FALSE(zero.empty());
    // Big digits 16 wide from x 356, small ones below their top line.
    const Rect timer(356, 50, 16 * 2 + 6 + 10 * 2, 30);
    Span in, out;
    Compare(zero, full, timer, &in, &out);
    EXPECT_TRUE(out.Empty()) << out.left << "," << out.top;
    ASSERT_FALSE(in.Empty());
    EXPECT_LT(in.left, 356 + 16 * 2);  // "15" against "00": the big digits differ
}

}  // namespace
