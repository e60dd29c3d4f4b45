#include "library/gui_button.h"

#include "library/geometry.h"
#include "library/graphics.h"
#include "library/input.h"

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
    int sink = pressed ? 1 : 0;
    if (background) g->DrawImage(background, Point(left + sink, top + sink), 0);
    if (enabled) {
        if (normalImage && !pressed) g->DrawImage(normalImage, Point(left, top), 0);
        if (hoverImage && highlighted) g->DrawImage(hoverImage, Point(left, top), 0);
        if (pressedImage && pressed) g->DrawImage(pressedImage, Point(left, top), 0);
    } else if (disabledImage) {
        g->DrawImage(disabledImage, Point(left, top), 0);
    }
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

int Button::OnMouseUp(int, int, int) {
    if (!enabled) return kGuiNotHandled;
    pressed = toggle ? !pressed : 0;
    if (listener) listener->OnButtonReleased(this);
    return kGuiNotHandled;
}

int Button::OnMouseExtra1(int, int, int) {
    if (!enabled) return kGuiNotHandled;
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
