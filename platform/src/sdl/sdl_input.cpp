// DirectInput 8 and user32 keyboard stand-in on SDL2. One sink on the shared
// SDL event pump files keyboard and mouse events as buffered records into
// every acquired device of their kind, with one sequence counter across
// devices; focus events decide which foreground devices may stay acquired.
// The user32 key state follows the keyboard records as they are handed out,
// or at once for key events no keyboard buffers.
#include <SDL.h>
#include <platform_testing_input.h>
#include <winuser_keyboard.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "core/clock.h"
#include "sdl/sdl_events.h"
#include "sdl/sdl_input.h"
#include "sdl/sdl_present.h"

// {25E609E4-B259-11CF-BFC7-444553540000}
const GUID CLSID_DirectInput8 = {0x25E609E4, 0xB259, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {BF798030-483A-4DA2-AA99-5D64ED369700}
const GUID IID_IDirectInput8A = {0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
// {6F1D2B61-D5A0-11CF-BFC7-444553540000}
const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {6F1D2B60-D5A0-11CF-BFC7-444553540000}
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// Property 1, the buffer size.
const GUID DIPROP_BUFFERSIZE_GUID = {0x00000001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// SetDataFormat compares the address of these two constants, so a caller's own copy with the same
// contents is refused.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), 0, 256, 0, nullptr};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), 2, sizeof(DIMOUSESTATE), 0,
                                  nullptr};

namespace zk_platform {

namespace {

// The values double as the device numbers of the test calls, which compare a plain int with them.
enum Kind { kKeyboard = 0, kMouse = 1 };

// Largest buffer a device takes, in records (a bigger request is cut down).
constexpr DWORD kMaxBufferSize = 65536;

// One buffered record. When several keyboards buffer the same key, only the first copy stored owns
// the key state. Otherwise a Caps Lock press and release read from one device, then from another,
// would flip the toggle twice.
struct Entry {
    DIDEVICEOBJECTDATA record;
    bool ownsKeyState;  // this copy applies the key to the user32 key state
};

class Device;

// Shared by the devices, the DirectInput objects, the event sink and the user32 calls, and guarded
// by its lock. Functions ending in Locked expect the lock to be held already; it is not recursive,
// so they must not call anything that takes it.
struct InputState {
    std::mutex lock;
    bool sinkAdded = false;
    bool focusKnown = false;
    bool focused = true;
    // Raised before use, so the first event gets 1. Copies of one event in several devices carry
    // the same number, which lets a reader merge keyboard and mouse records in order.
    DWORD sequence = 0;
    BYTE keys[256] = {};      // DirectInput state of every scan code (0x80 down)
    BYTE buttons[4] = {};     // mouse buttons 0..3
    BYTE vkState[256] = {};   // user32 key state
    bool vkReady = false;
    // Not owning: CreateDevice appends and the last Release removes. The creation order matters,
    // as the first device to accept a key record owns its key state and the test lookup searches
    // from the back for the newest.
    std::vector<Device*> devices;
    // DirectInput objects and devices counted together, raised at creation and lowered at the last
    // Release.
    int objects = 0;
    // Results that tests force, one slot per call number, each used once.
    HRESULT forced[PLATFORM_TESTING_INPUT_CALL_COUNT] = {};
    bool forcedSet[PLATFORM_TESTING_INPUT_CALL_COUNT] = {};
    int getDeviceDataCalls = 0;
    DWORD version = 0;
    // Scan code that acts as a dead key (0 for none), the accent it makes, and the accent now
    // waiting for the next character.
    BYTE deadScan = 0;
    BYTE deadAccent = 0;
    BYTE pendingDead = 0;
    bool relative = false;
    // Pointer motion arrives in window pixels; the game moves in frame pixels.
    double motionScale = 1.0;
    double motionRestX = 0, motionRestY = 0;
};

InputState& S() {
    static InputState* state = new InputState;  // outlives every static device
    return *state;
}

// Cut to whole milliseconds and to 32 bits: 1234567 microseconds give 1234, and the stamp wraps
// after about 49.7 days. Compare stamps by unsigned difference.
DWORD NowMs() { return DWORD(ClockNowMicros() / 1000); }

void EnsureVkStateLocked() {
    InputState& s = S();
    if (s.vkReady) return;
    // Set before SDL is asked, so when video cannot start both lock toggles stay off and the
    // question is not repeated.
    s.vkReady = true;
    // Takes the pump's lock while the input lock is held. That nesting cannot deadlock as long as
    // the pump calls its sinks with its own lock released.
    if (!EnsureSdlVideo()) return;
    SDL_Keymod mod = SDL_GetModState();
    s.vkState[VK_CAPITAL] = (mod & KMOD_CAPS) ? 1 : 0;
    s.vkState[VK_NUMLOCK] = (mod & KMOD_NUM) ? 1 : 0;
}

// Applies one key change to the user32 state, where 0x80 means down and bit 1 is the lock toggle.
// Scan codes without a generic key change nothing.
void ApplyKeyStateLocked(BYTE dik, bool down) {
    InputState& s = S();
    EnsureVkStateLocked();
    UINT generic = 0, sided = 0;
    ScanToStateKeys(dik, &generic, &sided);
    if (!generic) return;
    BYTE* vk = s.vkState;
    // The toggle flips only on a change from up to down, so a second down record without an up
    // between does not flip it back. This has to look at the 0x80 bit before the code below sets
    // it.
    if (down && !(vk[generic] & 0x80) &&
        (generic == VK_CAPITAL || generic == VK_NUMLOCK || generic == VK_SCROLL))
        vk[generic] ^= 1;
    if (sided) {
        vk[sided] = down ? 0x80 : 0;
        UINT left = 0, right = 0;
        if (generic == VK_SHIFT) left = VK_LSHIFT, right = VK_RSHIFT;
        if (generic == VK_CONTROL) left = VK_LCONTROL, right = VK_RCONTROL;
        if (generic == VK_MENU) left = VK_LMENU, right = VK_RMENU;
        // The generic key is down while either side is. With both Shift keys held, letting go of
        // the left clears VK_LSHIFT, but VK_RSHIFT still holds 0x80 and so VK_SHIFT stays 0x80.
        vk[generic] = BYTE((vk[generic] & 1) | ((vk[left] | vk[right]) & 0x80));
    } else if (down) {
        vk[generic] |= 0x80;
    } else {
        vk[generic] &= BYTE(~0x80);
    }
}

// Calls SDL only on a change. The flag records what was asked for even if SDL refuses, so tests
// can read it headless.
void SetRelativeLocked(bool on) {
    InputState& s = S();
    if (s.relative == on) return;
    s.relative = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);  // unsupported headless: ignored
}

// Until the window system reports a focus change the window counts as
// focused: headless there is none, and without a window manager (a bare X
// server) none may ever come. An unfocused window gets no keys anyway.
bool FocusedLocked() {
    InputState& s = S();
    return s.focusKnown ? s.focused : true;
}

void OnSdlEvent(const SDL_Event& event, void*);

void EnsureSink() {
    InputState& s = S();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // Checked and set under one lock, so two threads cannot both register the sink and have
        // every event recorded twice.
        if (s.sinkAdded) return;
        s.sinkAdded = true;
    }
    AddSdlEventSink(OnSdlEvent, nullptr);
}

// Every device entry point first takes what the window system has queued.
void Pump() {
    // Call this without the input lock: OnSdlEvent takes it for each event and would deadlock.
    EnsureSink();
    PumpSdlEvents();
}

// Hands out the result a test set for this call and clears it, so it counts once. Callers return a
// forced failure before doing their work; a forced success is used up, and only GetDeviceData
// passes it on.
HRESULT TakeForcedLocked(int call, bool* forced) {
    InputState& s = S();
    *forced = s.forcedSet[call];
    if (!*forced) return S_OK;
    s.forcedSet[call] = false;
    return s.forced[call];
}

// A keyboard or mouse that collects records while acquired. The data format must be set before
// Acquire, and format, cooperative level and buffer size can change only while the device is not
// acquired. It begins with one reference, belonging to the caller of CreateDevice.
class Device final : public IDirectInputDevice8A {
public:
    explicit Device(Kind kind) : kind(kind) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        std::lock_guard<std::mutex> guard(S().lock);
        return ++refs;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        InputState& s = S();
        {
            std::lock_guard<std::mutex> guard(s.lock);
            if (--refs > 0) return refs;
            // Applies the key records nobody read and ends relative mouse mode, which would
            // otherwise outlast the device.
            if (acquired) UnacquireLocked();
            // Leaves the list under the lock and before the delete, so the event sink cannot push
            // into a freed device.
            s.devices.erase(std::remove(s.devices.begin(), s.devices.end(), this), s.devices.end());
            --s.objects;
        }
        delete this;
        return 0;
    }

    HRESULT STDMETHODCALLTYPE SetProperty(REFGUID property, LPCDIPROPHEADER header) override {
        std::lock_guard<std::mutex> guard(S().lock);
        if (property != DIPROP_BUFFERSIZE_GUID) return DIERR_UNSUPPORTED;
        if (!header || header->dwSize != sizeof(DIPROPDWORD) || header->dwHeaderSize != sizeof(DIPROPHEADER) ||
            header->dwHow != DIPH_DEVICE || header->dwObj != 0)
            return DIERR_INVALIDPARAM;
        if (acquired) return DIERR_ACQUIRED;
        DWORD size = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        // A request for 100000 becomes 65536 and still succeeds; 0 makes the device unbuffered. No
        // records need trimming, since the buffer is empty whenever the device is not acquired.
        bufferSize = std::min(size, kMaxBufferSize);
        return DI_OK;
    }

    HRESULT STDMETHODCALLTYPE Acquire() override {
        // Pumped first, so that a focus change still in the queue counts in the foreground check
        // below.
        Pump();
        InputState& s = S();
        std::lock_guard<std::mutex> guard(s.lock);
        bool forced = false;
        HRESULT hr = TakeForcedLocked(kind == kKeyboard ? PLATFORM_TESTING_KEYBOARD_ACQUIRE
                                                        : PLATFORM_TESTING_MOUSE_ACQUIRE,
                                      &forced);
        if (forced && FAILED(hr)) return hr;
        if (!format) return DIERR_INVALIDPARAM;
        // A second Acquire keeps the buffered records and the overflow flag; only a fresh one
        // clears the flags.
        if (acquired) return S_FALSE;
        if ((coop & DISCL_FOREGROUND) && !FocusedLocked()) return DIERR_OTHERAPPHASPRIO;
        acquired = true;
        lost = false;
        overflow = false;
        // An exclusive mouse gets relative motion, so movement does not stop at a screen edge.
        // UnacquireLocked undoes this.
        if (kind == kMouse && (coop & DISCL_EXCLUSIVE)) SetRelativeLocked(true);
        return DI_OK;
    }

    HRESULT STDMETHODCALLTYPE Unacquire() override {
        std::lock_guard<std::mutex> guard(S().lock);
        if (!acquired) return DI_NOEFFECT;
        UnacquireLocked();
        return DI_OK;
    }

    HRESULT STDMETHODCALLTYPE GetDeviceState(DWORD size, LPVOID data) override {
        Pump();
        InputState& s = S();
        std::lock_guard<std::mutex> guard(s.lock);
        if (!data) return DIERR_INVALIDPARAM;
        if (!acquired) return NotAcquiredLocked();
        if (kind == kKeyboard) {
            if (size != 256) return DIERR_INVALIDPARAM;
            // This is the state after the newest pumped event, so a key can show as down here
            // before GetDeviceData has handed out its record.
            memcpy(data, s.keys, 256);
        } else {
            if (size != sizeof(DIMOUSESTATE)) return DIERR_INVALIDPARAM;
            DIMOUSESTATE state = {};
            memcpy(state.rgbButtons, s.buttons, 4);
            memcpy(data, &state, sizeof state);
        }
        return DI_OK;
    }

    HRESULT STDMETHODCALLTYPE GetDeviceData(DWORD objectDataSize, LPDIDEVICEOBJECTDATA data, LPDWORD inOut,
                                            DWORD flags) override {
        Pump();
        InputState& s = S();
        std::lock_guard<std::mutex> guard(s.lock);
        // Counted before any check, so failed calls count too.
        ++s.getDeviceDataCalls;
        bool forced = false;
        HRESULT forcedResult = TakeForcedLocked(
            kind == kKeyboard ? PLATFORM_TESTING_KEYBOARD_GET_DEVICE_DATA : PLATFORM_TESTING_MOUSE_GET_DEVICE_DATA,
            &forced);
        if (forced && FAILED(forcedResult)) {  // the device lost what it held
            // The keys in the dropped records still reach the user32 state, so a lost release does
            // not leave a key stuck down.
            DropBufferLocked();
            if (inOut) *inOut = 0;
            return forcedResult;
        }
        if (objectDataSize != sizeof(DIDEVICEOBJECTDATA) || !inOut) return DIERR_INVALIDPARAM;
        if (!acquired) {
            *inOut = 0;
            return NotAcquiredLocked();
        }
        if (bufferSize == 0) {
            *inOut = 0;
            return DIERR_NOTBUFFERED;
        }
        bool peek = (flags & DIGDD_PEEK) != 0;
        // With 5 records buffered and *inOut at 3, the oldest 3 are handed out, 2 stay, and *inOut
        // becomes 3. A null data pointer takes the same number of records without copying them,
        // which is how a caller empties the buffer.
        DWORD n = DWORD(std::min<size_t>(*inOut, buffer.size()));
        for (DWORD i = 0; i < n; ++i) {
            if (data) {
                data[i] = buffer[i].record;
                data[i].uAppData = 0;
            }
            // A peek leaves the key state alone, because the same records come again in a later
            // read and must count only then.
            if (!peek && buffer[i].ownsKeyState)
                ApplyKeyStateLocked(BYTE(buffer[i].record.dwOfs), buffer[i].record.dwData != 0);
        }
        if (!peek) buffer.erase(buffer.begin(), buffer.begin() + n);
        *inOut = n;
        // Overflow is reported along with the records that did fit, and the flag lasts until a
        // read that is not a peek.
        HRESULT result = overflow ? DI_BUFFEROVERFLOW : DI_OK;
        if (!peek) overflow = false;
        // A forced success code replaces the result only after the records have been handed out as
        // usual.
        return forced ? forcedResult : result;
    }

    HRESULT STDMETHODCALLTYPE SetDataFormat(LPCDIDATAFORMAT dataFormat) override {
        std::lock_guard<std::mutex> guard(S().lock);
        bool forced = false;
        HRESULT hr = TakeForcedLocked(kind == kKeyboard ? PLATFORM_TESTING_KEYBOARD_SET_DATA_FORMAT
                                                        : PLATFORM_TESTING_MOUSE_SET_DATA_FORMAT,
                                      &forced);
        if (forced && FAILED(hr)) return hr;
        if (acquired) return DIERR_ACQUIRED;
        if (dataFormat != (kind == kKeyboard ? &c_dfDIKeyboard : &c_dfDIMouse)) return DIERR_INVALIDPARAM;
        format = dataFormat;
        return DI_OK;
    }

    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hwnd, DWORD flags) override {
        std::lock_guard<std::mutex> guard(S().lock);
        bool exclusive = flags & DISCL_EXCLUSIVE, nonExclusive = flags & DISCL_NONEXCLUSIVE;
        bool foreground = flags & DISCL_FOREGROUND, background = flags & DISCL_BACKGROUND;
        // Exactly one flag of each pair must be set; both or neither is refused.
        if (exclusive == nonExclusive || foreground == background) return DIERR_INVALIDPARAM;
        // Only nonexclusive background access works without a window.
        if ((exclusive || foreground) && !hwnd) return DIERR_INVALIDPARAM;
        if (acquired) return DIERR_ACQUIRED;
        window = hwnd;
        coop = flags;
        return DI_OK;
    }

    HRESULT STDMETHODCALLTYPE Poll() override {
        Pump();
        std::lock_guard<std::mutex> guard(S().lock);
        // Poll reports a loss without clearing it, so the next read still returns DIERR_INPUTLOST.
        if (!acquired) return lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
        return DI_NOEFFECT;  // keyboard and mouse need no polling
    }

    // --- called with the state locked ---
    bool Buffers() const { return acquired && bufferSize > 0; }

    // Adds a record; false (and the overflow flag) when the buffer is full.
    bool Push(const DIDEVICEOBJECTDATA& record, bool ownsKeyState) {
        // A full buffer keeps its old records and turns the new one away. The return value lets
        // RecordLocked offer the key state to the next device.
        if (buffer.size() >= bufferSize) {
            overflow = true;
            return false;
        }
        buffer.push_back(Entry{record, ownsKeyState});
        return true;
    }

    // Takes a foreground device away when the window loses focus; background devices carry on. The
    // device is not acquired again when focus returns: the program has to call Acquire.
    void LoseFocusLocked() {
        if (!acquired || !(coop & DISCL_FOREGROUND)) return;
        UnacquireLocked();
        lost = true;
    }

    // Empties the device for a test reset but keeps it acquired, with its format, level and buffer
    // size.
    void ClearLocked() {
        DropBufferLocked();
        overflow = false;
        lost = false;
    }

    PlatformTestingInputDevice Describe() const {
        PlatformTestingInputDevice d = {};
        d.exists = TRUE;
        // 1 is the keyboard format, 2 the mouse format, 0 none set yet.
        d.dataFormat = format == &c_dfDIKeyboard ? 1 : format == &c_dfDIMouse ? 2 : 0;
        d.window = window;
        d.cooperativeLevel = coop;
        d.bufferSize = bufferSize;
        d.acquired = acquired;
        d.buffered = DWORD(buffer.size());
        return d;
    }

    const Kind kind;

private:
    // Private, so a device can end only through Release.
    ~Device() = default;

    HRESULT NotAcquiredLocked() {
        // A focus loss is told once: the first read returns DIERR_INPUTLOST, later ones
        // DIERR_NOTACQUIRED until Acquire succeeds.
        if (lost) {
            lost = false;
            return DIERR_INPUTLOST;
        }
        return DIERR_NOTACQUIRED;
    }

    // Records never handed out still change the user32 key state.
    void DropBufferLocked() {
        // Oldest first, so a press and its release end with the key up and a lock key toggled
        // once.
        for (const Entry& e : buffer)
            if (e.ownsKeyState) ApplyKeyStateLocked(BYTE(e.record.dwOfs), e.record.dwData != 0);
        buffer.clear();
    }

    void UnacquireLocked() {
        DropBufferLocked();
        acquired = false;
        // The level cannot change while acquired, so this test matches the one in Acquire and
        // switches off exactly what that switched on.
        if (kind == kMouse && (coop & DISCL_EXCLUSIVE)) SetRelativeLocked(false);
    }

    ULONG refs = 1;
    const DIDATAFORMAT* format = nullptr;
    HWND window = nullptr;
    // A level that needs no window, so Acquire works without SetCooperativeLevel.
    DWORD coop = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    DWORD bufferSize = 0;
    bool acquired = false;
    bool lost = false;
    bool overflow = false;
    std::deque<Entry> buffer;
};

