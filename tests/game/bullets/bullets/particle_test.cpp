// Bullet particles: each kind's life over frames (recording while the bullet
// flies, draining afterwards) and what it draws on a recording target.
#include "bullet_fixture.h"
#include "game/bullets/bullet_animators.h"
#include "game/bullets/bullet_movements.h"
#include "game/bullets/bullet_particles.h"
#include "game/bullets/bullet_processors.h"

namespace {

// Flies a bullet that carries one trail particle and checks, frame by frame, how many entries the
// particle holds, what it draws and when it counts as finished. A test usually writes the
// particle's settings into the archive, creates the particle through its factory and hands it to
// Make. Fly then runs the bullet's update, which moves the bullet and feeds the particle, and Draw
// returns the calls the particle alone makes. Finish has to come before the flights meant to drain
// a trail, because a bullet that has used up its hits stays alive while its particle is still
// active.
class ParticleTest : public BulletFixture {
protected:
    void SetUp() override {
        // The base set-up runs first because the image source used for the sprite belongs to that
        // fixture.
        BulletFixture::SetUp();
        sprite = images.CreateImage(16, 8, 0, 4);
        // The pivot (8, 4) is the centre of the 16x8 sprite; the afterimage test expects the 8
        // back in its draw calls.
        frame = {sprite, 8, 4};
    }
    // A bullet flying right at `speed` pixels per frame from (100, 200),
    // showing `sprite`, carrying `p` as its trail particle.
    Bullet* Make(BulletParticle* p, int speed = 2) {
        // Positions and speeds are in 256ths of a pixel, so a speed of 2 is stored as 512 and
        // moves the bullet from x 100 to 102 in one frame.
        auto* m = new BallisticMovement(0, 0);
        m->x = 100 * 256;
        m->y = 200 * 256;
        m->vx = speed * 256;
        // A second call replaces the bullet of the first, so a particle pointer from an earlier
        // Make must not be used afterwards.
        bullet = std::make_unique<Bullet>(new SpriteAnimator(1, &frame, 1, &zero), m, p, new NullProcessor(), nullptr,
                                          0, 0, 1, -1, -1);
        return bullet.get();
    }
    // Frames of flight: the bullet's own update (movement, then particles).
    void Fly(int frames) {
        for (int i = 0; i < frames; i++) bullet->Update();
    }
    // The flight ends as on a last hit.
    void Finish() { bullet->hits = bullet->maxHits; }
    std::vector<DrawCall> Draw(BulletParticle* p) {
        // Calls from an earlier draw are dropped, so the result can be counted and indexed from 0.
        screen.calls.clear();
        p->Draw(&screen);
        // A particle that acquires the target has to release it again before its Draw returns.
        EXPECT_FALSE(screen.acquired);
        return screen.calls;
    }
    void AddFrameFile(const std::string& name, const std::vector<std::pair<int, int>>& sizes,
                      const std::vector<int>& sequence, const std::vector<int64_t>& values) {
        archive.Add(name, FrameFile(sizes, sequence, values));
    }

