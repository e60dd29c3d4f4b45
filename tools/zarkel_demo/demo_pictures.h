// Small picture helpers shared by the demo's drawing code.
#ifndef ZARKEL_TOOLS_DEMO_PICTURES_H
#define ZARKEL_TOOLS_DEMO_PICTURES_H

#include <cstdint>

#include "tools/common/data_writer.h"
#include "tools/common/image_encoders.h"

// One ARGB8888 word; each channel clamped to 0..255.
inline uint32_t Argb(int a, int r, int g, int b) {
    auto clamp = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return clamp(a) << 24 | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// The picture as an embedded image with its alpha kept.
inline DataPicture ToData(const Picture& p) {
    DataPicture d;
    d.width = p.width;
    d.height = p.height;
    d.alpha = true;
    d.argb = p.argb;
    return d;
}

#endif
