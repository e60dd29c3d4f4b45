// Pillars: the manager's capacity and turn countdown, each column's life over
// frames, the crossing test, what each kind does to a bullet, the tornado's
// catch and bounces, drawing, and the sprite files (lazy, overridable,
// refused when damaged).
#include <memory>
#include <string>

#include "game/base/fix_math.h"
#include "game/bullets/bullet_movements.h"
#include "game/bullets/pillars/world_fixture.h"

namespace {

// A sprite file of `frames` solid 64x64 frames and the given sequence.
DataWriter SpriteFile(int frames, std::initializer_list<int> sequence, DataForm form = DataForm::Binary) {
    DataWriter w(form);
    // The order written here is the order the reader expects: frame count, the frames, sequence
    // length, then the sequence entries, with counts and entries as 16-bit values. Both counts can
    // be set to disagree with the rest, which the damaged-file cases use.
    w.U16(static_cast<uint16_t>(frames));
    DataPicture p = SolidPicture(64, 64);
    for (int i = 0; i < frames; ++i) w.Image(&p, "pillar_frame");
    w.U16(static_cast<uint16_t>(sequence.size()));
    for (int s : sequence) w.U16(static_cast<uint16_t>(s));
    return w;
}

class PillarTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The sequence repeats frame 1, so it has three entries over two frames: a column's
        // counter runs 0, 1, 2 and wraps at the sequence length, not at the frame count.
        resources.Add("e-data/pillar_tornado", SpriteFile(2, {0, 1, 1}));
        resources.Add("e-data/pillar_thunder", SpriteFile(1, {0}));
        resources.Add("e-data/pillar_force", SpriteFile(3, {2, 1, 0, 1}));
        // Load must come after the files are added, because it settles which file name each
        // factory uses. It does not read the sprites yet.
        manager.Load();
        // A ballistic movement finds the columns through the Engine, not through this fixture.
        // WorldFixture's TearDown clears the pointer again.
        engine->pillars = &manager;
    }

    // Runs frames until the pillar list is empty or `limit` passes.
    int FramesUntilEmpty(int limit) {
        // The count includes the Update that removed the last pillar, so a column at fade 30 gives
        // 30.
        for (int n = 1; n <= limit; ++n) {
            manager.Update();
            if (manager.Count() == 0) return n;
        }
        return -1;
    }

    PillarManager manager;
};

TEST_F(PillarTest, IgnoresSpawnAtCapacityAndUnknownKinds) {
    for (int i = 0; i < PillarManager::Capacity(); ++i) manager.Spawn(i % 3, 10 * i, 20, 3);
    EXPECT_EQ(manager.Count(), 32);
    // Holding the last pointer shows that a spawn into a full list is dropped: it neither grows
    // the list nor replaces the newest pillar.
    Pillar* last = manager.pillars[31];
    manager.Spawn(0, 5, 20, 3);
    EXPECT_EQ(manager.Count(), 32);
    EXPECT_EQ(manager.pillars[31], last);

    // A second, empty manager is needed here. The first one is full, so it would refuse kinds 3
    // and -1 for lack of room and prove nothing about the kind check.
    PillarManager other;
    other.Load();
    other.Spawn(3, 0, 20, 1);
    other.Spawn(-1, 0, 20, 1);
    EXPECT_EQ(other.Count(), 0);
}

