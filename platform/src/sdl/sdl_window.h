// The SDL side of the stand-in's windows, for the other SDL backends.
#ifndef ZARKEL_PLATFORM_SDL_SDL_WINDOW_H
#define ZARKEL_PLATFORM_SDL_SDL_WINDOW_H

#include <SDL.h>
#include <windef.h>

namespace zk_platform {

// The SDL window that shows `hwnd` on screen; null when headless or when
// `hwnd` is no window.
SDL_Window* SdlWindowFromHwnd(HWND hwnd);

// Shows or hides the system cursor as ShowCursor's counter says, hidden
// always while a window is full screen (the game draws its own there).
void ApplySystemCursor();

}  // namespace zk_platform

#endif
