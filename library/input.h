// The library's abstract source of keyboard and mouse events (the main loop
// drains it once per frame), the event record it hands out, and the scan
// codes the library and the game name. Keys are DirectInput scan codes
// (set 1; 0x80 and above are the extended keys) end to end.
#ifndef ZARKEL_LIBRARY_INPUT_H
#define ZARKEL_LIBRARY_INPUT_H

#include "library/types.h"

// One input event, 16 bytes.
struct InputEvent {
    uint32 time;  // time stamp of the device record, milliseconds
    int32 device;  // kInputKeyboard or kInputMouse
    int32 type;    // kKey* or kMouse* below
    // Keys pressed or released: the scan code. Characters: the first in the
    // low byte, the second in the next. Mouse buttons: 0..3. Motion and wheel:
    // the signed relative value as the device reports it (wheel: 120 a step).
    int32 code;
};

enum InputDeviceIndex { kInputKeyboard = 0, kInputMouse = 1 };

enum KeyEventType { kKeyPressed = 0, kKeyReleased = 1, kKeyOneChar = 2, kKeyTwoChars = 3 };
enum MouseEventType { kMouseDown = 0, kMouseUp = 1, kMouseMoveX = 2, kMouseMoveY = 3, kMouseWheel = 4 };

// Scan codes with a meaning in the library or the game.
enum ScanCode {
    kScanEscape = 0x01,
    kScanTab = 0x0F,
    kScanEnter = 0x1C,  // the keypad's Enter (0x9C) is a key of its own
    kScanLeftShift = 0x2A,
    kScanRightShift = 0x36,
    kScanSpace = 0x39,
    kScanUp = 0xC8,
    kScanLeft = 0xCB,
    kScanRight = 0xCD,
    kScanDown = 0xD0,
};

class Input {
public:
    virtual ~Input() {}
    // Creates and configures the devices; throws Error on failure.
    virtual void Initialize(int flags) = 0;
    // Releases the devices; harmless when never initialised.
    virtual void Release() = 0;
    // Empties the queue and forgets every held key.
    virtual void Reset() = 0;
    // Device 0: whether the key with scan code `code` is down; device 1: the
    // mouse button. Throws Error for any other device.
    virtual bool ButtonPressed(int device, int code) = 0;
    // True when an event waits; polls the devices first when none does.
    virtual bool HasMoreEvent() = 0;
    // The next event, or null when there is none. The record stays valid
    // until a later poll reuses its slot.
    virtual InputEvent* GetEvent() = 0;
};

#endif
