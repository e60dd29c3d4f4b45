/*
 * Takes a finished frame, finds the largest centred box for it in the window's SDL surface,
 * converts and scales the pixels into that box and sends the changed area to the screen.
 * ShowFrameInWindow drives this path, first switching the window into or out of full screen when
 * the request differs from its present state. A single Shown record remembers the last layout, so
 * the black bars are repainted only after a change or an exposure. Its mutex covers the layout,
 * while scale, full-screen and exposure flags are atomics that the cursor and input code can read
 * without waiting for a frame. ForgetShownWindow has to run while the window handle can still be
 * looked up.
 */
#include "sdl/sdl_present.h"

#include <SDL.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "sdl/sdl_window.h"

namespace zk_platform {

namespace {

// Eight 16-bit pixels at a time: `greenBits` 6 (R5G6B5) or 5 (X1R5G5B5).
template <int greenBits>
int ConvertRow16(const uint8_t* row, int width, uint32_t* out) {
    // The return value is the number of pixels done, a multiple of 8, and the caller converts the
    // rest one by one: a width of 21 leaves x at 16. Without SSE2 it stays 0 and the caller does
    // the whole row.
    int x = 0;
#if defined(__SSE2__)
    // Red starts above blue's 5 bits and green: bit 11 for R5G6B5, bit 10 for X1R5G5B5. The mask
    // `five` then drops the unused top bit of the latter.
    const int redShift = 5 + greenBits;
    const __m128i five = _mm_set1_epi16(0x1F), green = _mm_set1_epi16((1 << greenBits) - 1);
    for (; x + 8 <= width; x += 8) {
        // Unaligned loads and stores are used because neither the frame row nor the output row has
        // to start on a 16-byte boundary.
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * x));
        __m128i r = _mm_and_si128(_mm_srli_epi16(v, redShift), five);
        __m128i g = _mm_and_si128(_mm_srli_epi16(v, 5), green);
        __m128i b = _mm_and_si128(v, five);
        // Copying the top bits into the freed low bits maps full intensity to full intensity: 31
        // becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132. A plain shift would stop at 248.
        r = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        g = greenBits == 6 ? _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4))
                           : _mm_or_si128(_mm_slli_epi16(g, 3), _mm_srli_epi16(g, 2));
        b = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
        __m128i low = _mm_or_si128(_mm_slli_epi16(g, 8), b);  // GGBB in each 16-bit lane
        // Interleaving puts each green-blue lane below its red lane, which forms 0x00RRGGBB in
        // little-endian order. The low half holds pixels 0 to 3, the high half pixels 4 to 7.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(low, r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(low, r));
    }
#endif
    return x;
}

// Pixels [x, width) of a row of `kFormat` as 0x00RRGGBB.
template <zk_raster::PixelFormat kFormat>
void ConvertPixels(const uint8_t* row, int x, int width, uint32_t* out) {
    // The format is a template argument, so it is a constant inside the loop. The final mask
    // clears whatever stands above the 24 colour bits, alpha included.
    const int bytes = zk_raster::BytesPerPixel(kFormat);
    for (; x < width; ++x) out[x] = zk_raster::ReadPixel(kFormat, row + (size_t)x * bytes) & 0xFFFFFF;
}

// One frame row as 0x00RRGGBB.
void ConvertRow(const FrameView& frame, int y, uint32_t* out) {
    const uint8_t* row = frame.pixels + (size_t)y * frame.pitch;
    const int w = frame.width;
    switch (frame.format) {
        case zk_raster::kR5G6B5:
            // ConvertRow16 runs first, as an argument, and its result is the pixel at which
            // ConvertPixels takes over.
            return ConvertPixels<zk_raster::kR5G6B5>(row, ConvertRow16<6>(row, w, out), w, out);
        case zk_raster::kX1R5G5B5:
            return ConvertPixels<zk_raster::kX1R5G5B5>(row, ConvertRow16<5>(row, w, out), w, out);
        case zk_raster::kR8G8B8:
            return ConvertPixels<zk_raster::kR8G8B8>(row, 0, w, out);
        case zk_raster::kA8R8G8B8:
        case zk_raster::kX8R8G8B8:
            return ConvertPixels<zk_raster::kA8R8G8B8>(row, 0, w, out);
    }
}

// What the window shows, so that the bars are painted once per layout.
struct Shown {
    // Guards the plain fields below. The atomics may be read without it, which matters because
    // ApplySystemCursor asks for the full-screen flag while ShowFrameInWindow holds this lock.
    std::mutex lock;
    SDL_Window* window = nullptr;
    // Only compared with the current surface, never dereferenced, since SDL may have replaced it
    // since the last frame.
    SDL_Surface* surface = nullptr;
    int surfaceWidth = 0, surfaceHeight = 0;
    PictureBox box{};
    std::atomic<double> scale{1.0};
    std::atomic<bool> fullScreen{false};
    std::atomic<bool> exposed{false};
    // The window's place before it went full screen.
    SDL_Window* fullWindow = nullptr;
    // Saved position and size, meaningful only while fullWindow is set.
    SDL_Rect windowed{};
    bool windowedBordered = false;
};

