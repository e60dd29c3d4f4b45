// The software rasterizer through the Direct3D 9 stand-in: the conventions
// written in platform/CONVENTIONS.md, coverage rules, and agreement of the
// span path with the per-pixel reference path.
#include <d3d9.h>
#include <gtest/gtest.h>
#include <platform_testing_video.h>
#include <string.h>

#include <limits>
#include <vector>

#include "raster/golden.h"

namespace {

// Gives CreateDevice and Reset a non-null window handle without creating a window, so the tests
// can run without a display.
HWND FakeWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5000)); }

// The layout must follow the FVF code set in RasterDevice: four position floats, the diffuse
// colour, then one texture coordinate pair. Draw passes sizeof(Vtx) as the stride, so a reordered
// or added field would make the device read wrong values without any compile error.
struct Vtx {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
// Positions are already in screen pixels (XYZRHW), so no transform applies. z = 0 and rhw = 1 keep
// each shape flat and its colour and texture interpolation free of perspective.
Vtx V(float x, float y, DWORD colour = 0xFFFFFFFF, float u = 0, float v = 0) { return {x, y, 0, 1, colour, u, v}; }

// A full-screen device of the given back-buffer size and format.
class RasterDevice {
public:
    // Creates the device and takes one reference to its back buffer, held until the destructor.
    // The lockable flag is what lets Bytes and the tests that use `back` directly lock it or ask
    // for a DC. Failures are reported with EXPECT because the ASSERT macros return from the
    // function, which a constructor does not allow.
    RasterDevice(int w, int h, D3DFORMAT format) : width(w), height(h) {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = (UINT)w;
        pp.BackBufferHeight = (UINT)h;
        pp.BackBufferFormat = format;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_FLIP;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.hDeviceWindow = FakeWindow();
        EXPECT_EQ(D3D_OK, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, FakeWindow(),
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev));
        dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        // Set once here; Draw relies on it for each vertex it sends.
        dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    }
    ~RasterDevice() {
        back->Release();
        dev->Release();
        d3d->Release();
    }
    // Source-alpha blending: source * alpha + target * (1 - alpha). Stage 0 takes the texture's
    // alpha alone by default, so MODULATE is needed for the vertex alpha to fade a textured shape
    // as well. Tests that skip this call draw with blending off, which is the device default.
    void Normal() {
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    // `count` is in primitives, not vertices: a strip of 2 triangles needs 4 vertices, a line list
    // of 1 needs 2. DrawPrimitiveUP reads the vertices during the call, so a temporary vector is
    // enough.
    void Draw(D3DPRIMITIVETYPE type, UINT count, const std::vector<Vtx>& v) {
        EXPECT_EQ(D3D_OK, dev->DrawPrimitiveUP(type, count, v.data(), sizeof(Vtx)));
    }
    // An axis-aligned quad [x0, x1) x [y0, y1) in clockwise strip order.
    void Quad(float x0, float y0, float x1, float y1, DWORD c, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
        // Corner order is bottom left, top left, bottom right, top right. The two triangles share
        // the diagonal from top left to bottom right, and both survive the default culling of
        // counter-clockwise faces.
        Draw(D3DPT_TRIANGLESTRIP, 2, {V(x0, y1, c, u0, v1), V(x0, y0, c, u0, v0), V(x1, y1, c, u1, v1), V(x1, y0, c, u1, v0)});
    }
    // Presents first, then fetches what was presented, so the pixels come back as 8-bit ARGB
    // whatever the back-buffer format is. Use Bytes to see the stored form instead.
    golden::Image Frame() {
        dev->Present(nullptr, nullptr, nullptr, nullptr);
        golden::Image img;
        PlatformTestingGetPresentedFrame(&img.pixels, &img.width, &img.height);
        return img;
    }
    // The raw back buffer, Pitch * Height bytes, including any padding at the end of a row.
    // Callers must derive the pitch from the size rather than assume width * bytes per pixel. The
    // copy is taken before UnlockRect because pBits is valid only while the surface is locked.
    std::vector<uint8_t> Bytes() {
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(D3D_OK, back->LockRect(&lr, nullptr, 0));
        D3DSURFACE_DESC d{};
        back->GetDesc(&d);
        std::vector<uint8_t> out((const uint8_t*)lr.pBits, (const uint8_t*)lr.pBits + (size_t)lr.Pitch * d.Height);
        back->UnlockRect();
        return out;
    }
    // A managed texture filled from 8-bit ARGB texels by the test's own encoder.
    IDirect3DTexture9* Texture(int w, int h, D3DFORMAT f, const std::vector<uint32_t>& texels) {
        // The caller owns the returned reference and has to unbind the texture and release it
        // before the device goes away. Zero levels asks for a full mip chain, of which only level
        // 0 is filled here; that suffices because mip filtering is off by default.
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(D3D_OK, dev->CreateTexture(w, h, 0, 0, f, D3DPOOL_MANAGED, &t, nullptr));
        D3DLOCKED_RECT lr{};
        t->LockRect(0, &lr, nullptr, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t c = texels[(size_t)y * w + x];
                uint8_t* p = (uint8_t*)lr.pBits + (size_t)y * lr.Pitch;
                switch (f) {
                case D3DFMT_R8G8B8:
                    // Three-byte pixels are stored blue first, the same order as the low three
                    // bytes of a little-endian ARGB word.
                    p[x * 3] = (uint8_t)c, p[x * 3 + 1] = (uint8_t)(c >> 8), p[x * 3 + 2] = (uint8_t)(c >> 16);
                    break;
                case D3DFMT_R5G6B5: {
                    // Keeps the top 5, 6 and 5 bits of the channels. For 0xFF204060 this gives
                    // 0x2000 | 0x0200 | 0x000C = 0x220C, stored as the bytes 0C 22.
                    uint16_t s = (uint16_t)(((c >> 8) & 0xF800) | ((c >> 5) & 0x7E0) | ((c >> 3) & 0x1F));
                    memcpy(p + x * 2, &s, 2);
                    break;
                }
                case D3DFMT_X1R5G5B5: {
                    // Five bits per channel, with the unused top bit left 0: 0xFF204060 becomes
                    // 0x110C. The device's own stores set that bit, giving 0x910C for the same
                    // colour, as the clear test below expects.
                    uint16_t s = (uint16_t)(((c >> 9) & 0x7C00) | ((c >> 6) & 0x3E0) | ((c >> 3) & 0x1F));
                    memcpy(p + x * 2, &s, 2);
                    break;
                }
                default:
                    // Both 32-bit formats take the word as it is, so an X8R8G8B8 texel keeps
                    // whatever alpha byte the test put in its unused channel.
                    memcpy(p + x * 4, &c, 4);
                }
            }
        t->UnlockRect(0);
        return t;
    }

    int width, height;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    // An owned reference. A test that releases it early, as the Reset test does, must fetch a new
    // one before the destructor runs.
    IDirect3DSurface9* back = nullptr;
};

const uint32_t K = 0xFF000000, W = 0xFFFFFFFF, R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;

// --- conventions -------------------------------------------------------------

TEST(RasterConventions, SixteenBitChannelsExpandByBitReplication) {
    // Five bits v widen to (v << 3) | (v >> 2), six bits to (v << 2) | (v >> 4). Red 16 in 0x8000
    // gives 128 | 4 = 0x84, green 32 in 0x0400 gives 128 | 2 = 0x82, and full channels reach 0xFF
    // exactly. Each channel is tried at its maximum, its top bit alone and its lowest bit, except
    // blue, which skips the middle one.
    struct Case {
        uint16_t raw;
        uint32_t argb;
    } cases[] = {
        {0xF800, 0xFFFF0000}, {0x8000, 0xFF840000}, {0x0800, 0xFF080000}, {0x07E0, 0xFF00FF00},
        {0x0400, 0xFF008200}, {0x0020, 0xFF000400}, {0x001F, 0xFF0000FF}, {0x0001, 0xFF000008},
    };
    RasterDevice d(8, 1, D3DFMT_R5G6B5);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(D3D_OK, d.back->LockRect(&lr, nullptr, 0));
    // The raw words go straight into the single row, one pixel per case, so no drawing or store
    // conversion takes part and the result depends on the widening at presentation alone.
    for (int i = 0; i < 8; ++i) memcpy((uint8_t*)lr.pBits + 2 * i, &cases[i].raw, 2);
    d.back->UnlockRect();
    golden::Image f = d.Frame();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(cases[i].argb, f.At(i, 0)) << "raw 0x" << std::hex << cases[i].raw;
}

// A store drops the low bits instead of rounding. 0x0F in five bits is 15 >> 3 = 1, where rounding
// 15 * 31 / 255 = 1.82 would give 2; with green 15 >> 2 = 3 the 565 word is 0x0800 | 0x0060 |
// 0x0001 = 0x0861. Unused bits are written as ones: 0x8000 for black in X1R5G5B5, 0xFF on top in
// X8R8G8B8.
TEST(RasterConventions, StoresTruncateToTheTargetFormat) {
    struct Case {
        D3DFORMAT format;
        D3DCOLOR colour;
        uint32_t raw;  // first pixel's bytes, little endian
    } cases[] = {
        {D3DFMT_R5G6B5, 0xFF0F0F0F, 0x0861},   {D3DFMT_R5G6B5, 0xFFFFFFFF, 0xFFFF},
        {D3DFMT_R5G6B5, 0x00F8FCF8, 0xFFFF},   {D3DFMT_X1R5G5B5, 0xFF000000, 0x8000},
        {D3DFMT_X1R5G5B5, 0xFF0F0F0F, 0x8421}, {D3DFMT_X8R8G8B8, 0x12345678, 0xFF345678},
        {D3DFMT_A8R8G8B8, 0x12345678, 0x12345678}, {D3DFMT_R8G8B8, 0xFF123456, 0x123456},
    };
    for (const Case& c : cases) {
        RasterDevice d(2, 2, c.format);
        d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, c.colour, 1.0f, 0);
        std::vector<uint8_t> bytes = d.Bytes();
        // Must start at zero: memcpy fills just the pixel's 2, 3 or 4 low bytes, and the rest take
        // part in the comparison.
        uint32_t raw = 0;
        int size = c.format == D3DFMT_R8G8B8 ? 3 : (c.format == D3DFMT_R5G6B5 || c.format == D3DFMT_X1R5G5B5) ? 2 : 4;
        memcpy(&raw, bytes.data(), size);
        EXPECT_EQ(c.raw, raw) << "format " << c.format << " colour 0x" << std::hex << c.colour;
    }
}

