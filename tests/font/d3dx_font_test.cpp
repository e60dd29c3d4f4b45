// The D3DX font object: measuring agrees with gdi32, the DT_ formats place the
// text block, ink is clipped, device states are left as found, glyph pages.
#include <gtest/gtest.h>

#include <d3dx9.h>

#include <string>

#include "font/fake_device.h"
#include "font/measuring_dc.h"

namespace {

// Draws and measures text with a D3DX font on a fake device that keeps its picture, its states and
// a count of draws in memory. Most tests measure with DT_CALCRECT first, draw into a cleared
// target, then compare the ink or single pixels with the measured box. The device is shared by all
// draws of a test, so ink adds up until the next Clear. Font hands its fonts to TearDown for
// release, while those from MakeFont are released by the test that made them.
class D3DXFontTest : public ::testing::Test {
protected:
    // The font is not put in the list, so the caller must release it. Without a device argument it
    // is made on the fixture's own.
    ID3DXFont* MakeFont(const char* face, LONG height, LONG weight = 0, fake::Device* on = nullptr) {
        LOGFONTA lf = Description(face, height, weight);
        ID3DXFont* font = nullptr;
        EXPECT_EQ(D3D_OK, D3DXCreateFontIndirect(on ? on : &device, &lf, &font));
        return font;
    }
    // Runs before the fixture's members are destroyed, so the device is still there when the fonts
    // let go of it.
    void TearDown() override {
        for (ID3DXFont* font : fonts) font->Release();
    }
    ID3DXFont* Font(LONG height = 12) {
        fonts.push_back(MakeFont("Tahoma", height));
        return fonts.back();
    }

