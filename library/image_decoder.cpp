// BMP, TGA and PSD decoders. Every size and offset taken from a file is
// combined in 64-bit arithmetic and checked against the bytes available
// before the buffer is sized or a byte is read.
#include "library/image_decoder.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "library/error.h"

static const chr kErrorFile[] = "image_decoder";

static const chr kMsgBMPInvalid[] = "ImageBMPDecoder::Decode() invalid data";
static const chr kMsgBMPPlanes[] = "ImageBMPDecoder::Decode() not support planes";
static const chr kMsgBMPCompression[] = "ImageBMPDecoder::Decode() not support compression";
static const chr kMsgBMPBitCount[] = "ImageBMPDecoder::Decode() not support bit count";
static const chr kMsgBMPNoFile[] = "ImageBMPDecoder::Decode() not supported";

static const chr kMsgTGAInvalid[] = "ImageTGADecoder::Decode() invalid data";
static const chr kMsgTGAColourMap[] = "ImageTGADecoder::Decode() not support colour map type";
static const chr kMsgTGADataType[] = "ImageTGADecoder::Decode() not support data type";
static const chr kMsgTGAOrigin[] = "ImageTGADecoder::Decode() not support origin other than 0";
static const chr kMsgTGABits[] = "ImageTGADecoder::Decode() not support bits per pixel";
static const chr kMsgTGADescriptor[] = "ImageTGADecoder::Decode() not support image descriptor";
static const chr kMsgTGANoFile[] = "ImageTGADecoder::Decode() not supported";

static const chr kMsgPSDInvalid[] = "ImagePSDDecoder::Decode() invalid data";
static const chr kMsgPSDVersion[] = "ImagePSDDecoder::Decode() not support version";
static const chr kMsgPSDChannels[] = "ImagePSDDecoder::Decode() not support channels";
static const chr kMsgPSDDepth[] = "ImagePSDDecoder::Decode() not support depth";
static const chr kMsgPSDMode[] = "ImagePSDDecoder::Decode() not support mode";
static const chr kMsgPSDEncoding[] = "ImagePSDDecoder::Decode() not support encoding";
static const chr kMsgPSDNoFile[] = "ImagePSDDecoder::Decode() not supported";

