// Pixel layout conversion: one row loop per (source, target) pair. Sources
// ARGB8888 and RGB888 convert straight into the target; the other sources go
// through an RGB888 copy of the whole rectangle in the scratch block.
#include "library/pixel_format.h"

#include <cstring>
#include <new>

#include "library/error.h"

static const chr kErrorFile[] = "image_decoder";

static const chr kMsgBytePerPixel[] = "PixelFormatConverter::GetBytePerPixel() unknown format";
static const chr kMsgSupportAlpha[] = "PixelFormatConverter::IsSupportAlpha() unknown format";
static const chr kMsgToRGB888[] = "PixelFormatConverter::ConvertToRGB888() unknown format";
static const chr kMsgFromARGB8888[] = "PixelFormatConverter::ConvertFromARGB8888() unknown format";
static const chr kMsgFromRGB888[] = "PixelFormatConverter::ConvertFromRGB888() unknown format";

namespace {

// Every row function reads a whole source pixel before it writes the target
// pixel, so a single pixel may be converted in place.
typedef void (*RowFunction)(const uint8* src, uint8* dst, int width);

inline uint32 Load32(const uint8* p) {
    uint32 v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store32(uint8* p, uint32 v) { std::memcpy(p, &v, 4); }

inline uint16 Load16(const uint8* p) {
    uint16 v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void Store16(uint8* p, uint16 v) { std::memcpy(p, &v, 2); }

// Packs a 0xAARRGGBB word (alpha ignored) into the 16-bit layouts.
inline uint16 PackRGB565(uint32 p) {
    return static_cast<uint16>(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
}

inline uint16 PackXRGB1555(uint32 p) {
    return static_cast<uint16>(((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F));
}

inline uint32 LoadRGB888(const uint8* p) {
    return static_cast<uint32>(p[0]) | static_cast<uint32>(p[1]) << 8 | static_cast<uint32>(p[2]) << 16;
}

void CopyRow4(const uint8* src, uint8* dst, int width) {
    std::memmove(dst, src, static_cast<size_t>(width) * 4);
}

void CopyRow3(const uint8* src, uint8* dst, int width) {
    std::memmove(dst, src, static_cast<size_t>(width) * 3);
}

// ARGB8888 or XRGB8888 -> RGB888: the fourth byte is dropped.
void Row4To888(const uint8* src, uint8* dst, int width) {
    int x = 0;
    // Four pixels (16 bytes) become three words (12 bytes). Only taken when the
    // rows cannot share bytes (a single pixel in place never gets here).
    for (; x + 4 <= width; x += 4, src += 16, dst += 12) {
        uint32 p0 = Load32(src) & 0xFFFFFF, p1 = Load32(src + 4) & 0xFFFFFF;
        uint32 p2 = Load32(src + 8) & 0xFFFFFF, p3 = Load32(src + 12) & 0xFFFFFF;
        Store32(dst, p0 | p1 << 24);
        Store32(dst + 4, p1 >> 8 | p2 << 16);
        Store32(dst + 8, p2 >> 16 | p3 << 8);
    }
    for (; x < width; ++x, src += 4, dst += 3) {
        uint32 p = Load32(src);
        dst[0] = static_cast<uint8>(p);
        dst[1] = static_cast<uint8>(p >> 8);
        dst[2] = static_cast<uint8>(p >> 16);
    }
}

void Row8888To565(const uint8* src, uint8* dst, int width) {
    for (int x = 0; x < width; ++x, src += 4, dst += 2) Store16(dst, PackRGB565(Load32(src)));
}

void Row8888To1555(const uint8* src, uint8* dst, int width) {
    for (int x = 0; x < width; ++x, src += 4, dst += 2) Store16(dst, PackXRGB1555(Load32(src)));
}

void Row888ToARGB(const uint8* src, uint8* dst, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 12, dst += 16) {
        uint32 w0 = Load32(src), w1 = Load32(src + 4), w2 = Load32(src + 8);
        Store32(dst, w0 | 0xFF000000u);
        Store32(dst + 4, (w0 >> 24 | w1 << 8) | 0xFF000000u);
        Store32(dst + 8, (w1 >> 16 | w2 << 16) | 0xFF000000u);
        Store32(dst + 12, w2 >> 8 | 0xFF000000u);
    }
    for (; x < width; ++x, src += 3, dst += 4) Store32(dst, LoadRGB888(src) | 0xFF000000u);
}

// The fourth target byte is not written.
void Row888ToXRGB(const uint8* src, uint8* dst, int width) {
    for (int x = 0; x < width; ++x, src += 3, dst += 4) {
        uint8 b = src[0], g = src[1], r = src[2];
        dst[0] = b;
        dst[1] = g;
        dst[2] = r;
    }
}

void Row888To565(const uint8* src, uint8* dst, int width) {
    for (int x = 0; x < width; ++x, src += 3, dst += 2) Store16(dst, PackRGB565(LoadRGB888(src)));
}

void Row888To1555(const uint8* src, uint8* dst, int width) {
    for (int x = 0; x < width; ++x, src += 3, dst += 2) Store16(dst, PackXRGB1555(LoadRGB888(src)));
}

void Row565To888(const uint8* src, uint8* dst, int width) {
    for (int x = 0; x < width; ++x, src += 2, dst += 3) {
        uint32 w = Load16(src);
        dst[0] = static_cast<uint8>((w & 0x1F) << 3);
        dst[1] = static_cast<uint8>(((w >> 5) & 0x3F) << 2);
        dst[2] = static_cast<uint8>((w >> 11) << 3);
    }
}

void Row1555To888(const uint8* src, uint8* dst, int width) {
    for (int x = 0; x < width; ++x, src += 2, dst += 3) {
        uint32 w = Load16(src);
        dst[0] = static_cast<uint8>((w & 0x1F) << 3);
        dst[1] = static_cast<uint8>(((w >> 5) & 0x1F) << 3);
        dst[2] = static_cast<uint8>(((w >> 10) & 0x1F) << 3);
    }
}

void ForEachRow(RowFunction row, const uint8* src, uint8* dst, int width, int height, int srcPitch, int dstPitch) {
    if (width < 1 || height < 1) return;
    for (int r = 0; r < height; ++r) {
        row(src + static_cast<ptrdiff_t>(r) * srcPitch, dst + static_cast<ptrdiff_t>(r) * dstPitch, width);
    }
}

}  // namespace

PixelFormatConverter::PixelFormatConverter() : data(nullptr), capacity(0) {}

PixelFormatConverter::~PixelFormatConverter() {
    ::operator delete[](data, std::align_val_t(64));
    data = nullptr;
    capacity = 0;
}

int PixelFormatConverter::GetBytePerPixel(int format) {
    switch (format) {
        case kPixelFormatARGB8888:
        case kPixelFormatXRGB8888:
            return 4;
        case kPixelFormatRGB888:
            return 3;
        case kPixelFormatRGB565:
        case kPixelFormatXRGB1555:
            return 2;
    }
    ZK_THROW(kMsgBytePerPixel, 546);
}

bool PixelFormatConverter::IsSupportAlpha(int format) {
    switch (format) {
        case kPixelFormatARGB8888:
            return true;
        case kPixelFormatXRGB8888:
        case kPixelFormatRGB888:
        case kPixelFormatRGB565:
        case kPixelFormatXRGB1555:
            return false;
    }
    ZK_THROW(kMsgSupportAlpha, 561);
}

void PixelFormatConverter::ReserveScratch(uint64 bytes) {
    if (bytes <= capacity) return;
    if (bytes > UINT32_MAX) throw std::bad_alloc();
    // Forget the old block before allocating, so a failed allocation leaves
    // the converter empty rather than pointing at freed memory.
    uint8* old = data;
    data = nullptr;
    capacity = 0;
    ::operator delete[](old, std::align_val_t(64));
    data = static_cast<uint8*>(::operator new[](static_cast<size_t>(bytes), std::align_val_t(64)));
    capacity = static_cast<uint32>(bytes);
}

void PixelFormatConverter::Convert(const void* src, void* dst, int width, int height, int srcPitch, int srcFormat,
                                   int dstPitch, int dstFormat) {
    const uint8* s = static_cast<const uint8*>(src);
    uint8* d = static_cast<uint8*>(dst);
    switch (srcFormat) {
        case kPixelFormatARGB8888:
            IsSupportAlpha(dstFormat);
            ConvertFromARGB8888(s, d, width, height, srcPitch, dstPitch, dstFormat);
            return;
        case kPixelFormatRGB888:
            ConvertFromRGB888(s, d, width, height, srcPitch, dstPitch, dstFormat);
            return;
        case kPixelFormatXRGB8888:
        case kPixelFormatRGB565:
        case kPixelFormatXRGB1555: {
            int scratchPitch = 0;
            if (width >= 1 && height >= 1) {
                ReserveScratch(static_cast<uint64>(width) * static_cast<uint64>(height) * 3);
                // width x height x 3 fits in 32 bits here, so width x 3 does too.
                scratchPitch = width * 3;
                ConvertToRGB888(s, data, width, height, srcPitch, srcFormat, scratchPitch);
            }
            ConvertFromRGB888(data, d, width, height, scratchPitch, dstPitch, dstFormat);
            return;
        }
    }
    IsSupportAlpha(srcFormat);  // throws for every code not handled above
}

void PixelFormatConverter::ConvertFromARGB8888(const uint8* src, uint8* dst, int width, int height, int srcPitch,
                                               int dstPitch, int dstFormat) {
    RowFunction row;
    switch (dstFormat) {
        case kPixelFormatARGB8888:
        case kPixelFormatXRGB8888:
            row = CopyRow4;  // the alpha byte goes into X
            break;
        case kPixelFormatRGB888:
            row = Row4To888;
            break;
        case kPixelFormatRGB565:
            row = Row8888To565;
            break;
        case kPixelFormatXRGB1555:
            row = Row8888To1555;
            break;
        default:
            ZK_THROW(kMsgFromARGB8888, 698);
    }
    ForEachRow(row, src, dst, width, height, srcPitch, dstPitch);
}

void PixelFormatConverter::ConvertFromRGB888(const uint8* src, uint8* dst, int width, int height, int srcPitch,
                                             int dstPitch, int dstFormat) {
    RowFunction row;
    switch (dstFormat) {
        case kPixelFormatARGB8888:
            row = Row888ToARGB;
            break;
        case kPixelFormatXRGB8888:
            row = Row888ToXRGB;
            break;
        case kPixelFormatRGB888:
            row = CopyRow3;
            break;
        case kPixelFormatRGB565:
            row = Row888To565;
            break;
        case kPixelFormatXRGB1555:
            row = Row888To1555;
            break;
        default:
            ZK_THROW(kMsgFromRGB888, 722);
    }
    ForEachRow(row, src, dst, width, height, srcPitch, dstPitch);
}

void PixelFormatConverter::ConvertToRGB888(const uint8* src, uint8* dst, int width, int height, int srcPitch,
                                           int srcFormat, int dstPitch) {
    RowFunction row;
    switch (srcFormat) {
        case kPixelFormatARGB8888:
        case kPixelFormatXRGB8888:
            row = Row4To888;
            break;
        case kPixelFormatRGB888:
            row = CopyRow3;
            break;
        case kPixelFormatRGB565:
            row = Row565To888;
            break;
        case kPixelFormatXRGB1555:
            row = Row1555To888;
            break;
        default:
            ZK_THROW(kMsgToRGB888, 674);
    }
    ForEachRow(row, src, dst, width, height, srcPitch, dstPitch);
}
