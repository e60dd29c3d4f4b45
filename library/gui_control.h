// The base of every GUI element. By default a control draws nothing and hands
// each event to its key, mouse or focus listener (when set); every event
// handler returns kGuiHandled (0) or kGuiNotHandled (-18), and telling a
// listener does not count as handling. Positions are relative to the parent
// panel (for a layer: screen pixels); event coordinates are screen pixels.
// Main thread only.
#ifndef ZARKEL_LIBRARY_GUI_CONTROL_H
#define ZARKEL_LIBRARY_GUI_CONTROL_H

#include "library/gui_listeners.h"
#include "library/types.h"

class Graphics2D;
class Panel;

enum GuiResult { kGuiHandled = 0, kGuiNotHandled = -18 };

class Control {
public:
    virtual ~Control() {}

    virtual void Draw(Graphics2D* g, int originX, int originY);
    virtual void DrawOverlay(Graphics2D* g, int originX, int originY);
    virtual int IsEnabled();
    virtual int IsFocusable();
    virtual int IsHighlighted();
    virtual int GetId();
    virtual int GetWidth();
    virtual int GetHeight();
    virtual int IsContainer();
    // x <= px <= x + width and y <= py <= y + height (edges included), in the
    // parent's coordinates.
    virtual bool HitTest(int px, int py);
    virtual int OnChar(int c);
    virtual int OnKeyDown(int key);
    virtual int OnKeyUp(int key);
    virtual int OnMouseDown(int px, int py, int button);
    virtual int OnMouseUp(int px, int py, int button);
    virtual int OnMouseExtra1(int px, int py, int button);
    virtual int OnMouseExtra2(int px, int py, int button);
    virtual int OnMouseEnter(int px, int py);
    virtual int OnMouseLeave(int px, int py);
    virtual int OnMouseMove(int px, int py);
    // Highlights a focusable control; the focus listener hears it either way.
    virtual void OnFocus();
    virtual void OnBlur();
    virtual void SetEnabled(int value);
    virtual void SetFocusable(int value);
    virtual void SetWidth(int value);
    virtual void SetHeight(int value);
    // With `notify`, the focus listener hears OnShown or OnHidden.
    virtual void SetVisible(int value, int notify);
    virtual void SetX(int value);
    virtual void SetY(int value);
    virtual int IsVisible();
    virtual int GetX();
    virtual int GetY();

    void SetKeyListener(KeyListener* listener) { keyListener = listener; }
    void SetMouseListener(MouseListener* listener) { mouseListener = listener; }
    void SetFocusListener(FocusListener* listener) { focusListener = listener; }
    Panel* GetParent() const { return parent; }

    int32 id;
    int32 x, y;
    int32 width, height;
    int32 visible, enabled, focusable;
    int32 highlighted;  // the mouse is over it, or it holds the keyboard focus
    int32 isContainer;  // panels and dialogs
    KeyListener* keyListener;
    MouseListener* mouseListener;
    FocusListener* focusListener;
    Panel* parent;  // set by Panel::AddChild; null for a layer

protected:
    // Everything zero or null; each concrete control sets its own flags.
    explicit Control(int id);
};

#endif
