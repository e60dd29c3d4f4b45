// The GUI toolkit in one include: controls and their listeners, buttons,
// panels, dialogs and the manager of the two layers.
#ifndef ZARKEL_LIBRARY_GUI_H
#define ZARKEL_LIBRARY_GUI_H

#include "library/gui_button.h"
#include "library/gui_control.h"
#include "library/gui_dialog.h"
#include "library/gui_listeners.h"
#include "library/gui_manager.h"
#include "library/gui_panel.h"

#endif
