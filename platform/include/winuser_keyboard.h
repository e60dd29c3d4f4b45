// user32 keyboard: key state and scan-code translation (GetKeyboardState, MapVirtualKeyA, ToAscii), virtual-key codes.
#ifndef ZARKEL_PLATFORM_WINUSER_KEYBOARD_H
#define ZARKEL_PLATFORM_WINUSER_KEYBOARD_H

#include "windef.h"
#include "winerror.h"

#endif
