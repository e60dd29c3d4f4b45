// Checks a presented frame for lines along the edges of the image quads
// drawn into it, and writes frames as PNG files for a person to look at.
//
// A quad drawn 1:1 shows its texels as stored: where the picture's texel at
// the quad's edge and the texel one step inside are opaque and alike, the
// frame's edge pixel and the pixel one step inside must be alike too. A
// "seam pixel" breaks that; a "line" is a run of kLineRun or more seam
// pixels along one edge. The texels are read from the recorded draw calls'
// textures, so the check must run while those textures are alive (after the
// pass that drew them, before the next one).
#ifndef ZARKEL_TESTS_FRAMES_FRAME_CHECK_H
#define ZARKEL_TESTS_FRAMES_FRAME_CHECK_H

#include <d3d9.h>
#include <platform_testing_video.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace frame_check {

constexpr int kLineRun = 4;        // seam pixels in a row that make a line
constexpr int kTexelAlike = 8;     // texels this close (per channel) count as alike
constexpr int kPixelsDiffer = 24;  // frame pixels this far apart (some channel) differ

struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[size_t(y) * width + x]; }
};

inline bool Presented(Frame* f) { return PlatformTestingGetPresentedFrame(&f->argb, &f->width, &f->height) != 0; }

inline int ChannelDistance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 32; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

// Level 0 of a texture as 8-bit ARGB (formats without alpha read opaque);
// empty for a format it does not know.
struct Texels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[size_t(y) * width + x]; }
};

inline uint32_t Expand(uint32_t v, int bits) { return bits == 5 ? (v << 3) | (v >> 2) : (v << 2) | (v >> 4); }

inline Texels ReadTexels(IDirect3DBaseTexture9* base) {
    Texels t;
    IDirect3DTexture9* texture = static_cast<IDirect3DTexture9*>(base);
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->GetLevelDesc(0, &desc))) return t;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) return t;
    t.width = int(desc.Width);
    t.height = int(desc.Height);
    t.argb.resize(size_t(t.width) * t.height);
    bool known = true;
    for (int y = 0; y < t.height && known; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch;
        for (int x = 0; x < t.width; ++x) {
            uint32_t c = 0;
            uint16_t h = 0;
            switch (desc.Format) {
                case D3DFMT_A8R8G8B8:
                    memcpy(&c, row + x * 4, 4);
                    break;
                case D3DFMT_X8R8G8B8:
                    memcpy(&c, row + x * 4, 4);
                    c |= 0xFF000000u;
                    break;
                case D3DFMT_R8G8B8:
                    c = 0xFF000000u | uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
                    break;
                case D3DFMT_R5G6B5:
                    memcpy(&h, row + x * 2, 2);
                    c = 0xFF000000u | Expand(h >> 11, 5) << 16 | Expand((h >> 5) & 0x3F, 6) << 8 | Expand(h & 0x1F, 5);
                    break;
                case D3DFMT_X1R5G5B5:
                    memcpy(&h, row + x * 2, 2);
                    c = 0xFF000000u | Expand((h >> 10) & 0x1F, 5) << 16 | Expand((h >> 5) & 0x1F, 5) << 8 |
                        Expand(h & 0x1F, 5);
                    break;
                default:
                    known = false;
            }
            t.argb[size_t(y) * t.width + x] = c;
        }
    }
    texture->UnlockRect(0);
    if (!known) t = Texels();
    return t;
}

struct Report {
    int quads = 0;          // 1:1 image quads looked at
    long edgePixels = 0;    // edge pixels where the picture itself is smooth
    long seamPixels = 0;    // of those, pixels that break away from the inside
    int lines = 0;          // runs of kLineRun or more seam pixels
    std::string firstLine;  // where the first line runs, for the failure message
    double SeamPercent() const { return edgePixels ? 100.0 * double(seamPixels) / double(edgePixels) : 0.0; }
};

