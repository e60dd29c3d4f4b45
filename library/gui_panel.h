// A container of up to kMaxChildren controls: it owns them, draws them in the
// order added, and passes keys to the one holding the keyboard focus, moving
// the focus on Tab (Shift+Tab backwards). A Tab past the last child leaves
// the panel with nothing focused and reports kGuiNotHandled, so that a parent
// panel moves on; the next Tab starts again at the first child.
#ifndef ZARKEL_LIBRARY_GUI_PANEL_H
#define ZARKEL_LIBRARY_GUI_PANEL_H

#include "library/gui_control.h"

class Panel : public Control {
public:
    static constexpr int kMaxChildren = 32;

    // Visible, enabled, focusable, a container; no children, no focus.
    explicit Panel(int id);
    // Deletes every child (the whole subtree).
    ~Panel() override;

    // The panel takes ownership and becomes the child's parent. False when the
    // panel is full (or the child is null): then the caller keeps it.
    bool AddChild(Control* child);
    int GetChildCount() const { return childCount; }
    Control* GetChild(int index) const { return index >= 0 && index < childCount ? children[index] : nullptr; }
    int GetFocusIndex() const { return focusIndex; }
    // Moves the keyboard focus to `target`, searching nested panels; true when
    // found. A child that already had the focus is blurred and focused again.
    bool SetFocusChild(Control* target);

    void Draw(Graphics2D* g, int originX, int originY) override;
    int OnChar(int c) override;
    int OnKeyDown(int key) override;
    int OnKeyUp(int key) override;
    void OnBlur() override;

    Control* children[kMaxChildren];
    int32 childCount;
    int32 focusIndex;  // -1: none
    int32 shiftHeld;   // a Shift key is down
    int32 wrapped;     // the last Tab left the panel at one end

private:
    Control* Focused() const;
    bool AcceptsFocus(int index);
    int CycleFocus();
};

#endif
