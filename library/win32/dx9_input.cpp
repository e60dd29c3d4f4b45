/*
 * Polls the keyboard and the mouse through DirectInput and turns their buffered records into a
 * ring of events. After Initialize, HasMoreEvent polls both devices when the ring has run empty,
 * sorts the records by sequence number and converts them; GetEvent then hands them out one at a
 * time. Key states by scan code change during the conversion and are read afresh from the device
 * when records may have been missed. Release takes down whatever part of the setup was reached.
 */
#include "library/win32/dx9_input.h"

#include "library/win32/win32_api.h"

#include <algorithm>
#include <cstring>

#include "library/error.h"


static const chr kErrorFile[] = "library/win32/dx9_input";

// The texts the error box shows, with the lines it names.
static const chr kMsgCoInitialize[] = "InputDevice::Initialize() CoInitialize() failed";
static const chr kMsgCoCreateInstance[] = "InputDevice::Initialize() CoCreateInstance() failed";
static const chr kMsgInitialize[] = "InputDevice::Initialize() IDirectInput8::Initialize() failed";
static const chr kMsgCreateDevice[] = "InputDevice::Initialize() IDirectInput8::CreateDevice() failed";
static const chr kMsgSetDataFormat[] = "InputDevice::Initialize() IDirectInput8::SetDeviceFormat() failed";
static const chr kMsgButtonPressed[] = "InputDevice::ButtonPressed() not support parameter";
static const chr kMsgUnknownMouseData[] = "InputDevice::HasMoreEvent() unknown mouse data";
static const chr kMsgUnknownDevice[] = "InputDevice::HasMoreEvent() unknown device";

// The key that never gets a key state or a character.
static const DWORD kScanGrave = 0x29;

// Makes no COM call; the null pointers let Release and the destructor run even when Initialize
// never did.
InputDevice::InputDevice(HWND window)
    : window(window), directInput(nullptr), keyboard(nullptr), mouse(nullptr), head(0), tail(0) {
    memset(keyTranslationStates, 0, sizeof keyTranslationStates);
    memset(keyStates, 0, sizeof keyStates);
    memset(mouseButtons, 0, sizeof mouseButtons);
}

InputDevice::~InputDevice() { Release(); }

// Must run before the device is first acquired, since DirectInput refuses the change afterwards.
// The default size is 0, with which GetDeviceData has no records to give.
static void SetBufferSize(IDirectInputDevice8A* device, DWORD size) {
    DIPROPDWORD property;
    property.diph.dwSize = sizeof(DIPROPDWORD);
    property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    property.diph.dwObj = 0;
    property.diph.dwHow = DIPH_DEVICE;
    property.dwData = size;
    device->SetProperty(DIPROP_BUFFERSIZE, &property.diph);
}

// Builds in the order COM, DirectInput object, keyboard, mouse. A CoInitialize that reports COM as
// already initialised also succeeds and still needs its own CoUninitialize.
void InputDevice::Initialize(int) {
    if (FAILED(CoInitialize(NULL))) ZK_THROW(kMsgCoInitialize, 29);
    if (FAILED(CoCreateInstance(CLSID_DirectInput8, NULL, CLSCTX_ALL, IID_IDirectInput8A,
                                reinterpret_cast<void**>(&directInput)))) {
        // Release does nothing while directInput is null, so this path has to balance CoInitialize
        // itself.
        directInput = nullptr;
        CoUninitialize();
        ZK_THROW(kMsgCoCreateInstance, 35);
    }
    // An object made by CoCreateInstance, unlike one from DirectInput8Create, must be initialised
    // before it can create devices.
    if (FAILED(directInput->Initialize(GetModuleHandleA(NULL), DIRECTINPUT_VERSION))) {
        Release();
        ZK_THROW(kMsgInitialize, 42);
    }
    if (FAILED(directInput->CreateDevice(GUID_SysKeyboard, &keyboard, NULL))) {
        keyboard = nullptr;
        Release();
        ZK_THROW(kMsgCreateDevice, 49);
    }
    if (FAILED(directInput->CreateDevice(GUID_SysMouse, &mouse, NULL))) {
        mouse = nullptr;
        Release();
        ZK_THROW(kMsgCreateDevice, 54);
    }

    // The objects made so far are released by Release (at the latest from the
    // destructor) when a data format is refused.
    if (FAILED(keyboard->SetDataFormat(&c_dfDIKeyboard))) ZK_THROW(kMsgSetDataFormat, 66);
    // Foreground access means Acquire fails while the window is in the background, a case that
    // PollDevice and ResyncKeyStates allow for.
    keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY);
    SetBufferSize(keyboard, kKeyboardBufferSize);

    if (FAILED(mouse->SetDataFormat(&c_dfDIMouse))) ZK_THROW(kMsgSetDataFormat, 76);
    mouse->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    SetBufferSize(mouse, kMouseBufferSize);

    Reset();
}

