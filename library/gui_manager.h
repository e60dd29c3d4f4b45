// The GUI's two layers and its event routing. The screen layer lies under the
// dialog layer; the top layer (the dialog when set) takes every key and every
// mouse event inside it. Mouse events go to the deepest, last-added visible
// and enabled control under the point; the control under the mouse hears
// enter and leave, the one pressed hears the release. Layers are not owned.
//
// The manager keeps no pointer into a layer it no longer holds: replacing or
// closing a layer forgets the hovered and pressed controls inside it, so a
// layer may be deleted once it is closed. Main thread only.
#ifndef ZARKEL_LIBRARY_GUI_MANAGER_H
#define ZARKEL_LIBRARY_GUI_MANAGER_H

#include "library/gui_control.h"

class Graphics2D;

enum FindFlags { kFindVisible = 1, kFindEnabled = 2, kFindFocusable = 4 };

class GuiManager {
public:
    GuiManager();

    // The control becomes that layer and is shown (its focus listener hears
    // OnShown).
    void SetScreen(Control* control);
    void SetDialog(Control* control);
    // Hides the layer and returns it; null when none is set.
    Control* CloseScreen();
    Control* CloseDialog();
    Control* GetScreen() const { return screen; }
    Control* GetDialog() const { return dialog; }

    // The screen, then the dialog, each when set and visible, at (0, 0).
    void Draw(Graphics2D* g);

    // To the top layer; its result, or kGuiHandled without a layer.
    int OnChar(int c);
    int OnKeyDown(int key);
    int OnKeyUp(int key);
    // Screen pixels; button 0..3.
    void OnMouseMove(int x, int y);
    void OnMouseDown(int x, int y, int button);
    void OnMouseUp(int x, int y, int button);

    // The deepest, last-added control under (x, y) (coordinates of root's
    // parent) that meets `flags` (FindFlags) at every level. *found must be
    // null on entry and stays null when nothing is found.
    static void FindControlAt(int x, int y, Control* root, Control** found, int flags);

    // The control last entered by the mouse, and the one that received the
    // last mouse-down; null when none (or when their layer went away).
    Control* GetHovered() const { return hovered; }
    Control* GetPressed() const { return pressed; }

private:
    Control* Top() const { return dialog ? dialog : screen; }
    void Forget(Control* layer);

    Control* hovered;
    Control* pressed;
    Control* screen;
    Control* dialog;
    Control* hoveredLayer;  // the layers the two were found in
    Control* pressedLayer;
    uint32 layerChanges;    // counts layer changes, to notice them inside a callback
};

#endif
