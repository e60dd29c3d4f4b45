// The demo archive's bullets: every definition loads, flies over a flat
// ground to its end (hits, lingering trails and sub-bullets included) and
// draws; every family's kinds are made; every image a text table names is
// stored.
#include <set>
#include <sstream>
#include <typeinfo>

#include "bullet_fixture.h"
#include "game/effects/effect_manager.h"
#include "library/resource_manager.h"

namespace {

// Runs against the stored demo archive in place of the fixture's hand-made one, so a failure here
// can come from the data as well as from the code.
class DemoBulletsTest : public BulletFixture {
protected:
    void SetUp() override {
        BulletFixture::SetUp();
        demo = std::make_unique<ArchiveResourceManager>((std::string(ZARKEL_DEMO_DIR) + "/data").c_str());
        demo->Open();
        // The global is a bare pointer, and demo keeps the ownership.
        g_resourceManager = demo.get();
        engine->worldWidth = 1000;
        engine->worldHeight = 500;
        engine->wind = 20;
    }
    void TearDown() override {
        // The effect manager is a local of the test and is already gone here, so the pointer is
        // dropped before the base class tears down.
        engine->effects = nullptr;
        BulletFixture::TearDown();
    }
    std::unique_ptr<ArchiveResourceManager> demo;
};

TEST_F(DemoBulletsTest, EveryDefinitionFliesToItsEnd) {
    MakeTerrain([](int, int y) { return y >= 400; });
    Avatar* shooter = AddAvatar(710, 399);
    shooter->markX = 500;
    shooter->markY = 399;
    EffectManager effects;
    effects.Load();
    engine->effects = &effects;
    BulletManager manager;
    manager.Load();
    engine->bullets = &manager;
    ASSERT_GE(manager.definitionCount, 12);
    std::set<std::string> kinds;
    for (int d = 0; d < manager.definitionCount; d++) {
        Bullet* b = manager.Fire(shooter, d, 200, 300, 120, Angle(45));
        ASSERT_NE(b, nullptr) << d;
        int frames = 0;
        // Sub-bullets and fading trails count as well, so the loop ends when the whole family of a
        // shot is gone. The limit of 1000 frames catches a definition that never ends.
        while (manager.Count() > 0 && frames < 1000) {
            for (int i = 0; i < manager.Count(); i++) {
                Bullet* live = manager.Get(i);
                // typeid of the dereferenced pointer gives the concrete class. Kinds are collected
                // before UpdateAll, which may delete the bullets.
                kinds.insert(typeid(*live->animator).name());
                kinds.insert(typeid(*live->movement).name());
                kinds.insert(typeid(*live->processor).name());
                for (int j = 0; j < live->trailCount; j++) kinds.insert(typeid(*live->trailParticles[j]).name());
            }
            manager.UpdateAll();
            effects.Update();
            manager.DrawAll(&screen);
            frames++;
        }
        EXPECT_EQ(manager.Count(), 0) << "definition " << d << " still flying after " << frames << " frames";
        manager.Clear();
        manager.Load();
    }
    // 2 animators, 8 movements, 9 particles, 4 processors.
    EXPECT_GE(kinds.size(), 23u);
    for (const std::string& load : images.loads) {
        // Each recorded load reads "kind name" with no extension, so the name is tried with every
        // extension in the list.
        std::istringstream words(load);
        std::string kind, name;
        words >> kind >> name;
        bool stored = false;
        for (const char* ext : {".psd", ".tga", ".bmp"}) stored |= demo->Exists((name + ext).c_str());
        EXPECT_TRUE(stored) << name;
    }
}

}  // namespace
