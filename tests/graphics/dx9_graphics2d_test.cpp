// The 2D drawing contexts at the level of the submitted vertices and device
// states, and every operation a class does not support.
#include <math.h>

#include <algorithm>
#include <functional>

#include "graphics/graphics_fixture.h"
#include "library/win32/dx9_font.h"

namespace {

// The reference leads to the live recording. Each PlatformTestingRecordDraws(TRUE) starts it
// afresh, so read what is needed from it before the next recording begins.
const std::vector<PlatformTestingDrawCall>& Calls() { return PlatformTestingDrawCalls(); }

// A bare position, so that a whole quad can be written as a literal list and compared with one
// EXPECT_EQ.
struct XY {
    float x, y;
};
// Keeps the vertices in submission order, because the order decides how strips and fans are cut
// into triangles, and a test comparing these lists checks that too.
std::vector<XY> Positions(const PlatformTestingDrawCall& c) {
    std::vector<XY> out;
    for (const PlatformTestingVertex& v : c.vertices) out.push_back({v.x, v.y});
    return out;
}
// The comparison is exact, without a tolerance. That works for the expected values here because
// whole numbers and halves of this size are represented exactly in a float; rotated corners need
// EXPECT_NEAR or the same arithmetic.
bool operator==(const XY& a, const XY& b) { return a.x == b.x && a.y == b.y; }
// GoogleTest prints values through this operator, so a failed comparison shows coordinates instead
// of raw bytes.
std::ostream& operator<<(std::ostream& os, const XY& p) { return os << "(" << p.x << ", " << p.y << ")"; }

// Lives at namespace scope so that the lambdas of the case table below can use it without
// capturing anything.
const Point P1(1, 1);

// Gives each test a 64 x 64 screen and two images. Tests acquire a context themselves and have to
// give it back before TearDown releases the images.
class ContextTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        Open(64, 64);
        // Texture coordinates divide by the texture size, not the image size: for this image u is
        // x / 32 and v is y / 16, although only 20 x 10 texels belong to the picture.
        image = static_cast<DX9XImage*>(device.CreateImage(20, 10, 0, 0));  // 32 x 16 texture
        square = static_cast<DX9XImage*>(device.CreateImage(16, 16, 0, 0));
    }
    void TearDown() override {
        // The images go back before the base class tears down, since releasing them still needs
        // the device.
        device.ReleaseImage(image);
        device.ReleaseImage(square);
        GraphicsTest::TearDown();
    }
    DX9XImage* image = nullptr;
    DX9XImage* square = nullptr;
};

// Rect holds x, y, width and height, so (10, 20, 30, 40) reaches to x = 40 and y = 60. The outline
// is a strip of four lines whose fifth vertex repeats the first to close it; the filled form needs
// only four vertices for two triangles, submitted bottom-left, top-left, bottom-right, top-right.
TEST_F(ContextTest, ShapesSubmitTheirVerticesInOrderWithTheirFillMode) {
    Graphics2D* g = Begin();
    g->SetColorAlpha(0x80112233);
    // Recording starts once the context has been acquired and coloured, so the list holds just the
    // three shapes.
    PlatformTestingRecordDraws(TRUE);
    g->DrawRect(Rect(10, 20, 30, 40));
    g->FillRect(Rect(10, 20, 30, 40));
    g->DrawLine(Point(1, 2), Point(3, 4));
    End();
    // This is an ASSERT because the lines below index into the list; going on with fewer calls
    // would read past its end.
    ASSERT_EQ(3u, Calls().size());
    EXPECT_EQ(D3DPT_LINESTRIP, Calls()[0].type);
    EXPECT_EQ(4u, Calls()[0].count);
    EXPECT_EQ((DWORD)D3DFILL_WIREFRAME, Calls()[0].fillMode);
    EXPECT_EQ((std::vector<XY>{{10, 20}, {40, 20}, {40, 60}, {10, 60}, {10, 20}}), Positions(Calls()[0]));
    EXPECT_EQ(D3DPT_TRIANGLESTRIP, Calls()[1].type);
    EXPECT_EQ(2u, Calls()[1].count);
    EXPECT_EQ((DWORD)D3DFILL_SOLID, Calls()[1].fillMode);
    EXPECT_EQ((std::vector<XY>{{10, 60}, {10, 20}, {40, 60}, {40, 20}}), Positions(Calls()[1]));
    EXPECT_EQ(D3DPT_LINELIST, Calls()[2].type);
    EXPECT_EQ((std::vector<XY>{{1, 2}, {3, 4}}), Positions(Calls()[2]));
    for (const PlatformTestingDrawCall& c : Calls()) {
        EXPECT_EQ(kScreenVertexFVF, c.fvf);
        // Shapes are drawn with no texture bound, so their colour comes from the vertices alone.
        EXPECT_EQ(nullptr, c.texture);
        for (const PlatformTestingVertex& v : c.vertices) {
            EXPECT_EQ(0x80112233u, v.colour);
            EXPECT_EQ(0.0f, v.z);
            // The vertices are already in screen space; an rhw of 1 leaves them without
            // perspective.
            EXPECT_EQ(1.0f, v.rhw);
        }
    }
}

