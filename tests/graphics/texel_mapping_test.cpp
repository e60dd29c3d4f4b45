// Texels onto pixels: a 1:1 draw at an integer position shows its texels as
// stored, under POINT and LINEAR, in every pixel format and on both drawing
// contexts; no draw, however scaled, mirrored or turned, shows anything from
// outside its source rectangle (padding, a neighbouring atlas cell, the far
// side of the texture); tiles of one colour leave no gap at any offset.
#include <algorithm>
#include <functional>
#include <string>

#include "graphics/graphics_fixture.h"

namespace {

const uint32_t kBlack = 0xFF000000, kGreen = 0xFF00FF00, kMagenta = 0xFFFF00FF, kRed = 0xFFFF0000;
const uint32_t kBlue = 0xFF0000FF;

const char* const kFormatNames[5] = {"argb8888", "xrgb8888", "rgb888", "rgb565", "xrgb1555"};

uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

// The colour a texel of pixel-format `code` holds for `argb`, as 8-bit ARGB
// (formats without alpha read opaque).
uint32_t Stored(int code, uint32_t argb) {
    uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (code) {
        case 0:
            return argb;
        case 3:
            return 0xFF000000u | Expand5(r >> 3) << 16 | Expand6(g >> 2) << 8 | Expand5(b >> 3);
        case 4:
            return 0xFF000000u | Expand5(r >> 3) << 16 | Expand5(g >> 3) << 8 | Expand5(b >> 3);
        default:
            return 0xFF000000u | (argb & 0xFFFFFF);
    }
}

// Writes `pixel(x, y)` into every texel of the image's texture, padding
// included, in the texture's own format.
void Fill(Image* image, const std::function<uint32_t(int, int)>& pixel) {
    DX9XImage* dx = static_cast<DX9XImage*>(image);
    Graphics* g = image->AcquireGraphics();
    void* bits = nullptr;
    int w = 0, h = 0, pitch = 0, code = -1;
    g->Lock(&bits, &w, &h, &pitch, &code);
    for (int y = 0; y < dx->GetTextureHeight(); ++y) {
        uint8* row = (uint8*)bits + (size_t)y * pitch;
        for (int x = 0; x < dx->GetTextureWidth(); ++x) {
            uint32_t c = pixel(x, y);
            uint32_t r = (c >> 16) & 0xFF, gr = (c >> 8) & 0xFF, b = c & 0xFF;
            switch (code) {
                case 0:
                case 1:
                    memcpy(row + x * 4, &c, 4);
                    break;
                case 2:
                    row[x * 3] = (uint8)b, row[x * 3 + 1] = (uint8)gr, row[x * 3 + 2] = (uint8)r;
                    break;
                case 3: {
                    uint16_t v = (uint16_t)((r >> 3) << 11 | (gr >> 2) << 5 | (b >> 3));
                    memcpy(row + x * 2, &v, 2);
                    break;
                }
                case 4: {
                    uint16_t v = (uint16_t)(0x8000 | (r >> 3) << 10 | (gr >> 3) << 5 | (b >> 3));
                    memcpy(row + x * 2, &v, 2);
                    break;
                }
                default:
                    ADD_FAILURE() << "format " << code;
            }
        }
    }
    g->Unlock();
    image->UnacquireGraphics();
}

// Distinct opaque colours, one per texel.
uint32_t Texel(int x, int y) {
    uint32_t s = (uint32_t)(x * 73 + y * 151 + 17) * 2654435761u;
    return 0xFF000000u | (s >> 8);
}

void SetFilter(DX9GraphicsDevice& device, DWORD filter) {
    device.device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device.device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
}

const char* FilterName(DWORD filter) { return filter == D3DTEXF_POINT ? "point" : "linear"; }

// --- the device itself -----------------------------------------------------------

// What the offset makes up for: the device, like Direct3D 9, samples pixel
// (X, Y) at the integer point (X, Y). A quad submitted on the integer grid
// therefore samples texel corners: LINEAR gives the mean of four texels, and
// WRAP brings the far row and column in at the top and left; CLAMP keeps
// only the near edge's texels. Raw vertices, no drawing context.
TEST_F(GraphicsTest, DeviceSamplesAQuadOnTheIntegerGridAtTexelCorners) {
    Open(8, 8);
    DX9XImage* image = static_cast<DX9XImage*>(device.CreateImage(4, 4, 0, 0));
    Fill(image, Texel);
    auto mean = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t sum = (a >> shift & 0xFF) + (b >> shift & 0xFF) + (c >> shift & 0xFF) + (d >> shift & 0xFF);
            out |= ((sum + 2) >> 2) << shift;  // (sum x 1/4 in 1/65536 + 32768) >> 16
        }
        return out;
    };
    struct Case {
        DWORD filter, address;
        uint32_t atOrigin, atOneOne;
    } cases[] = {
        {D3DTEXF_POINT, D3DTADDRESS_WRAP, Texel(0, 0), Texel(1, 1)},
        {D3DTEXF_LINEAR, D3DTADDRESS_WRAP, mean(Texel(3, 3), Texel(0, 3), Texel(3, 0), Texel(0, 0)),
         mean(Texel(0, 0), Texel(1, 0), Texel(0, 1), Texel(1, 1))},
        {D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, Texel(0, 0), mean(Texel(0, 0), Texel(1, 0), Texel(0, 1), Texel(1, 1))},
    };
    for (const Case& c : cases) {
        IDirect3DDevice9* d = device.device;
        d->BeginScene();
        SetFilter(device, c.filter);
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, c.address);
        d->SetTexture(0, image->GetTexture());
        d->SetFVF(kScreenVertexFVF);
        ScreenVertex quad[4];
        const float xs[4] = {0, 0, 4, 4}, ys[4] = {4, 0, 4, 0};
        for (int i = 0; i < 4; ++i) {
            quad[i].x = xs[i], quad[i].y = ys[i];
            quad[i].u = xs[i] / 4, quad[i].v = ys[i] / 4;
        }
        d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
        d->SetTexture(0, nullptr);
        d->EndScene();
        golden::Image f = Frame();
        EXPECT_EQ(c.atOrigin, f.At(0, 0)) << FilterName(c.filter) << " address " << c.address;
        EXPECT_EQ(c.atOneOne, f.At(1, 1)) << FilterName(c.filter) << " address " << c.address;
    }
    device.ReleaseImage(image);
}