TEST(RasterConventions, ProductsRoundToNearest) {
    // Texel x diffuse per channel, and the normal blend over black: x * y / 255
    // rounded to nearest.
    struct Case {
        // The first three cases have opaque alpha, so the blend leaves the colour product
        // unchanged. The last two take their alpha of 0x80 from the diffuse colour and from the
        // texel in turn, and 255 * 128 / 255 = 128 = 0x80 must come out either way.
        uint32_t texel, diffuse, expected;
    } cases[] = {
        {0xFF808080, 0xFF808080, 0xFF404040},  // 64.25 -> 64
        {0xFFFFFFFF, 0xFF7F7F7F, 0xFF7F7F7F},
        {0xFF030303, 0xFF808080, 0xFF020202},  // 1.506 -> 2
        {0xFFFFFFFF, 0x80FFFFFF, 0xFF808080},  // 50 % white over black
        {0x80FF0000, 0xFFFFFFFF, 0xFF800000},
    };
    for (const Case& c : cases) {
        RasterDevice d(2, 2, D3DFMT_X8R8G8B8);
        d.Normal();
        d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // With a single texel, each coordinate samples the same colour, so sampling rules cannot
        // affect the result.
        IDirect3DTexture9* t = d.Texture(1, 1, D3DFMT_A8R8G8B8, {c.texel});
        d.dev->SetTexture(0, t);
        d.Quad(0, 0, 2, 2, c.diffuse);
        EXPECT_EQ(c.expected, d.Frame().At(1, 1)) << std::hex << c.texel << " x " << c.diffuse;
        // The device holds a reference to a bound texture. Unbinding first lets the Release that
        // follows be the last one.
        d.dev->SetTexture(0, nullptr);
        t->Release();
    }
}