// Redundant state changes must be skipped, so the test counts the calls that reach the device. The
// counters cover the time since recording began and keep adding up within it.
TEST_F(ContextTest, StatesAreSetOnlyWhenTheyDiffer) {
    Graphics2D* g = Begin();
    // Drawn before recording to bring the device into the state a fill needs; otherwise the first
    // recorded fill could count as a change.
    g->FillRect(Rect(0, 0, 1, 1));
    PlatformTestingRecordDraws(TRUE);
    g->FillRect(Rect(0, 0, 1, 1));
    g->FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(0, PlatformTestingSetFVFCalls());
    EXPECT_EQ(0, PlatformTestingSetRenderStateCalls(D3DRS_FILLMODE));
    g->DrawRect(Rect(0, 0, 1, 1));
    g->DrawRect(Rect(0, 0, 1, 1));
    // Two outlines cost one switch to wireframe: the first makes it, the second finds it already
    // in place.
    EXPECT_EQ(1, PlatformTestingSetRenderStateCalls(D3DRS_FILLMODE));
    g->FillRect(Rect(0, 0, 1, 1));
    // Returning to a solid fill is the second switch, so the total goes from 1 to 2.
    EXPECT_EQ(2, PlatformTestingSetRenderStateCalls(D3DRS_FILLMODE));
    End();
}

// Runs the same sequence on a screen context (k = 0) and on a render-image context (k = 1). Both
// are used through their common type DX9TargetGraphics2D, which gives access to the vertex buffer
// and its capacity.
TEST_F(ContextTest, FillPolygonGrowsItsBufferOnlyToTheLargestCount) {
    Point points[7] = {{0, 0}, {10, 0}, {20, 5}, {20, 15}, {10, 20}, {0, 15}, {-5, 5}};
    // Acquired once for both passes and released after the loop, because the second pass takes its
    // 2D context from it.
    Graphics* target = image->AcquireGraphics();
    for (int k = 0; k < 2; ++k) {
        DX9TargetGraphics2D* g =
            k == 0 ? static_cast<DX9TargetGraphics2D*>(Begin())
                   : static_cast<DX9TargetGraphics2D*>(target->AcquireGraphics2D());
        PlatformTestingRecordDraws(TRUE);
        g->FillPolygon(points, 2);  // too few: nothing
        g->FillPolygon(points, 7);
        EXPECT_EQ(7, g->VertexCapacity());
        // Remembered so that the smaller polygons can be shown to reuse this very buffer; an equal
        // capacity alone would not rule out a new allocation of the same size.
        ScreenVertex* grown = g->vertexBuffer;
        g->FillPolygon(points, 6);
        g->FillPolygon(points, 4);
        EXPECT_EQ(7, g->VertexCapacity());
        EXPECT_EQ(grown, g->vertexBuffer);
        ASSERT_EQ(3u, Calls().size());
        EXPECT_EQ(D3DPT_TRIANGLEFAN, Calls()[0].type);
        // A fan of n points has n - 2 triangles, so 7, 6 and 4 points give 5, 4 and 2. The call
        // with 2 points leaves no entry at all.
        EXPECT_EQ(5u, Calls()[0].count);
        EXPECT_EQ(4u, Calls()[1].count);
        EXPECT_EQ(2u, Calls()[2].count);
        // Only the four points of this call are submitted, although the buffer still has room for
        // the seven of the earlier one.
        EXPECT_EQ((std::vector<XY>{{0, 0}, {10, 0}, {20, 5}, {20, 15}}), Positions(Calls()[2]));
        g->DrawPolygon(points, 1);  // too few: nothing
        g->DrawPolygon(points, 3);
        ASSERT_EQ(4u, Calls().size());
        EXPECT_EQ(D3DPT_LINESTRIP, Calls()[3].type);
        // Three points give two line segments: DrawPolygon does not add a closing line back to the
        // first point.
        EXPECT_EQ(2u, Calls()[3].count);
        if (k == 0) End();
        else target->UnacquireGraphics2D();
    }
    image->UnacquireGraphics();
}

// Image quads sit half a pixel up and left of their pixel box, so that each
// pixel centre samples a texel centre; a 1:1 source rectangle spans exactly
// its own texels on both contexts.
TEST_F(ContextTest, SourceRectangleSpansItsOwnTexelsOnBothContexts) {
    // The source is a separate image because on the second pass the fixture's image is the render
    // target. Its texture is 32 texels in both directions, so u and v are both divided by 32.
    DX9XImage* big = static_cast<DX9XImage*>(device.CreateImage(32, 32, 0, 0));
    // The same draw and the same expected values serve both passes, which is how the two contexts
    // are shown to agree.
    for (bool onScreen : {true, false}) {
        Graphics* target = image->AcquireGraphics();
        Graphics2D* g = onScreen ? Begin() : target->AcquireGraphics2D();
        PlatformTestingRecordDraws(TRUE);
        g->DrawImage(big, Rect(4, 0, 16, 8), Point(1, 1), 0);
        ASSERT_EQ(1u, Calls().size());
        const std::vector<PlatformTestingVertex>& v = Calls()[0].vertices;
        // The source rectangle (4, 0, 16, 8) covers texel columns 4 to 20 and rows 0 to 8, giving
        // u from 4/32 to 20/32 and v from 0 to 8/32 with nothing pulled in.
        EXPECT_EQ(4.0f / 32.0f, v[1].u);  // top-left
        EXPECT_EQ(0.0f, v[1].v);
        EXPECT_EQ(20.0f / 32.0f, v[3].u);  // top-right
        EXPECT_EQ(8.0f / 32.0f, v[0].v);   // bottom-left
        // The box starts at (1, 1) and is 16 x 8, so it ends at (17, 9). Taking half a pixel off
        // each edge gives 0.5 to 16.5 across and 0.5 to 8.5 down.
        EXPECT_EQ((std::vector<XY>{{0.5f, 8.5f}, {0.5f, 0.5f}, {16.5f, 8.5f}, {16.5f, 0.5f}}), Positions(Calls()[0]));
        if (onScreen) End();
        else target->UnacquireGraphics2D();
        image->UnacquireGraphics();
    }
    device.ReleaseImage(big);
}

