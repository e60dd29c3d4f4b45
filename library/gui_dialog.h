// A panel used as a top-level layer, which knows whether it is open. The
// game's screens derive from it.
#ifndef ZARKEL_LIBRARY_GUI_DIALOG_H
#define ZARKEL_LIBRARY_GUI_DIALOG_H

#include "library/gui_panel.h"

enum DialogState { kDialogOpen = 1, kDialogClosed = 3 };

class Dialog : public Panel {
public:
    // As a panel, but not focusable; closed.
    explicit Dialog(int id);

    int GetState() const { return state; }
    // Shown: open; hidden: closed.
    void SetVisible(int value, int notify) override;

    int32 state;
};

#endif
