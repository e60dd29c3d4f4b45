// Pixel formats of the rasterizer: reading to and writing from 8-bit ARGB.
// 5- and 6-bit channels expand by bit replication (0x1F -> 0xFF, 0x10 ->
// 0x84) and quantise by truncation, so expand-then-store is the identity.
#include <string.h>

#include "raster/raster_internal.h"

namespace zk_raster {

int BytesPerPixel(PixelFormat format) {
    switch (format) {
    case kR8G8B8:
        return 3;
    case kR5G6B5:
    case kX1R5G5B5:
        return 2;
    default:
        return 4;
    }
}

uint32_t ReadPixel(PixelFormat format, const uint8_t* p) {
    switch (format) {
    case kA8R8G8B8: {
        uint32_t v;
        memcpy(&v, p, 4);
        return v;
    }
    case kX8R8G8B8: {
        uint32_t v;
        memcpy(&v, p, 4);
        return v | 0xFF000000u;
    }
    case kR8G8B8:
        return 0xFF000000u | ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
    case kR5G6B5: {
        uint32_t v = (uint32_t)p[0] | ((uint32_t)p[1] << 8);
        uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
    }
    case kX1R5G5B5: {
        uint32_t v = (uint32_t)p[0] | ((uint32_t)p[1] << 8);
        uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
    }
    }
    return 0;
}

void WritePixel(PixelFormat format, uint8_t* p, uint32_t argb) {
    switch (format) {
    case kA8R8G8B8:
        memcpy(p, &argb, 4);
        break;
    case kX8R8G8B8: {
        uint32_t v = argb | 0xFF000000u;
        memcpy(p, &v, 4);
        break;
    }
    case kR8G8B8:
        p[0] = (uint8_t)argb;
        p[1] = (uint8_t)(argb >> 8);
        p[2] = (uint8_t)(argb >> 16);
        break;
    case kR5G6B5: {
        uint32_t v = ((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F);
        p[0] = (uint8_t)v;
        p[1] = (uint8_t)(v >> 8);
        break;
    }
    case kX1R5G5B5: {
        uint32_t v = 0x8000 | ((argb >> 9) & 0x7C00) | ((argb >> 6) & 0x03E0) | ((argb >> 3) & 0x001F);
        p[0] = (uint8_t)v;
        p[1] = (uint8_t)(v >> 8);
        break;
    }
    }
}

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
