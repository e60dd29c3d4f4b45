/*
 * Sends mouse, key and character input to a GuiManager and compares what the controls' listeners
 * log, in order, with the expected text. One fixture holds a screen with overlapping, nested,
 * hidden and disabled children, for checking which control receives an event. Another puts a
 * dialog over a screen and closes, replaces or deletes it while the manager may still hold one of
 * its controls. The log is shared by the controls of a fixture and emptied at each check. A layer
 * must be closed or replaced in the manager before it is deleted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/gui_fakes.h"
#include "library/gui_button.h"
#include "library/gui_dialog.h"
#include "library/gui_manager.h"
#include "library/gui_panel.h"
#include "library/input.h"

namespace {

typedef std::vector<std::string> Log;

// A screen layer 0,0 100x100 with overlapping children A (10,10 40x40) and B
// (30,30 40x40, added later), a nested panel N (60,60 30x30) holding G
// (5,5 10x10), a hidden child H and a disabled child D over part of A.
class GuiRouting : public ::testing::Test {
protected:
    void SetUp() override {
        layer = log.Watch(new Panel(1), "layer");
        layer->SetWidth(100);
        layer->SetHeight(100);
        a = Add(layer, new TestControl(2, 10, 10, 40, 40), "A");
        b = Add(layer, new TestControl(3, 30, 30, 40, 40), "B");
        nested = Add(layer, new Panel(4), "N");
        nested->SetX(60);
        nested->SetY(60);
        nested->SetWidth(30);
        nested->SetHeight(30);
        nested->SetFocusable(0);
        g = Add(nested, new TestControl(5, 5, 5, 10, 10), "G");
        hidden = Add(layer, new TestControl(6, 0, 80, 20, 20), "H");
        // The second argument says whether the listener is told. With 0 here, no "H.Hidden" gets
        // into the log before the check below.
        hidden->SetVisible(0, 0);
        disabled = Add(layer, new TestControl(7, 10, 10, 10, 10), "D");
        disabled->SetEnabled(0);
        gui.SetScreen(layer);
        // Checks the one event the setup causes and also empties the log, so each test starts from
        // nothing.
        EXPECT_EQ(log.Take(), Log{"layer.Shown"});
    }
    void TearDown() override {
        // The manager has to let go of the layer before it is deleted.
        gui.CloseScreen();
        delete layer;
    }

    // Watches the child before adding it. The order of the calls matters: a later child lies on
    // top of an earlier one.
    template <typename C>
    C* Add(Panel* parent, C* child, const std::string& name) {
        log.Watch(child, name);
        EXPECT_TRUE(parent->AddChild(child));
        return child;
    }

    LogListener log;
    GuiManager gui;
    Panel* layer;
    TestControl *a, *b, *g, *hidden, *disabled;
    Panel* nested;
};

// Both edges count as inside: from x = 10 with width 20, 10 and 30 hit while 9 and 31 miss, so the
// control takes in 21 columns.
TEST(GuiControl, HitTestIncludesEdges) {
    TestControl c(1, 10, 10, 20, 20);
    const struct {
        int x, y;
        bool hit;
    } rows[] = {{30, 30, true}, {10, 10, true}, {31, 30, false}, {30, 31, false}, {9, 10, false}, {20, 9, false}};
    for (const auto& r : rows) EXPECT_EQ(c.HitTest(r.x, r.y), r.hit) << r.x << "," << r.y;
}

struct RouteCase {
    const char* name;
    std::vector<std::string> events;  // "m x y", "d x y", "u x y"
    Log expected;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture to a parameter, so the table below runs on the same tree of controls as the
// plain tests.
class GuiRoutingTable : public GuiRouting, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(GuiRoutingTable, RoutesMouseEvents) {
    for (const std::string& e : GetParam().events) {
        char kind;
        int x, y;
        // All three fields must parse, or the test stops before it uses unset coordinates.
        ASSERT_EQ(sscanf(e.c_str(), "%c %d %d", &kind, &x, &y), 3);
        if (kind == 'm') gui.OnMouseMove(x, y);
        if (kind == 'd') gui.OnMouseDown(x, y, 1);
        if (kind == 'u') gui.OnMouseUp(x, y, 1);
    }
    EXPECT_EQ(log.Take(), GetParam().expected);
}

// Coordinates are on the screen: A covers 10 to 50 and B 30 to 70, so (35, 35) is in both and B,
// added later, gets it. G starts at 60 + 5 = 65 and ends at 75, an edge that still hits. Focus
// moves on the release, to the control under the pointer, and before the Up, which goes to the
// control that was pressed. In "d 15 15", "u 60 40" that gives B the focus and A the Up. A bare
// layer hears Move but no Enter.
INSTANTIATE_TEST_SUITE_P(
    Table, GuiRoutingTable,
    ::testing::Values(
        RouteCase{"LaterChildTakesOverlap", {"d 35 35", "u 35 35"}, {"B.Down 35,35 b1", "B.Focus", "B.Up 35,35 b1"}},
        RouteCase{"EnterBeforeLeave", {"m 15 25", "m 35 35"}, {"A.Enter 15,25", "B.Enter 35,35", "A.Leave 35,35"}},
        RouteCase{"MoveWithinHovered", {"m 25 25", "m 26 26"}, {"A.Enter 25,25", "A.Move 26,26"}},
        RouteCase{"ChildToBareLayer", {"m 25 25", "m 95 5"}, {"A.Enter 25,25", "A.Leave 95,5", "layer.Move 95,5"}},
        RouteCase{"LeavingTheLayerLeavesTheControl", {"m 25 25", "m 150 150", "m 160 160"}, {"A.Enter 25,25", "A.Leave 150,150"}},
        RouteCase{"OutsideTheLayerNothing", {"d 150 150", "m 101 0"}, {}},
        RouteCase{"NestedGetsScreenCoordinates", {"m 67 67", "d 75 75", "u 75 75"},
                  {"G.Enter 67,67", "G.Down 75,75 b1", "G.Focus", "G.Up 75,75 b1"}},
        RouteCase{"NestedPanelBareArea", {"d 62 88"}, {"N.Down 62,88 b1"}},
        RouteCase{"HiddenChildSkipped", {"d 5 85", "u 5 85"}, {"layer.Down 5,85 b1", "layer.Up 5,85 b1"}},
        RouteCase{"DisabledChildSkipped", {"d 12 12"}, {"A.Down 12,12 b1"}},
        RouteCase{"ReleaseGoesToPressedFocusToFound", {"d 15 15", "u 60 40"}, {"A.Down 15,15 b1", "B.Focus", "A.Up 60,40 b1"}},
        RouteCase{"ReleaseOutsideStillReleases", {"d 15 15", "u 150 150", "u 15 15"},
                  {"A.Down 15,15 b1", "A.Up 150,150 b1", "A.Focus", "layer.Up 15,15 b1"}}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

TEST_F(GuiRouting, FocusMovesOnlyToFocusableControls) {
    // B still gets its Down and Up; it just never takes the focus, and the layer's index stays at
    // -1.
    b->SetFocusable(0);
    gui.OnMouseDown(35, 35, 0);
    gui.OnMouseUp(35, 35, 0);
    EXPECT_EQ(log.Take(), (Log{"B.Down 35,35 b0", "B.Up 35,35 b0"}));
    EXPECT_EQ(layer->GetFocusIndex(), -1);
    gui.OnMouseDown(70, 70, 0);
    gui.OnMouseUp(70, 70, 0);
    // The layer's children count from 0 as A, B, N, so 2 is the nested panel, and 0 inside it is
    // G. The path leads through N although N itself is not focusable.
    EXPECT_EQ(layer->GetFocusIndex(), 2);
    EXPECT_EQ(nested->GetFocusIndex(), 0);
}

TEST_F(GuiRouting, KeysGoToTheTopLayerOnly) {
    EXPECT_EQ(gui.OnKeyDown(30), kGuiNotHandled);
    EXPECT_EQ(log.Take(), Log{"layer.KeyDown 30"});

    Dialog* dialog = log.Watch(new Dialog(20), "dialog");
    dialog->SetX(20);
    dialog->SetY(20);
    dialog->SetWidth(40);
    dialog->SetHeight(40);
    gui.SetDialog(dialog);
    EXPECT_EQ(dialog->GetState(), kDialogOpen);
    // The character is logged as a number: 'x' is 120.
    gui.OnChar('x');
    gui.OnKeyUp(30);
    gui.OnMouseDown(5, 5, 0);  // screen area outside the dialog: dropped
    gui.OnMouseDown(30, 30, 0);
    EXPECT_EQ(log.Take(), (Log{"dialog.Shown", "dialog.Char 120", "dialog.KeyUp 30", "dialog.Down 30,30 b0"}));

    // The closed dialog is handed back and not deleted, so the caller deletes it. A second close
    // returns null and logs no second Hidden.
    EXPECT_EQ(gui.CloseDialog(), dialog);
    EXPECT_EQ(dialog->GetState(), kDialogClosed);
    EXPECT_EQ(gui.CloseDialog(), nullptr);
    EXPECT_EQ(log.Take(), Log{"dialog.Hidden"});
    delete dialog;
    gui.OnKeyDown(31);
    EXPECT_EQ(log.Take(), Log{"layer.KeyDown 31"});
}

// With no layer at all, keys count as handled, unlike on a layer that ignores them, where the
// answer is not handled.
TEST(GuiManager, WithoutLayersKeysReportHandledAndMouseIsDropped) {
    GuiManager gui;
    EXPECT_EQ(gui.OnKeyDown(1), kGuiHandled);
    EXPECT_EQ(gui.OnKeyUp(1), kGuiHandled);
    EXPECT_EQ(gui.OnChar('a'), kGuiHandled);
    gui.OnMouseMove(1, 1);
    gui.OnMouseDown(1, 1, 0);
    gui.OnMouseUp(1, 1, 0);
    EXPECT_EQ(gui.CloseScreen(), nullptr);
    RecordingGraphics g;
    gui.Draw(&g);
    EXPECT_TRUE(g.calls.empty());
}

TEST(GuiControl, DefaultsWithoutListenersReportNotHandled) {
    TestControl c(1, 0, 0, 10, 10);
    EXPECT_EQ(c.OnChar('a'), kGuiNotHandled);
    EXPECT_EQ(c.OnKeyDown(1), kGuiNotHandled);
    EXPECT_EQ(c.OnKeyUp(1), kGuiNotHandled);
    EXPECT_EQ(c.OnMouseDown(1, 1, 0), kGuiNotHandled);
    EXPECT_EQ(c.OnMouseUp(1, 1, 0), kGuiNotHandled);
    EXPECT_EQ(c.OnMouseExtra1(1, 1, 0), kGuiNotHandled);
    EXPECT_EQ(c.OnMouseExtra2(1, 1, 0), kGuiNotHandled);
    EXPECT_EQ(c.OnMouseEnter(1, 1), kGuiNotHandled);
    EXPECT_EQ(c.OnMouseLeave(1, 1), kGuiNotHandled);
    EXPECT_EQ(c.OnMouseMove(1, 1), kGuiNotHandled);
    // Asks for a notification although no listener is set, which must do no harm. The control is
    // hidden from here on, yet focus still highlights it.
    c.SetVisible(0, 1);
    c.OnFocus();
    EXPECT_TRUE(c.IsHighlighted());
    c.OnBlur();
    EXPECT_FALSE(c.IsHighlighted());
    c.SetFocusable(0);
    c.OnFocus();
    EXPECT_FALSE(c.IsHighlighted());  // only a focusable control lights up
}

TEST(GuiControl, ListenerHearsEventsButTheyStayUnhandled) {
    LogListener log;
    TestControl* c = log.Watch(new TestControl(1, 0, 0, 10, 10), "c");
    EXPECT_EQ(c->OnKeyDown(5), kGuiNotHandled);
    EXPECT_EQ(c->OnMouseExtra1(1, 2, 3), kGuiNotHandled);
    c->SetFocusable(0);
    // The listener hears the focus even though the control is not focusable; what that flag
    // controls is the highlight.
    c->OnFocus();
    // Showing with a second argument of 0 stays silent and hiding with 1 is reported, so the log
    // holds Hidden but no Shown.
    c->SetVisible(1, 0);
    c->SetVisible(0, 1);
    EXPECT_EQ(log.Take(), (Log{"c.KeyDown 5", "c.Extra1 1,2", "c.Focus", "c.Hidden"}));
    delete c;
}

// Closing and deleting layers while the manager holds controls of them.
class GuiLayers : public ::testing::Test, public ButtonListener {
protected:
    void SetUp() override {
        screen = log.Watch(new Dialog(1), "screen");
        screen->SetWidth(800);
        screen->SetHeight(600);
        gui.SetScreen(screen);
        dialog = MakeDialog();
        gui.SetDialog(dialog);
        // Drops the Shown entries of both layers, so the tests see just their own events.
        log.Take();
    }
    void TearDown() override {
        // Both layers leave the manager before either is deleted. A test that deletes or replaces
        // the dialog must update the pointer, since it is deleted here.
        gui.CloseDialog();
        gui.CloseScreen();
        delete dialog;
        delete screen;
    }
    // Also points `close` at the new button, so after a second call the old button can no longer
    // be reached through the fixture. Ids 10 and 11 are used again, and a replacement logs under
    // the same names. On the screen the button covers 110 to 160 across and 110 to 130 down.
    Dialog* MakeDialog() {
        Dialog* d = log.Watch(new Dialog(10), "dialog");
        d->SetX(100);
        d->SetY(100);
        d->SetWidth(200);
        d->SetHeight(100);
        close = new Button(11, nullptr, nullptr, nullptr, nullptr);
        // Named by hand instead of through Watch, so the button's mouse and focus events stay out
        // of the log and just its presses and releases appear.
        log.names[11] = "close";
        close->SetX(10);
        close->SetY(10);
        close->SetWidth(50);
        close->SetHeight(20);
        close->SetListener(this);
        d->AddChild(close);
        return d;
    }
    void OnButtonPressed(Button* b) override { log.OnButtonPressed(b); }
    void OnButtonReleased(Button* b) override {
        // Logs before running the callback, so Released comes ahead of the Hidden that closing the
        // dialog causes.
        log.OnButtonReleased(b);
        if (onRelease) onRelease();
    }
    void OnButtonExtra1(Button*) override {}
    void OnButtonExtra2(Button*) override {}

    LogListener log;
    GuiManager gui;
    Dialog* screen;
    Dialog* dialog;
    Button* close;
    std::function<void()> onRelease;
};

TEST_F(GuiLayers, ButtonClosesItsOwnLayerFromItsCallback) {
    // Runs inside the button's release, while the manager is still delivering that event, and
    // takes away the layer the button belongs to.
    onRelease = [this] {
        EXPECT_EQ(gui.CloseDialog(), dialog);
    };
    gui.OnMouseMove(120, 115);
    gui.OnMouseDown(120, 115, 0);
    gui.OnMouseUp(120, 115, 0);
    EXPECT_EQ(log.Take(), (Log{"close.Pressed", "close.Released", "dialog.Hidden"}));
    // Closing must also clear the hovered and pressed controls, or the next mouse event would go
    // to a control of a deleted dialog.
    EXPECT_EQ(gui.GetDialog(), nullptr);
    EXPECT_EQ(gui.GetHovered(), nullptr);
    EXPECT_EQ(gui.GetPressed(), nullptr);
    EXPECT_FALSE(close->IsPressed());
    delete dialog;  // closed layers may go at once
    // TearDown deletes this pointer again, and deleting null does nothing.
    dialog = nullptr;
    // Events now reach the screen and nothing of the deleted dialog.
    gui.OnMouseMove(130, 115);
    gui.OnMouseUp(130, 115, 0);
    EXPECT_EQ(log.Take(), (Log{"screen.Move 130,115", "screen.Up 130,115 b0"}));
}

TEST_F(GuiLayers, EnterOnTheFocusedButtonPressesIt) {
    onRelease = [this] { gui.CloseDialog(); };
    // Keys reach the button through the dialog's focus, so without this Enter would not press it.
    ASSERT_TRUE(dialog->SetFocusChild(close));
    EXPECT_EQ(gui.OnKeyDown(kScanEnter), kGuiNotHandled);
    EXPECT_TRUE(close->IsPressed());
    // The release still reports handled although its callback has closed the dialog by then.
    EXPECT_EQ(gui.OnKeyUp(kScanEnter), kGuiHandled);
    EXPECT_EQ(log.Take(), (Log{"close.Pressed", "close.Released", "dialog.Hidden"}));
    EXPECT_EQ(gui.GetDialog(), nullptr);
}

TEST_F(GuiLayers, ReplacedLayerIsForgotten) {
    // Leaves the old button both hovered and pressed, the two things the manager has to forget
    // when the dialog is replaced.
    gui.OnMouseMove(120, 115);
    gui.OnMouseDown(120, 115, 0);
    EXPECT_TRUE(close->IsHighlighted());
    Dialog* replacement = MakeDialog();
    gui.SetDialog(replacement);
    // Replacing does not delete the old dialog, so the test does, and only after the manager has
    // taken the new one.
    delete dialog;
    dialog = replacement;
    log.Take();
    // Would reach the deleted button if the manager still held it.
    gui.OnMouseMove(250, 180);
    gui.OnMouseUp(250, 180, 0);
    EXPECT_EQ(log.Take(), (Log{"dialog.Move 250,180", "dialog.Up 250,180 b0"}));
}

// Sliding off a button before letting go cancels the click: the press ends,
// but the button's listener hears no release.
TEST_F(GuiLayers, ReleaseOutsideTheDialogEndsThePressWithoutAClick) {
    gui.OnMouseDown(120, 115, 0);
    EXPECT_TRUE(close->IsPressed());
    // The dialog ends at (300, 200), so this point is outside it; the pressed button is still
    // told, which is how its press ends.
    gui.OnMouseUp(700, 500, 0);
    EXPECT_FALSE(close->IsPressed());
    EXPECT_EQ(log.Take(), (Log{"close.Pressed"}));
    // A later click elsewhere in the dialog is not the button's.
    gui.OnMouseDown(700, 500, 0);
    // The press before this fell outside the dialog and was dropped, so no control is held and the
    // release goes to the dialog under the pointer.
    gui.OnMouseUp(250, 180, 0);
    EXPECT_EQ(log.Take(), (Log{"dialog.Up 250,180 b0"}));
}

TEST_F(GuiLayers, DrawsScreenThenDialog) {
    FakeImage face, screenFace;
    // MakeDialog gives its button no images, so a face is put in for the drawing check.
    close->normalImage = &face;
    Button* s = new Button(2, &screenFace, nullptr, nullptr, nullptr);
    screen->AddChild(s);
    RecordingGraphics g;
    gui.Draw(&g);
    // The dialog's origin is added to its child's position, 100 + 10 = 110, and the screen's
    // button at its default place draws at (0, 0).
    EXPECT_EQ(g.calls, (std::vector<DrawCall>{{&screenFace, 0, 0}, {&face, 110, 110}}));
    // Hiding the dialog takes its button out of the drawing too, while the screen beneath is still
    // drawn.
    dialog->SetVisible(0, 0);
    g.calls.clear();
    gui.Draw(&g);
    EXPECT_EQ(g.calls, (std::vector<DrawCall>{{&screenFace, 0, 0}}));
}

}  // namespace
