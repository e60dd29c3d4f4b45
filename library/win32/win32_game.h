// The application shell on Win32: one top-level window, its class and its
// message pump. The application derives from Win32Game and supplies Run().
// Main thread only: the window, its procedure and the pump run on the thread
// that calls Create.
#ifndef ZARKEL_LIBRARY_WIN32_WIN32_GAME_H
#define ZARKEL_LIBRARY_WIN32_WIN32_GAME_H

#include "library/win32/win32_api.h"

#include "library/game.h"
#include "library/text.h"

class Win32Game : public Game {
public:
    // flags bit 0: a framed window with title bar, system menu and minimise
    // box instead of a bare popup; bit 1: the system cursor stays visible.
    // width, height: client size in pixels, below 1 = the screen's size.
    // iconId: icon resource of the executable (low 16 bits), 0 = none.
    Win32Game(const chr* title, int width, int height, int iconId, int flags);
    // Destroys a window that still exists.
    ~Win32Game() override;
    Win32Game(const Win32Game&) = delete;
    Win32Game& operator=(const Win32Game&) = delete;

    // Registers the window class (named after the title), creates the
    // window centred on the screen and shows it. Throws Error
    // "RegisterClass() failed" or "CreateWindow() failed".
    void Create() override;
    void Destroy() override;
    // Run(), then destroys the window; `window` keeps its now stale value.
    void Execute() override;
    bool ProcessMessages() override;
    bool IsActive() override;
    bool IsCloseRequested() override;

    // The registered window procedure: forwards to the object stored in the
    // window's user data, or to DefWindowProc while there is none.
    static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Swallows the screen saver and monitor power-down, posts the quit
    // message on WM_DESTROY, turns WM_CLOSE into the close request and
    // follows WM_ACTIVATEAPP.
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    String title;
    int32 width;
    int32 height;
    int32 iconId;
    int32 flags;
    HWND window;
    int32 active;
    int32 closeRequested;
};

#endif
