// Test doubles for the bullets: tables held in memory as the archive, images
// from the fake image source, a drawing target that records every call, a
// battle world with box-shaped avatars that records what the bullets tell it,
// a small hand-made terrain, and an Engine standing in for the battle.
#ifndef ZARKEL_TESTS_BULLETS_BULLET_FIXTURE_H
#define ZARKEL_TESTS_BULLETS_BULLET_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/bullet.h"
#include "game/bullet_manager.h"
#include "game/bullet_world.h"
#include "game/effect_manager.h"
#include "game/engine.h"
#include "game/terrain.h"
#include "library/error.h"
#include "library/graphics.h"
#include "support/null_graphics.h"
#include "library/random_generator.h"
#include "library/resource_manager.h"
#include "support/fake_images.h"
#include "support/memory_resources.h"
#include "tools/common/data_writer.h"

// One recorded call; kind tells which fields count. Polygon fills colour and points and leaves
// image null. Rotate has no destination size, so width and height are 0, while ScaleRotate stores
// the full rectangle; both leave points empty. colour is the one set when the call was made.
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
    // acquires counts successful acquires; a refused one changes nothing, so a test can check how
    // often the context was really taken.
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
    // Forces the alpha to 255: 0x123456 is stored as 0xFF123456. SetColorAlpha keeps the alpha it
    // is given.
    void SetColor(uint32 rgb) override { colour = rgb | 0xFF000000u; }
    void SetColorAlpha(uint32 argb) override { colour = argb; }
    Rect GetClip() override { return Rect(0, 0, 800, 600); }
    // Calls that the bullets are not meant to make fail the test through Unexpected and are not
    // stored in calls.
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
        // Copied, because the caller's array need not outlive the call.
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
        // The position goes into a rectangle of size 0, so that both image calls can use the
        // destination field.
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

// Avatars as boxes; records everything the bullets report.
class FakeWorld : public BulletWorld {
public:
    // The far edges are outside: a box at x = 10 with w = 5 covers 10 to 14.
    struct Box {
        int x, y, w, h;  // world pixels; the avatar's position is its centre
        bool controlled;
    };
    struct Ride {
        int x, y, angle;
        bool settled;
    };
    struct Segment {
        int x0, y0, x1, y1;
    };

    // Walks the segment in as many steps as its longer axis has pixels and reports the first
    // sampled point inside a box; where boxes overlap, the lower index wins. From (0, 0) to (4, 2)
    // the points are (0, 0), (1, 0), (2, 1), (3, 1) and (4, 2). On a miss it returns -1 and leaves
    // hx and hy alone. The segment is recorded either way.
    int FindHit(int x0, int y0, int x1, int y1, int* hx, int* hy) override {
        segments.push_back({x0, y0, x1, y1});
        int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int s = 0; s <= n; s++) {
            // A segment of length 0 has n = 0; its single point is tested without the division,
            // which would divide by zero.
            int px = n ? x0 + (x1 - x0) * s / n : x0, py = n ? y0 + (y1 - y0) * s / n : y0;
            for (size_t i = 0; i < boxes.size(); i++) {
                const Box& b = boxes[i];
                if (px >= b.x && px < b.x + b.w && py >= b.y && py < b.y + b.h) {
                    *hx = px;
                    *hy = py;
                    return static_cast<int>(i);
                }
            }
        }
        return -1;
    }
    void HitInArea(int x, int y, int rx, int ry, const BulletHitRecord* hit) override {
        blasts.push_back({x, y, rx, ry});
        // The record is copied, so it can be read after the call; a later blast overwrites it,
        // while blasts keeps the areas of the earlier ones.
        lastHit = *hit;
    }
    // Null stands for an index with no box, including the -1 of FindHit.
    Avatar* GetAvatar(int index) override {
        return index >= 0 && index < static_cast<int>(boxes.size()) ? AvatarOf(index) : nullptr;
    }
    void GetAvatarPosition(Avatar* a, int* x, int* y) override {
        // The pointer must come from AvatarOf, since IndexOf does no range check. Halves are cut
        // off: x = 10 with w = 5 gives 12.
        const Box& b = boxes[IndexOf(a)];
        *x = b.x + b.w / 2;
        *y = b.y + b.h / 2;
    }
    void GetMarkPoint(Avatar*, int* x, int* y) override {
        *x = markX;
        *y = markY;
    }
    // The avatar is not recorded, so Settle marks just the latest ride and ignores a call before
    // the first.
    void StartRide(Avatar*, int x, int y, const Angle& a) override { rides.push_back({x, y, a.value, false}); }
    void Settle(Avatar*) override {
        if (!rides.empty()) rides.back().settled = true;
    }
    bool HasController(Avatar* a) override { return boxes[IndexOf(a)].controlled; }
    void OnShotHitGround(Avatar*, int x, int y) override { groundHits.push_back({x, y}); }
    void OnShotFlying(Avatar*) override { ++flyingCalls; }
    void Broadcast(int type, int a, int b) override { broadcasts.push_back({type, a, b}); }
    void ApplyPillars(int x0, int y0, int x1, int y1, Bullet*) override { pillarReports.push_back({x0, y0, x1, y1}); }
    void SpawnPillar(int row, int x, int width, int turns) override { pillars.push_back({row, x, width, turns}); }
    void CreateObstacle(int row, int x, int y) override { obstacles.push_back({row, x, y}); }

    // Avatars are handed out as tokens: the address of slot i of a dummy
    // array, never dereferenced.
    Avatar* AvatarOf(int i) { return reinterpret_cast<Avatar*>(&tokens[i]); }
    int IndexOf(Avatar* a) { return static_cast<int>(reinterpret_cast<char*>(a) - tokens); }

    std::vector<Box> boxes;
    int markX = -1, markY = -1;
    std::vector<Segment> segments, pillarReports;
    std::vector<std::vector<int>> blasts, broadcasts, groundHits, pillars, obstacles;
    std::vector<Ride> rides;
    BulletHitRecord lastHit = {};
    int flyingCalls = 0;

