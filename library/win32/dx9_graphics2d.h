// Direct3D 9 2D drawing contexts: the screen (back buffer), the render-target
// copy of an image being drawn into, and an image's idle edit context.
//
// Drawing is immediate: each call builds pre-transformed ScreenVertex entries
// and submits them with DrawPrimitiveUP; no batching. Lines and fills take
// the integer pixel coordinates as given (pixel centres are the integer
// points); image quads are moved half a pixel up and left so that texels
// fall on pixels, and sample only inside their source rectangle.
// The device states touched here (vertex format, fill mode, blend, stage-0
// texture, filters) are shared with the fonts; each call sets what it needs
// and leaves texture stage 0 empty. Errors carry file "graphics".
#ifndef ZARKEL_LIBRARY_WIN32_DX9_GRAPHICS2D_H
#define ZARKEL_LIBRARY_WIN32_DX9_GRAPHICS2D_H

#include <d3d9.h>
#include "library/win32/win32_api.h"

#include "library/graphics.h"
#include "library/win32/d3dx90_font.h"
#include "library/win32/dx9_graphics.h"

// How far image quads are moved up and left, in pixels: pixel (X, Y) is
// sampled at the integer point (X, Y), texel (i, j) covers [i, i + 1).
constexpr float kPixelCentreOffset = 0.5f;

// Drawing shared by the screen and render-image contexts; the differences
// are the flags passed at construction and the overridden operations.
class DX9TargetGraphics2D : public Graphics2D {
public:
    ~DX9TargetGraphics2D() override;

    uint32 GetColor() override { return colour; }
    uint32 GetColorAlpha() override { return colour; }
    void SetColor(uint32 rgb) override { colour = rgb | 0xFF000000u; }
    void SetColorAlpha(uint32 argb) override { colour = argb; }
    Font* GetFont() override;

    void DrawLine(const Point& from, const Point& to) override;
    void DrawPolygon(const Point* points, int count) override;
    void DrawRect(const Rect& rect) override;
    void FillPolygon(const Point* points, int count) override;
    void FillRect(const Rect& rect) override;
    void DrawString(const chr* text, const Rect& rect, uint32 flags) override;
    void DrawString(const chr* text, const Point& point, uint32 flags) override;
    void DrawSubstring(const chr* text, int start, int length, const Rect& rect, uint32 flags) override;
    void DrawSubstring(const chr* text, int start, int length, const Point& point, uint32 flags) override;
    void DrawImage(Image* image, const Point& at, uint32 flags) override;
    void DrawImage(Image* image, const Rect& source, const Point& at, uint32 flags) override;
    void DrawRotateImage(Image* image, const Rect& source, const Point& at, const Point& pivot, int degrees,
                         uint32 flags) override;
    void DrawScaleImage(Image* image, const Rect& source, const Rect& destination, uint32 flags) override;
    void DrawScaleRotateImage(Image* image, const Rect& source, const Rect& destination, const Point& pivot,
                              int degrees, uint32 flags) override;

    // The D3DX font object of the current font, or null.
    D3DX90Font* CurrentD3DXFont();
    int VertexCapacity() const { return vertexCapacity; }
    // The back buffer after a device reset (the screen context's target).
    void SetTarget(IDirect3DSurface9* surface) { target = surface; }

    IDirect3DDevice9* device;
    IDirect3DSurface9* target = nullptr;
    Font* font = nullptr;  // always a DX9Font
    RECT textRect{0, 0, 0, 0};
    uint32 colour = 0xFFFFFFFF;
    int targetWidth = 0;
    int targetHeight = 0;
    ScreenVertex quad[5];
    ScreenVertex* vertexBuffer;
    int vertexCapacity = 5;
    DWORD stateScratch = 0;

protected:
    // `screen`: guards point-form text and sets the sticky LINEAR filter on
    // whole-image draws; `checkRectDraw`: a failed DrawRect submission throws.
    DX9TargetGraphics2D(IDirect3DDevice9* device, bool screen, bool checkRectDraw);

    // Brings the vertex format, and the fill mode when `fill` is not 0, to
    // what a call needs, setting each only when it differs.
    void PrepareStates(DWORD fill);
    // False when the clip is empty: nothing may be drawn.
    bool CanDraw() const { return !clipEmpty; }
    void DrawText(const chr* text, const Rect& rect, uint32 flags);
    void DrawTextAt(const chr* text, const Point& point, uint32 flags);
    // Builds the quad of the source rectangle `source` (texels of the image)
    // over (x0, y0)-(x1, y1) (corners relative to the pivot when `turn`,
    // then turned and moved to the origin) and draws it with the orientation
    // and blend of `flags`. Positions are offset by half a pixel; an axis not
    // drawn 1:1 has its texture rectangle pulled in (see the .cpp).
    void DrawImageQuad(Image* image, const Rect& source, float x0, float y0, float x1, float y1, bool turn, int degrees,
                       float originX, float originY, uint32 flags, bool setLinear);

    bool screen;
    bool checkRectDraw;
    bool clipEmpty = false;  // SetClip found no overlap with the target
    Rect emptyClip;
};