// Values 0 to 3 are the clockwise quarter turns, and 4 to 7 add a mirroring. Only the texture
// coordinates change from one orientation to the next; the quad on the target stays where it is.
TEST_F(ContextTest, OrientationsPermuteTheSourceCorners) {
    // Per orientation: which source corner each destination corner shows, in
    // the order top-left, top-right, bottom-left, bottom-right.
    enum { TL, TR, BL, BR };
    // Row 1 as an example: the destination's top-left shows the source's bottom-left and its
    // top-right shows the source's top-left, which is a quarter turn clockwise. Row 4 swaps left
    // and right, row 6 swaps top and bottom, and row 5 swaps rows and columns.
    const int table[8][4] = {
        {TL, TR, BL, BR}, {BL, TL, BR, TR}, {BR, BL, TR, TL}, {TR, BR, TL, BL},
        {TR, TL, BR, BL}, {TL, BL, TR, BR}, {BL, BR, TL, TR}, {BR, TR, BL, TL},
    };
    // Source (4, 2, 8, 8) of the 32 x 16 texture drawn 1:1, so that every
    // orientation maps texels to pixels one to one and nothing is pulled in.
    const float uL = 4 / 32.0f, uR = 12 / 32.0f, vT = 2 / 16.0f, vB = 10 / 16.0f;
    // Indexed by the corner names above, so the entries must stay in the order TL, TR, BL, BR.
    const float cu[4] = {uL, uR, uL, uR}, cv[4] = {vT, vT, vB, vB};
    Graphics2D* g = Begin();
    for (int o = 0; o < 8; ++o) {
        // Restarted for every orientation, so that the call under test is the only one in the
        // list.
        PlatformTestingRecordDraws(TRUE);
        g->DrawScaleImage(image, Rect(4, 2, 8, 8), Rect(0, 0, 8, 8), (uint32)o);
        ASSERT_EQ(1u, Calls().size());
        const std::vector<PlatformTestingVertex>& v = Calls()[0].vertices;
        // Submitted order: bottom-left, top-left, bottom-right, top-right.
        const int at[4] = {1, 3, 0, 2};
        for (int corner = 0; corner < 4; ++corner) {
            // For orientation 1 and corner 0 the table says BL, so vertex 1, the top-left one,
            // must carry u = 4/32 here and v = 10/16 in the next check.
            EXPECT_EQ(cu[table[o][corner]], v[at[corner]].u) << "orientation " << o << " corner " << corner;
            EXPECT_EQ(cv[table[o][corner]], v[at[corner]].v) << "orientation " << o << " corner " << corner;
        }
        EXPECT_EQ((std::vector<XY>{{-0.5f, 7.5f}, {-0.5f, -0.5f}, {7.5f, 7.5f}, {7.5f, -0.5f}}), Positions(Calls()[0]));
    }
    End();
}