// Allocated once and never deleted, so a late call during program exit still finds a valid mutex.
Shown& State() {
    static Shown* shown = new Shown;
    return *shown;
}

Uint32 SdlFormat(zk_raster::PixelFormat format) {
    switch (format) {
        case zk_raster::kR5G6B5:
            return SDL_PIXELFORMAT_RGB565;
        case zk_raster::kX1R5G5B5:
            return SDL_PIXELFORMAT_RGB555;
        case zk_raster::kR8G8B8:
            return SDL_PIXELFORMAT_BGR24;  // bytes B, G, R
        case zk_raster::kA8R8G8B8:
        case zk_raster::kX8R8G8B8:
            break;
    }
    // 32-bit frames use the layout without alpha even when the frame has an alpha channel.
    // Otherwise SDL would blend the picture with what is already on the surface.
    return SDL_PIXELFORMAT_RGB888;
}

// Surfaces of other layouts than 0x00RRGGBB: SDL's own scaled blit.
void BlitThroughSdl(const FrameView& frame, SDL_Surface* screen, const PictureBox& box) {
    Uint32 format = SdlFormat(frame.format);
    // The surface borrows the frame's memory instead of copying it, so freeing it below leaves the
    // pixels alone. The const_cast only satisfies SDL's signature; the surface serves purely as a
    // source.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(frame.pixels), frame.width, frame.height,
                                                          SDL_BITSPERPIXEL(format), frame.pitch, format);
    if (!src) return;
    SDL_Rect dst{box.x, box.y, box.width, box.height};
    if (box.width == frame.width && box.height == frame.height)
        SDL_BlitSurface(src, nullptr, screen, &dst);
    else
        SDL_BlitScaled(src, nullptr, screen, &dst);
    SDL_FreeSurface(src);
}

// Desktop full screen. The window is first laid over the whole display,
// borderless, so that it covers the desktop also where no window manager
// acts on the full-screen request (a bare X server); leaving restores it.
void SetFullScreen(Shown& s, SDL_Window* window, bool on) {
    if (on) {
        SDL_Rect bounds;
        int display = SDL_GetWindowDisplayIndex(window);
        s.fullWindow = window;
        // Place, size and border have to be read before the calls below change them.
        SDL_GetWindowPosition(window, &s.windowed.x, &s.windowed.y);
        SDL_GetWindowSize(window, &s.windowed.w, &s.windowed.h);
        s.windowedBordered = (SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) == 0;
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_RaiseWindow(window);
        return;
    }
    SDL_SetWindowFullscreen(window, 0);
    // Without a saved place for this window there is nothing to restore, and the saved values may
    // belong to another one.
    if (s.fullWindow != window) return;
    s.fullWindow = nullptr;
    SDL_SetWindowSize(window, s.windowed.w, s.windowed.h);
    SDL_SetWindowPosition(window, s.windowed.x, s.windowed.y);
    if (s.windowedBordered) SDL_SetWindowBordered(window, SDL_TRUE);
}

}  // namespace

PictureBox FitPicture(int frameWidth, int frameHeight, int targetWidth, int targetHeight) {
    if (frameWidth <= 0 || frameHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return PictureBox{0, 0, 0, 0};
    // Tries the full target width first and falls back to full height if that is too tall. A
    // 640x480 frame in 1920x1080 would need 1440 rows, so the height becomes 1080 and the width
    // 1440, at x = 240. The products are 64-bit so that large sizes cannot overflow.
    int64_t w = targetWidth, h = int64_t(targetWidth) * frameHeight / frameWidth;
    if (h > targetHeight) {
        h = targetHeight;
        w = int64_t(targetHeight) * frameWidth / frameHeight;
    }
    return PictureBox{int((targetWidth - w) / 2), int((targetHeight - h) / 2), int(w), int(h)};
}

void ScaleFrameToXrgb(const FrameView& frame, uint32_t* target, int targetPitch, int boxWidth, int boxHeight) {
    if (frame.width <= 0 || frame.height <= 0 || boxWidth <= 0 || boxHeight <= 0) return;
    // Scaled rows go through one converted frame row and the column map,
    // built again only when the widths change.
    thread_local std::vector<uint32_t> row;
    // Holds the source column of each target column, which saves a division per pixel. Being
    // thread-local, the buffers are never shared between concurrent calls.
    thread_local std::vector<int> columns;
    thread_local int columnsFrameWidth = 0;
    const bool sameWidth = boxWidth == frame.width;
    if (!sameWidth) {
        row.resize((size_t)frame.width);
        if (columnsFrameWidth != frame.width || columns.size() != (size_t)boxWidth) {
            columns.resize((size_t)boxWidth);
            // Rounds down, so the largest index stays below the frame width: from 320 to 640,
            // column 5 reads 2 and column 639 reads 319.
            for (int x = 0; x < boxWidth; ++x) columns[x] = int(int64_t(x) * frame.width / boxWidth);
            columnsFrameWidth = frame.width;
        }
    }
    int lastSource = -1;
    uint8_t* lastOut = nullptr;
    for (int y = 0; y < boxHeight; ++y) {
        int sy = int(int64_t(y) * frame.height / boxHeight);
        uint32_t* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target) + (size_t)y * targetPitch);
        // When enlarging, several target rows share a source row, and copying the finished one
        // avoids converting it again. From 240 to 480 rows, every odd row is such a copy.
        if (sy == lastSource) {
            memcpy(out, lastOut, (size_t)boxWidth * 4);
            continue;
        }
        if (sameWidth) {
            ConvertRow(frame, sy, out);
        } else {
            ConvertRow(frame, sy, row.data());
            const uint32_t* in = row.data();
            const int* map = columns.data();
            for (int x = 0; x < boxWidth; ++x) out[x] = in[map[x]];
        }
        lastSource = sy;
        lastOut = reinterpret_cast<uint8_t*>(out);
    }
}

