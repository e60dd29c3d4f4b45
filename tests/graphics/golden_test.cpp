// Golden images of the 2D drawing operations, worked out by hand from the
// drawing rules (platform/CONVENTIONS.md) on a 16 x 16 screen.
#include "graphics/graphics_fixture.h"

namespace {

const uint32_t K = 0xFF000000, W = 0xFFFFFFFF, R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;
const std::map<char, uint32_t> kLegend = {{'.', K}, {'w', W}, {'r', R}, {'g', G}, {'b', B}};

class GoldenTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        Open(16, 16);
        g = Begin();
        g->SetColor(0);
        g->Clear();
        g->SetColor(0xFFFFFF);
    }
    golden::Image Draw() {
        End();
        return Frame();
    }
    golden::Image Top(int w, int h) {
        golden::Image f = Draw();
        return golden::Crop(f.pixels, f.width, 0, 0, w, h);
    }
    Graphics2D* g = nullptr;
};

TEST_F(GoldenTest, OnePixelLinesIncludeBothEndsInEveryDirection) {
    g->DrawLine(Point(1, 1), Point(6, 1));
    g->DrawLine(Point(6, 3), Point(1, 3));
    g->DrawLine(Point(8, 0), Point(8, 4));
    g->DrawLine(Point(10, 4), Point(10, 0));
    g->DrawLine(Point(1, 5), Point(4, 8));
    EXPECT_TRUE(golden::Match("lines", Top(12, 9),
                              golden::FromText({"........w.w.",
                                                ".wwwwww.w.w.",
                                                "........w.w.",
                                                ".wwwwww.w.w.",
                                                "........w.w.",
                                                ".w..........",
                                                "..w.........",
                                                "...w........",
                                                "....w......."},
                                               kLegend)));
}

TEST_F(GoldenTest, DrawRectIsOnePixelWiderAndTallerThanFillRect) {
    g->SetColor(0xFF0000);
    g->FillRect(Rect(1, 1, 4, 3));
    g->SetColor(0xFFFFFF);
    g->DrawRect(Rect(7, 1, 4, 3));
    g->FillRect(Rect(13, 1, 0, 3));  // empty
    EXPECT_TRUE(golden::Match("rects", Top(14, 6),
                              golden::FromText({"..............",
                                                ".rrrr..wwwww..",
                                                ".rrrr..w...w..",
                                                ".rrrr..w...w..",
                                                ".......wwwww..",
                                                ".............."},
                                               kLegend)));
}

TEST_F(GoldenTest, ClipConfinesFillsAndClears) {
    g->SetClip(Rect(2, 1, 4, 3));
    g->FillRect(Rect(0, 0, 16, 16));
    g->SetClip(Rect(3, 2, 2, 1));
    g->SetColor(0xFF0000);
    g->Clear();
    g->SetClip(Rect(-3, 5, 5, 2));  // reaches off the screen: cut to (0, 5, 2, 2)
    g->SetColor(0x0000FF);
    g->FillRect(Rect(0, 0, 16, 16));
    g->SetClip(Rect(20, 20, 4, 4));  // no overlap: nothing is drawn
    g->FillRect(Rect(0, 0, 16, 16));
    g->ClearClip();
    EXPECT_TRUE(golden::Match("clip", Top(8, 8),
                              golden::FromText({"........",
                                                "..wwww..",
                                                "..wrrw..",
                                                "..wwww..",
                                                "........",
                                                "bb......",
                                                "bb......",
                                                "........"},
                                               kLegend)));
}

// The 2 x 2 image red, green / blue, white stretched to 8 x 8 with POINT
// sampling: each quadrant shows the source corner the orientation puts there.
TEST_F(GoldenTest, EightOrientationsOfATwoByTwoImage) {
    Image* image = MakeImage(2, 2, {R, G, B, W});
    const uint32_t corner[4] = {R, G, B, W};  // TL, TR, BL, BR
    enum { TL, TR, BL, BR };
    const int shows[8][4] = {
        {TL, TR, BL, BR}, {BL, TL, BR, TR}, {BR, BL, TR, TL}, {TR, BR, TL, BL},
        {TR, TL, BR, BL}, {TL, BL, TR, BR}, {BL, BR, TL, TR}, {BR, TR, BL, TL},
    };
    End();
    for (int o = 0; o < 8; ++o) {
        g = Begin();
        g->DrawScaleImage(image, Rect(0, 0, 2, 2), Rect(4, 4, 8, 8), (uint32)o);
        golden::Image f = Draw();
        // Quadrant centres: (1..2, 1..2) and (5..6, 5..6) inside the box.
        const int xs[2] = {5, 9}, ys[2] = {5, 9};
        for (int qy = 0; qy < 2; ++qy)
            for (int qx = 0; qx < 2; ++qx)
                for (int d = 0; d < 4; ++d)
                    EXPECT_EQ(corner[shows[o][qy * 2 + qx]], f.At(xs[qx] + (d & 1), ys[qy] + (d >> 1)))
                        << "orientation " << o << " quadrant " << qx << "," << qy;
        EXPECT_EQ(K, f.At(3, 3));
        EXPECT_EQ(K, f.At(12, 12));
    }
    device.ReleaseImage(image);
}

