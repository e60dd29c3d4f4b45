/*
 * Draws an image button and turns Enter and mouse events into its pressed and highlighted state
 * and calls to the button listener. A press marks a plain button at once, while a toggle keeps its
 * state until the release flips it. Both release handlers store the new state before calling the
 * listener, so the callback can read it.
 */
#include "library/gui_button.h"

#include "library/geometry.h"
#include "library/graphics.h"
#include "library/gui_panel.h"
#include "library/input.h"

#include <cstdint>

Button::Button(int id, Image* normal, Image* pressedFace, Image* hover, Image* disabled)
    : Control(id), toggle(0), pressed(0), selectedIcon(-1), iconCount(0), background(nullptr),
      normalImage(normal), pressedImage(pressedFace), hoverImage(hover), disabledImage(disabled), icons(),
      listener(nullptr) {
    visible = 1;
    enabled = 1;
    focusable = 1;
}

bool Button::AddIcon(int iconX, int iconY, Image* image) {
    if (!image || iconCount >= kMaxIcons) return false;
    icons[iconCount].x = iconX;
    icons[iconCount].y = iconY;
    icons[iconCount].image = image;
    ++iconCount;
    return true;
}

// Background and icon sink by one pixel while pressed; the faces do not.
void Button::Draw(Graphics2D* g, int originX, int originY) {
    if (!visible) return;
    int left = x + originX, top = y + originY;
    // With left at 100 and an icon at x 4, the icon is drawn at 104, or at 105 while pressed.
    int sink = pressed ? 1 : 0;
    if (background) g->DrawImage(background, Point(left + sink, top + sink), 0);
    if (enabled) {
        if (normalImage && !pressed) g->DrawImage(normalImage, Point(left, top), 0);
        // Control::OnFocus also sets this flag, so keyboard focus shows the hover face too.
        if (hoverImage && highlighted) g->DrawImage(hoverImage, Point(left, top), 0);
        if (pressedImage && pressed) g->DrawImage(pressedImage, Point(left, top), 0);
    } else if (disabledImage) {
        g->DrawImage(disabledImage, Point(left, top), 0);
    }
    // SelectIcon stores any index unchecked, so the range is tested here before the array is read.
    if (selectedIcon >= 0 && selectedIcon < iconCount && icons[selectedIcon].image) {
        const Icon& icon = icons[selectedIcon];
        g->DrawImage(icon.image, Point(left + icon.x + sink, top + icon.y + sink), 0);
    }
}

int Button::OnKeyDown(int key) {
    if (!enabled || key != kScanEnter) return kGuiNotHandled;
    if (!toggle) pressed = 1;
    if (listener) listener->OnButtonPressed(this);
    return kGuiNotHandled;
}

int Button::OnKeyUp(int key) {
    if (!enabled || key != kScanEnter) return kGuiNotHandled;
    pressed = toggle ? !pressed : 0;
    if (listener) listener->OnButtonReleased(this);
    return kGuiHandled;
}

int Button::OnMouseDown(int, int, int) {
    if (!enabled) return kGuiNotHandled;
    if (!toggle) pressed = 1;
    if (listener) listener->OnButtonPressed(this);
    return kGuiNotHandled;
}

// Whether a screen position lies on the button: events come in screen
// coordinates, the button's position is relative to its parent.
bool Button::IsOver(int x, int y) {
    // 64-bit, so subtracting the positions of nested panels cannot overflow.
    int64 px = x, py = y;
    // For a button at x 5 in a panel at x 100, screen x 108 becomes 8, which HitTest compares with
    // 5.
    for (Panel* p = GetParent(); p; p = p->GetParent()) {
        px -= p->GetX();
        py -= p->GetY();
    }
    // Narrowing an out-of-range value could wrap it onto the button, so it counts as a miss.
    if (px < INT32_MIN || px > INT32_MAX || py < INT32_MIN || py > INT32_MAX) return false;
    return HitTest(static_cast<int>(px), static_cast<int>(py));
}

// GuiManager sends the release to the control that was pressed, wherever the mouse is by then, so
// the position has to be tested here.
int Button::OnMouseUp(int x, int y, int) {
    if (!enabled) return kGuiNotHandled;
    // The press ends wherever the button is let go, but only a release over
    // the button acts: sliding off before letting go cancels the click.
    if (!IsOver(x, y)) {
        // A toggle needs no reset, because its press left the state alone.
        if (!toggle) pressed = 0;
        return kGuiNotHandled;
    }
    pressed = toggle ? !pressed : 0;
    if (listener) listener->OnButtonReleased(this);
    return kGuiNotHandled;
}

int Button::OnMouseExtra1(int, int, int) {
    if (!enabled) return kGuiNotHandled;
    // Flips a toggle, unlike OnMouseExtra2, which leaves its state alone.
    pressed = toggle ? !pressed : 1;
    if (listener) listener->OnButtonExtra1(this);
    return kGuiNotHandled;
}

int Button::OnMouseExtra2(int, int, int) {
    if (!enabled) return kGuiNotHandled;
    if (!toggle) pressed = 1;
    if (listener) listener->OnButtonExtra2(this);
    return kGuiNotHandled;
}

int Button::OnMouseEnter(int, int) {
    if (!enabled) return kGuiNotHandled;
    highlighted = 1;
    return kGuiHandled;
}

int Button::OnMouseLeave(int, int) {
    if (!enabled) return kGuiNotHandled;
    highlighted = 0;
    return kGuiHandled;
}

int Button::OnMouseMove(int, int) { return kGuiNotHandled; }
