// A drawing target whose 2D context only records the clip calls into the
// shared log, so the Engine's clip can be checked between its layers.
#ifndef ZARKEL_TESTS_ENGINE_RECORDING_GRAPHICS_H
#define ZARKEL_TESTS_ENGINE_RECORDING_GRAPHICS_H

#include <string>
#include <vector>

#include "library/graphics.h"

class RecordingGraphics : public Graphics, public Graphics2D {
public:
    explicit RecordingGraphics(std::vector<std::string>* log) : log(log) {}

    Graphics2D* AcquireGraphics2D() override {
        if (acquired) return nullptr;
        acquired = true;
        return this;
    }
    void UnacquireGraphics2D() override { acquired = false; }
    void AcquireGraphics3D() override {}
    void UnacquireGraphics3D() override {}
    void Lock(void**, int*, int*, int*, int*) override {}
    void Unlock() override {}

    void ClearClip() override { log->push_back("ClearClip"); }
    void SetClip(const Rect& r) override {
        log->push_back("SetClip " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) +
                       " " + std::to_string(r.height));
    }
    Rect GetClip() override { return Rect(); }
    void Clear() override {}
    uint32 GetColor() override { return 0; }
    uint32 GetColorAlpha() override { return 0; }
    void SetColor(uint32) override {}
    void SetColorAlpha(uint32) override {}
    Font* GetFont() override { return nullptr; }
    void SetFont(Font*) override {}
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

    bool acquired = false;

private:
    std::vector<std::string>* log;
};

#endif
