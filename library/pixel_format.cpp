// Pixel layout conversion: one row loop per (source, target) pair. The rule
// converts sources ARGB8888 and RGB888 straight into the target and the other
// sources through RGB888; for those the two steps are fused into one loop of
// the same result, and the scratch block is kept sized for the RGB888 copy.
#include "library/pixel_format.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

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

// Four RGB888 pixels (12 bytes) as 0x00RRGGBB words, and back. Used only
// where a row has at least four pixels, so never on a pixel converted in place.
inline void Load4RGB888(const uint8* p, uint32* q) {
    uint32 w0 = Load32(p), w1 = Load32(p + 4), w2 = Load32(p + 8);
    q[0] = w0 & 0xFFFFFF;
    q[1] = (w0 >> 24 | w1 << 8) & 0xFFFFFF;
    q[2] = (w1 >> 16 | w2 << 16) & 0xFFFFFF;
    q[3] = w2 >> 8;
}

inline void Store4RGB888(uint8* p, const uint32* q) {
    Store32(p, q[0] | q[1] << 24);
    Store32(p + 4, q[1] >> 8 | q[2] << 16);
    Store32(p + 8, q[2] >> 16 | q[3] << 8);
}

inline void StoreRGB888(uint8* p, uint32 v) {
    p[0] = static_cast<uint8>(v);
    p[1] = static_cast<uint8>(v >> 8);
    p[2] = static_cast<uint8>(v >> 16);
}

// 16-bit words widened to 0x00RRGGBB: no bit replication.
inline uint32 WidenRGB565(uint32 w) { return (w & 0x1F) << 3 | ((w >> 5) & 0x3F) << 10 | (w >> 11) << 19; }

inline uint32 WidenXRGB1555(uint32 w) { return (w & 0x1F) << 3 | ((w >> 5) & 0x1F) << 11 | ((w >> 10) & 0x1F) << 19; }

void CopyRow4(const uint8* src, uint8* dst, int width) {
    std::memmove(dst, src, static_cast<size_t>(width) * 4);
}

void CopyRow3(const uint8* src, uint8* dst, int width) {
    std::memmove(dst, src, static_cast<size_t>(width) * 3);
}

// ARGB8888 or XRGB8888 -> RGB888: the fourth byte is dropped.
void Row4To888(const uint8* src, uint8* dst, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 16, dst += 12) {
        uint32 q[4] = {Load32(src), Load32(src + 4), Load32(src + 8), Load32(src + 12)};
        for (uint32& v : q) v &= 0xFFFFFF;
        Store4RGB888(dst, q);
    }
    for (; x < width; ++x, src += 4, dst += 3) StoreRGB888(dst, Load32(src));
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
        uint32 q[4];
        Load4RGB888(src, q);
        for (int k = 0; k < 4; ++k) Store32(dst + 4 * k, q[k] | 0xFF000000u);
    }
    for (; x < width; ++x, src += 3, dst += 4) Store32(dst, LoadRGB888(src) | 0xFF000000u);
}

// The fourth target byte is not written.
void Row888ToXRGB(const uint8* src, uint8* dst, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 12, dst += 16) {
        uint32 q[4];
        Load4RGB888(src, q);
        for (int k = 0; k < 4; ++k) Store32(dst + 4 * k, (Load32(dst + 4 * k) & 0xFF000000u) | q[k]);
    }
    for (; x < width; ++x, src += 3, dst += 4) {
        uint32 v = LoadRGB888(src);
        StoreRGB888(dst, v);
    }
}

void Row888To565(const uint8* src, uint8* dst, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 12, dst += 8) {
        uint32 q[4];
        Load4RGB888(src, q);
        for (int k = 0; k < 4; ++k) Store16(dst + 2 * k, PackRGB565(q[k]));
    }
    for (; x < width; ++x, src += 3, dst += 2) Store16(dst, PackRGB565(LoadRGB888(src)));
}

void Row888To1555(const uint8* src, uint8* dst, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 12, dst += 8) {
        uint32 q[4];
        Load4RGB888(src, q);
        for (int k = 0; k < 4; ++k) Store16(dst + 2 * k, PackXRGB1555(q[k]));
    }
    for (; x < width; ++x, src += 3, dst += 2) Store16(dst, PackXRGB1555(LoadRGB888(src)));
}