TEST(RasterConventions, SamplingRules) {
    // A 4 x 1 texture drawn 1:1 at (0, 0): POINT copies texel i to pixel i;
    // LINEAR blends at i - 0.5, so pixel i is the mean of texels i - 1 and i
    // (with wrap: pixel 0 mixes texel 3), rounded to nearest.
    const std::vector<uint32_t> texels = {0xFF000000, 0xFF0000FF, 0xFF000010, 0xFF000003};
    // In blue, the texels are 0, 255, 16 and 3. LINEAR gives (3 + 0) / 2 = 1.5, 127.5, 135.5 and
    // 9.5 for the four pixels, and the expected 2, 0x80, 0x88 and 0x0A show that halves round up.
    struct Case {
        DWORD filter;
        uint32_t expected[4];
    } cases[] = {
        {D3DTEXF_POINT, {0xFF000000, 0xFF0000FF, 0xFF000010, 0xFF000003}},
        {D3DTEXF_LINEAR, {0xFF000002, 0xFF000080, 0xFF000088, 0xFF00000A}},
    };
    for (const Case& c : cases) {
        RasterDevice d(4, 1, D3DFMT_X8R8G8B8);
        IDirect3DTexture9* t = d.Texture(4, 1, D3DFMT_X8R8G8B8, texels);
        d.dev->SetTexture(0, t);
        // Both filters are set so that the result does not depend on whether a 1:1 mapping counts
        // as shrinking or enlarging.
        d.dev->SetSamplerState(0, D3DSAMP_MINFILTER, c.filter);
        d.dev->SetSamplerState(0, D3DSAMP_MAGFILTER, c.filter);
        // Blending is off and the diffuse colour is white, so the sampled texel reaches the target
        // unchanged.
        d.Quad(0, 0, 4, 1, W);
        golden::Image f = d.Frame();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(c.expected[i], f.At(i, 0)) << "filter " << c.filter << " pixel " << i;
        d.dev->SetTexture(0, nullptr);
        t->Release();
    }
}

TEST(RasterConventions, PointSamplingToleratesCoordinatesJustBelowATexel) {
    // u = 1/4 - 1e-7 is texel 1 of 4 once snapped to 1/256 texel.
    RasterDevice d(1, 1, D3DFMT_X8R8G8B8);
    IDirect3DTexture9* t = d.Texture(4, 1, D3DFMT_X8R8G8B8, {R, G, B, W});
    d.dev->SetTexture(0, t);
    // Times 4 texels this is about 0.9999996. Plain truncation would pick texel 0, red; in 1/256
    // texel it is 255.9999, which rounds to 256, the start of texel 1, green. Pixel 0 samples
    // exactly at the quad's left edge, so it sees this very value.
    float u = 0.25f - 1e-7f;
    d.Quad(0, 0, 1, 1, W, u, 0, u + 0.25f, 1);
    EXPECT_EQ(G, d.Frame().At(0, 0));
    d.dev->SetTexture(0, nullptr);
    t->Release();
}

// --- coverage ---------------------------------------------------------------

TEST(RasterCoverage, QuadCoversHalfOpenBoxAndSharedEdgeOnce) {
    // A 50 % white quad (1, 1)-(4, 3): pixels x 1..3, y 1..2, each blended once.
    RasterDevice d(6, 4, D3DFMT_X8R8G8B8);
    // Blending makes double coverage visible: 50 % white over black is 0x80, while a pixel drawn
    // by both triangles would reach about 0xC0. A pixel missed along the diagonal would stay
    // black.
    d.Normal();
    d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, K, 1.0f, 0);
    d.Quad(1, 1, 4, 3, 0x80FFFFFF);
    const uint32_t H = 0xFF808080;
    EXPECT_TRUE(golden::Match("quad_half_open", d.Frame(),
                              golden::FromText({"......", ".hhh..", ".hhh..", "......"}, {{'.', K}, {'h', H}})));
}

// The two triangles split a 4 x 4 square along its diagonal and wind in opposite directions. Pixel
// (0, 0) lies in the first alone and (3, 3) in the second alone, so each probe tells whether its
// own triangle was drawn.
TEST(RasterCoverage, CullsCounterClockwiseByDefault) {
    struct Case {
        DWORD cull;
        bool clockwiseDrawn, counterDrawn;
    } cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};
    for (const Case& c : cases) {
        RasterDevice d(4, 4, D3DFMT_X8R8G8B8);
        // The D3DCULL_CCW case leaves the state untouched, which makes it a check of the device's
        // default.
        if (c.cull != D3DCULL_CCW) d.dev->SetRenderState(D3DRS_CULLMODE, c.cull);
        d.Draw(D3DPT_TRIANGLELIST, 1, {V(0, 0, W), V(4, 0, W), V(0, 4, W)});  // clockwise on screen
        d.Draw(D3DPT_TRIANGLELIST, 1, {V(4, 4, R), V(4, 0, R), V(0, 4, R)});  // counter-clockwise
        golden::Image f = d.Frame();
        EXPECT_EQ(c.clockwiseDrawn, f.At(0, 0) == W) << "cull " << c.cull;
        EXPECT_EQ(c.counterDrawn, f.At(3, 3) == R) << "cull " << c.cull;
    }
}

