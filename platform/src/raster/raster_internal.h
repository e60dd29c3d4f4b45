// Per-pixel pipeline shared by the triangle and line rasterizers: sampling,
// the stage-0 combiner and the blend. Everything here is 8-bit integer work;
// texture coordinates arrive in 1/256 texel.
#ifndef ZARKEL_PLATFORM_RASTER_RASTER_INTERNAL_H
#define ZARKEL_PLATFORM_RASTER_RASTER_INTERNAL_H

#include <math.h>

#include "raster/raster.h"

namespace zk_raster {

// x * y / 255 rounded to nearest, for x, y in 0..255; also exact for sums of
// two such products (up to 2 x 255 x 255).
inline uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }
inline uint32_t Mul255(uint32_t a, uint32_t b) { return Div255(a * b); }

inline int WrapIndex(int i, int n, uint8_t mode) {
    switch (mode) {
    case kAddressClamp:
    case kAddressBorder:
        return i < 0 ? 0 : (i >= n ? n - 1 : i);
    case kAddressMirror: {
        int period = 2 * n;
        int m = i % period;
        if (m < 0) m += period;
        return m < n ? m : period - 1 - m;
    }
    default: {
        if ((n & (n - 1)) == 0) return i & (n - 1);
        int m = i % n;
        return m < 0 ? m + n : m;
    }
    }
}

inline uint32_t Texel(const Surface& t, int x, int y) {
    return ReadPixel(t.format, t.bits + (size_t)y * t.pitch + (size_t)x * BytesPerPixel(t.format));
}

// Formats whose spare bits are written as ones: rewriting such a pixel can
// change its bytes even when its colour stays.
inline bool HasIgnoredBits(PixelFormat f) { return f == kX8R8G8B8 || f == kX1R5G5B5; }

// A texel index far outside the texture, brought into int range without
// changing what any address mode makes of it within +-2^28.
inline int ReduceIndex(int64_t i, int n) {
    if (i >= -(1 << 28) && i <= (1 << 28)) return (int)i;
    int64_t period = 2 * (int64_t)n;
    int64_t m = i % period;
    return (int)(m < 0 ? m + period : m);
}

// Quantises a texture-space coordinate (texels) to 1/256 texel, rounding
// halves up. Far-off values are held to a range that cannot overflow.
inline int64_t SnapTexel(double s) {
    if (!(s > -1e12 && s < 1e12)) return 0;
    double v = s * 256.0 + 0.5;
    int64_t i = (int64_t)v;  // truncates toward zero
    return v < (double)i ? i - 1 : i;
}

// Texture coordinates across a row: fixed point in 1/65536 texel, starting
// from the plane's value at `originX` (the triangle's leftmost drawable
// column) and stepping by the snapped x derivative, so that every path
// (stepping or multiplying) gets the same integers.
struct RowCoord {
    int64_t start = 0, step = 0;
    int originX = 0;
    static int64_t Fine(double v) {
        if (!(v > -1e9 && v < 1e9)) return 0;
        double f = v * 65536.0 + 0.5;
        int64_t i = (int64_t)f;
        return f < (double)i ? i - 1 : i;
    }
    // 1/256 texel at column x, halves rounded up.
    int64_t At(int x) const { return (start + (int64_t)(x - originX) * step + 128) >> 8; }
};

// Weighted mean of four texels with weights (256 - fx, fx) x (256 - fy, fy):
// per channel (sum of texel x weight + 32768) >> 16. Two channels share each
// 64-bit word (a channel's sum stays below 2^24, so lanes never carry).
ZK_RASTER_INLINE uint32_t Bilinear(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx, uint32_t fy) {
    if (c00 == c10 && c00 == c01 && c00 == c11) return c00;  // the weights sum to 65536
    const uint64_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
    auto lanesBR = [](uint32_t c) { return (uint64_t)(c & 0xFF) | ((uint64_t)((c >> 16) & 0xFF) << 32); };
    auto lanesGA = [](uint32_t c) { return (uint64_t)((c >> 8) & 0xFF) | ((uint64_t)(c >> 24) << 32); };
    const uint64_t round = 0x0000800000008000ull, mask = 0x000000FF000000FFull;
    uint64_t br = (lanesBR(c00) * w00 + lanesBR(c10) * w10 + lanesBR(c01) * w01 + lanesBR(c11) * w11 + round) >> 16 & mask;
    uint64_t ga = (lanesGA(c00) * w00 + lanesGA(c10) * w10 + lanesGA(c01) * w01 + lanesGA(c11) * w11 + round) >> 16 & mask;
    return (uint32_t)(br & 0xFF) | (uint32_t)((br >> 32) << 16) | (uint32_t)((ga & 0xFF) << 8) | (uint32_t)((ga >> 32) << 24);
}

// POINT: texel floor(s); LINEAR: bilinear at s - 0.5 (the caller subtracts
// the half texel, 128 units) with weights in 1/256.
inline uint32_t Sample(const State& st, bool linear, int64_t s, int64_t t) {
    const Surface& tex = *st.texture;
    int64_t i0 = s >> 8, j0 = t >> 8;
    auto reduce = ReduceIndex;
    if (!linear) {
        int x = WrapIndex(reduce(i0, tex.width), tex.width, st.addressU);
        int y = WrapIndex(reduce(j0, tex.height), tex.height, st.addressV);
        return Texel(tex, x, y);
    }
    uint32_t fx = (uint32_t)(s & 255), fy = (uint32_t)(t & 255);
    int xa = reduce(i0, tex.width), ya = reduce(j0, tex.height);
    int x0 = WrapIndex(xa, tex.width, st.addressU), x1 = WrapIndex(xa + 1, tex.width, st.addressU);
    int y0 = WrapIndex(ya, tex.height, st.addressV), y1 = WrapIndex(ya + 1, tex.height, st.addressV);
    uint32_t c00 = Texel(tex, x0, y0), c10 = Texel(tex, x1, y0);
    uint32_t c01 = Texel(tex, x0, y1), c11 = Texel(tex, x1, y1);
    return Bilinear(c00, c10, c01, c11, fx, fy);
}

