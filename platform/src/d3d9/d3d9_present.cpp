// Showing a presented frame in the device's window through the window
// shell's presenter (sdl/sdl_present.h): a full-screen device takes the whole
// desktop, a windowed one its window. Headless, or before the window shell
// gives a window, the frame stays in memory only (tests read it through
// platform_testing_video.h).
#include <SDL.h>

#include "d3d9/d3d9_objects.h"
#include "sdl/sdl_events.h"
#include "sdl/sdl_present.h"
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
    if (!target) return;
    FrameView view{frame.data(), (int)frameWidth, (int)frameHeight, framePitch, zk_raster::kX8R8G8B8};
    if (!ToRasterFormat(frameFormat, &view.format)) return;
    ShowFrameInWindow(target, !params.Windowed, view);
}

}  // namespace zk_platform
