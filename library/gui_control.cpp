/*
 * Supplies the default behaviour that buttons, panels and dialogs inherit or override. Events go
 * straight to the matching listener and change no state here; only the focus handlers and setters
 * do that. Draw and hit testing work in the parent's coordinates, so a control need not know where
 * its panel lies on the screen.
 */
#include "library/gui_control.h"

// Starts invisible and disabled: until a derived class sets those flags, Panel::Draw skips the
// control and GuiManager's mouse search passes over it.
Control::Control(int id)
    : id(id), x(0), y(0), width(0), height(0), visible(0), enabled(0), focusable(0), highlighted(0),
      isContainer(0), keyListener(nullptr), mouseListener(nullptr), focusListener(nullptr), parent(nullptr) {}

void Control::Draw(Graphics2D*, int, int) {}
// Panel::Draw calls this after drawing all its children, and just for the focused one, so an
// overlay lies above its siblings.
void Control::DrawOverlay(Graphics2D*, int, int) {}
int Control::IsEnabled() { return enabled; }
int Control::IsFocusable() { return focusable; }
int Control::IsHighlighted() { return highlighted; }
int Control::GetId() { return id; }
int Control::GetWidth() { return width; }
int Control::GetHeight() { return height; }
int Control::IsContainer() { return isContainer; }

// With x 10 and width 20, px from 10 to 30 hits. A negative size never hits, as the far edge then
// lies before the near one.
bool Control::HitTest(int px, int py) {
    // 64-bit: positions and sizes come from layout files.
    return px >= x && int64(px) <= int64(x) + width && py >= y && int64(py) <= int64(y) + height;
}

// The listener receives the control itself, so one listener can serve several controls.
int Control::OnChar(int c) {
    if (keyListener) keyListener->OnChar(this, c);
    return kGuiNotHandled;
}

int Control::OnKeyDown(int key) {
    if (keyListener) keyListener->OnKeyDown(this, key);
    return kGuiNotHandled;
}

int Control::OnKeyUp(int key) {
    if (keyListener) keyListener->OnKeyUp(this, key);
    return kGuiNotHandled;
}

int Control::OnMouseDown(int px, int py, int button) {
    if (mouseListener) mouseListener->OnMouseDown(this, px, py, button);
    return kGuiNotHandled;
}

int Control::OnMouseUp(int px, int py, int button) {
    if (mouseListener) mouseListener->OnMouseUp(this, px, py, button);
    return kGuiNotHandled;
}

int Control::OnMouseExtra1(int px, int py, int button) {
    if (mouseListener) mouseListener->OnMouseExtra1(this, px, py, button);
    return kGuiNotHandled;
}

int Control::OnMouseExtra2(int px, int py, int button) {
    if (mouseListener) mouseListener->OnMouseExtra2(this, px, py, button);
    return kGuiNotHandled;
}

int Control::OnMouseEnter(int px, int py) {
    if (mouseListener) mouseListener->OnMouseEnter(this, px, py);
    return kGuiNotHandled;
}

int Control::OnMouseLeave(int px, int py) {
    if (mouseListener) mouseListener->OnMouseLeave(this, px, py);
    return kGuiNotHandled;
}

int Control::OnMouseMove(int px, int py) {
    if (mouseListener) mouseListener->OnMouseMove(this, px, py);
    return kGuiNotHandled;
}

// The flag is set before the listener runs, so the callback sees the control highlighted.
void Control::OnFocus() {
    if (focusable) highlighted = 1;
    if (focusListener) focusListener->OnFocus(this);
}

// Clears the flag without testing focusable, so a control made unfocusable while focused still
// loses its highlight.
void Control::OnBlur() {
    highlighted = 0;
    if (focusListener) focusListener->OnBlur(this);
}

void Control::SetEnabled(int value) { enabled = value; }
void Control::SetFocusable(int value) { focusable = value; }
void Control::SetWidth(int value) { width = value; }
void Control::SetHeight(int value) { height = value; }

// The value is stored before the callback. It is not compared with the old one, so showing a
// visible control again notifies again.
void Control::SetVisible(int value, int notify) {
    visible = value;
    if (notify && focusListener) {
        if (value)
            focusListener->OnShown(this);
        else
            focusListener->OnHidden(this);
    }
}

void Control::SetX(int value) { x = value; }
void Control::SetY(int value) { y = value; }
int Control::IsVisible() { return visible; }
int Control::GetX() { return x; }
int Control::GetY() { return y; }
