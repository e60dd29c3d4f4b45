// Triangle rasterization: snapped vertices, integer edge functions with the
// top-left rule, affine attribute planes; spans per row (fast) or a per-pixel
// test over the bounding box (reference).
#include <math.h>
#include <string.h>

#include <algorithm>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "raster/raster_internal.h"

namespace zk_raster {
namespace {

// Vertices beyond this many pixels from the origin are not drawn: it keeps
// every edge-function product inside 64 bits.
constexpr double kMaxCoordinate = 1 << 20;

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

struct Edge {
    int64_t dx, dy;  // b - a in 1/256 pixel
    int64_t ax, ay;
    int64_t bias;    // 0 on a top or left edge, else 1: E must reach it
    // E at pixel (x, y) (centre at integers), in 1/65536 square pixel.
    int64_t At(int64_t x, int64_t y) const { return dx * (y * 256 - ay) - dy * (x * 256 - ax); }
};

struct Setup {
    Edge edge[3];
    int minX, maxX, minY, maxY;  // inclusive, clipped
    bool textured = false, linear = false;
    Plane s, t;
    // The row-invariant terms of SRow and TRow: the planes' x derivatives at
    // their fine step and times minX, taken once per triangle.
    int64_t sStep = 0, tStep = 0;
    double sAtMinX = 0, tAtMinX = 0;
    bool flatColour = true;
    uint32_t colour = 0;
    Plane channel[4];  // a, r, g, b
};

// A position in 1/256 pixel, rounded to nearest (ties to even, as llrint in
// the default rounding mode); |v| <= kMaxCoordinate keeps it far inside 64
// bits.
ZK_RASTER_INLINE int64_t Snap(float v) {
#if defined(__SSE2__)
    return (int64_t)_mm_cvtsd_si64(_mm_set_sd((double)v * 256.0));
#else
    return (int64_t)llrint((double)v * 256.0);
#endif
}

Plane MakePlane(const double* x, const double* y, double f0, double f1, double f2) {
    Plane p;
    double d = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    p.dx = ((f1 - f0) * (y[2] - y[0]) - (f2 - f0) * (y[1] - y[0])) / d;
    p.dy = ((f2 - f0) * (x[1] - x[0]) - (f1 - f0) * (x[2] - x[0])) / d;
    p.c = f0 - p.dx * x[0] - p.dy * y[0];
    return p;
}

// Texture coordinates along row y (RowCoord): the plane's value at minX,
// (c + dy x y) + dx x minX, and the fine x step, from the cached terms.
RowCoord SRow(const Setup& su, int y) {
    RowCoord r;
    r.originX = su.minX;
    r.start = RowCoord::Fine(su.s.Row(y) + su.sAtMinX);
    r.step = su.sStep;
    return r;
}
RowCoord TRow(const Setup& su, int y) {
    RowCoord r;
    r.originX = su.minX;
    r.start = RowCoord::Fine(su.t.Row(y) + su.tAtMinX);
    r.step = su.tStep;
    return r;
}

inline uint32_t ColourAt(const Setup& su, int x, const double* rowBase) {
    if (su.flatColour) return su.colour;
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        double v = rowBase[k] + su.channel[k].dx * x;
        long q = lrint(v);
        if (q < 0) q = 0;
        if (q > 255) q = 255;
        out |= (uint32_t)q << (24 - 8 * k);
    }
    return out;
}

// Shades pixels [x0, x1] of row y with the general per-pixel pipeline.
void ShadeSpanGeneral(const Surface& target, const State& st, const Setup& su, int y, int x0, int x1) {
    RowCoord sc = SRow(su, y), tc = TRow(su, y);
    double rowBase[4];
    for (int k = 0; k < 4; ++k) rowBase[k] = su.channel[k].Row(y);
    int64_t half = su.linear ? 128 : 0;
    for (int x = x0; x <= x1; ++x) {
        int64_t s = 0, t = 0;
        if (su.textured) {
            s = sc.At(x) - half;
            t = tc.At(x) - half;
        }
        ShadePixel(target, st, su.linear, x, y, s, t, ColourAt(su, x, rowBase));
    }
}

// The stage-0 result equals the texel when the diffuse colour is opaque white.
bool CombinerPassesTexel(const State& st) {
    auto isTexDiffuse = [](uint8_t a1, uint8_t a2) {
        return ((a1 & 0xF) == kArgTexture && (a2 & 0xF) != kArgTexture) ||
               ((a2 & 0xF) == kArgTexture && (a1 & 0xF) != kArgTexture);
    };
    bool colourOk = (st.colorOp == kOpModulate && isTexDiffuse(st.colorArg1, st.colorArg2)) ||
                    (st.colorOp == kOpSelectArg1 && (st.colorArg1 & 0xF) == kArgTexture) ||
                    (st.colorOp == kOpSelectArg2 && (st.colorArg2 & 0xF) == kArgTexture);
    bool alphaOk = (st.alphaOp == kOpModulate && isTexDiffuse(st.alphaArg1, st.alphaArg2)) ||
                   (st.alphaOp == kOpSelectArg1 && (st.alphaArg1 & 0xF) == kArgTexture) ||
                   (st.alphaOp == kOpSelectArg2 && (st.alphaArg2 & 0xF) == kArgTexture);
    return colourOk && alphaOk;
}

bool IsNormalBlend(const State& st) {
    return st.blendEnable && st.srcBlend == kBlendSrcAlpha && st.destBlend == kBlendInvSrcAlpha;
}

ZK_RASTER_INLINE uint32_t NormalBlend(uint32_t src, uint32_t dst) {
    uint32_t a = src >> 24;
    if (a == 255) return src;  // alpha too: 255^2 + da x 0 = 255
#if defined(__SSE2__)
    // Div255(s x a + d x (255 - a)) per channel: madd pairs (s, d) with
    // (a, 255 - a) into 32-bit lanes.
    const __m128i zero = _mm_setzero_si128();
    __m128i s16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128((int)src), zero);
    __m128i d16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128((int)dst), zero);
    __m128i x = _mm_madd_epi16(_mm_unpacklo_epi16(s16, d16), _mm_set1_epi32((int)(a | ((255 - a) << 16))));
    x = _mm_add_epi32(x, _mm_set1_epi32(128));
    x = _mm_srli_epi32(_mm_add_epi32(x, _mm_srli_epi32(x, 8)), 8);
    x = _mm_packs_epi32(x, x);
    return (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(x, x));
#else
    // Div255(s x a + d x (255 - a)) per channel, two channels per 64-bit word.
    const uint64_t ia = 255 - a, mask = 0x000000FF000000FFull, half = 0x0000008000000080ull;
    auto lanes = [](uint32_t c, int shift) {
        return (uint64_t)((c >> shift) & 0xFF) | ((uint64_t)((c >> (shift + 16)) & 0xFF) << 32);
    };
    uint64_t lo = lanes(src, 0) * a + lanes(dst, 0) * ia + half;
    uint64_t hi = lanes(src, 8) * a + lanes(dst, 8) * ia + half;
    lo = ((lo + ((lo >> 8) & 0x000000FF000000FFull)) >> 8) & mask;
    hi = ((hi + ((hi >> 8) & 0x000000FF000000FFull)) >> 8) & mask;
    return (uint32_t)(lo & 0xFF) | (uint32_t)((lo >> 32) << 16) | (uint32_t)((hi & 0xFF) << 8) |
           (uint32_t)((hi >> 32) << 24);
#endif
}

// Texels of `tex` reach a `target` pixel as their bytes: the same format,
// no ignored bits, and stored (no blend, or the normal blend of texels
// without alpha, which read alpha 255). Tinted texels are not.
ZK_RASTER_INLINE bool StoresTexelBytes(PixelFormat tex, PixelFormat target, bool blend, bool normal) {
    return tex == target && !HasIgnoredBits(tex) && (!blend || (normal && tex != kA8R8G8B8));
}

