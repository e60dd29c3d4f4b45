// Test doubles for the bullets: tables held in memory as the archive, images
// from the fake image source, a drawing target that records every call, the
// battle's avatar list (avatars placed by hand) with listening controllers
// that hear what the bullets tell them, a small hand-made terrain, and an
// Engine standing in for the battle.
#ifndef ZARKEL_TESTS_BULLETS_BULLET_FIXTURE_H
#define ZARKEL_TESTS_BULLETS_BULLET_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ai/ai.h"
#include "game/ai/ai_list.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine.h"
#include "game/bullets/bullet.h"
#include "game/bullets/bullet_manager.h"
#include "game/effects/effect_manager.h"
#include "game/world/terrain.h"
#include "library/error.h"
#include "library/graphics.h"
#include "library/random_generator.h"
#include "library/resource_manager.h"
#include "support/battle_tables.h"
#include "support/fake_images.h"
#include "support/listening_controller.h"
#include "support/memory_resources.h"
#include "support/null_graphics.h"
#include "tools/common/data_writer.h"

struct DrawCall {
    enum Kind { Rotate, ScaleRotate, Polygon } kind;
    Image* image;
    Rect source;
    Rect destination;  // Rotate: x, y = at
    Point pivot;
    int degrees;
    uint32 flags;
    uint32 colour;
    std::vector<Point> points;
};

// Records the drawing calls the bullets make; a second acquire before the
// unacquire gives null, as the real contexts do.
class RecordingTarget : public NullGraphics {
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
    }

    uint32 GetColor() override { return colour; }
    uint32 GetColorAlpha() override { return colour; }
    void SetColor(uint32 rgb) override { colour = rgb | 0xFF000000u; }
    void SetColorAlpha(uint32 argb) override { colour = argb; }
    Rect GetClip() override { return Rect(0, 0, 800, 600); }
    void DrawArc(const Rect&, int, int) override { Unexpected(); }
    void DrawArc(const Point&, int, int, int, int) override { Unexpected(); }
    void DrawEllipse(const Rect&) override { Unexpected(); }
    void DrawEllipse(const Point&, int, int) override { Unexpected(); }
    void DrawLine(const Point&, const Point&) override { Unexpected(); }
    void DrawPolygon(const Point*, int) override { Unexpected(); }
    void DrawRect(const Rect&) override { Unexpected(); }
    void FillArc(const Rect&, int, int) override { Unexpected(); }
    void FillArc(const Point&, int, int, int, int) override { Unexpected(); }
    void FillEllipse(const Rect&) override { Unexpected(); }
    void FillEllipse(const Point&, int, int) override { Unexpected(); }
    void FillPolygon(const Point* points, int count) override {
        Expect();
        DrawCall c{DrawCall::Polygon, nullptr, {}, {}, {}, 0, 0, colour, {}};
        c.points.assign(points, points + count);
        calls.push_back(c);
    }
    void FillRect(const Rect&) override { Unexpected(); }
    void DrawString(const chr*, const Rect&, uint32) override { Unexpected(); }
    void DrawString(const chr*, const Point&, uint32) override { Unexpected(); }
    void DrawSubstring(const chr*, int, int, const Rect&, uint32) override { Unexpected(); }
    void DrawSubstring(const chr*, int, int, const Point&, uint32) override { Unexpected(); }
    void DrawImage(Image*, const Point&, uint32) override { Unexpected(); }
    void DrawImage(Image*, const Rect&, const Point&, uint32) override { Unexpected(); }
    void DrawRotateImage(Image* image, const Rect& source, const Point& at, const Point& pivot, int degrees,
                         uint32 flags) override {
        Expect();
        calls.push_back({DrawCall::Rotate, image, source, Rect(at.x, at.y, 0, 0), pivot, degrees, flags, colour, {}});
    }
    void DrawScaleImage(Image*, const Rect&, const Rect&, uint32) override { Unexpected(); }
    void DrawScaleRotateImage(Image* image, const Rect& source, const Rect& destination, const Point& pivot,
                              int degrees, uint32 flags) override {
        Expect();
        calls.push_back({DrawCall::ScaleRotate, image, source, destination, pivot, degrees, flags, colour, {}});
    }

    bool acquired = false;
    int acquires = 0;
    uint32 colour = 0;
    std::vector<DrawCall> calls;

private:
    void Expect() { EXPECT_TRUE(acquired) << "drawn without an acquired context"; }
    void Unexpected() { ADD_FAILURE() << "unexpected drawing call"; }
};

