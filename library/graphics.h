// The 2D drawing interfaces: display device, drawing targets, 2D contexts,
// images and fonts. The game draws only through these; the Direct3D 9 classes
// in library/win32/dx9_graphics*.h and dx9_font.h implement them.
//
// Colours are uint32 ARGB (0xAARRGGBB). Coordinates are signed pixels of the
// target, x right, y down, origin top-left. Every operation runs on the main
// thread. Unsupported operations throw Error with file "graphics".
#ifndef ZARKEL_LIBRARY_GRAPHICS_H
#define ZARKEL_LIBRARY_GRAPHICS_H

#include "library/geometry.h"
#include "library/types.h"

class Graphics;
class Graphics2D;
class Image;
class Font;

// Image draw flags (last argument of every image operation of Graphics2D).
// Bits 0-2 pick the orientation: which corner of the source is shown at which
// corner of the unturned destination box (non-square sources are squeezed).
enum ImageDrawFlags : uint32 {
    kDrawNormal = 0,           // as stored
    kDrawTurnClockwise = 1,    // quarter turn clockwise
    kDrawHalfTurn = 2,         // half turn
    kDrawTurnCounterClockwise = 3,  // quarter turn counter-clockwise
    kDrawMirrorLeftRight = 4,  // mirrored left-right
    kDrawMirrorMainDiagonal = 5,    // about the top-left to bottom-right diagonal
    kDrawMirrorTopBottom = 6,  // mirrored top-bottom
    kDrawMirrorAntiDiagonal = 7,    // about the top-right to bottom-left diagonal
    kDrawOrientationMask = 7,
    // For this one call: dst = src x src colour + dst x src alpha (brightening)
    // instead of src x alpha + dst x (1 - alpha).
    kDrawBrighten = 8,
    // Bits the image operations read; higher bits are ignored.
    kDrawFlagMask = 15,
};

// Text flags (last argument of the text operations). These are the library's
// own values, not DT_ values.
//  Rectangle form: the text is laid out in the rectangle.
//  Point form: the text is measured at the point (w x h), then moved in this
//  order: 1 left by w / 2, 8 left by w, 0x20 up by h, 0x40 down by
//  (font ascent - h); then drawn top-left aligned there.
enum TextFlags : uint32 {
    kTextLeftTop = 0,
    kTextCenter = 0x01,       // rect: centre horizontally; point: left by w / 2
    kTextVCenter = 0x02,      // rect: centre vertically
    kTextRight = 0x08,        // rect: align right; point: left by w
    kTextBottom = 0x20,       // rect: align bottom; point: up by h
    kTextAscent = 0x40,       // point: down by ascent - h
};

// The display device: start-up, presenting a frame, making images.
class GraphicsDevice {
public:
    virtual ~GraphicsDevice() {}
    // Opens the device on the application window. mode 0 windowed, 1 full
    // screen (bits per pixel 16, 24 or 32). Failures throw Error.
    virtual void Initialize(int width, int height, int bitsPerPixel, int mode) = 0;
    // Gives up every device object; Initialize may be called again.
    virtual void Release() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int GetBitsPerPixel() = 0;
    // The screen target, owned by the device.
    virtual Graphics* GetGraphics() = 0;
    // Called once a frame after drawing, before Present.
    virtual void Flush() = 0;
    // Shows the frame; when the display was lost, returns after it has been
    // reset (that frame is not shown).
    virtual void Present() = 0;
    // A new image stored in the pixel format of `pixelFormat` (0 ARGB8888,
    // 1 XRGB8888, 2 RGB888, 3 RGB565, 4 XRGB1555). `reserved` carries nothing.
    // The caller owns it and gives it back with ReleaseImage.
    virtual Image* CreateImage(int width, int height, int pixelFormat, int reserved) = 0;
    // Deletes the image; null is ignored; the caller's pointer is not cleared.
    virtual void ReleaseImage(Image* image) = 0;
};

// One drawing target: the screen or one image.
class Graphics {
public:
    virtual ~Graphics() {}
    // Starts 2D drawing; the context is owned by the target. Null when the
    // context is already acquired.
    virtual Graphics2D* AcquireGraphics2D() = 0;
    // Ends 2D drawing; for an image the drawing is now in its pixels.
    virtual void UnacquireGraphics2D() = 0;
    // Not supported by any implementation: throw.
    virtual void AcquireGraphics3D() = 0;
    virtual void UnacquireGraphics3D() = 0;
    // Direct write access: first pixel, picture size in pixels, bytes per row,
    // pixel-format code.
    virtual void Lock(void** bits, int* width, int* height, int* pitch, int* pixelFormat) = 0;
    virtual void Unlock() = 0;
};

