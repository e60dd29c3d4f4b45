// Test doubles for the pillars, obstacles and stage scripts: the effects'
// battle fixture (memory archive, fake images, recording drawing target,
// Engine) plus a scripted battle generator, a hand-made terrain mask, an
// avatar list, an ability table in memory, and bullets whose particles tell their rows.
#ifndef ZARKEL_TESTS_PILLARS_WORLD_FIXTURE_H
#define ZARKEL_TESTS_PILLARS_WORLD_FIXTURE_H

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/bullets/bullet.h"
#include "game/bullets/bullet_manager.h"
#include "game/bullets/pillar.h"
#include "game/effects/effects/battle_fixture.h"
#include "game/world/terrain.h"
#include "support/ability_table.h"
#include "support/battle_stage.h"
#include "support/battle_tables.h"
#include "support/ground.h"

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

// A movement that stays where it is put (the pillars read and replace it).
class TestMovement : public BulletMovement {
public:
    TestMovement(int32 px, int32 py, int32 pvx, int32 pvy) {
        x = px;
        y = py;
        vx = pvx;
        vy = pvy;
    }
    bool IsVisible() override { return true; }
    int Update(Bullet*) override { return 0; }
};

// Particles of the bullet catalogue's rows, known by their factory.
class RowParticleFactory : public BulletParticleFactory {
public:
    explicit RowParticleFactory(int row) : row(row) {}
    void Load() override {}
    BulletParticle* Create() override;
    int row;
};

class RowParticle : public BulletParticle {
public:
    explicit RowParticle(BulletParticleFactory* f) : BulletParticle(f) {}
    bool IsActive() override { return true; }
    void Update(Bullet*) override {}
    void Draw(Graphics*) override {}
};

inline BulletParticle* RowParticleFactory::Create() { return new RowParticle(this); }

// Rows of a bullet's particles (the trail's slot 0 holds the bullet's own
// trail, none here).
inline std::vector<int> ParticleRows(BulletParticle** list, int count) {
    std::vector<int> rows;
    for (int i = 0; i < count; ++i) {
        if (list[i]) rows.push_back(static_cast<RowParticleFactory*>(list[i]->GetFactory())->row);
    }
    return rows;
}

// A real bullet of the given element state on a TestMovement.
inline std::unique_ptr<Bullet> MakeBullet(int state, int32 x = 0, int32 y = 0, int32 vx = 0, int32 vy = 0) {
    return std::make_unique<Bullet>(nullptr, new TestMovement(x, y, vx, vy), nullptr, nullptr, nullptr, state, 100, 1,
                                    -1, -1);
}

inline PillarBounceMovement* Caught(Bullet* b) { return dynamic_cast<PillarBounceMovement*>(b->movement); }

class WorldFixture : public BattleFixture {
public:
    // The ability catalogue's row that gives its target one mana.
    static constexpr int kAbilityMana = 9;

protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    void SetUp() override {
        BattleFixture::SetUp();
        // Ability kAbilityMana gives its target one mana (the others nothing).
        for (int id = 0; id < kAbilityMana; ++id) abilities.Set(id, kAbilityCast, -1);
        abilities.Set(kAbilityMana, kAbilityCast, 1, 1, 0, 1, 0);
        for (int row = 0; row < 16; ++row) bullets.particleFactories[row] = new RowParticleFactory(row);
        bullets.particleCount = 16;
        engine->bullets = &bullets;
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
        engine->bullets = nullptr;
        BattleFixture::TearDown();
    }

    // Column x solid from top(x) down; installs the terrain in the Engine.
    void SetGround(const std::function<int(int)>& top) {
        FillGround(terrain, kWidth, kHeight, top);
        engine->terrain = &terrain;
    }

    // A plain avatar with its feet at (x, y) as given (not settled on the
    // ground), added to the Engine's list.
    Avatar* AddAvatar(int x, int y) {
        CombatantSetup s = BattleStage::PlainCombatant(x, y, true, 0);
        Avatar* a = new Avatar();
        a->Init(avatars.count, &s);
        a->x = x;
        a->y = y;
        avatars.avatars[avatars.count++] = a;
        engine->avatars = &avatars;
        return a;
    }

    ScriptedLcg scripted;
    AbilityTable abilities{kAbilityMana + 1};  // installed as g_abilityManager
    BulletManager bullets;                     // its particle rows only
    WorldGraphics graphics;
    Terrain terrain;
    AvatarList avatars;
};

#endif