namespace {

inline uint32 LE16(const uint8* p) { return static_cast<uint32>(p[0]) | static_cast<uint32>(p[1]) << 8; }

inline uint32 LE32(const uint8* p) {
    return static_cast<uint32>(p[0]) | static_cast<uint32>(p[1]) << 8 | static_cast<uint32>(p[2]) << 16 |
           static_cast<uint32>(p[3]) << 24;
}

inline uint32 BE16(const uint8* p) { return static_cast<uint32>(p[0]) << 8 | static_cast<uint32>(p[1]); }

inline uint32 BE32(const uint8* p) {
    return static_cast<uint32>(p[0]) << 24 | static_cast<uint32>(p[1]) << 16 | static_cast<uint32>(p[2]) << 8 |
           static_cast<uint32>(p[3]);
}

void FreePixels(uint8* p) { ::operator delete[](p, std::align_val_t(64)); }

// Writes `count` copies of the `bytes`-byte pixel `value` at `out`.
void FillPixels(uint8* out, const uint8* value, int bytes, int count) {
    if (bytes == 4) {
        uint32 v;
        std::memcpy(&v, value, 4);
        for (int i = 0; i < count; ++i) std::memcpy(out + i * 4, &v, 4);
    } else if (bytes == 2) {
        uint16 v;
        std::memcpy(&v, value, 2);
        for (int i = 0; i < count; ++i) std::memcpy(out + i * 2, &v, 2);
    } else {
        uint8 b = value[0], g = value[1], r = value[2];
        for (int i = 0; i < count; ++i, out += 3) {
            out[0] = b;
            out[1] = g;
            out[2] = r;
        }
    }
}

// PackBits packets are short (at most 128 bytes); whole 16-byte blocks copy
// them faster than a general memcpy or memset of the exact length.
const int kBlock = 16;

inline uint64 RoundUpToBlock(int count) { return (static_cast<uint64>(count) + kBlock - 1) / kBlock * kBlock; }

inline void CopyBlocks(uint8* out, const uint8* in, int count) {
    for (int i = 0; i < count; i += kBlock) std::memcpy(out + i, in + i, kBlock);
}

inline void FillBlocks(uint8* out, uint8 value, int count) {
    uint8 block[kBlock];
    std::memset(block, value, kBlock);
    for (int i = 0; i < count; i += kBlock) std::memcpy(out + i, block, kBlock);
}

// White-matte removal for one colour byte under alpha 0 < a < 255, clamped:
// a colour darker than the matte allows (a file not saved on white) gives 0.
inline uint8 Unmatte(int c, int a) {
    int v = ((c - 255) + a) * 255 / a;
    return static_cast<uint8>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Unmatte for every (alpha, colour) pair, so that the pixel loop does no
// division; rows for alpha 0 and 255 hold the colour unchanged.
struct UnmatteTable {
    uint8 value[256][256];
    UnmatteTable() {
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c) value[a][c] = a == 0 || a == 255 ? static_cast<uint8>(c) : Unmatte(c, a);
    }
};

const UnmatteTable& GetUnmatteTable() {
    static const UnmatteTable table;
    return table;
}

// One output row from the red, green, blue (and alpha) rows of the planes:
// B, G, R bytes, or B, G, R, A words with the colour un-matted.
void InterleaveRow(const uint8* const* rows, int channels, int width, uint8* out) {
    const uint8* r = rows[0];
    const uint8* g = rows[1];
    const uint8* b = rows[2];
    if (channels == 3) {
        int x = 0;
#if defined(__SSE2__)
        // Sixteen pixels at a time through B, G, R, 0 words packed down to
        // three bytes each. The 8-byte stores reach 2 bytes past a group of
        // two pixels, so a pixel must follow the sixteen.
        const __m128i zero = _mm_setzero_si128();
        for (; x + 17 <= width; x += 16) {
            __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
            __m128i vg = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + x));
            __m128i vr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
            __m128i bgLow = _mm_unpacklo_epi8(vb, vg), bgHigh = _mm_unpackhi_epi8(vb, vg);
            __m128i r0Low = _mm_unpacklo_epi8(vr, zero), r0High = _mm_unpackhi_epi8(vr, zero);
            __m128i words[4] = {_mm_unpacklo_epi16(bgLow, r0Low), _mm_unpackhi_epi16(bgLow, r0Low),
                                _mm_unpacklo_epi16(bgHigh, r0High), _mm_unpackhi_epi16(bgHigh, r0High)};
            for (const __m128i& v : words) {
                uint64 pair0 = static_cast<uint64>(_mm_cvtsi128_si64(v));
                uint64 pair1 = static_cast<uint64>(_mm_cvtsi128_si64(_mm_srli_si128(v, 8)));
                pair0 = (pair0 & 0xFFFFFF) | (pair0 >> 32) << 24;
                pair1 = (pair1 & 0xFFFFFF) | (pair1 >> 32) << 24;
                std::memcpy(out, &pair0, 8);
                std::memcpy(out + 6, &pair1, 8);
                out += 12;
            }
        }
#endif
        for (; x + 4 <= width; x += 4, out += 12) {
            uint32 w0 = b[x] | g[x] << 8 | r[x] << 16 | static_cast<uint32>(b[x + 1]) << 24;
            uint32 w1 = g[x + 1] | r[x + 1] << 8 | b[x + 2] << 16 | static_cast<uint32>(g[x + 2]) << 24;
            uint32 w2 = r[x + 2] | b[x + 3] << 8 | g[x + 3] << 16 | static_cast<uint32>(r[x + 3]) << 24;
            std::memcpy(out, &w0, 4);
            std::memcpy(out + 4, &w1, 4);
            std::memcpy(out + 8, &w2, 4);
        }
        for (; x < width; ++x, out += 3) {
            out[0] = b[x];
            out[1] = g[x];
            out[2] = r[x];
        }
        return;
    }
    const uint8* a = rows[3];
    const UnmatteTable& t = GetUnmatteTable();
    int x = 0;