TEST_F(PillarTest, FadesInCountsTurnEndsAndFadesOut) {
    // A column given n turns starts to fade out at the n-th turn end, so n - 1 of them leave it
    // standing. Zero turns act like one: the first turn end already finishes the column.
    struct Case {
        int turns;
        int turnEndsBeforeFadeOut;  // turn ends that leave it active
    } cases[] = {{2, 1}, {3, 2}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turns);
        manager.Spawn(PillarManager::kThunder, 100, 20, c.turns);
        Pillar* p = manager.pillars[0];
        // Fade climbs by one per frame from 0 to 31. The manager is busy at fades 0 to 30 and idle
        // once 31 is reached, which is why the busy check stands before the Update.
        for (int f = 1; f <= 31; ++f) {
            EXPECT_TRUE(manager.IsBusy()) << f;
            manager.Update();
            EXPECT_EQ(p->fade, f);
        }
        EXPECT_FALSE(manager.IsBusy());
        for (int t = 0; t < c.turnEndsBeforeFadeOut; ++t) {
            // MarkTurnEnded only leaves a mark, and the next Update takes one turn off and uses
            // the mark up. With three turns the counter reads 2 and then 1 in this loop.
            manager.MarkTurnEnded();
            manager.Update();
            EXPECT_EQ(p->active, 1);
            EXPECT_EQ(manager.turnsLeft[0], c.turns - 1 - t);
            EXPECT_FALSE(manager.IsBusy());
            manager.Update();  // frames between turn ends do not count
            EXPECT_EQ(p->active, 1);
        }
        // The last turn end works within a single Update: the column turns inactive and its fade
        // already drops from 31 to 30.
        manager.MarkTurnEnded();
        manager.Update();
        EXPECT_EQ(p->active, 0);
        EXPECT_EQ(p->fade, 30);
        EXPECT_TRUE(manager.IsBusy());
        // Thirty more frames take the fade from 30 to 0, and the column leaves the list in the
        // same frame that reaches 0.
        EXPECT_EQ(FramesUntilEmpty(100), 30);
        EXPECT_FALSE(manager.IsBusy());
    }
}

TEST_F(PillarTest, KeepsSurvivorsInOrderWhenOneDies) {
    // The two columns with one turn sit at indexes 0 and 2, so removing them must close gaps both
    // before and between the survivors. The turn counters are kept in a parallel array and have to
    // move along with the pillars.
    manager.Spawn(0, 10, 20, 1);
    manager.Spawn(1, 20, 20, 5);
    manager.Spawn(2, 30, 20, 1);
    manager.Spawn(1, 40, 20, 5);
    for (int f = 0; f < 31; ++f) manager.Update();
    manager.MarkTurnEnded();
    // The first of these frames handles the turn end and brings the fade to 30; the other thirty
    // bring it to 0. One frame fewer would leave all four columns in the list.
    for (int f = 0; f < 31; ++f) manager.Update();
    ASSERT_EQ(manager.Count(), 2);
    EXPECT_EQ(manager.pillars[0]->x, 20);
    EXPECT_EQ(manager.pillars[1]->x, 40);
    EXPECT_EQ(manager.turnsLeft[0], 4);
    EXPECT_EQ(manager.turnsLeft[1], 4);
}

TEST_F(PillarTest, SequenceCounterWraps) {
    // The force sequence has four entries, so the fourth Update takes the counter from 3 back to
    // 0.
    manager.Spawn(PillarManager::kForce, 100, 30, 2);
    Pillar* p = manager.pillars[0];
    int seen[6];
    for (int& s : seen) {
        manager.Update();
        s = p->counter;
    }
    EXPECT_EQ(std::vector<int>(seen, seen + 6), (std::vector<int>{1, 2, 3, 0, 1, 2}));
}

TEST_F(PillarTest, ColumnCrossingTest) {
    // x 110, width 20: the column is [100, 120).
    struct Case {
        int x0, x1;
        bool crosses;
    } cases[] = {{95, 99, false}, {95, 100, true},   {120, 123, false}, {119, 125, true},
                 {130, 90, true}, {125, 121, false}, {105, 110, true},  {99, 99, false}};
    manager.Spawn(PillarManager::kThunder, 110, 20, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x0) + " -> " + std::to_string(c.x1));
        // Thunder turns state 1 into 6, which serves as the sign of a crossing. The change lasts,
        // so a used bullet could not show a miss in the next case.
        auto b = MakeBullet(1);
        // The heights lie far outside the world on purpose: a column has no top or bottom, and x
        // alone decides.
        manager.ApplyToBullet(c.x0, -500, c.x1, 900, b.get());
        EXPECT_EQ(b->elementState, c.crosses ? 6 : 1);
    }
}

