// Direct3D 9 2D drawing contexts (see dx9_graphics2d.h).
#include "library/win32/dx9_graphics2d.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <memory>

#include "library/error.h"
#include "library/text.h"
#include "library/win32/dx9_graphics_font.h"

// Turns 2D drawing calls into small batches of pre-transformed vertices handed straight to the
// Direct3D 9 device. A shared base class does the lines, fills, text and images; one derived
// context draws on the back buffer, another on a render-target texture, and a third refuses its
// drawing calls by throwing. Image calls differ only in the corners they pass to DrawImageQuad,
// which works out texture coordinates, rotation and blending; text goes through a D3DX font. The
// vertex array, the text rectangle and the device's own states are shared between calls, so each
// draw sets the vertex format, and the fill mode where it matters, before it draws. The contexts
// do not choose the render target: whatever is current on the device receives the pixels.
static const chr kErrorFile[] = "graphics";

namespace {

// Source corner shown at each destination corner, per orientation (flags & 7).
enum Corner { kTL, kTR, kBL, kBR };
// Each field names the source corner that appears at that corner of the destination. The values
// also index the cu and cv arrays in DrawImageQuad, so the enum order and the order of those
// arrays must stay the same.
struct Orientation {
    Corner topLeft, topRight, bottomLeft, bottomRight;
};
// Entry 1 puts the source's bottom-left corner at the top left and its top-left corner at the top
// right, which is a clockwise turn. DrawImageQuad takes every odd entry as one that swaps the
// axes, so entries cannot be reordered freely.
const Orientation kOrientations[8] = {
    {kTL, kTR, kBL, kBR},  // 0 as stored
    {kBL, kTL, kBR, kTR},  // 1 quarter turn clockwise
    {kBR, kBL, kTR, kTL},  // 2 half turn
    {kTR, kBR, kTL, kBL},  // 3 quarter turn counter-clockwise
    {kTR, kTL, kBR, kBL},  // 4 mirrored left-right
    {kTL, kBL, kTR, kBR},  // 5 mirrored about the main diagonal
    {kBL, kBR, kTL, kTR},  // 6 mirrored top-bottom
    {kBR, kTR, kBL, kTL},  // 7 mirrored about the other diagonal
};

// Builds the alignment bits for DrawText. DrawTextAt moves its rectangle itself and passes 0
// instead. Both uses sit behind ZK_HAVE_DX9_FONT, so without it this function has no caller.
[[maybe_unused]] DWORD TextFormat(uint32 flags) {
    DWORD format = 0;  // DT_LEFT | DT_TOP
    if (flags & kTextCenter) format |= 0x1;   // DT_CENTER
    if (flags & kTextVCenter) format |= 0x4;  // DT_VCENTER
    if (flags & kTextRight) format |= 0x2;    // DT_RIGHT
    if (flags & kTextBottom) format |= 0x8;   // DT_BOTTOM
    return format;
}
// With this bit the text call only measures: it writes the needed size into the rectangle and
// draws nothing.
constexpr DWORD kCalcRect = 0x400;  // DT_CALCRECT

// text[start, start + length) under the String index rule.
String Substring(const chr* text, int start, int length) {
    // A null text becomes an empty String, which the draw calls then skip. The String constructor
    // takes an end index, not a length: start 2 and length 3 pass 2 and 5.
    if (!text) return String();
    return String(text, start, start + length);
}

}  // namespace

// --- shared drawing -----------------------------------------------------------

DX9TargetGraphics2D::DX9TargetGraphics2D(IDirect3DDevice9* device, bool screen, bool checkRectDraw)
    : device(device), vertexBuffer(quad), screen(screen), checkRectDraw(checkRectDraw) {}

DX9TargetGraphics2D::~DX9TargetGraphics2D() {
    // vertexBuffer points at the member array quad until FillPolygon needs more room; only a grown
    // buffer came from new and may be deleted.
    if (vertexBuffer != quad) delete[] vertexBuffer;
}

// The font is borrowed: this class keeps the pointer and does not delete it.
Font* DX9TargetGraphics2D::GetFont() { return font; }

// Looked up from the current font at every text call, so a SetFont takes effect at once. A null
// result makes the text calls return without drawing.
D3DX90Font* DX9TargetGraphics2D::CurrentD3DXFont() { return D3DXFontOf(font); }

// Each state is read first and set only when it differs. A fill of 0, which is no Direct3D fill
// mode, means that the fill mode is left as it is.
void DX9TargetGraphics2D::PrepareStates(DWORD fill) {
    device->GetFVF(&stateScratch);
    if (stateScratch != kScreenVertexFVF) device->SetFVF(kScreenVertexFVF);
    if (fill == 0) return;
    device->GetRenderState(D3DRS_FILLMODE, &stateScratch);
    if (stateScratch != fill) device->SetRenderState(D3DRS_FILLMODE, fill);
}

