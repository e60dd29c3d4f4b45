#include "library/gui_panel.h"

#include "library/input.h"

Panel::Panel(int id) : Control(id), children(), childCount(0), focusIndex(-1), shiftHeld(0), wrapped(0) {
    visible = 1;
    enabled = 1;
    focusable = 1;
    isContainer = 1;
}

Panel::~Panel() {
    for (int i = 0; i < childCount; ++i) delete children[i];
    childCount = 0;
}

bool Panel::AddChild(Control* child) {
    if (!child || childCount >= kMaxChildren) return false;
    children[childCount++] = child;
    child->parent = this;
    return true;
}

Control* Panel::Focused() const {
    return focusIndex >= 0 && focusIndex < childCount ? children[focusIndex] : nullptr;
}

void Panel::Draw(Graphics2D* g, int originX, int originY) {
    int left = x + originX, top = y + originY;
    for (int i = 0; i < childCount; ++i)
        if (children[i]->IsVisible()) children[i]->Draw(g, left, top);
    Control* focused = Focused();
    if (focused && focused->IsVisible() && focused->IsHighlighted()) focused->DrawOverlay(g, left, top);
}

int Panel::OnChar(int c) {
    Control* focused = Focused();
    if (!focused) {
        if (keyListener) keyListener->OnChar(this, c);
        return kGuiNotHandled;
    }
    return focused->OnChar(c);
}

int Panel::OnKeyDown(int key) {
    Control* focused = Focused();
    if (!focused) {
        if (keyListener) keyListener->OnKeyDown(this, key);
        return kGuiNotHandled;
    }
    if (key == kScanTab) return CycleFocus();
    if (key == kScanLeftShift || key == kScanRightShift) {
        shiftHeld = 1;
        focused->OnKeyDown(key);
        return kGuiNotHandled;
    }
    return focused->OnKeyDown(key);
}

int Panel::OnKeyUp(int key) {
    Control* focused = Focused();
    if (!focused) {
        if (keyListener) keyListener->OnKeyUp(this, key);
        return kGuiNotHandled;
    }
    if (key == kScanTab) return kGuiNotHandled;
    if (key == kScanLeftShift || key == kScanRightShift) {
        shiftHeld = 0;
        focused->OnKeyUp(key);
        return kGuiNotHandled;
    }
    return focused->OnKeyUp(key);
}

void Panel::OnBlur() {
    if (Control* focused = Focused()) focused->OnBlur();
}

// Focusable, or a nested panel that moved its own focus on this Tab.
bool Panel::AcceptsFocus(int index) {
    Control* child = children[index];
    if (child->IsFocusable()) return true;
    return child->IsContainer() && child->OnKeyDown(kScanTab) != kGuiNotHandled;
}

// One Tab (Shift+Tab while shiftHeld). `wrapped` remembers that the last Tab
// ran off an end: the next one jumps to the other end. While it is 0 the
// walk passes over invisible children without asking them.
int Panel::CycleFocus() {
    const int start = focusIndex;
    const int last = childCount - 1;
    const bool backward = shiftHeld != 0;
    int f = start;
    children[f]->OnBlur();
    bool found = children[f]->IsContainer() && children[f]->OnKeyDown(kScanTab) != kGuiNotHandled;

    // A full round visits each child at most twice (once per value of
    // wrapped) plus the two end turns; a longer walk means that no child can
    // take the focus, and the Tab leaves the panel.
    const int maxSteps = 3 * childCount + 3;
    for (int step = 0; !found; ++step) {
        if (step > maxSteps) {
            focusIndex = start;
            wrapped = 1;
            return kGuiNotHandled;
        }
        bool atEnd = backward ? f == 0 : f == last;
        if (!atEnd) {
            f += backward ? -1 : 1;
            if (!wrapped && !children[f]->IsVisible()) continue;
            found = AcceptsFocus(f);
        } else if (wrapped) {
            f = backward ? last : 0;
            wrapped = 0;
            if (!children[f]->IsVisible()) continue;
            found = AcceptsFocus(f);
        } else {
            wrapped = 1;
            found = AcceptsFocus(f);
        }
    }

    focusIndex = f;
    if (!children[f]->IsContainer() && !wrapped) children[f]->OnFocus();
    return wrapped ? kGuiNotHandled : kGuiHandled;
}

bool Panel::SetFocusChild(Control* target) {
    if (childCount == 0) return false;
    for (int i = 0; i < childCount; ++i) {
        Control* child = children[i];
        if (child->IsContainer()) {
            if (!static_cast<Panel*>(child)->SetFocusChild(target)) continue;
            // The nested panel focused the target itself.
            Control* before = Focused();
            if (before && before != child) before->OnBlur();
            focusIndex = i;
            return true;
        }
        if (child != target) continue;
        if (Control* before = Focused()) before->OnBlur();
        focusIndex = i;
        child->OnFocus();
        return true;
    }
    return false;
}