// Both end pixels are drawn, so a zero-length line is one pixel. On (0, 0)-(4, 2), y is x / 2: at
// x = 1 the 0.5 goes to 1 and at x = 3 the 1.5 goes to 2. Drawn from (4, 2) instead, the same
// halves go to 0 and 1, away from that start, so reversing a sloped line can change its pixels.
TEST(RasterCoverage, LinesStepTheMajorAxisAndRoundHalvesAwayFromTheStart) {
    struct Case {
        const char* name;
        Vtx a, b;
        std::vector<std::string> expected;
    } cases[] = {
        {"horizontal", V(1, 1), V(4, 1), {"......", ".xxxx.", "......", "......"}},
        {"horizontal_back", V(4, 1), V(1, 1), {"......", ".xxxx.", "......", "......"}},
        {"vertical", V(2, 0), V(2, 3), {"..x...", "..x...", "..x...", "..x..."}},
        {"diagonal", V(0, 0), V(3, 3), {"x.....", ".x....", "..x...", "...x.."}},
        {"shallow", V(0, 0), V(4, 2), {"x.....", ".xx...", "...xx.", "......"}},
        {"shallow_back", V(4, 2), V(0, 0), {"xx....", "..xx..", "....x.", "......"}},
        {"zero_length", V(2, 2), V(2, 2), {"......", "......", "..x...", "......"}},
    };
    for (const Case& c : cases) {
        RasterDevice d(6, 4, D3DFMT_X8R8G8B8);
        d.Draw(D3DPT_LINELIST, 1, {c.a, c.b});
        // The case name goes into the golden name so that failing cases write separate image files
        // instead of overwriting each other's.
        EXPECT_TRUE(golden::Match(std::string("line_") + c.name, d.Frame(),
                                  golden::FromText(c.expected, {{'.', 0xFF000000}, {'x', W}})));
    }
}

// The inner vertex (4, 0) belongs to two translucent segments; drawn twice it would be about 0xC0
// instead of 0x80.
TEST(RasterCoverage, LineStripDrawsEachInnerVertexOnceAndLastPixelIsAState) {
    RasterDevice d(5, 3, D3DFMT_X8R8G8B8);
    d.Normal();
    d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, K, 1.0f, 0);
    d.Draw(D3DPT_LINESTRIP, 2, {V(0, 0, 0x80FFFFFF), V(4, 0, 0x80FFFFFF), V(4, 2, 0x80FFFFFF)});
    // Changed after the strip, so the strip still draws its end at (4, 2). The line from (0, 2) to
    // (3, 2) then stops at x = 2, which leaves the '.' in the last row.
    d.dev->SetRenderState(D3DRS_LASTPIXEL, FALSE);
    d.Draw(D3DPT_LINELIST, 1, {V(0, 2, W), V(3, 2, W)});
    const uint32_t H = 0xFF808080;
    EXPECT_TRUE(golden::Match("line_strip", d.Frame(),
                              golden::FromText({"hhhhh", "....h", "xxx.h"}, {{'.', K}, {'h', H}, {'x', W}})));
}

// A clear of a viewport writes the colour's bytes in the box and nothing
// else, in every format (odd widths; 16-bit colours whose two bytes differ).
TEST(RasterCoverage, ClearWritesTheViewportBoxInEveryFormat) {
    struct Case {
        D3DFORMAT format;
        std::vector<uint8_t> colour, black;  // 0xFF204060 and 0xFF000000 as stored
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, {0x60, 0x40, 0x20, 0xFF}, {0, 0, 0, 0xFF}},
        {D3DFMT_X8R8G8B8, {0x60, 0x40, 0x20, 0xFF}, {0, 0, 0, 0xFF}},
        {D3DFMT_R8G8B8, {0x60, 0x40, 0x20}, {0, 0, 0}},
        {D3DFMT_R5G6B5, {0x0C, 0x22}, {0, 0}},     // 00100 010000 01100
        {D3DFMT_X1R5G5B5, {0x0C, 0x91}, {0, 0x80}},  // 1 00100 01000 01100
    };
    for (const Case& c : cases) {
        RasterDevice d(13, 7, c.format);
        // The viewport still covers the whole target here, so this fills all of it with the
        // background that the smaller clear must leave alone.
        d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        D3DVIEWPORT9 vp{3, 2, 7, 4, 0, 1};
        d.dev->SetViewport(&vp);
        // With no rectangles given, Clear is limited to the viewport: x 3 to 9 and y 2 to 5. Depth
        // is cleared in the same call, and the colour bytes must come out the same with it.
        d.dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0);
        std::vector<uint8_t> bytes = d.Bytes();
        // The target has 7 rows, so the pitch is a seventh of the buffer. Rows may be padded, for
        // instance after the 13 * 3 = 39 bytes of R8G8B8, and padding bytes are not checked.
        const size_t bpp = c.colour.size(), pitch = bytes.size() / 7;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x) {
                bool inside = x >= 3 && x < 10 && y >= 2 && y < 6;
                // One pixel as stored. Comparing bytes rather than presented colours also catches
                // swapped bytes and wrong unused bits.
                std::vector<uint8_t> got(bytes.begin() + (long)(y * pitch + x * bpp),
                                         bytes.begin() + (long)(y * pitch + (x + 1) * bpp));
                EXPECT_EQ(inside ? c.colour : c.black, got) << "format " << c.format << " at " << x << ", " << y;
            }
    }
}

