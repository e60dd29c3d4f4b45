// Text on the 2D contexts: the library's text flags mapped to the D3DX
// format (rectangle form) and to moves of the measured text (point form),
// substrings, and the font's Begin/End around the screen's frames.
#include <d3dx9.h>

#include "graphics/graphics_fixture.h"
#include "library/win32/dx9_font.h"

namespace {

// Compares pairs of frames drawn with the same font on a 160 by 80 target, so no test has to know
// what a glyph looks like.
class TextTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        Open(160, 80);
        fonts = new DX9FontFactory(&device);
        font = static_cast<DX9Font*>(fonts->CreateFont("Tahoma", 12, 0));
    }
    void TearDown() override {
        // The font goes back to its factory first, and the factory goes before the base tears
        // down, since it was built on the fixture's device.
        fonts->ReleaseFont(font);
        delete fonts;
        GraphicsTest::TearDown();
    }
    // One frame: black, then `draw` in white with the font set.
    template <typename F>
    golden::Image Render(F draw) {
        Graphics2D* g = Begin();
        g->SetFont(font);
        g->SetColor(0);
        g->Clear();
        g->SetColor(0xFFFFFF);
        draw(g);
        End();
        return Frame();
    }
    RECT Measure(const chr* text) {
        RECT r{0, 0, 0, 0};
        // DT_CALCRECT draws nothing and grows the empty rectangle to fit the text, so right minus
        // left is the text's width.
        font->d3dxFont->DrawTextA(text, (INT)strlen(text), &r, DT_CALCRECT, 0);
        return r;
    }
    DX9FontFactory* fonts = nullptr;
    DX9Font* font = nullptr;
};

TEST_F(TextTest, PointFormMovesTheMeasuredText) {
    const chr* text = "Loading...";
    Render([](Graphics2D*) {});  // attaches the font to the back buffer
    RECT m = Measure(text);
    int w = m.right - m.left, h = m.bottom - m.top, ascent = font->GetAscent();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // The moves add up bit by bit: 1 goes left by half the width, 8 by the whole width, 0x20 up by
    // the height, 0x40 up by the height less the ascent. With w = 51, w / 2 is 25 and flag 9 moves
    // 25 + 51 = 76 left.
    struct Case {
        uint32 flags;
        int dx, dy;
    } cases[] = {
        {0, 0, 0},          {1, -(w / 2), 0},  {8, -w, 0},   {9, -(w / 2) - w, 0},
        {0x20, 0, -h},      {0x40, 0, ascent - h}, {0x41, -(w / 2), ascent - h},
        {0x61, -(w / 2), -h + ascent - h},
    };
    for (const Case& c : cases) {
        golden::Image moved = Render([&](Graphics2D* g) { g->DrawString(text, Point(80, 40), c.flags); });
        golden::Image placed = Render([&](Graphics2D* g) { g->DrawString(text, Point(80 + c.dx, 40 + c.dy), 0); });
        EXPECT_TRUE(golden::Match("text_point_" + std::to_string(c.flags), moved, placed));
    }
}

TEST_F(TextTest, RectangleFormMapsFlagsToTheD3DXFormat) {
    // DT_LEFT and DT_TOP are 0, so 0x10 and 0x40 are expected to add nothing here, while 0x23 is
    // 0x20, 2 and 1 together.
    struct Case {
        uint32 flags;
        DWORD format;
    } cases[] = {
        {0, DT_LEFT | DT_TOP}, {1, DT_CENTER}, {2, DT_VCENTER}, {8, DT_RIGHT}, {0x20, DT_BOTTOM},
        {0x10, 0},             {0x40, 0},      {0x23, DT_CENTER | DT_VCENTER | DT_BOTTOM},
    };
    const chr* text = "Zarkel";
    for (const Case& c : cases) {
        golden::Image mine = Render([&](Graphics2D* g) { g->DrawString(text, Rect(10, 10, 100, 50), c.flags); });
        golden::Image direct = Render([&](Graphics2D*) {
            // Rect takes a size where RECT takes edges: 10 + 100 = 110 and 10 + 50 = 60.
            RECT r{10, 10, 110, 60};
            font->d3dxFont->DrawTextA(text, 6, &r, c.format, 0xFFFFFFFF);
        });
        EXPECT_TRUE(golden::Match("text_rect_" + std::to_string(c.flags), mine, direct));
    }
}

TEST_F(TextTest, SubstringDrawsItsCharactersAndLeavesNoTextureBound) {
    // The two numbers are start and length: 3 characters from index 2 are "cde".
    golden::Image part = Render([](Graphics2D* g) {
        g->DrawSubstring("abcdef", 2, 3, Point(5, 5), 0);
        g->DrawSubstring("abcdef", 2, 3, Rect(5, 30, 60, 20), 0);
    });
    golden::Image whole = Render([](Graphics2D* g) {
        g->DrawString("cde", Point(5, 5), 0);
        g->DrawString("cde", Rect(5, 30, 60, 20), 0);
    });
    EXPECT_TRUE(golden::Match("substring", part, whole));
    bool inked = false;
    // Two blank frames would match as well, so at least one pixel must differ from opaque black.
    for (uint32_t p : part.pixels) inked = inked || p != 0xFF000000u;
    EXPECT_TRUE(inked);
    // With a non-null start value, a null afterwards can only have been written by GetTexture.
    IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    device.device->GetTexture(0, &bound);
    EXPECT_EQ(nullptr, bound);
}

TEST_F(TextTest, TextIsConfinedToTheClip) {
    golden::Image clipped = Render([](Graphics2D* g) {
        g->SetClip(Rect(0, 0, 12, 80));
        g->DrawString("WWWWWW", Point(2, 2), 0);
        g->ClearClip();
    });
    // The clip covers columns 0 to 11, so 12 is the first that must stay black.
    for (int y = 0; y < 80; ++y)
        for (int x = 12; x < 160; ++x) ASSERT_EQ(0xFF000000u, clipped.At(x, y)) << x << "," << y;
}

}  // namespace