    Image* sprite;
    BulletFrame frame;
    int32 zero = 0;
    // Declared last so that it is destroyed first, while frame and zero, whose addresses its
    // animator was given, still exist.
    std::unique_ptr<Bullet> bullet;
};

TEST_F(ParticleTest, AfterimagesFadeByOneStepPerOlderCopy) {
    DataWriter w(DataForm::Text);
    // The file holds a value count, then the start colour and the step taken off per older copy;
    // here the step lowers alpha by 0x20 and leaves the other channels alone.
    w.U16(2);
    w.U32(0xFF000000u);
    w.U32(0x20000000u);
    archive.Add("after", w);
    AfterimageParticleFactory f("after");
    auto* p = static_cast<AfterimageParticle*>(f.Create());
    Make(p);
    Fly(1);
    EXPECT_TRUE(Draw(p).empty()) << "the only entry lies under the bullet";
    // Four recordings in all, at 102, 104, 106 and 108. The newest lies under the bullet and is
    // left out, which leaves three copies.
    Fly(3);
    auto calls = Draw(p);
    ASSERT_EQ(calls.size(), 3u);
    const uint32 alphas[] = {0xFF, 0xDF, 0xBF};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(calls[i].colour >> 24, alphas[i]);
        EXPECT_EQ(calls[i].image, sprite);
        EXPECT_EQ(calls[i].kind, DrawCall::Rotate);
        EXPECT_EQ(calls[i].flags, 4u);
        EXPECT_EQ(calls[i].pivot.x, 8);
    }
    // Second newest first: the bullet is at 108, copies at 106, 104, 102.
    EXPECT_EQ(calls[0].destination.x, 106);
    EXPECT_EQ(calls[2].destination.x, 102);
    // 34 recordings overfill the ring, so the oldest have been overwritten; 15 remain and the
    // newest is again not drawn.
    Fly(30);
    EXPECT_EQ(p->ring.Count(), 15) << "a ring holds 15 entries";
    EXPECT_EQ(Draw(p).size(), 14u);
    // After the last hit: one entry drained per frame, active until empty.
    Finish();
    // The particle is checked before each flight: with one entry left it is still active, and the
    // 15th flight takes that entry away. The loop's frame hides the fixture member of the same
    // name.
    for (int frame = 1; frame <= 15; frame++) {
        EXPECT_TRUE(p->IsActive()) << frame;
        EXPECT_TRUE(bullet->IsAlive());
        Fly(1);
        EXPECT_EQ(p->ring.Count(), 15 - frame);
    }
    EXPECT_FALSE(p->IsActive());
    EXPECT_FALSE(bullet->IsAlive());
}

TEST_F(ParticleTest, AfterimagesOfABulletWithoutASpriteDrawNothing) {
    DataWriter w(DataForm::Text);
    w.U16(2);
    w.U32(0xFF000000u);
    w.U32(0x20000000u);
    archive.Add("after", w);
    AfterimageParticleFactory f("after");
    BulletParticle* p = f.Create();
    NullParticleFactory nulls;
    auto* m = new BallisticMovement(0, 0);
    m->vx = 256;
    // The null animator gives the particle no image to copy. The entries are still recorded, so
    // the particle is active and yet draws nothing.
    Bullet b(new NullAnimator(), m, p, new NullProcessor(), nullptr, 0, 0, 1, -1, -1);
    for (int i = 0; i < 5; i++) b.Update();
    EXPECT_TRUE(p->IsActive());
    EXPECT_TRUE(Draw(p).empty());
}

