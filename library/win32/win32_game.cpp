/*
 * Creates one top-level window and routes its messages back to the object that made it. Create
 * stores the object's pointer in the window; StaticWindowProc fetches it and calls WindowProc,
 * which records activation and close requests for IsActive and IsCloseRequested. Posted messages
 * are handled when ProcessMessages runs, so the application's loop has to keep calling it.
 */
#include "library/win32/win32_game.h"

#include "library/error.h"

static const chr kErrorFile[] = "library/win32/win32_game";

namespace {
// Window styles of the two kinds of window.
const DWORD kFramedStyle = WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX;  // 0x008A0000
const DWORD kPopupStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;         // 0x80880000
}  // namespace

Win32Game::Win32Game(const chr* title, int width, int height, int iconId, int flags)
    : title(title),
      width(width),
      height(height),
      iconId(iconId),
      flags(flags),
      window(nullptr),
      active(0),
      closeRequested(0) {}

Win32Game::~Win32Game() {
    // Execute destroys the window but keeps the handle, so IsWindow prevents a second destroy
    // here.
    if (window && IsWindow(window)) DestroyWindow(window);
}

void Win32Game::Create() {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (width < 1) width = screenWidth;
    if (height < 1) height = screenHeight;

    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.style = 0;
    windowClass.lpfnWndProc = StaticWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 4;
    windowClass.hInstance = instance;
    windowClass.hIcon = iconId != 0 ? LoadIconA(instance, MAKEINTRESOURCEA(iconId & 0xFFFF)) : nullptr;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = title.Text();
    if (!RegisterClassA(&windowClass)) ZK_THROW("RegisterClass() failed", 55);

    const bool framed = (flags & 1) != 0;
    int outerWidth = width;
    int outerHeight = height;
    // Frame and caption are added around the requested size: with a frame of 3 and a caption of 22
    // pixels, 640 x 480 becomes 646 x 508.
    if (framed) {
        outerWidth += 2 * GetSystemMetrics(SM_CXFIXEDFRAME);
        outerHeight += 2 * GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION);
    }
    window = CreateWindowExA(0, title.Text(), title.Text(), framed ? kFramedStyle : kPopupStyle,
                             (screenWidth - outerWidth) / 2, (screenHeight - outerHeight) / 2, outerWidth, outerHeight,
                             nullptr, nullptr, instance, nullptr);
    if (!window) ZK_THROW("CreateWindow() failed", 66);

    // The pointer-sized slot: a 32-bit one would cut a 64-bit pointer.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    // ShowCursor moves a counter: from 0, FALSE gives -1, which hides the pointer.
    ShowCursor((flags & 2) != 0 ? TRUE : FALSE);
    if (framed) {
        HMENU menu = GetSystemMenu(window, FALSE);
        DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    }
}

void Win32Game::Destroy() {
    if (!window) return;
    if (IsWindow(window)) {
        DestroyWindow(window);
        // Also removes the WM_QUIT that WM_DESTROY posts; left in the queue, it would end the next
        // message loop at once.
        ProcessMessages();
    }
    window = nullptr;
}

void Win32Game::Execute() {
    Run();
    DestroyWindow(window);
    ProcessMessages();
}

bool Win32Game::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Messages queued behind WM_QUIT stay there for a later call.
        if (msg.message == WM_QUIT) return true;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return false;
}

bool Win32Game::IsActive() { return active != 0; }

bool Win32Game::IsCloseRequested() { return closeRequested != 0; }

LRESULT CALLBACK Win32Game::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32Game* game = reinterpret_cast<Win32Game*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!game) return DefWindowProcA(window, message, wParam, lParam);
    return game->WindowProc(window, message, wParam, lParam);
}

LRESULT Win32Game::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SYSCOMMAND:
            // Compared whole: only the plain commands are swallowed.
            if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_CLOSE:
            // Only a request: the application's loop ends on it.
            closeRequested = 1;
            // Passed on, WM_CLOSE would make DefWindowProcA destroy the window while the loop
            // still runs.
            return 0;
        case WM_ACTIVATEAPP:
            active = wParam != 0 ? 1 : 0;
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
