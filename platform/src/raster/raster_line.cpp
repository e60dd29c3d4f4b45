// Lines: single-pixel lines between endpoints rounded to whole pixels. The
// major axis steps one pixel at a time; the minor coordinate is the exact
// position rounded half away from the start point. Colour and texture
// coordinates follow the major-axis position linearly.
#include <math.h>
#include <stddef.h>

#include <algorithm>

#include "raster/raster_internal.h"

namespace zk_raster {

namespace {
constexpr double kMaxCoordinate = 1 << 20;

int RoundPixel(float v) { return (int)floor((double)v + 0.5); }

uint32_t LerpColour(uint32_t a, uint32_t b, int k, int n) {
    if (a == b || n == 0) return a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int ca = (a >> shift) & 255, cb = (b >> shift) & 255;
        // Rounded to nearest, halves away from the start colour.
        int64_t num = (int64_t)(cb - ca) * k * 2;
        int64_t q = num >= 0 ? (num + n) / (2 * n) : -((-num + n) / (2 * n));
        out |= (uint32_t)(ca + q) << shift;
    }
    return out;
}
// An opaque untextured line of one colour: the pixels of the stepping loop
// of DrawLine, stored directly, with the minor coordinate advanced by an
// integer remainder instead of a division per pixel. Steps [start, end] lie
// inside the clip along the major axis.
template <int kBytes, bool kXMajor>
void StoreLine(const Surface& target, const ClipBox& clip, uint32_t src, int x0, int y0, int dMajor, int dMinor, int n,
               int start, int end) {
    uint8_t bytes[4] = {0, 0, 0, 0};
    WritePixel(target.format, bytes, src);
    uint32_t pixel;
    memcpy(&pixel, bytes, 4);
    // minor = (|dMinor| x 2k + n) / 2n, kept as quotient and remainder.
    const int64_t twoN = 2 * (int64_t)(n > 0 ? n : 1), add = 2 * (int64_t)std::abs(dMinor);
    const int64_t num = add * start + (n > 0 ? n : 1);
    const int64_t q = n > 0 ? num / twoN : 0;
    int64_t r = n > 0 ? num % twoN : 0;
    const int sign = dMinor < 0 ? -1 : 1;
    int minor = (kXMajor ? y0 : x0) + sign * (int)q;
    const int major = (kXMajor ? x0 : y0) + dMajor * start;
    const int minorLo = kXMajor ? clip.y0 : clip.x0;
    const unsigned minorSpan = (unsigned)((kXMajor ? clip.y1 : clip.x1) - minorLo);
    // Locals, and byte offsets instead of pointers that may point outside.
    uint8_t* const bits = target.bits;
    const ptrdiff_t pitch = target.pitch;
    const ptrdiff_t majorStep = kXMajor ? dMajor * kBytes : dMajor * pitch;
    const ptrdiff_t minorStep = kXMajor ? sign * pitch : sign * kBytes;
    ptrdiff_t at = kXMajor ? (ptrdiff_t)minor * pitch + (ptrdiff_t)major * kBytes
                           : (ptrdiff_t)major * pitch + (ptrdiff_t)minor * kBytes;
    for (int k = start; k <= end; ++k) {
        if ((unsigned)(minor - minorLo) < minorSpan) memcpy(bits + at, &pixel, kBytes);
        // Branch-free carry (conditional moves: the minor steps follow no
        // pattern a predictor learns), with a short dependency chain on r.
        const int64_t next = r + add, wrapped = next - twoN;
        const bool carry = wrapped >= 0;
        r = carry ? wrapped : next;
        minor += carry ? sign : 0;
        at += carry ? majorStep + minorStep : majorStep;
    }
}

template <int kBytes>
void StoreLine(const Surface& target, const ClipBox& clip, uint32_t src, int x0, int y0, bool xMajor, int dMajor,
               int dMinor, int n, int start, int end) {
    if (xMajor) StoreLine<kBytes, true>(target, clip, src, x0, y0, dMajor, dMinor, n, start, end);
    else StoreLine<kBytes, false>(target, clip, src, x0, y0, dMajor, dMinor, n, start, end);
}
}  // namespace