TEST_F(ParticleTest, RibbonWidensTowardsItsTailAndFadesAfterTheHit) {
    DataWriter w(DataForm::Binary);
    w.U16(4);
    w.U32(0xFF102030u);
    w.U32(0x10000000u);
    // After colour and step come the width and its growth per segment; with 6 and 1 the first
    // segment drawn is expected to have a half-width of 5.
    w.S32(6);
    w.S32(1);
    archive.Add("ribbon", w);
    RibbonParticleFactory f("ribbon");
    auto* p = static_cast<RibbonParticle*>(f.Create());
    Make(p, 4);
    // At 4 pixels per frame the points are 104, 108, 112 and 116, and four points give three
    // segments.
    Fly(4);
    auto calls = Draw(p);
    ASSERT_EQ(calls.size(), 3u);
    // Flying right, the path points back at 180 degrees; +90 from it points
    // down the screen, -90 up.
    const int halfWidths[] = {5, 6, 7};
    for (int i = 0; i < 3; i++) {
        const DrawCall& c = calls[i];
        // Five points make a closed outline: two at the newer end, two at the older end, and the
        // first one again.
        ASSERT_EQ(c.points.size(), 5u);
        EXPECT_EQ(c.colour, 0xFF102030u - 0x10000000u * i);
        if (i == 2) {
            // The very first entry is its own older point, with direction 0.
            EXPECT_EQ(c.points[0].x, 104);
            EXPECT_EQ(c.points[0].y, 200 - halfWidths[i]);
            // With direction 0 the two sides swap, so point 0 lies above the path at 200 - 7 = 193
            // and point 3 at 200 - 8 = 192.
            EXPECT_EQ(c.points[3].y, 200 - (halfWidths[i] + 1));
            continue;
        }
        int px = 100 + 4 * (3 - i);  // the segment's newer point: 112, 108, 104
        EXPECT_EQ(c.points[0].x, px);
        EXPECT_EQ(c.points[0].y, 200 + halfWidths[i]) << i;
        EXPECT_EQ(c.points[1].y, 200 - halfWidths[i]) << i;
        EXPECT_EQ(c.points[2].x, px - 4);
        EXPECT_EQ(c.points[2].y, 200 - (halfWidths[i] + 1)) << "joins the next segment";
        EXPECT_EQ(c.points[3].y, 200 + halfWidths[i] + 1);
        EXPECT_EQ(c.points[4].x, c.points[0].x);
        EXPECT_EQ(c.points[4].y, c.points[0].y);
    }
    // After the hit each frame drains one, fades by a step and widens by 1.
    Finish();
    // Four points become three, so two segments are left. The newest now has the colour 0xEF102030
    // and a half-width of 6, which were the second segment's before the hit.
    Fly(1);
    calls = Draw(p);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].colour, 0xFF102030u - 0x10000000u);
    EXPECT_EQ(calls[0].points[0].y, 200 + 6);
    // Flying again, the ribbon restarts empty.
    bullet->hits = 0;
    Fly(1);
    EXPECT_EQ(p->ring.Count(), 1);
    EXPECT_EQ(p->fadeCount, 0);
}

TEST_F(ParticleTest, SmokePuffsDarkenWithAge) {
    SmokeParticleFactory f;
    auto* p = static_cast<SmokeParticle*>(f.Create());
    ASSERT_EQ(images.loads.size(), 1u);
    EXPECT_EQ(images.loads[0], "image bullet/particle/smoke_1/01 0 4");
    Make(p);
    Fly(20);
    auto calls = Draw(p);
    ASSERT_EQ(calls.size(), 14u);
    EXPECT_EQ(calls[0].colour, 0x99999999u);
    // The step lowers all four channels: 13 * 0x0A is 0x82, and 0x99 - 0x82 is 0x17, so the oldest
    // puff is 0x17171717 and no channel borrows from its neighbour.
    EXPECT_EQ(calls[13].colour, 0x99999999u - 13u * 0x0A0A0A0Au);
    EXPECT_EQ(calls[0].pivot.x, 7);
    EXPECT_EQ(calls[0].pivot.y, 7);
    EXPECT_EQ(calls[0].degrees, 0);
    EXPECT_EQ(calls[0].flags, 0u);
    // This particle is never given to a bullet, so the test has to delete it itself.
    std::unique_ptr<BulletParticle> second(f.Create());
    EXPECT_EQ(images.loads.size(), 1u) << "the image is loaded once";
}

TEST_F(ParticleTest, SpriteTrailGrowsAlongItsSequenceAfterTheHit) {
    // Frames 10x10, 20x20; value[2] size add 1, value[3] growth 2.
    AddFrameFile("trail", {{10, 10}, {20, 20}}, {0, 1, 1}, {0xFF000000u, 0x10000000u, 1, 2});
    SpriteTrailParticleFactory f("trail");
    auto* p = static_cast<SpriteTrailParticle*>(f.Create());
    Make(p);
    Fly(4);
    auto calls = Draw(p);
    ASSERT_EQ(calls.size(), 3u);
    // Copies from the newest back: sequence positions 0, 1, 2 -> frames 0, 1, 1.
    EXPECT_EQ(calls[0].destination.width, 10 + 0 * 2 + 1);
    EXPECT_EQ(calls[1].destination.width, 20 + 1 * 2 + 1);
    EXPECT_EQ(calls[2].destination.width, 20 + 2 * 2 + 1);
    // The pivot follows the enlarged size and rounds down: 23 / 2 = 11.
    EXPECT_EQ(calls[1].pivot.x, (20 + 2 + 1) / 2);
    EXPECT_EQ(calls[0].colour, 0xFF000000u);
    EXPECT_EQ(calls[1].colour, 0xEF000000u);
    // One frame after the hit the whole trail starts one step on and fainter.
    Finish();
    Fly(1);
    calls = Draw(p);
    ASSERT_EQ(calls.size(), 2u);
    // The newest copy now stands at sequence position 1, so it uses frame 1 at width 23 with one
    // step of fade.
    EXPECT_EQ(calls[0].colour, 0xEF000000u);
    EXPECT_EQ(calls[0].destination.width, 20 + 1 * 2 + 1);
}