void DX9TargetGraphics2D::DrawLine(const Point& from, const Point& to) {
    if (!CanDraw()) return;
    // The fill mode affects triangles, not a line list, so it need not be touched here.
    PrepareStates(0);
    // quad still holds the last draw's vertices, including image texture coordinates, so each
    // vertex is reset to its defaults before use.
    quad[0] = ScreenVertex();
    quad[1] = ScreenVertex();
    quad[0].x = (float)from.x;
    quad[0].y = (float)from.y;
    quad[1].x = (float)to.x;
    quad[1].y = (float)to.y;
    quad[0].colour = quad[1].colour = colour;
    device->DrawPrimitiveUP(D3DPT_LINELIST, 1, quad, sizeof(ScreenVertex));
}

// Draws an open outline: 4 points give 3 lines, and the last point is not joined to the first. A
// caller that wants a closed shape repeats the first point at the end. A null array or fewer than
// 2 points draws nothing.
void DX9TargetGraphics2D::DrawPolygon(const Point* points, int count) {
    if (!points || count < 2 || !CanDraw()) return;
    // Wireframe stays set on the device after this call, which is why fills, text and images ask
    // for solid themselves.
    PrepareStates(D3DFILL_WIREFRAME);
    // new[] runs the member initialisers of ScreenVertex, so rhw is already 1 and only position
    // and colour are filled in. Direct3D is done with the array when DrawPrimitiveUP returns, so
    // it can be freed at the end of the call.
    std::unique_ptr<ScreenVertex[]> strip(new ScreenVertex[count]);
    for (int i = 0; i < count; ++i) {
        strip[i].x = (float)points[i].x;
        strip[i].y = (float)points[i].y;
        strip[i].colour = colour;
    }
    device->DrawPrimitiveUP(D3DPT_LINESTRIP, (UINT)(count - 1), strip.get(), sizeof(ScreenVertex));
}

void DX9TargetGraphics2D::DrawRect(const Rect& r) {
    if (!CanDraw()) return;
    PrepareStates(D3DFILL_WIREFRAME);
    // The fifth point repeats the first to close the outline. The far edges lie at x + width and y
    // + height: x 10 with width 5 gives vertical lines at 10 and 15, while FillRect covers columns
    // 10 to 14.
    const float xs[5] = {(float)r.x, (float)r.x + r.width, (float)r.x + r.width, (float)r.x, (float)r.x};
    const float ys[5] = {(float)r.y, (float)r.y, (float)r.y + r.height, (float)r.y + r.height, (float)r.y};
    for (int i = 0; i < 5; ++i) {
        quad[i] = ScreenVertex();
        quad[i].x = xs[i];
        quad[i].y = ys[i];
        quad[i].colour = colour;
    }
    HRESULT hr = device->DrawPrimitiveUP(D3DPT_LINESTRIP, 4, quad, sizeof(ScreenVertex));
    // Only the render-image context turns this check on; on the screen a failed draw is passed
    // over silently.
    if (checkRectDraw && FAILED(hr)) ZK_THROW("DrawPrimitiveUP in DrawRect Error");
}

// The fan joins point 0 to each following edge, so count points give count - 2 triangles (5
// points, 3 triangles). That fills the polygon properly only if all of it can be seen from point
// 0, as in a convex shape.
void DX9TargetGraphics2D::FillPolygon(const Point* points, int count) {
    if (!points || count < 3 || !CanDraw()) return;
    // The buffer grows to the largest count asked for and is kept for later calls; it does not
    // shrink until the context is destroyed.
    if (count > vertexCapacity) {
        // The new buffer is made before the old one is given up.
        ScreenVertex* grown = new ScreenVertex[count];
        if (vertexBuffer != quad) delete[] vertexBuffer;
        vertexBuffer = grown;
        vertexCapacity = count;
    }
    PrepareStates(D3DFILL_SOLID);
    for (int i = 0; i < count; ++i) {
        // The buffer is reused, and may be quad itself, so old texture coordinates and colours
        // have to be wiped here.
        vertexBuffer[i] = ScreenVertex();
        vertexBuffer[i].x = (float)points[i].x;
        vertexBuffer[i].y = (float)points[i].y;
        vertexBuffer[i].colour = colour;
    }
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, (UINT)(count - 2), vertexBuffer, sizeof(ScreenVertex));
}