// Unscaled, unrotated, point-sampled texture copy: texel (c_s + x, c_t + y).
// Valid when the planes are exact integer translations.
void CopySpan(const Surface& target, const State& st, const Setup& su, int y, int x0, int x1, bool passTexel) {
    const Surface& tex = *st.texture;
    int64_t ty = (int64_t)(su.t.c + (double)y);
    int ry = WrapIndex(ReduceIndex(ty, tex.height), tex.height, st.addressV);
    int64_t sx0 = (int64_t)su.s.c;
    const uint8_t* texRow = tex.bits + (size_t)ry * tex.pitch;
    int tb = BytesPerPixel(tex.format), db = BytesPerPixel(target.format);
    uint8_t* out = target.bits + (size_t)y * target.pitch;
    bool normal = IsNormalBlend(st);
    bool skipClear = !HasIgnoredBits(target.format);  // leaving a pixel equals rewriting it
    bool storeBytes = passTexel && StoresTexelBytes(tex.format, target.format, st.blendEnable, normal);
    int x = x0;
    while (x <= x1) {
        int64_t sx = sx0 + x;
        int rx = WrapIndex(ReduceIndex(sx, tex.width), tex.width, st.addressU);
        // Run of texels without wrapping.
        int run = x1 - x + 1;
        if (st.addressU == kAddressWrap || st.addressU == kAddressMirror) {
            if (st.addressU == kAddressMirror) run = 1;
            else if (run > tex.width - rx) run = tex.width - rx;
        } else if (rx == 0 || rx == tex.width - 1) {
            run = 1;  // clamped edge: one texel repeats
        } else if (run > tex.width - 1 - rx) {
            run = tex.width - 1 - rx;
        }
        const uint8_t* src = texRow + (size_t)rx * tb;
        uint8_t* dst = out + (size_t)x * db;
        if (storeBytes) {
            memcpy(dst, src, (size_t)run * tb);
        } else {
            for (int i = 0; i < run; ++i) {
                uint32_t texel = ReadPixel(tex.format, src + (size_t)i * tb);
                uint32_t s = passTexel ? texel : Combine(st, texel, su.colour);
                uint8_t* p = dst + (size_t)i * db;
                uint32_t v;
                if (!st.blendEnable) v = s;
                else if (normal) {
                    uint32_t a = s >> 24;
                    if (a == 255) v = s;
                    else if (a == 0 && skipClear) continue;
                    else v = NormalBlend(s, ReadPixel(target.format, p));
                } else v = BlendPixel(st, s, ReadPixel(target.format, p));
                WritePixel(target.format, p, v);
            }
        }
        x += run;
    }
}

// Untextured constant colour.
void BlendSpan565(uint8_t* p, const void* src, int n);
void BlendSolid565(uint8_t* p, uint32_t src, int n);

void SolidSpan(const Surface& target, const State& st, uint32_t src, int y, int x0, int x1) {
    if (!st.blendEnable || (IsNormalBlend(st) && (src >> 24) == 255)) {
        FillSurface(target, x0, y, x1 + 1, y + 1, src);
        return;
    }
    if (IsNormalBlend(st) && (src >> 24) == 0 && !HasIgnoredBits(target.format)) return;
    int db = BytesPerPixel(target.format);
    uint8_t* p = target.bits + (size_t)y * target.pitch + (size_t)x0 * db;
    bool normal = IsNormalBlend(st);
    if (normal && target.format == kR5G6B5) return BlendSolid565(p, src, x1 - x0 + 1);
    for (int x = x0; x <= x1; ++x, p += db) {
        uint32_t d = ReadPixel(target.format, p);
        WritePixel(target.format, p, normal ? NormalBlend(src, d) : BlendPixel(st, src, d));
    }
}

// Texel x of a texture row. A8R8G8B8 is read directly; other formats go
// through ReadPixel.
template <bool kArgbTexture>
ZK_RASTER_INLINE uint32_t FetchTexel(const Surface& t, const uint8_t* row, int x) {
    if (kArgbTexture) {
        uint32_t v;
        memcpy(&v, row + (size_t)x * 4, 4);
        return v;
    }
    return ReadPixel(t.format, row + (size_t)x * BytesPerPixel(t.format));
}

ZK_RASTER_INLINE uint32_t Modulate(uint32_t a, uint32_t b) {
    return (Mul255(a >> 24, b >> 24) << 24) | (Mul255((a >> 16) & 255, (b >> 16) & 255) << 16) |
           (Mul255((a >> 8) & 255, (b >> 8) & 255) << 8) | Mul255(a & 255, b & 255);
}

// Stage 0 as texel x diffuse; a white diffuse with some alpha only fades.
ZK_RASTER_INLINE uint32_t Tint(uint32_t texel, uint32_t colour) {
    if (colour == 0xFFFFFFFFu) return texel;
    if ((colour & 0xFFFFFFu) == 0xFFFFFFu) return (texel & 0xFFFFFFu) | (Mul255(texel >> 24, colour >> 24) << 24);
    return Modulate(texel, colour);
}

// Blends the span fast paths write out: none, SRCALPHA / INVSRCALPHA, and
// SRCCOLOR / SRCALPHA (the brightening blend of image flag 8).
enum FastBlend { kFastStore, kFastNormal, kFastBrighten };

bool IsBrightenBlend(const State& st) {
    return st.blendEnable && st.srcBlend == kBlendSrcColor && st.destBlend == kBlendSrcAlpha;
}

// BlendPixel for SRCCOLOR / SRCALPHA: Div255(s x s + d x sa) per channel.
ZK_RASTER_INLINE uint32_t BrightenBlend(uint32_t src, uint32_t dst) {
#if defined(__SSE2__)
    // Channels in 16-bit lanes; madd pairs (s, d) with (s, sa) into 32 bits;
    // the packs saturate at 255.
    const __m128i zero = _mm_setzero_si128();
    __m128i s16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128((int)src), zero);
    __m128i d16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128((int)dst), zero);
    __m128i sa = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
    __m128i x = _mm_madd_epi16(_mm_unpacklo_epi16(s16, d16), _mm_unpacklo_epi16(s16, sa));
    x = _mm_add_epi32(x, _mm_set1_epi32(128));
    x = _mm_srli_epi32(_mm_add_epi32(x, _mm_srli_epi32(x, 8)), 8);
    x = _mm_packs_epi32(x, x);
    return (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(x, x));
#else
    const uint32_t sa = src >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sc = (src >> shift) & 255, dc = (dst >> shift) & 255;
        uint32_t v = Div255(sc * sc + dc * sa);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
#endif
}

// Blends `src` into the pixel at `p` as BlendPixel would, and stores it.
template <PixelFormat kTarget, int kBlend>
ZK_RASTER_INLINE void StorePixel(uint8_t* p, uint32_t src) {
    if (kBlend == kFastStore) {
        WritePixel(kTarget, p, src);
    } else if (kBlend == kFastNormal) {
        uint32_t a = src >> 24;
        if (a == 255) WritePixel(kTarget, p, src);  // alpha too: 255^2 + da x 0 = 255
        // Transparent: the blend gives the destination back, so leave it,
        // unless rewriting it would set spare bits.
        else if (a != 0 || HasIgnoredBits(kTarget)) WritePixel(kTarget, p, NormalBlend(src, ReadPixel(kTarget, p)));
    } else {
        WritePixel(kTarget, p, BrightenBlend(src, ReadPixel(kTarget, p)));
    }
}

// Stage 0 (texel x `colour`), then StorePixel.
template <PixelFormat kTarget, int kBlend>
ZK_RASTER_INLINE void StorePixel(uint8_t* p, uint32_t colour, uint32_t texel) {
    StorePixel<kTarget, kBlend>(p, Tint(texel, colour));
}

#if defined(__SSE2__)
// Four R5G6B5 pixels at `p` as ARGB, expanded by bit replication as ReadPixel
// does.
ZK_RASTER_INLINE __m128i Load565x4(const uint8_t* p) {
    const __m128i raw = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    const __m128i c31 = _mm_set1_epi32(31), c63 = _mm_set1_epi32(63);
    __m128i r = _mm_and_si128(_mm_srli_epi32(raw, 11), c31);
    __m128i g = _mm_and_si128(_mm_srli_epi32(raw, 5), c63);
    __m128i b = _mm_and_si128(raw, c31);
    r = _mm_or_si128(_mm_slli_epi32(r, 3), _mm_srli_epi32(r, 2));
    g = _mm_or_si128(_mm_slli_epi32(g, 2), _mm_srli_epi32(g, 4));
    b = _mm_or_si128(_mm_slli_epi32(b, 3), _mm_srli_epi32(b, 2));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(g, 8)),
                        _mm_or_si128(b, _mm_set1_epi32((int)0xFF000000u)));
}

// Stores four ARGB pixels to R5G6B5 at `p`, truncated as WritePixel does.
ZK_RASTER_INLINE void Store565x4(uint8_t* p, __m128i argb) {
    __m128i v = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(argb, 8), _mm_set1_epi32(0xF800)),
                                          _mm_and_si128(_mm_srli_epi32(argb, 5), _mm_set1_epi32(0x07E0))),
                             _mm_and_si128(_mm_srli_epi32(argb, 3), _mm_set1_epi32(0x001F)));
    // Signed saturation keeps 16-bit values once shifted by 0x8000.
    const __m128i bias32 = _mm_set1_epi32(0x8000);
    v = _mm_sub_epi32(v, bias32);
    v = _mm_xor_si128(_mm_packs_epi32(v, v), _mm_set1_epi16((short)0x8000));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}

