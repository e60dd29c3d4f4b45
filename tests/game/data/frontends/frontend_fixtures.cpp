#include "game/data/frontends/frontend_fixtures.h"

#include <algorithm>
#include <stdexcept>


int PixelBytes(int format) {
    switch (format) {
        case 0:
        case 1: return 4;
        case 2: return 3;
        case 3:
        case 4: return 2;
    }
    // The TestImage constructor calls this for its pitch, so an image with an unknown format fails
    // at creation.
    throw std::invalid_argument("pixel format");
}

// Formats without alpha come back opaque. The 16-bit ones are shifted up with zero low bits, so
// stored white does not return as FFFFFF: format 3 gives F8FCF8 and format 4 gives F8F8F8.
uint32_t LoadPixel(const uint8_t* p, int format) {
    switch (format) {
        // The cast comes before the shift because a byte of 128 or more, promoted to int, would be
        // shifted into the sign bit.
        case 0: return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        case 1:
        case 2: return 0xFF000000u | p[0] | p[1] << 8 | p[2] << 16;
        case 3: {
            uint32_t w = p[0] | p[1] << 8;
            return 0xFF000000u | ((w >> 11) & 31) << 19 | ((w >> 5) & 63) << 10 | (w & 31) << 3;
        }
        case 4: {
            uint32_t w = p[0] | p[1] << 8;
            return 0xFF000000u | ((w >> 10) & 31) << 19 | ((w >> 5) & 31) << 11 | (w & 31) << 3;
        }
    }
    return 0;
}

void StorePixel(uint8_t* p, int format, uint32_t argb) {
    uint32_t r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    switch (format) {
        case 0:
        case 1:
            for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(argb >> (8 * i));
            break;
        case 2:
            p[0] = static_cast<uint8_t>(b), p[1] = static_cast<uint8_t>(g), p[2] = static_cast<uint8_t>(r);
            break;
        case 3: {
            uint32_t w = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
            p[0] = static_cast<uint8_t>(w), p[1] = static_cast<uint8_t>(w >> 8);
            break;
        }
        case 4: {
            // Five bits per channel leave the top bit 0; LoadPixel ignores it.
            uint32_t w = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
            p[0] = static_cast<uint8_t>(w), p[1] = static_cast<uint8_t>(w >> 8);
            break;
        }
    }
}

// The pitch is computed before the buffer that depends on it: a lock width of 5 in a two-byte
// format with 8 bytes of padding gives 18 bytes per row.
TestImage::TestImage(int width, int height, int format, int lockWidth, int lockHeight, int padding)
    : width(width), height(height), format(format), lockWidth(lockWidth), lockHeight(lockHeight),
      pitch(lockWidth * PixelBytes(format) + padding),
      bits(static_cast<size_t>(pitch) * static_cast<size_t>(lockHeight), kFill) {}

// Reports the lock size, which may exceed the image size, so callers must step rows by the pitch.
// A lockDepth other than 0 afterwards means an unbalanced Lock.
void TestImage::Lock(void** b, int* w, int* h, int* p, int* f) {
    ++lockDepth;
    *b = bits.data();
    *w = lockWidth;
    *h = lockHeight;
    *p = pitch;
    *f = format;
}

TestScreen::TestScreen(int width, int height) : width(width), height(height), frame(static_cast<size_t>(width) * height, 0) {}

Graphics2D* TestScreen::AcquireGraphics2D() {
    // Null while already held, until UnacquireGraphics2D is called.
    if (acquired) return nullptr;
    acquired = true;
    ++acquires;
    return this;
}

void TestScreen::Clear() { std::fill(frame.begin(), frame.end(), colour); }

void TestScreen::DrawImage(Image* image, const Point& at, uint32 flags) {
    // A draw of no image is still logged, with an empty source, so tests can see that it happened.
    if (image == nullptr) {
        calls.push_back({nullptr, Rect(), at, flags, colour});
        return;
    }
    DrawImage(image, Rect(0, 0, image->GetWidth(), image->GetHeight()), at, flags);
}

void TestScreen::DrawImage(Image* image, const Rect& source, const Point& at, uint32 flags) {
    // Logged before any clipping, so draws that fall wholly off the screen count too.
    calls.push_back({image, source, at, flags, colour});
    TestImage* t = dynamic_cast<TestImage*>(image);
    if (t == nullptr) return;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            int sx = source.x + x, sy = source.y + y, dx = at.x + x, dy = at.y + y;
            // The limit is the image's own size, not the lock size, so the extra texture area
            // never reaches the frame.
            if (sx < 0 || sy < 0 || sx >= t->width || sy >= t->height) continue;
            if (dx < 0 || dy < 0 || dx >= width || dy >= height) continue;
            frame[static_cast<size_t>(dy) * width + dx] = t->At(sx, sy);
        }
    }
}

// Frees the images that were never released, so raw pointers to them end with the device.
TestDevice::~TestDevice() {
    for (TestImage* i : images) delete i;
}

Image* TestDevice::CreateImage(int width, int height, int pixelFormat, int) {
    // The grown size affects only the lock size; GetWidth and GetHeight still report what was
    // asked for.
    int format = forceFormat >= 0 ? forceFormat : pixelFormat;
    auto* image = new TestImage(width, height, format, width + growWidth, height + growHeight, padding);
    images.push_back(image);
    ++live;
    ++created;
    return image;
}

void TestDevice::ReleaseImage(Image* image) {
    auto it = std::find(images.begin(), images.end(), image);
    // Null, foreign or already released pointers are ignored and leave the live count as it is.
    if (it == images.end()) return;
    delete *it;
    images.erase(it);
    --live;
}