// Each primitive reaches beyond the viewport, which covers x 1 to 3 and y 2 to 3. The last quad
// paints the whole viewport blue, so a white, red or green pixel left outside would betray an
// earlier draw or clear that was not clipped. The black surround relies on a new back buffer being
// black.
TEST(RasterCoverage, ViewportScissorsEveryPrimitive) {
    RasterDevice d(6, 6, D3DFMT_X8R8G8B8);
    D3DVIEWPORT9 vp{1, 2, 3, 2, 0, 1};
    ASSERT_EQ(D3D_OK, d.dev->SetViewport(&vp));
    d.Quad(-10, -10, 20, 20, W);
    d.Draw(D3DPT_LINELIST, 1, {V(0, 3, R), V(5, 3, R)});
    d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, G, 1.0f, 0);  // clears the viewport only
    d.Quad(0, 0, 6, 6, B);
    golden::Image f = d.Frame();
    EXPECT_TRUE(golden::Match("viewport", f,
                              golden::FromText({"......", "......", ".bbb..", ".bbb..", "......", "......"},
                                               {{'.', K}, {'b', B}})));
    // x 4 plus width 3 ends at 7 on a target 6 wide, so the viewport is refused instead of
    // clipped.
    D3DVIEWPORT9 outside{4, 0, 3, 1, 0, 1};
    EXPECT_EQ(D3DERR_INVALIDCALL, d.dev->SetViewport(&outside));
}

// --- span path against the reference path -----------------------------------

struct Lcg {
    // The whole state. Starting from the same seed replays the same sequence, which is what lets
    // both raster paths be given the same scene.
    uint64_t s;
    uint32_t Next(uint32_t bound) {
        // The arithmetic wraps at 64 bits. The result comes from the upper bits, since the low
        // bits of such a generator repeat after short periods. `bound` must not be zero.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return (uint32_t)((s >> 33) % bound);
    }
    // Quarter-pixel positions from -range / 4 to (7 * range - 1) / 4. A range of 44 gives -11 to
    // 76.75, so on a target 37 wide shapes start and end well past both edges.
    float Coord(int range) { return (float)((int)Next((uint32_t)range * 8) - range) / 4.0f; }
};

// One scene setup. The cases are written as positional initialisers, so inserting or reordering
// fields shifts the values of existing cases, mostly without a compile error, as many are bools.
// New fields belong at the end, with a default.
struct AgreementCase {
    const char* name;
    D3DFORMAT target, texture;
    // `lines` takes precedence over `integerQuads`, and with both false the scene is triangles.
    // `linear` matters only when `textured` is set, and `rotated` only for triangles.
    bool textured, linear, integerQuads, rotated, brighten, viewport;
    // Added to the quads' first texture coordinate, in texels: 0 puts LINEAR
    // samples between four texels, 0.5 on texel centres.
    float subTexel = 0;
    bool blendOff = false;  // ALPHABLENDENABLE FALSE: sources are stored
    int stretch = 1;        // target and shapes this many times wider: spans past 64 pixels
    // Quads moved by -0.5 as Direct3D 9 programs map texels to pixels; every
    // other one sent with its strip corners in the transposed order, and
    // every third one with its last corner's u bent off the plane.
    bool halfPixel = false;
    bool lines = false;  // lines and strips instead of quads or triangles
};

// googletest finds this by name when it prints a parameter; without it a case would be shown as
// raw bytes.
void PrintTo(const AgreementCase& c, std::ostream* os) { *os << c.name; }

