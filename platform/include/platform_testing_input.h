// Test control of input. Queued keyboard and mouse input is pushed into the
// stand-in's window event queue as real SDL events, so it reaches the
// DirectInput devices (and anything else that reads that queue) by exactly the
// path that real input takes; it arrives at the next poll. Keys are named by
// DirectInput scan code (DIK_*), mouse buttons by the window system's
// numbering: 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
//
// The failure hooks make the next matching call of the COM / DirectInput
// stand-in return a chosen result, for testing error paths.
#ifndef ZARKEL_PLATFORM_TESTING_INPUT_H
#define ZARKEL_PLATFORM_TESTING_INPUT_H

#include "windef.h"

// Returns the stand-in's input to its start: forced results cleared, counters
// zeroed, queued but unread events dropped, every key up, the window focused.
// Objects still alive stay alive.
void PlatformTestingResetInput(void);

// --- queued input -----------------------------------------------------------------
// FALSE when the scan code has no key on the keyboard or the queue is full.
BOOL PlatformTestingQueueKey(BYTE scanCode, BOOL down);
// A key event the window system marked as an auto-repeat.
BOOL PlatformTestingQueueKeyRepeat(BYTE scanCode);
// A key event by the window system's own scan code (a USB HID usage id, e.g.
// 4 for A), for checking the translation to DirectInput scan codes.
BOOL PlatformTestingQueueSystemKey(int systemScanCode, BOOL down);
BOOL PlatformTestingQueueMouseMotion(int dx, int dy);
BOOL PlatformTestingQueueMouseButton(int button, BOOL down);
// Wheel steps up (positive) or down; `flipped` as a natural-scrolling device
// reports them.
BOOL PlatformTestingQueueMouseWheel(int steps, BOOL flipped);
// Focus gained or lost by the window.
BOOL PlatformTestingQueueFocus(BOOL focused);

// --- forced results ---------------------------------------------------------------
typedef enum PlatformTestingInputCall {
    PLATFORM_TESTING_CO_INITIALIZE,
    PLATFORM_TESTING_CO_CREATE_INSTANCE,
    PLATFORM_TESTING_DI_INITIALIZE,
    PLATFORM_TESTING_CREATE_KEYBOARD,
    PLATFORM_TESTING_CREATE_MOUSE,
    PLATFORM_TESTING_KEYBOARD_SET_DATA_FORMAT,
    PLATFORM_TESTING_MOUSE_SET_DATA_FORMAT,
    PLATFORM_TESTING_KEYBOARD_ACQUIRE,
    PLATFORM_TESTING_MOUSE_ACQUIRE,
    // A failure code replaces the call; a success code (DI_BUFFEROVERFLOW) lets
    // it hand out its records and then reports that code.
    PLATFORM_TESTING_KEYBOARD_GET_DEVICE_DATA,
    PLATFORM_TESTING_MOUSE_GET_DEVICE_DATA,
    PLATFORM_TESTING_INPUT_CALL_COUNT
} PlatformTestingInputCall;
void PlatformTestingForceInputResult(PlatformTestingInputCall call, HRESULT result);

// Puts one record straight into the buffer of every acquired device of that
// kind (0 keyboard, 1 mouse), bypassing the event queue: for records the
// window system cannot produce.
void PlatformTestingInjectInputRecord(int device, DWORD offset, DWORD data, DWORD timeStamp, DWORD sequence);
// Makes ToAscii treat `scanCode` as a dead key carrying `accent`: the press
// stores it (-1), the next character key gives both characters (2), Space
// gives the accent alone.
void PlatformTestingSetDeadKey(BYTE scanCode, BYTE accent);

// --- observation ---------------------------------------------------------------------
typedef struct PlatformTestingInputDevice {
    BOOL exists;
    int dataFormat;  // 0 none, 1 c_dfDIKeyboard, 2 c_dfDIMouse
    HWND window;
    DWORD cooperativeLevel;
    DWORD bufferSize;
    BOOL acquired;
    DWORD buffered;  // records waiting
} PlatformTestingInputDevice;
// The newest live keyboard (0) or mouse (1).
PlatformTestingInputDevice PlatformTestingGetInputDevice(int device);
// COM initialisations not yet undone.
int PlatformTestingComInitCount(void);
// DirectInput objects and devices alive.
int PlatformTestingInputObjectCount(void);
DWORD PlatformTestingDirectInputVersion(void);
// GetDeviceData calls since the last reset.
int PlatformTestingGetDeviceDataCalls(void);
// Relative mouse mode (system pointer hidden) is on.
BOOL PlatformTestingRelativeMouse(void);

#endif
