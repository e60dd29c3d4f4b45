/*
 * Holds the screen and dialog layers and routes input to the top one. Keys go to the layer itself,
 * which passes them on; mouse events first search the layer for the control under the point. Two
 * remembered controls link events together: the hovered one is told when the mouse leaves, and the
 * pressed one gets the release. Callbacks may replace or close layers, so the mouse handlers
 * update these pointers and check the change counter around them.
 */
#include "library/gui_manager.h"

#include "library/gui_panel.h"

GuiManager::GuiManager()
    : hovered(nullptr), pressed(nullptr), screen(nullptr), dialog(nullptr), hoveredLayer(nullptr),
      pressedLayer(nullptr), layerChanges(0) {}

// Drops the references into `layer` without calling into it: it may already
// be on its way to deletion.
void GuiManager::Forget(Control* layer) {
    // Counted even when the slot was empty, since filling it can also change which layer is on
    // top.
    ++layerChanges;
    if (!layer) return;
    if (hoveredLayer == layer) hovered = hoveredLayer = nullptr;
    if (pressedLayer == layer) pressed = pressedLayer = nullptr;
}

// The replaced layer is forgotten but not hidden, so its focus listener hears nothing; CloseScreen
// is the call that hides it.
void GuiManager::SetScreen(Control* control) {
    Forget(screen);
    screen = control;
    if (control) control->SetVisible(1, 1);
}

void GuiManager::SetDialog(Control* control) {
    Forget(dialog);
    dialog = control;
    if (control) control->SetVisible(1, 1);
}

Control* GuiManager::CloseScreen() {
    Control* old = screen;
    if (!old) return nullptr;
    // The slot is emptied before the layer is hidden, so an OnHidden callback can set a new screen
    // without having it cleared afterwards.
    Forget(old);
    screen = nullptr;
    old->SetVisible(0, 1);
    return old;
}

Control* GuiManager::CloseDialog() {
    Control* old = dialog;
    if (!old) return nullptr;
    Forget(old);
    dialog = nullptr;
    old->SetVisible(0, 1);
    return old;
}

void GuiManager::Draw(Graphics2D* g) {
    if (screen && screen->IsVisible()) screen->Draw(g, 0, 0);
    if (dialog && dialog->IsVisible()) dialog->Draw(g, 0, 0);
}

int GuiManager::OnChar(int c) {
    Control* layer = Top();
    return layer ? layer->OnChar(c) : kGuiHandled;
}

int GuiManager::OnKeyDown(int key) {
    Control* layer = Top();
    return layer ? layer->OnKeyDown(key) : kGuiHandled;
}

int GuiManager::OnKeyUp(int key) {
    Control* layer = Top();
    return layer ? layer->OnKeyUp(key) : kGuiHandled;
}

// A root failing a flag or the hit test ends the search for its whole subtree.
void GuiManager::FindControlAt(int x, int y, Control* root, Control** found, int flags) {
    if (!root) return;
    if ((flags & kFindVisible) && !root->IsVisible()) return;
    if ((flags & kFindEnabled) && !root->IsEnabled()) return;
    if ((flags & kFindFocusable) && !root->IsFocusable()) return;
    if (!root->HitTest(x, y)) return;
    if (root->IsContainer()) {
        // The cast relies on isContainer being set by Panel and its derived classes alone.
        Panel* panel = static_cast<Panel*>(root);
        // For the point (50, 60) and a panel at (10, 20), the children are tested at (40, 40).
        int childX = x - root->GetX(), childY = y - root->GetY();
        // Runs against the drawing order, so where children overlap the one drawn on top wins.
        for (int i = panel->GetChildCount() - 1; i >= 0; --i) {
            FindControlAt(childX, childY, panel->GetChild(i), found, flags);
            if (*found) return;
        }
    }
    *found = root;
}

// The new control hears OnMouseEnter before the old one hears OnMouseLeave.
// A callback that changes the layers ends the routing of this event.
void GuiManager::OnMouseMove(int x, int y) {
    Control* layer = Top();
    if (!layer || !layer->HitTest(x, y)) {
        // Leaving the layer is leaving the control under the mouse.
        if (Control* old = hovered) {
            hovered = hoveredLayer = nullptr;
            old->OnMouseLeave(x, y);
        }
        return;
    }
    Control* found = nullptr;
    FindControlAt(x, y, layer, &found, kFindVisible | kFindEnabled);
    uint32 changes = layerChanges;
    // The search returns the layer itself when no child matches; that case falls through to the
    // code below.
    if (found && found != layer) {
        if (found == hovered) {
            found->OnMouseMove(x, y);
            return;
        }
        found->OnMouseEnter(x, y);
        // After a layer change the found control may already be deleted, so it must not be stored
        // as hovered.
        if (changes != layerChanges) return;
        Control* old = hovered;
        hovered = found;
        hoveredLayer = layer;
        if (old) old->OnMouseLeave(x, y);
        return;
    }
    if (Control* old = hovered) {
        // Cleared before the call, so the callback cannot find the old control still recorded as
        // hovered.
        hovered = hoveredLayer = nullptr;
        old->OnMouseLeave(x, y);
        if (changes != layerChanges) return;
    }
    layer->OnMouseMove(x, y);
}

void GuiManager::OnMouseDown(int x, int y, int button) {
    Control* layer = Top();
    if (!layer || !layer->HitTest(x, y)) return;
    Control* found = nullptr;
    FindControlAt(x, y, layer, &found, kFindVisible | kFindEnabled);
    // Recorded before the callback, so that closing the layer inside it also forgets this press.
    pressed = found;
    pressedLayer = found ? layer : nullptr;
    (found ? found : layer)->OnMouseDown(x, y, button);
}

void GuiManager::OnMouseUp(int x, int y, int button) {
    Control* layer = Top();
    if (!layer || !layer->HitTest(x, y)) {
        // A release anywhere ends the press: the pressed control hears it.
        if (Control* old = pressed) {
            pressed = pressedLayer = nullptr;
            old->OnMouseUp(x, y, button);
        }
        return;
    }
    Control* found = nullptr;
    FindControlAt(x, y, layer, &found, kFindVisible | kFindEnabled);
    uint32 changes = layerChanges;
    // Focus follows the control under the release, not the pressed one: pressing A and letting go
    // over B focuses B, while A hears the release.
    if (found && found->IsFocusable() && layer->IsContainer()) static_cast<Panel*>(layer)->SetFocusChild(found);
    if (changes != layerChanges) layer = nullptr;  // a focus listener changed the layers
    // Read after the focus callbacks, because Forget may have cleared it meanwhile.
    Control* target = pressed ? pressed : layer;
    pressed = pressedLayer = nullptr;
    if (target) target->OnMouseUp(x, y, button);
}
