// Bullet processors: explosion radii by hit, the split's fan of children
// (random draws in order, what a pillar gave the parent), the spawn's modes.
#include "bullet_fixture.h"
#include "game/bullets/bullet_particles.h"
#include "game/bullets/bullet_processors.h"
#include "game/bullets/obstacle.h"
#include "game/bullets/pillar.h"

namespace {

// Runs bullet processors directly on hand-made hits and compares craters, children, effects,
// pillars and obstacles with expected values. These numbers serve as both bullet definition and
// processor row, so their order has to match the rows SetUp adds. SetUp writes the catalogues to
// the archive, loads the managers and connects them to the engine; Hit then creates a parent, sets
// its hit state and calls its processor without a flight. The parent is bullet 0, so its children
// start at 1. For random results a reference generator repeats the draws, which works only if it
// makes them in the processor's order.
enum Proc {
    kExplode = 1,
    kExplodeShrinking = 2,
    kExplodeNothing = 3,
    kSplit = 4,
    kSubBullets = 5,
    kRain = 6,
    kPillar = 7,
    kObstacle = 8
};

class ProcessorTest : public BulletFixture {
protected:
    void SetUp() override {
        BulletFixture::SetUp();
        // Appended entries are expected to become row 1, behind a row 0 already in the catalogue;
        // the definitions below name movement row 1, and a later test asks for particle row 1.
        cat.movements.push_back({1, "flat"});
        cat.particles.push_back({5, "silent"});
        archive.AddValues("flat", {0, 0});
        archive.Add("silent", FrameFile({{4, 4}}, {0}, {}));
        // The first two values are the blast radii. An explosion follows them with its mode, the
        // number of effects and their rows, so explode names effect row 0 twice. For a spawn the
        // third value picks the mode: 0 sub-bullets, 1 rain, 2 pillar, 3 obstacle.
        const std::vector<std::pair<std::string, std::vector<int>>> processors = {
            {"explode", {40, 20, 0, 2, 0, 0}},
            {"shrink", {40, 20, 1, 1, 0}},
            {"nothing", {40, 20, 2, 1, 0}},
            {"split", {0, 0, 3, 0, 0, 0, 1, 0}},
            {"sub", {5, 6, 0, 0, 0, 2, 0, 0, 0}},
            {"rain", {0, 0, 1, 50, 3, 5, 0, 0, 0, 0, 0, 0}},
            {"pillar", {0, 0, 2, 3, 0, 1, PillarManager::kForce, 0}},
            {"obstacle", {0, 0, 3, 0, 0, 1, 4, 0}},
        };
        for (auto& p : processors) {
            // The number stored is the processor kind: 1 for the three explosions, 2 for the split
            // and 3 for the four spawns.
            cat.processors.push_back({p.first == "explode" || p.first == "shrink" || p.first == "nothing" ? 1
                                      : p.first == "split"                                                ? 2
                                                                                                          : 3,
                                      p.first});
            DataWriter w(DataForm::Text);
            for (int v : p.second) w.U16(static_cast<uint16_t>(v));
            archive.Add(p.first, w);
        }
        // Definition 0: the child, 1..8: a parent with processor row d.
        cat.definitions.push_back({0, 1, 0, 0, 2, 7, 1, -1, -1});
        // The fifth value is the element state: 3 for a parent and 2 for the child, so a test can
        // tell whose state a child carries.
        for (int d = 1; d <= 8; d++) cat.definitions.push_back({0, 1, 0, d, 3, 8, 3, -1, -1});
        // The effect catalogue: row 0 an inert effect.
        DataWriter fx(DataForm::Text);
        fx.U16(1);
        fx.U16(2);
        fx.String("-");
        archive.Add("e-data/effect", fx);
        effects.Load();
        engine->effects = &effects;
        // The catalogue files must be in the archive before the manager loads them.
        cat.WriteTo(archive.files);
        manager.Load();
        engine->bullets = &manager;
        // The battle's pillars (the force column's sprites: one frame) and
        // obstacles (five rows; the last records what it makes).
        DataWriter force(DataForm::Binary);
        force.U16(1);
        DataPicture frame = SolidPicture(2, 2);
        force.Image(&frame, "");
        force.U16(1);
        force.U16(0);
        archive.Add("e-data/pillar_force", force);
        pillars.Load();
        engine->pillars = &pillars;
        DataWriter rows(DataForm::Text);
        rows.U16(5);
        for (int i = 0; i < 5; i++) {
            rows.U16(0);
            rows.String("-");
        }
        archive.Add("e-data/obstacle", rows);
        obstacles.Load();
        // The loaded factory is deleted because its slot is overwritten. Row 4 is the one the
        // obstacle processor's values name.
        delete obstacles.factories[4];
        obstacles.factories[4] = &madeObstacles;
        engine->obstacles = &obstacles;
        SolidGround();
        owner = AddAvatar(5, 490, 0, true);
    }
    void TearDown() override {
        // The slot points at a fixture member, not at a heap object, so it is cleared before the
        // obstacle manager is destroyed and could delete it.
        obstacles.factories[4] = nullptr;
        engine->effects = nullptr;
        engine->pillars = nullptr;
        engine->obstacles = nullptr;
        BulletFixture::TearDown();
    }
    // Ground everywhere, so that a blast leaves its crater; its debris effect
    // is a row without a factory, so only the processors' effects count.
    void SolidGround() {
        // Builds new terrain on each call, so a test can also use it to remove earlier craters.
        MakeTerrain([](int, int) { return true; });
        engine->terrain->debrisEffect = 999;
    }
    // Obstacle row 4: the places it was asked to make one at.
    class RecordingObstacleFactory : public ObstacleFactory {
    public:
        void Load() override {}
        Obstacle* Create(int x, int y) override {
            made.push_back({x, y});
            // The manager still needs a real obstacle to hold, since the test also checks its
            // count.
            return new ObstacleKind0();
        }
        std::vector<std::vector<int>> made;
    };
    // A parent at (px, py) with velocity (vx, vy) that has just made hit
    // number `hits` of kind `kind`.
    Bullet* Hit(int definition, int hits, int kind, int px = 300, int py = 200, int vx = 0, int vy = 256) {
        Bullet* b = manager.CreateBullet(owner, definition, px, py, vx, vy);
        // The hit is set by hand and no update runs, so the bullet is still exactly at (px, py)
        // when the processor reads its position.
        b->hits = hits;
        b->hitKind = kind;
        b->processor->Process(b);
        return b;
    }

