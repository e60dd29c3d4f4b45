/*
 * Puts a ScreenManager through its paces with two screens that log what is done to them, and
 * checks how a switch unfolds over several updates, the order in which screens are made and
 * deleted, and where the backdrop lands. The fixture points the global log and GUI manager at its
 * own members for the length of one test. Tests call the manager and then empty the log with Take,
 * so an expectation sees just the events since the last emptying. Drawing goes to the test
 * device's screen, which records calls and counts how often its context is taken and given back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/globals.h"
#include "game/data/frontends/frontend_fixtures.h"
#include "game/data/tiled_image.h"
#include "game/screens/screen_manager.h"
#include "library/gui_dialog.h"
#include "library/gui_manager.h"

namespace {

// Set between SetUp and TearDown and null otherwise, so a screen destroyed outside a test logs
// nothing instead of writing to a dead vector.
std::vector<std::string>* g_log = nullptr;

void Log(const std::string& line) {
    if (g_log != nullptr) g_log->push_back(line);
}

// A screen that logs its notifications, drawing and deletion.
class LoggingScreen : public Dialog, public FocusListener {
public:
    // The screen is its own focus listener; the shown and hidden lines reach the log this way.
    explicit LoggingScreen(const std::string& name) : Dialog(0), name(name) { SetFocusListener(this); }
    ~LoggingScreen() override { Log("delete " + name); }
    void Draw(Graphics2D*, int, int) override { Log("draw " + name); }
    void OnFocus(Control*) override {}
    void OnBlur(Control*) override {}
    void OnShown(Control*) override { Log("shown " + name); }
    void OnHidden(Control*) override { Log("hidden " + name); }
    std::string name;
};

class ScreenManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = &log;
        g_guiManager = &gui;
        // The screens go straight into their slots, without makers. The manager owns them from
        // here on: DeleteScreens frees them.
        sm.screens[9] = console = new LoggingScreen("console");
        sm.screens[8] = credits = new LoggingScreen("credits");
    }
    void TearDown() override {
        // Must come before the globals are cleared, so the destructors run with the log and the
        // GUI manager still in place.
        sm.DeleteScreens();
        g_guiManager = nullptr;
        g_log = nullptr;
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        // Swapping with an empty vector hands over the lines and clears the log in one step.
        out.swap(log);
        return out;
    }
    // Lines logged before the render would be returned as well, so callers empty the log first.
    std::vector<std::string> RenderLog() {
        sm.Render(&device.screen);
        return Take();
    }

    std::vector<std::string> log;
    GuiManager gui;
    ScreenManager sm;
    TestDevice device;
    LoggingScreen* console;
    LoggingScreen* credits;
};

using Lines = std::vector<std::string>;

TEST_F(ScreenManagerTest, SwitchTakesTwoUpdates) {
    EXPECT_FALSE(sm.IsInGame());
    EXPECT_EQ(sm.currentIndex, ScreenManager::kNone);
    sm.SetScreen(9);
    EXPECT_TRUE(sm.IsInGame());
    EXPECT_EQ(gui.GetScreen(), console);
    EXPECT_EQ(Take(), Lines{"shown console"});

    // Frame N: the switch is asked for inside the battle's update.
    sm.Update();
    EXPECT_EQ(Take(), Lines{});
    sm.SwitchTo(console, 8);
    // SwitchTo hides the old screen at once and already reports the new one as current, yet the
    // GUI has no screen until the second update after it.
    EXPECT_EQ(Take(), Lines{"hidden console"});
    EXPECT_EQ(gui.GetScreen(), nullptr);
    EXPECT_EQ(sm.GetCurrentScreen(), credits);
    EXPECT_FALSE(sm.IsInGame());
    // During the switch the manager draws both screens itself, the outgoing one first, so the
    // incoming one lies on top.
    EXPECT_EQ(RenderLog(), (Lines{"draw console", "draw credits"}));

    // N + 1: the console is closed and dropped; the credits open silently.
    sm.Update();
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(credits->GetState(), kDialogOpen);
    EXPECT_EQ(gui.GetScreen(), nullptr);
    EXPECT_EQ(RenderLog(), Lines{"draw credits"});

    // N + 2: the credits become the GUI's screen layer.
    sm.Update();
    EXPECT_EQ(Take(), Lines{"shown credits"});
    EXPECT_EQ(gui.GetScreen(), credits);
    // With the credits installed in the GUI, the manager no longer draws them.
    EXPECT_EQ(RenderLog(), Lines{});
    sm.Update();
    EXPECT_EQ(Take(), Lines{});
    // Three renders ran in this test, and the context was taken and returned once for each, even
    // the last, which drew nothing.
    EXPECT_EQ(device.screen.acquires, 3);
    EXPECT_EQ(device.screen.unacquires, 3);
}

TEST_F(ScreenManagerTest, OpenIncomingScreenInstallsAtOnce) {
    sm.SetScreen(9);
    // The credits are already open before the switch, so a single update installs them where a
    // closed screen needs two.
    credits->SetVisible(1, 0);
    Take();
    sm.SwitchTo(console, 8);
    sm.Update();
    EXPECT_EQ(Take(), (Lines{"hidden console", "shown credits"}));
    EXPECT_EQ(gui.GetScreen(), credits);
    EXPECT_EQ(RenderLog(), Lines{});
}

TEST_F(ScreenManagerTest, ScreensAreMadeInSlotOrderFiveNineEight) {
    sm.DeleteScreens();
    // Deletion runs from slot 8 to slot 9, unlike creation, which makes 9 before 8.
    EXPECT_EQ(Take(), (Lines{"delete credits", "delete console"}));
    ScreenManager::makers[5] = [] { Log("make 5"); return static_cast<Control*>(new LoggingScreen("options")); };
    ScreenManager::makers[9] = [] { Log("make 9"); return static_cast<Control*>(new LoggingScreen("console")); };
    ScreenManager::makers[8] = [] { Log("make 8"); return static_cast<Control*>(new LoggingScreen("credits")); };
    sm.CreateScreens();
    // The makers are shared by all ScreenManager objects, so they are cleared here to keep them
    // out of later tests.
    for (ScreenManager::ScreenMaker& m : ScreenManager::makers) m = nullptr;
    EXPECT_EQ(Take(), (Lines{"make 5", "make 9", "make 8"}));
    for (int i = 0; i < ScreenManager::kSlots; ++i) EXPECT_EQ(sm.GetScreen(i) != nullptr, i == 5 || i == 8 || i == 9) << i;
    EXPECT_EQ(sm.GetScreen(10), nullptr);
    EXPECT_EQ(sm.GetScreen(-1), nullptr);
}

// The offset is half of the screen size less the backdrop size, with C++ integer division. A
// height of 603 gives (600 - 603) / 2 = -1, where rounding down would give -2; a height of 51
// gives 549 / 2 = 274.
TEST_F(ScreenManagerTest, BackdropIsCentredTruncatingTowardsZero) {
    struct Case {
        int width, height, x, y;
    } cases[] = {{800, 600, 0, 0}, {801, 601, 0, 0}, {802, 603, -1, -1}, {100, 51, 350, 274}, {1000, 600, -100, 0}};
    for (const Case& c : cases) {
        // Tiles of 1024 exceed the largest case, so one tile holds the whole backdrop and one draw
        // call is expected.
        TiledImage backdrop(c.width, c.height, 1024, 1024);
        Image* tile = device.CreateImage(c.width, c.height, 0, 0);
        backdrop.tiles[0][0] = tile;
        EXPECT_EQ(sm.SetBackdrop(&backdrop), nullptr);
        device.screen.calls.clear();
        sm.Render(&device.screen);
        ASSERT_EQ(device.screen.calls.size(), 1u);
        EXPECT_EQ(device.screen.calls[0].at.x, c.x) << c.width;
        EXPECT_EQ(device.screen.calls[0].at.y, c.y) << c.height;
        // SetBackdrop returns the previous backdrop. Taking it off here keeps the manager from
        // holding a pointer to a local that ends with this pass.
        EXPECT_EQ(sm.SetBackdrop(nullptr), &backdrop);
        device.ReleaseImage(tile);
    }
    // No backdrop and no switch: nothing drawn, the context still taken and given back.
    device.screen.calls.clear();
    int before = device.screen.acquires;
    sm.Render(&device.screen);
    EXPECT_TRUE(device.screen.calls.empty());
    EXPECT_EQ(device.screen.acquires, before + 1);
    EXPECT_EQ(device.screen.unacquires, before + 1);
}

// The switch is drawn over the backdrop, on the screen.
TEST_F(ScreenManagerTest, SwitchDrawsOverTheBackdrop) {
    // Tiles of 512 split 800 x 600 into two columns (512 and 288 wide) and two rows (512 and 88
    // high).
    TiledImage backdrop(800, 600, 512, 512);
    for (int r = 0; r < backdrop.rows; ++r)
        for (int c = 0; c < backdrop.columns; ++c) {
            TestImage* t = static_cast<TestImage*>(device.CreateImage(backdrop.TileWidthAt(c), backdrop.TileHeightAt(r), 0, 0));
            for (int y = 0; y < t->height; ++y)
                for (int x = 0; x < t->width; ++x) t->Set(x, y, 0xFF102030u);
            backdrop.tiles[r][c] = t;
        }
    sm.SetBackdrop(&backdrop);
    sm.SetScreen(9);
    sm.SwitchTo(console, 8);
    Take();
    sm.Render(&device.screen);
    EXPECT_EQ(Take(), (Lines{"draw console", "draw credits"}));
    ASSERT_EQ(device.screen.calls.size(), 4u);  // four backdrop tiles, then the screens
    // The samples cover the edges and both sides of the seam at x = 512. The logging screens paint
    // nothing, so the backdrop's colour must remain.
    for (int y : {0, 300, 599})
        for (int x : {0, 511, 512, 799}) EXPECT_EQ(device.screen.Pixel(x, y), 0xFF102030u) << x << "," << y;
    sm.SetBackdrop(nullptr);
}

}  // namespace