    fake::Device device;
    std::vector<ID3DXFont*> fonts;
};

RECT CalcRect(ID3DXFont* font, const char* text, LONG x = 0, LONG y = 0) {
    // Right and bottom start at 0 because DT_CALCRECT writes them. With x and y left at 0 they
    // come back as the text's width and height.
    RECT rect = {x, y, 0, 0};
    font->DrawTextA(text, -1, &rect, DT_CALCRECT, 0);
    return rect;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

TEST_F(D3DXFontTest, CalcRectAgreesWithGdiMeasurement) {
    for (LONG height : {12, 24, 32}) {
        ID3DXFont* font = Font(height);
        MeasuringDC gdi("Tahoma", height);
        const LONG cell = gdi.Metrics().tmHeight;
        const char* texts[] = {"Loading...", "Wa&b, 0123 !?", "x", "  spaced  ", "Tahoma 12 \x85"};
        for (const char* text : texts) {
            // An origin off zero shows that the box grows from the given corner and is not placed
            // at 0, 0.
            RECT rect = {5, 7, 0, 0};
            EXPECT_EQ(cell, font->DrawTextA(text, -1, &rect, DT_CALCRECT, 0));
            EXPECT_EQ(5 + gdi.Width(text), rect.right) << height << " \"" << text << "\"";
            EXPECT_EQ(7 + cell, rect.bottom) << height << " \"" << text << "\"";
        }
        // Lines break at LF, CR LF and a lone CR; a final break adds no line.
        struct Case {
            // widest names the line whose width the box must have, and lines is the expected
            // count. Two bare breaks make two empty lines: width 0, and 24 high for a 12-high
            // cell.
            const char* text;
            const char* widest;
            int lines;
        } cases[] = {{"ab\nLoading", "Loading", 2}, {"Loading\r\nab", "Loading", 2}, {"a\rb\rc", "a", 3},
                     {"Loading\n", "Loading", 1},  {"\n\n", "", 2}};
        for (const Case& c : cases) {
            RECT rect = CalcRect(font, c.text);
            EXPECT_EQ(gdi.Width(c.widest), rect.right) << c.text;
            EXPECT_EQ(cell * c.lines, rect.bottom) << c.text;
        }
    }
}

TEST_F(D3DXFontTest, CountLimitsTheBytes) {
    ID3DXFont* font = Font();
    RECT part = {0, 0, 0, 0};
    // Four bytes measure like the text "Load", so the count ends the string before its terminator.
    font->DrawTextA("Loading...", 4, &part, DT_CALCRECT, 0);
    EXPECT_TRUE(SameRect(CalcRect(font, "Load"), part));
    // The 99s must go: with a count of 0 the box shrinks to its own corner, 3, 4, instead of
    // keeping the old size.
    RECT none = {3, 4, 99, 99};
    EXPECT_EQ(0, font->DrawTextA("Loading", 0, &none, DT_CALCRECT, 0));
    EXPECT_TRUE(SameRect(RECT{3, 4, 3, 4}, none));
    // A null text or a null rectangle returns 0. The draw count below covers every call in this
    // test, the measuring ones included.
    EXPECT_EQ(0, font->DrawTextA(nullptr, -1, &none, 0, 0xFFFFFFFF));
    EXPECT_EQ(0, font->DrawTextA("x", -1, nullptr, 0, 0xFFFFFFFF));
    EXPECT_EQ(0, device.draws);
}

TEST_F(D3DXFontTest, InkLiesInsideTheMeasuredBox) {
    ID3DXFont* font = Font();
    for (const char* text : {"Loading...", "gjpqy", "Wj|"}) {
        // Ink reads the whole target, so what the previous text left would widen the result.
        device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        RECT box = CalcRect(font, text, 30, 20);
        RECT drawn = box;
        font->DrawTextA(text, -1, &drawn, 0, 0xFFFFFFFF);
        const RECT ink = device.Ink();
        EXPECT_LT(ink.left, ink.right) << text;
        EXPECT_GE(ink.left, box.left) << text << " ink " << Show(ink) << " box " << Show(box);
        EXPECT_GE(ink.top, box.top) << text;
        EXPECT_LE(ink.right, box.right) << text;
        EXPECT_LE(ink.bottom, box.bottom) << text;
    }
    EXPECT_EQ(0, device.rejectedQuads) << "every glyph quad runs clockwise";
}

// Each format moves the text: the picture equals the top-left one shifted by
// the offset the alignment rules give.
TEST_F(D3DXFontTest, FormatsPlaceTheTextInTheRectangle) {
    ID3DXFont* font = Font();
    const char text[] = "Loading...";
    // Measured at the origin, so right and bottom are the width and height that the offsets below
    // are worked out from.
    const RECT box = CalcRect(font, text);
    const LONG w = box.right, h = box.bottom;
    const RECT area = {20, 10, 181, 111};  // 161 x 101: odd sizes show the halving
    const LONG aw = area.right - area.left, ah = area.bottom - area.top;

    device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    RECT rect = area;
    EXPECT_EQ(h, font->DrawTextA(text, -1, &rect, 0, 0xFFFFFFFF));
    // Kept as the picture with no offset; each format is checked against it, moved by dx and dy.
    const std::vector<uint32_t> reference = device.target;

    struct Case {
        DWORD format;
        LONG dx, dy;
    } cases[] = {
        {DT_CENTER, (aw - w) / 2, 0},
        {DT_RIGHT, aw - w, 0},
        {DT_VCENTER, 0, (ah - h) / 2},
        {DT_BOTTOM, 0, ah - h},
        {DT_CENTER | DT_VCENTER, (aw - w) / 2, (ah - h) / 2},
        {DT_RIGHT | DT_BOTTOM, aw - w, ah - h},
        {DT_CENTER | DT_RIGHT, (aw - w) / 2, 0},     // centring wins
        {DT_VCENTER | DT_BOTTOM, 0, (ah - h) / 2},  // centring wins
    };
    for (const Case& c : cases) {
        device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        rect = area;
        const INT result = font->DrawTextA(text, -1, &rect, c.format, 0xFFFFFFFF);
        // For the vertical formats the result runs from the rectangle's top to the text's bottom,
        // otherwise it is the text height alone. With a height of 12 in 101 rows, DT_VCENTER gives
        // 44 + 12 = 56 and DT_BOTTOM 89 + 12 = 101.
        EXPECT_EQ((c.format & (DT_VCENTER | DT_BOTTOM)) ? c.dy + h : h, result) << c.format;
        int wrong = 0;
        for (int y = 0; y < fake::Device::kHeight; ++y) {
            for (int x = 0; x < fake::Device::kWidth; ++x) {
                // Looks up where the pixel came from before the shift. A source outside the
                // picture has no ink, so black is expected there.
                const int sx = x - c.dx, sy = y - c.dy;
                const bool inside = sx >= 0 && sy >= 0 && sx < fake::Device::kWidth && sy < fake::Device::kHeight;
                const uint32_t expected = inside ? reference[sy * fake::Device::kWidth + sx] : 0xFF000000;
                // Mismatches are counted and checked once per format; a check per pixel would bury
                // a failure in thousands of messages.
                wrong += device.Pixel(x, y) != expected;
            }
        }
        EXPECT_EQ(0, wrong) << "format " << c.format;
    }
}

// The lines of a centred block are centred one by one.
TEST_F(D3DXFontTest, CentredLinesAreCentredEach) {
    ID3DXFont* font = Font();
    const RECT area = {0, 0, 200, 100};
    RECT rect = area;
    font->DrawTextA("WWWWWWWW\nii", -1, &rect, DT_CENTER, 0xFFFFFFFF);
    const LONG lineHeight = CalcRect(font, "x").bottom;
    // Right at 0 means no ink found yet. The first inked pixel must then set left outright, since
    // the smaller of 0 and any x would stay 0.
    RECT second = {0, lineHeight, 0, 0};
    // Only the second line's rows are scanned, so the wide first line cannot hide where the short
    // one starts.
    for (int y = lineHeight; y < 2 * lineHeight; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (device.Pixel(x, y) == 0xFF000000) continue;
            if (second.right == 0) second.left = x;
            second.left = std::min<LONG>(second.left, x);
            second.right = std::max<LONG>(second.right, x + 1);
        }
    }
    const LONG width = CalcRect(font, "ii").right;
    // The short line must sit in the middle by its own width: 6 pixels in 200 would span 97 to
    // 103. Placed by the block's width, it would start far to the left.
    EXPECT_GE(second.left, (200 - width) / 2);
    EXPECT_LE(second.right, (200 - width) / 2 + width);
}

TEST_F(D3DXFontTest, InkIsClippedToTheRectangleUnlessNoClip) {
    ID3DXFont* font = Font(24);
    // 25 by 12 pixels for a font 24 high, so the text is too large in both directions.
    const RECT narrow = {20, 10, 45, 22};  // cuts the text on the right and below
    RECT rect = narrow;
    font->DrawTextA("Loading...", -1, &rect, 0, 0xFFFFFFFF);
    RECT ink = device.Ink();
    EXPECT_LT(ink.left, ink.right);
    EXPECT_LE(ink.right, narrow.right) << Show(ink);
    EXPECT_LE(ink.bottom, narrow.bottom) << Show(ink);

    device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    rect = narrow;
    font->DrawTextA("Loading...", -1, &rect, DT_NOCLIP, 0xFFFFFFFF);
    ink = device.Ink();
    // Without clipping the ink runs on well past the 25 columns; the margin of 40 rules out a
    // single glyph that merely hangs over the edge.
    EXPECT_GT(ink.right, narrow.right + 40) << Show(ink);
    EXPECT_GT(ink.bottom, narrow.bottom) << Show(ink);
}

TEST_F(D3DXFontTest, FullCoverageShowsTheTextColour) {
    ID3DXFont* font = Font(32);
    RECT rect = {10, 10, 190, 110};
    font->DrawTextA("HIM", -1, &rect, 0, 0xFF40C080);
    // Counts pixels of exactly the text colour. Blending with black can only darken red and green,
    // so 0x40 and 0xC0 are the upper bounds checked in the loop.
    int full = 0;
    for (uint32_t pixel : device.target) {
        full += pixel == 0xFF40C080;
        // Partly covered pixels lie between black and the colour.
        EXPECT_LE((pixel >> 16) & 0xFF, 0x40u);
        EXPECT_LE((pixel >> 8) & 0xFF, 0xC0u);
    }
    EXPECT_GT(full, 50) << "stems of H, I and M are fully covered";

    const int draws = device.draws;
    rect = RECT{10, 10, 190, 110};
    // The top byte is alpha, so this is white at alpha 0. The draw count taken before it must not
    // move.
    font->DrawTextA("HIM", -1, &rect, 0, 0x00FFFFFF);
    EXPECT_EQ(draws, device.draws) << "a transparent colour draws nothing";
}

TEST_F(D3DXFontTest, LeavesDeviceStatesAsFound) {
    ID3DXFont* font = Font();
    fake::Texture* other = new fake::Texture(&device, 4, 4);
    // Each state set here differs from the one the font draws with, so a state that is not put
    // back shows up at the end.
    device.SetTexture(0, other);
    device.SetFVF(0x102);
    device.SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA);
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    // Taken after the texture is bound, so it already includes what the binding adds. An equal
    // count later shows that the font returned any reference it took while saving the texture.
    const ULONG otherReferences = other->references;

