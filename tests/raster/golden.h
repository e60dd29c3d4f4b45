// Golden-image comparison for drawing tests. Images are 8-bit ARGB, row by
// row. Expected images are written as text, one character per pixel, with a
// legend mapping characters to colours. A failed comparison writes the
// actual, expected and difference images (PPM) under
// <build>/test_output/<name>.*.ppm and names the first differing pixel.
#ifndef ZARKEL_TESTS_RASTER_GOLDEN_H
#define ZARKEL_TESTS_RASTER_GOLDEN_H

#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

namespace golden {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

// Rows of equal length; each character is looked up in `legend`.
inline Image FromText(const std::vector<std::string>& rows, const std::map<char, uint32_t>& legend) {
    Image img;
    img.height = (int)rows.size();
    img.width = rows.empty() ? 0 : (int)rows[0].size();
    for (const std::string& row : rows) {
        EXPECT_EQ((int)row.size(), img.width) << "ragged golden row";
        for (char c : row) {
            auto it = legend.find(c);
            EXPECT_NE(it, legend.end()) << "no colour for '" << c << "'";
            img.pixels.push_back(it == legend.end() ? 0 : it->second);
        }
    }
    return img;
}

// The w x h block of `full` (width `fullWidth`) at (x, y).
inline Image Crop(const std::vector<uint32_t>& full, int fullWidth, int x, int y, int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) img.pixels.push_back(full[(size_t)(y + j) * fullWidth + (x + i)]);
    return img;
}

inline void WritePpm(const std::string& path, const Image& img) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fprintf(f, "P6\n%d %d\n255\n", img.width, img.height);
    for (uint32_t p : img.pixels) {
        unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
        fwrite(rgb, 1, 3, f);
    }
    fclose(f);
}

inline std::string OutputDir() {
#ifdef ZARKEL_BINARY_DIR
    std::string dir = std::string(ZARKEL_BINARY_DIR) + "/test_output";
#else
    std::string dir = "test_output";
#endif
    mkdir(dir.c_str(), 0755);
    return dir;
}

// Compares with `mask` applied to both sides (0xFFFFFFFF: all four channels).
inline ::testing::AssertionResult Match(const std::string& name, const Image& actual, const Image& expected,
                                        uint32_t mask = 0xFFFFFFFFu) {
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure() << name << ": size " << actual.width << "x" << actual.height
                                             << ", expected " << expected.width << "x" << expected.height;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            uint32_t a = actual.At(x, y) & mask, e = expected.At(x, y) & mask;
            if (a == e) continue;
            Image diff = actual;
            for (size_t i = 0; i < diff.pixels.size(); ++i)
                diff.pixels[i] = (actual.pixels[i] & mask) == (expected.pixels[i] & mask) ? 0 : 0xFFFF00FFu;
            std::string base = OutputDir() + "/" + name;
            WritePpm(base + ".actual.ppm", actual);
            WritePpm(base + ".expected.ppm", expected);
            WritePpm(base + ".diff.ppm", diff);
            char buf[160];
            snprintf(buf, sizeof buf, "%s: first difference at (%d, %d): 0x%08X, expected 0x%08X (images in %s.*.ppm)",
                     name.c_str(), x, y, a, e, base.c_str());
            return ::testing::AssertionFailure() << buf;
        }
    return ::testing::AssertionSuccess();
}

}  // namespace golden

#endif