// Draws a random scene of 60 quads or triangles with one raster path and
// returns the back buffer's bytes.
std::vector<uint8_t> DrawAgreementScene(const AgreementCase& c, bool reference) {
    // This switch is global to the process, not part of the device, so it is set before anything
    // is drawn and put back at the end of the function.
    PlatformTestingUseReferenceRasterizer(reference);
    RasterDevice d(37 * c.stretch, 29, c.target);
    d.Normal();
    d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
    // Random triangles wind either way; with the default culling about half of them would draw
    // nothing and test nothing.
    d.dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    if (c.brighten) {
        // Replaces the factors set by Normal: the result is source * source + target * source
        // alpha, so bright sources can saturate.
        d.dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
        d.dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA);
    }
    if (c.blendOff) d.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    if (c.viewport) {
        // Lies wholly inside the 37 x 29 target, x 3 to 29 and y 5 to 21, so shapes are cut on all
        // four sides. It is not widened by `stretch`.
        D3DVIEWPORT9 vp{3, 5, 27, 17, 0, 1};
        d.dev->SetViewport(&vp);
    }
    IDirect3DTexture9* t = nullptr;
    if (c.textured) {
        // Runs of eight texels all transparent, all opaque, or mixed.
        std::vector<uint32_t> texels(16 * 8);
        // A generator of its own, so that filling the texture does not shift the sequence that
        // places the shapes: textured and untextured cases draw the same geometry.
        Lcg g{7};
        uint32_t run = 0;
        for (size_t k = 0; k < texels.size(); ++k) {
            // Rolled once per eight texels, two runs to a row of 16. 0 makes the run transparent,
            // 1 opaque; 2 and 3 mix transparent, half and opaque texels one by one.
            if (k % 8 == 0) run = g.Next(4);
            uint32_t alpha = run == 0 ? 0u : run == 1 ? 0xFF000000u
                           : g.Next(4) == 0 ? 0u : (g.Next(2) ? 0xFF000000u : 0x80000000u);
            texels[k] = alpha | g.Next(0x1000000);
        }
        t = d.Texture(16, 8, c.texture, texels);
        d.dev->SetTexture(0, t);
        DWORD f = c.linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        d.dev->SetSamplerState(0, D3DSAMP_MINFILTER, f);
        d.dev->SetSamplerState(0, D3DSAMP_MAGFILTER, f);
    }
    Lcg g{42};
    for (int i = 0; i < 60; ++i) {
        // About one shape in three is opaque white, which passes texels through unmodified; the
        // others get a random colour and alpha.
        DWORD colour = g.Next(3) == 0 ? 0xFFFFFFFFu : (g.Next(0x100) << 24) | g.Next(0x1000000);
        if (c.lines) {
            // Opaque, translucent and shaded lines; rows, columns, single
            // points; ends past the target's edges; strips of three segments.
            if (g.Next(2)) colour |= 0xFF000000u;
            float x0 = g.Coord(44) * (float)c.stretch, y0 = g.Coord(36), x1 = g.Coord(44) * (float)c.stretch,
                  y1 = g.Coord(36);
            // 0 gives a row, 1 a column and 2 a single point; 3 and 4 keep the slanted line.
            switch (g.Next(5)) {
            case 0:
                y1 = y0;
                break;
            case 1:
                x1 = x0;
                break;
            case 2:
                x1 = x0, y1 = y0;
                break;
            default:
                break;
            }
            // One line in four ends in a different opaque colour and so is shaded along its
            // length; the rest are flat.
            DWORD end = g.Next(4) == 0 ? (0xFF000000u | g.Next(0x1000000)) : colour;
            d.dev->SetRenderState(D3DRS_LASTPIXEL, g.Next(2));
            if (g.Next(3) == 0) {
                d.Draw(D3DPT_LINESTRIP, 3,
                       {V(x0, y0, colour), V(x1, y1, colour), V(x1, y0, colour), V(x0 + 3, y1 - 2, end)});
            } else {
                d.Draw(D3DPT_LINELIST, 1, {V(x0, y0, colour), V(x1, y1, end)});
            }
        } else if (c.integerQuads) {
            // Odd widths, 1-pixel and empty boxes, boxes reaching past the edges;
            // texel steps of 1, 2 and -1 per pixel and arbitrary ones.
            int x = (int)g.Next(45) - 4, y = (int)g.Next(37) - 4, w = (int)g.Next(18), h = (int)g.Next(12);
            // Starts on a texel boundary from -0.5 to 1.4375, then adds the case's offset. Values
            // below 0 and above 1 exercise wrapping.
            float u0 = (float)((int)g.Next(32) - 8) / 16.0f + c.subTexel / 16.0f;
            float v0 = (float)((int)g.Next(16) - 4) / 8.0f + c.subTexel / 8.0f;
            // Texels per pixel. The last entry spreads a random count over the width: 30 texels
            // over w = 12 is a step of 2.5. An empty box divides by 1 instead of 0.
            float scales[] = {1, 2, -1, (float)g.Next(40) / 16.0f * 16.0f / (w ? (float)w : 1.0f)};
            float su = scales[g.Next(4)], sv = scales[g.Next(4)];
            float u1 = u0 + su * (float)w / 16.0f, v1 = v0 + sv * (float)h / 8.0f;
            float x0 = (float)(x * c.stretch), y0 = (float)y, x1 = (float)((x + w) * c.stretch), y1 = (float)(y + h);
            // Widens the texture range along with the box, so the step per pixel stays the same: w
            // = 10 at one texel per pixel becomes 50 pixels over 50 texels when stretched by 5.
            u1 = u0 + (u1 - u0) * (float)c.stretch;
            if (!c.halfPixel) {
                d.Quad(x0, y0, x1, y1, colour, u0, v0, u1, v1);
                continue;
            }
            // Pixel positions now fall half a pixel inside the quad's grid, so at one texel per
            // pixel the samples land on texel centres.
            x0 -= 0.5f, y0 -= 0.5f, x1 -= 0.5f, y1 -= 0.5f;
            // 0.3 of a texel on one corner gives the quad's two triangles different u steps, so
            // the strip can no longer be drawn correctly as one rectangle with a single step.
            float bend = i % 3 == 2 ? 0.3f / 16.0f : 0.0f;
            // The transposed order runs top left, top right, bottom left, bottom right. It still
            // winds clockwise but splits the quad along the other diagonal.
            if (i & 1) {
                d.Draw(D3DPT_TRIANGLESTRIP, 2, {V(x0, y0, colour, u0, v0), V(x1, y0, colour, u1, v0),
                                                V(x0, y1, colour, u0, v1), V(x1, y1, colour, u1 + bend, v1)});
            } else {
                d.Draw(D3DPT_TRIANGLESTRIP, 2, {V(x0, y1, colour, u0, v1), V(x0, y0, colour, u0, v0),
                                                V(x1, y1, colour, u1, v1), V(x1, y0, colour, u1 + bend, v0)});
            }
        } else {
            std::vector<Vtx> tri;
            for (int k = 0; k < 3; ++k) {
                // Half the vertices on average keep the shared colour and the others get an opaque
                // one of their own, so both flat and shaded triangles occur. Texture coordinates
                // run from -1 to 2.9375.
                Vtx v = V(g.Coord(44), g.Coord(36), g.Next(2) ? colour : (0xFF000000u | g.Next(0x1000000)),
                          g.Next(64) / 16.0f - 1.0f, g.Next(64) / 16.0f - 1.0f);
                // Shifts the second vertex by (0.37, -0.21) and the third by twice that, taking
                // them off the quarter-pixel grid so that edges and steps are less regular.
                if (c.rotated) v.x += 0.37f * k, v.y -= 0.21f * k;
                v.x *= (float)c.stretch;
                tri.push_back(v);
            }
            d.Draw(D3DPT_TRIANGLELIST, 1, tri);
        }
    }
    d.dev->SetTexture(0, nullptr);
    if (t) t->Release();
    // Read while the device is alive, since `d` owns the back buffer until the function returns.
    std::vector<uint8_t> bytes = d.Bytes();
    // Later tests in the same process expect the span path unless they choose otherwise.
    PlatformTestingUseReferenceRasterizer(FALSE);
    return bytes;
}

// Index of the first byte where the span path differs from the reference
// path (the size when they agree).
size_t FirstDifference(const AgreementCase& c) {
    // Two independent renderings of the same seeded scene, alike except for the raster path.
    // Dividing a returned index by the row pitch gives the row of the differing pixel; the
    // remainder leads to its column.
    std::vector<uint8_t> span = DrawAgreementScene(c, false), reference = DrawAgreementScene(c, true);
    EXPECT_EQ(span.size(), reference.size());
    size_t first = 0;
    while (first < span.size() && first < reference.size() && span[first] == reference[first]) ++first;
    return first;
}