// Installs the archive, the fake images and an Engine with a 800 x 600 view
// at the world's top-left over a world of 1000 x 500, with the battle's own
// avatar list (avatars placed by hand) and controller list (a listener in it).
class BulletFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousResources = g_resourceManager;
        g_resourceManager = &archive;
        previousEngine = g_engine;
        engine = std::make_unique<Engine>();
        engine->worldWidth = 1000;
        engine->worldHeight = 500;
        engine->viewWidth = 800;
        engine->viewHeight = 600;
        engine->battleRandom = &random;
        engine->avatars = &avatars;
        controllers.Add(&listener);
        engine->controllerList = &controllers;
        g_engine = engine.get();
    }
    void TearDown() override {
        engine->battleRandom = nullptr;
        engine->bullets = nullptr;
        engine->avatars = nullptr;
        engine->controllerList = nullptr;
        avatars.Clear();
        g_engine = previousEngine;
        g_resourceManager = previousResources;
    }

    // A terrain of the world's size, solid where `solid` says; owned by the
    // Engine (replacing its earlier one).
    template <class F>
    void MakeTerrain(F solid) {
        delete engine->terrain;
        Terrain* t = new Terrain();
        t->worldWidth = t->terrainWidth = engine->worldWidth;
        t->worldHeight = t->terrainHeight = engine->worldHeight;
        t->mask = new uint8[static_cast<size_t>(t->terrainWidth) * t->terrainHeight]();
        for (int y = 0; y < t->terrainHeight; y++) {
            for (int x = 0; x < t->terrainWidth; x++) {
                if (solid(x, y)) t->mask[static_cast<size_t>(y) * t->terrainWidth + x] = Terrain::kSolid;
            }
        }
        engine->terrain = t;
    }

    // A living avatar of the battle's list standing upright with its feet at
    // (x, y): its body is the segment up to (x, y - 46); 100 hp, 0 of 100
    // mana. With `controlled` a
    // listener of its own (owned by the fixture) plays it.
    Avatar* AddAvatar(int x, int y, int team = 0, bool controlled = false) {
        Avatar* a = new Avatar();
        a->index = avatars.count;
        a->x = x;
        a->y = y;
        a->hp = a->profile.maxHp = 100;
        a->profile.maxMana = 100;
        a->profile.team = team;
        if (controlled) {
            own.push_back(std::make_unique<ListeningController>());
            a->SetController(own.back().get());
        }
        avatars.avatars[avatars.count++] = a;
        return a;
    }
    ListeningController* ControllerOf(Avatar* a) { return static_cast<ListeningController*>(a->controller); }
    // Solid cells of the terrain's mask.
    int SolidCells() const {
        const Terrain* t = engine->terrain;
        int n = 0;
        for (int i = 0; t && i < t->terrainWidth * t->terrainHeight; i++) n += t->mask[i] == Terrain::kSolid;
        return n;
    }
    // The crater a blast at (x, y) left in solid ground: {rx, ry}, the first
    // cells right of and below the centre that stayed solid; empty when the
    // centre is still solid (no blast).
    std::vector<int> Crater(int x, int y) const {
        const Terrain* t = engine->terrain;
        auto solid = [t](int cx, int cy) {
            return t->mask[static_cast<size_t>(cy) * t->terrainWidth + cx] == Terrain::kSolid;
        };
        if (solid(x, y)) return {};
        int rx = 1, ry = 1;
        while (!solid(x + rx, y)) rx++;
        while (!solid(x, y + ry)) ry++;
        return {rx, ry};
    }

    MemoryResources archive;
    FakeImageSource images;
    AvatarList avatars;
    AiList controllers;
    ListeningController listener;  // in the battle's controller list
    std::vector<std::unique_ptr<ListeningController>> own;
    LcgRandomGenerator random;
    std::unique_ptr<Engine> engine;
    RecordingTarget screen;

private:
    ResourceManager* previousResources = nullptr;
    Engine* previousEngine = nullptr;
};

// A frame file: frames of the given sizes (reference point at the centre),
// the sequence, then the values (first two u32, the rest s32).
inline DataWriter FrameFile(const std::vector<std::pair<int, int>>& sizes, const std::vector<int>& sequence,
                            const std::vector<int64_t>& values, bool withValues = true) {
    DataWriter w(DataForm::Binary);
    w.U16(static_cast<uint16_t>(sizes.size()));
    for (auto& s : sizes) {
        DataPicture p = SolidPicture(s.first, s.second);
        w.Image(&p, "");
        w.S16(static_cast<int16_t>(s.first / 2));
        w.S16(static_cast<int16_t>(s.second / 2));
    }
    w.U16(static_cast<uint16_t>(sequence.size()));
    for (int i : sequence) w.U16(static_cast<uint16_t>(i));
    if (withValues) {
        w.U16(static_cast<uint16_t>(values.size()));
        for (size_t i = 0; i < values.size(); i++) {
            if (i < 2) {
                w.U32(static_cast<uint32_t>(values[i]));
            } else {
                w.S32(static_cast<int32_t>(values[i]));
            }
        }
    }
    return w;
}

#endif