// Creates the devices once Initialize has succeeded. Devices keep no reference to it, so they go
// on working after it is released.
class DirectInput final : public IDirectInput8A {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (riid != IID_IDirectInput8A) return E_NOINTERFACE;
        // AddRef takes the input lock itself, so this method must not hold it.
        AddRef();
        *object = static_cast<IDirectInput8A*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        std::lock_guard<std::mutex> guard(S().lock);
        return ++refs;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        {
            std::lock_guard<std::mutex> guard(S().lock);
            if (--refs > 0) return refs;
            --S().objects;
        }
        delete this;
        return 0;
    }

    HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID guid, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN outer) override {
        if (!device) return E_POINTER;
        *device = nullptr;
        InputState& s = S();
        Device* created = nullptr;
        {
            std::lock_guard<std::mutex> guard(s.lock);
            if (!initialized) return DIERR_NOTINITIALIZED;
            Kind kind;
            if (guid == GUID_SysKeyboard)
                kind = kKeyboard;
            else if (guid == GUID_SysMouse)
                kind = kMouse;
            else
                return DIERR_DEVICENOTREG;
            // Looked up only once the GUID has named the kind, as keyboard and mouse creation have
            // separate forced results.
            bool forced = false;
            HRESULT hr = TakeForcedLocked(
                kind == kKeyboard ? PLATFORM_TESTING_CREATE_KEYBOARD : PLATFORM_TESTING_CREATE_MOUSE, &forced);
            if (forced && FAILED(hr)) return hr;
            if (outer) return CLASS_E_NOAGGREGATION;
            created = new Device(kind);
            // Listed under the same lock, so the sink can see the device from here on, but it gets
            // no records until it is acquired with a buffer.
            s.devices.push_back(created);
            ++s.objects;
        }
        // Characters come from ToAscii; an input method must not take the keys.
        if (created->kind == kKeyboard && EnsureSdlVideo()) SDL_StopTextInput();
        *device = created;
        return DI_OK;
    }

    HRESULT STDMETHODCALLTYPE Initialize(HINSTANCE instance, DWORD version) override {
        std::lock_guard<std::mutex> guard(S().lock);
        bool forced = false;
        HRESULT hr = TakeForcedLocked(PLATFORM_TESTING_DI_INITIALIZE, &forced);
        if (forced && FAILED(hr)) return hr;
        if (!instance) return DIERR_INVALIDPARAM;
        // Only 0x0800 passes: 0x0700 is too old and 0x0801 too new.
        if (version < 0x0800) return DIERR_OLDDIRECTINPUTVERSION;
        if (version > 0x0800) return DIERR_BETADIRECTINPUTVERSION;
        initialized = true;
        S().version = version;
        return DI_OK;
    }