// Eight R5G6B5 pixels as 8-bit channels in 16-bit lanes, expanded by bit
// replication as ReadPixel does, as products: (x << 3) | (x >> 2) = (33 x) >> 2
// for five bits, (x << 2) | (x >> 4) = (65 x) >> 4 for six.
ZK_RASTER_INLINE void Unpack565x8(__m128i d, __m128i* r, __m128i* g, __m128i* b) {
    const __m128i c33 = _mm_set1_epi16(33), c65 = _mm_set1_epi16(65), c63 = _mm_set1_epi16(63),
                  c31 = _mm_set1_epi16(31);
    *r = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(d, 11), c33), 2);
    *g = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(d, 5), c63), c65), 4);
    *b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(d, c31), c33), 2);
}

// Eight pixels of 8-bit channels in 16-bit lanes as R5G6B5, truncated as
// WritePixel does.
ZK_RASTER_INLINE __m128i Pack565x8(__m128i r, __m128i g, __m128i b) {
    return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(r, _mm_set1_epi16(0xF8)), 8),
                        _mm_or_si128(_mm_slli_epi16(_mm_and_si128(g, _mm_set1_epi16(0xFC)), 3), _mm_srli_epi16(b, 3)));
}

// Div255 of 32-bit lanes.
ZK_RASTER_INLINE __m128i Div255x4(__m128i x) {
    x = _mm_add_epi32(x, _mm_set1_epi32(128));
    return _mm_srli_epi32(_mm_add_epi32(x, _mm_srli_epi32(x, 8)), 8);
}

// Div255(s x s + d x sa) per channel of one pixel's 16-bit lanes (s16, d16
// in the low half), saturated: BrightenBlend of one pixel, kept in lanes.
ZK_RASTER_INLINE __m128i Brighten1(__m128i s16, __m128i d16) {
    __m128i sa = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
    return Div255x4(_mm_madd_epi16(_mm_unpacklo_epi16(s16, d16), _mm_unpacklo_epi16(s16, sa)));
}
#endif

// ARGB word i of `src`, which need not be aligned.
ZK_RASTER_INLINE uint32_t LoadArgb(const void* src, int i) {
    uint32_t v;
    memcpy(&v, static_cast<const uint8_t*>(src) + (size_t)i * 4, 4);
    return v;
}

// SRCALPHA / INVSRCALPHA of `n` ARGB sources (at any alignment), with kTint
// each first times `colour` (Tint), into R5G6B5 pixels at `p`: the bytes
// StorePixel<kR5G6B5, kFastNormal> gives. With 565 storage an opaque source
// stores itself and a transparent one its destination back.
template <bool kTint>
void BlendSpan565(uint8_t* p, const void* src, int n, uint32_t colour) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128);
    const uint8_t* in = static_cast<const uint8_t*>(src);
    // Eight pixels a time with each channel in its own register of 16-bit
    // lanes (the alpha needs no blend: R5G6B5 does not store it).
    const __m128i c257 = _mm_set1_epi16(257);
    const __m128i ta = _mm_set1_epi16((short)(colour >> 24)), tr = _mm_set1_epi16((short)((colour >> 16) & 255));
    const __m128i tg = _mm_set1_epi16((short)((colour >> 8) & 255)), tb = _mm_set1_epi16((short)(colour & 255));
    for (; i + 8 <= n; i += 8, p += 16) {
        __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + (size_t)i * 4));
        __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + (size_t)i * 4 + 16));
        // Each pixel's low and high 16 bits (B | G << 8, R | A << 8) gathered
        // into two registers of eight lanes.
        auto halves = [](__m128i v) {
            v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 1, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
            return _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 2, 0));
        };
        const __m128i h0 = halves(s0), h1 = halves(s1);
        const __m128i low = _mm_unpacklo_epi64(h0, h1), high = _mm_unpackhi_epi64(h0, h1);
        __m128i a = _mm_srli_epi16(high, 8);
        // Mul255(x, tint), Div255 as below.
        auto tint = [&](__m128i x, int shift) {
            const __m128i t = shift == 24 ? ta : shift == 16 ? tr : shift == 8 ? tg : tb;
            return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, t), c128), c257);
        };
        if (kTint) a = tint(a, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(a, zero)) == 0xFFFF) continue;
        if (!kTint && _mm_movemask_epi8(_mm_cmpeq_epi16(a, c255)) == 0xFFFF) {
            Store565x4(p, s0);
            Store565x4(p + 8, s1);
            continue;
        }
        auto channel = [&](int shift) {
            const __m128i byte = _mm_set1_epi16(0xFF);
            __m128i x = shift == 16 ? _mm_and_si128(high, byte)
                        : shift == 8 ? _mm_srli_epi16(low, 8)
                                     : _mm_and_si128(low, byte);
            return kTint ? tint(x, shift) : x;
        };
        __m128i dr, dg, db;
        Unpack565x8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), &dr, &dg, &db);
        const __m128i ia = _mm_sub_epi16(c255, a);
        // Div255(s x a + d x (255 - a)), the sum below 2^16: Div255(x) =
        // (x + 128 + ((x + 128) >> 8)) >> 8 = ((x + 128) x 257) >> 16.
        auto mix = [&](__m128i sc, __m128i dc) {
            __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(sc, a), _mm_mullo_epi16(dc, ia)), c128);
            return _mm_mulhi_epu16(x, c257);
        };
        const __m128i out = Pack565x8(mix(channel(16), dr), mix(channel(8), dg), mix(channel(0), db));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
    }
    for (; !kTint && i + 4 <= n; i += 4, p += 8) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + (size_t)i * 4));
        // Four transparent sources leave the destination, four opaque ones
        // store themselves.
        __m128i alpha = _mm_srli_epi32(s, 24);
        int opaque = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))));
        int clear = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, zero)));
        if (clear == 15) continue;
        if (opaque == 15) {
            Store565x4(p, s);
            continue;
        }
        __m128i d = Load565x4(p);
        // Div255(s x a + d x (255 - a)) in 16-bit lanes, two pixels a word.
        auto blend = [&](__m128i s16, __m128i d16) {
            __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
            __m128i x = _mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(c255, a)));
            x = _mm_add_epi16(x, c128);
            return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        };
        Store565x4(p, _mm_packus_epi16(blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                       blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero))));
    }
#endif
    for (; i < n; ++i, p += 2) StorePixel<kR5G6B5, kFastNormal>(p, kTint ? Tint(LoadArgb(src, i), colour) : LoadArgb(src, i));
}

void BlendSpan565(uint8_t* p, const void* src, int n) { BlendSpan565<false>(p, src, n, 0xFFFFFFFFu); }

// SRCALPHA / INVSRCALPHA of one ARGB source into `n` R5G6B5 pixels at `p`,
// as StorePixel<kR5G6B5, kFastNormal> does it: the source's products are
// taken once.
void BlendSolid565(uint8_t* p, uint32_t src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const uint32_t a = src >> 24;
    // s x a + 128 per channel, and 255 - a.
    const __m128i sr = _mm_set1_epi16((short)(((src >> 16) & 255) * a + 128));
    const __m128i sg = _mm_set1_epi16((short)(((src >> 8) & 255) * a + 128));
    const __m128i sb = _mm_set1_epi16((short)((src & 255) * a + 128));
    const __m128i ia = _mm_set1_epi16((short)(255 - a)), c257 = _mm_set1_epi16(257);
    for (; i + 8 <= n; i += 8, p += 16) {
        __m128i dr, dg, db;
        Unpack565x8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), &dr, &dg, &db);
        // Div255(s x a + d x (255 - a)) = ((x + 128) x 257) >> 16.
        __m128i r = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(dr, ia), sr), c257);
        __m128i g = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(dg, ia), sg), c257);
        __m128i b = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(db, ia), sb), c257);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), Pack565x8(r, g, b));
    }
#endif
    for (; i < n; ++i, p += 2) StorePixel<kR5G6B5, kFastNormal>(p, src);
}

// SRCCOLOR / SRCALPHA of `n` ARGB sources (any alignment) into R5G6B5 pixels
// at `p`, as StorePixel<kR5G6B5, kFastBrighten> does it, four at a time.
void BrightenSpan565(uint8_t* p, const void* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const uint8_t* in = static_cast<const uint8_t*>(src);
    for (; i + 4 <= n; i += 4, p += 8) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + (size_t)i * 4));
        __m128i d = Load565x4(p);
        __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
        __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
        // Pixels 0 to 3 from the low and high halves of each word.
        __m128i x0 = Brighten1(sLo, dLo), x1 = Brighten1(_mm_unpackhi_epi64(sLo, sLo), _mm_unpackhi_epi64(dLo, dLo));
        __m128i x2 = Brighten1(sHi, dHi), x3 = Brighten1(_mm_unpackhi_epi64(sHi, sHi), _mm_unpackhi_epi64(dHi, dHi));
        __m128i lo = _mm_packs_epi32(x0, x1), hi = _mm_packs_epi32(x2, x3);
        Store565x4(p, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i, p += 2) StorePixel<kR5G6B5, kFastBrighten>(p, LoadArgb(src, i));
}