void DrawLine(const Surface& target, const State& st, const Vertex& a, const Vertex& b, bool drawLast) {
    ClipBox clip = ClipOf(target, st);
    if (clip.Empty()) return;
    if (!(fabs(a.x) <= kMaxCoordinate && fabs(a.y) <= kMaxCoordinate && fabs(b.x) <= kMaxCoordinate &&
          fabs(b.y) <= kMaxCoordinate))
        return;
    int x0 = RoundPixel(a.x), y0 = RoundPixel(a.y), x1 = RoundPixel(b.x), y1 = RoundPixel(b.y);
    int dx = x1 - x0, dy = y1 - y0;
    bool xMajor = std::abs(dx) >= std::abs(dy);
    int n = xMajor ? std::abs(dx) : std::abs(dy);  // steps; n + 1 pixels with the last
    int dMajor = xMajor ? (dx < 0 ? -1 : 1) : (dy < 0 ? -1 : 1);
    int dMinor = xMajor ? dy : dx;
    int last = drawLast ? n : n - 1;
    if (last < 0) return;
    // Only steps whose major coordinate lies inside the clip can draw.
    int start = 0, end = last;
    int m0 = xMajor ? x0 : y0;
    int lo = xMajor ? clip.x0 : clip.y0, hi = (xMajor ? clip.x1 : clip.y1) - 1;
    if (dMajor > 0) {
        start = std::max(start, lo - m0);
        end = std::min(end, hi - m0);
    } else {
        start = std::max(start, m0 - hi);
        end = std::min(end, m0 - lo);
    }
    if (!st.texture && a.colour == b.colour && !ReferencePath() && start <= end) {
        const uint32_t src = Combine(st, 0xFFFFFFFFu, a.colour);
        // Without a blend, or opaque under the normal one, the source is stored.
        if (!st.blendEnable ||
            (st.srcBlend == kBlendSrcAlpha && st.destBlend == kBlendInvSrcAlpha && (src >> 24) == 255)) {
            if (xMajor && dMinor == 0) {
                // A run along a row is a fill.
                if (y0 < clip.y0 || y0 >= clip.y1) return;
                const int xa = x0 + dMajor * start, xb = x0 + dMajor * end;
                FillSurface(target, std::min(xa, xb), y0, std::max(xa, xb) + 1, y0 + 1, src);
                return;
            }
            switch (BytesPerPixel(target.format)) {
            case 2:
                return StoreLine<2>(target, clip, src, x0, y0, xMajor, dMajor, dMinor, n, start, end);
            case 3:
                return StoreLine<3>(target, clip, src, x0, y0, xMajor, dMajor, dMinor, n, start, end);
            default:
                return StoreLine<4>(target, clip, src, x0, y0, xMajor, dMajor, dMinor, n, start, end);
            }
        }
    }
    bool linear = false;
    double s0 = 0, s1 = 0, t0 = 0, t1 = 0;
    if (st.texture) {
        linear = st.magFilter == kFilterLinear;
        s0 = a.u * (double)st.texture->width;
        s1 = b.u * (double)st.texture->width;
        t0 = a.v * (double)st.texture->height;
        t1 = b.v * (double)st.texture->height;
    }
    int64_t half = linear ? 128 : 0;
    for (int k = start; k <= end; ++k) {
        int64_t num = (int64_t)std::abs(dMinor) * k * 2 + (n > 0 ? n : 1);
        int minor = (int)(n > 0 ? num / (2 * (int64_t)n) : 0);
        if (dMinor < 0) minor = -minor;
        int x = xMajor ? x0 + dMajor * k : x0 + minor;
        int y = xMajor ? y0 + minor : y0 + dMajor * k;
        if (x < clip.x0 || x >= clip.x1 || y < clip.y0 || y >= clip.y1) continue;
        int64_t s = 0, t = 0;
        if (st.texture) {
            double f = n > 0 ? (double)k / n : 0.0;
            s = SnapTexel(s0 + (s1 - s0) * f) - half;
            t = SnapTexel(t0 + (t1 - t0) * f) - half;
        }
        ShadePixel(target, st, linear, x, y, s, t, LerpColour(a.colour, b.colour, k, n));
    }
}

void DrawPrimitives(const Surface& target, const State& state, Primitive type, const Vertex* v, int count) {
    if (count <= 0 || !target.bits) return;
    switch (type) {
    case kPointList:
        for (int i = 0; i < count; ++i) DrawLine(target, state, v[i], v[i], true);
        break;
    case kLineList:
        for (int i = 0; i < count; ++i) DrawLine(target, state, v[2 * i], v[2 * i + 1], state.lastPixel);
        break;
    case kLineStrip:
        // Inner vertices belong to the segment they start, so each is drawn once.
        for (int i = 0; i < count; ++i) DrawLine(target, state, v[i], v[i + 1], i == count - 1 && state.lastPixel);
        break;
    case kTriangleList:
        for (int i = 0; i < count; ++i) DrawTriangle(target, state, v[3 * i], v[3 * i + 1], v[3 * i + 2]);
        break;
    case kTriangleStrip:
        // Every other triangle runs its first two vertices backwards, so the
        // whole strip keeps one winding.
        for (int i = 0; i < count; ++i) {
            // A rectangle's two triangles are filled as one box.
            if (!(i & 1) && i + 1 < count && DrawRectangleStrip(target, state, v + i)) {
                ++i;
                continue;
            }
            if (i & 1) DrawTriangle(target, state, v[i + 1], v[i], v[i + 2]);
            else DrawTriangle(target, state, v[i], v[i + 1], v[i + 2]);
        }
        break;
    case kTriangleFan:
        for (int i = 0; i < count; ++i) DrawTriangle(target, state, v[0], v[i + 1], v[i + 2]);
        break;
    }
}

}  // namespace zk_raster