TEST_F(PillarTest, ElementChangesByKind) {
    struct Case {
        int kind, before, after;
        std::vector<int> trail, effect;
    } cases[] = {
        {1, 1, 6, {}, {11, 12}}, {1, 4, 6, {}, {11, 12}}, {1, 3, 8, {}, {11, 12}}, {1, 6, 6, {}, {}},
        {1, 0, 0, {}, {}},       {2, 1, 7, {}, {13, 14}}, {2, 3, 7, {}, {13, 14}}, {2, 4, 9, {}, {13, 14}},
        {2, 2, 2, {}, {}},       {2, 7, 7, {}, {}},       {0, 2, 5, {2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " state " + std::to_string(c.before));
        // With a manager of its own, each case meets exactly one column, [45, 55), and the step
        // from 40 to 60 passes over it.
        PillarManager m;
        m.Load();
        m.Spawn(c.kind, 50, 10, 1);
        auto b = MakeBullet(c.before);
        m.ApplyToBullet(40, 0, 60, 0, b.get());
        EXPECT_EQ(b->elementState, c.after);
        EXPECT_EQ(ParticleRows(b->trailParticles, b->trailCount), c.trail);
        EXPECT_EQ(ParticleRows(b->effectParticles, b->effectCount), c.effect);
        // This matters for kind 0: the step that turns state 2 into 5 does not also catch the
        // bullet.
        EXPECT_EQ(Caught(b.get()), nullptr);
    }
}

TEST_F(PillarTest, ParticlesBeyondTheBulletsListsOrTheCatalogueAreDropped) {
    // Thunder adds rows 11 and 12. With 12 rows the last valid one is 11, so row 12 is skipped
    // while the element change still goes through.
    bullets.particleCount = 12;  // rows 12 .. 14 missing
    manager.Spawn(PillarManager::kThunder, 50, 40, 1);
    auto b = MakeBullet(1);
    manager.ApplyToBullet(40, 0, 41, 0, b.get());
    EXPECT_EQ(b->elementState, 6);
    EXPECT_EQ(ParticleRows(b->effectParticles, b->effectCount), std::vector<int>{11});
    // The effect list holds two: a third change drops its particles.
    b->elementState = 1;
    // With the catalogue whole again, the second change offers rows 11 and 12 but finds one free
    // slot, so row 11 goes in and row 12 is dropped. That gives 11 twice.
    bullets.particleCount = 16;
    manager.ApplyToBullet(40, 0, 41, 0, b.get());
    b->elementState = 1;
    manager.ApplyToBullet(40, 0, 41, 0, b.get());
    EXPECT_EQ(ParticleRows(b->effectParticles, b->effectCount), (std::vector<int>{11, 11}));
}

TEST_F(PillarTest, ThunderLeavesItsOwnStateOnLaterSteps) {
    manager.Spawn(PillarManager::kThunder, 50, 40, 1);
    auto b = MakeBullet(1);
    // All three steps lie inside [30, 70). The first changes the state to 6, and thunder leaves 6
    // alone, so the particles are added once and not once per step.
    for (int step = 0; step < 3; ++step) manager.ApplyToBullet(40 + step, 0, 41 + step, 0, b.get());
    EXPECT_EQ(b->elementState, 6);
    EXPECT_EQ(ParticleRows(b->effectParticles, b->effectCount), (std::vector<int>{11, 12}));
}

TEST_F(PillarTest, TornadoChargesStateTwoThenCatchesOnTheNextStep) {
    manager.Spawn(PillarManager::kTornado, 100, 40, 2);  // walls 80 .. 120
    // The movement keeps its position in 1/256 pixel, while ApplyToBullet takes whole pixels,
    // hence the factor 256 here and plain numbers below.
    auto b = MakeBullet(2, 85 * 256, 50 * 256, 1000, 0);
    BulletMovement* own = b->movement;
    manager.ApplyToBullet(78, 50, 85, 50, b.get());
    EXPECT_EQ(b->elementState, 5);
    EXPECT_EQ(ParticleRows(b->trailParticles, b->trailCount), std::vector<int>{2});
    EXPECT_EQ(Caught(b.get()), nullptr);

    // The catch draws a number below 6 and adds one, so the scripted 3 gives four bounces and the
    // possible range is 1 to 6. A single recorded bound also shows that the charging step drew
    // nothing from the battle's generator.
    scripted.script = {3};
    manager.ApplyToBullet(85, 50, 89, 50, b.get());
    PillarBounceMovement* m = Caught(b.get());
    ASSERT_NE(m, nullptr);
    // The bullet's own movement is set aside, not lost, because it has to take over again when the
    // column lets the bullet go.
    EXPECT_EQ(b->stashedMovement, own);
    EXPECT_EQ(scripted.bounds, std::vector<uint32>{6});
    EXPECT_EQ(m->bouncesLeft, 4);
    EXPECT_EQ(m->leftWall, 80 * 256);
    EXPECT_EQ(m->rightWall, 120 * 256);
    EXPECT_EQ(m->x, 85 * 256);
    EXPECT_EQ(m->y, 50 * 256);
    EXPECT_TRUE(m->IsVisible());
    EXPECT_EQ(b->elementState, 5);
}

TEST_F(PillarTest, CaughtBulletSpeed) {
    struct Case {
        int32 vx, vy;
        int32 expectVx, expectVy;
    } cases[] = {
        {4096, 0, 5120, 0},  // fast: five quarters of its velocity
        {-3000, 1000, -3750, 1250},
        {2000, 0, 2560, 0},  // slow: 2560 along its whole-degree direction
        {0, -2000, 0, -2560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vx) + "," + std::to_string(c.vy));
        PillarManager m;
        m.Load();
        m.Spawn(PillarManager::kTornado, 100, 40, 1);
        // State 1 has nothing to charge, so the first step into the tornado catches the bullet at
        // once.
        auto b = MakeBullet(1, 100 * 256, 40 * 256, c.vx, c.vy);
        m.ApplyToBullet(99, 40, 100, 40, b.get());
        ASSERT_NE(Caught(b.get()), nullptr);
        EXPECT_EQ(Caught(b.get())->vx, c.expectVx);
        EXPECT_EQ(Caught(b.get())->vy, c.expectVy);
    }
    // An oblique slow shot keeps its direction to the whole degree.
    PillarManager m;
    m.Load();
    m.Spawn(PillarManager::kTornado, 100, 40, 1);
    auto b = MakeBullet(1, 100 * 256, 0, 1200, -900);
    m.ApplyToBullet(99, 0, 100, 0, b.get());
    ASSERT_NE(Caught(b.get()), nullptr);
    // The expected values go through the whole-degree angle. Scaling (1200, -900) straight to
    // length 2560 would give (2048, -1536), which differs slightly. NegSin is used because y grows
    // downwards.
    int a = FixMath::Atan2(1200, -900);
    EXPECT_EQ(Caught(b.get())->vx, FixMath::Cos(a) * 2560 / 65536);
    EXPECT_EQ(Caught(b.get())->vy, FixMath::NegSin(a) * 2560 / 65536);
}