// ARGB sources (any alignment) stored into R5G6B5 without a blend.
void StoreSpan565(uint8_t* p, const void* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const uint8_t* in = static_cast<const uint8_t*>(src);
    for (; i + 4 <= n; i += 4, p += 8)
        Store565x4(p, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + (size_t)i * 4)));
#endif
    for (; i < n; ++i, p += 2) WritePixel(kR5G6B5, p, LoadArgb(src, i));
}

// Whether the span fast paths compute what ShadePixel computes: a
// power-of-two wrapped texture, stage 0 as texture x diffuse (or the texture
// alone), and one of the FastBlend blends.
bool FastSpanApplies(const State& st, const Setup& su) {
    if (!su.textured || !su.flatColour) return false;
    const Surface& t = *st.texture;
    if ((t.width & (t.width - 1)) || (t.height & (t.height - 1))) return false;
    if (st.addressU != kAddressWrap || st.addressV != kAddressWrap) return false;
    auto texDiffuse = [](uint8_t a1, uint8_t a2) {
        return ((a1 & 0xF) == kArgTexture && (a2 & 0xF) != kArgTexture) ||
               ((a2 & 0xF) == kArgTexture && (a1 & 0xF) != kArgTexture);
    };
    bool colourModulate = st.colorOp == kOpModulate && texDiffuse(st.colorArg1, st.colorArg2);
    bool alphaModulate = st.alphaOp == kOpModulate && texDiffuse(st.alphaArg1, st.alphaArg2);
    bool alphaTexture = st.alphaOp == kOpSelectArg1 && (st.alphaArg1 & 0xF) == kArgTexture;
    if (!colourModulate || !(alphaModulate || alphaTexture)) return false;
    if (alphaTexture && (su.colour >> 24) != 255 && su.colour != 0xFFFFFFFFu) {
        // Alpha from the texture alone while the diffuse alpha differs: the
        // plain modulate below would be wrong.
        return false;
    }
    return !st.blendEnable || IsNormalBlend(st) || IsBrightenBlend(st);
}

// The per-pixel pipeline of ShadePixel for the states FastSpanApplies allows,
// with the sampler and blend written out (any orientation).
#if defined(__SSE2__)
// Bilinear of the A8R8G8B8 texel pairs at `top` and `bottom` (each a texel
// and its right neighbour), in two steps with exact integers: the vertical
// blend (256 - fy) x top + fy x bottom fits 16-bit lanes, the horizontal one
// ((256 - fx) x left + fx x right + 32768) >> 16 is summed in 32 bits. The
// sum is Bilinear's.
ZK_RASTER_INLINE uint32_t BilinearPairs(const uint8_t* top, const uint8_t* bottom, uint32_t fx, uint32_t fy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i r0 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
    const __m128i r1 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)), zero);
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(r0, _mm_set1_epi16((short)(256 - fy))),
                                    _mm_mullo_epi16(r1, _mm_set1_epi16((short)fy)));
    // Left column times 256 - fx, right column times fx: 32-bit products.
    const __m128i w = _mm_unpacklo_epi64(_mm_set1_epi16((short)(256 - fx)), _mm_set1_epi16((short)fx));
    const __m128i lo = _mm_mullo_epi16(v, w), hi = _mm_mulhi_epu16(v, w);
    const __m128i left = _mm_unpacklo_epi16(lo, hi), right = _mm_unpackhi_epi16(lo, hi);
    __m128i sum = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(left, right), _mm_set1_epi32(32768)), 16);
    sum = _mm_packs_epi32(sum, sum);
    return (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum));
}
#endif

template <PixelFormat kTarget, int kBlend, bool kArgbTexture, bool kLinear, bool kWhite>
void ShadeRunFast(uint8_t* p, int n, const Surface& tex, uint32_t colour, int64_t sFine, int64_t sStep,
                  int64_t tFine, int64_t tStep) {
    // Locals: the stores through `p` could otherwise alias the texture's
    // fields and make every pixel reload them.
    const int wm = tex.width - 1, hm = tex.height - 1;
    const uint8_t* const bits = tex.bits;
    const size_t pitch = (size_t)tex.pitch;
    const Surface texture = tex;
    const int64_t half = kLinear ? 128 : 0;
    const int db = BytesPerPixel(kTarget);
    int i = 0;
#if defined(__SSE2__)
    if (!kLinear && kArgbTexture && kTarget == kA8R8G8B8 && kBlend == kFastStore && kWhite) {
        // Two pixels a step in 64-bit lanes. A logical shift by 16 keeps the
        // low bits an arithmetic one gives, so the masked indices are the
        // same for negative coordinates; iy x pitch fits the 32 x 32-bit
        // product.
        __m128i sv = _mm_set_epi64x(sFine + sStep, sFine), tv = _mm_set_epi64x(tFine + tStep, tFine);
        const __m128i s2 = _mm_set1_epi64x(2 * sStep), t2 = _mm_set1_epi64x(2 * tStep);
        const __m128i wmv = _mm_set1_epi64x(wm), hmv = _mm_set1_epi64x(hm), pitchv = _mm_set1_epi64x((int64_t)pitch);
        for (; i + 2 <= n; i += 2, p += 8) {
            const __m128i ix = _mm_and_si128(_mm_srli_epi64(sv, 16), wmv);
            const __m128i iy = _mm_and_si128(_mm_srli_epi64(tv, 16), hmv);
            const __m128i at = _mm_add_epi64(_mm_mul_epu32(iy, pitchv), _mm_slli_epi64(ix, 2));
            const int64_t at0 = _mm_cvtsi128_si64(at), at1 = _mm_cvtsi128_si64(_mm_unpackhi_epi64(at, at));
            uint32_t texels[2];
            memcpy(&texels[0], bits + at0, 4);
            memcpy(&texels[1], bits + at1, 4);
            memcpy(p, texels, 8);
            sv = _mm_add_epi64(sv, s2);
            tv = _mm_add_epi64(tv, t2);
        }
        sFine += (int64_t)i * sStep;
        tFine += (int64_t)i * tStep;
    }
#endif
    for (; i < n; ++i, p += db, sFine += sStep, tFine += tStep) {
        int64_t s = (sFine >> 8) - half;
        int64_t t = (tFine >> 8) - half;
        int ix = (int)(s >> 8) & wm, iy = (int)(t >> 8) & hm;
        const uint8_t* row0 = bits + (size_t)iy * pitch;
        uint32_t texel;
        if (!kLinear) {
            texel = FetchTexel<kArgbTexture>(texture, row0, ix);
        } else {
            uint32_t fx = (uint32_t)(s & 255), fy = (uint32_t)(t & 255);
            int ix1 = (ix + 1) & wm;
            const uint8_t* row1 = bits + (size_t)((iy + 1) & hm) * pitch;
#if defined(__SSE2__)
            if (kArgbTexture && ix < wm) {
                // The two texels of each row lie side by side.
                texel = BilinearPairs(row0 + (size_t)ix * 4, row1 + (size_t)ix * 4, fx, fy);
                StorePixel<kTarget, kBlend>(p, kWhite ? texel : Tint(texel, colour));
                continue;
            }
#endif
            uint32_t c00 = FetchTexel<kArgbTexture>(texture, row0, ix), c10 = FetchTexel<kArgbTexture>(texture, row0, ix1);
            uint32_t c01 = FetchTexel<kArgbTexture>(texture, row1, ix), c11 = FetchTexel<kArgbTexture>(texture, row1, ix1);
            texel = Bilinear(c00, c10, c01, c11, fx, fy);
        }
        StorePixel<kTarget, kBlend>(p, kWhite ? texel : Tint(texel, colour));
    }
}

template <PixelFormat kTarget, int kBlend, bool kArgbTexture>
void ShadeRunFast(uint8_t* p, int n, const Surface& tex, bool linear, uint32_t colour, int64_t sFine, int64_t sStep,
                  int64_t tFine, int64_t tStep) {
    const bool white = colour == 0xFFFFFFFFu;
    if (linear) {
        if (white) ShadeRunFast<kTarget, kBlend, kArgbTexture, true, true>(p, n, tex, colour, sFine, sStep, tFine, tStep);
        else ShadeRunFast<kTarget, kBlend, kArgbTexture, true, false>(p, n, tex, colour, sFine, sStep, tFine, tStep);
    } else {
        if (white) ShadeRunFast<kTarget, kBlend, kArgbTexture, false, true>(p, n, tex, colour, sFine, sStep, tFine, tStep);
        else ShadeRunFast<kTarget, kBlend, kArgbTexture, false, false>(p, n, tex, colour, sFine, sStep, tFine, tStep);
    }
}

