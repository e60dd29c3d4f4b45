// The GUI toolkit's listener interfaces: what a control tells the object that
// listens to it (the game's screens implement them). A listener is never
// owned by the control; telling it does not count as handling the event.
// Mouse coordinates are screen pixels.
#ifndef ZARKEL_LIBRARY_GUI_LISTENERS_H
#define ZARKEL_LIBRARY_GUI_LISTENERS_H

class Control;
class Button;

class KeyListener {
public:
    virtual void OnChar(Control* control, int c) = 0;
    virtual void OnKeyDown(Control* control, int key) = 0;  // DirectInput scan codes
    virtual void OnKeyUp(Control* control, int key) = 0;

protected:
    ~KeyListener() = default;
};

class MouseListener {
public:
    virtual void OnMouseExtra1(Control* control, int x, int y, int button) = 0;
    virtual void OnMouseExtra2(Control* control, int x, int y, int button) = 0;
    virtual void OnMouseEnter(Control* control, int x, int y) = 0;
    virtual void OnMouseLeave(Control* control, int x, int y) = 0;
    virtual void OnMouseMove(Control* control, int x, int y) = 0;
    virtual void OnMouseDown(Control* control, int x, int y, int button) = 0;
    virtual void OnMouseUp(Control* control, int x, int y, int button) = 0;

protected:
    ~MouseListener() = default;
};

class FocusListener {
public:
    virtual void OnFocus(Control* control) = 0;
    virtual void OnBlur(Control* control) = 0;
    virtual void OnShown(Control* control) = 0;
    virtual void OnHidden(Control* control) = 0;

protected:
    ~FocusListener() = default;
};

class ButtonListener {
public:
    virtual void OnButtonPressed(Button* button) = 0;
    virtual void OnButtonReleased(Button* button) = 0;
    virtual void OnButtonExtra1(Button* button) = 0;
    virtual void OnButtonExtra2(Button* button) = 0;

protected:
    ~ButtonListener() = default;
};

#endif
