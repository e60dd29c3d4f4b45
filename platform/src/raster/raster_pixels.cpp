// Pixel formats of the rasterizer: reading to and writing from 8-bit ARGB.
// 5- and 6-bit channels expand by bit replication (0x1F -> 0xFF, 0x10 ->
// 0x84) and quantise by truncation, so expand-then-store is the identity.
#include <string.h>

#include "raster/raster_internal.h"

namespace zk_raster {

void FillSurface(const Surface& target, int x0, int y0, int x1, int y1, uint32_t argb) {
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > target.width) x1 = target.width;
    if (y1 > target.height) y1 = target.height;
    if (x0 >= x1 || y0 >= y1) return;
    const int bpp = BytesPerPixel(target.format);
    const size_t bytes = (size_t)(x1 - x0) * bpp;
    // The first row doubles its filled part until it is full; the other rows
    // copy it.
    uint8_t* first = target.bits + (size_t)y0 * target.pitch + (size_t)x0 * bpp;
    WritePixel(target.format, first, argb);
    for (size_t filled = bpp; filled < bytes;) {
        size_t n = filled < bytes - filled ? filled : bytes - filled;
        memcpy(first + filled, first, n);
        filled += n;
    }
    for (int y = y0 + 1; y < y1; ++y) memcpy(target.bits + (size_t)y * target.pitch + (size_t)x0 * bpp, first, bytes);
}

static bool g_referencePath = false;
void SetReferencePath(bool on) { g_referencePath = on; }
bool ReferencePath() { return g_referencePath; }

}  // namespace zk_raster
