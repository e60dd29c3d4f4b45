// Window classes and windows on SDL: creation and destruction with their
// messages, showing, window data, metrics, the system menu and the cursor.
// Headless, a window has no SDL window and exists only in the tables here.
#include "sdl/sdl_window.h"

#include <platform_testing_window.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "sdl/sdl_events.h"
#include "sdl/sdl_present.h"
#include "sdl/sdl_window_state.h"

namespace zk_platform {

namespace {

// Non-client metrics of the stand-in, in pixels.
constexpr int kFixedFrame = 3;
// Stands on top of the frame: the top edge of a captioned window is 3 + 23 = 26 pixels.
constexpr int kCaption = 23;
constexpr int kBorder = 1;
// Reported by GetSystemMetrics only; NonClient gives every captioned window the fixed frame.
constexpr int kSizeFrame = 4;
constexpr int kMenuBar = 19;
// Size and place of a window created with CW_USEDEFAULT.
constexpr int kDefaultX = 32, kDefaultY = 32, kDefaultWidth = 640, kDefaultHeight = 480;

// Makes the key for the class table, so registration, lookup and removal ignore case. The cast to
// unsigned char is required because tolower is undefined for negative values. The name must not be
// null.
std::string Lower(const char* name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool HasCaption(DWORD style) {
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask has to match. A
    // popup with only WS_BORDER has no caption.
    if (style & (WS_POPUP | WS_CHILD)) return (style & WS_CAPTION) == WS_CAPTION;
    return true;  // an overlapped window always has a caption
}

// Non-client edges of a window of `style`: left/right, top, bottom.
void NonClient(DWORD style, int* side, int* top, int* bottom) {
    if (HasCaption(style)) {
        *side = kFixedFrame;
        *top = kFixedFrame + kCaption;
        *bottom = kFixedFrame;
    } else {
        *side = *top = *bottom = 0;
    }
}

void ScreenSize(int* width, int* height) {
    *width = kHeadlessScreenWidth;
    *height = kHeadlessScreenHeight;
    // The headless size is already in place and remains the answer if SDL video or the desktop
    // mode is unavailable.
    if (IsHeadless() || !EnsureSdlVideo()) return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        *width = mode.w;
        *height = mode.h;
    }
}

std::vector<MenuItem> DefaultSystemMenu() {
    // Positions count the separator: it is item 5 and SC_CLOSE is item 6.
    return {{SC_RESTORE, 0},  {SC_MOVE, 0},      {SC_SIZE, 0}, {SC_MINIMIZE, 0},
            {SC_MAXIMIZE, 0}, {0, MF_SEPARATOR}, {SC_CLOSE, 0}};
}


// Creates the on-screen window of `w` (hidden until ShowWindow); false when
// SDL cannot.
bool CreateSdlWindow(Window& w) {
    if (!EnsureSdlVideo()) return false;
    // Window sizes here include the frame, while SDL expects the client area. A captioned 640x480
    // window at (32, 32) becomes a 634x451 SDL window at (35, 58).
    int side, top, bottom;
    NonClient(w.style, &side, &top, &bottom);
    int clientWidth = std::max(1, w.width - 2 * side);
    int clientHeight = std::max(1, w.height - top - bottom);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!HasCaption(w.style)) flags |= SDL_WINDOW_BORDERLESS;
    w.sdl = SDL_CreateWindow(w.title.c_str(), w.x + side, w.y + top, clientWidth, clientHeight, flags);
    if (!w.sdl) return false;
    // SDL events name windows by this number; CreateWindowExA enters it in bySdlId to lead back to
    // the handle.
    w.sdlId = SDL_GetWindowID(w.sdl);
    return true;
}

// Destroys a window whose creation failed: only WM_NCDESTROY is sent.
void AbortCreation(HWND hwnd) {
    // Also the last stage of DestroyWindow. The message and ForgetShownWindow come first because
    // both need the handle to resolve. Both also take the window lock themselves, so they stay
    // outside the locked block.
    CallWindow(hwnd, WM_NCDESTROY, 0, 0);
    ForgetShownWindow(hwnd);
    SDL_Window* sdl = nullptr;
    {
        WindowState& s = Windows();
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.windows.find(reinterpret_cast<uintptr_t>(hwnd));
        if (it != s.windows.end()) {
            sdl = it->second->sdl;
            s.bySdlId.erase(it->second->sdlId);
            if (it->second->systemMenu) s.menus.erase(reinterpret_cast<uintptr_t>(it->second->systemMenu));
            s.windows.erase(it);
        }
        ForgetWindowMessagesLocked(hwnd);
    }
    // Done last, when no table leads to the SDL window any more.
    if (sdl) SDL_DestroyWindow(sdl);
}

ATOM RegisterClassCommon(const WNDCLASSEXA& wc) {
    // Classes are found by string name only, so names given as integer atoms are refused along
    // with empty ones.
    if (!wc.lpszClassName || !wc.lpszClassName[0] || IS_INTRESOURCE(wc.lpszClassName) || !wc.lpfnWndProc ||
        wc.cbWndExtra < 0 || wc.cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WindowState& s = Windows();
    std::lock_guard<std::mutex> guard(s.lock);
    std::string key = Lower(wc.lpszClassName);
    // Names are unique across all instances, because the key does not include the instance handle.
    if (s.classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    WindowClass c;
    c.name = wc.lpszClassName;
    c.atom = s.nextAtom++;
    c.style = wc.style;
    c.procedure = wc.lpfnWndProc;
    c.windowExtra = wc.cbWndExtra;
    c.instance = wc.hInstance;
    c.icon = wc.hIcon;
    c.cursor = wc.hCursor;
    s.classes[key] = c;
    SetLastError(ERROR_SUCCESS);
    return c.atom;
}

// The window that `menu` is the system menu of, or null.
std::shared_ptr<Window> MenuOwnerLocked(HMENU menu) {
    // The caller must hold the window lock. The result is null both for an unknown menu and for
    // one whose window is gone.
    WindowState& s = Windows();
    auto it = s.menus.find(reinterpret_cast<uintptr_t>(menu));
    if (it == s.menus.end()) return nullptr;
    return LookupWindowLocked(it->second);
}

// The index of a menu item by command or position, or -1.
int MenuIndex(const std::vector<MenuItem>& items, UINT position, UINT flags) {
    // MF_BYCOMMAND is 0 and cannot be tested for, so lookup by command is the default. Separators
    // are skipped there, since their id of 0 is no command.
    if (flags & MF_BYPOSITION) return position < items.size() ? static_cast<int>(position) : -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (!(items[i].flags & MF_SEPARATOR) && items[i].id == position) return static_cast<int>(i);
    return -1;
}

BOOL RemoveMenuItem(HMENU menu, UINT position, UINT flags) {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> guard(s.lock);
    auto w = MenuOwnerLocked(menu);
    if (!w) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    int index = MenuIndex(w->systemMenuItems, position, flags);
    if (index < 0) return FALSE;
    // Later items move up by one. To remove SC_CLOSE and the separator before it by position from
    // a fresh menu, take 6 first and then 5.
    w->systemMenuItems.erase(w->systemMenuItems.begin() + index);
    return TRUE;
}

}  // namespace

WindowState& Windows() {
    static WindowState* state = new WindowState;  // lives past static destruction
    return *state;
}

// The caller must hold the window lock, which is not recursive. The shared pointer keeps the
// Window object alive after the lock is released, even if the handle is destroyed meanwhile.
std::shared_ptr<Window> LookupWindowLocked(HWND hwnd) {
    auto it = Windows().windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == Windows().windows.end() ? nullptr : it->second;
}

// Records the error for an unknown handle. The lock is released on return, so callers take it
// again before touching the window's fields.
std::shared_ptr<Window> LookupWindow(HWND hwnd) {
    std::shared_ptr<Window> w;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        w = LookupWindowLocked(hwnd);
    }
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

LRESULT CallWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The procedure is copied under the lock and called without it, because window procedures call
    // back into functions that take the same lock. An unknown handle yields 0, which
    // CreateWindowExA reads as a refusal of WM_NCCREATE.
    WNDPROC procedure = nullptr;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        if (auto w = LookupWindowLocked(hwnd)) procedure = w->procedure;
    }
    return procedure ? procedure(hwnd, message, wParam, lParam) : 0;
}

