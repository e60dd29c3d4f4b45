// The DirectInput 8 stand-in's shared state: the keyboard and mouse devices
// fed from the SDL event pump, the user32 key state, and the tables that turn
// SDL scancodes into DirectInput scan codes and scan codes into virtual keys
// and characters.
#ifndef ZARKEL_PLATFORM_SDL_SDL_INPUT_H
#define ZARKEL_PLATFORM_SDL_SDL_INPUT_H

#include <dinput.h>

namespace zk_platform {

// A fresh, uninitialised DirectInput object (reference count 1), for
// CoCreateInstance.
IDirectInput8A* CreateDirectInputObject();

// Next forced result of a call (platform_testing_input.h), consumed; S_OK
// with *forced false when none is set.
HRESULT TakeForcedInputResult(int call, bool* forced);

// --- tables (sdl_input_keys.cpp) -----------------------------------------------
// DirectInput scan code of an SDL scancode, 0 when the key has none.
BYTE SdlScancodeToDik(int sdlScancode);
// SDL scancode of a DirectInput scan code, 0 when none.
int DikToSdlScancode(BYTE dik);
// Virtual key of a scan code as MapVirtualKeyA(code, MAPVK_VSC_TO_VK) gives it
// (0 for extended keys).
UINT ScanToVirtualKey(UINT scan);
UINT VirtualKeyToScan(UINT vk);
// The virtual keys whose state a scan code changes in GetKeyboardState: the
// generic one and the left/right one (0 when none), extended keys included.
void ScanToStateKeys(BYTE dik, UINT* generic, UINT* sided);
// US-layout character of a virtual key, 0 when none.
int VirtualKeyToChar(UINT vk, bool shift, bool caps, bool ctrl);

}  // namespace zk_platform

#endif