void DX9TargetGraphics2D::FillRect(const Rect& r) {
    if (!CanDraw()) return;
    PrepareStates(D3DFILL_SOLID);
    // Bottom-left, top-left, bottom-right, top-right: clockwise on the screen.
    const float x0 = (float)r.x, y0 = (float)r.y, x1 = (float)r.x + r.width, y1 = (float)r.y + r.height;
    // As a strip these four corners make two triangles that share the diagonal from top left to
    // bottom right. No half-pixel shift is needed without a texture: edges on whole coordinates
    // cover exactly width by height pixels, because the right and bottom edges are left out.
    const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y1, y0, y1, y0};
    for (int i = 0; i < 4; ++i) {
        quad[i] = ScreenVertex();
        quad[i].x = xs[i];
        quad[i].y = ys[i];
        quad[i].colour = colour;
    }
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
}

// --- text ----------------------------------------------------------------------

void DX9TargetGraphics2D::DrawText(const chr* text, const Rect& rect, uint32 flags) {
    D3DX90Font* d3dx = CurrentD3DXFont();
    // Null or empty text, no font, or a font without a D3DX face draws nothing and raises no
    // error.
    if (!text || text[0] == 0 || !font || !d3dx || !CanDraw()) return;
#if ZK_HAVE_DX9_FONT
    PrepareStates(D3DFILL_SOLID);
    // Direct3D wants edges rather than a size: x 10 with width 100 becomes left 10, right 110.
    textRect.left = rect.x;
    textRect.top = rect.y;
    textRect.right = rect.x + rect.width;
    textRect.bottom = rect.y + rect.height;
    d3dx->DrawTextA(text, (INT)strlen(text), &textRect, TextFormat(flags), colour);
    device->SetTexture(0, nullptr);
#else
    (void)rect;
    (void)flags;
#endif
}

// Draws relative to a point in two passes: the first measures the text, the second draws it in a
// rectangle that was moved according to the flags. With no flags the point is the top-left corner
// of the text.
void DX9TargetGraphics2D::DrawTextAt(const chr* text, const Point& point, uint32 flags) {
    D3DX90Font* d3dx = CurrentD3DXFont();
    if (!text || text[0] == 0 || !font || !d3dx || !CanDraw()) return;
#if ZK_HAVE_DX9_FONT
    PrepareStates(D3DFILL_SOLID);
    INT length = (INT)strlen(text);
    textRect.left = point.x;
    textRect.top = point.y;
    // Only left and top matter going in; the measuring call below fills in the far edges.
    textRect.right = 0;
    textRect.bottom = 0;
    d3dx->DrawTextA(text, length, &textRect, kCalcRect, 0);
    int w = textRect.right - textRect.left, h = textRect.bottom - textRect.top;
    // Whole-number halving: a text 25 wide moves left by 12. Both edges move together, so the
    // measured size is kept.
    if (flags & kTextCenter) {
        textRect.left -= w / 2;
        textRect.right -= w / 2;
    }
    if (flags & kTextRight) {
        textRect.left -= w;
        textRect.right -= w;
    }
    if (flags & kTextBottom) {
        textRect.top -= h;
        textRect.bottom -= h;
    }
    if (flags & kTextAscent) {
        // The box moves by the difference between ascent and measured height: an ascent of 16 and
        // a height of 20 give -4, so the text goes up by 4 pixels.
        int shift = font->GetAscent() - h;
        textRect.top += shift;
        textRect.bottom += shift;
    }
    if (screen) {
        try {
            // Format 0 means left and top, since the rectangle has already been moved; passing the
            // alignment again would apply it twice.
            d3dx->DrawTextA(text, length, &textRect, 0, colour);
        } catch (...) {
            // A failure of the text call itself is ignored on the screen.
        }
    } else {
        d3dx->DrawTextA(text, length, &textRect, 0, colour);
    }
    // Lines and fills do not set a texture of their own, so stage 0 has to be left empty for them.
    device->SetTexture(0, nullptr);
#else
    (void)point;
    (void)flags;
#endif
}

void DX9TargetGraphics2D::DrawString(const chr* text, const Rect& rect, uint32 flags) { DrawText(text, rect, flags); }

void DX9TargetGraphics2D::DrawString(const chr* text, const Point& point, uint32 flags) {
    DrawTextAt(text, point, flags);
}

void DX9TargetGraphics2D::DrawSubstring(const chr* text, int start, int length, const Rect& rect, uint32 flags) {
    // part owns the characters and must live until the draw call has returned, because Text() is
    // handed on as a bare pointer.
    String part = Substring(text, start, length);
    DrawText(part.Text(), rect, flags);
}

void DX9TargetGraphics2D::DrawSubstring(const chr* text, int start, int length, const Point& point, uint32 flags) {
    String part = Substring(text, start, length);
    DrawTextAt(part.Text(), point, flags);
}

// --- images --------------------------------------------------------------------