TEST(PillarBounce, BounceStep) {
    struct Case {
        int32 x, bounces;
        int stay;
        int32 expectX, expectBounces, expectVx, expectVisible;
    } cases[] = {
        // 3 units beyond the right wall with one bounce left: 5 inside it.
        {1000 + 3, 1, 1, 995, 0, -300, 0},   {500 - 10, 1, 1, 510, 0, -300, 0},   // below the left wall: mirrored
        {700, 0, 1, 700, 0, 300, 1},                                              // inside: stays, nothing changes
        {1000, 0, 0, 1000, 0, 300, 1},                                            // no bounce left and outside: leaves
        {1000 + 3, -1, 0, 1003, -1, 300, 1}, {1000 + 600, 3, 1, 602, 1, 300, 1},  // folded twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The right wall itself counts as outside, and its fold is 2 * 1000 - x - 2, so 1003
        // becomes 995. From 1600 the first fold gives 398 and the left wall mirrors that to 602.
        // Each fold uses a bounce, reverses vx and toggles visibility, so two folds restore both.
        PillarBounceMovement m(500, 1000, c.bounces, c.x, 0, 300, 0);
        EXPECT_EQ(m.BounceStep(), c.stay);
        EXPECT_EQ(m.x, c.expectX);
        EXPECT_EQ(m.bouncesLeft, c.expectBounces);
        EXPECT_EQ(m.vx, c.expectVx);
        EXPECT_EQ(m.visible, c.expectVisible);
    }
}

