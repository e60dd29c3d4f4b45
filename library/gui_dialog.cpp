#include "library/gui_dialog.h"

Dialog::Dialog(int id) : Panel(id), state(kDialogClosed) { focusable = 0; }

void Dialog::SetVisible(int value, int notify) {
    state = value ? kDialogOpen : kDialogClosed;  // already set when the listener hears it
    Control::SetVisible(value, notify);
}
