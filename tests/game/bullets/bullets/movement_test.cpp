// Bullet movements: flight under wind and gravity, contact tests against
// avatars and a small hand-made terrain, and each kind's end of flight.
#include "bullet_fixture.h"
#include "game/bullets/bullet_animators.h"
#include "game/bullets/bullet_movements.h"
#include "game/bullets/bullet_particles.h"
#include "game/bullets/bullet_processors.h"

namespace {

// Make wraps a movement in an otherwise empty bullet, and Step advances that movement alone,
// without the manager or Bullet::Update. Vertical limits, hit counting and removal therefore play
// no part unless a test calls bullet->Update itself.
class MovementTest : public BulletFixture {
protected:
    // A bullet flown by `m` from (x, y) in 1/256 pixel.
    Bullet* Make(BulletMovement* m, int x, int y, int vx, int vy, Avatar* owner = nullptr) {
        m->x = x;
        m->y = y;
        m->vx = vx;
        m->vy = vy;
        // The new bullet takes over m and replaces the previous one, so a movement pointer kept by
        // a test is valid only until the next Make. The 9 is the number of hits allowed, high
        // enough that one contact does not finish the bullet.
        bullet = std::make_unique<Bullet>(new NullAnimator(), m, nulls.Create(), new NullProcessor(), owner, 0, 0, 9,
                                          -1, -1);
        return bullet.get();
    }
    // 0 means still flying, 1 means that this update ended in a hit.
    int Step() { return bullet->movement->Update(bullet.get()); }