inline uint32_t CombineArg(uint8_t arg, uint32_t texel, uint32_t diffuse) {
    return (arg & 0xF) == kArgTexture ? texel : diffuse;
}

inline uint32_t CombineChannel(uint8_t op, uint32_t a1, uint32_t a2, uint32_t diffuse, int shift) {
    switch (op) {
    case kOpSelectArg1:
        return (a1 >> shift) & 255;
    case kOpSelectArg2:
        return (a2 >> shift) & 255;
    case kOpModulate:
        return Mul255((a1 >> shift) & 255, (a2 >> shift) & 255);
    default:
        return (diffuse >> shift) & 255;
    }
}

// Stage 0: colour and alpha operations over texture and diffuse.
inline uint32_t Combine(const State& st, uint32_t texel, uint32_t diffuse) {
    uint32_t c1 = CombineArg(st.colorArg1, texel, diffuse), c2 = CombineArg(st.colorArg2, texel, diffuse);
    uint32_t r = CombineChannel(st.colorOp, c1, c2, diffuse, 16);
    uint32_t g = CombineChannel(st.colorOp, c1, c2, diffuse, 8);
    uint32_t b = CombineChannel(st.colorOp, c1, c2, diffuse, 0);
    uint8_t alphaOp = st.colorOp == kOpDisable ? (uint8_t)kOpDisable : st.alphaOp;
    uint32_t a = CombineChannel(alphaOp, CombineArg(st.alphaArg1, texel, diffuse),
                                CombineArg(st.alphaArg2, texel, diffuse), diffuse, 24);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

inline uint32_t BlendFactor(uint8_t factor, uint32_t sc, uint32_t sa, uint32_t dc, uint32_t da) {
    switch (factor) {
    case kBlendZero:
        return 0;
    case kBlendOne:
        return 255;
    case kBlendSrcColor:
        return sc;
    case kBlendInvSrcColor:
        return 255 - sc;
    case kBlendSrcAlpha:
        return sa;
    case kBlendInvSrcAlpha:
        return 255 - sa;
    case kBlendDestAlpha:
        return da;
    case kBlendInvDestAlpha:
        return 255 - da;
    case kBlendDestColor:
        return dc;
    case kBlendInvDestColor:
        return 255 - dc;
    default:
        return 0;
    }
}

// dst' = src x srcFactor + dst x destFactor per channel, rounded, saturated.
// The alpha channel uses the same factors (its "colour" is the alpha).
inline uint32_t BlendPixel(const State& st, uint32_t src, uint32_t dst) {
    if (!st.blendEnable) return src;
    uint32_t sa = src >> 24, da = dst >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sc = (src >> shift) & 255, dc = (dst >> shift) & 255;
        uint32_t fs = BlendFactor(st.srcBlend, sc, sa, dc, da);
        uint32_t fd = BlendFactor(st.destBlend, sc, sa, dc, da);
        uint32_t v = Div255(sc * fs + dc * fd);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

// Attribute plane: value(x, y) = (c + dy * y) + dx * x, evaluated in this
// order by every path so that they agree to the bit.
struct Plane {
    double c = 0, dx = 0, dy = 0;
    double Row(int y) const { return c + dy * y; }
};

// Shades and stores one pixel. `s`, `t` in 1/256 texel (half texel already
// taken off for LINEAR), `diffuse` the interpolated vertex colour.
inline void ShadePixel(const Surface& target, const State& st, bool linear, int x, int y, int64_t s, int64_t t,
                       uint32_t diffuse) {
    uint32_t texel = st.texture ? Sample(st, linear, s, t) : 0xFFFFFFFFu;
    uint32_t src = Combine(st, texel, diffuse);
    uint8_t* p = target.bits + (size_t)y * target.pitch + (size_t)x * BytesPerPixel(target.format);
    uint32_t dst = st.blendEnable ? ReadPixel(target.format, p) : 0;
    WritePixel(target.format, p, BlendPixel(st, src, dst));
}

// Clip rectangle of a state intersected with the target.
struct ClipBox {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};
inline ClipBox ClipOf(const Surface& target, const State& st) {
    ClipBox c{st.clipX0, st.clipY0, st.clipX1, st.clipY1};
    if (c.x0 < 0) c.x0 = 0;
    if (c.y0 < 0) c.y0 = 0;
    if (c.x1 > target.width) c.x1 = target.width;
    if (c.y1 > target.height) c.y1 = target.height;
    return c;
}

void DrawTriangle(const Surface& target, const State& st, const Vertex& a, const Vertex& b, const Vertex& c);
// The strip triangles (v0, v1, v2) and (v2, v1, v3) when they make an
// axis-aligned rectangle: shaded as one box when both shade alike, which
// gives the pixels of the two triangles. False (nothing drawn) when the four
// vertices are no such rectangle or the reference path is on.
bool DrawRectangleStrip(const Surface& target, const State& st, const Vertex* v);
// `drawLast`: whether the end point's pixel is drawn.
void DrawLine(const Surface& target, const State& st, const Vertex& a, const Vertex& b, bool drawLast);

}  // namespace zk_raster

#endif