// Carries the parameter and nothing else; the cases come from the INSTANTIATE_TEST_SUITE_P list
// below.
class RasterAgreement : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(RasterAgreement, SpanAndReferencePathsGiveTheSamePixels) {
    const AgreementCase& c = GetParam();
    // An extra rendering made just for the buffer size. Comparing it with the index, instead of
    // testing a bool, puts the position of the first differing byte into the failure message.
    size_t size = DrawAgreementScene(c, true).size();
    EXPECT_EQ(size, FirstDifference(c)) << c.name << ": first differing byte";
}

// Every fast span (the unrotated kernels, the copy runs of one texel per
// pixel and the general one) in every target and texture format, both
// filters, the three blends the fast paths write out, and samples between
// texels, on texel centres and at quarters, in spans short and long. Quads
// come at whole-pixel positions and moved by half a pixel (LINEAR then samples
// texel centres at 1:1), clipped by the viewport or not.
TEST(RasterAgreementSweep, FastSpansMatchTheReferenceInEveryFormatFilterAndBlend) {
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
    // Sub-texel offsets of the shape kinds (kind 3 draws triangles).
    constexpr int kKinds = 6;
    // Kinds 0 to 2 are quads at the three sample offsets, kind 3 is triangles, and kinds 4 and 5
    // are quads moved by half a pixel. Kinds 1 and 5 are also clipped by the viewport. A new kind
    // needs an entry here and a look at each test of `kind` below.
    const float offsets[kKinds] = {0.0f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f};
    for (D3DFORMAT target : formats)
        for (D3DFORMAT texture : formats)
            for (int linear = 0; linear < 2; ++linear)
                for (int blend = 0; blend < 3; ++blend)
                    for (int shape = 0; shape < 2 * kKinds; ++shape) {
                        // Shapes kKinds and up repeat the others five times
                        // wider, where R5G6B5 blends go through a buffer of 64
                        // pixels.
                        if (shape >= kKinds && target != D3DFMT_R5G6B5) continue;
                        int kind = shape % kKinds;
                        bool quads = kind != 3;
                        AgreementCase c{"sweep", target, texture, true, linear == 1, quads, kind == 3,
                                        blend == 2, kind == 1 || kind == 5};
                        c.subTexel = quads ? offsets[kind] : 0.0f;
                        c.halfPixel = kind >= 4;
                        // Blend 0 stores the source, 1 keeps the blending from Normal, and 2 is
                        // the brightening blend chosen in the initialiser above.
                        c.blendOff = blend == 0;
                        // Quads are up to 17 pixels wide before stretching, so five times wider
                        // gives spans of up to 85 pixels.
                        c.stretch = shape < kKinds ? 1 : 5;
                        size_t size = DrawAgreementScene(c, true).size();
                        EXPECT_EQ(size, FirstDifference(c))
                            << "target " << target << " texture " << texture << " linear " << linear << " blend "
                            << blend << " shape " << shape;
                    }
}

// Lines (the direct stores of opaque ones and the per-pixel pipeline of the
// others) in every target format and blend, clipped or not.
TEST(RasterAgreementSweep, LinesMatchTheReferenceInEveryFormatAndBlend) {
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
    for (D3DFORMAT target : formats)
        for (int blend = 0; blend < 3; ++blend)
            for (int clipped = 0; clipped < 2; ++clipped)
                for (int stretch : {1, 5}) {
                    // The texture format just fills its place: with `textured` false no texture is
                    // created.
                    AgreementCase c{"lines", target, target, false, false, false, false, blend == 2, clipped == 1};
                    c.lines = true;
                    c.blendOff = blend == 0;
                    c.stretch = stretch;
                    size_t size = DrawAgreementScene(c, true).size();
                    EXPECT_EQ(size, FirstDifference(c)) << "target " << target << " blend " << blend << " clipped "
                                                        << clipped << " stretch " << stretch;
                }
}