    RECT rect = {0, 0, 200, 100};
    font->DrawTextA("Loading...", -1, &rect, 0, 0xFFFFFFFF);
    // Without a recorded draw the loop would check nothing and pass.
    ASSERT_FALSE(device.drawStates.empty());
    for (const fake::Device::States& s : device.drawStates) {
        EXPECT_EQ(0x144u, s.fvf);
        EXPECT_EQ(static_cast<DWORD>(D3DFILL_SOLID), s.fill);
        EXPECT_EQ(static_cast<DWORD>(TRUE), s.blend);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_SRCALPHA), s.src);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), s.dest);
        EXPECT_EQ(static_cast<DWORD>(D3DTOP_MODULATE), s.colorOp);
        EXPECT_EQ(static_cast<DWORD>(D3DTA_TEXTURE), s.colorArg1);
        EXPECT_EQ(static_cast<DWORD>(D3DTOP_MODULATE), s.alphaOp);
        EXPECT_EQ(static_cast<DWORD>(D3DTA_TEXTURE), s.alphaArg1);
    }
    // The same texture must be bound again and the values set above must be back, now that the
    // font's own states have been seen in use.
    EXPECT_EQ(static_cast<IDirect3DBaseTexture9*>(other), device.bound);
    EXPECT_EQ(otherReferences, other->references);
    EXPECT_EQ(0x102u, device.fvf);
    EXPECT_EQ(static_cast<DWORD>(D3DFILL_WIREFRAME), device.renderStates[D3DRS_FILLMODE]);
    EXPECT_EQ(static_cast<DWORD>(FALSE), device.renderStates[D3DRS_ALPHABLENDENABLE]);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_SRCCOLOR), device.renderStates[D3DRS_SRCBLEND]);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_SRCALPHA), device.renderStates[D3DRS_DESTBLEND]);
    EXPECT_EQ(static_cast<DWORD>(D3DTOP_SELECTARG2), device.stageStates[D3DTSS_COLOROP]);
    EXPECT_EQ(static_cast<DWORD>(D3DTOP_SELECTARG2), device.stageStates[D3DTSS_ALPHAOP]);
    // Unbound before the test drops its reference, so the device is not left holding a texture
    // that is gone.
    device.SetTexture(0, nullptr);
    other->Release();
}