TEST_F(ParticleTest, SilentTrailKeepsTheBulletAliveWhileItDrains) {
    AddFrameFile("silent", {{4, 4}}, {0}, {});
    SilentTrailParticleFactory f("silent");
    BulletParticle* p = f.Create();
    Make(p);
    Fly(20);
    Finish();
    int frames = 0;
    // The limit of 50 ends the loop even if the bullet never dies; the expected 15 is one frame
    // per entry of a full ring.
    while (bullet->IsAlive() && frames < 50) {
        EXPECT_TRUE(Draw(p).empty());
        Fly(1);
        frames++;
    }
    EXPECT_EQ(frames, 15);
}

TEST_F(ParticleTest, EffectTrailSpawnsOnEverySecondRecording) {
    DataWriter catalogue(DataForm::Text);
    catalogue.U16(2);
    catalogue.U16(0);
    catalogue.String("-");
    catalogue.U16(2);  // an inert effect: no table of its own
    catalogue.String("-");
    archive.Add("e-data/effect", catalogue);
    EffectManager effects;
    effects.Load();
    engine->effects = &effects;
    // The single value is the catalogue row of the effect to spawn, here the inert row 1.
    archive.AddValues("fx", {1});
    EffectTrailParticleFactory f("fx");
    BulletParticle* p = f.Create();
    Make(p);
    // Recordings 2, 4 and 6 spawn. The effect manager is not updated here, so the count can only
    // grow.
    const int expected[] = {0, 1, 1, 2, 2, 3};
    for (int i = 0; i < 6; i++) {
        Fly(1);
        EXPECT_EQ(effects.Count(), expected[i]) << "recording " << i + 1;
    }
    EXPECT_TRUE(Draw(p).empty());
    // The manager is local to this test, so the engine must let go of it before it is destroyed.
    engine->effects = nullptr;
}

TEST_F(ParticleTest, ColumnStacksTilesUpToTheTopOfTheWorld) {
    AddFrameFile("column", {{32, 32}}, {0}, {0xC0FFFFFFu, 0, 0});
    ColumnParticleFactory f("column");
    auto* p = static_cast<ColumnParticle*>(f.Create());
    auto* m = new StillMovement();
    m->x = 50 * 256;
    m->y = 100 * 256;
    NullParticleFactory nulls;
    Bullet b(new NullAnimator(), m, p, new NullProcessor(), nullptr, 0, 0, 100, -1, -1);
    b.Update();
    auto calls = Draw(p);
    ASSERT_EQ(calls.size(), 4u);
    // Tiles of 32 pixels rise from the bullet's y of 100: 68, 36, 4, then -28, which covers the
    // last gap up to row 0 and ends the stack. Draw calls name the tile's centre, hence the + 16.
    const int tops[] = {68, 36, 4, -28};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(calls[i].destination.y, tops[i] + 16);
        EXPECT_EQ(calls[i].destination.x, 50);
        EXPECT_EQ(calls[i].destination.width, 32);
        EXPECT_EQ(calls[i].colour, 0xC0FFFFFFu);
    }
    // Fifteen more updates after the first one make 16.
    for (int i = 1; i < 16; i++) b.Update();
    EXPECT_FALSE(p->IsActive()) << "16 frames";
    EXPECT_EQ(Draw(p).size(), 4u) << "still drawn while the bullet lives";
}