private:
    ~DirectInput() = default;
    ULONG refs = 1;
    bool initialized = false;
};

// Files one event into each acquired, buffered device of its kind. The first device that accepts a
// key record owns the key state: if the first keyboard is full and the second has room, the second
// owns it. When none accepts it, the key state changes at once, so no key is lost to user32.
void RecordLocked(Kind kind, DWORD offset, DWORD data, DWORD time, DWORD sequence, bool keyState) {
    bool owner = false;
    for (Device* d : S().devices) {
        if (d->kind != kind || !d->Buffers()) continue;
        DIDEVICEOBJECTDATA record = {offset, data, time, sequence, 0};
        if (d->Push(record, keyState && !owner)) owner = true;
    }
    if (keyState && !owner) ApplyKeyStateLocked(BYTE(offset), data != 0);
}

// The DirectInput state changes at once, with or without an acquired device, while the user32
// state follows when the owning record is read or dropped.
void KeyLocked(BYTE dik, bool down) {
    InputState& s = S();
    s.keys[dik] = down ? 0x80 : 0;
    RecordLocked(kKeyboard, dik, down ? 0x80 : 0, NowMs(), ++s.sequence, true);
}

void MouseLocked(DWORD offset, LONG data) {
    InputState& s = S();
    // Axis offsets lie below DIMOFS_BUTTON0. SdlButtonToOffset gives nothing past DIMOFS_BUTTON3,
    // which keeps the index within 0 to 3.
    if (offset >= DIMOFS_BUTTON0) s.buttons[offset - DIMOFS_BUTTON0] = data ? 0x80 : 0;
    // Negative motion is kept as its 32-bit pattern: -3 is stored as 0xFFFFFFFD, and the reader
    // casts it back to a signed value.
    RecordLocked(kMouse, offset, DWORD(data), NowMs(), ++s.sequence, false);
}