TEST(PillarBounce, ColumnWithoutWidthLetsTheBulletGo) {
    // Between equal walls no position is inside, so folding could never succeed. The step has to
    // give up although four bounces are left.
    PillarBounceMovement m(500, 500, 4, 600, 0, 300, 0);
    EXPECT_EQ(m.BounceStep(), 0);
}

TEST_F(PillarTest, CaughtBulletFliesWithoutGravityAndIsReleased) {
    auto b = MakeBullet(1);
    BulletMovement* own = b->movement;
    // Walls at 80 and 120, one bounce, and a start in the middle at 10 pixels right and 2 down per
    // frame.
    b->ReplaceMovement(new PillarBounceMovement(80 * 256, 120 * 256, 1, 100 * 256, 40 * 256, 2560, 512));
    int frames = 0;
    // The movement is read from the bullet again in each round because the release swaps it inside
    // Update. The limit of 100 keeps a bullet that is never released from hanging the test.
    while (b->movement != own && frames < 100) {
        EXPECT_EQ(b->movement->Update(b.get()), 0);
        ++frames;
    }
    // Right wall after 2 frames, back across the column and out on the left:
    // its own movement flies on from there with the caught velocity.
    ASSERT_EQ(b->movement, own);
    EXPECT_EQ(b->stashedMovement, nullptr);
    EXPECT_LT(own->x, 80 * 256);
    EXPECT_EQ(own->vx, -2560);
    EXPECT_EQ(own->vy, 512);  // no gravity, no wind
    EXPECT_EQ(own->y, 40 * 256 + 512 * frames);
}

TEST_F(PillarTest, CaughtBulletStopsOnTheGround) {
    SetGround([](int) { return 60; });
    auto b = MakeBullet(1);
    auto* m = new PillarBounceMovement(80 * 256, 120 * 256, 3, 100 * 256, 50 * 256, 0, 1024);
    b->ReplaceMovement(m);
    EXPECT_EQ(m->Update(b.get()), 0);  // 54
    EXPECT_EQ(m->Update(b.get()), 0);  // 58
    EXPECT_EQ(m->Update(b.get()), 1);  // 62: the ground at 60
    EXPECT_EQ(m->x, 100 * 256);
    // The step overshoots to 62, and the hit puts the bullet back on the surface row. Column walls
    // play no part here since vx is 0.
    EXPECT_EQ(m->y, 60 * 256);
    // Landing is not a release: the bullet still has its bounce movement when it hits.
    EXPECT_EQ(b->movement, m);
}