TEST_F(ParticleTest, GrowingSpriteGrowsPerStepAndEndsAtTheFirstHit) {
    AddFrameFile("grow", {{10, 10}}, {0, 0, 0, 0}, {0xFFFFFFFFu, 0, 0, 2});
    GrowingSpriteParticleFactory f("grow");
    auto* p = static_cast<GrowingSpriteParticle*>(f.Create());
    Make(p);
    // The sequence position moves on before the draw and wraps after four entries: positions 1, 2,
    // 3, 0, 1 with a growth of 2 give 10 + 2 * position.
    const int sizes[] = {12, 14, 16, 10, 12};
    for (int s : sizes) {
        Fly(1);
        auto calls = Draw(p);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].destination.width, s);
        EXPECT_EQ(calls[0].pivot.x, s / 2);
    }
    bullet->hits = 1;
    Fly(1);
    EXPECT_FALSE(p->IsActive());
    EXPECT_TRUE(Draw(p).empty());
}

TEST_F(ParticleTest, GrowingSpriteEndsWhenItsBulletLeavesTheRangeWithoutAHit) {
    AddFrameFile("grow", {{10, 10}}, {0}, {0xFFFFFFFFu, 0, 0, 2});
    GrowingSpriteParticleFactory f("grow");
    BulletParticle* p = f.Create();
    Make(p);
    Fly(2);
    EXPECT_TRUE(bullet->IsAlive());
    // Moves the bullet below the world by hand and leaves its hits untouched, so the particle has
    // to end because of the position alone.
    bullet->movement->y = (engine->worldHeight + 65) * 256;
    Fly(1);
    EXPECT_FALSE(p->IsActive());
    EXPECT_FALSE(bullet->IsAlive()) << "the turn would wait for it for ever";
}

TEST_F(ParticleTest, NullParticleIsNeverActive) {
    NullParticleFactory f;
    std::unique_ptr<BulletParticle> p(f.Create());
    EXPECT_FALSE(p->IsActive());
    EXPECT_EQ(p->GetFactory(), &f);
}

// --- malformed particle files -------------------------------------------------------

TEST_F(ParticleTest, RefusesFilesTheirKindCannotUse) {
    // The kind number picks the factory in the loop below: 4 sprite trail, 7 column, 8 growing
    // sprite. The column's -4 cancels its 4-pixel tile height, so its stack would never get any
    // higher.
    struct Case {
        const char* name;
        int kind;
        std::vector<std::pair<int, int>> sizes;
        std::vector<int> sequence;
        std::vector<int64_t> values;
    } cases[] = {
        {"no frame", 4, {}, {0}, {0, 0, 0, 0}},
        {"empty sequence", 4, {{4, 4}}, {}, {0, 0, 0, 0}},
        {"index outside the frames", 8, {{4, 4}}, {1}, {0, 0, 0, 0}},
        {"three values for a sprite trail", 4, {{4, 4}}, {0}, {0, 0, 0}},
        {"three values for a growing sprite", 8, {{4, 4}}, {0}, {0, 0, 0}},
        {"column that cannot rise", 7, {{4, 4}}, {0}, {0, 0, -4}},
    };
    for (const Case& c : cases) {
        archive.Add("bad", FrameFile(c.sizes, c.sequence, c.values));
        // A new factory per case, so that no case can reuse what an earlier one loaded under the
        // same name.
        std::unique_ptr<BulletParticleFactory> f;
        if (c.kind == 4) f = std::make_unique<SpriteTrailParticleFactory>("bad");
        if (c.kind == 7) f = std::make_unique<ColumnParticleFactory>("bad");
        if (c.kind == 8) f = std::make_unique<GrowingSpriteParticleFactory>("bad");
        try {
            // If the file is accepted after all, the particle is freed before the failure is
            // reported.
            delete f->Create();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Invalid data (bad)") << c.name;
        }
    }
    DataWriter w(DataForm::Text);
    // One value is a colour without its step, which is too little for afterimages.
    w.U16(1);
    w.U32(0);
    archive.Add("short", w);
    AfterimageParticleFactory after("short");
    EXPECT_THROW(after.Create(), Error);
}

}  // namespace
