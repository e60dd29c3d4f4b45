// The input device, the cursor and the GUI together in a real (headless)
// window, driven by queued window-system input through the same frame loop
// the game runs: a panel with two buttons is clicked and then worked with the
// keyboard.
#include <dinput.h>
#include <gtest/gtest.h>
#include <platform_testing.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "library/cursor.h"
#include "library/gui_button.h"
#include "library/gui_dialog.h"
#include "library/gui_manager.h"
#include "library/gui_panel.h"
#include "library/win32/dx9_input.h"
#include "library/win32/win32_game.h"

namespace {

class ButtonGame : public Win32Game, public ButtonListener {
public:
    ButtonGame() : Win32Game("Zarkel GUI end to end", 800, 600, 0, 3) {}

    // Input to queue before each frame.
    std::map<int, std::function<void()>> script;
    int frames = 12;
    std::vector<std::string> heard;
    bool rightHighlightedAfterMove = false;

    void OnButtonPressed(Button* b) override { heard.push_back(Name(b) + ".Pressed"); }
    void OnButtonReleased(Button* b) override { heard.push_back(Name(b) + ".Released"); }
    void OnButtonExtra1(Button*) override {}
    void OnButtonExtra2(Button*) override {}

    void Run() override {
        InputDevice* input = new InputDevice(window);
        input->Initialize(0);
        Cursor cursor;
        cursor.SetClip(0, 0, 800, 600);
        cursor.SetPosition(400, 300);

        GuiManager gui;
        Dialog* screen = new Dialog(1);
        screen->SetWidth(800);
        screen->SetHeight(600);
        Panel* panel = new Panel(2);
        panel->SetFocusable(0);
        panel->SetX(300);
        panel->SetY(250);
        panel->SetWidth(200);
        panel->SetHeight(100);
        left = MakeButton(10, 10);
        right = MakeButton(11, 110);
        panel->AddChild(left);
        panel->AddChild(right);
        screen->AddChild(panel);
        gui.SetScreen(screen);

        for (int frame = 0; frame < frames; ++frame) {
            auto step = script.find(frame);
            if (step != script.end()) step->second();
            while (InputEvent* e = input->GetEvent()) Dispatch(*e, &cursor, &gui);
            if (frame == 2) rightHighlightedAfterMove = right->IsHighlighted() != 0;
            ProcessMessages();
        }

        gui.CloseScreen();
        delete screen;
        delete input;
    }

private:
    Button* MakeButton(int id, int x) {
        Button* b = new Button(id, nullptr, nullptr, nullptr, nullptr);
        b->SetX(x);
        b->SetY(10);
        b->SetWidth(80);
        b->SetHeight(40);
        b->SetListener(this);
        return b;
    }
    std::string Name(Button* b) { return b == left ? "left" : b == right ? "right" : "?"; }

    // As the game's main loop hands input to the cursor and the GUI.
    static void Dispatch(const InputEvent& e, Cursor* cursor, GuiManager* gui) {
        if (e.device == kInputKeyboard) {
            if (e.type == kKeyPressed) gui->OnKeyDown(e.code);
            if (e.type == kKeyReleased) gui->OnKeyUp(e.code);
            if (e.type == kKeyOneChar) gui->OnChar(e.code & 0xFF);
            return;
        }
        switch (e.type) {
            case kMouseMoveX:
                cursor->Move(e.code, 0);
                gui->OnMouseMove(cursor->x, cursor->y);
                break;
            case kMouseMoveY:
                cursor->Move(0, e.code);
                gui->OnMouseMove(cursor->x, cursor->y);
                break;
            case kMouseDown: gui->OnMouseDown(cursor->x, cursor->y, e.code); break;
            case kMouseUp: gui->OnMouseUp(cursor->x, cursor->y, e.code); break;
            default: break;
        }
    }

    Button* left = nullptr;
    Button* right = nullptr;
};

TEST(GuiEndToEnd, QueuedInputClicksTheRightButtonThenTheKeyboardPressesTheLeft) {
    PlatformTestingSetHeadless(TRUE);
    PlatformTestingResetInput();
    ButtonGame game;
    // Frame 0 acquires the devices. The right button spans (410, 260) to
    // (490, 300) on the screen; the cursor starts at (400, 300).
    game.script[1] = [] {
        PlatformTestingQueueMouseMotion(50, -20);
        PlatformTestingQueueMouseMotion(0, 0);
    };
    game.script[3] = [] {
        PlatformTestingQueueMouseButton(1, TRUE);
        PlatformTestingQueueMouseButton(1, FALSE);
    };
    // The click gave the right button the focus: Shift+Tab moves it to the
    // left one, Enter presses that.
    game.script[5] = [] {
        PlatformTestingQueueKey(DIK_LSHIFT, TRUE);
        PlatformTestingQueueKey(DIK_TAB, TRUE);
        PlatformTestingQueueKey(DIK_TAB, FALSE);
        PlatformTestingQueueKey(DIK_LSHIFT, FALSE);
    };
    game.script[7] = [] {
        PlatformTestingQueueKey(DIK_RETURN, TRUE);
        PlatformTestingQueueKey(DIK_RETURN, FALSE);
    };
    game.Create();
    game.Execute();
    EXPECT_TRUE(game.rightHighlightedAfterMove);
    EXPECT_EQ(game.heard, (std::vector<std::string>{"right.Pressed", "right.Released", "left.Pressed", "left.Released"}));
    EXPECT_EQ(PlatformTestingComInitCount(), 0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace
