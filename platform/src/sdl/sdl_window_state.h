// Shared state of the stand-in's window manager: classes, windows, system
// menus, per-thread message queues. One lock guards it all; it is never held
// while a window procedure or SDL's event pump runs.
#ifndef ZARKEL_PLATFORM_SDL_SDL_WINDOW_STATE_H
#define ZARKEL_PLATFORM_SDL_SDL_WINDOW_STATE_H

#include <SDL.h>
#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zk_platform {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
};

struct MenuItem {
    UINT id;
    UINT flags;
};

struct Window {
    HWND hwnd = nullptr;
    DWORD ownerThread = 0;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    std::vector<unsigned char> extra;  // cbWndExtra bytes
    std::string title;
    // Outer rectangle in screen pixels.
    int x = 0, y = 0, width = 0, height = 0;
    bool destroying = false;
    SDL_Window* sdl = nullptr;  // null when headless
    Uint32 sdlId = 0;
    HMENU systemMenu = nullptr;
    std::vector<MenuItem> systemMenuItems;
};

// What the SDL event sink hands to a window's thread.
struct Notification {
    enum Kind { Activate, Deactivate } kind;
    HWND hwnd;
};

struct MessageQueue {
    std::deque<MSG> posted;
    std::deque<Notification> notifications;
    bool quit = false;
    int quitCode = 0;
};

struct WindowState {
    std::mutex lock;
    std::map<std::string, WindowClass> classes;  // by lower-case name
    std::map<uintptr_t, std::shared_ptr<Window>> windows;
    std::map<uintptr_t, HWND> menus;  // system menu -> its window
    std::map<Uint32, HWND> bySdlId;
    std::map<DWORD, MessageQueue> queues;  // by thread id
    // Handle values count up and are never reused.
    uintptr_t nextWindow = 0x10000;
    uintptr_t nextMenu = 0x80002;
    ATOM nextAtom = 0xC000;
    bool appActive = false;
    HWND activeWindow = nullptr;
    int cursorCount = 0;
    HCURSOR cursor = nullptr;
    DWORD defProcCalls = 0;
    UINT lastDefProcMessage = 0;
    bool sinkAdded = false;
    Uint32 controlEvent = 0;  // SDL user event type of the test controls
};

WindowState& Windows();

// Under Windows().lock.
std::shared_ptr<Window> LookupWindowLocked(HWND hwnd);
// Without the lock: the window, or null (ERROR_INVALID_WINDOW_HANDLE set).
std::shared_ptr<Window> LookupWindow(HWND hwnd);

// Calls the window's procedure (0 when the window is gone).
LRESULT CallWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the SDL event sink of the message queues once SDL is up.
void EnsureWindowSink();
// Drops the queued messages of a window that is being destroyed.
void ForgetWindowMessagesLocked(HWND hwnd);
// Makes the application active or inactive, sending WM_ACTIVATEAPP to
// `hwnd` when that changes.
void SetAppActive(HWND hwnd, bool active);

// Default client area and screen size when there is no display.
constexpr int kHeadlessScreenWidth = 1024;
constexpr int kHeadlessScreenHeight = 768;

}  // namespace zk_platform

#endif