    NullParticleFactory nulls;
    std::unique_ptr<Bullet> bullet;
};

TEST_F(MovementTest, BallisticFlightUnderWindAndGravity) {
    struct Case {
        const char* name;
        int windFactor, gravity, wind, vx, vy;
        int x[3], y[3];  // offsets after frames 1..3, 1/256 pixel
    } cases[] = {
        {"gravity 40", 0, 40, 0, 0, 0, {0, 0, 0}, {10, 30, 60}},
        {"gravity -3 rounds to 0", 0, -3, 0, 256, 0, {256, 512, 768}, {0, 0, 0}},
        {"gravity -5", 0, -5, 0, 0, 0, {0, 0, 0}, {-1, -3, -6}},
        {"wind -128 factor 100", 100, 0, -128, 0, 0, {-12, -36, -72}, {0, 0, 0}},
        {"wind 128 factor 100", 100, 0, 128, 0, 0, {12, 36, 72}, {0, 0, 0}},
        {"launch with both", 100, 40, 50, 1000, -2000, {1004, 2012, 3024}, {-1990, -3970, -5940}},
    };
    for (const Case& c : cases) {
        engine->wind = c.wind;
        // Velocity changes before the position does. Gravity 40 adds 40 / 4 = 10 per frame, giving
        // offsets 10, 10 + 20 = 30 and 30 + 30 = 60. Division cuts towards zero: -5 / 4 is -1, -3
        // / 4 is 0, and winds of 128 and -128 give 12 and -12.
        Make(new BallisticMovement(static_cast<int16>(c.windFactor), static_cast<int16>(c.gravity)), 100 * 256,
             200 * 256, c.vx, c.vy);
        for (int f = 0; f < 3; f++) {
            EXPECT_EQ(Step(), 0) << c.name;
            EXPECT_EQ(bullet->movement->x - 100 * 256, c.x[f]) << c.name << " frame " << f + 1;
            EXPECT_EQ(bullet->movement->y - 200 * 256, c.y[f]) << c.name << " frame " << f + 1;
        }
    }
}

TEST_F(MovementTest, SegmentsAreTestedInPixelsRoundedTowardsZero) {
    // A horizontal step at row 20 against one upright avatar (body x, rows
    // 4..50): it is met only when its column lies on the step in whole pixels.
    struct Case {
        int x, vx;
        int avatarX;
        bool met;
    } cases[] = {
        {2688, 614, 12, true},   // 10.5 -> 12.9 pixels: 10 .. 12
        {2688, 614, 13, false},  // 12.9 is pixel 12, not 13
        {2688, 614, 10, true},   // contact at the start pixel
        {-700, -100, -2, true},  // -2.7 -> -3.1 pixels: -2 .. -3, not -3 .. -4
        {-700, -100, -4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.avatarX);
        // Only this case's avatar may stand in the way; one left from the previous case could be
        // hit first.
        avatars.Clear();
        AddAvatar(c.avatarX, 50);
        Make(new BallisticMovement(0, 0), c.x, 20 * 256, c.vx, 0);
        EXPECT_EQ(Step(), c.met ? 1 : 0);
        EXPECT_EQ(bullet->hitKind, c.met ? kHitAvatar : kHitNone);
        if (c.met) {
            // Contact puts the bullet on a whole pixel, even behind its start: a shot from 2688
            // that meets column 10 ends at 2560.
            EXPECT_EQ(bullet->movement->x, c.avatarX * 256);
            EXPECT_EQ(bullet->movement->y, 20 * 256);
        }
    }
}

TEST_F(MovementTest, ContactSnapsToTheAvatarBeforeTheTerrain) {
    MakeTerrain([](int, int y) { return y >= 200; });
    AddAvatar(100, 236);  // head at 190
    // The step runs from row 180 to 220 and crosses both the head at 190 and the ground at 200, so
    // the result shows which contact wins.
    Make(new BallisticMovement(0, 0), 100 * 256, 180 * 256, 0, 40 * 256);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(bullet->hitKind, kHitAvatar);
    EXPECT_EQ(bullet->movement->y, 190 * 256);
    // The hit leaves the velocity unchanged.
    EXPECT_EQ(bullet->movement->vy, 40 * 256);
    // Without the avatar the ground at 200 is met.
    avatars.Clear();
    // The extra 77 is a fraction of a pixel. It is gone after the contact, which sets x to the
    // whole column as well.
    Make(new BallisticMovement(0, 0), 100 * 256 + 77, 180 * 256, 0, 40 * 256);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(bullet->hitKind, kHitTerrain);
    EXPECT_EQ(bullet->movement->x, 100 * 256);
    EXPECT_EQ(bullet->movement->y, 200 * 256);
}

TEST_F(MovementTest, OnlyThePlainShotTellsTheComputersWhereItLanded) {
    MakeTerrain([](int, int y) { return y >= 200; });
    Avatar* owner = AddAvatar(900, 4, 0, true);  // computer-controlled, out of the way
    struct Case {
        const char* name;
        BulletMovement* (*make)();
        int vy;
        bool tells;
    } cases[] = {
        {"ballistic", [] { return static_cast<BulletMovement*>(new BallisticMovement(0, 0)); }, 20 * 256, true},
        // At the very top (vy 0) the apex shot still flies; its gravity takes it down.
        {"apex", [] { return static_cast<BulletMovement*>(new ApexMovement(0, 20480)); }, 0, false},
        {"fuse", [] { return static_cast<BulletMovement*>(new FuseMovement(0, 0, 50)); }, 20 * 256, false},
    };
    for (const Case& c : cases) {
        // Both records pile up over the cases, so they are emptied first. Moving the read position
        // up to the write position discards broadcasts not yet read.
        ControllerOf(owner)->groundHits.clear();
        listener.ringRead = listener.ringWrite;
        // All three shots cover the same 20 pixels, from row 190 to 210. The apex shot gets there
        // from rest, since gravity 20480 / 4 = 5120 is 20 * 256 in its first frame.
        Make(c.make(), 50 * 256, 190 * 256, 0, c.vy, owner);
        EXPECT_EQ(Step(), 1) << c.name;
        EXPECT_EQ(bullet->hitKind, kHitTerrain) << c.name;
        if (c.tells) {
            // The owner's controller and the broadcast carry the same contact point, in 1/256
            // pixel.
            EXPECT_EQ(ControllerOf(owner)->groundHits, (std::vector<std::vector<int>>{{50 * 256, 200 * 256}}));
            EXPECT_EQ(listener.Broadcasts(),
                      (std::vector<std::vector<int>>{{kAiEventShotLanded, 50 * 256, 200 * 256}}));
        } else {
            EXPECT_TRUE(ControllerOf(owner)->groundHits.empty()) << c.name;
            EXPECT_TRUE(listener.Broadcasts().empty()) << c.name;
        }
    }
}

TEST_F(MovementTest, TheShootersControllerHearsOfItsShotWhileItFlies) {
    MakeTerrain([](int, int y) { return y >= 200; });
    Avatar* shooter = AddAvatar(900, 4, 0, true);
    ListeningController* c = ControllerOf(shooter);
    Make(new BallisticMovement(0, 0), 100 * 256, 170 * 256, 0, 20 * 256, shooter);
    // Make allows 9 hits; with 1 the ground contact finishes the bullet, so the third update below
    // finds it lingering.
    bullet->maxHits = 1;
    bullet->Update();  // 170 -> 190
    EXPECT_EQ(c->flying, 1);
    bullet->Update();  // meets the ground at 200
    EXPECT_EQ(c->flying, 1) << "not on the frame of the hit";
    EXPECT_EQ(c->groundHits, (std::vector<std::vector<int>>{{100 * 256, 200 * 256}}));
    bullet->Update();  // lingering after its last hit
    EXPECT_EQ(c->flying, 2);
}

TEST_F(MovementTest, ApexEndsOnceTheTopIsPassed) {
    Make(new ApexMovement(0, 400), 100 * 256, 400 * 256, 0, -1000);
    // Gravity adds 400 / 4 = 100 per frame: vy is 0 after frame 10 and 100 after frame 11, which
    // still moves. Frame 12 begins with a downward speed and ends the flight before moving.
    for (int f = 1; f <= 11; f++) EXPECT_EQ(Step(), 0) << f;
    EXPECT_EQ(bullet->movement->vy, 100);
    int y = bullet->movement->y;
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(bullet->movement->y, y) << "the apex frame does not move";
    EXPECT_EQ(bullet->hitKind, kHitNone);
}

TEST_F(MovementTest, FuseHitsInMidAirWhenSpent) {
    Make(new FuseMovement(0, 0, 3), 100 * 256, 100 * 256, 256, 0);
    for (int f = 1; f <= 4; f++) EXPECT_EQ(Step(), 0) << f;
    // A fuse of 3 hits on update 5, that is fuse + 2. A change in the order of counting and
    // testing would shift this number.
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(bullet->movement->x, 105 * 256) << "the fifth update still moves";
}

TEST_F(MovementTest, DropFallsSixtyFourPixelsAndMeetsAnyGround) {
    MakeTerrain([](int, int y) { return y >= 140 && y < 142; });  // a 2-pixel ledge
    // The velocity given here is ignored: the drop falls 64 pixels a frame straight down. Its
    // second step, from 84 to 148, jumps the whole ledge, so the contact must be found along the
    // path and not just at its end.
    Make(new DropMovement(), 100 * 256, 20 * 256, 999, -999);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(bullet->movement->y, 84 * 256);
    EXPECT_EQ(bullet->movement->vx, 0);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(bullet->movement->y, 140 * 256);
    EXPECT_EQ(bullet->hitKind, kHitTerrain);
    EXPECT_FALSE(bullet->movement->IsVisible());
}

TEST_F(MovementTest, StillHitsOnItsFirstUpdate) {
    Make(new StillMovement(), 5, 6, 7, 8);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(bullet->movement->x, 5);
    EXPECT_EQ(bullet->hitKind, kHitNone);
    EXPECT_FALSE(bullet->movement->IsVisible());
}

// --- rolling -------------------------------------------------------------------------

TEST_F(MovementTest, RollingLandsAndSlowsDownOnFlatGround) {
    MakeTerrain([](int, int y) { return y >= 200; });
    auto* m = new RollingMovement(0, 0);
    // The step goes from row 196 to about 200.7 and touches the ground. The vertical speed of 1200
    // is already below the landing limit of 1280 before it is halved.
    Make(m, 100 * 256, 196 * 256, 1600, 1200);
    EXPECT_EQ(Step(), 0);
    ASSERT_EQ(m->rolling, 1) << "a contact with |vy| <= 1280 after halving lands";
    EXPECT_EQ(m->speed, std::abs(m->vx) / 4);
    EXPECT_EQ(m->y, 196 * 256) << "the position stays where it was";
    int speed = m->speed;
    int y = -1;
    for (int f = 0; f < 5; f++) {
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(m->speed, speed - 2 * (f + 1)) << "flat ground: -2 per frame";
        // The first rolling frame is left out, because there the ball settles from row 196 down to
        // 199. From then on the row must not change.
        if (y >= 0) {
            EXPECT_EQ(m->y, y);
        }
        y = m->y;
        EXPECT_EQ(m->vy, 0);
    }
    EXPECT_EQ(y, 199 * 256) << "sticks to the free row above the ground";
    // It reports a hit on its 240th update, rolling or not.
    int updates = 6;
    while (Step() == 0 && updates < 300) updates++;
    EXPECT_EQ(updates + 1, 240);
}

TEST_F(MovementTest, RollingAtRestStaysPut) {
    MakeTerrain([](int, int y) { return y >= 200; });
    auto* m = new RollingMovement(0, 0);
    Make(m, 100 * 256, 199 * 256, 0, 0);
    // Puts the movement straight into the rolling state without a landing. Both heights are set to
    // the current row, so no earlier bounce or drop influences the step.
    m->rolling = 1;
    m->speed = 0;
    m->reboundHeight = m->lowestHeight = m->y;
    for (int f = 0; f < 10; f++) Step();
    EXPECT_EQ(m->x, 100 * 256);
    EXPECT_EQ(m->y, 199 * 256);
    EXPECT_EQ(m->vx, 0);
}

TEST_F(MovementTest, RollingKeepsBouncingWhileTheBounceIsHigh) {
    MakeTerrain([](int, int y) { return y >= 200; });
    auto* m = new RollingMovement(0, 0);
    // Falls 20 pixels, from 190 to 210, through the ground at 200. Halved, the speed is 2560,
    // above the landing limit of 1280, so it bounces instead of rolling.
    Make(m, 100 * 256, 190 * 256, 512, 20 * 256);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(m->rolling, 0);
    EXPECT_LT(m->vy, 0) << "reflected upwards";
    EXPECT_EQ(std::abs(m->vy), 10 * 256) << "and halved";
}

TEST_F(MovementTest, RollingFallsOffALedge) {
    // Ground at 200 up to x 110, then at 260.
    MakeTerrain([](int x, int y) { return y >= (x < 110 ? 200 : 260); });
    auto* m = new RollingMovement(0, 0);
    Make(m, 100 * 256, 199 * 256, 0, 0);
    m->rolling = 1;
    m->speed = 300;  // 6 pixels per frame
    m->reboundHeight = m->lowestHeight = m->y;
    int f = 0;
    // At 6 pixels per frame the edge at x = 110 is about two steps away, so 10 frames are ample
    // and a ball that never leaves the ground fails the check after the loop.
    while (m->rolling && f < 10) {
        Step();
        f++;
    }
    EXPECT_EQ(m->rolling, 0) << "more than 8 pixels down: it flies again";
    EXPECT_GT(m->x, 100 * 256);
    EXPECT_GT(m->vx, 0) << "with the rolling step's velocity";
}

// --- homing --------------------------------------------------------------------------

TEST_F(MovementTest, HomingWithoutATargetFliesFreely) {
    engine->wind = -60;
    auto* m = new HomingMovement(0);
    // Mode 0 heads for the shooter's mark point, and this shooter was given none. What remains is
    // the free flight: each frame adds half the wind, -30, and a fixed pull of 128.
    Make(m, 100 * 256, 100 * 256, 500, -500, AddAvatar(900, 400));
    for (int f = 1; f <= 3; f++) {
        EXPECT_EQ(Step(), 0);
        EXPECT_EQ(m->vx, 500 - 30 * f);
        EXPECT_EQ(m->vy, -500 + 128 * f);
    }
}

TEST_F(MovementTest, HomingHitsOnItsSixHundredAndFirstUpdate) {
    auto* m = new HomingMovement(0);
    Make(m, 100 * 256, 100 * 256, 0, 0);
    // Counting starts at 1, so the update that returns the hit is included. There is no terrain
    // and no manager to stop the fall earlier, which leaves the movement's own time limit as the
    // only end.
    int updates = 1;
    while (Step() == 0 && updates < 700) updates++;
    EXPECT_EQ(updates, 601);
}

TEST_F(MovementTest, HomingInModeOneAimsAtAvatarZeroWhenNoneIsNearer) {
    Avatar* shooter = AddAvatar(505, 305);  // avatar 0 fired it
    auto* m = new HomingMovement(1);
    Make(m, 100 * 256, 100 * 256, 0, 256, shooter);
    Step();
    // The target is stored in 1/256 pixel. With no other avatar about, the shooter itself is
    // taken, being avatar 0.
    EXPECT_EQ(m->targetX, 505 * 256);
    EXPECT_EQ(m->targetY, 305 * 256);
    EXPECT_GT(m->legTicks, 0) << "a leg has started";
    // Steering pulls it towards the target: right and down.
    EXPECT_GT(m->vx, 0);
    EXPECT_GT(m->vy, 256);
}

TEST_F(MovementTest, HomingOnTheMarkPointReachesIt) {
    MakeTerrain([](int, int y) { return y >= 300; });
    Avatar* shooter = AddAvatar(900, 4);
    shooter->markX = 400;
    // Row 299 is the last free row above the ground, so arriving at the mark means touching the
    // terrain.
    shooter->markY = 299;
    auto* m = new HomingMovement(0);
    Make(m, 100 * 256, 100 * 256, 0, 0, shooter);
    int f = 0;
    while (Step() == 0 && f < 600) f++;
    EXPECT_LT(f, 600);
    EXPECT_EQ(bullet->hitKind, kHitTerrain);
    EXPECT_NEAR(m->x / 256, 400, 12);
}

// --- ride ----------------------------------------------------------------------------

TEST_F(MovementTest, RideCarriesTheOwnerAndLeavesHimBackFromTheWall) {
    MakeTerrain([](int x, int) { return x >= 200; });
    Avatar* rider = AddAvatar(150, 105);  // avatars in the way are not tested
    auto* m = new RideMovement(0, 0);
    // The flight covers 40 pixels a frame: 100, 140, 180, then towards 220. The second step passes
    // column 150, where the rider first stood.
    Make(m, 100 * 256, 100 * 256, 40 * 256, 0, rider);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(rider->state, kStateRide) << "carried along";
    EXPECT_EQ(rider->x, 140);
    EXPECT_EQ(rider->y, 100);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(rider->x, 180);
    EXPECT_EQ(Step(), 1);  // 180 -> 220 meets the wall at 200
    // The contact is at column 200, and two pixels back against the flight is 198, outside the
    // wall. The bullet's own x is set back as well, so both end at the same place.
    EXPECT_EQ(rider->x, 198) << "two pixels back along the flight";
    EXPECT_EQ(rider->y, 100);
    EXPECT_NE(rider->state, kStateRide) << "left there";
    EXPECT_EQ(m->x, 198 * 256);
    EXPECT_EQ(bullet->hitKind, kHitTerrain);
}

// --- factories -----------------------------------------------------------------------

TEST_F(MovementTest, FactoriesReadSignExtendedValues) {
    // 65535 - 9 = 65526, which read as a signed 16-bit number is 65526 - 65536 = -10.
    archive.AddValues("mv", {65535 - 9, 40});
    BallisticMovementFactory f("mv");
    std::unique_ptr<BulletMovement> m(f.Create());
    auto* b = static_cast<BallisticMovement*>(m.get());
    EXPECT_EQ(b->windFactor, -10);
    EXPECT_EQ(b->gravity, 40);
    std::unique_ptr<BulletMovement> again(f.Create());
    // Two movements were made but the file was opened once: the values stay in the factory after
    // the first Create.
    EXPECT_EQ(archive.opens["mv.txt"], 1);

    // The order is wind factor, gravity, fuse; the first two are the same as for the ballistic
    // movement.
    archive.AddValues("fuse", {0, 10, 7});
    FuseMovementFactory fuse("fuse");
    std::unique_ptr<BulletMovement> fm(fuse.Create());
    EXPECT_EQ(static_cast<FuseMovement*>(fm.get())->fuse, 7);
    EXPECT_EQ(static_cast<FuseMovement*>(fm.get())->gravity, 10);

    archive.AddValues("homing", {1, 0, 0});
    HomingMovementFactory homing("homing");
    std::unique_ptr<BulletMovement> hm(homing.Create());
    EXPECT_EQ(static_cast<HomingMovement*>(hm.get())->mode, 1);

    BallisticMovementFactory missing("nothing");
    // Constructing the factory for an absent file succeeds, because the file is read on the first
    // Create. That is where the error appears.
    EXPECT_THROW(missing.Create(), Error);
}

}  // namespace
