// Drawing stand-ins for the game-file fuzz targets: they take every call, draw
// nothing, and touch every image they are given (a null or freed image shows
// under ASan).
#ifndef ZARKEL_FUZZ_NULL_TARGET_H
#define ZARKEL_FUZZ_NULL_TARGET_H

#include <cstdlib>

#include "library/graphics.h"
#include "tests/support/null_graphics.h"

// Base (a NullGraphics2D or a NullGraphics) whose image draws touch the image.
template <class Base>
class TouchingImages : public Base {
public:
    void DrawImage(Image* image, const Point&, uint32) override { Touch(image); }
    void DrawImage(Image* image, const Rect&, const Point&, uint32) override { Touch(image); }
    void DrawRotateImage(Image* image, const Rect&, const Point&, const Point&, int, uint32) override { Touch(image); }
    void DrawScaleImage(Image* image, const Rect&, const Rect&, uint32) override { Touch(image); }
    void DrawScaleRotateImage(Image* image, const Rect&, const Rect&, const Point&, int, uint32) override {
        Touch(image);
    }
    long long sink = 0;

private:
    void Touch(Image* image) {
        if (image == nullptr) abort();
        sink += image->GetWidth();
    }
};

// A 2D context (an in-memory image's).
using TouchingGraphics2D = TouchingImages<NullGraphics2D>;

// An 800 x 600 drawing target that is its own 2D context.
class NullTarget : public TouchingImages<NullGraphics> {
public:
    Rect GetClip() override { return Rect(0, 0, 800, 600); }
    void FillPolygon(const Point* points, int count) override {
        for (int i = 0; i < count; i++) sink += points[i].x;
    }
};

#endif
