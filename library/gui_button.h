// An image button, optionally a toggle (its pressed state flips on each
// release), with up to kMaxIcons icons of which one is drawn on top. The
// images belong to the image pool, not to the button. Mouse handlers do not
// tell the mouse listener and key handlers do not tell the key listener: the
// button listener hears presses and releases instead.
#ifndef ZARKEL_LIBRARY_GUI_BUTTON_H
#define ZARKEL_LIBRARY_GUI_BUTTON_H

#include "library/gui_control.h"

class Image;

class Button : public Control {
public:
    static constexpr int kMaxIcons = 8;

    // Visible, enabled and focusable; position and size 0.
    Button(int id, Image* normal, Image* pressed, Image* hover, Image* disabled);

    void SetListener(ButtonListener* value) { listener = value; }
    void SetBackground(Image* image) { background = image; }
    void SetToggle(int value) { toggle = value; }
    void SetPressed(int value) { pressed = value; }
    int IsPressed() const { return pressed; }
    // -1 for none; an index without an icon draws nothing.
    void SelectIcon(int index) { selectedIcon = index; }
    int GetSelectedIcon() const { return selectedIcon; }
    // Position relative to the button. A null image is ignored; false (and
    // nothing added) once kMaxIcons are held.
    bool AddIcon(int iconX, int iconY, Image* image);
    int GetIconCount() const { return iconCount; }

    void Draw(Graphics2D* g, int originX, int originY) override;
    // Enter (scan code 28) only. The key-up gives kGuiHandled, everything
    // else kGuiNotHandled; a disabled button ignores every event.
    int OnKeyDown(int key) override;
    int OnKeyUp(int key) override;
    int OnMouseDown(int px, int py, int button) override;
    // A release over the button (screen coordinates) releases it; one
    // elsewhere only ends the press, and the listener hears nothing.
    int OnMouseUp(int px, int py, int button) override;
    int OnMouseExtra1(int px, int py, int button) override;
    int OnMouseExtra2(int px, int py, int button) override;
    int OnMouseEnter(int px, int py) override;  // highlights; kGuiHandled
    int OnMouseLeave(int px, int py) override;
    int OnMouseMove(int px, int py) override;

    bool IsOver(int screenX, int screenY);

    struct Icon {
        int32 x, y;
        Image* image;
    };

    int32 toggle;
    int32 pressed;
    int32 selectedIcon;
    int32 iconCount;
    Image* background;
    Image* normalImage;
    Image* pressedImage;
    Image* hoverImage;
    Image* disabledImage;
    Icon icons[kMaxIcons];
    ButtonListener* listener;
};

#endif