// Pixels blended into R5G6B5 are shaded into this many ARGB words first,
// then blended four at a time.
constexpr int kBlendChunk = 64;

template <PixelFormat kTarget, int kBlend, bool kArgbTexture>
void ShadeSpanFast(const Surface& target, const State& st, const Setup& su, int y, int x0, int x1) {
    const Surface& tex = *st.texture;
    const RowCoord sc = SRow(su, y), tc = TRow(su, y);
    int64_t sFine = sc.start + (int64_t)(x0 - sc.originX) * sc.step + 128;
    int64_t tFine = tc.start + (int64_t)(x0 - tc.originX) * tc.step + 128;
    const int db = BytesPerPixel(kTarget);
    uint8_t* p = target.bits + (size_t)y * target.pitch + (size_t)x0 * db;
    const int n = x1 - x0 + 1;
    if (kTarget == kR5G6B5 && kBlend != kFastStore) {
        uint32_t buffer[kBlendChunk];
        for (int done = 0; done < n; done += kBlendChunk) {
            int m = std::min(kBlendChunk, n - done);
            ShadeRunFast<kA8R8G8B8, kFastStore, kArgbTexture>(reinterpret_cast<uint8_t*>(buffer), m, tex, su.linear,
                                                               su.colour, sFine + done * sc.step, sc.step,
                                                               tFine + done * tc.step, tc.step);
            if (kBlend == kFastNormal) BlendSpan565(p + (size_t)done * 2, buffer, m);
            else BrightenSpan565(p + (size_t)done * 2, buffer, m);
        }
        return;
    }
    ShadeRunFast<kTarget, kBlend, kArgbTexture>(p, n, tex, su.linear, su.colour, sFine, sc.step, tFine, tc.step);
}

// Four channels in 16-bit lanes: B, R, G, A from the low end.
ZK_RASTER_INLINE uint64_t Widen(uint32_t c) { return (c & 0x00FF00FFu) | ((uint64_t)(c & 0xFF00FF00u) << 24); }
ZK_RASTER_INLINE uint32_t Narrow(uint64_t v) {
    return (uint32_t)(v & 0x00FF00FFu) | (uint32_t)((v >> 24) & 0xFF00FF00u);
}
// (sum of four Widen lanes + 2) >> 2, narrowed.
ZK_RASTER_INLINE uint32_t Quarter(uint64_t sum) {
    return Narrow(((sum + 0x0002000200020002ull) >> 2) & 0x00FF00FF00FF00FFull);
}

// (256 - fy) x c0 + fy x c1 per channel, exact, in the 16-bit lanes of Widen.
ZK_RASTER_INLINE uint64_t Vertical(uint32_t c0, uint32_t c1, uint32_t fy) {
    return Widen(c0) * (256 - fy) + Widen(c1) * fy;
}

// ((256 - fx) x a + fx x b + 32768) >> 16 per channel of two Vertical
// columns: the same integers as Bilinear. B and G, then R and A, share a
// word in 32-bit lanes.
ZK_RASTER_INLINE uint32_t Horizontal(uint64_t a, uint64_t b, uint32_t fx) {
    const uint64_t m = 0x0000FFFF0000FFFFull, round = 0x0000800000008000ull, low = 0x000000FF000000FFull;
    const uint64_t wa = 256 - fx;
    uint64_t bg = (((a & m) * wa + (b & m) * fx + round) >> 16) & low;
    uint64_t ra = ((((a >> 16) & m) * wa + ((b >> 16) & m) * fx + round) >> 16) & low;
    return (uint32_t)bg | ((uint32_t)(bg >> 32) << 8) | ((uint32_t)ra << 16) | ((uint32_t)(ra >> 32) << 24);
}

// Sampling kernels of an unrotated span (v constant along the row).
enum AxisKernel {
    kAxisPoint,    // POINT, or LINEAR at exact texel centres, whole-texel step
    kAxisPointStep,  // POINT with a fractional step
    kAxisQuarter,  // LINEAR with both fractions 1/2: (sum of four + 2) >> 2
    kAxisLinear,   // LINEAR, any fractions
};

// An unrotated span: the texture row(s) and the v fraction are fixed for the
// row; u steps by the snapped derivative exactly as ShadeSpanFast steps it.
template <PixelFormat kTarget, int kBlend, bool kArgbTexture, int kKernel>
ZK_RASTER_INLINE void AxisSpanKernel(uint8_t* p, int n, const Surface& tex, const uint8_t* row0, const uint8_t* row1,
                                     int64_t sFine, int64_t step, int64_t half, uint32_t fy, uint32_t colour) {
    const int wm = tex.width - 1;
    const int db = BytesPerPixel(kTarget);
    auto texel = [&tex](const uint8_t* row, int ix) { return FetchTexel<kArgbTexture>(tex, row, ix); };
    if (kKernel == kAxisPointStep) {
        for (int i = 0; i < n; ++i, p += db, sFine += step)
            StorePixel<kTarget, kBlend>(p, colour, texel(row0, (int)(sFine >> 16) & wm));
        return;
    }
    if (kKernel == kAxisLinear) {
        // Each texel column's vertical blend is computed once and reused by
        // the pixels between it and the next column.
        auto column = [&](int ix) { return Vertical(texel(row0, ix), texel(row1, ix), fy); };
#if defined(__SSE2__)
        if (kArgbTexture) {
            // Side-by-side texel pairs blended in registers, without the
            // column cache's branches; the last column pairs with the first.
            for (int i = 0; i < n; ++i, p += db, sFine += step) {
                const int64_t s = (sFine >> 8) - half;
                const int ix = (int)(s >> 8) & wm;
                const uint32_t fx = (uint32_t)(s & 255);
                const uint32_t c = ix < wm ? BilinearPairs(row0 + (size_t)ix * 4, row1 + (size_t)ix * 4, fx, fy)
                                           : Horizontal(column(ix), column(0), fx);
                StorePixel<kTarget, kBlend>(p, colour, c);
            }
            return;
        }
#endif
        int cached = (int)((((sFine >> 8) - half)) >> 8) & wm;
        uint64_t left = column(cached), right = column((cached + 1) & wm);
        for (int i = 0; i < n; ++i, p += db, sFine += step) {
            int64_t s = (sFine >> 8) - half;
            int ix = (int)(s >> 8) & wm;
            if (ix != cached) {
                if (ix == ((cached + 1) & wm)) left = right;
                else left = column(ix);
                right = column((ix + 1) & wm);
                cached = ix;
            }
            StorePixel<kTarget, kBlend>(p, colour, Horizontal(left, right, (uint32_t)(s & 255)));
        }
        return;
    }
    // The step is whole texels: u advances by `texels` per pixel, its
    // fraction stays.
    const int64_t s0 = (sFine >> 8) - half;
    const int texels = (int)((step >> 16) & wm);
    int ix = (int)(s0 >> 8) & wm;
    if (kKernel == kAxisPoint) {
        for (int i = 0; i < n; ++i, p += db, ix = (ix + texels) & wm)
            StorePixel<kTarget, kBlend>(p, colour, texel(row0, ix));
    } else if (kKernel == kAxisQuarter && texels == 1) {
        int i = 0;
#if defined(__SSE2__)
        if (kArgbTexture) {
            // Four pixels at a time while their five texel columns lie inside
            // the row: the same (sum + 2) >> 2 in 16-bit lanes.
            const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
            for (; i + 4 <= n && ix + 4 <= wm; i += 4, ix += 4) {
                auto load = [](const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
                const uint8_t* a = row0 + (size_t)ix * 4;
                const uint8_t* b = row1 + (size_t)ix * 4;
                __m128i l0 = load(a), r0 = load(a + 4), l1 = load(b), r1 = load(b + 4);
                __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(l0, zero), _mm_unpacklo_epi8(r0, zero)),
                                           _mm_add_epi16(_mm_unpacklo_epi8(l1, zero), _mm_unpacklo_epi8(r1, zero)));
                __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(l0, zero), _mm_unpackhi_epi8(r0, zero)),
                                           _mm_add_epi16(_mm_unpackhi_epi8(l1, zero), _mm_unpackhi_epi8(r1, zero)));
                lo = _mm_srli_epi16(_mm_add_epi16(lo, two), 2);
                hi = _mm_srli_epi16(_mm_add_epi16(hi, two), 2);
                __m128i px = _mm_packus_epi16(lo, hi);
                if (kTarget == kR5G6B5 && colour == 0xFFFFFFFFu && kBlend != kFastBrighten) {
                    // Four opaque results (or no blend): R5G6B5 stores of all
                    // four at once.
                    const __m128i alpha = _mm_set1_epi32((int)0xFF000000u);
                    bool opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(px, alpha), alpha)) == 0xFFFF;
                    if (kBlend == kFastStore || opaque) {
                        Store565x4(p, px);
                        p += 4 * db;
                        continue;
                    }
                }
                uint32_t out[4];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), px);
                for (int k = 0; k < 4; ++k, p += db) StorePixel<kTarget, kBlend>(p, colour, out[k]);
            }
        }