#if defined(__SSE2__)
    // Sixteen pixels at a time; those whose alphas are all 0 or 255 need no
    // un-matting and are interleaved with vector unpacks.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi8(-1);
    while (x + 16 <= width) {
        __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        __m128i binary = _mm_or_si128(_mm_cmpeq_epi8(va, zero), _mm_cmpeq_epi8(va, full));
        if (_mm_movemask_epi8(binary) != 0xFFFF) {
            for (int k = 0; k < 16; ++k, ++x, out += 4) {
                const uint8* u = t.value[a[x]];
                uint32 v = static_cast<uint32>(u[b[x]]) | static_cast<uint32>(u[g[x]]) << 8 |
                           static_cast<uint32>(u[r[x]]) << 16 | static_cast<uint32>(a[x]) << 24;
                std::memcpy(out, &v, 4);
            }
            continue;
        }
        __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        __m128i vg = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + x));
        __m128i vr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
        __m128i bgLow = _mm_unpacklo_epi8(vb, vg), bgHigh = _mm_unpackhi_epi8(vb, vg);
        __m128i raLow = _mm_unpacklo_epi8(vr, va), raHigh = _mm_unpackhi_epi8(vr, va);
        __m128i* o = reinterpret_cast<__m128i*>(out);
        _mm_storeu_si128(o, _mm_unpacklo_epi16(bgLow, raLow));
        _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLow, raLow));
        _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHigh, raHigh));
        _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHigh, raHigh));
        x += 16;
        out += 64;
    }