// SDL buttons are left, middle, right, X1, X2; DirectInput's are left,
// right, middle, fourth, and the mouse format has no fifth.
int SdlButtonToOffset(int button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return DIMOFS_BUTTON0;
        case SDL_BUTTON_RIGHT: return DIMOFS_BUTTON1;
        case SDL_BUTTON_MIDDLE: return DIMOFS_BUTTON2;
        case SDL_BUTTON_X1: return DIMOFS_BUTTON3;
        // The caller drops such a button, X2 for one.
        default: return -1;
    }
}

void OnSdlEvent(const SDL_Event& e, void*) {
    InputState& s = S();
    // Held for the whole event, so a reader never sees the key state changed without its record.
    std::lock_guard<std::mutex> guard(s.lock);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return;  // buffered DirectInput data has no auto-repeat
            BYTE dik = SdlScancodeToDik(e.key.keysym.scancode);
            // A dik of 0 means the key has no DirectInput code, and the event is dropped.
            if (dik) KeyLocked(dik, e.type == SDL_KEYDOWN);
            return;
        }
        case SDL_MOUSEMOTION:
        {
            // SDL also makes mouse events out of touches; those are not mouse input here.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            double scale = ShownPictureScale();
            // A rest gathered at the old scale has no meaning at the new one, so both axes start
            // again from 0.
            if (scale != s.motionScale) {
                s.motionScale = scale;
                s.motionRestX = s.motionRestY = 0;
            }
            int dx = WindowToFrameMotion(e.motion.xrel, scale, &s.motionRestX);
            int dy = WindowToFrameMotion(e.motion.yrel, scale, &s.motionRestY);
            // Each axis that moved gets its own record and sequence number, X first, so a diagonal
            // move takes two places in the buffer. An axis whose motion comes out as 0 gets none.
            if (dx) MouseLocked(DIMOFS_X, dx);
            if (dy) MouseLocked(DIMOFS_Y, dy);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            int offset = SdlButtonToOffset(e.button.button);
            if (offset >= 0) MouseLocked(DWORD(offset), e.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0);
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            // A flipped wheel reports the opposite sign, so it is turned back: y of -2 flipped
            // gives 2 steps and a record of 240.
            int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (steps) MouseLocked(DIMOFS_Z, steps * 120);  // WHEEL_DELTA per step
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                s.focusKnown = true;
                s.focused = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                s.focusKnown = true;
                s.focused = false;
                // Only foreground devices react. Each one empties its buffer into the key state
                // before it is marked lost.
                for (Device* d : s.devices) d->LoseFocusLocked();
            }
            return;
        default:
            return;
    }
}

