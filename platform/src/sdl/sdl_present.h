// Showing presented frames in a window through SDL's window surface (plain
// shared memory on X11, no OpenGL): the frame scaled to fit, keeping its
// aspect, black bars around. A full-screen device's window covers the whole
// desktop (no mode switch); a windowed device's window keeps its size.
//
// Free of SDL types, so that tests can reach the scaling rules.
#ifndef ZARKEL_PLATFORM_SDL_SDL_PRESENT_H
#define ZARKEL_PLATFORM_SDL_SDL_PRESENT_H

#include <windef.h>

#include <cstdint>

#include "../raster/raster.h"

namespace zk_platform {

struct FrameView {
    const uint8_t* pixels;
    int width, height, pitch;
    zk_raster::PixelFormat format;  // alpha, where there is one, is not shown
};

// Where the picture goes in a target of the given size: the largest box of
// the frame's aspect that fits, centred (a side that does not divide evenly
// leaves the odd pixel of bar on the right or bottom).
struct PictureBox {
    int x, y, width, height;
};
PictureBox FitPicture(int frameWidth, int frameHeight, int targetWidth, int targetHeight);

// Scales the frame into a box of 32-bit 0x00RRGGBB pixels: target pixel
// (x, y) takes frame pixel (x * width / boxWidth, y * height / boxHeight),
// 5- and 6-bit channels expanded by bit replication. `target` points at the
// box's first pixel; `targetPitch` is in bytes.
void ScaleFrameToXrgb(const FrameView& frame, uint32_t* target, int targetPitch, int boxWidth, int boxHeight);

// Shows the frame in the on-screen window of `hwnd` (nothing when it has
// none). `fullScreen` switches the window to desktop full screen, false
// back to a window.
void ShowFrameInWindow(HWND hwnd, bool fullScreen, const FrameView& frame);

// True while a window shows a full-screen device's frames.
bool ShowingFullScreen();

// Window pixels per frame pixel of the picture last shown; 1 before any.
double ShownPictureScale();

// Pointer motion of `delta` window pixels as frame pixels at `scale`; the
// part of a frame pixel left over is kept in `remainder` for the next motion
// on the same axis, so slow motion is not lost and the sum of the results
// follows the sum of the deltas.
int WindowToFrameMotion(int delta, double scale, double* remainder);

// The window system lost part of what a window showed (another window lay
// over it): the next frame repaints the bars and sends the whole window.
void ShownWindowExposed();

// Forgets what was shown in `hwnd`'s window, before it is destroyed.
void ForgetShownWindow(HWND hwnd);

}  // namespace zk_platform

#endif