// A null directInput marks the released state, so a second call is harmless and CoUninitialize is
// not run twice for one setup.
void InputDevice::Release() {
    if (!directInput) return;
    if (keyboard) {
        keyboard->Unacquire();
        keyboard->Release();
        keyboard = nullptr;
    }
    if (mouse) {
        mouse->Unacquire();
        mouse->Release();
        mouse = nullptr;
    }
    directInput->Release();
    directInput = nullptr;
    CoUninitialize();
}

void InputDevice::Reset() {
    head = tail = 0;
    // Brings in the toggle bits, such as Caps Lock, that ToAscii needs from the first key on.
    GetKeyboardState(keyTranslationStates);
    memset(keyStates, 0, sizeof keyStates);
    memset(mouseButtons, 0, sizeof mouseButtons);
}

bool InputDevice::ButtonPressed(int device, int code) {
    if (device == kInputKeyboard) return code >= 0 && code < 256 && keyStates[code] != 0;
    if (device == kInputMouse) return code >= 0 && code < 32 && mouseButtons[code] != 0;
    ZK_THROW(kMsgButtonPressed, 137);
}

// Reads one device's buffered records into records[taken...]; returns how
// many were kept. A success that reports an overflow keeps its records (they
// are valid; the lost ones are made up for by a key-state resync), a failure
// keeps none. For the keyboard, *resync is set when key records may have been
// missed: after a failure or an overflow, and when the device was acquired
// anew (releases while it was lost are never reported).
int InputDevice::PollDevice(IDirectInputDevice8A* device, int index, int taken, bool* resync) {
    if (!device) return 0;
    // Acquire gives DI_OK when it newly takes the device and S_FALSE when it was already held; the
    // resync test below relies on that difference.
    HRESULT acquired = device->Acquire();
    device->Poll();
    // Both devices share one array: after 256 keyboard records the mouse may add up to 1792.
    DWORD count = DWORD(kMaxRecords - taken);
    HRESULT result = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), &records[taken], &count, 0);
    if (index == kInputKeyboard && (result != DI_OK || acquired == DI_OK)) *resync = true;
    if (FAILED(result)) return 0;
    count = std::min<DWORD>(count, DWORD(kMaxRecords - taken));
    // Once the records are sorted together, this index alone tells which device each came from.
    for (DWORD i = 0; i < count; ++i) records[taken + i].uAppData = UINT_PTR(index);
    return int(count);
}

bool InputDevice::HasMoreEvent() {
    // Waiting events are used up before the next poll. Key states run ahead of them: after a press
    // and release in one batch, ButtonPressed says false while the press event still waits.
    if (head != tail) return true;

    bool resync = false;
    int count = PollDevice(keyboard, kInputKeyboard, 0, &resync);
    count += PollDevice(mouse, kInputMouse, count, &resync);

    for (int i = 0; i < count; ++i) recordOrder[i] = &records[i];
    std::sort(recordOrder, recordOrder + count, [](const DIDEVICEOBJECTDATA* a, const DIDEVICEOBJECTDATA* b) {
        return a->dwSequence < b->dwSequence;
    });
    ConvertRecords(count);
    // Has to follow the conversion, or older records would overwrite the fresher state read from
    // the device.
    if (resync) ResyncKeyStates();

    GetKeyboardState(keyTranslationStates);
    return head != tail;
}