// A real flight: the ballistic movement reports its steps to the battle's
// pillars.
TEST_F(PillarTest, BallisticShotCrossingAColumnIsChanged) {
    manager.Spawn(PillarManager::kForce, 150, 20, 2);  // [140, 160)
    auto* flight = new BallisticMovement(0, 0);
    flight->x = 100 * 256;
    flight->y = 50 * 256;
    flight->vx = 8 * 256;
    Bullet b(nullptr, flight, nullptr, nullptr, nullptr, 4, 100, 1, -1, -1);
    std::vector<int> states;
    for (int f = 0; f < 10; ++f) {
        // Nothing here calls ApplyToBullet: the movement does so itself through the Engine. Later
        // steps inside the column leave state 9 unchanged, so the effect particles appear once.
        flight->Update(&b);
        states.push_back(b.elementState);
    }
    // Steps end at 108, 116, ..., 140 (the fifth): the column turns 4 into 9.
    EXPECT_EQ(states, (std::vector<int>{4, 4, 4, 4, 9, 9, 9, 9, 9, 9}));
    EXPECT_EQ(ParticleRows(b.effectParticles, b.effectCount), (std::vector<int>{13, 14}));
}

TEST_F(PillarTest, DrawsScaledSquaresDownTheView) {
    engine->viewX = 10;
    engine->viewY = 20;
    engine->cameraX = 50;
    engine->cameraY = 70;                                // view rows 70 .. 220
    manager.Spawn(PillarManager::kTornado, 120, 30, 2);  // draw size 64
    for (int f = 0; f < 4; ++f) manager.Update();        // fade 4, counter 4 % 3 = 1
    manager.Draw(&graphics);
    // Squares are laid on multiples of 64 from the top of the world, not from the camera. The next
    // one would start at 256, below the view's end at 220.
    ASSERT_EQ(graphics.scaled.size(), 3u);  // rows 64, 128, 192 meet the view; row 0 ends at 64
    int ys[] = {64, 128, 192};
    Image* frame1 = manager.pillars[0]->factory->frames[1];
    for (int i = 0; i < 3; ++i) {
        const ScaleCall& c = graphics.scaled[static_cast<size_t>(i)];
        EXPECT_EQ(c.image, frame1);
        EXPECT_EQ(c.source.x, 0);
        EXPECT_EQ(c.source.width, 64);
        EXPECT_EQ(c.source.height, 64);
        // World to screen is view origin plus world position minus camera, with the square centred
        // on the column: 10 + 88 - 50 = 48.
        EXPECT_EQ(c.destination.x, 10 + (120 - 32) - 50);
        EXPECT_EQ(c.destination.y, 20 + ys[i] - 70);
        EXPECT_EQ(c.destination.width, 64);
        EXPECT_EQ(c.destination.height, 64);
        // The fade fills the top five bits of the colour, so alpha is eight times the fade: 32 at
        // fade 4 and 248 at the full 31.
        EXPECT_EQ(c.colour, (4u << 27) | 0x00FFFFFFu);
    }
    EXPECT_EQ(graphics.acquires, graphics.unacquires);
}

TEST_F(PillarTest, DrawsNothingBesideTheViewOrWithoutWidth) {
    engine->cameraX = 200;         // view columns 200 .. 400
    manager.Spawn(0, 168, 30, 2);  // 136 .. 200: just left of the view
    manager.Spawn(0, 432, 30, 2);  // 400 .. 464: just right of it
    manager.Spawn(0, 300, 0, 2);   // no width
    manager.Spawn(0, 169, 30, 2);  // 137 .. 201: one column inside
    // No Update has run, so the fade is still 0. Draw passes such a column on all the same and
    // leaves it to the alpha to hide it.
    manager.Draw(&graphics);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(graphics.scaled.empty());
    for (const ScaleCall& c : graphics.scaled) EXPECT_EQ(c.destination.x, 137 - 200);
}

TEST_F(PillarTest, ReadsEachSpriteFileOnceOnFirstSpawn) {
    // SetUp has already called Load, so a file is opened by the first spawn of its kind and not
    // before.
    EXPECT_EQ(resources.opens.size(), 0u);
    manager.Spawn(0, 10, 20, 1);
    manager.Spawn(0, 30, 20, 1);
    EXPECT_EQ(resources.opens["e-data/pillar_tornado.bin"], 1);
    EXPECT_EQ(resources.opens.count("e-data/pillar_thunder.bin"), 0u);
    // The acquired count is back at 0: the file's data is given back once the sprites are built.
    EXPECT_EQ(resources.acquired, 0);
    for (const auto& image : images.images) EXPECT_EQ(image->group, 7);
}