class DX9ScreenGraphics2D : public DX9TargetGraphics2D {
public:
    // Throws "NULL LPDIRECT3DDEVICE9 pass to DX9ScreenGraphics2D" and
    // "NULL LPDIRECT3DSURFACE9 pass to DX9ScreenGraphics2D".
    DX9ScreenGraphics2D(IDirect3DDevice9* device, IDirect3DSurface9* target);

    // Clears the clip (the viewport) and the depth buffer.
    void Clear() override;
    // Attaches the font to the back buffer (its measurements need that).
    void SetFont(Font* font) override;
    void ClearClip() override;
    Rect GetClip() override;
    // The clip is intersected with the target first.
    void SetClip(const Rect& clip) override;
    void DrawArc(const Rect& bounds, int startDegrees, int arcDegrees) override;
    void DrawArc(const Point& centre, int radiusX, int radiusY, int startDegrees, int arcDegrees) override;
    void DrawEllipse(const Rect& bounds) override;
    void DrawEllipse(const Point& centre, int radiusX, int radiusY) override;
    void FillArc(const Rect& bounds, int startDegrees, int arcDegrees) override;
    void FillArc(const Point& centre, int radiusX, int radiusY, int startDegrees, int arcDegrees) override;
    void FillEllipse(const Rect& bounds) override;
    void FillEllipse(const Point& centre, int radiusX, int radiusY) override;
};

class DX9RenderImageGraphics2D : public DX9TargetGraphics2D {
public:
    // Throws "NULL LPDIRECT3DTEXTURE9 pass to DX9RenderImageGraphics2D".
    DX9RenderImageGraphics2D(IDirect3DDevice9* device, IDirect3DTexture9* targetTexture);
    ~DX9RenderImageGraphics2D() override;

    void Clear() override;
    void SetFont(Font* font) override;
    void ClearClip() override;
    Rect GetClip() override;
    void SetClip(const Rect& clip) override;
    void DrawArc(const Rect& bounds, int startDegrees, int arcDegrees) override;
    void DrawArc(const Point& centre, int radiusX, int radiusY, int startDegrees, int arcDegrees) override;
    void DrawEllipse(const Rect& bounds) override;
    void DrawEllipse(const Point& centre, int radiusX, int radiusY) override;
    void FillArc(const Rect& bounds, int startDegrees, int arcDegrees) override;
    void FillArc(const Point& centre, int radiusX, int radiusY, int startDegrees, int arcDegrees) override;
    void FillEllipse(const Rect& bounds) override;
    void FillEllipse(const Point& centre, int radiusX, int radiusY) override;

    IDirect3DTexture9* targetTexture;
};

// An image's second context: draws nothing.
class DX9EditImageGraphics2D : public Graphics2D {
public:
    // Throws "NULL LPDIRECT3DTEXTURE9 pass to DX9EditImageGraphics2D".
    DX9EditImageGraphics2D(IDirect3DDevice9* device, IDirect3DTexture9* texture);

    void Clear() override {}
    uint32 GetColor() override { return 0; }
    uint32 GetColorAlpha() override { return 0; }
    void SetColor(uint32 rgb) override;
    void SetColorAlpha(uint32 argb) override;
    Font* GetFont() override;
    void SetFont(Font* font) override;
    void ClearClip() override;
    Rect GetClip() override;
    void SetClip(const Rect& clip) override;
    void DrawArc(const Rect& bounds, int startDegrees, int arcDegrees) override;
    void DrawArc(const Point& centre, int radiusX, int radiusY, int startDegrees, int arcDegrees) override;
    void DrawEllipse(const Rect& bounds) override;
    void DrawEllipse(const Point& centre, int radiusX, int radiusY) override;
    void DrawLine(const Point& from, const Point& to) override;
    void DrawPolygon(const Point* points, int count) override;
    void DrawRect(const Rect& rect) override;
    void FillArc(const Rect& bounds, int startDegrees, int arcDegrees) override;
    void FillArc(const Point& centre, int radiusX, int radiusY, int startDegrees, int arcDegrees) override;
    void FillEllipse(const Rect& bounds) override;
    void FillEllipse(const Point& centre, int radiusX, int radiusY) override;
    void FillPolygon(const Point* points, int count) override;
    void FillRect(const Rect& rect) override;
    void DrawString(const chr* text, const Rect& rect, uint32 flags) override;
    void DrawString(const chr* text, const Point& point, uint32 flags) override;
    void DrawSubstring(const chr* text, int start, int length, const Rect& rect, uint32 flags) override;
    void DrawSubstring(const chr* text, int start, int length, const Point& point, uint32 flags) override;
    void DrawImage(Image* image, const Point& at, uint32 flags) override;
    void DrawImage(Image* image, const Rect& source, const Point& at, uint32 flags) override;
    void DrawRotateImage(Image* image, const Rect& source, const Point& at, const Point& pivot, int degrees,
                         uint32 flags) override;
    void DrawScaleImage(Image* image, const Rect& source, const Rect& destination, uint32 flags) override;
    void DrawScaleRotateImage(Image* image, const Rect& source, const Rect& destination, const Point& pivot,
                              int degrees, uint32 flags) override;

    IDirect3DDevice9* device;
    IDirect3DTexture9* texture;
};

#endif