Uint32 FocusWindowId() {
    SDL_Window* window = SDL_GetKeyboardFocus();
    // No SDL window has ID 0, so 0 marks an event without a focused window.
    return window ? SDL_GetWindowID(window) : 0;
}

BOOL Push(SDL_Event& event) {
    event.common.timestamp = SDL_GetTicks();
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative value on
    // error. TRUE means only queued: devices see the event at the next pump.
    return SDL_PushEvent(&event) == 1 ? TRUE : FALSE;
}

BOOL QueueSdlKey(int scancode, bool down, bool repeat) {
    if (!EnsureSdlVideo()) return FALSE;
    EnsureSink();
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = FocusWindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = SDL_Scancode(scancode);
    // The key symbol follows the current keyboard layout, while OnSdlEvent goes by the scan code
    // alone.
    e.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
    return Push(e);
}

}  // namespace

IDirectInput8A* CreateDirectInputObject() {
    // Comes before the lock below, which EnsureSink takes for itself.
    EnsureSink();
    std::lock_guard<std::mutex> guard(S().lock);
    ++S().objects;
    // Returned with one reference, which the caller releases; it makes no devices until Initialize
    // succeeds.
    return new DirectInput;
}

// For callers that do not hold the input lock.
HRESULT TakeForcedInputResult(int call, bool* forced) {
    std::lock_guard<std::mutex> guard(S().lock);
    return TakeForcedLocked(call, forced);
}

}  // namespace zk_platform