// The 2D drawing context of a target. Valid between the target's
// AcquireGraphics2D and UnacquireGraphics2D.
class Graphics2D {
public:
    virtual ~Graphics2D() {}
    // Fills the whole target (the clip) with the current colour.
    virtual void Clear() = 0;
    virtual uint32 GetColor() = 0;
    virtual uint32 GetColorAlpha() = 0;
    // Current colour = rgb with alpha forced to 0xFF.
    virtual void SetColor(uint32 rgb) = 0;
    // Current colour = argb, alpha included. It also tints and fades images.
    virtual void SetColorAlpha(uint32 argb) = 0;
    virtual Font* GetFont() = 0;
    // A null font is ignored (the old one stays).
    virtual void SetFont(Font* font) = 0;
    // The clip becomes the whole target.
    virtual void ClearClip() = 0;
    virtual Rect GetClip() = 0;
    // Drawing is confined to `clip` (within the target).
    virtual void SetClip(const Rect& clip) = 0;
    // Arcs and ellipses are not drawn by any implementation: they throw.
    // Angles in whole degrees, 0 right, counter-clockwise.
    virtual void DrawArc(const Rect& bounds, int startDegrees, int arcDegrees) = 0;
    virtual void DrawArc(const Point& centre, int radiusX, int radiusY, int startDegrees, int arcDegrees) = 0;
    virtual void DrawEllipse(const Rect& bounds) = 0;
    virtual void DrawEllipse(const Point& centre, int radiusX, int radiusY) = 0;
    // A one-pixel line in the current colour, both ends drawn.
    virtual void DrawLine(const Point& from, const Point& to) = 0;
    // Open line strip through the points (count - 1 segments).
    virtual void DrawPolygon(const Point* points, int count) = 0;
    // Closed outline through (x, y) .. (x + width, y + height), corners
    // included: one pixel wider and taller than FillRect of the same Rect.
    virtual void DrawRect(const Rect& rect) = 0;
    virtual void FillArc(const Rect& bounds, int startDegrees, int arcDegrees) = 0;
    virtual void FillArc(const Point& centre, int radiusX, int radiusY, int startDegrees, int arcDegrees) = 0;
    virtual void FillEllipse(const Rect& bounds) = 0;
    virtual void FillEllipse(const Point& centre, int radiusX, int radiusY) = 0;
    // Triangle fan around points[0]; correct for convex polygons given in
    // clockwise screen order.
    virtual void FillPolygon(const Point* points, int count) = 0;
    // Pixels x .. x + width - 1, y .. y + height - 1.
    virtual void FillRect(const Rect& rect) = 0;
    // Text in the current colour and font (TextFlags). An empty or null text,
    // or no font, draws nothing.
    virtual void DrawString(const chr* text, const Rect& rect, uint32 flags) = 0;
    virtual void DrawString(const chr* text, const Point& point, uint32 flags) = 0;
    // text[start, start + length) drawn as DrawString would (String index rule).
    virtual void DrawSubstring(const chr* text, int start, int length, const Rect& rect, uint32 flags) = 0;
    virtual void DrawSubstring(const chr* text, int start, int length, const Point& point, uint32 flags) = 0;
    // Image operations; `flags` are ImageDrawFlags.
    // The whole image with its top-left corner at `at`.
    virtual void DrawImage(Image* image, const Point& at, uint32 flags) = 0;
    // The source rectangle at its own size, top-left at `at`.
    virtual void DrawImage(Image* image, const Rect& source, const Point& at, uint32 flags) = 0;
    // The source rectangle at its own size with `pivot` (relative to the
    // source's top-left) on `at`, turned about it by `degrees`
    // (positive = counter-clockwise on the screen).
    virtual void DrawRotateImage(Image* image, const Rect& source, const Point& at, const Point& pivot, int degrees,
                                 uint32 flags) = 0;
    // The source rectangle stretched onto `destination`.
    virtual void DrawScaleImage(Image* image, const Rect& source, const Rect& destination, uint32 flags) = 0;
    // Stretched to the destination's size, `pivot` (relative to the stretched
    // quad) on the destination's (x, y), turned as DrawRotateImage.
    virtual void DrawScaleRotateImage(Image* image, const Rect& source, const Rect& destination, const Point& pivot,
                                      int degrees, uint32 flags) = 0;
};

// A picture held by the device; filled through its own Graphics
// (Lock/Unlock, or drawing with AcquireGraphics2D).
class Image {
public:
    virtual ~Image() {}
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int Reserved3() = 0;  // no defined meaning
    // The image's own drawing target, owned by the image.
    virtual Graphics* AcquireGraphics() = 0;
    virtual void UnacquireGraphics() = 0;
    virtual int Reserved6() = 0;  // no defined meaning
    // Not supported: throws.
    virtual void Draw() = 0;
};

// Text metrics in pixels.
class Font {
public:
    virtual ~Font() {}
    // Cell height.
    virtual int GetHeight() = 0;
    // Top of the cell to the baseline.
    virtual int GetAscent() = 0;
    virtual int GetStringWidth(const chr* text) = 0;
    // Width of text[start, start + length) (String index rule).
    virtual int GetSubstringWidth(const chr* text, int start, int length) = 0;
};

// Makes and releases fonts.
class FontFactory {
public:
    virtual ~FontFactory() {}
    virtual void Initialize() = 0;
    virtual void Release() = 0;
    // A font of the named typeface; height and weight as the system's font
    // description takes them. The caller gives it back with ReleaseFont.
    virtual Font* CreateFont(const chr* face, int height, int weight) = 0;
    // Deletes the font; null is ignored; the caller's pointer is not cleared.
    virtual void ReleaseFont(Font* font) = 0;
};

#endif
