// user32 keyboard: key state and scan-code translation (GetKeyboardState,
// MapVirtualKeyA, ToAscii) with a US layout, and the virtual-key codes.
//
// The stand-in's key state follows the keyboard records DirectInput hands out
// (and the key events that reach no acquired keyboard), so it always agrees
// with the records an application has read.
#ifndef ZARKEL_PLATFORM_WINUSER_KEYBOARD_H
#define ZARKEL_PLATFORM_WINUSER_KEYBOARD_H

#include "windef.h"
#include "winerror.h"

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_102 0xE2

#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1

// Copies the 256 virtual-key states: bit 7 down, bit 0 toggled (Caps Lock,
// Num Lock, Scroll Lock). FALSE for a null array.
BOOL WINAPI GetKeyboardState(LPBYTE keyState);
// MAPVK_VSC_TO_VK: scan code (set 1, no extended keys) to virtual key, 0 when
// unmapped; MAPVK_VK_TO_VSC: the reverse. Other map types give 0.
UINT WINAPI MapVirtualKeyA(UINT code, UINT mapType);
// Translates a key press into characters with the US layout and `keyState`
// (Shift, Caps Lock, Ctrl). Returns 0 (no character), 1 or 2 (characters in
// the low and high byte of *chars, which is zeroed first), or -1 when a dead
// key was stored. A scan code with bit 15 set (a release) gives 0.
int WINAPI ToAscii(UINT virtKey, UINT scanCode, const BYTE* keyState, LPWORD chars, UINT flags);

#endif
