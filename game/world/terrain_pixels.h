// Single-pixel access to locked image memory in any PixelFormat code, for the
// terrain's tile edits and minimap sampling. Values are 0xAARRGGBB; layouts
// without alpha read as opaque and drop it on store.
#ifndef ZARKEL_GAME_WORLD_TERRAIN_PIXELS_H
#define ZARKEL_GAME_WORLD_TERRAIN_PIXELS_H

#include <cstring>

#include "library/types.h"

namespace terrain_pixels {

// Converts single pixels between raw bytes in five layouts and 0xAARRGGBB. BytesPerPixel gives the
// step between neighbouring pixels; Load and Store take a pointer already moved to the pixel,
// which the caller keeps inside the image, and need the same format code. A code outside 0..3 is
// handled as the 5-5-5 layout by all three.
inline int BytesPerPixel(int format) {
    switch (format) {
        case 0:
        case 1:
            return 4;
        case 2:
            return 3;
        default:
            return 2;
    }
}

inline uint32 Load(const uint8* p, int format) {
    switch (format) {
        case 0: {
            uint32 v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case 1:
        case 2:
            return 0xFF000000u | p[0] | static_cast<uint32>(p[1]) << 8 | static_cast<uint32>(p[2]) << 16;
        case 3: {
            uint32 w = p[0] | static_cast<uint32>(p[1]) << 8;
            // The fields are shifted up with their low bits left zero, so white, stored as 0xFFFF,
            // loads as 0xFFF8FCF8 and not as 0xFFFFFFFF.
            return 0xFF000000u | ((w >> 11) & 31) << 19 | ((w >> 5) & 63) << 10 | (w & 31) << 3;
        }
        default: {
            uint32 w = p[0] | static_cast<uint32>(p[1]) << 8;
            return 0xFF000000u | ((w >> 10) & 31) << 19 | ((w >> 5) & 31) << 11 | (w & 31) << 3;
        }
    }
}

inline void Store(uint8* p, int format, uint32 argb) {
    uint32 r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    switch (format) {
        case 0:
        case 1:
            std::memcpy(p, &argb, 4);
            break;
        case 2:
            p[0] = static_cast<uint8>(b);
            p[1] = static_cast<uint8>(g);
            p[2] = static_cast<uint8>(r);
            break;
        case 3: {
            // Low bits are cut, not rounded: 0xFF123456 packs to 0x11AA, is stored as the bytes AA
            // 11 and loads back as 0xFF103450.
            uint32 w = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
            p[0] = static_cast<uint8>(w);
            p[1] = static_cast<uint8>(w >> 8);
            break;
        }
        default: {
            uint32 w = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
            p[0] = static_cast<uint8>(w);
            p[1] = static_cast<uint8>(w >> 8);
            break;
        }
    }
}

}  // namespace terrain_pixels

#endif
