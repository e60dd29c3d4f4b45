// The application's own rules that need no running game: the edge-scroll
// directions, the battle's held keys, the routing of input events to the
// cursor and the GUI, and a release of what was never made.
#include "game/app/game_app.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/animated_cursor.h"
#include "library/gui_control.h"
#include "library/gui_manager.h"
#include "library/input.h"

namespace {

// Held keys only; no events.
class HeldKeys : public Input {
public:
    explicit HeldKeys(std::set<int> keys) : keys(std::move(keys)) {}
    void Initialize(int) override {}
    void Release() override {}
    void Reset() override {}
    // Any device but the keyboard reads as not pressed, so a poll of the wrong device shows up as
    // zeros in the results.
    bool ButtonPressed(int device, int code) override { return device == kInputKeyboard && keys.count(code) > 0; }
    bool HasMoreEvent() override { return false; }
    InputEvent* GetEvent() override { return nullptr; }

private:
    std::set<int> keys;
};

// Expected results: h is 1 for left and 2 for right, v is 1 for up and 2 for down, fire is 1 for
// space, and 0 means not held.
struct KeysCase {
    std::set<int> held;
    int h, v, fire;
};

TEST(BattleKeys, LeftWinsOverRightAndUpOverDown) {
    const KeysCase cases[] = {
        {{}, 0, 0, 0},
        {{kScanLeft}, 1, 0, 0},
        {{kScanRight}, 2, 0, 0},
        {{kScanLeft, kScanRight}, 1, 0, 0},
        {{kScanUp}, 0, 1, 0},
        {{kScanDown}, 0, 2, 0},
        {{kScanUp, kScanDown}, 0, 1, 0},
        {{kScanSpace, kScanRight, kScanDown}, 2, 2, 1},
        {{kScanEnter, kScanEscape}, 0, 0, 0},
    };
    for (const KeysCase& c : cases) {
        HeldKeys input(c.held);
        // Starting at -1 shows that the poll writes all three results, even when no key is held.
        int h = -1, v = -1, fire = -1;
        PollBattleKeys(&input, &h, &v, &fire);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(v, c.v);
        EXPECT_EQ(fire, c.fire);
    }
}

// A whole-screen control that writes down what the GUI hands it.
class RecordingScreen : public Control {
public:
    // The size matches the cursor's clip of 800 by 600, so the mouse events fall on this control
    // wherever the cursor goes.
    RecordingScreen() : Control(1) {
        SetWidth(800);
        SetHeight(600);
    }
    std::vector<std::string> heard;
    int OnChar(int c) override { return Note("char " + std::to_string(c)); }
    int OnKeyDown(int key) override { return Note("down " + std::to_string(key)); }
    int OnKeyUp(int key) override { return Note("up " + std::to_string(key)); }
    int OnMouseDown(int x, int y, int b) override { return Note("press " + At(x, y) + " " + std::to_string(b)); }
    int OnMouseUp(int x, int y, int b) override { return Note("release " + At(x, y) + " " + std::to_string(b)); }
    int OnMouseMove(int x, int y) override { return Note("move " + At(x, y)); }

private:
    static std::string At(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    // The six handlers share this one list, so it also records the order in which key and mouse
    // events arrive.
    int Note(const std::string& s) {
        heard.push_back(s);
        return 0;
    }
};

TEST(InputRouting, KeysGoToTheGuiAndMouseEventsAtTheCursorAfterItMoves) {
    GuiManager gui;
    AnimatedCursor cursor;
    cursor.SetClip(0, 0, 800, 600);
    cursor.SetPosition(400, 300);
    RecordingScreen screen;
    gui.SetScreen(&screen);
    // The dispatcher takes only the event and finds the GUI and the cursor through these globals,
    // so both must be set first.
    g_guiManager = &gui;
    g_cursor = &cursor;

    // Mouse moves are relative and come one axis at a time, each causing its own move call: 400 +
    // 30 gives 430,300, then 300 - 20 gives 430,280. A further 900 would reach 1330 and stops at
    // 800. Button events carry no position, so they are reported where the cursor then stands.
    // Three of the eleven events are dropped, which leaves eight lines.
    const InputEvent events[] = {
        {0, kInputKeyboard, kKeyPressed, 0x1E},
        {0, kInputKeyboard, kKeyOneChar, 0x7A61},   // only the low byte counts
        {0, kInputKeyboard, kKeyTwoChars, 0x6160},  // dropped
        {0, kInputKeyboard, kKeyReleased, 0x1E},
        {0, kInputMouse, kMouseMoveX, 30},
        {0, kInputMouse, kMouseMoveY, -20},
        {0, kInputMouse, kMouseWheel, 120},  // dropped
        {0, kInputMouse, kMouseDown, 0},
        {0, kInputMouse, kMouseMoveX, 900},  // held at the clip's edge
        {0, kInputMouse, kMouseUp, 0},
        {0, 2, kKeyPressed, 0x1E},  // no such device
    };
    for (const InputEvent& e : events) DispatchInputEvent(e);
    // GUI, cursor and screen are locals. The globals are cleared and the screen closed so that
    // nothing points to them after the test.
    g_guiManager = nullptr;
    g_cursor = nullptr;
    gui.CloseScreen();

    const std::vector<std::string> expected = {
        "down 30",      "char 97",         "up 30",        "move 430,300",
        "move 430,280", "press 430,280 0", "move 800,280", "release 800,280 0",
    };
    EXPECT_EQ(screen.heard, expected);
}

// Directions are numbered row by row: 1 to 3 along the top from the left, 4 and 5 for the left and
// right sides, 6 to 8 along the bottom. 0 means no scrolling.
struct EdgeCase {
    int x, y, direction;
};

// Scrolling starts within 10 pixels of a border, and the corners reach further along it. At the
// top, x = 79 is still the corner and 80 the plain edge; on the right the corner begins at 721.
// Down the left side, y = 59 belongs to the top corner, 60 to 540 to the side, and 541 to the
// bottom corner.
TEST(EdgeScroll, DirectionFromTheCursorPosition) {
    const EdgeCase cases[] = {
        // The corners take a strip 80 wide along the top and bottom and one
        // 60 high along the sides.
        {5, 5, 1},
        {79, 9, 1},
        {9, 59, 1},
        {80, 5, 2},
        {9, 60, 4},
        {5, 595, 6},
        {79, 591, 6},
        {9, 541, 6},
        {9, 540, 4},
        {80, 595, 7},
        {795, 5, 3},
        {721, 9, 3},
        {791, 59, 3},
        {720, 5, 2},
        {791, 60, 5},
        {795, 595, 8},
        {721, 591, 8},
        {791, 541, 8},
        {791, 540, 5},
        {720, 595, 7},
        // The edges themselves; 10 and 790, 590 are still inside.
        {0, 300, 4},
        {800, 300, 5},
        {400, 0, 2},
        {400, 600, 7},
        {100, 5, 2},
        {795, 300, 5},
        {10, 300, 0},
        {790, 300, 0},
        {400, 10, 0},
        {400, 590, 0},
        {400, 300, 0},
    };
    for (const EdgeCase& c : cases) {
        EXPECT_EQ(EdgeScrollDirection(c.x, c.y), c.direction) << "at (" << c.x << ", " << c.y << ")";
    }
}

TEST(GameAppLifecycle, ReleaseSkipsWhatWasNeverMade) {
    GameApp app;
    EXPECT_EQ(app.frameTimer, nullptr);
    EXPECT_EQ(app.logo, nullptr);
    app.Release();
    // The second call checks that a release can be repeated; the globals must still be null after
    // it.
    app.Release();
    EXPECT_EQ(g_graphicsDevice, nullptr);
    EXPECT_EQ(g_engine, nullptr);
    EXPECT_EQ(g_screenManager, nullptr);
    EXPECT_EQ(g_uiFont, nullptr);
}

}  // namespace
