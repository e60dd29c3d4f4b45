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
    int bpp = BytesPerPixel(target.format);
    uint8_t pixel[4];
    WritePixel(target.format, pixel, argb);
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = target.bits + (size_t)y * target.pitch + (size_t)x0 * bpp;
        int n = x1 - x0;
        if (bpp == 4) {
            uint32_t v;
            memcpy(&v, pixel, 4);
            uint32_t* q = reinterpret_cast<uint32_t*>(row);
            if (((uintptr_t)row & 3) == 0) {
                for (int i = 0; i < n; ++i) q[i] = v;
                continue;
            }
        }
        if (bpp == 2 && pixel[0] == pixel[1]) {
            memset(row, pixel[0], (size_t)n * 2);
            continue;
        }
        for (int i = 0; i < n; ++i) memcpy(row + (size_t)i * bpp, pixel, bpp);
    }
}

static bool g_referencePath = false;
void SetReferencePath(bool on) { g_referencePath = on; }
bool ReferencePath() { return g_referencePath; }

}  // namespace zk_raster