void ShowFrameInWindow(HWND hwnd, bool fullScreen, const FrameView& frame) {
    SDL_Window* window = SdlWindowFromHwnd(hwnd);
    if (!window || frame.width <= 0 || frame.height <= 0) return;
    Shown& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // Compares with the window's actual flags, not a remembered value, so the switch is made only
    // when needed.
    if (((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) != fullScreen) {
        SetFullScreen(s, window, fullScreen);
        s.surface = nullptr;  // the surface is made anew at the new size
        s.fullScreen = fullScreen;
        ApplySystemCursor();
    }
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (!screen) return;
    const PictureBox box = FitPicture(frame.width, frame.height, screen->w, screen->h);
    // The box position is not compared because it follows from the surface and box sizes. The
    // exposure flag is tested last and consumed only when nothing else has changed.
    const bool layoutChanged = window != s.window || screen != s.surface || screen->w != s.surfaceWidth ||
                               screen->h != s.surfaceHeight || box.width != s.box.width || box.height != s.box.height ||
                               s.exposed.exchange(false);
    if (layoutChanged) {
        s.window = window;
        s.surface = screen;
        s.surfaceWidth = screen->w;
        s.surfaceHeight = screen->h;
        s.box = box;
    }
    // Window pixels per frame pixel, 2.25 for a 640-wide frame shown 1440 wide. An empty box
    // stores 1.0, so the value stays usable as a divisor.
    s.scale = box.width > 0 ? double(box.width) / frame.width : 1.0;
    if (box.width <= 0) return;
    if (layoutChanged) SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    Uint32 surfaceFormat = screen->format->format;
    bool xrgb = surfaceFormat == SDL_PIXELFORMAT_RGB888 || surfaceFormat == SDL_PIXELFORMAT_ARGB8888;
    if (xrgb) {
        if (SDL_MUSTLOCK(screen)) SDL_LockSurface(screen);
        // Skips the bars: whole rows by the surface's pitch in bytes, then 4 bytes per pixel
        // across.
        uint8_t* first = static_cast<uint8_t*>(screen->pixels) + (size_t)box.y * screen->pitch + (size_t)box.x * 4;
        ScaleFrameToXrgb(frame, reinterpret_cast<uint32_t*>(first), screen->pitch, box.width, box.height);
        if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    } else {
        BlitThroughSdl(frame, screen, box);
    }
    // The bars stay as painted: after the first frame of a layout only the
    // picture goes to the screen.
    if (layoutChanged) {
        SDL_UpdateWindowSurface(window);
    } else {
        SDL_Rect rect{box.x, box.y, box.width, box.height};
        SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    }
}

// Just raises a flag for the next frame to act on, so it does not wait for a frame in progress.
void ShownWindowExposed() { State().exposed = true; }

bool ShowingFullScreen() { return State().fullScreen.load(); }

double ShownPictureScale() { return State().scale.load(); }

// At scale 2.25, three motions of 1 give 0, 0 and 1, with about 0.333 carried on. Negative motion
// mirrors this. The tiny 1e-9 allowance keeps a sum such as 0.9999999999 from being rounded down
// to 0.
int WindowToFrameMotion(int delta, double scale, double* remainder) {
    // Written as a negated test so that NaN is replaced as well as zero and negative scales.
    if (!(scale > 0)) scale = 1.0;
    double exact = delta / scale + *remainder;
    // Whole frame pixels toward zero; the rest keeps its sign.
    double whole = exact < 0 ? -std::floor(-exact + 1e-9) : std::floor(exact + 1e-9);
    *remainder = exact - whole;
    return int(whole);
}

void ForgetShownWindow(HWND hwnd) {
    SDL_Window* window = SdlWindowFromHwnd(hwnd);
    if (!window) return;
    Shown& s = State();
    bool wasFullScreen;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // Another window's frames are on record, so its layout and scale must survive this one's
        // end.
        if (s.window != window) return;
        s.window = nullptr;
        s.surface = nullptr;
        s.scale = 1.0;
        // Drops the pointer so that a later window cannot be mistaken for this one and given its
        // saved place.
        if (s.fullWindow == window) s.fullWindow = nullptr;
        wasFullScreen = s.fullScreen.exchange(false);
    }
    // The system cursor is hidden during full screen, so it has to be evaluated again once that
    // ends.
    if (wasFullScreen) ApplySystemCursor();
}

}  // namespace zk_platform
