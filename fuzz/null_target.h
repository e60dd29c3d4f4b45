// A drawing target for the game-file fuzz targets: takes every call, draws
// nothing, and touches every image it is given (a null or freed image shows
// under ASan).
#ifndef ZARKEL_FUZZ_NULL_TARGET_H
#define ZARKEL_FUZZ_NULL_TARGET_H

#include <cstdlib>

#include "library/graphics.h"
#include "tests/support/null_graphics.h"

class NullTarget : public NullGraphics {
public:
    Rect GetClip() override { return Rect(0, 0, 800, 600); }
    void FillPolygon(const Point* points, int count) override {
        for (int i = 0; i < count; i++) sink += points[i].x;
    }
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

#endif