void Row565To888(const uint8* src, uint8* dst, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 8, dst += 12) {
        uint32 q[4];
        for (int k = 0; k < 4; ++k) q[k] = WidenRGB565(Load16(src + 2 * k));
        Store4RGB888(dst, q);
    }
    for (; x < width; ++x, src += 2, dst += 3) StoreRGB888(dst, WidenRGB565(Load16(src)));
}

void Row1555To888(const uint8* src, uint8* dst, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 8, dst += 12) {
        uint32 q[4];
        for (int k = 0; k < 4; ++k) q[k] = WidenXRGB1555(Load16(src + 2 * k));
        Store4RGB888(dst, q);
    }
    for (; x < width; ++x, src += 2, dst += 3) StoreRGB888(dst, WidenXRGB1555(Load16(src)));
}

// The sources that the conversion rule takes through RGB888 (XRGB8888,
// RGB565, XRGB1555), converted in one pass with the same result: RGB888
// holds every bit these sources carry, so the two steps fuse exactly.
template <class Op>
inline void Map32To32(const uint8* src, uint8* dst, int width, Op op) {
    for (int x = 0; x < width; ++x) Store32(dst + 4 * x, op(Load32(src + 4 * x), Load32(dst + 4 * x)));
}

template <class Op>
inline void Map16To32(const uint8* src, uint8* dst, int width, Op op) {
    for (int x = 0; x < width; ++x) Store32(dst + 4 * x, op(Load16(src + 2 * x), Load32(dst + 4 * x)));
}

template <class Op>
inline void Map16To16(const uint8* src, uint8* dst, int width, Op op) {
    for (int x = 0; x < width; ++x) Store16(dst + 2 * x, static_cast<uint16>(op(Load16(src + 2 * x))));
}

// XRGB8888 targets keep their X byte: the rule writes only B, G and R.
void RowXRGBToARGB(const uint8* src, uint8* dst, int width) {
    Map32To32(src, dst, width, [](uint32 s, uint32) { return s | 0xFF000000u; });
}

void RowXRGBToXRGB(const uint8* src, uint8* dst, int width) {
    Map32To32(src, dst, width, [](uint32 s, uint32 d) { return (d & 0xFF000000u) | (s & 0xFFFFFF); });
}

void Row565ToARGB(const uint8* src, uint8* dst, int width) {
    Map16To32(src, dst, width, [](uint32 s, uint32) { return WidenRGB565(s) | 0xFF000000u; });
}

void Row565ToXRGB(const uint8* src, uint8* dst, int width) {
    Map16To32(src, dst, width, [](uint32 s, uint32 d) { return (d & 0xFF000000u) | WidenRGB565(s); });
}

void Row1555ToARGB(const uint8* src, uint8* dst, int width) {
    Map16To32(src, dst, width, [](uint32 s, uint32) { return WidenXRGB1555(s) | 0xFF000000u; });
}

void Row1555ToXRGB(const uint8* src, uint8* dst, int width) {
    Map16To32(src, dst, width, [](uint32 s, uint32 d) { return (d & 0xFF000000u) | WidenXRGB1555(s); });
}

void Row565To565(const uint8* src, uint8* dst, int width) {
    std::memmove(dst, src, static_cast<size_t>(width) * 2);  // 5-6-5 survives RGB888 unchanged
}

void Row565To1555(const uint8* src, uint8* dst, int width) {
    Map16To16(src, dst, width, [](uint32 s) { return PackXRGB1555(WidenRGB565(s)); });
}

void Row1555To565(const uint8* src, uint8* dst, int width) {
    Map16To16(src, dst, width, [](uint32 s) { return PackRGB565(WidenXRGB1555(s)); });
}

void Row1555To1555(const uint8* src, uint8* dst, int width) {
    Map16To16(src, dst, width, [](uint32 s) { return s & 0x7FFF; });  // bit 15 is written 0
}

// Row loop per pair; null for a code outside 0..4.
RowFunction RowFromARGB8888(int dstFormat) {
    switch (dstFormat) {
        case kPixelFormatARGB8888:
        case kPixelFormatXRGB8888:
            return CopyRow4;  // the alpha byte goes into X
        case kPixelFormatRGB888:
            return Row4To888;
        case kPixelFormatRGB565:
            return Row8888To565;
        case kPixelFormatXRGB1555:
            return Row8888To1555;
    }
    return nullptr;
}

