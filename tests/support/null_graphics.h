// Drawing targets, images and devices that take every call and do nothing:
// test doubles derive from these and override only the calls they record or
// answer.
#ifndef ZARKEL_TESTS_SUPPORT_NULL_GRAPHICS_H
#define ZARKEL_TESTS_SUPPORT_NULL_GRAPHICS_H

#include "library/graphics.h"

// Every Graphics2D call a no-op; getters answer 0, null or an empty clip.
class NullGraphics2D : public Graphics2D {
public:
    void Clear() override {}
    uint32 GetColor() override { return 0; }
    uint32 GetColorAlpha() override { return 0; }
    void SetColor(uint32) override {}
    void SetColorAlpha(uint32) override {}
    Font* GetFont() override { return nullptr; }
    void SetFont(Font*) override {}
    void ClearClip() override {}
    Rect GetClip() override { return Rect(); }
    void SetClip(const Rect&) override {}
    void DrawArc(const Rect&, int, int) override {}
    void DrawArc(const Point&, int, int, int, int) override {}
    void DrawEllipse(const Rect&) override {}
    void DrawEllipse(const Point&, int, int) override {}
    void DrawLine(const Point&, const Point&) override {}
    void DrawPolygon(const Point*, int) override {}
    void DrawRect(const Rect&) override {}
    void FillArc(const Rect&, int, int) override {}
    void FillArc(const Point&, int, int, int, int) override {}
    void FillEllipse(const Rect&) override {}
    void FillEllipse(const Point&, int, int) override {}
    void FillPolygon(const Point*, int) override {}
    void FillRect(const Rect&) override {}
    void DrawString(const chr*, const Rect&, uint32) override {}
    void DrawString(const chr*, const Point&, uint32) override {}
    void DrawSubstring(const chr*, int, int, const Rect&, uint32) override {}
    void DrawSubstring(const chr*, int, int, const Point&, uint32) override {}
    void DrawImage(Image*, const Point&, uint32) override {}
    void DrawImage(Image*, const Rect&, const Point&, uint32) override {}
    void DrawRotateImage(Image*, const Rect&, const Point&, const Point&, int, uint32) override {}
    void DrawScaleImage(Image*, const Rect&, const Rect&, uint32) override {}
    void DrawScaleRotateImage(Image*, const Rect&, const Rect&, const Point&, int, uint32) override {}
};

// A drawing target that is its own 2D context and draws nothing.
class NullGraphics : public Graphics, public NullGraphics2D {
public:
    Graphics2D* AcquireGraphics2D() override { return this; }
    void UnacquireGraphics2D() override {}
    void AcquireGraphics3D() override {}
    void UnacquireGraphics3D() override {}
    void Lock(void**, int*, int*, int*, int*) override {}
    void Unlock() override {}
};

// An image that is its own drawing target with no 2D context; the size and
// the pixel access are left to the derived class.
class NullImage : public Image, public Graphics {
public:
    int Reserved3() override { return 0; }
    Graphics* AcquireGraphics() override { return this; }
    void UnacquireGraphics() override {}
    int Reserved6() override { return 0; }
    void Draw() override {}
    Graphics2D* AcquireGraphics2D() override { return nullptr; }
    void UnacquireGraphics2D() override {}
    void AcquireGraphics3D() override {}
    void UnacquireGraphics3D() override {}
};

// An 800 x 600, 16-bit device that shows nothing; making and releasing
// images is left to the derived class.
class NullDevice : public GraphicsDevice {
public:
    void Initialize(int, int, int, int) override {}
    void Release() override {}
    int GetWidth() override { return 800; }
    int GetHeight() override { return 600; }
    int GetBitsPerPixel() override { return 16; }
    Graphics* GetGraphics() override { return nullptr; }
    void Flush() override {}
    void Present() override {}
};

#endif
