// Helpers shared by the image tests: decode a byte vector, read the result
// back as R, G, B, A bytes, and check an expected refusal.
#ifndef ZARKEL_TESTS_IMAGE_TEST_UTIL_H
#define ZARKEL_TESTS_IMAGE_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/error.h"
#include "library/image_decoder.h"
#include "tools/common/image_encoders.h"

struct DecodedCopy {
    int width = 0, height = 0, pitch = 0, format = -1;
    std::vector<uint8_t> bytes;  // height x pitch
};

inline DecodedCopy DecodeBytes(ImageDecoder& decoder, const std::vector<uint8_t>& file) {
    decoder.Decode(file.data(), uint32_t(file.size()), -1);
    DecodedCopy out;
    void* pixels = nullptr;
    decoder.GetImage(&pixels, &out.width, &out.height, &out.pitch, &out.format);
    size_t n = size_t(out.height) * out.pitch;
    if (n > 0) out.bytes.assign(static_cast<uint8_t*>(pixels), static_cast<uint8_t*>(pixels) + n);
    return out;
}

// R, G, B, A per pixel; formats without alpha give 255. 16-bit words widen by
// shifting (the engine's rule), not by bit replication.
inline std::vector<uint8_t> ToRGBA(const DecodedCopy& d) {
    std::vector<uint8_t> out;
    out.reserve(size_t(d.width) * d.height * 4);
    for (int y = 0; y < d.height; ++y) {
        const uint8_t* p = d.bytes.data() + size_t(y) * d.pitch;
        for (int x = 0; x < d.width; ++x) {
            uint8_t r, g, b, a = 255;
            if (d.format == kPixelFormatARGB8888) {
                b = p[x * 4], g = p[x * 4 + 1], r = p[x * 4 + 2], a = p[x * 4 + 3];
            } else if (d.format == kPixelFormatRGB888) {
                b = p[x * 3], g = p[x * 3 + 1], r = p[x * 3 + 2];
            } else {
                int w = p[x * 2] | p[x * 2 + 1] << 8;
                r = uint8_t(((w >> 10) & 31) << 3), g = uint8_t(((w >> 5) & 31) << 3), b = uint8_t((w & 31) << 3);
            }
            out.insert(out.end(), {r, g, b, a});
        }
    }
    return out;
}

inline std::vector<uint8_t> PictureRGBA(const Picture& p, bool keepAlpha) {
    std::vector<uint8_t> out;
    for (uint32_t c : p.argb) {
        out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), keepAlpha ? uint8_t(c >> 24) : uint8_t(255)});
    }
    return out;
}

// Decodes `file` and expects Error `message` (file "image_decoder"; `line`
// checked unless -1).
inline void ExpectDecodeError(ImageDecoder& decoder, const std::vector<uint8_t>& file, const std::string& message,
                              int line) {
    try {
        decoder.Decode(file.data(), uint32_t(file.size()), -1);
        ADD_FAILURE() << "decoded without error, expected \"" << message << "\"";
    } catch (const Error& e) {
        EXPECT_EQ(e.Message(), message);
        EXPECT_STREQ(e.File(), "image_decoder");
        if (line >= 0) {
            EXPECT_EQ(e.Line(), line);
        }
    }
}

inline void Put32LE(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (8 * i));
}
inline void Put16LE(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    f[at] = uint8_t(v), f[at + 1] = uint8_t(v >> 8);
}
inline void Put32BE(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (24 - 8 * i));
}
inline void Put16BE(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    f[at] = uint8_t(v >> 8), f[at + 1] = uint8_t(v);
}

// A small picture with distinct colours and, optionally, varied alpha.
inline Picture TestPicture(int w, int h, bool alpha) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t a = alpha ? uint32_t((x * 97 + y * 41) % 256) : 255u;
            if (alpha && (x + y) % 3 == 0) a = 255;
            if (alpha && (x + 2 * y) % 5 == 0) a = 0;
            uint32_t r = (x * 53 + y * 7) & 255, g = (y * 61 + 17) & 255, b = (x * y * 29 + 90) & 255;
            // Runs of equal pixels so that the run-length writers make run packets.
            if (x % 4 == 1 || x % 4 == 2) r = g = b = (y * 10) & 255, a = 255;
            p.At(x, y) = a << 24 | r << 16 | g << 8 | b;
        }
    return p;
}

#endif