// A large font fills several glyph pages; a glyph drawn from a later page
// looks as it does from a fresh font.
TEST_F(D3DXFontTest, GlyphPagesGrowWithoutChangingGlyphs) {
    ID3DXFont* font = Font(100);
    std::string all;
    // Codes 0x21 to 0xFF, 223 characters at height 100, are far more than one page holds.
    for (int c = 0x21; c < 0x100; ++c) all += static_cast<char>(c);
    // Far outside the target, with clipping off, so the glyphs are loaded without leaving ink in
    // the picture.
    RECT far = {-5000, -5000, 0, 0};
    font->DrawTextA(all.c_str(), -1, &far, DT_NOCLIP, 0xFFFFFFFF);
    EXPECT_GT(device.textures.size(), 2u);

    device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    RECT rect = {10, 0, 200, 120};
    // The last two characters of the long string, so they were loaded once the earlier pages had
    // filled.
    font->DrawTextA("\xFE\xFF", -1, &rect, 0, 0xFFFFFFFF);
    const std::vector<uint32_t> fromLaterPage = device.target;

    fake::Device fresh;
    // Made with MakeFont and released here, because fresh is gone by the time TearDown runs.
    ID3DXFont* other = MakeFont("Tahoma", 100, 0, &fresh);
    rect = RECT{10, 0, 200, 120};
    other->DrawTextA("\xFE\xFF", -1, &rect, 0, 0xFFFFFFFF);
    other->Release();
    // Two glyphs fit on a single page, so the two pictures come from different page layouts.
    EXPECT_EQ(1u, fresh.textures.size());
    EXPECT_TRUE(fromLaterPage == fresh.target);
    // Two blank pictures would be equal too, so some ink has to be there.
    EXPECT_NE(0, device.Ink().right);
}