// A key press can give two events: with a US layout, unshifted A gives kKeyPressed with code 0x1E,
// then kKeyOneChar with code 97.
void InputDevice::ConvertRecords(int count) {
    for (int i = 0; i < count; ++i) {
        const DIDEVICEOBJECTDATA& record = *recordOrder[i];
        int device = int(record.uAppData);
        bool pressed = record.dwData != 0;
        // One slot stays free so that a full ring differs from an empty one: with head 0 and tail
        // 2047, (2047 + 1) % 2048 is 0, which means full.
        if ((tail + 1) % kRingSize == head) {
            // Ring full: the event is dropped, but a key still changes state,
            // so that no released key stays held.
            if (device == kInputKeyboard && record.dwOfs < 256 && record.dwOfs != kScanGrave)
                keyStates[record.dwOfs] = pressed ? 1 : 0;
            continue;
        }
        InputEvent& event = ring[tail];
        event.time = record.dwTimeStamp;
        event.device = device;
        if (device == kInputKeyboard) {
            event.type = pressed ? kKeyPressed : kKeyReleased;
            event.code = int32(record.dwOfs);
            // Advanced before the translation, so the key event stands even if a later step skips
            // the character.
            tail = (tail + 1) % kRingSize;
            UINT scan = record.dwOfs;
            if (scan == kScanGrave || scan >= 256) continue;
            keyStates[scan] = pressed ? 1 : 0;
            UINT vk = MapVirtualKeyA(scan, MAPVK_VSC_TO_VK);
            if (vk == 0 || vk >= 256) continue;
            // Bit 0 is the toggle and bit 7 means down: from 0, a press gives 0x81, its release
            // 0x01, and the next press 0x80.
            if (vk == VK_CAPITAL) {
                if (pressed) {
                    keyTranslationStates[vk] ^= 1;
                    keyTranslationStates[vk] |= 0x80;
                } else {
                    keyTranslationStates[vk] &= uint8(~0x80);
                }
            } else {
                // Updated record by record, so a Shift press earlier in the batch already affects
                // the characters of later keys.
                keyTranslationStates[vk] = uint8(record.dwData & 0xFF);
            }
            if (!pressed) continue;
            WORD characters = 0;
            // The result is 1 or 2 for characters, 0 for none and negative for a dead key. With
            // two characters, the first is in the low byte.
            int n = ToAscii(vk, scan, keyTranslationStates, &characters, 0);
            // The key event may have taken the last slot; then only the character is dropped.
            if (n > 0 && (tail + 1) % kRingSize != head) {
                InputEvent& typed = ring[tail];
                typed.time = record.dwTimeStamp;
                typed.device = kInputKeyboard;
                typed.type = n == 1 ? kKeyOneChar : kKeyTwoChars;
                typed.code = int32(characters);
                tail = (tail + 1) % kRingSize;
            }
        } else if (device == kInputMouse) {
            // Movement is relative and signed: data 0xFFFFFFFD becomes -3. The button offsets are
            // consecutive, so DIMOFS_BUTTON1 gives code 1.
            switch (record.dwOfs) {
                case DIMOFS_X: event.type = kMouseMoveX; event.code = int32(record.dwData); break;
                case DIMOFS_Y: event.type = kMouseMoveY; event.code = int32(record.dwData); break;
                case DIMOFS_Z: event.type = kMouseWheel; event.code = int32(record.dwData); break;
                case DIMOFS_BUTTON0:
                case DIMOFS_BUTTON1:
                case DIMOFS_BUTTON2:
                case DIMOFS_BUTTON3:
                    event.type = pressed ? kMouseDown : kMouseUp;
                    event.code = int32(record.dwOfs - DIMOFS_BUTTON0);
                    break;
                default: ZK_THROW(kMsgUnknownMouseData, 249);
            }
            tail = (tail + 1) % kRingSize;
        } else {
            ZK_THROW(kMsgUnknownDevice, 253);
        }
    }
}

// Takes the key states from the device itself; when it cannot tell (lost,
// not acquired) every key counts as released.
void InputDevice::ResyncKeyStates() {
    BYTE state[256];
    if (!keyboard || FAILED(keyboard->GetDeviceState(sizeof state, state))) {
        memset(keyStates, 0, sizeof keyStates);
        return;
    }
    // Bit 7 means down. Only the table changes, with no event queued, so a missed release shows
    // through ButtonPressed alone.
    for (int i = 0; i < 256; ++i) keyStates[i] = (i != int(kScanGrave) && (state[i] & 0x80)) ? 1 : 0;
}

// The pointer leads into the ring. Its slot, just behind head, is the one kept free, so a poll
// cannot overwrite it until head moves on; use or copy the event before fetching another.
InputEvent* InputDevice::GetEvent() {
    if (!HasMoreEvent()) return nullptr;
    InputEvent* event = &ring[head];
    head = (head + 1) % kRingSize;
    return event;
}
