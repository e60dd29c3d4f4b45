// Triangle rasterization: snapped vertices, integer edge functions with the
// top-left rule, affine attribute planes; spans per row (fast) or a per-pixel
// test over the bounding box (reference).
#include <math.h>
#include <string.h>

#include <algorithm>
#include <utility>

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
    bool flatColour = true;
    uint32_t colour = 0;
    Plane channel[4];  // a, r, g, b
};

Plane MakePlane(const double* x, const double* y, double f0, double f1, double f2) {
    Plane p;
    double d = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    p.dx = ((f1 - f0) * (y[2] - y[0]) - (f2 - f0) * (y[1] - y[0])) / d;
    p.dy = ((f2 - f0) * (x[1] - x[0]) - (f1 - f0) * (x[2] - x[0])) / d;
    p.c = f0 - p.dx * x[0] - p.dy * y[0];
    return p;
}

RowCoord TexRow(const Setup& su, const Plane& p, int y) {
    RowCoord r;
    r.originX = su.minX;
    r.start = RowCoord::Fine(p.Row(y) + p.dx * su.minX);
    r.step = RowCoord::Fine(p.dx);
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
    RowCoord sc = TexRow(su, su.s, y), tc = TexRow(su, su.t, y);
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

inline uint32_t NormalBlend(uint32_t src, uint32_t dst) {
    uint32_t a = src >> 24;
    if (a == 255) return src;  // alpha too: 255^2 + da x 0 = 255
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
        bool sameBits = tex.format == target.format && !HasIgnoredBits(tex.format);
        if (passTexel && sameBits && (!st.blendEnable || (normal && tex.format != kA8R8G8B8))) {
            // Opaque texels under the normal blend store unchanged.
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
void SolidSpan(const Surface& target, const State& st, uint32_t src, int y, int x0, int x1) {
    if (!st.blendEnable || (IsNormalBlend(st) && (src >> 24) == 255)) {
        FillSurface(target, x0, y, x1 + 1, y + 1, src);
        return;
    }
    if (IsNormalBlend(st) && (src >> 24) == 0 && !HasIgnoredBits(target.format)) return;
    int db = BytesPerPixel(target.format);
    uint8_t* p = target.bits + (size_t)y * target.pitch + (size_t)x0 * db;
    bool normal = IsNormalBlend(st);
    for (int x = x0; x <= x1; ++x, p += db) {
        uint32_t d = ReadPixel(target.format, p);
        WritePixel(target.format, p, normal ? NormalBlend(src, d) : BlendPixel(st, src, d));
    }
}

// Texel fetch by format with the wrap of a power-of-two texture.
inline uint32_t FetchTexel(const Surface& t, int x, int y) {
    const uint8_t* row = t.bits + (size_t)y * t.pitch;
    if (t.format == kA8R8G8B8) {
        uint32_t v;
        memcpy(&v, row + (size_t)x * 4, 4);
        return v;
    }
    return ReadPixel(t.format, row + (size_t)x * BytesPerPixel(t.format));
}

inline uint32_t Modulate(uint32_t a, uint32_t b) {
    return (Mul255(a >> 24, b >> 24) << 24) | (Mul255((a >> 16) & 255, (b >> 16) & 255) << 16) |
           (Mul255((a >> 8) & 255, (b >> 8) & 255) << 8) | Mul255(a & 255, b & 255);
}

// Whether the span fast path computes what ShadePixel computes: a
// power-of-two wrapped texture, stage 0 as texture x diffuse (or the texture
// alone), and no blend or the normal one.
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
    return !st.blendEnable || IsNormalBlend(st);
}

// The per-pixel pipeline of ShadePixel for the states FastSpanApplies allows,
// with the sampler and blend written out.
template <PixelFormat kTarget>
void ShadeSpanFast(const Surface& target, const State& st, const Setup& su, int y, int x0, int x1) {
    const Surface& tex = *st.texture;
    const int wm = tex.width - 1, hm = tex.height - 1;
    const RowCoord sc = TexRow(su, su.s, y), tc = TexRow(su, su.t, y);
    const int64_t half = su.linear ? 128 : 0;
    int64_t sFine = sc.start + (int64_t)(x0 - sc.originX) * sc.step + 128;
    int64_t tFine = tc.start + (int64_t)(x0 - tc.originX) * tc.step + 128;
    const bool white = su.colour == 0xFFFFFFFFu;
    const bool blend = st.blendEnable;
    const bool skipClear = !HasIgnoredBits(kTarget);
    const int db = BytesPerPixel(kTarget);
    uint8_t* p = target.bits + (size_t)y * target.pitch + (size_t)x0 * db;
    for (int x = x0; x <= x1; ++x, p += db, sFine += sc.step, tFine += tc.step) {
        int64_t s = (sFine >> 8) - half;
        int64_t t = (tFine >> 8) - half;
        int ix = (int)(s >> 8) & wm, iy = (int)(t >> 8) & hm;
        uint32_t texel;
        if (!su.linear) {
            texel = FetchTexel(tex, ix, iy);
        } else {
            uint32_t fx = (uint32_t)(s & 255), fy = (uint32_t)(t & 255);
            int ix1 = (ix + 1) & wm, iy1 = (iy + 1) & hm;
            uint32_t c00 = FetchTexel(tex, ix, iy), c10 = FetchTexel(tex, ix1, iy);
            uint32_t c01 = FetchTexel(tex, ix, iy1), c11 = FetchTexel(tex, ix1, iy1);
            texel = Bilinear(c00, c10, c01, c11, fx, fy);
        }
        uint32_t src = white ? texel : Modulate(texel, su.colour);
        if (!blend) {
            WritePixel(kTarget, p, src);
            continue;
        }
        uint32_t a = src >> 24;
        if (a == 0 && skipClear) continue;
        WritePixel(kTarget, p, a == 255 ? src : NormalBlend(src, ReadPixel(kTarget, p)));
    }
}

void ShadeSpanFastAny(const Surface& target, const State& st, const Setup& su, int y, int x0, int x1) {
    switch (target.format) {
    case kR5G6B5:
        return ShadeSpanFast<kR5G6B5>(target, st, su, y, x0, x1);
    case kA8R8G8B8:
        return ShadeSpanFast<kA8R8G8B8>(target, st, su, y, x0, x1);
    case kX8R8G8B8:
        return ShadeSpanFast<kX8R8G8B8>(target, st, su, y, x0, x1);
    case kR8G8B8:
        return ShadeSpanFast<kR8G8B8>(target, st, su, y, x0, x1);
    case kX1R5G5B5:
        return ShadeSpanFast<kX1R5G5B5>(target, st, su, y, x0, x1);
    }
}

bool IsWholeNumber(double v) { return v == floor(v) && fabs(v) < 1e9; }

}  // namespace

void DrawTriangle(const Surface& target, const State& st, const Vertex& va, const Vertex& vb, const Vertex& vc) {
    ClipBox clip = ClipOf(target, st);
    if (clip.Empty()) return;
    const Vertex* v[3] = {&va, &vb, &vc};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        if (!(fabs(v[i]->x) <= kMaxCoordinate && fabs(v[i]->y) <= kMaxCoordinate)) return;
        X[i] = (int64_t)llrint((double)v[i]->x * 256.0);
        Y[i] = (int64_t)llrint((double)v[i]->y * 256.0);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return;
    // Positive area is clockwise on the screen (y grows downward).
    if (st.cull == kCullCounterClockwise && area < 0) return;
    if (st.cull == kCullClockwise && area > 0) return;
    if (st.fill == kFillWireframe) {
        DrawLine(target, st, va, vb, false);
        DrawLine(target, st, vb, vc, false);
        DrawLine(target, st, vc, va, false);
        return;
    }
    if (st.fill == kFillPoint) {
        for (int i = 0; i < 3; ++i) DrawLine(target, st, *v[i], *v[i], true);
        return;
    }
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }

    Setup su;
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
    if (su.minX > su.maxX || su.minY > su.maxY) return;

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

    if (ReferencePath()) {
        for (int y = su.minY; y <= su.maxY; ++y)
            for (int x = su.minX; x <= su.maxX; ++x) {
                bool inside = true;
                for (const Edge& e : su.edge) inside = inside && e.At(x, y) >= e.bias;
                if (inside) ShadeSpanGeneral(target, st, su, y, x, x);
            }
        return;
    }

    bool copy = su.textured && !su.linear && su.flatColour && su.s.dx == 1.0 && su.s.dy == 0.0 &&
                su.t.dx == 0.0 && su.t.dy == 1.0 && IsWholeNumber(su.s.c) && IsWholeNumber(su.t.c);
    bool passTexel = su.colour == 0xFFFFFFFFu && CombinerPassesTexel(st);
    uint32_t solid = su.textured ? 0 : Combine(st, 0xFFFFFFFFu, su.colour);
    bool fast = !copy && FastSpanApplies(st, su);
    for (int y = su.minY; y <= su.maxY; ++y) {
        int64_t lo = su.minX, hi = su.maxX;
        for (const Edge& e : su.edge) {
            // E(x) = -dy * 256 * x + k, inside when E(x) >= bias.
            int64_t a = -e.dy * 256;
            int64_t k = e.dx * (y * 256 - e.ay) + e.dy * e.ax;
            if (a > 0) lo = std::max(lo, CeilDiv(e.bias - k, a));
            else if (a < 0) hi = std::min(hi, FloorDiv(k - e.bias, -a));
            else if (k < e.bias) hi = lo - 1;
        }
        if (lo > hi) continue;
        if (!su.textured && su.flatColour) SolidSpan(target, st, solid, y, (int)lo, (int)hi);
        else if (copy) CopySpan(target, st, su, y, (int)lo, (int)hi, passTexel);
        else if (fast) ShadeSpanFastAny(target, st, su, y, (int)lo, (int)hi);
        else ShadeSpanGeneral(target, st, su, y, (int)lo, (int)hi);
    }
}

}  // namespace zk_raster
