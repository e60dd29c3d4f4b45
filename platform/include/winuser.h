// user32: window class, window, messages, cursor, message box, keyboard state and translation.
#ifndef ZARKEL_PLATFORM_WINUSER_H
#define ZARKEL_PLATFORM_WINUSER_H

#include "windef.h"
#include "winerror.h"
#include "winuser_window.h"
#include "winuser_keyboard.h"

#endif
