// A drawing target whose 2D context records the clip calls, the filled
// rectangles and the images drawn at a point into the shared log (an image
// as "DrawImage <k>", k its index in `images`), so the Engine's clip and
// layers can be checked.
#ifndef ZARKEL_TESTS_ENGINE_RECORDING_GRAPHICS_H
#define ZARKEL_TESTS_ENGINE_RECORDING_GRAPHICS_H

#include <string>
#include <vector>

#include "library/graphics.h"
#include "support/null_graphics.h"

class RecordingGraphics : public NullGraphics {
public:
    explicit RecordingGraphics(std::vector<std::string>* log) : log(log) {}

    Graphics2D* AcquireGraphics2D() override {
        if (acquired) return nullptr;
        acquired = true;
        return this;
    }
    void UnacquireGraphics2D() override { acquired = false; }

    void ClearClip() override { log->push_back("ClearClip"); }
    void SetClip(const Rect& r) override {
        log->push_back("SetClip " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) +
                       " " + std::to_string(r.height));
    }

    void FillRect(const Rect& r) override {
        log->push_back("FillRect " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) +
                       " " + std::to_string(r.height));
    }

    void DrawImage(Image* image, const Point&, uint32) override {
        size_t k = 0;
        while (k < images.size() && images[k] != image) ++k;
        if (k == images.size()) images.push_back(image);
        log->push_back("DrawImage " + std::to_string(k));
    }

    bool acquired = false;
    std::vector<Image*> images;  // in the order first drawn

private:
    std::vector<std::string>* log;
};

#endif