TEST_F(D3DXFontTest, CreationFailuresLeaveNoFont) {
    LOGFONTA lf = Description("Tahoma", 12);
    // A non-null start value shows that the failing call itself writes null; the pointer is never
    // used as a font.
    ID3DXFont* font = reinterpret_cast<ID3DXFont*>(&lf);  // garbage in, null out
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFontIndirect(nullptr, &lf, &font));
    EXPECT_EQ(nullptr, font);
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFontIndirect(&device, nullptr, &font));
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateFontIndirect(&device, &lf, nullptr));

    // Refused textures fail the creation at a point where the font may already hold the device, so
    // the count must be back where it was.
    const ULONG references = device.references;
    device.refuseTextures = true;
    EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY, D3DXCreateFontIndirect(&device, &lf, &font));
    EXPECT_EQ(nullptr, font);
    EXPECT_EQ(references, device.references);
    device.refuseTextures = false;

    // Makes the next font creation fail inside the platform, with arguments that are otherwise
    // valid.
    PlatformTestingFailFontCall(PLATFORM_TESTING_D3DX_CREATE_FONT, 1);
    EXPECT_TRUE(FAILED(D3DXCreateFontIndirect(&device, &lf, &font)));
    EXPECT_EQ(nullptr, font);
    LOGFONTA huge = Description("Tahoma", 100000);
    EXPECT_EQ(E_FAIL, D3DXCreateFontIndirect(&device, &huge, &font));
    // Clears the injected failure so it cannot reach the tests that follow.
    PlatformTestingResetFontCalls();
}

TEST_F(D3DXFontTest, HoldsItsDeviceAndToleratesUnbalancedBeginEnd) {
    const ULONG references = device.references;
    // Not taken from Font, since the test releases it and checks the count; TearDown would release
    // it a second time.
    ID3DXFont* font = MakeFont("Tahoma", 12);
    EXPECT_EQ(references + 1, device.references);
    // End comes before any Begin, then two Begins meet one End. Each call must succeed, and text
    // must still draw in between.
    EXPECT_EQ(D3D_OK, font->End());
    EXPECT_EQ(D3D_OK, font->Begin());
    EXPECT_EQ(D3D_OK, font->Begin());
    RECT rect = {0, 0, 100, 50};
    EXPECT_GT(font->DrawTextA("ok", -1, &rect, 0, 0xFFFFFFFF), 0);
    EXPECT_EQ(D3D_OK, font->End());
    LOGFONTA seen;
    ASSERT_EQ(D3D_OK, font->GetLogFont(&seen));
    EXPECT_STREQ("Tahoma", seen.lfFaceName);
    // Release returns the references left, so 0 means the font is gone, and with it the one
    // reference it held on the device.
    EXPECT_EQ(0u, font->Release());
    EXPECT_EQ(references, device.references);
}

}  // namespace