// Axes that run backwards start at the far edge's own texel: nothing wraps
// in from the other side of the texture.
TEST_F(GoldenTest, MirroredAndTurnedStripsShowOnlyTheirOwnTexels) {
    Image* image = MakeImage(2, 1, {R, B});
    g->DrawScaleImage(image, Rect(0, 0, 2, 1), Rect(0, 0, 8, 4), 4);
    g->DrawScaleImage(image, Rect(0, 0, 2, 1), Rect(0, 5, 8, 4), 1);
    EXPECT_TRUE(golden::Match("orientation_4_and_1", Top(8, 9),
                              golden::FromText({"bbbbrrrr",
                                                "bbbbrrrr",
                                                "bbbbrrrr",
                                                "bbbbrrrr",
                                                "........",
                                                "rrrrrrrr",
                                                "rrrrrrrr",
                                                "bbbbbbbb",
                                                "bbbbbbbb"},
                                               kLegend)));
    device.ReleaseImage(image);
}

TEST_F(GoldenTest, SourceRectangleAndScaling) {
    Image* image = MakeImage(4, 2, {R, G, B, W, B, W, R, G});
    g->DrawImage(image, Rect(1, 0, 2, 2), Point(1, 1), 0);
    g->DrawScaleImage(image, Rect(0, 0, 2, 2), Rect(5, 1, 6, 4), 0);
    EXPECT_TRUE(golden::Match("source_and_scale", Top(12, 6),
                              golden::FromText({"............",
                                                ".gb..rrrggg.",
                                                ".wr..rrrggg.",
                                                ".....bbbwww.",
                                                ".....bbbwww.",
                                                "............"},
                                               kLegend)));
    device.ReleaseImage(image);
}

// A quarter turn counter-clockwise about the top-left corner: the source's
// top edge now runs upward from the pivot.
TEST_F(GoldenTest, RotationByNinetyDegreesTurnsCounterClockwise) {
    Image* image = MakeImage(2, 2, {R, G, B, W});
    g->DrawScaleRotateImage(image, Rect(0, 0, 2, 2), Rect(4, 12, 8, 8), Point(0, 0), 90, 0);
    golden::Image f = Draw();
    struct Probe {
        int x, y;
    } probes[] = {{5, 5}, {6, 6}, {9, 5}, {10, 6}, {5, 9}, {6, 10}, {9, 9}, {10, 10}, {2, 8}, {8, 14}, {14, 8}};
    const uint32_t expected[] = {G, G, W, W, R, R, B, B, K, K, K};
    for (size_t i = 0; i < sizeof(probes) / sizeof(probes[0]); ++i)
        EXPECT_EQ(expected[i], f.At(probes[i].x, probes[i].y)) << probes[i].x << "," << probes[i].y;
    device.ReleaseImage(image);
}

TEST_F(GoldenTest, TintFadeAndTheBrighteningBlend) {
    Image* white = MakeImage(2, 2, {W, W, W, W});
    Image* dark = MakeImage(2, 2, {0x80404040, 0x80404040, 0x80404040, 0x80404040});
    g->SetColor(0x00FF00);
    g->DrawImage(white, Rect(0, 0, 2, 2), Point(0, 0), 0);  // tinted green
    g->SetColorAlpha(0x80FF0000);
    g->DrawImage(white, Rect(0, 0, 2, 2), Point(2, 0), 0);  // half red over black
    g->SetColorAlpha(0x00FFFFFF);
    g->DrawImage(white, Rect(0, 0, 2, 2), Point(4, 0), 0);  // faded out
    g->SetColor(0x808080);
    g->FillRect(Rect(0, 2, 6, 2));
    g->SetColor(0xFFFFFF);
    // Over grey 0x80: src x src + dst x a = 64 x 64 / 255 + 128 x 128 / 255 = 80;
    // the normal blend after it gives 64 x 128 / 255 + 128 x 127 / 255 = 96.
    g->DrawImage(dark, Rect(0, 0, 2, 2), Point(0, 2), 8);
    g->DrawImage(dark, Rect(0, 0, 2, 2), Point(2, 2), 0);
    const std::map<char, uint32_t> legend = {{'.', K}, {'g', G}, {'r', 0xFF800000}, {'5', 0xFF505050},
                                             {'6', 0xFF606060}, {'8', 0xFF808080}};
    EXPECT_TRUE(golden::Match("tint_fade_brighten", Top(7, 4),
                              golden::FromText({"ggrr...", "ggrr...", "556688.", "556688."}, legend)));
    device.ReleaseImage(white);
    device.ReleaseImage(dark);
}

