// Input on DirectInput 8: the keyboard (non-exclusive) and the mouse
// (exclusive), both foreground and buffered. Each poll merges the records of
// both devices in the order DirectInput produced them into a ring of events,
// adds a character event for every key press the keyboard layout translates,
// and keeps the state of every key by scan code.
//
// Capacities: the ring holds kRingSize - 1 events; one poll takes at most
// kMaxRecords records. Storage is inside the object (about 100 KB: create it
// with new). Main thread only.
#ifndef ZARKEL_LIBRARY_WIN32_DX9_INPUT_H
#define ZARKEL_LIBRARY_WIN32_DX9_INPUT_H

#include "library/win32/win32_api.h"

#include <dinput.h>

#include "library/input.h"

class InputDevice : public Input {
public:
    static constexpr int kRingSize = 2048;
    static constexpr int kMaxRecords = 2048;
    static constexpr DWORD kKeyboardBufferSize = 256;   // records DirectInput keeps between polls
    static constexpr DWORD kMouseBufferSize = 1024;

    explicit InputDevice(HWND window);
    ~InputDevice() override;

    // Throws Error (file "library/win32/dx9_input") when COM or a device
    // cannot be set up.
    void Initialize(int flags) override;
    void Release() override;
    void Reset() override;
    // Out-of-range codes answer false.
    bool ButtonPressed(int device, int code) override;
    // Throws Error for a record of an unknown mouse offset or device.
    bool HasMoreEvent() override;
    InputEvent* GetEvent() override;

private:
    int PollDevice(IDirectInputDevice8A* device, int index, int taken, bool* resync);
    void ConvertRecords(int count);
    void ResyncKeyStates();

    HWND window;
    IDirectInput8A* directInput;
    IDirectInputDevice8A* keyboard;
    IDirectInputDevice8A* mouse;
    uint8 keyTranslationStates[256];  // virtual-key states handed to ToAscii
    uint8 keyStates[256];             // 1 while the key with that scan code is down
    uint8 mouseButtons[32];
    InputEvent ring[kRingSize];
    int32 head;  // next event to hand out
    int32 tail;  // next free slot; empty when equal to head
    DIDEVICEOBJECTDATA records[kMaxRecords];  // uAppData: device index
    DIDEVICEOBJECTDATA* recordOrder[kMaxRecords];
};

#endif