// The trailing lambda turns each case's name into part of the test name, so names must be unique
// and limited to letters, digits and underscores. In the wide cases the extra values 0, false, 5
// are subTexel, blendOff and stretch.
INSTANTIATE_TEST_SUITE_P(
    Cases, RasterAgreement,
    ::testing::Values(
        AgreementCase{"solid_quads_565", D3DFMT_R5G6B5, D3DFMT_A8R8G8B8, false, false, true, false, false, false},
        AgreementCase{"solid_triangles_argb", D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, false, false, false, false, false, true},
        AgreementCase{"solid_wide_quads_565", D3DFMT_R5G6B5, D3DFMT_A8R8G8B8, false, false, true, false, false,
                      false, 0, false, 5},
        AgreementCase{"solid_wide_triangles_565", D3DFMT_R5G6B5, D3DFMT_A8R8G8B8, false, false, false, false, false,
                      true, 0, false, 5},
        AgreementCase{"copy_argb_to_565", D3DFMT_R5G6B5, D3DFMT_A8R8G8B8, true, false, true, false, false, false},
        AgreementCase{"copy_565_to_565", D3DFMT_R5G6B5, D3DFMT_R5G6B5, true, false, true, false, false, true},
        AgreementCase{"copy_xrgb_to_xrgb", D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, true, false, true, false, false, false},
        AgreementCase{"copy_rgb_to_rgb", D3DFMT_R8G8B8, D3DFMT_R8G8B8, true, false, true, false, false, false},
        AgreementCase{"copy_1555_to_1555", D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, true, false, true, false, false, true},
        AgreementCase{"copy_argb_to_argb", D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, true, false, true, false, false, false},
        AgreementCase{"linear_quads", D3DFMT_R5G6B5, D3DFMT_A8R8G8B8, true, true, true, false, false, true},
        AgreementCase{"textured_triangles", D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, true, false, false, true, false, false},
        AgreementCase{"linear_triangles", D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, true, true, false, true, false, true},
        AgreementCase{"brighten_quads", D3DFMT_R5G6B5, D3DFMT_A8R8G8B8, true, false, true, false, true, false}),
    [](const ::testing::TestParamInfo<AgreementCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Reset is refused twice, first for the held back buffer and then for a live default-pool texture,
// and must succeed once both are released. Managed textures would not stand in its way, which is
// why the blocking one is created as a render target in D3DPOOL_DEFAULT.
TEST(StandInDevice, ResetNeedsTheBackBufferAndDefaultPoolGivenUpAndRestoresDefaults) {
    RasterDevice d(8, 8, D3DFMT_R5G6B5);  // holds one back-buffer reference
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 8;
    pp.BackBufferHeight = 8;
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    pp.SwapEffect = D3DSWAPEFFECT_FLIP;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.hDeviceWindow = FakeWindow();
    EXPECT_EQ(D3DERR_INVALIDCALL, d.dev->Reset(&pp));
    d.back->Release();
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(D3D_OK, d.dev->CreateTexture(4, 4, 0, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, d.dev->Reset(&pp));
    target->Release();
    // Blending and the viewport are moved off their defaults just before the Reset that succeeds,
    // so that the checks after it can tell restored values from untouched ones.
    d.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    D3DVIEWPORT9 vp{1, 1, 2, 2, 0, 1};
    d.dev->SetViewport(&vp);
    EXPECT_EQ(D3D_OK, d.dev->Reset(&pp));
    // Starts at 1 so that a query that writes nothing fails the check below.
    DWORD blend = 1;
    d.dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(0u, blend);
    d.dev->GetViewport(&vp);
    EXPECT_EQ(8u, vp.Width);
    d.dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &d.back);  // for the fixture to release
}

// While one DC is out, a second request must be refused; the first stays valid and is returned
// normally.
TEST(StandInDevice, BackBufferGivesOneDCWhenLockable) {
    RasterDevice d(8, 8, D3DFMT_R5G6B5);
    HDC dc = nullptr, second = nullptr;
    ASSERT_EQ(D3D_OK, d.back->GetDC(&dc));
    EXPECT_NE(nullptr, dc);
    EXPECT_EQ(D3DERR_INVALIDCALL, d.back->GetDC(&second));
    EXPECT_EQ(D3D_OK, d.back->ReleaseDC(dc));
    IDirect3DTexture9* target = nullptr;
    d.dev->CreateTexture(4, 4, 0, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr);
    IDirect3DSurface9* level = nullptr;
    // The level comes with a reference of its own, so both it and the texture have to be released.
    target->GetSurfaceLevel(0, &level);
    EXPECT_EQ(D3DERR_INVALIDCALL, level->GetDC(&second));  // default pool: not lockable
    level->Release();
    target->Release();
}

}  // namespace

namespace {

// Drawing one red pixel between two presents, without a clear, shows whether the second frame
// builds on the first. `first` is a copy, so its pixel (0, 0) stays green after the second
// present.
TEST(StandInDevice, BackBufferKeepsItsContentAfterPresent) {
    RasterDevice d(4, 4, D3DFMT_R5G6B5);
    d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    golden::Image first = d.Frame();
    d.Quad(0, 0, 1, 1, 0xFFFF0000);
    golden::Image second = d.Frame();
    EXPECT_EQ(0xFF00FF00u, first.At(0, 0));
    EXPECT_EQ(0xFFFF0000u, second.At(0, 0));
    EXPECT_EQ(0xFF00FF00u, second.At(3, 3));  // not the front buffer of two frames ago
}

// Each edge is drawn with both its ends, so corner (5, 0) is lit although a filled triangle would
// leave it out. The slanted edge runs through the pixels with x + y = 5, and the inside stays at
// the new buffer's black.
TEST(StandInDevice, WireframeTrianglesDrawTheirEdges) {
    RasterDevice d(6, 6, D3DFMT_X8R8G8B8);
    d.dev->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    d.Draw(D3DPT_TRIANGLELIST, 1, {V(0, 0), V(5, 0), V(0, 5)});
    EXPECT_TRUE(golden::Match("wireframe", d.Frame(),
                              golden::FromText({"wwwwww", "w...w.", "w..w..", "w.w...", "ww....", "w....."},
                                               {{'.', 0xFF000000}, {'w', 0xFFFFFFFF}})));
}

}  // namespace

namespace {

// Coordinates no caller should pass must still draw safely (nothing, or
// something inside the target) on both paths.
TEST(StandInDevice, ExtremeCoordinatesDrawSafely) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Ordinary values stand beside the extreme ones so that shapes with a single bad coordinate
    // occur too. All 81 pairs are tried on each path.
    const float values[] = {nan, inf, -inf, 1e30f, -1e30f, 3e6f, -3e6f, 0.5f, 7.0f};
    for (int path = 0; path < 2; ++path) {
        PlatformTestingUseReferenceRasterizer(path == 1);
        RasterDevice d(16, 16, D3DFMT_R5G6B5);
        IDirect3DTexture9* t = d.Texture(4, 4, D3DFMT_A8R8G8B8, std::vector<uint32_t>(16, 0x80FF00FF));
        d.dev->SetTexture(0, t);
        d.dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        d.dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        for (float a : values)
            for (float b : values) {
                // No pixels are compared: the test passes when each call returns D3D_OK, checked
                // inside Draw, and the process survives. The third vertex has an ordinary position
                // but huge texture coordinates.
                d.Draw(D3DPT_TRIANGLELIST, 1, {V(a, 1, W, b, a), V(8, b, W, a, 1), V(2, 12, 0x80FFFFFF, 1e20f, -1e20f)});
                d.Draw(D3DPT_LINELIST, 1, {V(a, b, W, a, b), V(5, 5, R, b, a)});
                // The position is ordinary and covers the whole target, so the bad texture
                // coordinates reach the sampler instead of being dropped with the shape.
                d.Quad(0, 0, 16, 16, W, 0, 0, a, b);
            }
        d.dev->SetTexture(0, nullptr);
        t->Release();
    }
    // Undoes the choice of the last pass, which would otherwise leave the reference path on for
    // the tests that follow.
    PlatformTestingUseReferenceRasterizer(FALSE);
}

}  // namespace