    BulletCatalogues cat;
    EffectManager effects;
    BulletManager manager;
    PillarManager pillars;
    RecordingObstacleFactory madeObstacles;
    ObstacleManager obstacles;
    Avatar* owner = nullptr;       // fires every shot, far from the hits
    LcgRandomGenerator reference;  // the same draws as the battle's
};

TEST_F(ProcessorTest, ExplosionBlastsAvatarsThenEffects) {
    // With a horizontal radius of 40 the first avatar, 39 pixels to the right, is in reach and the
    // second, 41 to the left, is not.
    Avatar* near = AddAvatar(123 + 39, 60);  // body rows 14..60 across the centre row
    Avatar* beyond = AddAvatar(123 - 41, 60);
    Hit(kExplode, 1, kHitAvatar, 123, 45, 300, 400);
    EXPECT_EQ(Crater(123, 45), (std::vector<int>{40, 20}));
    EXPECT_LT(near->hp, 100) << "in reach";
    EXPECT_EQ(beyond->hp, 100);
    EXPECT_EQ(ControllerOf(owner)->shotHits, (std::vector<Avatar*>{near})) << "the hit record names the shooter";
    EXPECT_EQ(effects.Count(), 2) << "its two effects";
}

TEST_F(ProcessorTest, ShrinkingExplosionByHit) {
    // On terrain the radii go from 40, 20 to 30, 10 and then 20, 10, where they stay on the fourth
    // hit. A second hit on an avatar makes no blast, although a first one does.
    struct Case {
        int hits, kind;
        std::vector<int> radii;  // empty: no blast
    } cases[] = {
        {1, kHitAvatar, {40, 20}}, {2, kHitTerrain, {30, 10}}, {3, kHitTerrain, {20, 10}},
        {2, kHitAvatar, {}},       {4, kHitTerrain, {20, 10}},
    };
    int spawned = 0;
    for (const Case& c : cases) {
        // Without this the crater of the previous case would still be in the ground that Crater
        // measures.
        SolidGround();  // fresh ground for each hit
        Hit(kExplodeShrinking, c.hits, c.kind);
        EXPECT_EQ(Crater(300, 200), c.radii) << "hit " << c.hits;
        EXPECT_EQ(effects.Count(), ++spawned) << "effects spawn on every hit";
    }
}

TEST_F(ProcessorTest, ExplosionOfAnotherModeDoesNothing) {
    const int solid = SolidCells();
    // This row's mode is 2. It does list one effect, so the zero below shows that the mode also
    // holds back the effects.
    Hit(kExplodeNothing, 1, kHitTerrain);
    EXPECT_EQ(SolidCells(), solid);
    EXPECT_EQ(effects.Count(), 0);
}

TEST_F(ProcessorTest, SplitFansItsChildrenAroundTheParentsSpeed) {
    const int solid = SolidCells();
    Bullet* parent = Hit(kSplit, 1, kHitTerrain, 300, 200, 1536, 100);
    ASSERT_EQ(manager.Count(), 4);
    EXPECT_EQ(SolidCells(), solid) << "radii 0: no blast";
    EXPECT_EQ(effects.Count(), 1);
    for (int i = 0; i < 3; i++) {
        int r;
        do {
            // A draw of 0 is repeated, as that child would fly exactly like its parent. The
            // reference has to repeat it too, or the later children would be compared with the
            // wrong draws.
            r = static_cast<int>(reference.Next(512));
        } while (r == 0);
        Bullet* child = manager.Get(i + 1);
        // The sign alternates: children 0 and 2 are faster than the parent by their draw and child
        // 1 is slower. The vertical speed is copied unchanged.
        EXPECT_EQ(child->movement->vx, 1536 + (i % 2 ? -r : r)) << i;
        EXPECT_EQ(child->movement->vy, 100);
        EXPECT_EQ(child->movement->x, 300 * 256);
        EXPECT_EQ(child->elementState, 2) << "a parent state of 4 or below is not passed on";
        EXPECT_EQ(child->effectCount, 0);
    }
    (void)parent;
}

TEST_F(ProcessorTest, SplitWhileRisingMakesNoChildrenForGood) {
    // A vertical speed of -1 already counts as rising; other tests split at 0.
    Bullet* parent = Hit(kSplit, 1, kHitTerrain, 300, 200, 1536, -1);
    EXPECT_EQ(manager.Count(), 1);
    EXPECT_EQ(effects.Count(), 1) << "the sound and effects still come";
    // The parent now falls and is processed for a second hit, yet it stays alone: a split missed
    // on the first hit is not made up for later.
    parent->movement->vy = 500;
    parent->hits = 2;
    parent->processor->Process(parent);
    EXPECT_EQ(manager.Count(), 1);
}

TEST_F(ProcessorTest, SplitChildrenKeepWhatAPillarGaveTheParent) {
    Bullet* parent = manager.CreateBullet(nullptr, kSplit, 300, 200, 900, 0);
    // A state of 6 is above 4 and so replaces the child's own 2.
    parent->elementState = 6;
    // Rows 1 and 0 are added in this order so that the checks below also notice children that get
    // them the other way round.
    parent->AddEffectParticle(manager.CreateParticleById(1));
    parent->AddEffectParticle(manager.CreateParticleById(0));
    parent->hits = 1;
    parent->processor->Process(parent);
    ASSERT_EQ(manager.Count(), 4);
    for (int i = 1; i < 4; i++) {
        Bullet* child = manager.Get(i);
        EXPECT_EQ(child->elementState, 6);
        ASSERT_EQ(child->effectCount, 2);
        EXPECT_EQ(child->GetEffectParticle(0)->GetFactory(), manager.particleFactories[1]);
        EXPECT_EQ(child->GetEffectParticle(1)->GetFactory(), manager.particleFactories[0]);
        EXPECT_NE(child->GetEffectParticle(0), parent->GetEffectParticle(0)) << "new particles";
    }
}

TEST_F(ProcessorTest, SplitWithoutSpreadKeepsTheParentsSpeed) {
    // At a speed of 5 no spread is expected, and the split still has to finish rather than redraw
    // zeros for ever.
    Hit(kSplit, 1, kHitTerrain, 300, 200, 5, 0);
    ASSERT_EQ(manager.Count(), 4);
    for (int i = 1; i < 4; i++) EXPECT_EQ(manager.Get(i)->movement->vx, 5);
}

TEST_F(ProcessorTest, SplitChildrenBeyondCapacityAreSkipped) {
    // Thirty bullets and the parent make 31, so one of the three children fits and the count stops
    // at 32.
    for (int i = 0; i < 30; i++) manager.CreateBullet(nullptr, 0, 0, 100, 0, 0);
    Hit(kSplit, 1, kHitTerrain, 300, 200, 1536, 0);
    EXPECT_EQ(manager.Count(), 32);
}

TEST_F(ProcessorTest, SpawnMakesSubBulletsAtTheHitPoint) {
    // Unlike a split, both children take over the parent's exact speed, with no random part.
    Hit(kSubBullets, 1, kHitTerrain, 300, 200, 640, 320);
    EXPECT_EQ(Crater(300, 200), (std::vector<int>{5, 6}));
    ASSERT_EQ(manager.Count(), 3);
    for (int i = 1; i < 3; i++) {
        EXPECT_EQ(manager.Get(i)->movement->x, 300 * 256);
        EXPECT_EQ(manager.Get(i)->movement->y, 200 * 256);
        EXPECT_EQ(manager.Get(i)->movement->vx, 640);
        EXPECT_EQ(manager.Get(i)->movement->vy, 320);
    }
}

TEST_F(ProcessorTest, SpawnRainsFromTheTopOfTheWorld) {
    Hit(kRain, 1, kHitTerrain, 300, 200, 0, 1000);
    uint32 count;
    do {
        // Next(5) gives 0 to 4 and draws below 3 are repeated, so 3 or 4 bullets rain down.
        count = reference.Next(5);
    } while (count < 3);
    ASSERT_EQ(manager.Count(), 1 + static_cast<int>(count));
    for (uint32 i = 0; i < count; i++) {
        // Three draws per bullet in this order: sideways offset below 50, falling speed below the
        // parent's 1000, then the definition.
        int offset = static_cast<int>(reference.Next(50));
        int vy = static_cast<int>(reference.Next(1000));
        // All five entries name definition 0, so the result does not matter, but skipping the draw
        // would shift those of the next bullet.
        reference.Next(5);  // the definition
        Bullet* child = manager.Get(static_cast<int>(i) + 1);
        EXPECT_EQ(child->movement->x, (300 + (i % 2 ? -offset : offset)) * 256) << i;
        EXPECT_EQ(child->movement->y, 0);
        EXPECT_EQ(child->movement->vx, 0);
        EXPECT_EQ(child->movement->vy, vy);
    }
}

TEST_F(ProcessorTest, SpawnPlacesAPillarAndGlidesTheCameraToIt) {
    // Makes the world wide enough for a pillar at 1000 and a camera target of 600; it has to be
    // set before the hit.
    engine->worldWidth = 2000;
    Hit(kPillar, 1, kHitTerrain, 1000, 200);
    // Draws 0 to 96 give the narrow pillar and 97 to 127 the wide one, so 97 of 128 draws make it
    // 64 wide.
    int width = reference.Next(128) <= 96 ? 64 : 128;
    ASSERT_EQ(pillars.Count(), 1);
    EXPECT_EQ(pillars.pillars[0]->factory, pillars.factories[PillarManager::kForce]);
    EXPECT_EQ(pillars.pillars[0]->x, 1000);
    EXPECT_EQ(pillars.pillars[0]->width, width);
    // The 3 is the fourth value of the pillar row.
    EXPECT_EQ(pillars.turnsLeft[0], 3);
    EXPECT_EQ(engine->cameraTargetX, 1000 - 400);
}

TEST_F(ProcessorTest, SpawnCreatesAnObstacle) {
    Hit(kObstacle, 1, kHitTerrain, 321, 123);
    EXPECT_EQ(madeObstacles.made, (std::vector<std::vector<int>>{{321, 123}}));
    EXPECT_EQ(obstacles.Count(), 1);
}

TEST_F(BulletFixture, SpawnRefusesARainItCouldNeverCount) {
    // In the first case draws below 3 could never reach the minimum of 3, so the count would be
    // redrawn for ever. The second has a scatter of 0, and the third lists no pillar to choose
    // from.
    struct Case {
        const char* name;
        std::vector<int> values;
    } cases[] = {
        {"b not below the entry count", {0, 0, 1, 10, 3, 3, 0, 0, 0, 0}},
        {"no scatter", {0, 0, 1, 0, 1, 3, 0, 0, 0, 0}},
        {"pillar without an entry", {0, 0, 2, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        DataWriter w(DataForm::Text);
        for (int v : c.values) w.U16(static_cast<uint16_t>(v));
        archive.Add("spawn", w);
        SpawnProcessorFactory f("spawn");
        try {
            // Refusal has to come from Create, before any bullet could carry the processor; one
            // that is made anyway is freed before the failure is reported.
            delete f.Create();
            ADD_FAILURE() << c.name;
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Invalid data (spawn)") << c.name;
        }
    }
}

}  // namespace