#endif
        // Neighbouring pixels share a texel column: carry its sum over.
        uint64_t left = Widen(texel(row0, ix)) + Widen(texel(row1, ix));
        for (; i < n; ++i, p += db) {
            ix = (ix + 1) & wm;
            uint64_t right = Widen(texel(row0, ix)) + Widen(texel(row1, ix));
            StorePixel<kTarget, kBlend>(p, colour, Quarter(left + right));
            left = right;
        }
    } else if (kKernel == kAxisQuarter) {
        for (int i = 0; i < n; ++i, p += db, ix = (ix + texels) & wm) {
            int ix1 = (ix + 1) & wm;
            uint64_t sum = Widen(texel(row0, ix)) + Widen(texel(row0, ix1));
            sum += Widen(texel(row1, ix)) + Widen(texel(row1, ix1));
            StorePixel<kTarget, kBlend>(p, colour, Quarter(sum));
        }
    }
}

// One axis kernel over a span; blends into R5G6B5 go through a buffer.
template <PixelFormat kTarget, int kBlend, bool kArgbTexture, int kKernel>
void RunAxisKernel(uint8_t* p, int n, const Surface& tex, const uint8_t* row0, const uint8_t* row1, int64_t sFine,
                   int64_t step, int64_t half, uint32_t fy, uint32_t colour) {
    if (kTarget == kR5G6B5 && kBlend != kFastStore) {
        uint32_t buffer[kBlendChunk];
        for (int done = 0; done < n; done += kBlendChunk) {
            int m = std::min(kBlendChunk, n - done);
            AxisSpanKernel<kA8R8G8B8, kFastStore, kArgbTexture, kKernel>(
                reinterpret_cast<uint8_t*>(buffer), m, tex, row0, row1, sFine + done * step, step, half, fy, colour);
            if (kBlend == kFastNormal) BlendSpan565(p + (size_t)done * 2, buffer, m);
            else BrightenSpan565(p + (size_t)done * 2, buffer, m);
        }
        return;
    }
    AxisSpanKernel<kTarget, kBlend, kArgbTexture, kKernel>(p, n, tex, row0, row1, sFine, step, half, fy, colour);
}

// One texel per pixel, times `colour`: runs of the texture row, wrapping at
// its end, copied, converted or blended straight from the texture into the
// target (tinted texels of other formats than A8R8G8B8 through a buffer).
template <PixelFormat kTarget, int kBlend, bool kArgbTexture>
ZK_RASTER_INLINE void CopyAxisRuns(uint8_t* p, int n, const Surface& tex, const uint8_t* row, int ix, uint32_t colour) {
    const int tb = BytesPerPixel(tex.format), db = BytesPerPixel(kTarget);
    const bool white = colour == 0xFFFFFFFFu;
    const bool storeBytes = white && StoresTexelBytes(tex.format, kTarget, kBlend != kFastStore, kBlend == kFastNormal);
    while (n > 0) {
        const int m = std::min(n, tex.width - ix);
        const uint8_t* src = row + (size_t)ix * tb;
        if (storeBytes) {
            memcpy(p, src, (size_t)m * db);
        } else if (kTarget == kR5G6B5 && kArgbTexture && white) {
            if (kBlend == kFastNormal) BlendSpan565(p, src, m);
            else if (kBlend == kFastBrighten) BrightenSpan565(p, src, m);
            else StoreSpan565(p, src, m);
        } else if (kTarget == kR5G6B5 && kBlend == kFastNormal && kArgbTexture) {
            BlendSpan565<true>(p, src, m, colour);
        } else if (kTarget == kR5G6B5 && kBlend == kFastNormal) {
            uint32_t buffer[kBlendChunk];
            for (int done = 0; done < m; done += kBlendChunk) {
                const int k = std::min(kBlendChunk, m - done);
                for (int i = 0; i < k; ++i) buffer[i] = Tint(FetchTexel<kArgbTexture>(tex, src, done + i), colour);
                BlendSpan565(p + (size_t)done * 2, buffer, k);
            }
        } else {
            for (int i = 0; i < m; ++i)
                StorePixel<kTarget, kBlend>(p + (size_t)i * db, colour, FetchTexel<kArgbTexture>(tex, src, i));
        }
        p += (size_t)m * db;
        n -= m;
        ix = 0;
    }
}

template <PixelFormat kTarget, int kBlend, bool kArgbTexture>
void AxisSpan(const Surface& target, const State& st, const Setup& su, int y, int x0, int x1) {
    const Surface& tex = *st.texture;
    const int hm = tex.height - 1;
    const RowCoord sc = SRow(su, y), tc = TRow(su, y);
    const int64_t half = su.linear ? 128 : 0;
    const int64_t sFine = sc.start + (int64_t)(x0 - sc.originX) * sc.step + 128;
    const int64_t t = ((tc.start + 128) >> 8) - half;  // the v step is 0
    const int iy = (int)(t >> 8) & hm;
    const uint32_t fy = (uint32_t)(t & 255);
    const uint8_t* row0 = tex.bits + (size_t)iy * tex.pitch;
    const uint8_t* row1 = tex.bits + (size_t)((iy + 1) & hm) * tex.pitch;
    uint8_t* p = target.bits + (size_t)y * target.pitch + (size_t)x0 * BytesPerPixel(kTarget);
    const int n = x1 - x0 + 1;
    int kernel = (sc.step & 0xFFFF) != 0 ? kAxisPointStep : kAxisPoint;
    if (su.linear) {
        if ((sc.step & 0xFFFF) != 0) {
            kernel = kAxisLinear;
        } else {
            uint32_t fx = (uint32_t)(((sFine >> 8) - half) & 255);
            kernel = fx == 0 && fy == 0 ? kAxisPoint : fx == 128 && fy == 128 ? kAxisQuarter : kAxisLinear;
        }
    }
    if (kernel == kAxisPoint && sc.step == 65536) {
        const int ix = (int)((((sFine >> 8) - half)) >> 8) & (tex.width - 1);
        return CopyAxisRuns<kTarget, kBlend, kArgbTexture>(p, n, tex, row0, ix, su.colour);
    }
#define ZK_AXIS_KERNEL(k) \
    RunAxisKernel<kTarget, kBlend, kArgbTexture, k>(p, n, tex, row0, row1, sFine, sc.step, half, fy, su.colour)
    switch (kernel) {
    case kAxisPoint:
        return ZK_AXIS_KERNEL(kAxisPoint);
    case kAxisPointStep:
        return ZK_AXIS_KERNEL(kAxisPointStep);
    case kAxisQuarter:
        return ZK_AXIS_KERNEL(kAxisQuarter);
    default:
        return ZK_AXIS_KERNEL(kAxisLinear);
    }
#undef ZK_AXIS_KERNEL
}

using SpanFunction = void (*)(const Surface&, const State&, const Setup&, int, int, int);

template <PixelFormat kTarget, int kBlend, bool kArgbTexture>
SpanFunction PickSpan(bool axis) {
    return axis ? AxisSpan<kTarget, kBlend, kArgbTexture> : ShadeSpanFast<kTarget, kBlend, kArgbTexture>;
}

template <PixelFormat kTarget>
SpanFunction PickSpan(int blend, bool argbTexture, bool axis) {
    if (blend == kFastNormal)
        return argbTexture ? PickSpan<kTarget, kFastNormal, true>(axis) : PickSpan<kTarget, kFastNormal, false>(axis);
    if (blend == kFastBrighten)
        return argbTexture ? PickSpan<kTarget, kFastBrighten, true>(axis)
                           : PickSpan<kTarget, kFastBrighten, false>(axis);
    return argbTexture ? PickSpan<kTarget, kFastStore, true>(axis) : PickSpan<kTarget, kFastStore, false>(axis);
}