// Texel-to-pixel mapping. Direct3D 9 samples pixel (X, Y) at its centre,
// the integer point (X, Y), while texel (i, j) covers [i, i + 1): every quad
// is moved up and left by half a pixel (kPixelCentreOffset), so that a 1:1
// draw at an integer position samples each texel at its centre, exactly
// under POINT and LINEAR.
// A draw that is not 1:1 on an axis (scaled, squeezed by a quarter-turn
// orientation, or turned) pulls its texture rectangle in on that axis, so
// that no sample reaches past the source rectangle into a neighbouring atlas
// cell, the far side of a wrapped texture or the power-of-two padding: by half
// a texel under a filtering sampler (the outermost texels then show unmixed),
// and by 1/64 texel under POINT, which keeps pixel centres on the quad's edge
// and rounding of the coordinates inside.
const float kFilterInset = 0.5f;
// Small enough not to show: a 32-texel source stretched over 64 pixels loses 1/64 texel at each
// side.
const float kPointInset = 1.0f / 64.0f;

// Draws one textured quad for all the image calls. Without turn, x0 to y1 are target pixels; with
// turn they are offsets from the pivot, which lands on the origin. The caller has already checked
// the image for null and asked CanDraw. The image must be a DX9XImage, since the cast is not
// checked.
void DX9TargetGraphics2D::DrawImageQuad(Image* imageIn, const Rect& src, float x0, float y0, float x1, float y1,
                                        bool turn, int degrees, float originX, float originY, uint32 flags,
                                        bool setLinear) {
    DX9XImage* image = static_cast<DX9XImage*>(imageIn);
    // Bits above the blend bit carry nothing: they are ignored.
    flags &= kDrawFlagMask;
    bool brighten = (flags & kDrawBrighten) != 0;
    if (brighten) {
        flags &= ~(uint32)kDrawBrighten;
        // The result becomes source times source plus destination times source alpha. An opaque
        // source value of 0.5 over 0.4 gives 0.25 + 0.4 = 0.65, where the normal blend would give
        // 0.5.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA);
    }
    // The linear filter stays set on the device afterwards, so later image calls that pass false
    // here sample with it too.
    if (setLinear) {
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    device->SetTexture(0, image->GetTexture());
    PrepareStates(D3DFILL_SOLID);

    const int orientation = (int)(flags & kDrawOrientationMask);
    // Odd orientations (quarter turns, diagonal mirrors) show the source's
    // x axis down the quad and its y axis across it.
    const bool swapped = (orientation & 1) != 0;
    // A turn by a multiple of 360 leaves the quad upright, so it can still count as 1:1 and go
    // without an inset.
    const bool turned = turn && degrees % 360 != 0;
    // Length in pixels along which each texture axis runs. A 32 by 16 source in orientation 1
    // keeps its 32 by 16 quad, so u runs over only 16 pixels: not 1:1, and an inset is needed.
    const float acrossU = swapped ? y1 - y0 : x1 - x0, acrossV = swapped ? x1 - x0 : y1 - y0;
    DWORD minFilter = D3DTEXF_POINT, magFilter = D3DTEXF_POINT;
    device->GetSamplerState(0, D3DSAMP_MINFILTER, &minFilter);
    device->GetSamplerState(0, D3DSAMP_MAGFILTER, &magFilter);
    // Both filters must be POINT for the small inset; if either one blends, neighbouring texels
    // could be mixed in.
    const float inset = minFilter == D3DTEXF_POINT && magFilter == D3DTEXF_POINT ? kPointInset : kFilterInset;
    // The exact float comparison works because the corners come from whole numbers. The inset is
    // capped at half the source size so the two edges cannot cross: a source 1 texel wide has both
    // edges meet at that texel's centre.
    const float insetU =
        !turned && acrossU == (float)src.width ? 0.0f : std::min(inset, 0.5f * fabsf((float)src.width));
    const float insetV =
        !turned && acrossV == (float)src.height ? 0.0f : std::min(inset, 0.5f * fabsf((float)src.height));
    // Coordinates are fractions of the padded power-of-two texture, not of the image. Source x 16,
    // width 16 in a texture 64 wide, with half a texel inset, gives u from 16.5 / 64 to 31.5 / 64.
    const float tw = (float)image->GetTextureWidth(), th = (float)image->GetTextureHeight();
    const float uL = ((float)src.x + insetU) / tw, uR = ((float)(src.x + src.width) - insetU) / tw;
    const float vT = ((float)src.y + insetV) / th, vB = ((float)(src.y + src.height) - insetV) / th;

    const float cu[4] = {uL, uR, uL, uR}, cv[4] = {vT, vT, vB, vB};  // TL, TR, BL, BR
    const Orientation& o = kOrientations[orientation];
    // Quad order: bottom-left, top-left, bottom-right, top-right.
    const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y1, y0, y1, y0};
    // Listed in quad order, not in the field order of Orientation, so that index i means the same
    // corner in xs, ys and shows.
    const Corner shows[4] = {o.bottomLeft, o.topLeft, o.bottomRight, o.topRight};
    float cosA = 1.0f, sinA = 0.0f;
    if (turn) {
        // 3.14, not pi; the remainder keeps the sign of `degrees`.
        float a = (float)(-(double)(degrees % 360) * 3.14 / 180.0);
        // The angle was negated and y grows downwards, so positive degrees turn counter-clockwise
        // on the screen: at 90 the offset (10, 0) lands close to (0, -10), straight above the
        // pivot.
        cosA = cosf(a);
        sinA = sinf(a);
    }
    for (int i = 0; i < 4; ++i) {
        quad[i] = ScreenVertex();
        if (turn) {
            // The corner is rotated about the pivot first and then moved to the origin. The
            // half-pixel shift comes last because it belongs to the screen's axes; rotated along
            // with the corner it would point the wrong way.
            quad[i].x = originX + (xs[i] * cosA - ys[i] * sinA) - kPixelCentreOffset;
            quad[i].y = originY + (xs[i] * sinA + ys[i] * cosA) - kPixelCentreOffset;
        } else {
            quad[i].x = xs[i] - kPixelCentreOffset;
            quad[i].y = ys[i] - kPixelCentreOffset;
        }
        // The current colour goes into every corner, so it can tint the image or fade it through
        // its alpha.
        quad[i].colour = colour;
        quad[i].u = cu[shows[i]];
        quad[i].v = cv[shows[i]];
    }
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    // A following FillRect has u and v at 0 and would otherwise sample this image's top-left
    // texel.
    device->SetTexture(0, nullptr);
    if (brighten) {
        // These are fixed values, not the ones found on entry: the drawing code relies on SRCALPHA
        // and INVSRCALPHA as the standing blend.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
}

void DX9TargetGraphics2D::DrawImage(Image* image, const Point& at, uint32 flags) {
    if (!image || !CanDraw()) return;
    // The image's own size is used, so the padding of its texture is not drawn. On the screen this
    // overload also switches to linear filtering; the others keep the filter they find.
    const int w = image->GetWidth(), h = image->GetHeight();
    DrawImageQuad(image, Rect(0, 0, w, h), (float)at.x, (float)at.y, (float)(at.x + w), (float)(at.y + h), false, 0, 0,
                  0, flags, screen);
}

void DX9TargetGraphics2D::DrawImage(Image* image, const Rect& src, const Point& at, uint32 flags) {
    if (!image || !CanDraw()) return;
    // The quad has the size of the source rectangle, so an unmirrored, unturned cell of an atlas
    // is copied texel for pixel.
    DrawImageQuad(image, src, (float)at.x, (float)at.y, (float)(at.x + src.width), (float)(at.y + src.height), false, 0,
                  0, 0, flags, false);
}

void DX9TargetGraphics2D::DrawRotateImage(Image* image, const Rect& src, const Point& at, const Point& pivot,
                                          int degrees, uint32 flags) {
    if (!image || !CanDraw()) return;
    // The pivot is measured from the source rectangle's corner and ends up on the point at. For a
    // 32 by 32 source with pivot (16, 16) the corners run from -16 to 16 around that point.
    DrawImageQuad(image, src, (float)-pivot.x, (float)-pivot.y, (float)(src.width - pivot.x),
                  (float)(src.height - pivot.y), true, degrees, (float)at.x, (float)at.y, flags, false);
}

void DX9TargetGraphics2D::DrawScaleImage(Image* image, const Rect& src, const Rect& dst, uint32 flags) {
    if (!image || !CanDraw()) return;
    // Each axis scales on its own: a 32 by 32 source in a 64 by 32 destination is doubled across
    // only, and only that axis gets an inset.
    DrawImageQuad(image, src, (float)dst.x, (float)dst.y, (float)(dst.x + dst.width), (float)(dst.y + dst.height),
                  false, 0, 0, 0, flags, false);
}

void DX9TargetGraphics2D::DrawScaleRotateImage(Image* image, const Rect& src, const Rect& dst, const Point& pivot,
                                               int degrees, uint32 flags) {
    if (!image || !CanDraw()) return;
    // Here dst.x and dst.y say where the pivot lands, not the top-left corner, and the pivot is
    // counted in scaled pixels. A 64 by 64 destination at (100, 100) with pivot (32, 32) is
    // centred on (100, 100).
    DrawImageQuad(image, src, (float)-pivot.x, (float)-pivot.y, (float)(dst.width - pivot.x),
                  (float)(dst.height - pivot.y), true, degrees, (float)dst.x, (float)dst.y, flags, false);
}

// --- screen context ------------------------------------------------------------

static void ReadSurfaceSize(IDirect3DSurface9* surface, int* width, int* height) {
    // Zeroed first, so a failed GetDesc gives a size of 0 by 0 rather than garbage.
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    *width = (int)desc.Width;
    *height = (int)desc.Height;
}

DX9ScreenGraphics2D::DX9ScreenGraphics2D(IDirect3DDevice9* device, IDirect3DSurface9* surface)
    : DX9TargetGraphics2D(device, true, false) {
    if (!device) ZK_THROW("NULL LPDIRECT3DDEVICE9 pass to DX9ScreenGraphics2D");
    if (!surface) ZK_THROW("NULL LPDIRECT3DSURFACE9 pass to DX9ScreenGraphics2D");
    // No reference is added to the back buffer, so its owner has to keep it alive while this
    // context uses it.
    target = surface;
    ReadSurfaceSize(surface, &targetWidth, &targetHeight);
}

// Direct3D limits a clear to the viewport, so only the current clip rectangle is cleared. The
// depth flag requires a depth buffer on the device; without one the whole call fails.
void DX9ScreenGraphics2D::Clear() {
    if (!CanDraw()) return;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
}

void DX9ScreenGraphics2D::SetFont(Font* f) {
    // Null keeps the current font. Attaching comes before the assignment, so if it throws the old
    // font stays selected.
    if (!f) return;
    AttachFontToSurface(f, target);
    font = f;
}

// The clip is the device's viewport. Vertices are already in target pixels, so changing it cuts
// the drawing off but does not move it.
void DX9ScreenGraphics2D::ClearClip() {
    clipEmpty = false;
    D3DVIEWPORT9 vp{0, 0, (DWORD)targetWidth, (DWORD)targetHeight, 0.0f, 1.0f};
    device->SetViewport(&vp);
}

Rect DX9ScreenGraphics2D::GetClip() {
    // An empty clip is not sent to the device, so it is answered from the stored rectangle;
    // otherwise the viewport itself is the record.
    if (clipEmpty) return emptyClip;
    D3DVIEWPORT9 vp{};
    device->GetViewport(&vp);
    return Rect((int32)vp.X, (int32)vp.Y, (int32)vp.Width, (int32)vp.Height);
}

void DX9ScreenGraphics2D::SetClip(const Rect& clip) {
    // The viewport must lie inside the target: a clip reaching outside it is
    // cut to the overlap; no overlap at all draws nothing.
    Rect r = clip.Intersect(Rect(0, 0, targetWidth, targetHeight));
    // On an 800 by 600 target the clip (-10, 20, 50, 50) becomes (0, 20, 40, 50) and passes; (900,
    // 0, 50, 50) has no overlap and ends here, with the viewport left as it was.
    if (clip.width <= 0 || clip.height <= 0 || r.width <= 0 || r.height <= 0) {
        clipEmpty = true;
        emptyClip = r;
        return;
    }
    clipEmpty = false;
    // The overlap lies inside the target, so the casts to unsigned do not meet a negative value.
    D3DVIEWPORT9 vp{(DWORD)r.x, (DWORD)r.y, (DWORD)r.width, (DWORD)r.height, 0.0f, 1.0f};
    device->SetViewport(&vp);
}

// Arcs and ellipses have no implementation on this context: each overload throws without drawing.
void DX9ScreenGraphics2D::DrawArc(const Rect&, int, int) { ZK_THROW("Not support DX9ScreenGraphics2D::DrawArc() yet"); }
void DX9ScreenGraphics2D::DrawArc(const Point&, int, int, int, int) {
    ZK_THROW("Not support DX9ScreenGraphics2D::DrawArc() yet");
}
void DX9ScreenGraphics2D::DrawEllipse(const Rect&) { ZK_THROW("Not support DX9ScreenGraphics2D::DrawEllipse() yet"); }
void DX9ScreenGraphics2D::DrawEllipse(const Point&, int, int) {
    ZK_THROW("Not support DX9ScreenGraphics2D::DrawEllipse() yet");
}
void DX9ScreenGraphics2D::FillArc(const Rect&, int, int) { ZK_THROW("Not support DX9ScreenGraphics2D::FillArc() yet"); }
void DX9ScreenGraphics2D::FillArc(const Point&, int, int, int, int) {
    ZK_THROW("Not support DX9ScreenGraphics2D::FillArc() yet");
}
void DX9ScreenGraphics2D::FillEllipse(const Rect&) { ZK_THROW("Not support DX9ScreenGraphics2D::FillEllipse() yet"); }
void DX9ScreenGraphics2D::FillEllipse(const Point&, int, int) {
    ZK_THROW("Not support DX9ScreenGraphics2D::FillEllipse() yet");
}

// --- render-image context ------------------------------------------------------

DX9RenderImageGraphics2D::DX9RenderImageGraphics2D(IDirect3DDevice9* device, IDirect3DTexture9* texture)
    : DX9TargetGraphics2D(device, false, true), targetTexture(texture) {
    // Thrown before the surface level is fetched, so there is nothing to release although the
    // destructor will not run.
    if (!texture) ZK_THROW("NULL LPDIRECT3DTEXTURE9 pass to DX9RenderImageGraphics2D");
    IDirect3DSurface9* level = nullptr;
    // GetSurfaceLevel hands over a reference, which the destructor gives back. A failure does not
    // throw here; the target and its size are then simply not set.
    if (SUCCEEDED(texture->GetSurfaceLevel(0, &level)) && level) {
        target = level;
        ReadSurfaceSize(level, &targetWidth, &targetHeight);
    }
}

DX9RenderImageGraphics2D::~DX9RenderImageGraphics2D() {
    // Only the level's reference is released; the texture is borrowed and belongs to whoever
    // created it. Direct3D refuses to reset a device while a render-target surface is still held,
    // so this context must be gone by then.
    if (target) target->Release();
}

// Clears the render target that is current on the device, so the image has to be set as target
// first. Only colour is cleared, so no depth buffer is needed.
void DX9RenderImageGraphics2D::Clear() { device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0); }