// An axis not drawn 1:1 keeps its samples inside the source rectangle: its
// texture edges move in by half a texel under a filtering sampler, by 1/64
// under POINT. Source (4, 2, 8, 4) of the 32 x 16 texture.
TEST_F(ContextTest, AxesNotDrawnOneToOnePullTheirTextureEdgesIn) {
    // Each case draws the same source rectangle with a different scale or turn and says which
    // texture axes must be pulled in.
    struct Case {
        const char* what;
        std::function<void(Graphics2D*, Image*)> draw;
        // These name axes of the texture, not of the screen. Under a quarter turn the source width
        // of 8 runs down the destination: a box of 8 x 4 squeezes it into 4 pixels and stretches
        // the height of 4 over 8, so both are pulled, while a box of 4 x 8 fits both exactly.
        bool pullU, pullV;
    } cases[] = {
        {"1:1", [](Graphics2D* g, Image* i) { g->DrawScaleImage(i, Rect(4, 2, 8, 4), Rect(3, 3, 8, 4), 0); }, false,
         false},
        {"wider", [](Graphics2D* g, Image* i) { g->DrawScaleImage(i, Rect(4, 2, 8, 4), Rect(3, 3, 16, 4), 0); }, true,
         false},
        {"taller", [](Graphics2D* g, Image* i) { g->DrawScaleImage(i, Rect(4, 2, 8, 4), Rect(3, 3, 8, 9), 6); }, false,
         true},
        {"quarter turn squeezes both",
         [](Graphics2D* g, Image* i) { g->DrawScaleImage(i, Rect(4, 2, 8, 4), Rect(3, 3, 8, 4), 1); }, true, true},
        {"quarter turn in the turned box",
         [](Graphics2D* g, Image* i) { g->DrawScaleImage(i, Rect(4, 2, 8, 4), Rect(3, 3, 4, 8), 3); }, false, false},
        {"turned by 0", [](Graphics2D* g, Image* i) { g->DrawRotateImage(i, Rect(4, 2, 8, 4), P1, P1, 360, 0); },
         false, false},
        {"turned", [](Graphics2D* g, Image* i) { g->DrawRotateImage(i, Rect(4, 2, 8, 4), P1, P1, 30, 0); }, true,
         true},
        {"scaled and turned",
         [](Graphics2D* g, Image* i) { g->DrawScaleRotateImage(i, Rect(4, 2, 8, 4), Rect(9, 9, 8, 4), P1, 45, 0); },
         true, true},
    };
    // Both filters are tried because the size of the inset depends on the sampler state, not only
    // on the scale.
    for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        const float inset = filter == D3DTEXF_POINT ? 1.0f / 64.0f : 0.5f;
        Graphics2D* g = Begin();
        // Set directly on the device once the context is acquired. None of the cases is a
        // whole-image DrawImage, which would switch the screen to linear filtering and spoil the
        // POINT pass.
        device.device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        device.device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        for (const Case& c : cases) {
            PlatformTestingRecordDraws(TRUE);
            c.draw(g, image);
            ASSERT_EQ(1u, Calls().size());
            // The starting values are the opposite ends of the 0 to 1 range, so the first vertex
            // already replaces them. Taking the extremes makes the check independent of which
            // corner shows which texel, so turned and mirrored cases need no special handling.
            float uMin = 1, uMax = 0, vMin = 1, vMax = 0;
            for (const PlatformTestingVertex& v : Calls()[0].vertices) {
                uMin = std::min(uMin, v.u), uMax = std::max(uMax, v.u);
                vMin = std::min(vMin, v.v), vMax = std::max(vMax, v.v);
            }
            // The inset is measured in texels and is divided by the texture size below. For
            // "wider" under LINEAR, u runs from 4.5/32 to 11.5/32 while v keeps its full span from
            // 2/16 to 6/16.
            const float du = c.pullU ? inset : 0.0f, dv = c.pullV ? inset : 0.0f;
            // A few units of rounding are tolerated here, since the insets may be added before or
            // after the division.
            EXPECT_FLOAT_EQ((4 + du) / 32.0f, uMin) << c.what << " filter " << filter;
            EXPECT_FLOAT_EQ((12 - du) / 32.0f, uMax) << c.what << " filter " << filter;
            EXPECT_FLOAT_EQ((2 + dv) / 16.0f, vMin) << c.what << " filter " << filter;
            EXPECT_FLOAT_EQ((6 - dv) / 16.0f, vMax) << c.what << " filter " << filter;
        }
        End();
    }
}

// Fixes the exact angle arithmetic: the angle is reduced with %, which keeps the sign, then
// negated and turned into radians with 3.14. A more precise constant, or a remainder made
// positive, would move the corners and fail this test.
TEST_F(ContextTest, RotationUses314AndTheSignedRemainder) {
    Graphics2D* g = Begin();
    PlatformTestingRecordDraws(TRUE);
    // The image point (10, 5) lands on (100, 100), so without a turn the box runs from 90 to 110
    // across and from 95 to 105 down, before the half-pixel shift.
    g->DrawRotateImage(image, Rect(0, 0, 20, 10), Point(100, 100), Point(10, 5), 0, 0);
    g->DrawRotateImage(image, Rect(0, 0, 20, 10), Point(100, 100), Point(10, 5), -450, 0);
    g->DrawRotateImage(image, Rect(0, 0, 20, 10), Point(100, 100), Point(10, 5), -90, 0);
    g->DrawRotateImage(image, Rect(0, 0, 20, 10), Point(100, 100), Point(10, 5), 270, 0);
    g->DrawScaleRotateImage(image, Rect(0, 0, 20, 10), Rect(7, 9, 40, 20), Point(0, 0), 0, 0);
    End();
    ASSERT_EQ(5u, Calls().size());
    // Every quad sits half a pixel up and left of the box it covers.
    EXPECT_EQ((std::vector<XY>{{89.5f, 104.5f}, {89.5f, 94.5f}, {109.5f, 104.5f}, {109.5f, 94.5f}}),
              Positions(Calls()[0]));
    // -450 leaves -90: a = +1.57, the same turn as -90 ...
    EXPECT_EQ(Positions(Calls()[2]), Positions(Calls()[1]));
    // ... which is clockwise on the screen: the top-right corner (10, -5)
    // from the pivot goes to about (5, 10).
    EXPECT_NEAR(104.5f, Calls()[1].vertices[3].x, 0.02f);
    // The tolerance is needed because 1.57 falls short of a true quarter turn; the corner misses
    // its ideal place by less than 0.01.
    EXPECT_NEAR(109.5f, Calls()[1].vertices[3].y, 0.02f);
    // 270 turns by -4.71 radians, which is not the same as +1.57.
    EXPECT_NE(Positions(Calls()[1]), Positions(Calls()[3]));
    // Repeats the conversion in double precision with one final cast to float, because the next
    // line compares the result exactly. 270 % 360 stays 270, which gives -4.71.
    float a = (float)(-(double)(270 % 360) * 3.14 / 180.0);
    EXPECT_EQ(100.0f + (10.0f * cosf(a) - (-5.0f) * sinf(a)) - 0.5f, Calls()[3].vertices[3].x);
    // With no turn and a pivot of (0, 0), the image simply fills the box (7, 9, 40, 20): 7 to 47
    // across and 9 to 29 down, each less half a pixel.
    EXPECT_EQ((std::vector<XY>{{6.5f, 28.5f}, {6.5f, 8.5f}, {46.5f, 28.5f}, {46.5f, 8.5f}}), Positions(Calls()[4]));
}

