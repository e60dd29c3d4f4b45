// Showing a presented frame in the application window through SDL: the back
// buffer scaled to fit the window, keeping its aspect, black bars around.
// Headless, or before the window shell gives a window, the frame stays in
// memory only (tests read it through platform_testing_video.h).
#include <SDL.h>

#include "d3d9/d3d9_objects.h"
#include "sdl/sdl_events.h"
#include "sdl/sdl_window.h"

namespace zk_platform {

bool WindowClientSize(HWND window, int* width, int* height) {
    if (!window) return false;
    SDL_Window* w = SdlWindowFromHwnd(window);
    if (!w) return false;
    SDL_GetWindowSize(w, width, height);
    return true;
}

void Device9::ShowFrame() {
    if (IsHeadless()) return;
    HWND target = params.hDeviceWindow ? params.hDeviceWindow : focusWindow;
    SDL_Window* window = target ? SdlWindowFromHwnd(target) : nullptr;
    if (!window) return;
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (!screen) return;
    Uint32 format;
    switch (frameFormat) {
    case D3DFMT_R5G6B5:
        format = SDL_PIXELFORMAT_RGB565;
        break;
    case D3DFMT_X1R5G5B5:
        format = SDL_PIXELFORMAT_RGB555;
        break;
    case D3DFMT_R8G8B8:
        format = SDL_PIXELFORMAT_BGR24;  // bytes B, G, R
        break;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        format = SDL_PIXELFORMAT_RGB888;
        break;
    default:
        return;
    }
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), (int)frameWidth, (int)frameHeight,
                                                          SDL_BITSPERPIXEL(format), framePitch, format);
    if (!src) return;
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    // Largest box of the frame's aspect that fits the window.
    int64_t ww = screen->w, wh = screen->h;
    int64_t dw = ww, dh = ww * frameHeight / frameWidth;
    if (dh > wh) {
        dh = wh;
        dw = wh * frameWidth / frameHeight;
    }
    SDL_Rect dst{(int)((ww - dw) / 2), (int)((wh - dh) / 2), (int)dw, (int)dh};
    if (dw == (int64_t)frameWidth && dh == (int64_t)frameHeight) SDL_BlitSurface(src, nullptr, screen, &dst);
    else SDL_BlitScaled(src, nullptr, screen, &dst);
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurface(window);
}

}  // namespace zk_platform
