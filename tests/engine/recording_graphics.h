// A drawing target whose 2D context only records the clip calls and the
// filled rectangles into the shared log, so the Engine's clip can be checked
// around its layers.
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

    bool acquired = false;

private:
    std::vector<std::string>* log;
};

#endif