void DX9RenderImageGraphics2D::SetFont(Font* f) {
    // Unlike on the screen, the font is only remembered and not attached to a surface.
    if (f) font = f;
}

// Clipping is not available when drawing into an image; callers that share code with the screen
// context must avoid these three calls.
void DX9RenderImageGraphics2D::ClearClip() { ZK_THROW("Not Support DX9RenderImageGraphics2D::ClearClip() yet"); }
Rect DX9RenderImageGraphics2D::GetClip() { ZK_THROW("Not Support DX9RenderImageGraphics2D::GetClip() yet"); }
void DX9RenderImageGraphics2D::SetClip(const Rect&) {
    ZK_THROW("Not Support DX9RenderImageGraphics2D::SetClip() yet");
}
void DX9RenderImageGraphics2D::DrawArc(const Rect&, int, int) {
    ZK_THROW("Not support DX9RenderImageGraphics2D::DrawArc() yet");
}
void DX9RenderImageGraphics2D::DrawArc(const Point&, int, int, int, int) {
    ZK_THROW("Not support DX9RenderImageGraphics2D::DrawArc() yet");
}
void DX9RenderImageGraphics2D::DrawEllipse(const Rect&) {
    ZK_THROW("Not support DX9RenderImageGraphics2D::DrawEllipse() yet");
}
void DX9RenderImageGraphics2D::DrawEllipse(const Point&, int, int) {
    ZK_THROW("Not support DX9RenderImageGraphics2D::DrawEllipse() yet");
}
void DX9RenderImageGraphics2D::FillArc(const Rect&, int, int) {
    ZK_THROW("Not support DX9RenderImageGraphics2D::FillArc() yet");
}
void DX9RenderImageGraphics2D::FillArc(const Point&, int, int, int, int) {
    ZK_THROW("Not support DX9RenderImageGraphics2D::FillArc() yet");
}
void DX9RenderImageGraphics2D::FillEllipse(const Rect&) {
    ZK_THROW("Not support DX9RenderImageGraphics2D::FillEllipse() yet");
}
void DX9RenderImageGraphics2D::FillEllipse(const Point&, int, int) {
    ZK_THROW("Not support DX9RenderImageGraphics2D::FillEllipse() yet");
}