using namespace zk_platform;

// --- user32 keyboard ---------------------------------------------------------------

BOOL WINAPI GetKeyboardState(LPBYTE keyState) {
    if (!keyState) return FALSE;
    // Nothing is pumped here. While a keyboard buffers, the copy matches the records handed out so
    // far, not keys still waiting in the buffer.
    std::lock_guard<std::mutex> guard(S().lock);
    EnsureVkStateLocked();
    memcpy(keyState, S().vkState, 256);
    return TRUE;
}

UINT WINAPI MapVirtualKeyA(UINT code, UINT mapType) {
    if (mapType == MAPVK_VSC_TO_VK) return ScanToVirtualKey(code);
    if (mapType == MAPVK_VK_TO_VSC) return VirtualKeyToScan(code);
    return 0;
}

// Returns the number of characters written, 0 for none, or -1 when the key was a dead key whose
// accent now waits.
int WINAPI ToAscii(UINT virtKey, UINT scanCode, const BYTE* keyState, LPWORD chars, UINT) {
    if (!chars) return 0;
    *chars = 0;
    // Bit 0x8000 of the scan code marks a key release, which makes no character.
    if (!keyState || (scanCode & 0x8000)) return 0;
    InputState& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    // Checked before the translation, so a dead key gives no character of its own. Pressing it
    // again just stores the same accent once more.
    if (s.deadScan && (scanCode & 0xFF) == s.deadScan) {
        s.pendingDead = s.deadAccent;
        return -1;
    }
    // Only the generic modifier keys count, as callers keep those.
    bool shift = (keyState[VK_SHIFT] & 0x80) != 0;
    bool ctrl = (keyState[VK_CONTROL] & 0x80) != 0;
    // Caps Lock counts by its toggle bit, not by whether the key is held.
    bool caps = (keyState[VK_CAPITAL] & 1) != 0;
    int c = VirtualKeyToChar(virtKey, shift, caps, ctrl);
    if (!c) return 0;  // a modifier keeps a stored dead key waiting
    // The accent and the character are not merged but returned as two, the accent in the low byte:
    // 0xB4 followed by 'e' (0x65) gives 0x65B4 and returns 2. A space gives the accent alone.
    if (s.pendingDead) {
        BYTE accent = s.pendingDead;
        s.pendingDead = 0;
        if (c == ' ') {
            *chars = accent;
            return 1;
        }
        *chars = WORD(accent | (c << 8));
        return 2;
    }
    *chars = WORD(c);
    return 1;
}