// --- 1:1 draws ---------------------------------------------------------------

enum Form { kWhole, kSource, kScaleOneToOne, kRotateByZero };
const char* const kFormNames[] = {"whole", "source", "scale_1to1", "rotate_0"};

// A 5 x 3 image (an 8 x 4 texture, padding magenta) at (3, 2) over black;
// the source forms show its (1, 1, 3, 2) part. The image context draws into
// a 16 x 16 ARGB image, read back through Lock.
TEST_F(GraphicsTest, OneToOneDrawsShowTheirTexelsExactly) {
    Open(16, 16);
    Image* canvas = device.CreateImage(16, 16, 0, 0);
    for (int code = 0; code < 5; ++code) {
        Image* image = device.CreateImage(5, 3, code, 0);
        Fill(image, [](int x, int y) { return x < 5 && y < 3 ? Texel(x, y) : kMagenta; });
        for (bool onScreen : {true, false}) {
            for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
                for (Form form : {kWhole, kSource, kScaleOneToOne, kRotateByZero}) {
                    // A whole-image draw on the screen always switches to LINEAR.
                    if (onScreen && form == kWhole && filter == D3DTEXF_POINT) continue;
                    std::string name = std::string("texel_exact_") + kFormatNames[code] + "_" +
                                       (onScreen ? "screen_" : "image_") + FilterName(filter) + "_" + kFormNames[form];
                    Graphics* target = onScreen ? screen : canvas->AcquireGraphics();
                    Graphics2D* g = target->AcquireGraphics2D();
                    g->SetColor(0);
                    g->Clear();
                    g->SetColor(0xFFFFFF);
                    SetFilter(device, filter);
                    const Rect part(1, 1, 3, 2);
                    const Point at(3, 2);
                    switch (form) {
                        case kWhole:
                            g->DrawImage(image, at, 0);
                            break;
                        case kSource:
                            g->DrawImage(image, part, at, 0);
                            break;
                        case kScaleOneToOne:
                            g->DrawScaleImage(image, part, Rect(at.x, at.y, part.width, part.height), 0);
                            break;
                        case kRotateByZero:
                            g->DrawRotateImage(image, part, Point(at.x + 2, at.y + 1), Point(2, 1), 0, 0);
                            break;
                    }
                    target->UnacquireGraphics2D();
                    golden::Image actual;
                    if (onScreen) {
                        device.Present();
                        EXPECT_TRUE(PlatformTestingGetPresentedFrame(&actual.pixels, &actual.width, &actual.height));
                    } else {
                        canvas->UnacquireGraphics();
                        Graphics* pixels = canvas->AcquireGraphics();
                        void* bits = nullptr;
                        int w = 0, h = 0, pitch = 0, format = -1;
                        pixels->Lock(&bits, &w, &h, &pitch, &format);
                        actual.width = w, actual.height = h;
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x)
                                actual.pixels.push_back(((const uint32_t*)((const uint8*)bits + (size_t)y * pitch))[x]);
                        pixels->Unlock();
                        canvas->UnacquireGraphics();
                    }
                    golden::Image expected;
                    expected.width = expected.height = 16;
                    expected.pixels.assign(256, kBlack);
                    const Rect shown = form == kWhole ? Rect(0, 0, 5, 3) : part;
                    for (int y = 0; y < shown.height; ++y)
                        for (int x = 0; x < shown.width; ++x)
                            expected.pixels[(size_t)(at.y + y) * 16 + at.x + x] =
                                Stored(code, Texel(shown.x + x, shown.y + y));
                    EXPECT_TRUE(golden::Match(name, actual, expected));
                }
            }
        }
        device.ReleaseImage(image);
    }
    device.ReleaseImage(canvas);
}