// The low three bits of the flags choose the orientation and bit 8 chooses the brighten blend. The
// blend must last for that call alone, so that the next image is drawn with ordinary alpha
// blending again.
TEST_F(ContextTest, BrightenFlagBlendsForOneCallAndHighFlagBitsAreIgnored) {
    Graphics2D* g = Begin();
    PlatformTestingRecordDraws(TRUE);
    // 9 is 8 + 1: the brighten blend together with orientation 1.
    g->DrawImage(image, Point(0, 0), 9);
    g->DrawImage(image, Point(0, 0), 1);
    g->DrawImage(image, Point(3, 4), 0x11);  // same as 1
    End();
    ASSERT_EQ(3u, Calls().size());
    EXPECT_EQ((DWORD)D3DBLEND_SRCCOLOR, Calls()[0].srcBlend);
    EXPECT_EQ((DWORD)D3DBLEND_SRCALPHA, Calls()[0].destBlend);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ((DWORD)D3DBLEND_SRCALPHA, Calls()[i].srcBlend);
        EXPECT_EQ((DWORD)D3DBLEND_INVSRCALPHA, Calls()[i].destBlend);
    }
    // Flags 9 and 0x11 share orientation 1, so their texture coordinates must match even though
    // blend and position differ.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Calls()[0].vertices[k].u, Calls()[2].vertices[k].u);
        EXPECT_EQ(Calls()[0].vertices[k].v, Calls()[2].vertices[k].v);
    }
    EXPECT_EQ(2.5f, Calls()[2].vertices[1].x);  // pixel column 3
    // The device itself is asked as well, since the recorded calls do not show the state left
    // after the last draw. Zero is no valid blend value, so a query that wrote nothing would be
    // noticed.
    DWORD src = 0, dst = 0;
    device.device->GetRenderState(D3DRS_SRCBLEND, &src);
    device.device->GetRenderState(D3DRS_DESTBLEND, &dst);
    EXPECT_EQ((DWORD)D3DBLEND_SRCALPHA, src);
    EXPECT_EQ((DWORD)D3DBLEND_INVSRCALPHA, dst);
}

// The switch to linear filtering is a lasting side effect of one kind of call: a whole-image draw
// on the screen. Draws with a source rectangle use whatever filter is in force, so their order
// relative to that call matters.
TEST_F(ContextTest, LinearFilterStartsAtTheFirstWholeImageDrawOnTheScreen) {
    // Recording starts before the image is acquired, so that the copy-in quad is captured too.
    PlatformTestingRecordDraws(TRUE);
    Graphics* target = square->AcquireGraphics();
    Graphics2D* edit = target->AcquireGraphics2D();
    edit->DrawImage(image, Point(0, 0), 0);  // render-image whole image: filter unchanged
    target->UnacquireGraphics2D();
    square->UnacquireGraphics();
    Graphics2D* g = Begin();
    g->DrawImage(image, Rect(0, 0, 4, 4), Point(0, 0), 0);
    g->DrawImage(image, Point(0, 0), 0);
    g->DrawImage(image, Rect(0, 0, 4, 4), Point(0, 0), 0);
    End();
    // The first call of the recording is the edit's copy-in quad.
    ASSERT_EQ(5u, Calls().size());
    // In order: the copy-in, the whole image drawn into square, a source rectangle on the screen,
    // the whole image on the screen, and the same source rectangle again. The third and fifth
    // calls are alike and differ only in the filter left by the fourth.
    const DWORD expected[5] = {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_LINEAR};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(expected[i], Calls()[i].minFilter) << i;
        EXPECT_EQ(expected[i], Calls()[i].magFilter) << i;
        // The copy-in reads square's own texture, while the four other calls read image's.
        EXPECT_EQ(i == 0 ? square->GetTexture() : image->GetTexture(), Calls()[i].texture) << i;
    }
    // Starts as a non-null dummy so that a null afterwards proves the device reported an empty
    // stage. A null result also carries no reference that would have to be released.
    IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    device.device->GetTexture(0, &bound);
    EXPECT_EQ(nullptr, bound);  // stage 0 is empty between calls
}

// Covers the accessors on both kinds of context that keep a colour and a font, and what a new
// acquire does to the colour.
TEST_F(ContextTest, ColourAndFontAccessors) {
    Graphics2D* g = Begin();
    g->SetColor(0x12345678);
    // SetColor drops the top byte it is given and makes the colour opaque, so 0x12 becomes 0xFF.
    // SetColorAlpha keeps all four bytes, even an alpha of zero.
    EXPECT_EQ(0xFF345678u, g->GetColorAlpha());
    EXPECT_EQ(0xFF345678u, g->GetColor());
    g->SetColorAlpha(0x00FFFFFF);
    EXPECT_EQ(0x00FFFFFFu, g->GetColor());
    // The refused second Begin does not count as an acquire, so the single End that follows is
    // enough.
    EXPECT_EQ(nullptr, Begin());  // already acquired
    End();
    EXPECT_EQ(0xFFFFFFFFu, Begin()->GetColor());  // every acquire starts opaque white
    End();

    // Declared in this test so that the factory outlives the font, which is released through it at
    // the end.
    DX9FontFactory fonts(&device);
    Font* font = fonts.CreateFont("Tahoma", 12, 0);
    Graphics* target = image->AcquireGraphics();
    Graphics2D* r = target->AcquireGraphics2D();
    EXPECT_EQ(0xFFFFFFFFu, r->GetColor());
    r->SetFont(font);
    // A null font is ignored rather than clearing the current one, so the getter still returns the
    // font set before.
    r->SetFont(nullptr);
    EXPECT_EQ(font, r->GetFont());
    target->UnacquireGraphics2D();
    image->UnacquireGraphics();
    g = Begin();
    g->SetFont(font);
    g->SetFont(nullptr);
    EXPECT_EQ(font, g->GetFont());
    End();
    fonts.ReleaseFont(font);
}