// The fast span function for a state FastSpanApplies accepted. `axis`: the
// v coordinate does not change along a row.
SpanFunction PickSpan(const Surface& target, const State& st, bool axis) {
    int blend = !st.blendEnable ? kFastStore : IsNormalBlend(st) ? kFastNormal : kFastBrighten;
    bool argb = st.texture->format == kA8R8G8B8;
    switch (target.format) {
    case kR5G6B5:
        return PickSpan<kR5G6B5>(blend, argb, axis);
    case kA8R8G8B8:
        return PickSpan<kA8R8G8B8>(blend, argb, axis);
    case kX8R8G8B8:
        return PickSpan<kX8R8G8B8>(blend, argb, axis);
    case kR8G8B8:
        return PickSpan<kR8G8B8>(blend, argb, axis);
    case kX1R5G5B5:
        break;
    }
    return PickSpan<kX1R5G5B5>(blend, argb, axis);
}

struct RectangleCopy;
// Copies rows [y, y1) of a RectangleCopy until one whose LINEAR samples fall
// between texel rows; returns that row (y1 when all were copied).
using CopyRowsFunction = int (*)(const RectangleCopy&, int y, int y1);
CopyRowsFunction PickCopyRows(const Surface& target, const State& st);

// The rows of a rectangle that AxisSpan would copy texel for texel (one
// texel per pixel, u the same on every row), with the u set-up done once.
// AxisSpan's integers: each row still takes its own v.
struct RectangleCopy {
    const Surface& target;
    const State& st;
    const Setup& su;
    CopyRowsFunction rows = nullptr;
    int ix = 0, x0 = 0, n = 0;
    RectangleCopy(const Surface& target, const State& st, const Setup& su, int x0, int x1)
        : target(target), st(st), su(su), x0(x0), n(x1 - x0) {
        if (!su.textured || su.s.dy != 0.0 || !FastSpanApplies(st, su)) return;
        if (RowCoord::Fine(su.t.dx) != 0) return;
        // s.dy is 0: the row's u plane value is the same on every row.
        const RowCoord sc = SRow(su, su.minY);
        if (sc.step != 65536) return;
        const int64_t half = su.linear ? 128 : 0;
        const int64_t s = ((sc.start + (int64_t)(x0 - sc.originX) * sc.step + 128) >> 8) - half;
        if (su.linear && (s & 255) != 0) return;
        const Surface& tex = *st.texture;
        ix = (int)(s >> 8) & (tex.width - 1);
        rows = PickCopyRows(target, st);
    }
    int Rows(int y, int y1) const { return rows ? rows(*this, y, y1) : y; }
};

template <PixelFormat kTarget, int kBlend, bool kArgbTexture>
int CopyRows(const RectangleCopy& c, int y, int y1) {
    const Setup& su = c.su;
    const Surface& tex = *c.st.texture;
    const int64_t half = su.linear ? 128 : 0;
    const int bpp = BytesPerPixel(kTarget);
    const size_t pitch = (size_t)c.target.pitch;
    // Rows of texel bytes that do not wrap: copied here, without the runs.
    const bool copyBytes = su.colour == 0xFFFFFFFFu && c.ix + c.n <= tex.width &&
                           StoresTexelBytes(tex.format, kTarget, kBlend != kFastStore, kBlend == kFastNormal);
    uint8_t* out = c.target.bits + (size_t)y * pitch + (size_t)c.x0 * bpp;
    for (; y < y1; ++y, out += pitch) {
        const int64_t t = ((TRow(su, y).start + 128) >> 8) - half;
        if (su.linear && (t & 255) != 0) return y;
        const uint8_t* row = tex.bits + (size_t)((int)(t >> 8) & (tex.height - 1)) * tex.pitch;
        if (copyBytes) {
            memcpy(out, row + (size_t)c.ix * bpp, (size_t)c.n * bpp);
        } else {
            CopyAxisRuns<kTarget, kBlend, kArgbTexture>(out, c.n, tex, row, c.ix, su.colour);
        }
    }
    return y1;
}

template <PixelFormat kTarget>
CopyRowsFunction PickCopyRows(int blend, bool argbTexture) {
    if (blend == kFastNormal)
        return argbTexture ? CopyRows<kTarget, kFastNormal, true> : CopyRows<kTarget, kFastNormal, false>;
    if (blend == kFastBrighten)
        return argbTexture ? CopyRows<kTarget, kFastBrighten, true> : CopyRows<kTarget, kFastBrighten, false>;
    return argbTexture ? CopyRows<kTarget, kFastStore, true> : CopyRows<kTarget, kFastStore, false>;
}

// CopyRows for a state FastSpanApplies accepted.
CopyRowsFunction PickCopyRows(const Surface& target, const State& st) {
    int blend = !st.blendEnable ? kFastStore : IsNormalBlend(st) ? kFastNormal : kFastBrighten;
    bool argb = st.texture->format == kA8R8G8B8;
    switch (target.format) {
    case kR5G6B5:
        return PickCopyRows<kR5G6B5>(blend, argb);
    case kA8R8G8B8:
        return PickCopyRows<kA8R8G8B8>(blend, argb);
    case kX8R8G8B8:
        return PickCopyRows<kX8R8G8B8>(blend, argb);
    case kR8G8B8:
        return PickCopyRows<kR8G8B8>(blend, argb);
    case kX1R5G5B5:
        break;
    }
    return PickCopyRows<kX1R5G5B5>(blend, argb);
}

bool IsWholeNumber(double v) { return v == floor(v) && fabs(v) < 1e9; }

}  // namespace

namespace {

// Snapped positions, culling and the triangle's setup: edges, clipped box,
// attribute planes. False when nothing is to be filled (culled, degenerate,
// outside the clip, or drawn as lines or points here).
bool SetUpTriangle(const Surface& target, const State& st, const Vertex& va, const Vertex& vb, const Vertex& vc,
                   Setup& su) {
    ClipBox clip = ClipOf(target, st);
    if (clip.Empty()) return false;
    const Vertex* v[3] = {&va, &vb, &vc};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        if (!(fabs(v[i]->x) <= kMaxCoordinate && fabs(v[i]->y) <= kMaxCoordinate)) return false;
        X[i] = Snap(v[i]->x);
        Y[i] = Snap(v[i]->y);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return false;
    // Positive area is clockwise on the screen (y grows downward).
    if (st.cull == kCullCounterClockwise && area < 0) return false;
    if (st.cull == kCullClockwise && area > 0) return false;
    if (st.fill == kFillWireframe) {
        DrawLine(target, st, va, vb, false);
        DrawLine(target, st, vb, vc, false);
        DrawLine(target, st, vc, va, false);
        return false;
    }
    if (st.fill == kFillPoint) {
        for (int i = 0; i < 3; ++i) DrawLine(target, st, *v[i], *v[i], true);
        return false;
    }
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }

    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        Edge& e = su.edge[i];
        e.dx = X[j] - X[i];
        e.dy = Y[j] - Y[i];
        e.ax = X[i];
        e.ay = Y[i];
        bool topLeft = (e.dy == 0 && e.dx > 0) || e.dy < 0;
        e.bias = topLeft ? 0 : 1;
    }
    int64_t minXf = std::min(X[0], std::min(X[1], X[2])), maxXf = std::max(X[0], std::max(X[1], X[2]));
    int64_t minYf = std::min(Y[0], std::min(Y[1], Y[2])), maxYf = std::max(Y[0], std::max(Y[1], Y[2]));
    int64_t bx0 = CeilDiv(minXf, 256), bx1 = FloorDiv(maxXf, 256);
    int64_t by0 = CeilDiv(minYf, 256), by1 = FloorDiv(maxYf, 256);
    su.minX = (int)std::max<int64_t>(bx0, clip.x0);
    su.maxX = (int)std::min<int64_t>(bx1, clip.x1 - 1);
    su.minY = (int)std::max<int64_t>(by0, clip.y0);
    su.maxY = (int)std::min<int64_t>(by1, clip.y1 - 1);
    if (su.minX > su.maxX || su.minY > su.maxY) return false;

    double px[3], py[3];
    for (int i = 0; i < 3; ++i) {
        px[i] = X[i] / 256.0;
        py[i] = Y[i] / 256.0;
    }
    su.textured = st.texture != nullptr;
    if (su.textured) {
        double tw = st.texture->width, th = st.texture->height;
        su.s = MakePlane(px, py, v[0]->u * tw, v[1]->u * tw, v[2]->u * tw);
        su.t = MakePlane(px, py, v[0]->v * th, v[1]->v * th, v[2]->v * th);
        double texelsPerPixel = fabs(su.s.dx * su.t.dy - su.s.dy * su.t.dx);
        su.linear = (texelsPerPixel > 1.0 ? st.minFilter : st.magFilter) == kFilterLinear;
        su.sStep = RowCoord::Fine(su.s.dx);
        su.tStep = RowCoord::Fine(su.t.dx);
        su.sAtMinX = su.s.dx * su.minX;
        su.tAtMinX = su.t.dx * su.minX;
    }
    su.colour = v[0]->colour;
    su.flatColour = v[0]->colour == v[1]->colour && v[1]->colour == v[2]->colour;
    if (!su.flatColour) {
        for (int k = 0; k < 4; ++k) {
            int shift = 24 - 8 * k;
            su.channel[k] = MakePlane(px, py, (v[0]->colour >> shift) & 255, (v[1]->colour >> shift) & 255,
                                      (v[2]->colour >> shift) & 255);
        }
    }
    return true;
}

