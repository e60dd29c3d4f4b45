// Pixel layouts of decoded images, image textures and embedded table images,
// and the converter that copies a rectangle from one layout into another.
//
// Layouts in memory (multi-byte words little-endian):
//   0 ARGB8888  4 bytes B, G, R, A        the only layout with alpha
//   1 XRGB8888  4 bytes B, G, R, X        X carries nothing
//   2 RGB888    3 bytes B, G, R
//   3 RGB565    16-bit word R 15-11, G 10-5, B 4-0
//   4 XRGB1555  16-bit word bit 15 = 0, R 14-10, G 9-5, B 4-0
// Narrowing keeps the top bits of each channel; widening shifts left and
// leaves the low bits 0 (no rounding, no bit replication).
#ifndef ZARKEL_LIBRARY_PIXEL_FORMAT_H
#define ZARKEL_LIBRARY_PIXEL_FORMAT_H

#include "library/types.h"

enum PixelFormat {
    kPixelFormatNone = -1,  // no format yet, or the natural format of the data; never converted
    kPixelFormatARGB8888 = 0,
    kPixelFormatXRGB8888 = 1,
    kPixelFormatRGB888 = 2,
    kPixelFormatRGB565 = 3,
    kPixelFormatXRGB1555 = 4,
};

// One shared object (main thread only); it is a scratch block for the
// conversions that go through RGB888 (sources XRGB8888, RGB565, XRGB1555).
// The block grows to the largest rectangle converted and is kept.
class PixelFormatConverter {
public:
    PixelFormatConverter();
    PixelFormatConverter(const PixelFormatConverter&) = delete;
    PixelFormatConverter& operator=(const PixelFormatConverter&) = delete;
    ~PixelFormatConverter();

    // 4, 4, 3, 2, 2 for codes 0..4; throws Error "...GetBytePerPixel() unknown format" otherwise.
    static int GetBytePerPixel(int format);
    // True for code 0 only; throws Error "...IsSupportAlpha() unknown format" for codes outside 0..4.
    static bool IsSupportAlpha(int format);

    // Converts width x height pixels. Row r of the source starts at src + r x srcPitch,
    // row r of the target at dst + r x dstPitch (bytes; negative pitches walk upwards);
    // bytes between rows are left alone. Source and target must not overlap, except a
    // single pixel converted in place. Nothing is converted when width or height < 1,
    // but the format codes are still checked (Error). A scratch allocation failure
    // throws std::bad_alloc.
    void Convert(const void* src, void* dst, int width, int height, int srcPitch, int srcFormat, int dstPitch,
                 int dstFormat);

    uint32 Capacity() const { return capacity; }

private:
    static void ConvertFromARGB8888(const uint8* src, uint8* dst, int width, int height, int srcPitch,
                                    int dstPitch, int dstFormat);
    static void ConvertFromRGB888(const uint8* src, uint8* dst, int width, int height, int srcPitch, int dstPitch,
                                  int dstFormat);
    static void ConvertToRGB888(const uint8* src, uint8* dst, int width, int height, int srcPitch, int srcFormat,
                                int dstPitch);
    void ReserveScratch(uint64 bytes);

    uint8* data;      // scratch block, 64-byte aligned; null at first
    uint32 capacity;  // bytes of `data`
};

#endif