// No font is set at any point here. The calls also pass a null string, an empty string and a start
// index of 5 in a text of 3 characters, none of which may crash or reach the device.
TEST_F(ContextTest, TextWithoutFontOrWithoutTextDrawsNothing) {
    Graphics2D* g = Begin();
    PlatformTestingRecordDraws(TRUE);
    g->DrawString("Loading...", Point(400, 300), 0x41);
    g->DrawString("Loading...", Rect(0, 0, 10, 10), 1);
    g->DrawString(nullptr, Point(1, 1), 0);
    g->DrawString("", Rect(0, 0, 10, 10), 0);
    g->DrawSubstring(nullptr, 0, 3, Point(1, 1), 0);
    g->DrawSubstring("abc", 5, 3, Rect(0, 0, 10, 10), 0);
    End();
    EXPECT_EQ(0u, Calls().size());
}

// The clip is intersected with the 64 x 64 target, and GetClip returns the cut rectangle, not the
// one that was passed in.
TEST_F(ContextTest, ClipIsCutToTheTarget) {
    struct Case {
        // For example, x from -5 to 15 becomes 0 to 15, a width of 15, and a box from (50, 60) to
        // (80, 90) ends at 64 both ways, leaving 14 x 4. A clip wholly outside becomes the empty
        // rectangle at the origin.
        Rect clip, expected;
        bool draws;
    } cases[] = {
        {Rect(10, 10, 20, 20), Rect(10, 10, 20, 20), true},
        {Rect(-5, 10, 20, 20), Rect(0, 10, 15, 20), true},
        {Rect(50, 60, 30, 30), Rect(50, 60, 14, 4), true},
        {Rect(100, 100, 5, 5), Rect(0, 0, 0, 0), false},
    };
    Graphics2D* g = Begin();
    for (const Case& c : cases) {
        g->SetClip(c.clip);
        EXPECT_EQ(c.expected, g->GetClip());
        PlatformTestingRecordDraws(TRUE);
        // Covers the whole target, so that the recorded viewport, not the size of the shape, shows
        // what the clip lets through.
        g->FillRect(Rect(0, 0, 64, 64));
        EXPECT_EQ(c.draws ? 1u : 0u, Calls().size());
        // With an empty clip the fill is dropped before it reaches the device, so there is no
        // recorded call to look at.
        if (c.draws) {
            D3DVIEWPORT9 vp = Calls()[0].viewport;
            EXPECT_EQ(c.expected, Rect((int)vp.X, (int)vp.Y, (int)vp.Width, (int)vp.Height));
        }
    }
    // Clearing brings back the full target, even after the empty clip of the last case.
    g->ClearClip();
    EXPECT_EQ(Rect(0, 0, 64, 64), g->GetClip());
    End();
}

// --- unsupported operations --------------------------------------------------

enum TargetKind { kScreen, kRender, kEdit, kScreenTarget, kImageTarget };
// One row of the table: the call to make, the object it is made on and the exact message it must
// raise.
struct Unsupported {
    const char* name;
    TargetKind kind;
    // All rows share one signature, and each uses what it needs. The context is null for
    // kScreenTarget and kImageTarget, so those rows must not touch it.
    std::function<void(Graphics2D*, Graphics*, Image*)> call;
    // Compared in full. An empty text means the call must finish without an error.
    const char* message;
};
// GoogleTest finds this by argument lookup and prints the row's name where it would otherwise dump
// the bytes of the struct.
void PrintTo(const Unsupported& u, std::ostream* os) { *os << u.name; }

class UnsupportedOperation : public GraphicsTest, public ::testing::WithParamInterface<Unsupported> {};

// Sets up a fresh screen and image for every row, makes the one call and undoes what was acquired.
// Only the kinds that acquired a context release one.
TEST_P(UnsupportedOperation, ThrowsItsMessage) {
    const Unsupported& u = GetParam();
    Open(16, 16);
    Image* image = device.CreateImage(4, 4, 0, 0);
    DX9XGraphics* target = static_cast<DX9XGraphics*>(image->AcquireGraphics());
    Graphics2D* context = nullptr;
    if (u.kind == kScreen) context = Begin();
    if (u.kind == kRender) context = target->AcquireGraphics2D();
    // The edit context is read from the image's graphics instead of being acquired, so there is
    // nothing to give back for it below.
    if (u.kind == kEdit) context = target->editContext;
    Graphics* graphics = u.kind == kScreenTarget ? screen : target;
    // ErrorOf hands back the error text, so a failed comparison does not leave the test early and
    // the releases below still run.
    EXPECT_EQ(u.message, ErrorOf([&] { u.call(context, graphics, image); }));
    if (u.kind == kScreen) End();
    if (u.kind == kRender) target->UnacquireGraphics2D();
    image->UnacquireGraphics();
    device.ReleaseImage(image);
}

