// Software rasterizer under the Direct3D 9 stand-in: pre-transformed
// triangles and lines with one texture stage, alpha blending, point and
// bilinear sampling, viewport scissoring, five pixel formats as textures and
// targets. The rules it follows are written down in platform/CONVENTIONS.md:
//  - pixel (X, Y) is sampled at (X, Y): centres at integer coordinates;
//  - vertices snap to 1/256 pixel; triangles use the top-left fill rule;
//  - texture coordinates snap to 1/256 texel; POINT takes floor(u x W),
//    LINEAR blends at (u x W - 0.5, v x H - 0.5) with 8-bit weights;
//  - 8-bit products round to nearest (x * y / 255); 5/6-bit channels expand
//    by bit replication and quantise by truncation.
//
// Two paths draw every primitive: the span path (default: span ends per row,
// integer inner loops, a direct copy for unscaled unfiltered images, copy
// runs of the texture row for one texel per pixel, rectangle strips filled as
// one box, kernels for unrotated and rotated textured quads, direct stores of
// opaque lines) and the per-pixel reference path. Both produce the same
// pixels; tests hold them to it.
#ifndef ZARKEL_PLATFORM_RASTER_RASTER_H
#define ZARKEL_PLATFORM_RASTER_RASTER_H

#include <stdint.h>
#include <string.h>

// Inlined even where the compiler would not: the pixel reads and writes
// fold to a few instructions once their format is a constant.
#if defined(__GNUC__)
#define ZK_RASTER_INLINE inline __attribute__((always_inline))
#else
#define ZK_RASTER_INLINE inline
#endif

namespace zk_raster {

enum PixelFormat : uint8_t {
    kA8R8G8B8,  // 32-bit, alpha in the top byte
    kX8R8G8B8,  // 32-bit, top byte written 0xFF, ignored on read
    kR8G8B8,    // 24-bit, bytes B, G, R
    kR5G6B5,    // 16-bit
    kX1R5G5B5,  // 16-bit, bit 15 written 1, ignored on read
};

// A block of pixels: a texture level, a render target or the back buffer.
struct Surface {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // bytes from one row to the next
    PixelFormat format = kA8R8G8B8;
};

// 8-bit ARGB of one pixel of `format` at `p` (alpha 255 for formats
// without). 5- and 6-bit channels expand by bit replication (0x1F -> 0xFF,
// 0x10 -> 0x84); stores truncate, so expand-then-store is the identity.
inline int BytesPerPixel(PixelFormat format) {
    switch (format) {
    case kR8G8B8:
        return 3;
    case kR5G6B5:
    case kX1R5G5B5:
        return 2;
    default:
        return 4;
    }
}

ZK_RASTER_INLINE uint32_t ReadPixel(PixelFormat format, const uint8_t* p) {
    switch (format) {
    case kA8R8G8B8: {
        uint32_t v;
        memcpy(&v, p, 4);
        return v;
    }
    case kX8R8G8B8: {
        uint32_t v;
        memcpy(&v, p, 4);
        return v | 0xFF000000u;
    }
    case kR8G8B8:
        return 0xFF000000u | ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
    case kR5G6B5: {
        uint32_t v = (uint32_t)p[0] | ((uint32_t)p[1] << 8);
        uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
    }
    case kX1R5G5B5: {
        uint32_t v = (uint32_t)p[0] | ((uint32_t)p[1] << 8);
        uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
    }
    }
    return 0;
}

ZK_RASTER_INLINE void WritePixel(PixelFormat format, uint8_t* p, uint32_t argb) {
    switch (format) {
    case kA8R8G8B8:
        memcpy(p, &argb, 4);
        break;
    case kX8R8G8B8: {
        uint32_t v = argb | 0xFF000000u;
        memcpy(p, &v, 4);
        break;
    }
    case kR8G8B8:
        p[0] = (uint8_t)argb;
        p[1] = (uint8_t)(argb >> 8);
        p[2] = (uint8_t)(argb >> 16);
        break;
    case kR5G6B5: {
        uint32_t v = ((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F);
        p[0] = (uint8_t)v;
        p[1] = (uint8_t)(v >> 8);
        break;
    }
    case kX1R5G5B5: {
        uint32_t v = 0x8000 | ((argb >> 9) & 0x7C00) | ((argb >> 6) & 0x03E0) | ((argb >> 3) & 0x001F);
        p[0] = (uint8_t)v;
        p[1] = (uint8_t)(v >> 8);
        break;
    }
    }
}


// Blend factors, combiner operations and arguments use the Direct3D 9 values.
enum Blend : uint8_t {
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSrcColor = 3,
    kBlendInvSrcColor = 4,
    kBlendSrcAlpha = 5,
    kBlendInvSrcAlpha = 6,
    kBlendDestAlpha = 7,
    kBlendInvDestAlpha = 8,
    kBlendDestColor = 9,
    kBlendInvDestColor = 10,
};
enum Cull : uint8_t { kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3 };
enum Fill : uint8_t { kFillPoint = 1, kFillWireframe = 2, kFillSolid = 3 };
enum Op : uint8_t { kOpDisable = 1, kOpSelectArg1 = 2, kOpSelectArg2 = 3, kOpModulate = 4 };
enum Arg : uint8_t { kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2 };
enum Filter : uint8_t { kFilterNone = 0, kFilterPoint = 1, kFilterLinear = 2 };
enum Address : uint8_t { kAddressWrap = 1, kAddressMirror = 2, kAddressClamp = 3, kAddressBorder = 4 };

struct State {
    bool blendEnable = false;
    uint8_t srcBlend = kBlendOne;
    uint8_t destBlend = kBlendZero;
    uint8_t cull = kCullCounterClockwise;
    uint8_t fill = kFillSolid;
    bool lastPixel = true;
    uint8_t colorOp = kOpModulate, colorArg1 = kArgTexture, colorArg2 = kArgCurrent;
    uint8_t alphaOp = kOpSelectArg1, alphaArg1 = kArgTexture, alphaArg2 = kArgCurrent;
    const Surface* texture = nullptr;  // stage 0; null reads as opaque white
    uint8_t minFilter = kFilterPoint, magFilter = kFilterPoint;
    uint8_t addressU = kAddressWrap, addressV = kAddressWrap;
    // Scissor rectangle in target pixels, half-open: [x0, x1) x [y0, y1).
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
};

// One pre-transformed vertex: position in target pixels, ARGB colour, uv.
struct Vertex {
    float x, y;
    uint32_t colour;
    float u, v;
};

enum Primitive : uint8_t {
    kPointList = 1,
    kLineList = 2,
    kLineStrip = 3,
    kTriangleList = 4,
    kTriangleStrip = 5,
    kTriangleFan = 6,
};

// Draws `count` primitives of `type` from `vertices` into `target`.
void DrawPrimitives(const Surface& target, const State& state, Primitive type, const Vertex* vertices, int count);

// Fills [x0, x1) x [y0, y1) (clipped to the target) with `argb`, no blending.
void FillSurface(const Surface& target, int x0, int y0, int x1, int y1, uint32_t argb);

// Test control: draw with the per-pixel reference path instead of spans.
void SetReferencePath(bool on);
bool ReferencePath();

}  // namespace zk_raster

#endif
