// Test doubles for the pillars, obstacles and stage scripts: the effects'
// battle fixture (memory archive, fake images, recording drawing target,
// Engine) plus a scripted battle generator, a hand-made terrain mask, an
// avatar list, recording engine bindings and a fake bullet for the pillars.
#ifndef ZARKEL_TESTS_PILLARS_WORLD_FIXTURE_H
#define ZARKEL_TESTS_PILLARS_WORLD_FIXTURE_H

#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include "effects/battle_fixture.h"
#include "game/avatar.h"
#include "game/avatar_list.h"
#include "game/engine_members.h"
#include "game/pillar.h"
#include "game/terrain.h"

// The battle generator with scripted answers (each taken modulo the bound);
// the real sequence once the script is used up. Records every bound.
class ScriptedLcg : public LcgRandomGenerator {
public:
    uint32 Next(uint32 n) override {
        bounds.push_back(n);
        if (script.empty()) return LcgRandomGenerator::Next(n);
        uint32 v = script.front();
        script.pop_front();
        return n == 0 ? 0 : v % n;
    }
    std::deque<uint32> script;
    std::vector<uint32> bounds;
};

struct AbilityCall {
    int id;
    Avatar* avatar;
};

class WorldMembers : public EngineMembers {
public:
    void AbilityApply(int id, Avatar* avatar) override { abilities.push_back({id, avatar}); }
    std::vector<AbilityCall> abilities;
};

struct ScaleCall {
    Image* image;
    Rect source, destination;
    uint32 colour;
};

// Also records scaled images (the pillars' columns).
class WorldGraphics : public RecordingGraphics {
public:
    void DrawScaleImage(Image* image, const Rect& source, const Rect& destination, uint32 flags) override {
        EXPECT_TRUE(acquired);
        EXPECT_EQ(flags, 0u);
        scaled.push_back({image, source, destination, colour});
    }
    std::vector<ScaleCall> scaled;
};

// A bullet as the pillars see it.
struct FakeBullet {
    int state = 0;
    std::vector<int> trail, effect;
    int32 x = 0, y = 0, vx = 0, vy = 0;
    PillarBounceMovement* caught = nullptr;  // owned once replaced
    int restores = 0;
    ~FakeBullet() { delete caught; }
    Bullet* AsBullet() { return reinterpret_cast<Bullet*>(this); }
};

class FakeBulletHooks : public PillarBulletHooks {
public:
    static FakeBullet* Of(Bullet* b) { return reinterpret_cast<FakeBullet*>(b); }
    int GetElementState(Bullet* b) override { return Of(b)->state; }
    void SetElementState(Bullet* b, int s) override { Of(b)->state = s; }
    void AddTrailParticle(Bullet* b, int id) override { Of(b)->trail.push_back(id); }
    void AddEffectParticle(Bullet* b, int id) override { Of(b)->effect.push_back(id); }
    void GetMotion(Bullet* b, int32* x, int32* y, int32* vx, int32* vy) override {
        FakeBullet* f = Of(b);
        *x = f->x;
        *y = f->y;
        *vx = f->vx;
        *vy = f->vy;
    }
    void ReplaceMovement(Bullet* b, PillarBounceMovement* m) override {
        FakeBullet* f = Of(b);
        delete f->caught;
        f->caught = m;
    }
    void RestoreMovement(Bullet* b) override {
        FakeBullet* f = Of(b);
        f->restores++;
        if (f->caught) {
            f->x = f->caught->x;
            f->y = f->caught->y;
            f->vx = f->caught->vx;
            f->vy = f->caught->vy;
        }
    }
};

class WorldFixture : public BattleFixture {
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    void SetUp() override {
        BattleFixture::SetUp();
        previousMembers = g_engineMembers;
        g_engineMembers = &members;
        previousHooks = g_pillarBulletHooks;
        g_pillarBulletHooks = &hooks;
        engine->battleRandom = &scripted;
        engine->worldWidth = kWidth;
        engine->worldHeight = kHeight;
        engine->viewWidth = 200;
        engine->viewHeight = 150;
    }
    void TearDown() override {
        engine->terrain = nullptr;
        engine->avatars = nullptr;
        engine->pillars = nullptr;
        engine->obstacles = nullptr;
        engine->stageScript = nullptr;
        engine->weather = nullptr;
        engine->turnQueue = nullptr;
        g_pillarBulletHooks = previousHooks;
        g_engineMembers = previousMembers;
        BattleFixture::TearDown();
    }

    // Column x solid from top(x) down; installs the terrain in the Engine.
    void SetGround(const std::function<int(int)>& top) {
        delete[] terrain.mask;
        terrain.mask = new uint8[kWidth * kHeight]();
        for (int x = 0; x < kWidth; ++x)
            for (int y = top(x); y < kHeight; ++y)
                if (y >= 0) terrain.mask[y * kWidth + x] = Terrain::kSolid;
        terrain.terrainWidth = terrain.worldWidth = kWidth;
        terrain.terrainHeight = terrain.worldHeight = kHeight;
        engine->terrain = &terrain;
    }

    // A plain avatar with its feet at (x, y) as given (not settled on the
    // ground), added to the Engine's list.
    Avatar* AddAvatar(int x, int y) {
        CombatantSetup s;
        std::memset(&s, 0, sizeof s);
        s.x = x;
        s.y = y;
        s.facesRight = 1;
        std::strcpy(s.profile.name, "Tester");
        s.profile.maxHp = 1000;
        s.profile.maxMana = 100;
        s.profile.climbAngle = 60;
        for (int32& id : s.profile.skills) id = -1;
        for (int32& id : s.profile.items) id = -1;
        Avatar* a = new Avatar();
        a->Init(avatars.count, &s);
        a->x = x;
        a->y = y;
        avatars.avatars[avatars.count++] = a;
        engine->avatars = &avatars;
        return a;
    }

    ScriptedLcg scripted;
    WorldMembers members;
    FakeBulletHooks hooks;
    WorldGraphics graphics;
    Terrain terrain;
    AvatarList avatars;

private:
    EngineMembers* previousMembers = nullptr;
    PillarBulletHooks* previousHooks = nullptr;
};

#endif