// --- test control ------------------------------------------------------------------

void PlatformTestingResetInput(void) {
    // Key and mouse events still queued would otherwise undo the reset at the next pump.
    if (EnsureSdlVideo()) SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    EnsureSink();
    InputState& s = S();
    std::lock_guard<std::mutex> guard(s.lock);
    for (int i = 0; i < PLATFORM_TESTING_INPUT_CALL_COUNT; ++i) s.forcedSet[i] = false;
    s.getDeviceDataCalls = 0;
    s.focusKnown = true;
    s.focused = true;
    memset(s.keys, 0, sizeof s.keys);
    memset(s.buttons, 0, sizeof s.buttons);
    // Has to come before vkState is cleared, because emptying a buffer applies its keys to that
    // state.
    for (Device* d : s.devices) d->ClearLocked();
    memset(s.vkState, 0, sizeof s.vkState);
    // Marked ready so the machine's real Caps Lock and Num Lock are not read in: tests start with
    // both off.
    s.vkReady = true;
    s.deadScan = s.deadAccent = s.pendingDead = 0;
}

BOOL PlatformTestingQueueKey(BYTE scanCode, BOOL down) {
    int sc = DikToSdlScancode(scanCode);
    // The key goes through SDL's queue like a real one. FALSE when the scan code has no SDL
    // counterpart.
    return sc ? QueueSdlKey(sc, down != FALSE, false) : FALSE;
}