TEST_F(PillarTest, TornadoAndThunderFilesCanBeOverridden) {
    resources.Add("8-pillar/pillar_tornado", SpriteFile(1, {0}));
    resources.Add("8-pillar/pillar_thunder", SpriteFile(1, {0}));
    resources.Add("8-pillar/pillar_force", SpriteFile(1, {0}));
    PillarManager m;
    m.Load();
    EXPECT_STREQ(static_cast<PillarSpriteFactory*>(m.factories[0])->name.Text(), "8-pillar/pillar_tornado");
    EXPECT_STREQ(static_cast<PillarSpriteFactory*>(m.factories[1])->name.Text(), "8-pillar/pillar_thunder");
    EXPECT_STREQ(static_cast<PillarSpriteFactory*>(m.factories[2])->name.Text(), "e-data/pillar_force");
    // The fixture's manager was loaded before the overrides were added and keeps its old name, so
    // an override has to exist when Load runs.
    EXPECT_STREQ(static_cast<PillarSpriteFactory*>(manager.factories[0])->name.Text(), "e-data/pillar_tornado");
}

TEST_F(PillarTest, RefusesDamagedSpriteFiles) {
    struct Case {
        const char* what;
        DataWriter file;
    } cases[] = {
        {"no sequence", SpriteFile(2, {})},
        {"entry beyond the frames", SpriteFile(2, {0, 2})},
        {"no frames", SpriteFile(0, {0})},
        {"count beyond the file",
         [] {
             DataWriter w(DataForm::Binary);
             w.U16(40000);
             return w;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing first leaves the damaged file as the only one, so no other file can satisfy the
        // spawn.
        resources.files.clear();
        resources.Add("e-data/pillar_force", c.file);
        PillarManager m;
        m.Load();
        try {
            // The error comes from Spawn and not from Load, since the file is read here. No pillar
            // may stay in the list and the file must be given back even though the read fails.
            m.Spawn(PillarManager::kForce, 10, 10, 1);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Invalid data (e-data/pillar_force)");
        }
        EXPECT_EQ(m.Count(), 0);
        EXPECT_EQ(resources.acquired, 0);
    }
}

TEST_F(PillarTest, ClearDeletesPillarsAndFactories) {
    manager.Spawn(0, 10, 20, 1);
    // Clear drops the factories as well, so the manager needs another Load before it can spawn
    // again.
    manager.Clear();
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_EQ(manager.factoryCount, 0);
    manager.Spawn(0, 10, 20, 1);  // no factories: ignored
    EXPECT_EQ(manager.Count(), 0);
}

// The demo archive's pillar files load and every kind stands and draws.
TEST_F(PillarTest, DemoPillarsLoadAndDraw) {
    ArchiveResourceManager archive((std::string(ZARKEL_DEMO_DIR) + "/data").c_str());
    archive.Open();
    g_resourceManager = &archive;
    PillarManager m;
    m.Load();
    EXPECT_STREQ(static_cast<PillarSpriteFactory*>(m.factories[1])->name.Text(), "8-pillar/pillar_thunder");
    // The centres 60, 120 and 180 put each 64-wide column at least partly into the 200-wide view.
    // Rows 0, 64 and 128 meet its height of 150.
    for (int kind = 0; kind < 3; ++kind) m.Spawn(kind, 60 + 60 * kind, 30, 1);
    for (int f = 0; f < 10; ++f) m.Update();
    m.Draw(&graphics);
    EXPECT_EQ(graphics.scaled.size(), 9u);  // three squares of 64 per column
    for (const auto& image : images.images) EXPECT_EQ(image->group, 7);
    m.Clear();
    archive.Close();
}

}  // namespace
