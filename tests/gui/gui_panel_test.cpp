/*
 * Pins how Panel moves keyboard focus, routes keys, owns and draws its children, and how Dialog's
 * state follows its visibility. Controls pass through LogListener::Watch, which ties each to a
 * short name; the tests then call the panel directly and compare the events that Take returns.
 * Take also empties the log, so an assertion covers just the events since the previous one. A
 * child that AddChild accepts belongs to the panel and is deleted with it, which is why tests
 * allocate children with new and leave their deletion to the panel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui_fakes.h"
#include "library/gui_dialog.h"
#include "library/gui_panel.h"
#include "library/input.h"

namespace {

typedef std::vector<std::string> Log;

// What one Tab leaves behind: the focus index and the key's return value. Both matter, since {2,
// kNo} keeps the index at 2 yet tells the caller that the Tab was not used.
struct TabStep {
    int focusIndex;
    int result;
};
bool operator==(const TabStep& a, const TabStep& b) { return a.focusIndex == b.focusIndex && a.result == b.result; }
std::ostream& operator<<(std::ostream& os, const TabStep& s) { return os << "(" << s.focusIndex << "," << s.result << ")"; }

struct TabCase {
    const char* name;
    int focus;     // initial focusIndex
    int wrapped;   // initial wrapped
    bool shift;
    unsigned visible;    // bit i: child i visible
    unsigned focusable;  // bit i: child i focusable
    std::vector<TabStep> steps;
};
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class PanelTab : public ::testing::TestWithParam<TabCase> {};

// Panel with children P, Q, R.
TEST_P(PanelTab, CyclesFocus) {
    const TabCase& c = GetParam();
    LogListener log;
    Panel panel(1);
    const char* names[] = {"P", "Q", "R"};
    for (int i = 0; i < 3; ++i) {
        TestControl* child = log.Watch(new TestControl(10 + i, 0, 0, 1, 1), names[i]);
        // The second argument decides whether the listener hears of the change; 0 keeps it silent,
        // as the dialog test shows. With visible = 5 (binary 101) Q is hidden.
        child->SetVisible((c.visible >> i) & 1, 0);
        child->SetFocusable((c.focusable >> i) & 1);
        ASSERT_TRUE(panel.AddChild(child));
    }
    panel.focusIndex = c.focus;
    panel.wrapped = c.wrapped;
    // Shift is pressed once and not released, so every Tab of the row walks backwards.
    if (c.shift) {
        EXPECT_EQ(panel.OnKeyDown(kScanLeftShift), kGuiNotHandled);
    }
    std::vector<TabStep> got;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        int result = panel.OnKeyDown(kScanTab);
        got.push_back(TabStep{panel.GetFocusIndex(), result});
        EXPECT_EQ(panel.OnKeyUp(kScanTab), kGuiNotHandled);
    }
    EXPECT_EQ(got, c.steps);
}

const int kNo = kGuiNotHandled;

// Leaving takes a Tab of its own: from index 1 the first Tab goes to 2, the next returns kNo with
// the index still 2, so an outer container can move on, and only the third wraps to 0. A row that
// starts with wrapped = 1 and Shift instead steps down unhandled, 2 to 1 to 0, even onto a hidden
// Q, before it re-enters at 2.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelTab,
    ::testing::Values(
        TabCase{"ForwardLeavesAndReturns", 1, 0, false, 7, 7, {{2, 0}, {2, kNo}, {0, 0}, {1, 0}}},
        TabCase{"BackwardLeavesAndReturns", 1, 0, true, 7, 7, {{0, 0}, {0, kNo}, {2, 0}}},
        TabCase{"BackAfterLeavingMovesUnfocused", 2, 1, true, 7, 7, {{1, kNo}, {0, kNo}, {2, 0}}},
        TabCase{"InvisibleSkipped", 0, 0, false, 5, 7, {{2, 0}, {2, kNo}, {0, 0}, {2, 0}}},
        TabCase{"InvisibleTestedWhileWrapped", 2, 1, true, 5, 7, {{1, kNo}, {0, kNo}, {2, 0}, {0, 0}}},
        TabCase{"NotFocusableSkipped", 0, 0, false, 7, 5, {{2, 0}}},
        TabCase{"NoChildCanTakeFocus", 0, 0, false, 7, 0, {{0, kNo}, {0, kNo}}},
        TabCase{"OnlyInvisibleChildren", 1, 0, false, 0, 7, {{2, kNo}, {2, kNo}}}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

TEST(PanelTabLog, FocusAndBlurOnEachStep) {
    LogListener log;
    Panel panel(1);
    const char* names[] = {"P", "Q", "R"};
    for (int i = 0; i < 3; ++i) panel.AddChild(log.Watch(new TestControl(10 + i, 0, 0, 1, 1), names[i]));
    ASSERT_TRUE(panel.SetFocusChild(panel.GetChild(1)));
    EXPECT_EQ(log.Take(), Log{"Q.Focus"});
    panel.OnKeyDown(kScanTab);
    EXPECT_EQ(log.Take(), (Log{"Q.Blur", "R.Focus"}));
    EXPECT_TRUE(panel.GetChild(2)->IsHighlighted());
    panel.OnKeyDown(kScanTab);
    EXPECT_EQ(log.Take(), Log{"R.Blur"});
    EXPECT_FALSE(panel.GetChild(2)->IsHighlighted());
    panel.OnKeyDown(kScanTab);
    // The index stayed on R when focus left, so R is blurred a second time before P gets the
    // focus.
    EXPECT_EQ(log.Take(), (Log{"R.Blur", "P.Focus"}));
}

TEST(PanelKeys, WithoutFocusTheListenerHearsKeys) {
    LogListener log;
    Panel* panel = log.Watch(new Panel(1), "panel");
    EXPECT_EQ(panel->OnKeyDown(kScanTab), kNo);
    // Adding a child does not focus it, so the panel's own listener still gets the keys.
    panel->AddChild(log.Watch(new TestControl(2, 0, 0, 1, 1), "child"));
    EXPECT_EQ(panel->OnChar('a'), kNo);
    EXPECT_EQ(panel->OnKeyUp(kScanLeftShift), kNo);
    EXPECT_EQ(panel->shiftHeld, 0);
    EXPECT_EQ(log.Take(), (Log{"panel.KeyDown 15", "panel.Char 97", "panel.KeyUp 42"}));

    panel->SetFocusChild(panel->GetChild(0));
    log.Take();
    // The panel tracks Shift itself and still passes the key to the focused child; its own
    // listener hears nothing now.
    EXPECT_EQ(panel->OnKeyDown(kScanRightShift), kNo);
    EXPECT_EQ(panel->shiftHeld, 1);
    EXPECT_EQ(panel->OnChar('b'), kNo);
    EXPECT_EQ(panel->OnKeyDown(30), kNo);
    EXPECT_EQ(panel->OnKeyUp(kScanRightShift), kNo);
    EXPECT_EQ(panel->shiftHeld, 0);
    EXPECT_EQ(log.Take(), (Log{"child.KeyDown 54", "child.Char 98", "child.KeyDown 30", "child.KeyUp 54"}));
    delete panel;
}

// Outer panel [P, N = (X, Y), R], N not focusable.
class NestedPanels : public ::testing::Test {
protected:
    void SetUp() override {
        outer.AddChild(p = log.Watch(new TestControl(2, 0, 0, 1, 1), "P"));
        outer.AddChild(inner = log.Watch(new Panel(3), "N"));
        inner->SetFocusable(0);
        inner->AddChild(xc = log.Watch(new TestControl(4, 0, 0, 1, 1), "X"));
        inner->AddChild(yc = log.Watch(new TestControl(5, 0, 0, 1, 1), "Y"));
        outer.AddChild(r = log.Watch(new TestControl(6, 0, 0, 1, 1), "R"));
    }
    // Declared before outer, so it is destroyed after it: the watched controls go first, while the
    // log they report to still exists.
    LogListener log;
    Panel outer{1};
    Panel* inner;
    TestControl *p, *xc, *yc, *r;
};

TEST_F(NestedPanels, SetFocusChildReachesIntoNestedPanel) {
    EXPECT_TRUE(outer.SetFocusChild(p));
    EXPECT_TRUE(outer.SetFocusChild(p));  // again: blurred and focused anew
    EXPECT_EQ(log.Take(), (Log{"P.Focus", "P.Blur", "P.Focus"}));
    EXPECT_TRUE(outer.SetFocusChild(yc));
    // Focus arrives before the old blur here, the reverse of the order in a Tab step.
    EXPECT_EQ(log.Take(), (Log{"Y.Focus", "P.Blur"}));
    // Each panel counts its own children: N is child 1 of outer, Y is child 1 of N.
    EXPECT_EQ(outer.GetFocusIndex(), 1);
    EXPECT_EQ(inner->GetFocusIndex(), 1);

    TestControl stranger(9, 0, 0, 1, 1);
    EXPECT_FALSE(outer.SetFocusChild(&stranger));
    EXPECT_FALSE(outer.SetFocusChild(inner));  // containers are searched, never matched
    EXPECT_EQ(outer.GetFocusIndex(), 1);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(NestedPanels, TabWalksThroughNestedPanel) {
    ASSERT_TRUE(outer.SetFocusChild(xc));
    log.Take();
    EXPECT_EQ(outer.OnKeyDown(kScanTab), 0);  // inner: X -> Y
    EXPECT_EQ(outer.GetFocusIndex(), 1);
    EXPECT_EQ(inner->GetFocusIndex(), 1);
    // X is blurred twice in one Tab when it sits in a nested panel, against once in a flat one.
    EXPECT_EQ(log.Take(), (Log{"X.Blur", "X.Blur", "Y.Focus"}));
    EXPECT_EQ(outer.OnKeyDown(kScanTab), 0);  // inner runs off its end: outer moves on
    EXPECT_EQ(outer.GetFocusIndex(), 2);
    EXPECT_EQ(log.Take(), (Log{"Y.Blur", "Y.Blur", "R.Focus"}));
}

TEST(PanelTabGuard, ContainersThatNeverTakeFocusDoNotHang) {
    Panel outer(1);
    for (int i = 0; i < 3; ++i) {
        Panel* empty = new Panel(2 + i);
        empty->SetFocusable(0);
        outer.AddChild(empty);
    }
    // Starts the search on a container; since no child can accept the focus, both Tabs must give
    // up and return.
    outer.focusIndex = 1;
    EXPECT_EQ(outer.OnKeyDown(kScanTab), kNo);
    EXPECT_EQ(outer.OnKeyDown(kScanTab), kNo);
}

TEST(PanelOwnership, DeletesWholeSubtreeAndRefusesBeyondCapacity) {
    int destroyed = 0;
    {
        Panel outer(1);
        Panel* inner = new Panel(2);
        inner->AddChild(new TestControl(3, 0, 0, 1, 1, &destroyed));
        outer.AddChild(inner);
        // Starts at 1 because inner already fills one place.
        for (int i = 1; i < Panel::kMaxChildren; ++i)
            EXPECT_TRUE(outer.AddChild(new TestControl(10 + i, 0, 0, 1, 1, &destroyed)));
        EXPECT_EQ(outer.GetChildCount(), Panel::kMaxChildren);
        TestControl extra(99, 0, 0, 1, 1);
        EXPECT_FALSE(outer.AddChild(&extra));  // the caller keeps it
        EXPECT_EQ(outer.GetChildCount(), Panel::kMaxChildren);
        EXPECT_EQ(extra.GetParent(), nullptr);
        EXPECT_EQ(outer.GetFocusIndex(), -1);
        EXPECT_EQ(inner->GetParent(), &outer);
    }
    // kMaxChildren - 1 direct controls plus the one inside inner; extra has no counter.
    EXPECT_EQ(destroyed, Panel::kMaxChildren);
}

TEST(PanelDraw, DrawsVisibleChildrenAtAccumulatedOriginsThenOverlay) {
    FakeImage face1, face2, face3;
    Panel outer(1);
    outer.SetX(100);
    outer.SetY(50);
    Panel* inner = new Panel(2);
    inner->SetX(10);
    inner->SetY(10);
    Button* deep = new Button(3, &face1, nullptr, nullptr, nullptr);
    deep->SetX(5);
    deep->SetY(5);
    inner->AddChild(deep);
    outer.AddChild(inner);
    Button* hiddenButton = new Button(4, &face2, nullptr, nullptr, nullptr);
    hiddenButton->SetVisible(0, 0);
    outer.AddChild(hiddenButton);
    TestControl* focused = new TestControl(5, 0, 0, 1, 1);
    outer.AddChild(focused);
    Button* last = new Button(6, &face3, nullptr, nullptr, nullptr);
    outer.AddChild(last);

    RecordingGraphics g;
    outer.Draw(&g, 7, 3);
    // Origins add up: 7 + 100 + 10 + 5 = 122 and 3 + 50 + 10 + 5 = 68 for the nested button, 7 +
    // 100 = 107 and 3 + 50 = 53 for the last one.
    EXPECT_EQ(g.calls, (std::vector<DrawCall>{{&face1, 122, 68}, {&face3, 107, 53}}));
    EXPECT_TRUE(focused->overlays.empty());

    outer.SetFocusChild(focused);
    outer.Draw(&g, 7, 3);
    EXPECT_EQ(focused->overlays, std::vector<std::string>{"107,53"});
    focused->SetVisible(0, 0);
    outer.Draw(&g, 7, 3);
    EXPECT_EQ(focused->overlays.size(), 1u);  // hidden: no overlay
}

TEST(DialogState, OpenWhileShownClosedWhileHidden) {
    LogListener log;
    Dialog* dialog = log.Watch(new Dialog(1), "d");
    EXPECT_EQ(dialog->GetState(), kDialogClosed);
    EXPECT_FALSE(dialog->IsFocusable());
    EXPECT_TRUE(dialog->IsContainer());
    dialog->SetVisible(1, 1);
    EXPECT_EQ(dialog->GetState(), kDialogOpen);
    dialog->SetVisible(0, 0);
    EXPECT_EQ(dialog->GetState(), kDialogClosed);
    dialog->SetVisible(1, 0);
    dialog->SetVisible(0, 1);
    EXPECT_EQ(log.Take(), (Log{"d.Shown", "d.Hidden"}));
    delete dialog;
}

}  // namespace