// The first whole-image draw on the screen switches to LINEAR; at 1:1 each
// pixel still samples its own texel's centre, so the image comes out as
// stored.
TEST_F(GoldenTest, WholeImageDrawOnTheScreenIsExactUnderLinear) {
    std::vector<uint32_t> texels(16, K);
    texels[1 * 4 + 1] = W;
    Image* image = MakeImage(4, 4, texels);
    g->DrawImage(image, Point(0, 0), 0);
    EXPECT_TRUE(golden::Match("linear_whole_image", Top(5, 5),
                              golden::FromText({".....", ".w...", ".....", ".....", "....."}, kLegend)));
    device.ReleaseImage(image);
}

TEST(GoldenScreen, ScreenPixelsAre565) {
    DX9GraphicsDevice device(TestWindow());
    device.Initialize(8, 8, 16, 1);
    Graphics2D* g = device.GetGraphics()->AcquireGraphics2D();
    g->SetColor(0x123456);
    g->FillRect(Rect(0, 0, 8, 8));
    device.GetGraphics()->UnacquireGraphics2D();
    device.Present();
    golden::Image f;
    ASSERT_TRUE(PlatformTestingGetPresentedFrame(&f.pixels, &f.width, &f.height));
    EXPECT_EQ(0xFF103452u, f.At(4, 4));  // 0x12 >> 3, 0x34 >> 2, 0x56 >> 3, expanded again
}

}  // namespace

namespace {

// Sprite composition: an image cleared transparent, two images drawn into
// it, then the result drawn on the screen; POINT sampling throughout.
TEST_F(GoldenTest, ComposedImageDrawsWhatWasComposed) {
    Image* red = MakeImage(2, 2, {R, R, R, R});
    Image* half = MakeImage(2, 1, {0x800000FF, 0x800000FF});
    Image* sprite = device.CreateImage(4, 3, 0, 0);
    End();
    Graphics* target = sprite->AcquireGraphics();
    Graphics2D* e = target->AcquireGraphics2D();
    e->SetColorAlpha(0);
    e->Clear();
    e->SetColor(0xFFFFFF);
    e->DrawImage(red, Rect(0, 0, 2, 2), Point(1, 0), 0);
    e->DrawImage(half, Rect(0, 0, 2, 1), Point(2, 1), 0);  // half blue over red and over clear
    target->UnacquireGraphics2D();
    sprite->UnacquireGraphics();
    g = Begin();
    g->SetColor(0x00FF00);
    g->FillRect(Rect(0, 0, 6, 4));
    g->SetColor(0xFFFFFF);
    g->DrawImage(sprite, Rect(0, 0, 4, 3), Point(1, 0), 0);
    // In the image, half blue over red is (0xBF, 0x7F, 0, 0x80): the normal
    // blend also blends alpha (a^2 + da(1 - a)); over the cleared pixel it is
    // (0x40, 0, 0, 0x80). Both then blend over the green screen.
    const std::map<char, uint32_t> legend = {{'g', G}, {'r', R}, {'m', 0xFF5F4060}, {'c', 0xFF00BF20}};
    EXPECT_TRUE(golden::Match("composed", Top(6, 4),
                              golden::FromText({"ggrrgg", "ggrmcg", "gggggg", "gggggg"}, legend)));
    device.ReleaseImage(red);
    device.ReleaseImage(half);
    device.ReleaseImage(sprite);
}

}  // namespace

namespace {

// The outline's strip starts and ends on its top-left corner, which a
// translucent colour therefore blends twice.
TEST_F(GoldenTest, TranslucentOutlineBlendsItsStartCornerTwice) {
    g->SetColorAlpha(0x80FFFFFF);
    g->DrawRect(Rect(1, 1, 3, 2));
    const std::map<char, uint32_t> legend = {{'.', K}, {'h', 0xFF808080}, {'d', 0xFFC0C0C0}};
    EXPECT_TRUE(golden::Match("translucent_outline", Top(6, 5),
                              golden::FromText({"......", ".dhhh.", ".h..h.", ".hhhh.", "......"}, legend)));
}

}  // namespace