private:
    char tokens[8] = {};
};

// Records the effects spawned (row and record).
struct SpawnedEffect {
    int row;
    EffectParams params;
};

// Installs the archive, the fake images, the world and an Engine with a
// 800 x 600 view at the world's top-left over a world of 1000 x 500.
class BulletFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The three globals are saved before they are replaced, because TearDown puts them back
        // for the tests that follow in the same program.
        previousResources = g_resourceManager;
        g_resourceManager = &archive;
        previousWorld = g_bulletWorld;
        g_bulletWorld = &world;
        previousEngine = g_engine;
        engine = std::make_unique<Engine>();
        engine->worldWidth = 1000;
        engine->worldHeight = 500;
        engine->viewWidth = 800;
        engine->viewHeight = 600;
        engine->battleRandom = &random;
        g_engine = engine.get();
    }
    void TearDown() override {
        // random belongs to the fixture and bullets may point at an object of the test, so both
        // are taken away from the engine, whose destructor runs after TearDown. The terrain stays,
        // as the engine owns it.
        engine->battleRandom = nullptr;
        engine->bullets = nullptr;
        g_engine = previousEngine;
        g_bulletWorld = previousWorld;
        g_resourceManager = previousResources;
    }

    // A terrain of the world's size, solid where `solid` says; owned by the
    // Engine.
    template <class F>
    void MakeTerrain(F solid) {
        Terrain* t = new Terrain();
        // Terrain and world have the same size, taken from the engine, so a test that wants
        // another world size must set it before calling this.
        t->worldWidth = t->terrainWidth = engine->worldWidth;
        t->worldHeight = t->terrainHeight = engine->worldHeight;
        // The trailing () zeroes the mask, so cells where solid says false stay 0. The cast comes
        // first so that the multiplication is done in size_t.
        t->mask = new uint8[static_cast<size_t>(t->terrainWidth) * t->terrainHeight]();
        for (int y = 0; y < t->terrainHeight; y++) {
            for (int x = 0; x < t->terrainWidth; x++) {
                // Cells are stored row by row: with a width of 1000, (3, 2) is cell 2003.
                if (solid(x, y)) t->mask[static_cast<size_t>(y) * t->terrainWidth + x] = Terrain::kSolid;
            }
        }
        engine->terrain = t;
    }

    MemoryResources archive;
    FakeImageSource images;
    FakeWorld world;
    LcgRandomGenerator random;
    // Declared after archive, world and random, so it is destroyed before them.
    std::unique_ptr<Engine> engine;
    RecordingTarget screen;

private:
    ResourceManager* previousResources = nullptr;
    BulletWorld* previousWorld = nullptr;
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
    // Without values the file ends after the sequence, with no count; an empty list with
    // withValues true still writes a count of 0.
    if (withValues) {
        w.U16(static_cast<uint16_t>(values.size()));
        for (size_t i = 0; i < values.size(); i++) {
            // int64_t holds the full range of both kinds, u32 for the first two and s32 for the
            // others.
            if (i < 2) {
                w.U32(static_cast<uint32_t>(values[i]));
            } else {
                w.S32(static_cast<int32_t>(values[i]));
            }
        }
    }
    return w;
}

// The six catalogues of a manager: component rows (kind, data file), sound
// names and definitions (animator, movement, particle, processor, element
// state, power, max hits, fire slot, hit slot).
struct BulletCatalogues {
    // The four component lists start with a row of kind 0, so the rows a test appends begin at
    // index 1. Sounds and definitions start empty.
    std::vector<std::pair<int, std::string>> animators{{0, "-"}}, movements{{0, "-"}}, particles{{0, "-"}},
        processors{{0, "-"}};
    std::vector<std::string> sounds;
    std::vector<std::vector<int>> definitions;

    // Writes the lists as they are at this moment; rows added later reach the archive when it is
    // called again. A u16 count comes first in each of the six files. The five lists with names
    // are in text form, the definitions in binary.
    void WriteTo(MemoryResources& archive) const {
        Family(archive, "e-data/bullet_animate", animators);
        Family(archive, "e-data/bullet_movement", movements);
        Family(archive, "e-data/bullet_particle", particles);
        Family(archive, "e-data/bullet_processor", processors);
        DataWriter s(DataForm::Text);
        s.U16(static_cast<uint16_t>(sounds.size()));
        for (auto& n : sounds) s.String(n);
        archive.Add("e-data/bullet_sound", s);
        DataWriter d(DataForm::Binary);
        d.U16(static_cast<uint16_t>(definitions.size()));
        for (auto& row : definitions) {
            for (size_t i = 0; i < row.size(); i++) {
                // The first seven columns, up to max hits, are unsigned; the fire and hit slots
                // are signed, so they can hold negative values. The loop writes as many columns as
                // the row has, so a row without exactly nine shifts those after it.
                if (i < 7) {
                    d.U16(static_cast<uint16_t>(row[i]));
                } else {
                    d.S16(static_cast<int16_t>(row[i]));
                }
            }
        }
        archive.Add("e-data/bullet", d);
    }

private:
    static void Family(MemoryResources& archive, const std::string& name,
                       const std::vector<std::pair<int, std::string>>& rows) {
        DataWriter w(DataForm::Text);
        w.U16(static_cast<uint16_t>(rows.size()));
        for (auto& r : rows) {
            w.U16(static_cast<uint16_t>(r.first));
            w.String(r.second);
        }
        archive.Add(name, w);
    }
};

#endif