// Wraps statements in a lambda that captures nothing; the casts to void silence warnings about
// unused parameters. The body may hold several statements, but a comma outside parentheses would
// split the macro argument, so variables have to be declared one per statement.
#define OP(body) [](Graphics2D * g, Graphics * t, Image * i) { (void)g, (void)t, (void)i; body; }
const Point P(1, 1);
const Rect Q(0, 0, 2, 2);

// The messages must match to the letter, including the differing capitals, the optional "yet" and
// a trailing space. The first member becomes part of a test name, so it must be unique and use
// only letters, digits and underscores. Not every row is a missing operation: one forces a device
// failure inside DrawRect, and one expects calls on the edit context to do nothing and report
// colour 0.
const Unsupported kUnsupported[] = {
    {"screen_draw_arc_rect", kScreen, OP(g->DrawArc(Q, 0, 90)), "Not support DX9ScreenGraphics2D::DrawArc() yet"},
    {"screen_draw_arc_point", kScreen, OP(g->DrawArc(P, 1, 1, 0, 90)), "Not support DX9ScreenGraphics2D::DrawArc() yet"},
    {"screen_draw_ellipse_rect", kScreen, OP(g->DrawEllipse(Q)), "Not support DX9ScreenGraphics2D::DrawEllipse() yet"},
    {"screen_draw_ellipse_point", kScreen, OP(g->DrawEllipse(P, 1, 1)), "Not support DX9ScreenGraphics2D::DrawEllipse() yet"},
    {"screen_fill_arc_rect", kScreen, OP(g->FillArc(Q, 0, 90)), "Not support DX9ScreenGraphics2D::FillArc() yet"},
    {"screen_fill_arc_point", kScreen, OP(g->FillArc(P, 1, 1, 0, 90)), "Not support DX9ScreenGraphics2D::FillArc() yet"},
    {"screen_fill_ellipse_rect", kScreen, OP(g->FillEllipse(Q)), "Not support DX9ScreenGraphics2D::FillEllipse() yet"},
    {"screen_fill_ellipse_point", kScreen, OP(g->FillEllipse(P, 1, 1)), "Not support DX9ScreenGraphics2D::FillEllipse() yet"},
    {"render_clear_clip", kRender, OP(g->ClearClip()), "Not Support DX9RenderImageGraphics2D::ClearClip() yet"},
    {"render_get_clip", kRender, OP(g->GetClip()), "Not Support DX9RenderImageGraphics2D::GetClip() yet"},
    {"render_set_clip", kRender, OP(g->SetClip(Q)), "Not Support DX9RenderImageGraphics2D::SetClip() yet"},
    {"render_draw_arc_rect", kRender, OP(g->DrawArc(Q, 0, 90)), "Not support DX9RenderImageGraphics2D::DrawArc() yet"},
    {"render_draw_arc_point", kRender, OP(g->DrawArc(P, 1, 1, 0, 9)), "Not support DX9RenderImageGraphics2D::DrawArc() yet"},
    {"render_draw_ellipse_rect", kRender, OP(g->DrawEllipse(Q)), "Not support DX9RenderImageGraphics2D::DrawEllipse() yet"},
    {"render_draw_ellipse_point", kRender, OP(g->DrawEllipse(P, 1, 1)), "Not support DX9RenderImageGraphics2D::DrawEllipse() yet"},
    {"render_fill_arc_rect", kRender, OP(g->FillArc(Q, 0, 90)), "Not support DX9RenderImageGraphics2D::FillArc() yet"},
    {"render_fill_arc_point", kRender, OP(g->FillArc(P, 1, 1, 0, 9)), "Not support DX9RenderImageGraphics2D::FillArc() yet"},
    {"render_fill_ellipse_rect", kRender, OP(g->FillEllipse(Q)), "Not support DX9RenderImageGraphics2D::FillEllipse() yet"},
    {"render_fill_ellipse_point", kRender, OP(g->FillEllipse(P, 1, 1)), "Not support DX9RenderImageGraphics2D::FillEllipse() yet"},
    {"render_draw_rect_failure", kRender,
     OP(PlatformTestingFailD3D9Call(kTestD3DDrawPrimitiveUP, D3DERR_INVALIDCALL, 0); g->DrawRect(Q)),
     "DrawPrimitiveUP in DrawRect Error"},
    {"edit_set_color", kEdit, OP(g->SetColor(1)), "Not support DX9EditImageGraphics2D::SetColor()"},
    {"edit_set_color_alpha", kEdit, OP(g->SetColorAlpha(1)), "Not support DX9EditImageGraphics2D::SetColorAlpha()"},
    {"edit_get_font", kEdit, OP(g->GetFont()), "Not support DX9EditImageGraphics2D::GetFont()"},
    {"edit_set_font", kEdit, OP(g->SetFont(nullptr)), "Not support DX9EditImageGraphics2D::SetFont()"},
    {"edit_clear_clip", kEdit, OP(g->ClearClip()), "Not Support DX9EditImageGraphics2D::ClearClip() yet"},
    {"edit_get_clip", kEdit, OP(g->GetClip()), "Not Support DX9EditImageGraphics2D::GetClip() yet"},
    {"edit_set_clip", kEdit, OP(g->SetClip(Q)), "Not Support DX9EditImageGraphics2D::SetClip() yet"},
    {"edit_draw_arc_rect", kEdit, OP(g->DrawArc(Q, 0, 9)), "Not support DX9EditImageGraphics2D::DrawArc() yet"},
    {"edit_draw_arc_point", kEdit, OP(g->DrawArc(P, 1, 1, 0, 9)), "Not support DX9EditImageGraphics2D::DrawArc() yet"},
    {"edit_draw_ellipse_rect", kEdit, OP(g->DrawEllipse(Q)), "Not support DX9EditImageGraphics2D::DrawEllipse()"},
    {"edit_draw_ellipse_point", kEdit, OP(g->DrawEllipse(P, 1, 1)), "Not support DX9EditImageGraphics2D::DrawEllipse()"},
    {"edit_draw_line", kEdit, OP(g->DrawLine(P, P)), "Not support DX9EditImageGraphics2D::DrawLine()"},
    {"edit_draw_polygon", kEdit, OP(g->DrawPolygon(&P, 1)), "Not support DX9EditImageGraphics2D::DrawPolygon()"},
    {"edit_draw_rect", kEdit, OP(g->DrawRect(Q)), "Not support DX9EditImageGraphics2D::DrawRect()"},
    {"edit_fill_arc_rect", kEdit, OP(g->FillArc(Q, 0, 9)), "Not support DX9EditImageGraphics2D::FillArc() yet"},
    {"edit_fill_arc_point", kEdit, OP(g->FillArc(P, 1, 1, 0, 9)), "Not support DX9EditImageGraphics2D::FillArc() yet"},
    {"edit_fill_ellipse_rect", kEdit, OP(g->FillEllipse(Q)), "Not support DX9EditImageGraphics2D::FillEllipse() yet"},
    {"edit_fill_ellipse_point", kEdit, OP(g->FillEllipse(P, 1, 1)), "Not support DX9EditImageGraphics2D::FillEllipse() yet"},
    {"edit_fill_polygon", kEdit, OP(g->FillPolygon(&P, 1)), "Not Support Yet FillPolygon(Point[], int) "},
    {"edit_fill_rect", kEdit, OP(g->FillRect(Q)), "Not support DX9EditImageGraphics2D::FillRect()"},
    {"edit_draw_string_rect", kEdit, OP(g->DrawString("a", Q, 0)), "Not Support Yet DrawString(const chr *, Rect, uint32)"},
    {"edit_draw_string_point", kEdit, OP(g->DrawString("a", P, 0)), "Not Support Yet DrawString(const chr *, Point, uint32)"},
    {"edit_draw_substring_rect", kEdit, OP(g->DrawSubstring("a", 0, 1, Q, 0)), "Not Support Yet DrawSubstring(const chr *, Rect, uint32)"},
    {"edit_draw_substring_point", kEdit, OP(g->DrawSubstring("a", 0, 1, P, 0)), "Not Support Yet DrawSubstring(const chr *, Rect, uint32)"},
    {"edit_draw_image_point", kEdit, OP(g->DrawImage(i, P, 0)), "Not support DX9EditImageGraphics2D::DrawImage()"},
    {"edit_draw_image_rect", kEdit, OP(g->DrawImage(i, Q, P, 0)), "Not support DX9EditImageGraphics2D::DrawImage()"},
    {"edit_draw_rotate_image", kEdit, OP(g->DrawRotateImage(i, Q, P, P, 0, 0)), "Not Support DX9EditImageGraphics2D::DrawRotateImage()"},
    {"edit_draw_scale_image", kEdit, OP(g->DrawScaleImage(i, Q, Q, 0)), "Not Support DX9EditImageGraphics2D::DrawScaleImage()"},
    {"edit_draw_scale_rotate_image", kEdit, OP(g->DrawScaleRotateImage(i, Q, Q, P, 0, 0)), "Not Support Yet DrawScaleRotateImage()"},
    {"edit_clear_and_colours_do_nothing", kEdit, OP(g->Clear(); EXPECT_EQ(0u, g->GetColor()); EXPECT_EQ(0u, g->GetColorAlpha())), ""},
    {"screen_acquire_3d", kScreenTarget, OP(t->AcquireGraphics3D()), "DX9ScreenGraphics::AcquireGraphics3D() not support"},
    {"screen_unacquire_3d", kScreenTarget, OP(t->UnacquireGraphics3D()), "DX9ScreenGraphics::UnacquireGraphics3D() not support"},
    {"screen_lock", kScreenTarget, OP(void* b; int w; t->Lock(&b, &w, &w, &w, &w)), "DX9ScreenGraphics::Lock() not support"},
    {"screen_unlock", kScreenTarget, OP(t->Unlock()), "DX9ScreenGraphics::Unlock() not support"},
    {"image_acquire_3d", kImageTarget, OP(t->AcquireGraphics3D()), "DX9XGraphics::AcquireGraphics3D() not support"},
    {"image_unacquire_3d", kImageTarget, OP(t->UnacquireGraphics3D()), "DX9XGraphics::UnacquireGraphics3D() not support"},
    {"image_draw", kImageTarget, OP(i->Draw()), "Not Support Draw"},
};

// Without the name function the tests would be numbered by position, and inserting a row would
// rename all that follow it.
INSTANTIATE_TEST_SUITE_P(Table, UnsupportedOperation, ::testing::ValuesIn(kUnsupported),
                         [](const ::testing::TestParamInfo<Unsupported>& info) { return std::string(info.param.name); });

}  // namespace