RowFunction RowFromRGB888(int dstFormat) {
    switch (dstFormat) {
        case kPixelFormatARGB8888:
            return Row888ToARGB;
        case kPixelFormatXRGB8888:
            return Row888ToXRGB;
        case kPixelFormatRGB888:
            return CopyRow3;
        case kPixelFormatRGB565:
            return Row888To565;
        case kPixelFormatXRGB1555:
            return Row888To1555;
    }
    return nullptr;
}

RowFunction RowToRGB888(int srcFormat) {
    switch (srcFormat) {
        case kPixelFormatARGB8888:
        case kPixelFormatXRGB8888:
            return Row4To888;
        case kPixelFormatRGB888:
            return CopyRow3;
        case kPixelFormatRGB565:
            return Row565To888;
        case kPixelFormatXRGB1555:
            return Row1555To888;
    }
    return nullptr;
}

// Source 1, 3 or 4 to a valid target: the fused loop.
RowFunction RowThroughRGB888(int srcFormat, int dstFormat) {
    static const RowFunction kRows[3][5] = {
        {RowXRGBToARGB, RowXRGBToXRGB, Row4To888, Row8888To565, Row8888To1555},
        {Row565ToARGB, Row565ToXRGB, Row565To888, Row565To565, Row565To1555},
        {Row1555ToARGB, Row1555ToXRGB, Row1555To888, Row1555To565, Row1555To1555},
    };
    int from = srcFormat == kPixelFormatXRGB8888 ? 0 : srcFormat == kPixelFormatRGB565 ? 1 : 2;
    return kRows[from][dstFormat];
}

// Rows packed back to back on both sides (pitch = width x bytes per pixel)
// form one long row.
void ForEachRow(RowFunction row, const uint8* src, uint8* dst, int width, int height, int srcPitch, int dstPitch,
                int srcBytes, int dstBytes) {
    if (width < 1 || height < 1) return;
    int64 pixels = static_cast<int64>(width) * height;
    if (height > 1 && pixels <= INT32_MAX && static_cast<int64>(srcPitch) == static_cast<int64>(width) * srcBytes &&
        static_cast<int64>(dstPitch) == static_cast<int64>(width) * dstBytes) {
        row(src, dst, static_cast<int>(pixels));
        return;
    }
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
                // The scratch is sized for the RGB888 copy of the rectangle
                // whichever way the rows are converted.
                ReserveScratch(static_cast<uint64>(width) * static_cast<uint64>(height) * 3);
                // width x height x 3 fits in 32 bits here, so width x 3 does too.
                scratchPitch = width * 3;
                if (RowFromRGB888(dstFormat)) {
                    ForEachRow(RowThroughRGB888(srcFormat, dstFormat), s, d, width, height, srcPitch, dstPitch,
                               GetBytePerPixel(srcFormat), GetBytePerPixel(dstFormat));
                    return;
                }
                ConvertToRGB888(s, data, width, height, srcPitch, srcFormat, scratchPitch);
            }
            ConvertFromRGB888(data, d, width, height, scratchPitch, dstPitch, dstFormat);  // throws for a bad target
            return;
        }
    }
    IsSupportAlpha(srcFormat);  // throws for every code not handled above
}

void PixelFormatConverter::ConvertFromARGB8888(const uint8* src, uint8* dst, int width, int height, int srcPitch,
                                               int dstPitch, int dstFormat) {
    RowFunction row = RowFromARGB8888(dstFormat);
    if (!row) ZK_THROW(kMsgFromARGB8888, 698);
    ForEachRow(row, src, dst, width, height, srcPitch, dstPitch, 4, GetBytePerPixel(dstFormat));
}

void PixelFormatConverter::ConvertFromRGB888(const uint8* src, uint8* dst, int width, int height, int srcPitch,
                                             int dstPitch, int dstFormat) {
    RowFunction row = RowFromRGB888(dstFormat);
    if (!row) ZK_THROW(kMsgFromRGB888, 722);
    ForEachRow(row, src, dst, width, height, srcPitch, dstPitch, 3, GetBytePerPixel(dstFormat));
}

void PixelFormatConverter::ConvertToRGB888(const uint8* src, uint8* dst, int width, int height, int srcPitch,
                                           int srcFormat, int dstPitch) {
    RowFunction row = RowToRGB888(srcFormat);
    if (!row) ZK_THROW(kMsgToRGB888, 674);
    ForEachRow(row, src, dst, width, height, srcPitch, dstPitch, GetBytePerPixel(srcFormat), 3);
}
