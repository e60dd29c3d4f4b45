// Demo pictures drawn by code, one or more in each stored image layout the
// decoders accept: 24-bit BMP; TGA raw and run-length at 16, 24 and 32 bits,
// both row orders; PSD with 3 and 4 channels, raw and PackBits.
#include <cmath>

#include "tools/common/image_encoders.h"
#include "tools/zarkel_demo/demo_content.h"
#include "tools/zarkel_demo/demo_pictures.h"

namespace {

// Evening sky over two rows of hills, with a low sun.
Picture Sunset(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int t = y * 255 / (h - 1);
            uint32_t c = Argb(255, 40 + t * 3 / 4, 30 + t / 3, 120 - t / 3);
            int dx = x - w * 2 / 3, dy = y - h / 2;
            if (dx * dx + dy * dy <= (h / 6) * (h / 6)) c = Argb(255, 255, 220, 120);
            double far = h * 0.62 + std::sin(x * 0.15) * h * 0.06;
            double near = h * 0.78 + std::sin(x * 0.09 + 1.3) * h * 0.08;
            if (y > far) c = Argb(255, 70, 60, 90);
            if (y > near) c = Argb(255, 35, 60 + (x % 7 == 0 ? 10 : 0), 40);
            p.At(x, y) = c;
        }
    }
    return p;
}

// Wooden crate: planks, a frame and a diagonal brace.
Picture Crate(int n) {
    Picture p(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            int grain = (x * 7 + (y / 6) * 13) % 11;
            uint32_t c = Argb(255, 150 + grain * 3, 100 + grain * 2, 50);
            if (y % 6 == 0) c = Argb(255, 90, 60, 30);
            bool frame = x < 3 || y < 3 || x >= n - 3 || y >= n - 3;
            bool brace = std::abs(x - y) <= 1;
            if (frame || brace) c = Argb(255, 120, 80, 40);
            p.At(x, y) = c;
        }
    }
    return p;
}

// A glowing orb whose edge fades out: alpha falls off with the distance.
Picture Orb(int n) {
    Picture p(n, n, 0);
    double r = n / 2.0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            if (d >= 1.0) continue;
            int a = int((1.0 - d * d) * 255 + 0.5);
            int hi = int((1.0 - d) * 200);
            p.At(x, y) = Argb(a, 60 + hi, 120 + hi / 2, 255);
        }
    }
    return p;
}

// Checkerboard of two greens with a wide run on each row (long RLE runs).
Picture Tiles(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.At(x, y) = ((x / 8 + y / 8) % 2) ? Argb(255, 40, 160, 60) : Argb(255, 200, 240, 180);
    return p;
}

// Horizontal stripes with a diagonal band: flat colour for PackBits runs.
Picture Banner(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = (y / 3) % 2 ? Argb(255, 200, 30, 40) : Argb(255, 250, 250, 240);
            if (std::abs((x - y * 2) % 20) < 3) c = Argb(255, 20, 40, 140);
            p.At(x, y) = c;
        }
    return p;
}

// A pennant on transparent ground with a soft (half-transparent) border.
Picture Pennant(int w, int h) {
    Picture p(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int half = (h / 2) * (w - x) / w;  // the pennant narrows to the right
            int dy = std::abs(y - h / 2);
            if (dy > half) continue;
            int a = dy == half ? 128 : 255;
            p.At(x, y) = x < 3 ? Argb(255, 90, 70, 50) : Argb(a, 240, 200 - dy * 8, 30);
        }
    return p;
}

void WriteImages(const DemoOutput& out) {
    out.Write("test-image/sunset.bmp", EncodeBMP(Sunset(63, 47)));

    TGAOptions crate;
    crate.bits = 24;
    out.Write("test-image/crate.tga", EncodeTGA(Crate(32), crate));

    TGAOptions orb;
    orb.bits = 32, orb.rle = true, orb.topDown = true;
    out.Write("test-image/orb.tga", EncodeTGA(Orb(33), orb));

    TGAOptions orbRaw;
    orbRaw.bits = 32, orbRaw.topDown = true, orbRaw.idLength = 4;
    out.Write("test-image/orb_raw.tga", EncodeTGA(Orb(17), orbRaw));

    TGAOptions tiles;
    tiles.bits = 16, tiles.rle = true, tiles.packetsCrossRows = true;
    out.Write("test-image/tiles.tga", EncodeTGA(Tiles(40, 24), tiles));

    TGAOptions tilesRaw;
    tilesRaw.bits = 16;
    out.Write("test-image/tiles_raw.tga", EncodeTGA(Tiles(21, 9), tilesRaw));

    TGAOptions crateRle;
    crateRle.bits = 24, crateRle.rle = true;
    out.Write("test-image/crate_rle.tga", EncodeTGA(Crate(20), crateRle));

    PSDOptions banner;
    banner.channels = 3;
    out.Write("test-image/banner.psd", EncodePSD(Banner(45, 15), banner));

    PSDOptions bannerPacked;
    bannerPacked.channels = 3, bannerPacked.packBits = true;
    out.Write("test-image/banner_packed.psd", EncodePSD(Banner(45, 15), bannerPacked));

    PSDOptions pennant;
    pennant.channels = 4, pennant.packBits = true;
    out.Write("test-image/pennant.psd", EncodePSD(Pennant(31, 21), pennant));

    PSDOptions pennantRaw;
    pennantRaw.channels = 4;
    out.Write("test-image/pennant_raw.psd", EncodePSD(Pennant(13, 9), pennantRaw));
}

}  // namespace

ZK_DEMO_CONTENT(images, WriteImages);