// Looks at the quads drawn on the screen (the target of the last call) in
// `calls` whose pixels `frame` shows.
inline Report FindEdgeLines(const std::vector<PlatformTestingDrawCall>& calls, const Frame& frame) {
    Report report;
    if (calls.empty()) return report;
    IDirect3DSurface9* screen = calls.back().renderTarget;
    // The last call drawing each pixel (by bounding box, clipped to its
    // viewport): an edge is judged only where its own quad is on top.
    std::vector<int> owner(size_t(frame.width) * frame.height, -1);
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> boxes(calls.size(), Box{0, 0, 0, 0});
    for (size_t i = 0; i < calls.size(); ++i) {
        const PlatformTestingDrawCall& c = calls[i];
        if (c.renderTarget != screen || c.vertices.empty()) continue;
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const PlatformTestingVertex& v : c.vertices) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
        // Pixel centres are the integer points: a pixel X is inside when
        // minX <= X < maxX. Lines also cover their end points.
        bool line = c.type == D3DPT_LINELIST || c.type == D3DPT_LINESTRIP;
        Box b{int(std::ceil(minX)), int(std::ceil(minY)), int(std::ceil(maxX)) + (line ? 1 : 0),
              int(std::ceil(maxY)) + (line ? 1 : 0)};
        b.x0 = std::max<int>(b.x0, int(c.viewport.X));
        b.y0 = std::max<int>(b.y0, int(c.viewport.Y));
        b.x1 = std::min<int>({b.x1, int(c.viewport.X + c.viewport.Width), frame.width});
        b.y1 = std::min<int>({b.y1, int(c.viewport.Y + c.viewport.Height), frame.height});
        boxes[i] = b;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) owner[size_t(y) * frame.width + x] = int(i);
    }

    for (size_t i = 0; i < calls.size(); ++i) {
        const PlatformTestingDrawCall& c = calls[i];
        if (c.renderTarget != screen || !c.texture || c.type != D3DPT_TRIANGLESTRIP || c.vertices.size() != 4) continue;
        if (c.srcBlend != D3DBLEND_SRCALPHA || c.destBlend != D3DBLEND_INVSRCALPHA) continue;
        bool opaqueWhite = true;
        for (const PlatformTestingVertex& v : c.vertices) opaqueWhite = opaqueWhite && v.colour == 0xFFFFFFFFu;
        if (!opaqueWhite) continue;
        // Axis-aligned, with u along x and v along y (orientation 0).
        const PlatformTestingVertex& bl = c.vertices[0];
        const PlatformTestingVertex& tl = c.vertices[1];
        const PlatformTestingVertex& br = c.vertices[2];
        const PlatformTestingVertex& tr = c.vertices[3];
        if (tl.x != bl.x || tr.x != br.x || tl.y != tr.y || bl.y != br.y) continue;
        if (!(tl.u < tr.u && tl.v < bl.v) || tl.u != bl.u || tl.v != tr.v) continue;
        Texels t = ReadTexels(c.texture);
        if (t.argb.empty()) continue;
        // The box of pixels and the source rectangle in texels; 1:1 within a
        // texel (a source edge off by one still maps one texel per pixel).
        const int px0 = int(std::ceil(tl.x)), py0 = int(std::ceil(tl.y));
        const int pw = int(std::ceil(tr.x)) - px0, ph = int(std::ceil(bl.y)) - py0;
        const int sx = int(std::lround(tl.u * t.width)), sy = int(std::lround(tl.v * t.height));
        const double sw = (tr.u - tl.u) * t.width, sh = (bl.v - tl.v) * t.height;
        if (pw < 2 || ph < 2 || std::fabs(sw - pw) > 1.01 || std::fabs(sh - ph) > 1.01) continue;
        if (sx < 0 || sy < 0 || sx + pw > t.width || sy + ph > t.height) continue;
        ++report.quads;

        // Each edge: its pixels run along (dx, dy) from (ex, ey); the inside
        // is one step (ix, iy) away.
        struct Edge {
            const char* name;
            int ex, ey, dx, dy, ix, iy, length;
        };
        const Edge edges[4] = {
            {"top", 0, 0, 1, 0, 0, 1, pw},
            {"left", 0, 0, 0, 1, 1, 0, ph},
            {"bottom", 0, ph - 1, 1, 0, 0, -1, pw},
            {"right", pw - 1, 0, 0, 1, -1, 0, ph},
        };
        for (const Edge& e : edges) {
            int run = 0;
            for (int k = 0; k < e.length; ++k) {
                const int qx = e.ex + e.dx * k, qy = e.ey + e.dy * k;  // in the quad
                const int fx = px0 + qx, fy = py0 + qy, gx = fx + e.ix, gy = fy + e.iy;
                bool judged = fx >= 0 && fy >= 0 && fx < frame.width && fy < frame.height && gx >= 0 && gy >= 0 &&
                              gx < frame.width && gy < frame.height && owner[size_t(fy) * frame.width + fx] == int(i) &&
                              owner[size_t(gy) * frame.width + gx] == int(i);
                bool seam = false;
                if (judged) {
                    uint32_t edgeTexel = t.At(sx + qx, sy + qy), innerTexel = t.At(sx + qx + e.ix, sy + qy + e.iy);
                    judged = (edgeTexel >> 24) == 0xFF && (innerTexel >> 24) == 0xFF &&
                             ChannelDistance(edgeTexel, innerTexel) <= kTexelAlike;
                    if (judged) seam = ChannelDistance(frame.At(fx, fy), frame.At(gx, gy)) > kPixelsDiffer;
                }
                if (judged) {
                    ++report.edgePixels;
                    if (seam) ++report.seamPixels;
                }
                run = seam ? run + 1 : 0;
                if (run == kLineRun) {
                    ++report.lines;
                    if (report.firstLine.empty()) {
                        char where[160];
                        snprintf(where, sizeof where, "%s edge of the %dx%d quad at (%d, %d), near (%d, %d)", e.name,
                                 pw, ph, px0, py0, fx, fy);
                        report.firstLine = where;
                    }
                }
            }
        }
    }
    return report;
}

// --- PNG ------------------------------------------------------------------------

inline void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

inline void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBigEndian(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// An 8-bit RGB PNG of the w x h block at (x, y), each pixel `scale` x `scale`.
inline bool WritePng(const std::string& path, const Frame& f, int x, int y, int w, int h, int scale = 1) {
    const int W = w * scale, H = h * scale;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(H) * (W * 3 + 1));
    for (int j = 0; j < H; ++j) {
        raw.push_back(0);  // no filter
        for (int i = 0; i < W; ++i) {
            uint32_t p = f.At(x + i / scale, y + j / scale);
            raw.push_back(uint8_t(p >> 16));
            raw.push_back(uint8_t(p >> 8));
            raw.push_back(uint8_t(p));
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) return false;
    packed.resize(packedSize);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(header, uint32_t(W));
    PutBigEndian(header, uint32_t(H));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = fwrite(png.data(), 1, png.size(), out) == png.size();
    return fclose(out) == 0 && ok;
}

}  // namespace frame_check

#endif
