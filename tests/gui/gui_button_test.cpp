/*
 * Feeds a button mouse and key events directly, without a manager, and checks its return values,
 * its pressed state and what its listener hears. A table of named event lists covers plain, toggle
 * and disabled buttons. A second fixture gives the button a distinct image for each face and icon
 * and compares the recorded draw calls, so both the choice of image and the drawing order count.
 * State builds up within a test: events come first, then the check or the draw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui_fakes.h"
#include "library/gui_button.h"
#include "library/input.h"

namespace {

typedef std::vector<std::string> Log;
const int kNo = kGuiNotHandled;

// Events: "down", "up" (mouse, over the button), "up-outside", "enter-down", "enter-up", "key-down" (another
// key), "key-up", "x1", "x2", "in", "out", "move".
struct ButtonCase {
    const char* name;
    bool toggle, enabled;
    std::vector<std::string> events;
    // One result per event, so this list, like the one below, must be as long as the event list.
    std::vector<int> results;
    std::vector<int> pressed;  // after each event
    Log heard;
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class ButtonStates : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonStates, FollowEvents) {
    const ButtonCase& c = GetParam();
    // One object serves as mouse, key, focus and button listener, so whatever the button reports
    // lands in a single ordered list.
    LogListener log;
    Button button(1, nullptr, nullptr, nullptr, nullptr);
    button.SetWidth(20);
    button.SetHeight(10);
    log.Watch(&button, "b");  // mouse and key listeners must stay silent
    button.SetListener(&log);
    button.SetToggle(c.toggle);
    button.SetEnabled(c.enabled);
    std::vector<int> results, pressed;
    for (const std::string& e : c.events) {
        // An event name that matches no branch below records 0, the value a handled event returns,
        // so a misspelt name can pass for one.
        int r = 0;
        if (e == "down") r = button.OnMouseDown(1, 1, 2);
        if (e == "up") r = button.OnMouseUp(1, 1, 2);
        // The button is 20 wide, so x = 21 lies past its right edge.
        if (e == "up-outside") r = button.OnMouseUp(21, 5, 2);
        if (e == "enter-down") r = button.OnKeyDown(kScanEnter);
        if (e == "enter-up") r = button.OnKeyUp(kScanEnter);
        if (e == "key-down") r = button.OnKeyDown(0x9C);  // keypad Enter is another key
        if (e == "key-up") r = button.OnKeyUp(0x9C);
        if (e == "x1") r = button.OnMouseExtra1(1, 1, 0);
        if (e == "x2") r = button.OnMouseExtra2(1, 1, 0);
        if (e == "in") r = button.OnMouseEnter(1, 1);
        if (e == "out") r = button.OnMouseLeave(1, 1);
        if (e == "move") r = button.OnMouseMove(1, 1);
        results.push_back(r);
        pressed.push_back(button.IsPressed());
    }
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(pressed, c.pressed);
    EXPECT_EQ(log.Take(), c.heard);
}

// A plain button is pressed from down to up, but a toggle changes on the release: two clicks give
// 0, 1, 1, 0. Letting go outside therefore leaves a toggle as it was. Extra 1 flips a toggle at
// once, and extra 2 in between leaves it at 1. Enter reports handled on its release and not on its
// press.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonStates,
    ::testing::Values(
        ButtonCase{"Click", false, true, {"down", "up"}, {kNo, kNo}, {1, 0}, {"b.Pressed", "b.Released"}},
        ButtonCase{"ToggleClickedTwice", true, true, {"down", "up", "down", "up"}, {kNo, kNo, kNo, kNo},
                   {0, 1, 1, 0}, {"b.Pressed", "b.Released", "b.Pressed", "b.Released"}},
        ButtonCase{"ReleasedOutsideOnlyEndsThePress", false, true, {"down", "up-outside"}, {kNo, kNo}, {1, 0},
                   {"b.Pressed"}},
        ButtonCase{"ToggleReleasedOutsideKeepsItsState", true, true, {"down", "up-outside"}, {kNo, kNo}, {0, 0},
                   {"b.Pressed"}},
        ButtonCase{"Enter", false, true, {"enter-down", "enter-up"}, {kNo, 0}, {1, 0}, {"b.Pressed", "b.Released"}},
        ButtonCase{"ToggleEnter", true, true, {"enter-down", "enter-up"}, {kNo, 0}, {0, 1}, {"b.Pressed", "b.Released"}},
        ButtonCase{"OtherKeysIgnored", false, true, {"key-down", "key-up"}, {kNo, kNo}, {0, 0}, {}},
        ButtonCase{"Hover", false, true, {"in", "move", "out"}, {0, kNo, 0}, {0, 0, 0}, {}},
        ButtonCase{"Extras", false, true, {"x1", "x2"}, {kNo, kNo}, {1, 1}, {"b.BExtra1", "b.BExtra2"}},
        ButtonCase{"ToggleExtras", true, true, {"x1", "x2", "x1"}, {kNo, kNo, kNo}, {1, 1, 0},
                   {"b.BExtra1", "b.BExtra2", "b.BExtra1"}},
        ButtonCase{"DisabledIgnoresAll", false, false, {"down", "up", "enter-down", "enter-up", "in", "x1"},
                   {kNo, kNo, kNo, kNo, kNo, kNo}, {0, 0, 0, 0, 0, 0}, {}}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST(ButtonState, HoverHighlights) {
    Button button(1, nullptr, nullptr, nullptr, nullptr);
    button.OnMouseEnter(0, 0);
    EXPECT_TRUE(button.IsHighlighted());
    button.OnMouseLeave(0, 0);
    EXPECT_FALSE(button.IsHighlighted());
}

class ButtonDraw : public ::testing::Test {
protected:
    // The button keeps the addresses of these images. It is declared after them, so it is
    // destroyed first, while they still exist.
    ButtonDraw() : button(1, &normal, &pressedFace, &hover, &disabled) {
        button.SetX(10);
        button.SetY(20);
        button.SetBackground(&back);
        button.AddIcon(3, 4, &icon0);
        button.AddIcon(5, 6, &icon1);
        button.SelectIcon(1);
    }
    std::vector<DrawCall> Draw() {
        // The origin (100, 200) is added to the button's own (10, 20), which puts its face at
        // (110, 220). Icon 1, offset by (5, 6), lands at (115, 226).
        RecordingGraphics g;
        button.Draw(&g, 100, 200);
        EXPECT_EQ(g.flagsSeen, 0u);
        return g.calls;
    }
    FakeImage normal, pressedFace, hover, disabled, back, icon0, icon1;
    Button button;
};

TEST_F(ButtonDraw, Normal) {
    // The vector compares in order, so it also fixes the layering: background, then face, then
    // icon.
    EXPECT_EQ(Draw(), (std::vector<DrawCall>{{&back, 110, 220}, {&normal, 110, 220}, {&icon1, 115, 226}}));
}

TEST_F(ButtonDraw, HoverOverNormal) {
    button.OnMouseEnter(0, 0);
    EXPECT_EQ(Draw(), (std::vector<DrawCall>{{&back, 110, 220}, {&normal, 110, 220}, {&hover, 110, 220},
                                            {&icon1, 115, 226}}));
}

TEST_F(ButtonDraw, PressedSinksBackgroundAndIconOnly) {
    button.OnMouseEnter(0, 0);
    button.OnMouseDown(0, 0, 0);
    // Background and icon move by one pixel each way, 110 to 111 and 115 to 116, while the faces
    // stay put. The hover image comes before the pressed face, and the normal face is not drawn at
    // all.
    EXPECT_EQ(Draw(), (std::vector<DrawCall>{{&back, 111, 221}, {&hover, 110, 220}, {&pressedFace, 110, 220},
                                            {&icon1, 116, 227}}));
}

TEST_F(ButtonDraw, Disabled) {
    button.SetEnabled(0);
    EXPECT_EQ(Draw(), (std::vector<DrawCall>{{&back, 110, 220}, {&disabled, 110, 220}, {&icon1, 115, 226}}));
}

TEST_F(ButtonDraw, HiddenDrawsNothing) {
    button.SetVisible(0, 0);
    EXPECT_TRUE(Draw().empty());
}

TEST_F(ButtonDraw, IconSelectionStaysWithinTheIconsHeld) {
    EXPECT_FALSE(button.AddIcon(5, 5, nullptr));
    EXPECT_EQ(button.GetIconCount(), 2);
    // With two icons held, the valid indexes are 0 and 1. Selecting any of these others leaves the
    // button without an icon instead of keeping icon 1.
    for (int index : {-1, 2, 8, 1000}) {
        button.SelectIcon(index);
        EXPECT_EQ(Draw(), (std::vector<DrawCall>{{&back, 110, 220}, {&normal, 110, 220}})) << index;
    }
    // Icon i sits at (i, i), so its position tells which slot was drawn: the last draw at (117,
    // 227) is 110 + 7 and 220 + 7, slot 7 of 8.
    for (int i = 2; i < Button::kMaxIcons; ++i) EXPECT_TRUE(button.AddIcon(i, i, &icon0));
    EXPECT_FALSE(button.AddIcon(9, 9, &icon1));  // full
    EXPECT_EQ(button.GetIconCount(), Button::kMaxIcons);
    button.SelectIcon(Button::kMaxIcons - 1);
    EXPECT_EQ(Draw().back(), (DrawCall{&icon0, 117, 227}));
}

}  // namespace
