// The message box, the module handle and the headless switch.
#include <platform_testing_window.h>
#include <windows.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "sdl/sdl_events.h"
#include "sdl/sdl_window.h"

namespace {

// The most recent box, kept for the PlatformTesting getters below. MessageBoxA overwrites both
// strings and the type on every call, headless or not, while count only grows. The lock covers all
// four values.
struct MessageBoxRecord {
    std::mutex lock;
    std::string caption;
    std::string text;
    UINT type = 0;
    DWORD count = 0;
};

// Created on first use and never deleted, so a box raised during static destruction at exit still
// finds a live record.
MessageBoxRecord& LastBox() {
    static MessageBoxRecord* record = new MessageBoxRecord;
    return *record;
}

// The button a box answers with when nobody can press one: its first.
int FirstButton(UINT type) {
    // The low four bits select the button set: MB_YESNO | MB_ICONHAND is 0x14, which masks to 4
    // and answers IDYES. MB_OK and MB_OKCANCEL fall to the default.
    switch (type & 0xF) {
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return IDYES;
        case MB_RETRYCANCEL:
            return IDRETRY;
        default:
            return IDOK;
    }
}

// The executable's stand-in instance handle: the usual image base.
HINSTANCE const kExecutableInstance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));

}  // namespace

int MessageBoxA(HWND window, LPCSTR text, LPCSTR caption, UINT type) {
    const char* shownText = text ? text : "";
    const char* shownCaption = caption ? caption : "Error";
    {
        // The lock ends with this block, before the box blocks, so another thread can read the
        // record while the box is open.
        MessageBoxRecord& r = LastBox();
        std::lock_guard<std::mutex> guard(r.lock);
        r.caption = shownCaption;
        r.text = shownText;
        r.type = type;
        ++r.count;
    }
    fprintf(stderr, "%s: %s\n", shownCaption, shownText);
    fflush(stderr);
    if (!zk_platform::IsHeadless()) {
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        // The icon sits in the next four bits; question and information icons keep the default
        // flag.
        switch (type & 0xF0) {
            case MB_ICONHAND:
                flags = SDL_MESSAGEBOX_ERROR;
                break;
            case MB_ICONEXCLAMATION:
                flags = SDL_MESSAGEBOX_WARNING;
                break;
        }
        // Blocks until the user closes it; a failure leaves the line on stderr.
        SDL_ShowSimpleMessageBox(flags, shownCaption, shownText, zk_platform::SdlWindowFromHwnd(window));
    }
    // SDL's simple box reports no choice, so the answer comes from the type even when a user
    // closed it.
    return FirstButton(type);
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    // Every name fails, even the executable's own; only null yields the handle.
    if (moduleName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return kExecutableInstance;
}

void PlatformTestingSetHeadless(BOOL headless) { zk_platform::SetHeadless(headless != FALSE); }

BOOL PlatformTestingIsHeadless(void) { return zk_platform::IsHeadless() ? TRUE : FALSE; }

const char* PlatformTestingLastMessageBoxCaption(void) {
    MessageBoxRecord& r = LastBox();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.caption.c_str();
}

const char* PlatformTestingLastMessageBoxText(void) {
    MessageBoxRecord& r = LastBox();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.text.c_str();
}

UINT PlatformTestingLastMessageBoxType(void) {
    MessageBoxRecord& r = LastBox();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.type;
}

// Nothing resets the count, so compare the values before and after the action being tested.
DWORD PlatformTestingMessageBoxCount(void) {
    MessageBoxRecord& r = LastBox();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.count;
}