BOOL PlatformTestingQueueKeyRepeat(BYTE scanCode) {
    int sc = DikToSdlScancode(scanCode);
    // OnSdlEvent drops repeats, so TRUE here does not lead to a record.
    return sc ? QueueSdlKey(sc, true, true) : FALSE;
}

BOOL PlatformTestingQueueSystemKey(int systemScanCode, BOOL down) {
    // Takes an SDL scan code directly, so that keys without a DirectInput code can be sent too.
    if (systemScanCode <= 0 || systemScanCode >= SDL_NUM_SCANCODES) return FALSE;
    return QueueSdlKey(systemScanCode, down != FALSE, false);
}

BOOL PlatformTestingQueueMouseMotion(int dx, int dy) {
    if (!EnsureSdlVideo()) return FALSE;
    EnsureSink();
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = FocusWindowId();
    // In window pixels: OnSdlEvent scales them, so the records can hold other numbers.
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return Push(e);
}

BOOL PlatformTestingQueueMouseButton(int button, BOOL down) {
    // SDL numbering, not DirectInput's: 2 is the middle button and ends up at DIMOFS_BUTTON2, 3 is
    // the right one. The upper limit is what the Uint8 field holds.
    if (!EnsureSdlVideo() || button < 1 || button > 255) return FALSE;
    EnsureSink();
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = FocusWindowId();
    e.button.button = Uint8(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    return Push(e);
}

BOOL PlatformTestingQueueMouseWheel(int steps, BOOL flipped) {
    if (!EnsureSdlVideo()) return FALSE;
    EnsureSink();
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = FocusWindowId();
    // The value as SDL would report it, so flipped with steps of 1 gives a record of -120.
    e.wheel.y = steps;
    e.wheel.preciseY = float(steps);
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return Push(e);
}

BOOL PlatformTestingQueueFocus(BOOL focused) {
    if (!EnsureSdlVideo()) return FALSE;
    EnsureSink();
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = FocusWindowId();
    e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    // Foreground devices are lost only when a later call pumps this event.
    return Push(e);
}

void PlatformTestingForceInputResult(PlatformTestingInputCall call, HRESULT result) {
    if (call < 0 || call >= PLATFORM_TESTING_INPUT_CALL_COUNT) return;
    std::lock_guard<std::mutex> guard(S().lock);
    // Setting a call again before it is used replaces the earlier result.
    S().forced[call] = result;
    S().forcedSet[call] = true;
}

void PlatformTestingInjectInputRecord(int device, DWORD offset, DWORD data, DWORD timeStamp, DWORD sequence) {
    if (device != kKeyboard && device != kMouse) return;
    std::lock_guard<std::mutex> guard(S().lock);
    // Goes round SDL and uses the given time and sequence, without moving the shared counter or
    // the state GetDeviceState returns. Key state is kept to offsets below 256 because it is later
    // cut to a byte: 0x11E would otherwise act as key 0x1E.
    RecordLocked(Kind(device), offset, data, timeStamp, sequence, device == kKeyboard && offset < 256);
}

void PlatformTestingSetDeadKey(BYTE scanCode, BYTE accent) {
    std::lock_guard<std::mutex> guard(S().lock);
    S().deadScan = scanCode;
    S().deadAccent = accent;
    // An accent left over from the earlier dead key must not join the next character. Scan code 0
    // turns the dead key off.
    S().pendingDead = 0;
}

PlatformTestingInputDevice PlatformTestingGetInputDevice(int device) {
    std::lock_guard<std::mutex> guard(S().lock);
    // Searched from the back, so the newest device of the kind answers. With none, the result is
    // all zero and exists is FALSE.
    for (auto it = S().devices.rbegin(); it != S().devices.rend(); ++it)
        if ((*it)->kind == device) return (*it)->Describe();
    return PlatformTestingInputDevice{};
}

int PlatformTestingInputObjectCount(void) {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().objects;
}

DWORD PlatformTestingDirectInputVersion(void) {
    std::lock_guard<std::mutex> guard(S().lock);
    // 0 until an Initialize succeeds; a reset does not clear it.
    return S().version;
}

int PlatformTestingGetDeviceDataCalls(void) {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().getDeviceDataCalls;
}

BOOL PlatformTestingRelativeMouse(void) {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().relative;
}