void SetAppActive(HWND hwnd, bool active) {
    {
        WindowState& s = Windows();
        std::lock_guard<std::mutex> guard(s.lock);
        // Repeated reports of the same state send no message. Activation needs an existing window;
        // deactivation goes through with any handle.
        if (s.appActive == active || (active && !LookupWindowLocked(hwnd))) return;
        s.appActive = active;
        s.activeWindow = active ? hwnd : nullptr;
    }
    CallWindow(hwnd, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

void ApplySystemCursor() {
    int count;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        count = Windows().cursorCount;
    }
    // Two conditions combine: a display count of 0 or more, and no full-screen picture. Callers
    // must not hold the window lock, which is taken above.
    bool shown = count >= 0 && !ShowingFullScreen();
    if (!IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

// Null covers unknown handles as well as headless and child windows, which have no SDL window.
// Unlike LookupWindow, it leaves the last error alone.
SDL_Window* SdlWindowFromHwnd(HWND hwnd) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    auto w = LookupWindowLocked(hwnd);
    return w ? w->sdl : nullptr;
}

}  // namespace zk_platform

using namespace zk_platform;

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Zero-initialised, so the field that the older structure lacks, the small icon, is null.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = windowClass->style;
    wc.lpfnWndProc = windowClass->lpfnWndProc;
    wc.cbClsExtra = windowClass->cbClsExtra;
    wc.cbWndExtra = windowClass->cbWndExtra;
    wc.hInstance = windowClass->hInstance;
    wc.hIcon = windowClass->hIcon;
    wc.hCursor = windowClass->hCursor;
    wc.hbrBackground = windowClass->hbrBackground;
    wc.lpszMenuName = windowClass->lpszMenuName;
    wc.lpszClassName = windowClass->lpszClassName;
    return RegisterClassCommon(wc);
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    // The size field must match exactly, which catches a caller that never filled it in.
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return RegisterClassCommon(*windowClass);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    if (!className || IS_INTRESOURCE(className)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WindowState& s = Windows();
    std::lock_guard<std::mutex> guard(s.lock);
    // Existing windows go on working, because each copied its procedure and extra size when it was
    // created.
    if (s.classes.erase(Lower(className)) == 0) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    if (!className || IS_INTRESOURCE(className)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // Creation runs in stages: check the class, fill in the window, make its SDL window, publish
    // the handle, send the messages, show it. The locks are short so that none is held during the
    // messages.
    auto w = std::make_shared<Window>();
    {
        WindowState& s = Windows();
        std::lock_guard<std::mutex> guard(s.lock);
        auto c = s.classes.find(Lower(className));
        if (c == s.classes.end()) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if (parent && !LookupWindowLocked(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        w->procedure = c->second.procedure;
        w->extra.assign(static_cast<size_t>(c->second.windowExtra), 0);
    }
    w->ownerThread = GetCurrentThreadId();
    w->instance = instance;
    // WS_VISIBLE is held back so that ShowWindow at the end sees a change and sends WM_SHOWWINDOW.
    // The creation structure still carries the style as requested.
    w->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    w->exStyle = exStyle;
    w->id = reinterpret_cast<LONG_PTR>(menu);
    w->title = windowName ? windowName : "";
    w->x = x == CW_USEDEFAULT ? kDefaultX : x;
    // Tests x, not y: a default x makes y irrelevant. Width governs height in the same way.
    w->y = x == CW_USEDEFAULT ? kDefaultY : y;
    w->width = width == CW_USEDEFAULT ? kDefaultWidth : width;
    w->height = width == CW_USEDEFAULT ? kDefaultHeight : height;
    // Child windows exist only in the tables. A failure here needs no cleanup, since no handle has
    // been published yet.
    if (!IsHeadless() && !(style & WS_CHILD) && !CreateSdlWindow(*w)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HWND hwnd;
    {
        WindowState& s = Windows();
        std::lock_guard<std::mutex> guard(s.lock);
        hwnd = reinterpret_cast<HWND>(s.nextWindow);
        s.nextWindow += 2;
        w->hwnd = hwnd;
        // Has to precede the messages, because CallWindow finds the procedure through this table.
        s.windows[reinterpret_cast<uintptr_t>(hwnd)] = w;
        if (w->sdl) s.bySdlId[w->sdlId] = hwnd;
    }
    EnsureWindowSink();

    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = w->width;
    create.cy = w->height;
    create.x = w->x;
    create.y = w->y;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    // A refusal at this stage sends WM_NCDESTROY alone, while -1 from WM_CREATE below goes through
    // DestroyWindow and sends WM_DESTROY as well. The error is set after the cleanup so that
    // handlers cannot overwrite it.
    if (!CallWindow(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        AbortCreation(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (CallWindow(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    SetLastError(ERROR_SUCCESS);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    {
        WindowState& s = Windows();
        std::lock_guard<std::mutex> guard(s.lock);
        auto w = LookupWindowLocked(hwnd);
        // The flag makes a nested call from a WM_DESTROY handler fail instead of sending the
        // messages twice.
        if (!w || w->destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        w->destroying = true;
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        if (w->sdl) SDL_HideWindow(w->sdl);
        // Clears the active state directly, without a WM_ACTIVATEAPP message.
        if (s.activeWindow == hwnd) {
            s.activeWindow = nullptr;
            s.appActive = false;
        }
    }
    // The handle still resolves during this message, so the handler can read its window data.
    CallWindow(hwnd, WM_DESTROY, 0, 0);
    AbortCreation(hwnd);  // WM_NCDESTROY, then the handle is gone
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    // Stays true throughout destruction until WM_NCDESTROY has been handled.
    std::lock_guard<std::mutex> guard(Windows().lock);
    return LookupWindowLocked(hwnd) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int command) {
    auto w = LookupWindow(hwnd);
    if (!w) return FALSE;
    bool wasVisible;
    bool show = command != SW_HIDE;
    bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    bool maximize = command == SW_SHOWMAXIMIZED;
    // Minimising and the two "no activate" commands leave the focus where it is.
    bool activate = show && !minimize && command != SW_SHOWNOACTIVATE && command != SW_SHOWNA;
    SDL_Window* sdl;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        // The new style is stored before WM_SHOWWINDOW goes out, so the handler already sees it.
        // The old visibility decides whether the message is sent and is also the return value, so
        // FALSE on a first showing is no failure.
        wasVisible = (w->style & WS_VISIBLE) != 0;
        if (show) {
            w->style |= WS_VISIBLE;
        } else {
            w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        }
        // Both bits are cleared on every call and set again only for the matching command, so they
        // never stand together.
        w->style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
        if (minimize) w->style |= WS_MINIMIZE;
        if (maximize) w->style |= WS_MAXIMIZE;
        sdl = w->sdl;
    }
    if (show != wasVisible) CallWindow(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (sdl) {
        if (!show) {
            SDL_HideWindow(sdl);
        } else {
            SDL_ShowWindow(sdl);
            if (minimize) SDL_MinimizeWindow(sdl);
            if (maximize) SDL_MaximizeWindow(sdl);
            if (command == SW_RESTORE || command == SW_SHOWNORMAL) SDL_RestoreWindow(sdl);
            if (activate) SDL_RaiseWindow(sdl);
        }
    } else if (activate) {
        // No window system gives focus headless: activate on showing.
        SetAppActive(hwnd, true);
    }
    return wasVisible ? TRUE : FALSE;
}

// Only checks the handle; no paint message is sent.
BOOL UpdateWindow(HWND hwnd) { return LookupWindow(hwnd) ? TRUE : FALSE; }

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    auto w = LookupWindow(hwnd);
    if (!w || !rect) return FALSE;
    // Reads the stored place, frame included: a 640x480 window at (32, 32) gives right 672 and
    // bottom 512, both just outside the window.
    std::lock_guard<std::mutex> guard(Windows().lock);
    *rect = RECT{w->x, w->y, w->x + w->width, w->y + w->height};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    auto w = LookupWindow(hwnd);
    if (!w || !rect) return FALSE;
    std::lock_guard<std::mutex> guard(Windows().lock);
    int side, top, bottom;
    NonClient(w->style, &side, &top, &bottom);
    *rect = RECT{0, 0, std::max(0, w->width - 2 * side), std::max(0, w->height - top - bottom)};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    auto w = LookupWindow(hwnd);
    if (!w || !point) return FALSE;
    std::lock_guard<std::mutex> guard(Windows().lock);
    int side, top, bottom;
    NonClient(w->style, &side, &top, &bottom);
    // Adds the frame as well as the window's place: client (0, 0) of a captioned window at (32,
    // 32) is screen (35, 58). ScreenToClient subtracts the same amounts.
    point->x += w->x + side;
    point->y += w->y + top;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    auto w = LookupWindow(hwnd);
    if (!w || !point) return FALSE;
    std::lock_guard<std::mutex> guard(Windows().lock);
    int side, top, bottom;
    NonClient(w->style, &side, &top, &bottom);
    point->x -= w->x + side;
    point->y -= w->y + top;
    return TRUE;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int capacity) {
    auto w = LookupWindow(hwnd);
    if (!w || !text || capacity <= 0) return 0;
    std::lock_guard<std::mutex> guard(Windows().lock);
    // The capacity includes the terminator: with 5, "Window" is cut to "Wind" and 4 is returned.
    size_t n = std::min(w->title.size(), static_cast<size_t>(capacity - 1));
    memcpy(text, w->title.data(), n);
    text[n] = 0;
    return static_cast<int>(n);
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    auto w = LookupWindow(hwnd);
    if (!w) return FALSE;
    SDL_Window* sdl;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        // The stored title is what GetWindowTextA reads, so it works without an SDL window too.
        // Null counts as an empty title.
        w->title = text ? text : "";
        sdl = w->sdl;
    }
    if (sdl) SDL_SetWindowTitle(sdl, text ? text : "");
    return TRUE;
}

HWND GetActiveWindow(void) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    return Windows().activeWindow;
}

// One active window is tracked for the whole program, so both queries agree and return null while
// it is inactive.
HWND GetForegroundWindow(void) { return GetActiveWindow(); }

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    auto w = LookupWindow(hwnd);
    if (!w) return 0;
    std::lock_guard<std::mutex> guard(Windows().lock);
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->procedure);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->instance);
        case GWLP_ID:
            return w->id;
        case GWL_STYLE:
            // Goes through the signed 32-bit type, so a style with the top bit set, such as
            // WS_POPUP, comes back negative where LONG_PTR is 64 bits wide.
            return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
        case GWLP_USERDATA:
            return w->userData;
    }
    // Other indexes are byte offsets into the extra window data, and the whole value must fit.
    // With 16 extra bytes and an 8-byte LONG_PTR, 8 is the last valid offset.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG_PTR value;
    // Copied bytewise because the offset need not be aligned.
    memcpy(&value, w->extra.data() + index, sizeof(value));
    return value;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    auto w = LookupWindow(hwnd);
    if (!w) return 0;
    std::lock_guard<std::mutex> guard(Windows().lock);
    LONG_PTR previous = 0;
    // Cleared first so that a caller can tell a previous value of 0 from a failure.
    SetLastError(ERROR_SUCCESS);
    switch (index) {
        case GWLP_WNDPROC:
            previous = reinterpret_cast<LONG_PTR>(w->procedure);
            // A null procedure is refused and the present one kept, since CallWindow would
            // otherwise drop every message.
            if (!value) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            w->procedure = reinterpret_cast<WNDPROC>(value);
            return previous;
        case GWLP_HINSTANCE:
            previous = reinterpret_cast<LONG_PTR>(w->instance);
            w->instance = reinterpret_cast<HINSTANCE>(value);
            return previous;
        case GWLP_ID:
            previous = w->id;
            w->id = value;
            return previous;
        case GWL_STYLE:
            previous = static_cast<LONG>(w->style);
            // Changes the stored style only. Client size calculations follow it at once, but the
            // SDL window keeps its look.
            w->style = static_cast<DWORD>(value);
            return previous;
        case GWL_EXSTYLE:
            previous = static_cast<LONG>(w->exStyle);
            w->exStyle = static_cast<DWORD>(value);
            return previous;
        case GWLP_USERDATA:
            previous = w->userData;
            w->userData = value;
            return previous;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    memcpy(&previous, w->extra.data() + index, sizeof(previous));
    memcpy(w->extra.data() + index, &value, sizeof(value));
    return previous;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
    {
        // The lock covers only the counters and is released before the switch, whose cases call
        // functions that take it again.
        WindowState& s = Windows();
        std::lock_guard<std::mutex> guard(s.lock);
        ++s.defProcCalls;
        s.lastDefProcMessage = message;
    }
    switch (message) {
        case WM_NCCREATE:
            // Anything but 0 lets creation continue; the 0 from the default case would make
            // CreateWindowExA give up.
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are reserved for the system, so they are
            // masked off: 0xF063 still matches SC_CLOSE, 0xF060.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // Sent as a message and not carried out directly, so the window's own
                    // procedure can decline to close.
                    SendMessageA(hwnd, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(hwnd, SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
                    break;
                case SC_RESTORE:
                    ShowWindow(hwnd, SW_RESTORE);
                    break;
                default:
                    break;  // no screen saver, monitor power or menus here
            }
            return 0;
        default:
            return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Lets a replacement procedure pass messages on to the one SetWindowLongPtrA returned; null
    // gives 0.
    return procedure ? procedure(hwnd, message, wParam, lParam) : 0;
}

int GetSystemMetrics(int index) {
    int width, height;
    switch (index) {
        case SM_CXSCREEN:
            ScreenSize(&width, &height);
            return width;
        case SM_CYSCREEN:
            ScreenSize(&width, &height);
            return height;
        case SM_CYCAPTION:
            return kCaption;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return kBorder;
        case SM_CXFIXEDFRAME:
        case SM_CYFIXEDFRAME:
            return kFixedFrame;
        case SM_CXSIZEFRAME:
        case SM_CYSIZEFRAME:
            return kSizeFrame;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CYMENU:
            return kMenuBar;
        case SM_CMOUSEBUTTONS:
            return 3;
        default:
            return 0;
    }
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int side, top, bottom;
    NonClient(style, &side, &top, &bottom);
    // The rectangle grows outward from the client area. A captioned 640x480 client becomes (-3,
    // -26, 643, 483), and a window of that size, 646x509, has a 640x480 client area again. A menu
    // bar raises the top by 19 more.
    if (menu) top += kMenuBar;
    rect->left -= side;
    rect->right += side;
    rect->top -= top;
    rect->bottom += bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

int ShowCursor(BOOL show) {
    int count;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        // A counter, not a switch: two hiding calls need two showing calls to undo them. The lock
        // ends before ApplySystemCursor, which takes it again.
        count = Windows().cursorCount += show ? 1 : -1;
    }
    ApplySystemCursor();
    return count;
}

HCURSOR SetCursor(HCURSOR cursor) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    // Just records the handle and returns the old one for restoring later; SDL is not told.
    HCURSOR previous = Windows().cursor;
    Windows().cursor = cursor;
    return previous;
}

namespace {
// System cursors and icons are stand-in handles made from their ids.
constexpr uintptr_t kSystemCursorBase = 0x300000;
// The bases are 0x10000 apart and the accepted ids lie below that, so a cursor and an icon with
// the same id get different handles: 32512 gives 0x307F00 and 0x317F00.
constexpr uintptr_t kSystemIconBase = 0x310000;

bool IsSystemCursor(uintptr_t id) { return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651); }
bool IsSystemIcon(uintptr_t id) { return id >= 32512 && id <= 32518; }
}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // Only system cursors are available: no instance, and an id passed in place of a name pointer.
    // The same id gives the same handle each time, and nothing is allocated.
    if (instance || !IS_INTRESOURCE(name) || !IsSystemCursor(id)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HCURSOR>(kSystemCursorBase + id);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (instance || !IS_INTRESOURCE(name) || !IsSystemIcon(id)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HICON>(kSystemIconBase + id);
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> guard(s.lock);
    auto w = LookupWindowLocked(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Restores the items but keeps any handle already given out, which then shows the full menu
    // again. Null is the normal result here.
    if (revert) {
        w->systemMenuItems = DefaultSystemMenu();
        return nullptr;
    }
    // The handle is made on first request and reused, so earlier removals remain in effect.
    // AbortCreation removes it from the table along with the window.
    if (!w->systemMenu) {
        w->systemMenu = reinterpret_cast<HMENU>(s.nextMenu);
        s.nextMenu += 4;
        s.menus[reinterpret_cast<uintptr_t>(w->systemMenu)] = hwnd;
        w->systemMenuItems = DefaultSystemMenu();
    }
    return w->systemMenu;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return RemoveMenuItem(menu, position, flags); }

// The system menu has no submenus, so deleting is removing.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return RemoveMenuItem(menu, position, flags); }

int GetMenuItemCount(HMENU menu) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    auto w = MenuOwnerLocked(menu);
    if (!w) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return -1;
    }
    // Separators count, so an untouched menu has 7 items.
    return static_cast<int>(w->systemMenuItems.size());
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    auto w = MenuOwnerLocked(menu);
    if (!w) return static_cast<UINT>(-1);
    int index = MenuIndex(w->systemMenuItems, id, flags);
    // Ordinary items have flags of 0, so only the all-ones value means that the item was not
    // found.
    return index < 0 ? static_cast<UINT>(-1) : w->systemMenuItems[index].flags;
}

int PlatformTestingCursorCount(void) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    // Reads the display count without moving it, which ShowCursor cannot do.
    return Windows().cursorCount;
}

HCURSOR PlatformTestingCurrentCursor(void) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    return Windows().cursor;
}

DWORD PlatformTestingDefWindowProcCalls(void) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    return Windows().defProcCalls;
}

UINT PlatformTestingLastDefWindowProcMessage(void) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    // Keeps its value until the next default-handled message, so compare
    // PlatformTestingDefWindowProcCalls before and after to know whether it is new.
    return Windows().lastDefProcMessage;
}