// Acquiring an image's drawing context copies the image into a render
// target by drawing it; under the LINEAR filter a whole-image draw on the
// screen leaves behind, that copy is still texel for texel.
TEST_F(GraphicsTest, EditingAnImageUnderLinearKeepsItsTexels) {
    Open(16, 16);
    Image* image = device.CreateImage(6, 5, 0, 0);  // 8 x 8 texture
    Fill(image, Texel);
    Graphics2D* g = screen->AcquireGraphics2D();
    g->DrawImage(image, Point(0, 0), 0);  // the sampler is LINEAR from here on
    screen->UnacquireGraphics2D();
    Graphics* target = image->AcquireGraphics();
    ASSERT_NE(nullptr, target->AcquireGraphics2D());
    target->UnacquireGraphics2D();
    void* bits = nullptr;
    int w = 0, h = 0, pitch = 0, format = -1;
    target->Lock(&bits, &w, &h, &pitch, &format);
    golden::Image actual, expected;
    actual.width = expected.width = 8;
    actual.height = expected.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            actual.pixels.push_back(((const uint32_t*)((const uint8*)bits + (size_t)y * pitch))[x]);
            expected.pixels.push_back(Texel(x, y));
        }
    target->Unlock();
    image->UnacquireGraphics();
    EXPECT_TRUE(golden::Match("edit_copy_under_linear", actual, expected));
    device.ReleaseImage(image);
}

// --- nothing from outside the source rectangle --------------------------------

struct Source {
    const char* name;
    int width, height;  // of the image
    Rect cell;          // the green source rectangle; everything else is magenta
};
const Source kSources[] = {
    {"padded", 3, 3, Rect(0, 0, 3, 3)},      // a 4 x 4 texture whose padding is magenta
    {"atlas_cell", 7, 6, Rect(2, 1, 3, 4)},  // a cell ringed by magenta neighbours
};