// How the rows of a set-up triangle (or rectangle) are shaded.
struct RowShader {
    const Surface& target;
    const State& st;
    const Setup& su;
    bool copy = false, passTexel = false;
    uint32_t solid = 0;
    SpanFunction fast = nullptr;
    RowShader(const Surface& target, const State& st, const Setup& su) : target(target), st(st), su(su) {
        copy = su.textured && !su.linear && su.flatColour && su.s.dx == 1.0 && su.s.dy == 0.0 && su.t.dx == 0.0 &&
               su.t.dy == 1.0 && IsWholeNumber(su.s.c) && IsWholeNumber(su.t.c);
        passTexel = su.colour == 0xFFFFFFFFu && CombinerPassesTexel(st);
        solid = su.textured ? 0 : Combine(st, 0xFFFFFFFFu, su.colour);
        if (!copy && FastSpanApplies(st, su)) fast = PickSpan(target, st, RowCoord::Fine(su.t.dx) == 0);
    }
    // Pixels [x0, x1] of row y.
    void Span(int y, int x0, int x1) const {
        if (!su.textured && su.flatColour) SolidSpan(target, st, solid, y, x0, x1);
        else if (copy) CopySpan(target, st, su, y, x0, x1, passTexel);
        else if (fast) fast(target, st, su, y, x0, x1);
        else ShadeSpanGeneral(target, st, su, y, x0, x1);
    }
};

void FillTriangle(const Surface& target, const State& st, const Setup& su) {
    if (ReferencePath()) {
        for (int y = su.minY; y <= su.maxY; ++y)
            for (int x = su.minX; x <= su.maxX; ++x) {
                bool inside = true;
                for (const Edge& e : su.edge) inside = inside && e.At(x, y) >= e.bias;
                if (inside) ShadeSpanGeneral(target, st, su, y, x, x);
            }
        return;
    }
    const RowShader shader(target, st, su);
    // A vertical edge bounds every row alike: its bound is taken once. A
    // sloped edge bounds row y at floor(M(y) / d), M(y) = E's value at x = 0
    // less the bias, d = |dy| x 256: the quotient and remainder are carried
    // from row to row (M grows by dx x 256), the same integers as a division
    // per row.
    struct SlopedEdge {
        bool lower;      // bounds the span's start (else its end)
        int64_t d, q, r;  // M = q x d + r, 0 <= r < d
        int64_t stepQ, stepR;
    };
    int64_t rowLo = su.minX, rowHi = su.maxX;
    SlopedEdge sloped[3];
    const Edge* flat[3];
    int slopedCount = 0, flatCount = 0;
    for (const Edge& e : su.edge) {
        if (e.dx == 0 && e.dy != 0) {
            int64_t a = -e.dy * 256, k = e.dy * e.ax;
            if (a > 0) rowLo = std::max(rowLo, CeilDiv(e.bias - k, a));
            else rowHi = std::min(rowHi, FloorDiv(k - e.bias, -a));
        } else if (e.dy == 0) {
            flat[flatCount++] = &e;
        } else {
            SlopedEdge& s = sloped[slopedCount++];
            s.lower = e.dy < 0;
            s.d = (e.dy < 0 ? -e.dy : e.dy) * 256;
            const int64_t m = e.dx * ((int64_t)su.minY * 256 - e.ay) + e.dy * e.ax - e.bias;
            s.q = FloorDiv(m, s.d);
            s.r = m - s.q * s.d;
            s.stepQ = FloorDiv(e.dx * 256, s.d);
            s.stepR = e.dx * 256 - s.stepQ * s.d;
        }
    }
    for (int y = su.minY; y <= su.maxY; ++y) {
        int64_t lo = rowLo, hi = rowHi;
        for (int i = 0; i < slopedCount; ++i) {
            SlopedEdge& s = sloped[i];
            if (s.lower) lo = std::max(lo, -s.q);
            else hi = std::min(hi, s.q);
            s.q += s.stepQ;
            s.r += s.stepR;
            if (s.r >= s.d) {
                s.r -= s.d;
                ++s.q;
            }
        }
        for (int i = 0; i < flatCount; ++i) {
            const Edge& e = *flat[i];
            // E = dx x (y x 256 - ay) along the whole row.
            if (e.dx * ((int64_t)y * 256 - e.ay) < e.bias) hi = lo - 1;
        }
        if (lo > hi) continue;
        shader.Span(y, (int)lo, (int)hi);
    }
}

bool SamePlane(const Plane& a, const Plane& b) { return a.c == b.c && a.dx == b.dx && a.dy == b.dy; }

// Two set-up triangles that shade every pixel alike: same box, planes,
// filter and colour.
bool SameShading(const Setup& a, const Setup& b) {
    return a.minX == b.minX && a.maxX == b.maxX && a.minY == b.minY && a.maxY == b.maxY &&
           a.textured == b.textured && a.linear == b.linear && a.flatColour && b.flatColour &&
           a.colour == b.colour && (!a.textured || (SamePlane(a.s, b.s) && SamePlane(a.t, b.t)));
}


}  // namespace

void DrawTriangle(const Surface& target, const State& st, const Vertex& va, const Vertex& vb, const Vertex& vc) {
    Setup su;
    if (SetUpTriangle(target, st, va, vb, vc, su)) FillTriangle(target, st, su);
}

bool DrawRectangleStrip(const Surface& target, const State& st, const Vertex* v) {
    if (ReferencePath() || st.fill != kFillSolid) return false;
    for (int i = 0; i < 4; ++i)
        if (!(fabs(v[i].x) <= kMaxCoordinate && fabs(v[i].y) <= kMaxCoordinate)) return false;
    int64_t X[4], Y[4];
    for (int i = 0; i < 4; ++i) {
        X[i] = Snap(v[i].x);
        Y[i] = Snap(v[i].y);
    }
    // The strip's triangles (0, 1, 2) and (2, 1, 3) share the diagonal 1-2:
    // corners 0 and 3 are the other two, in either orientation.
    bool upright = X[0] == X[1] && X[2] == X[3] && Y[0] == Y[2] && Y[1] == Y[3];
    bool across = Y[0] == Y[1] && Y[2] == Y[3] && X[0] == X[2] && X[1] == X[3];
    if (!upright && !across) return false;
    if (X[1] == X[2] || Y[1] == Y[2]) return false;  // degenerate: no pixels
    Setup a, b;
    bool drawA = SetUpTriangle(target, st, v[0], v[1], v[2], a);
    bool drawB = SetUpTriangle(target, st, v[2], v[1], v[3], b);
    if (!drawA && !drawB) return true;  // culled or outside the clip: the same for both
    if (!drawA || !drawB || !SameShading(a, b)) {
        if (drawA) FillTriangle(target, st, a);
        if (drawB) FillTriangle(target, st, b);
        return true;
    }
    // The top-left rule covers the pixel centres of the half-open box
    // [left, right) x [top, bottom), the diagonal once.
    ClipBox clip = ClipOf(target, st);
    int64_t left = std::min(X[1], X[2]), right = std::max(X[1], X[2]);
    int64_t top = std::min(Y[1], Y[2]), bottom = std::max(Y[1], Y[2]);
    int64_t x0 = std::max<int64_t>(CeilDiv(left, 256), clip.x0), x1 = std::min<int64_t>(CeilDiv(right, 256), clip.x1);
    int64_t y0 = std::max<int64_t>(CeilDiv(top, 256), clip.y0), y1 = std::min<int64_t>(CeilDiv(bottom, 256), clip.y1);
    if (x0 >= x1 || y0 >= y1) return true;
    // The row shader is made only for rows the copy does not take.
    const RectangleCopy copy(target, st, a, (int)x0, (int)x1);
    std::optional<RowShader> shader;
    for (int y = (int)y0; y < (int)y1; ++y) {
        y = copy.Rows(y, (int)y1);
        if (y >= (int)y1) break;
        if (!shader) shader.emplace(target, st, a);
        shader->Span(y, (int)x0, (int)(x1 - 1));
    }
    return true;
}

}  // namespace zk_raster
