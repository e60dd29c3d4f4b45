// user32 windows: class, window, messages, system menu, cursor, message box, metrics.
#ifndef ZARKEL_PLATFORM_WINUSER_WINDOW_H
#define ZARKEL_PLATFORM_WINUSER_WINDOW_H

#include "windef.h"
#include "winerror.h"

#endif