struct Placement {
    const char* name;
    std::function<void(Graphics2D*, Image*, const Rect&)> draw;
    bool keepsSize;  // covers exactly the cell's width x height pixels
};
const Placement kPlacements[] = {
    {"1to1", [](Graphics2D* g, Image* i, const Rect& s) { g->DrawImage(i, s, Point(5, 6), 0); }, true},
    {"mirrored", [](Graphics2D* g, Image* i, const Rect& s) { g->DrawImage(i, s, Point(5, 6), 4); }, true},
    {"mirrored_top_bottom", [](Graphics2D* g, Image* i, const Rect& s) { g->DrawImage(i, s, Point(5, 6), 6); }, true},
    {"half_turn", [](Graphics2D* g, Image* i, const Rect& s) { g->DrawImage(i, s, Point(5, 6), 2); }, true},
    {"quarter_turn", [](Graphics2D* g, Image* i, const Rect& s) { g->DrawImage(i, s, Point(5, 6), 1); }, true},
    {"diagonal", [](Graphics2D* g, Image* i, const Rect& s) { g->DrawImage(i, s, Point(5, 6), 7); }, true},
    {"scaled_2x",
     [](Graphics2D* g, Image* i, const Rect& s) { g->DrawScaleImage(i, s, Rect(4, 3, 2 * s.width, 2 * s.height), 0); },
     false},
    {"scaled_odd", [](Graphics2D* g, Image* i, const Rect& s) { g->DrawScaleImage(i, s, Rect(3, 2, 17, 11), 0); },
     false},
    {"shrunk", [](Graphics2D* g, Image* i, const Rect& s) { g->DrawScaleImage(i, s, Rect(6, 6, 2, 2), 0); }, false},
    {"scaled_mirrored", [](Graphics2D* g, Image* i, const Rect& s) { g->DrawScaleImage(i, s, Rect(3, 2, 13, 9), 4); },
     false},
    {"scaled_quarter_turn",
     [](Graphics2D* g, Image* i, const Rect& s) { g->DrawScaleImage(i, s, Rect(3, 2, 9, 14), 3); }, false},
    {"turned_30",
     [](Graphics2D* g, Image* i, const Rect& s) { g->DrawRotateImage(i, s, Point(12, 12), Point(1, 1), 30, 0); },
     false},
    {"turned_90",
     [](Graphics2D* g, Image* i, const Rect& s) { g->DrawRotateImage(i, s, Point(12, 12), Point(1, 2), 90, 0); },
     false},
    {"turned_180_mirrored",
     [](Graphics2D* g, Image* i, const Rect& s) { g->DrawRotateImage(i, s, Point(12, 12), Point(0, 0), 180, 4); },
     false},
    {"turned_minus_135",
     [](Graphics2D* g, Image* i, const Rect& s) { g->DrawRotateImage(i, s, Point(12, 12), Point(2, 1), -135, 0); },
     false},
    {"scaled_turned_45",
     [](Graphics2D* g, Image* i, const Rect& s) {
         g->DrawScaleRotateImage(i, s, Rect(14, 6, 3 * s.width, 3 * s.height), Point(4, 4), 45, 0);
     },
     false},
};

// Every pixel the draw covers is pure green, under POINT and LINEAR; the 1:1
// forms cover exactly the cell's area.
TEST_F(GraphicsTest, NoDrawShowsTexelsFromOutsideItsSourceRectangle) {
    Open(32, 32);
    for (const Source& source : kSources) {
        Image* image = device.CreateImage(source.width, source.height, 0, 0);
        const Rect cell = source.cell;
        Fill(image, [&](int x, int y) {
            return x >= cell.x && x < cell.x + cell.width && y >= cell.y && y < cell.y + cell.height ? kGreen
                                                                                                     : kMagenta;
        });
        for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
            for (const Placement& p : kPlacements) {
                std::string name =
                    std::string("inside_source_") + source.name + "_" + FilterName(filter) + "_" + p.name;
                Graphics2D* g = screen->AcquireGraphics2D();
                g->SetColor(0);
                g->Clear();
                g->SetColor(0xFFFFFF);
                SetFilter(device, filter);
                p.draw(g, image, cell);
                screen->UnacquireGraphics2D();
                golden::Image f = Frame();
                int green = 0;
                golden::Image expected = f;  // each pixel as it should be: green or untouched
                for (uint32_t& px : expected.pixels) {
                    if (px == kGreen)
                        ++green;
                    else
                        px = kBlack;
                }
                EXPECT_TRUE(golden::Match(name, f, expected));
                EXPECT_GT(green, 0) << name;
                if (p.keepsSize) {
                    EXPECT_EQ(cell.width * cell.height, green) << name;
                }
            }
        }
        device.ReleaseImage(image);
    }
}

