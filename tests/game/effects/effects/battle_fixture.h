// Test doubles for the effects and the weather: tables held in memory as the
// archive, images made by the fake image source, a scripted random generator
// that records the bounds asked of it, a drawing target that records every
// call, and an Engine standing in for the battle (camera, view, wind).
#ifndef ZARKEL_TESTS_EFFECTS_BATTLE_FIXTURE_H
#define ZARKEL_TESTS_EFFECTS_BATTLE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "library/error.h"
#include "library/graphics.h"
#include "library/random_generator.h"
#include "library/resource_manager.h"
#include "support/fake_images.h"
#include "support/memory_resources.h"
#include "support/null_graphics.h"
#include "tools/common/data_writer.h"

// Answers Next(n) from a script (each value taken modulo n; from a plain
// generator once the script is used up) and records every bound asked.
class ScriptedRandom : public RandomGenerator {
public:
    void Initialize() override {}
    void Release() override {}
    uint64 Next64() override { return Take(); }
    uint32 Next(uint32 n) override {
        bounds.push_back(n);
        uint64 v = Take();
        return n == 0 ? 0 : static_cast<uint32>(v % n);
    }
    int GetState(void** state) override {
        *state = &dummy;
        return 8;
    }
    void Script(std::initializer_list<uint64> values) { script.insert(script.end(), values); }

    std::deque<uint64> script;
    std::vector<uint32> bounds;

private:
    uint64 Take() {
        if (script.empty()) return after.Next64();
        uint64 v = script.front();
        script.pop_front();
        return v;
    }
    uint64 dummy = 0;
    LcgRandomGenerator after;
};

struct SpriteCall {
    Image* image;
    Rect source;
    Rect destination;
    Point pivot;
    int degrees;
    uint32 flags;
    uint32 colour;
};

struct ImageCall {
    Image* image;
    Point at;
    uint32 colour;
};

struct LineCall {
    Point from, to;
    uint32 colour;
};

// A drawing target that records; a second acquire before the unacquire gives
// null, as the real contexts do.
class RecordingGraphics : public NullGraphics {
public:
    Graphics2D* AcquireGraphics2D() override {
        if (acquired) return nullptr;
        acquired = true;
        ++acquires;
        return this;
    }
    void UnacquireGraphics2D() override {
        EXPECT_TRUE(acquired) << "unacquired without an acquire";
        acquired = false;
        ++unacquires;
    }

    uint32 GetColor() override { return colour; }
    uint32 GetColorAlpha() override { return colour; }
    void SetColor(uint32 rgb) override { colour = rgb | 0xFF000000u; }
    void SetColorAlpha(uint32 argb) override {
        Expect();
        colour = argb;
    }
    Rect GetClip() override { return Rect(0, 0, 800, 600); }
    void DrawLine(const Point& from, const Point& to) override {
        Expect();
        lines.push_back({from, to, colour});
    }
    void DrawImage(Image* image, const Point& at, uint32) override {
        Expect();
        images.push_back({image, at, colour});
    }
    void DrawImage(Image*, const Rect&, const Point&, uint32) override { ADD_FAILURE() << "unexpected DrawImage"; }
    void DrawRotateImage(Image*, const Rect&, const Point&, const Point&, int, uint32) override {
        ADD_FAILURE() << "unexpected DrawRotateImage";
    }
    void DrawScaleImage(Image*, const Rect&, const Rect&, uint32) override {
        ADD_FAILURE() << "unexpected DrawScaleImage";
    }
    void DrawScaleRotateImage(Image* image, const Rect& source, const Rect& destination, const Point& pivot,
                              int degrees, uint32 flags) override {
        Expect();
        sprites.push_back({image, source, destination, pivot, degrees, flags, colour});
    }

    void Reset() {
        sprites.clear();
        images.clear();
        lines.clear();
    }

    bool acquired = false;
    int acquires = 0, unacquires = 0;
    uint32 colour = 0;
    std::vector<SpriteCall> sprites;
    std::vector<ImageCall> images;
    std::vector<LineCall> lines;

private:
    void Expect() { EXPECT_TRUE(acquired) << "drawn without an acquired context"; }
};

// Installs the memory archive, the fake images, a global and a battle
// generator and an Engine with the given camera and view.
class BattleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousResources = g_resourceManager;
        g_resourceManager = &resources;
        previousEngine = g_engine;
        engine = std::make_unique<Engine>();
        engine->battleRandom = &battle;
        g_engine = engine.get();
        previousRandom = g_random;
        g_random = &global;
    }
    void TearDown() override {
        engine->battleRandom = nullptr;
        g_engine = previousEngine;
        g_random = previousRandom;
        g_resourceManager = previousResources;
    }

    MemoryResources resources;
    FakeImageSource images;
    ScriptedRandom global;
    LcgRandomGenerator battle;
    std::unique_ptr<Engine> engine;
    RecordingGraphics screen;

private:
    ResourceManager* previousResources = nullptr;
    Engine* previousEngine = nullptr;
    RandomGenerator* previousRandom = nullptr;
};

#endif
