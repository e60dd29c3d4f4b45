// Small fakes for the GUI tests: a Graphics2D that records image draws, a
// bare Image, a plain control, and a listener that logs what it hears.
#ifndef ZARKEL_TESTS_GUI_GUI_FAKES_H
#define ZARKEL_TESTS_GUI_GUI_FAKES_H

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/graphics.h"
#include "library/gui_button.h"
#include "library/gui_control.h"
#include "support/null_graphics.h"

// Has no pixels to show: tests tell these images apart by address, so each role needs an object of
// its own.
class FakeImage : public Image {
public:
    int GetWidth() override { return 1; }
    int GetHeight() override { return 1; }
    int Reserved3() override { return 0; }
    Graphics* AcquireGraphics() override { return nullptr; }
    void UnacquireGraphics() override {}
    int Reserved6() override { return 0; }
    void Draw() override {}
};

struct DrawCall {
    Image* image;
    int x, y;
    bool operator==(const DrawCall& o) const { return image == o.image && x == o.x && y == o.y; }
};
// Lets a failed comparison print the calls; the image appears as an address, since it has no name.
inline std::ostream& operator<<(std::ostream& os, const DrawCall& d) {
    return os << "{" << static_cast<void*>(d.image) << " at " << d.x << "," << d.y << "}";
}

// Keeps image draws in call order. The using declaration keeps the base's other DrawImage
// overloads visible, which the override would otherwise hide.
class RecordingGraphics : public NullGraphics2D {
public:
    using NullGraphics2D::DrawImage;
    std::vector<DrawCall> calls;

    void DrawImage(Image* image, const Point& at, uint32 flags) override {
        calls.push_back(DrawCall{image, at.x, at.y});
        // Flags are gathered over all the calls, so one nonzero flag anywhere shows up in a single
        // check at the end.
        flagsSeen |= flags;
    }
    uint32 flagsSeen = 0;

};

// Logs every event it hears as "<name>.<Event> [args]", naming controls by id.
class LogListener : public KeyListener, public MouseListener, public FocusListener, public ButtonListener {
public:
    std::vector<std::string> log;
    std::map<int, std::string> names;

    // Lookup goes by id, not by address: controls that share an id share a name, and an unnamed
    // one with id 7 logs as "?7".
    std::string Name(Control* c) {
        auto it = names.find(c->GetId());
        return it == names.end() ? "?" + std::to_string(c->GetId()) : it->second;
    }
    void Add(Control* c, const std::string& what) { log.push_back(Name(c) + "." + what); }
    // Starts with a space so it can follow the event name directly, as in "Down 35,35".
    static std::string At(int x, int y) { return " " + std::to_string(x) + "," + std::to_string(y); }

    void OnChar(Control* c, int ch) override { Add(c, "Char " + std::to_string(ch)); }
    void OnKeyDown(Control* c, int key) override { Add(c, "KeyDown " + std::to_string(key)); }
    void OnKeyUp(Control* c, int key) override { Add(c, "KeyUp " + std::to_string(key)); }
    // The last argument is left out of the entry, so a test cannot check it through this log.
    void OnMouseExtra1(Control* c, int x, int y, int) override { Add(c, "Extra1" + At(x, y)); }
    void OnMouseExtra2(Control* c, int x, int y, int) override { Add(c, "Extra2" + At(x, y)); }
    void OnMouseEnter(Control* c, int x, int y) override { Add(c, "Enter" + At(x, y)); }
    void OnMouseLeave(Control* c, int x, int y) override { Add(c, "Leave" + At(x, y)); }
    void OnMouseMove(Control* c, int x, int y) override { Add(c, "Move" + At(x, y)); }
    void OnMouseDown(Control* c, int x, int y, int b) override { Add(c, "Down" + At(x, y) + " b" + std::to_string(b)); }
    void OnMouseUp(Control* c, int x, int y, int b) override { Add(c, "Up" + At(x, y) + " b" + std::to_string(b)); }
    void OnFocus(Control* c) override { Add(c, "Focus"); }
    void OnBlur(Control* c) override { Add(c, "Blur"); }
    void OnShown(Control* c) override { Add(c, "Shown"); }
    void OnHidden(Control* c) override { Add(c, "Hidden"); }
    void OnButtonPressed(Button* b) override { Add(b, "Pressed"); }
    void OnButtonReleased(Button* b) override { Add(b, "Released"); }
    // The B keeps a button's own extra event apart from the mouse listener's "Extra1", since both
    // can arrive for the same control.
    void OnButtonExtra1(Button* b) override { Add(b, "BExtra1"); }
    void OnButtonExtra2(Button* b) override { Add(b, "BExtra2"); }

    // Makes `c` report to this listener under `name`.
    template <typename C>
    C* Watch(C* c, const std::string& name) {
        // Sets the key, mouse and focus listeners but not a button's own listener, which takes a
        // separate SetListener call. Control and listener are tied by a plain pointer, so this
        // object must outlive the events of everything it watches. Returning the control lets a
        // new one be wrapped in the call.
        names[c->GetId()] = name;
        c->SetKeyListener(this);
        c->SetMouseListener(this);
        c->SetFocusListener(this);
        return c;
    }
    // Swapping leaves the log empty, so the next call returns just what happened since this one.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

// A plain leaf control with the default behaviour; counts its destructions
// and logs overlay draws.
class TestControl : public Control {
public:
    // The parameter hides the member of the same name; in the initializer the outer name is the
    // member and the inner one the parameter.
    TestControl(int id, int px, int py, int w, int h, int* destroyed = nullptr) : Control(id), destroyed(destroyed) {
        x = px;
        y = py;
        width = w;
        height = h;
        visible = enabled = focusable = 1;
    }
    // The counter is optional, and when given it must outlive the control.
    ~TestControl() override {
        if (destroyed) ++*destroyed;
    }
    // Keeps the origin it was handed as text, without adding the control's own position.
    void DrawOverlay(Graphics2D*, int originX, int originY) override {
        overlays.push_back(std::to_string(originX) + "," + std::to_string(originY));
    }
    std::vector<std::string> overlays;
    int* destroyed;
};

#endif