// The whole image as one quad: scaled, mirrored and turned, its padding
// (magenta here) never shows.
TEST_F(GraphicsTest, WholeImageNeverShowsItsPadding) {
    Open(32, 32);
    Image* image = device.CreateImage(5, 3, 0, 0);  // 8 x 4 texture
    Fill(image, [](int x, int y) { return x < 5 && y < 3 ? kGreen : kMagenta; });
    const std::function<void(Graphics2D*)> draws[] = {
        [&](Graphics2D* g) { g->DrawImage(image, Point(4, 4), 0); },
        [&](Graphics2D* g) { g->DrawImage(image, Point(4, 4), 2); },
        [&](Graphics2D* g) { g->DrawImage(image, Point(4, 4), 5); },
        [&](Graphics2D* g) { g->DrawScaleImage(image, Rect(0, 0, 5, 3), Rect(2, 2, 25, 19), 6); },
        [&](Graphics2D* g) {
            g->DrawScaleRotateImage(image, Rect(0, 0, 5, 3), Rect(16, 16, 20, 12), Point(10, 6), 75, 0);
        },
    };
    for (size_t i = 0; i < std::size(draws); ++i) {
        Graphics2D* g = screen->AcquireGraphics2D();
        g->SetColor(0);
        g->Clear();
        g->SetColor(0xFFFFFF);
        draws[i](g);
        screen->UnacquireGraphics2D();
        golden::Image f = Frame();
        golden::Image expected = f;
        int green = 0;
        for (uint32_t& px : expected.pixels) {
            if (px == kGreen)
                ++green;
            else
                px = kBlack;
        }
        EXPECT_TRUE(golden::Match("whole_padding_" + std::to_string(i), f, expected));
        if (i < 3) {
            EXPECT_EQ(15, green) << i;
        } else {
            EXPECT_GT(green, 15) << i;
        }
    }
    device.ReleaseImage(image);
}

// --- tiles ---------------------------------------------------------------------

// A 100 x 70 picture of one colour in 64 x 64 tiles (64 and 36 wide, 64 and
// 6 high; the narrow ones padded), drawn over red at many camera offsets both
// as whole tiles and as the visible part of each tile: the picture's area is
// blue throughout and nothing else changes.
TEST_F(GraphicsTest, TiledPictureOfOneColourLetsNoBackdropThrough) {
    Open(96, 80);
    const int widths[2] = {64, 36}, heights[2] = {64, 6};
    Image* tiles[2][2];
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            tiles[r][c] = device.CreateImage(widths[c], heights[r], 0, 0);
            Fill(tiles[r][c], [&](int x, int y) { return x < widths[c] && y < heights[r] ? kBlue : 0u; });
        }
    const int offsets[] = {-37, -30, -1, 0, 1, 5, 13, 27, 31, 40};
    for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        for (bool parts : {false, true}) {
            for (int ox : offsets) {
                for (int oy : offsets) {
                    Graphics2D* g = screen->AcquireGraphics2D();
                    g->SetColor(0xFF0000);
                    g->Clear();
                    g->SetColor(0xFFFFFF);
                    SetFilter(device, filter);
                    for (int r = 0; r < 2; ++r)
                        for (int c = 0; c < 2; ++c) {
                            const Point at(ox + c * 64, oy + r * 64);
                            if (!parts) {
                                if (filter == D3DTEXF_LINEAR)
                                    g->DrawImage(tiles[r][c], at, 0);
                                else
                                    g->DrawImage(tiles[r][c], Rect(0, 0, widths[c], heights[r]), at, 0);
                                continue;
                            }
                            // The part of the tile on the screen, at its place.
                            Rect on = Rect(at.x, at.y, widths[c], heights[r]).Intersect(Rect(0, 0, 96, 80));
                            if (on.width <= 0 || on.height <= 0) continue;
                            g->DrawImage(tiles[r][c], Rect(on.x - at.x, on.y - at.y, on.width, on.height),
                                         Point(on.x, on.y), 0);
                        }
                    screen->UnacquireGraphics2D();
                    golden::Image f = Frame();
                    golden::Image expected = f;
                    for (int y = 0; y < f.height; ++y)
                        for (int x = 0; x < f.width; ++x) {
                            bool inside = x >= ox && x < ox + 100 && y >= oy && y < oy + 70;
                            expected.pixels[(size_t)y * f.width + x] = inside ? kBlue : kRed;
                        }
                    std::string name = std::string("tiles_") + FilterName(filter) + (parts ? "_parts_" : "_whole_") +
                                       std::to_string(ox) + "_" + std::to_string(oy);
                    ASSERT_TRUE(golden::Match(name, f, expected));
                }
            }
        }
    }
    for (auto& row : tiles)
        for (Image* tile : row) device.ReleaseImage(tile);
}

}  // namespace