// --- edit context --------------------------------------------------------------

DX9EditImageGraphics2D::DX9EditImageGraphics2D(IDirect3DDevice9* device, IDirect3DTexture9* texture)
    : device(device), texture(texture) {
    // The texture is borrowed: no reference is added here.
    if (!texture) ZK_THROW("NULL LPDIRECT3DTEXTURE9 pass to DX9EditImageGraphics2D");
}

// The colour, font, clip and drawing calls from here on throw whatever their arguments are, so
// they change neither the texture nor any device state.
void DX9EditImageGraphics2D::SetColor(uint32) { ZK_THROW("Not support DX9EditImageGraphics2D::SetColor()"); }
void DX9EditImageGraphics2D::SetColorAlpha(uint32) { ZK_THROW("Not support DX9EditImageGraphics2D::SetColorAlpha()"); }
// The throw is the only way out, so functions with a result need no return statement.
Font* DX9EditImageGraphics2D::GetFont() { ZK_THROW("Not support DX9EditImageGraphics2D::GetFont()"); }
void DX9EditImageGraphics2D::SetFont(Font*) { ZK_THROW("Not support DX9EditImageGraphics2D::SetFont()"); }
void DX9EditImageGraphics2D::ClearClip() { ZK_THROW("Not Support DX9EditImageGraphics2D::ClearClip() yet"); }
Rect DX9EditImageGraphics2D::GetClip() { ZK_THROW("Not Support DX9EditImageGraphics2D::GetClip() yet"); }
void DX9EditImageGraphics2D::SetClip(const Rect&) { ZK_THROW("Not Support DX9EditImageGraphics2D::SetClip() yet"); }
void DX9EditImageGraphics2D::DrawArc(const Rect&, int, int) {
    ZK_THROW("Not support DX9EditImageGraphics2D::DrawArc() yet");
}
void DX9EditImageGraphics2D::DrawArc(const Point&, int, int, int, int) {
    ZK_THROW("Not support DX9EditImageGraphics2D::DrawArc() yet");
}
void DX9EditImageGraphics2D::DrawEllipse(const Rect&) { ZK_THROW("Not support DX9EditImageGraphics2D::DrawEllipse()"); }
void DX9EditImageGraphics2D::DrawEllipse(const Point&, int, int) {
    ZK_THROW("Not support DX9EditImageGraphics2D::DrawEllipse()");
}
void DX9EditImageGraphics2D::DrawLine(const Point&, const Point&) {
    ZK_THROW("Not support DX9EditImageGraphics2D::DrawLine()");
}
void DX9EditImageGraphics2D::DrawPolygon(const Point*, int) {
    ZK_THROW("Not support DX9EditImageGraphics2D::DrawPolygon()");
}
void DX9EditImageGraphics2D::DrawRect(const Rect&) { ZK_THROW("Not support DX9EditImageGraphics2D::DrawRect()"); }
void DX9EditImageGraphics2D::FillArc(const Rect&, int, int) {
    ZK_THROW("Not support DX9EditImageGraphics2D::FillArc() yet");
}
void DX9EditImageGraphics2D::FillArc(const Point&, int, int, int, int) {
    ZK_THROW("Not support DX9EditImageGraphics2D::FillArc() yet");
}
void DX9EditImageGraphics2D::FillEllipse(const Rect&) {
    ZK_THROW("Not support DX9EditImageGraphics2D::FillEllipse() yet");
}
void DX9EditImageGraphics2D::FillEllipse(const Point&, int, int) {
    ZK_THROW("Not support DX9EditImageGraphics2D::FillEllipse() yet");
}
void DX9EditImageGraphics2D::FillPolygon(const Point*, int) { ZK_THROW("Not Support Yet FillPolygon(Point[], int) "); }
void DX9EditImageGraphics2D::FillRect(const Rect&) { ZK_THROW("Not support DX9EditImageGraphics2D::FillRect()"); }
void DX9EditImageGraphics2D::DrawString(const chr*, const Rect&, uint32) {
    ZK_THROW("Not Support Yet DrawString(const chr *, Rect, uint32)");
}
void DX9EditImageGraphics2D::DrawString(const chr*, const Point&, uint32) {
    ZK_THROW("Not Support Yet DrawString(const chr *, Point, uint32)");
}
void DX9EditImageGraphics2D::DrawSubstring(const chr*, int, int, const Rect&, uint32) {
    ZK_THROW("Not Support Yet DrawSubstring(const chr *, Rect, uint32)");
}
void DX9EditImageGraphics2D::DrawSubstring(const chr*, int, int, const Point&, uint32) {
    ZK_THROW("Not Support Yet DrawSubstring(const chr *, Rect, uint32)");
}
void DX9EditImageGraphics2D::DrawImage(Image*, const Point&, uint32) {
    ZK_THROW("Not support DX9EditImageGraphics2D::DrawImage()");
}
void DX9EditImageGraphics2D::DrawImage(Image*, const Rect&, const Point&, uint32) {
    ZK_THROW("Not support DX9EditImageGraphics2D::DrawImage()");
}
void DX9EditImageGraphics2D::DrawRotateImage(Image*, const Rect&, const Point&, const Point&, int, uint32) {
    ZK_THROW("Not Support DX9EditImageGraphics2D::DrawRotateImage()");
}
void DX9EditImageGraphics2D::DrawScaleImage(Image*, const Rect&, const Rect&, uint32) {
    ZK_THROW("Not Support DX9EditImageGraphics2D::DrawScaleImage()");
}
void DX9EditImageGraphics2D::DrawScaleRotateImage(Image*, const Rect&, const Rect&, const Point&, int, uint32) {
    ZK_THROW("Not Support Yet DrawScaleRotateImage()");
}