#endif
    for (; x + 8 <= width; x += 8, out += 32) {
        // Eight alphas that are all 0 or 255 need no un-matting: every byte
        // equals its own bits shifted by one.
        uint64 alphas;
        std::memcpy(&alphas, a + x, 8);
        const uint64 low7 = 0x7F7F7F7F7F7F7F7Full;
        if ((alphas & low7) == ((alphas >> 1) & low7)) {
            for (int k = 0; k < 8; ++k) {
                uint32 v = static_cast<uint32>(b[x + k]) | static_cast<uint32>(g[x + k]) << 8 |
                           static_cast<uint32>(r[x + k]) << 16 | static_cast<uint32>(a[x + k]) << 24;
                std::memcpy(out + 4 * k, &v, 4);
            }
            continue;
        }
        for (int k = 0; k < 8; ++k) {
            const uint8* u = t.value[a[x + k]];
            uint32 v = static_cast<uint32>(u[b[x + k]]) | static_cast<uint32>(u[g[x + k]]) << 8 |
                       static_cast<uint32>(u[r[x + k]]) << 16 | static_cast<uint32>(a[x + k]) << 24;
            std::memcpy(out + 4 * k, &v, 4);
        }
    }
    for (; x < width; ++x, out += 4) {
        const uint8* u = t.value[a[x]];
        uint32 v = static_cast<uint32>(u[b[x]]) | static_cast<uint32>(u[g[x]]) << 8 |
                   static_cast<uint32>(u[r[x]]) << 16 | static_cast<uint32>(a[x]) << 24;
        std::memcpy(out, &v, 4);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// ImageDecoder

ImageDecoder::ImageDecoder() : image{nullptr, 0, 0, 0, 0, kPixelFormatNone} {}

ImageDecoder::~ImageDecoder() {
    FreePixels(image.pixels);
    image.pixels = nullptr;
    image.capacity = 0;
}

void ImageDecoder::GetImage(void** pixels, int* width, int* height, int* pitch, int* format) {
    if (pixels) *pixels = image.pixels;
    if (width) *width = image.width;
    if (height) *height = image.height;
    if (pitch) *pitch = image.pitch;
    if (format) *format = image.format;
}

void ImageDecoder::Release() {}

void ImageDecoder::PrepareImage(uint64 width, uint64 height, int format, const chr* invalid, int invalidLine) {
    uint64 pitch = width * static_cast<uint64>(PixelFormatConverter::GetBytePerPixel(format));
    if (pitch > INT32_MAX || height > INT32_MAX) ZK_THROW(invalid, invalidLine);
    uint64 needed = pitch * height;
    if (needed > UINT32_MAX) ZK_THROW(invalid, invalidLine);
    if (needed > image.capacity) {
        // Forget the old buffer first: a failed allocation leaves an empty
        // record, never a pointer to freed memory.
        uint8* old = image.pixels;
        image.pixels = nullptr;
        image.capacity = 0;
        FreePixels(old);
        image.pixels = static_cast<uint8*>(::operator new[](static_cast<size_t>(needed), std::align_val_t(64)));
        image.capacity = static_cast<uint32>(needed);
    }
    image.width = static_cast<int32>(width);
    image.height = static_cast<int32>(height);
    image.pitch = static_cast<int32>(pitch);
    image.format = format;
}

// ---------------------------------------------------------------------------
// BMP: BITMAPFILEHEADER (14 bytes) + BITMAPINFOHEADER (>= 40), 24-bit BI_RGB,
// rows bottom-up, each padded to a multiple of 4 bytes.

void ImageBMPDecoder::Decode(const chr*, int) { ZK_THROW(kMsgBMPNoFile, 138); }

void ImageBMPDecoder::Decode(const uint8* data, uint32 size, int) {
    if (size < 54) ZK_THROW(kMsgBMPInvalid, 71);
    if (data[0] != 'B' || data[1] != 'M' || LE32(data + 6) != 0 || LE32(data + 2) > size || LE32(data + 14) < 40) {
        ZK_THROW(kMsgBMPInvalid, 81);
    }
    if (LE16(data + 26) != 1) ZK_THROW(kMsgBMPPlanes, 86);
    if ((LE32(data + 30) & 0xFFFF) != 0) ZK_THROW(kMsgBMPCompression, 91);
    uint64 width = LE32(data + 18);
    int32 height = static_cast<int32>(LE32(data + 22));
    // Top-down (negative height) and empty bitmaps share this message.
    if (height < 1) ZK_THROW(kMsgBMPCompression, 101);
    if (LE16(data + 28) != 24) ZK_THROW(kMsgBMPBitCount, 111);

    uint64 offset = LE32(data + 10);
    uint64 rowBytes = width * 3;
    uint64 stride = (rowBytes + 3) & ~static_cast<uint64>(3);
    if (stride > size || offset + stride * static_cast<uint64>(height) > size) ZK_THROW(kMsgBMPInvalid);

    PrepareImage(width, static_cast<uint64>(height), kPixelFormatRGB888, kMsgBMPInvalid, __LINE__);
    if (rowBytes == 0) return;  // no rows to copy, however many the header counts
    const uint8* row = data + offset;
    for (int32 r = height - 1; r >= 0; --r, row += stride) {
        std::memcpy(image.pixels + static_cast<size_t>(r) * image.pitch, row, static_cast<size_t>(rowBytes));
    }
}

// ---------------------------------------------------------------------------
// TGA: 18-byte header, ID field, then pixels (type 2 raw, type 10 packets).
// A run-length packet may cross the end of a row: the pixels form one stream
// of width x height, cut into rows; what a packet holds past the last pixel
// is ignored.

void ImageTGADecoder::Decode(const chr*, int) { ZK_THROW(kMsgTGANoFile, 502); }

void ImageTGADecoder::Decode(const uint8* data, uint32 size, int) {
    if (size < 18) ZK_THROW(kMsgTGAInvalid, 410);
    if (data[1] != 0) ZK_THROW(kMsgTGAColourMap, 415);
    uint8 type = data[2];
    if (type != 2 && type != 10) ZK_THROW(kMsgTGADataType, 420);
    if (LE16(data + 8) != 0 || LE16(data + 10) != 0) ZK_THROW(kMsgTGAOrigin, 425);
    uint8 depth = data[16];
    if (depth != 16 && depth != 24 && depth != 32) ZK_THROW(kMsgTGABits, 430);
    uint8 descriptor = data[17];
    if (descriptor & 0x10) ZK_THROW(kMsgTGADescriptor, 435);

    int width = static_cast<int>(LE16(data + 12));
    int height = static_cast<int>(LE16(data + 14));
    int b = depth / 8;
    int format = depth == 16 ? kPixelFormatXRGB1555 : depth == 24 ? kPixelFormatRGB888 : kPixelFormatARGB8888;
    bool topDown = (descriptor & 0x20) != 0;
    uint64 pos = 18 + static_cast<uint64>(data[0]);
    uint64 pixels = static_cast<uint64>(width) * static_cast<uint64>(height);

    // Least number of bytes the pixel data can take: the raw rows, or one
    // packet of the longest run (1 + b bytes) per 128 pixels.
    uint64 least = type == 2 ? pixels * b : (pixels + 127) / 128 * (1 + b);
    if (pixels > 0 && pos + least > size) ZK_THROW(kMsgTGAInvalid);
    PrepareImage(width, height, format, kMsgTGAInvalid, __LINE__);
    if (pixels == 0) return;

    size_t rowBytes = static_cast<size_t>(width) * b;
    auto outputRow = [&](int r) { return image.pixels + static_cast<size_t>(topDown ? r : height - 1 - r) * rowBytes; };

    if (type == 2) {
        for (int r = 0; r < height; ++r, pos += rowBytes) std::memcpy(outputRow(r), data + pos, rowBytes);
        return;
    }

    int left = 0;  // pixels of the current packet not yet written
    bool run = false;
    uint8 value[4] = {0, 0, 0, 0};
    for (int r = 0; r < height; ++r) {
        uint8* out = outputRow(r);
        int x = 0;
        while (x < width) {
            if (left == 0) {
                if (pos >= size) ZK_THROW(kMsgTGAInvalid);
                uint8 h = data[pos++];
                left = (h & 0x7F) + 1;
                run = (h & 0x80) != 0;
                if (run) {
                    if (pos + b > size) ZK_THROW(kMsgTGAInvalid);
                    std::memcpy(value, data + pos, b);
                    pos += b;
                }
            }
            int n = left < width - x ? left : width - x;
            if (run) {
                FillPixels(out + static_cast<size_t>(x) * b, value, b, n);
            } else {
                size_t bytes = static_cast<size_t>(n) * b;
                if (pos + bytes > size) ZK_THROW(kMsgTGAInvalid);
                std::memcpy(out + static_cast<size_t>(x) * b, data + pos, bytes);
                pos += bytes;
            }
            x += n;
            left -= n;
        }
    }
}

// ---------------------------------------------------------------------------
// PSD: 26-byte header, colour-mode data (must be empty), image resources,
// layer and mask section, then the merged image as planar channels.

void ImagePSDDecoder::Decode(const chr*, int) { ZK_THROW(kMsgPSDNoFile, 350); }

void ImagePSDDecoder::Decode(const uint8* data, uint32 size, int) {
    if (size < 34) ZK_THROW(kMsgPSDInvalid, 195);
    if (std::memcmp(data, "8BPS", 4) != 0) ZK_THROW(kMsgPSDInvalid, 203);
    if (BE16(data + 4) != 1) ZK_THROW(kMsgPSDVersion, 208);
    for (int i = 6; i < 12; ++i) {
        if (data[i] != 0) ZK_THROW(kMsgPSDInvalid, 215);
    }
    uint32 channels = BE16(data + 12);
    if (channels < 3 || channels > 255) ZK_THROW(kMsgPSDChannels, 220);
    uint64 height = BE32(data + 14);
    uint64 width = BE32(data + 18);
    if (BE16(data + 22) != 8) ZK_THROW(kMsgPSDDepth, 225);
    if (BE16(data + 24) != 3) ZK_THROW(kMsgPSDMode, 230);
    if (BE32(data + 26) != 0) ZK_THROW(kMsgPSDInvalid, 236);

    uint64 resources = BE32(data + 30);
    if (size < resources + 38) ZK_THROW(kMsgPSDInvalid, 257);
    uint64 layers = BE32(data + 34 + resources);
    uint64 compressionAt = 34 + resources + 4 + layers;
    if (size < compressionAt + 2) ZK_THROW(kMsgPSDInvalid, 263);
    uint32 compression = BE16(data + compressionAt);
    if (compression != 0 && compression != 1) ZK_THROW(kMsgPSDEncoding, 269);
    uint64 pos = compressionAt + 2;

    int decoded = channels == 3 ? 3 : 4;  // further channels are ignored
    int format = decoded == 3 ? kPixelFormatRGB888 : kPixelFormatARGB8888;
    uint64 plane = width * height;

    if (compression == 0) {
        if (plane > size || pos + plane * decoded > size) ZK_THROW(kMsgPSDInvalid, 342);
        PrepareImage(width, height, format, kMsgPSDInvalid, 342);
        if (plane == 0) return;  // no pixels, however many rows the header counts
        const uint8* rows[4];
        for (int c = 0; c < decoded; ++c) rows[c] = data + pos + static_cast<size_t>(plane) * c;
        for (int32 y = 0; y < image.height; ++y) {
            InterleaveRow(rows, decoded, image.width, image.pixels + static_cast<size_t>(y) * image.pitch);
            for (int c = 0; c < decoded; ++c) rows[c] += image.width;
        }
        return;
    }

    uint64 tableAt = pos;
    pos += static_cast<uint64>(channels) * height * 2;
    if (size < pos) ZK_THROW(kMsgPSDInvalid, 276);
    // Where each decoded channel's first row starts: the running sum of the
    // counts (the compressed rows follow channel by channel).
    uint64 rowAt[4];
    uint64 at = pos;
    for (int c = 0; c < decoded; ++c) {
        rowAt[c] = at;
        for (uint64 y = 0; y < height; ++y) at += BE16(data + tableAt + (c * height + y) * 2);
    }
    // The last decoded row starts furthest on and needs at least one 2-byte
    // packet per 128 pixels. Checking it first keeps a short file from sizing
    // a large buffer.
    if (height > 0 && width > 0) {
        uint64 last = at - BE16(data + tableAt + (static_cast<uint64>(decoded) * height - 1) * 2);
        if (last + (width + 127) / 128 * 2 > size) ZK_THROW(kMsgPSDInvalid, 342);
    }
    PrepareImage(width, height, format, kMsgPSDInvalid, 342);
    if (plane == 0) return;
    int w = image.width;
    // One row per decoded channel, each followed by kBlock spare bytes: the
    // packets are copied and filled in whole blocks, which may run past
    // their end (never past the spare bytes).
    const size_t rowStride = static_cast<size_t>(w) + kBlock;
    std::vector<uint8> rowBuffer(rowStride * decoded);
    const uint8* rows[4];
    for (int c = 0; c < decoded; ++c) rows[c] = rowBuffer.data() + rowStride * c;
    for (int32 y = 0; y < image.height; ++y) {
        for (int c = 0; c < decoded; ++c) {
            uint64 p = rowAt[c];
            rowAt[c] += BE16(data + tableAt + (c * height + y) * 2);
            uint8* out = rowBuffer.data() + rowStride * c;
            // A row ends at width pixels; a packet that passes the end is cut.
            int x = 0;
            while (x < w) {
                if (p >= size) ZK_THROW(kMsgPSDInvalid, 342);
                int n = static_cast<int8>(data[p++]);
                if (n >= 0) {
                    int count = n + 1 < w - x ? n + 1 : w - x;
                    if (p + count > size) ZK_THROW(kMsgPSDInvalid, 342);
                    if (p + RoundUpToBlock(count) <= size) {
                        CopyBlocks(out + x, data + p, count);
                    } else {
                        std::memcpy(out + x, data + p, static_cast<size_t>(count));
                    }
                    p += n + 1;
                    x += count;
                } else if (n != -128) {
                    if (p >= size) ZK_THROW(kMsgPSDInvalid, 342);
                    int count = 1 - n < w - x ? 1 - n : w - x;
                    FillBlocks(out + x, data[p++], count);
                    x += count;
                }
            }
        }
        InterleaveRow(rows, decoded, w, image.pixels + static_cast<size_t>(y) * image.pitch);
    }
}
