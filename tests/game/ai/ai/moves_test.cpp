// Walking decisions: the scan of the surroundings, the walk search, the
// clamp, and a controller that walks and fires through the Engine.
#include <cstring>

#include "game/ai/ai/ai_fixture.h"

TEST_F(AiTest, ScanFindsDangersImpactsEdgesAndLedges) {
    const int none = AiSurroundings::kNothing;
    // Ground from x = 20 to x = 149, 30 rows thick, nothing under it.
    SetGround([](int x) { return x >= 20 && x < 150 ? kGround : kHeight; });
    for (int x = 0; x < kWidth; ++x)
        for (int y = kGround + 30; y < kHeight; ++y) terrain.mask[y * kWidth + x] = 0;
    Place({{100, 0}, {120, 1}, {60, 0}});
    AiControllerC c;
    c.Attach(list.Get(0));
    c.impactX[0] = 70, c.impactY[0] = kGround, c.impactCount = 1;
    c.impactX[1] = 100, c.impactY[1] = kGround - 500, c.impactCount = 2;  // too high to count
    c.hitX[0] = 90, c.hitY[0] = kGround, c.hitCount = 1;
    AiSurroundings s;
    c.ScanSurroundings(&s);
    EXPECT_EQ(s.dangerLeft, 10);   // the hit point; the team-mate at 60 is no danger
    EXPECT_EQ(s.dangerRight, 20);  // the enemy
    EXPECT_EQ(s.impactLeft, 30);
    EXPECT_EQ(s.impactRight, none);
    EXPECT_EQ(s.edgeLeft, 81);   // x = 19 has no ground below
    EXPECT_EQ(s.edgeRight, 50);  // x = 150
    EXPECT_EQ(s.ledge, 1);

    SetGround([](int) { return kGround; });
    c.ScanSurroundings(&s);
    EXPECT_EQ(s.edgeLeft, 100);  // x = 0
    EXPECT_EQ(s.edgeRight, none);
    EXPECT_EQ(s.ledge, 0);
}

TEST_F(AiTest, ClampKeepsTheWalkInTheWorldAndTheBudget) {
    struct Case {
        int x, walk, budget, expected;
    } cases[] = {{500, -75, 40, -40}, {10, -20, 100, -9}, {995, 20, 100, 4}, {500, 30, 100, 30}, {500, 30, -5, 0}};
    Place({{500, 0}});
    AiControllerC c;
    c.Attach(list.Get(0));
    for (const Case& k : cases) {
        list.Get(0)->x = k.x;
        engine.moveBudget = k.budget;
        c.walkAmount = k.walk;
        c.ClampWalk();
        EXPECT_EQ(c.walkAmount, k.expected) << k.x << " " << k.walk;
    }
}

TEST_F(AiTest, AvatarThatCanAimFromItsPlaceDoesNotWalk) {
    Place({{300, 0}, {500, 1}});
    AiControllerC c;
    c.Attach(list.Get(0));
    c.FindShotCandidates();
    AiWalkSearch l, r;
    c.SearchWalkTarget(-100, -100, -1, &l);
    c.SearchWalkTarget(100, 100, 1, &r);
    EXPECT_EQ(l.found, 1);
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(l.best, 0);
    EXPECT_EQ(r.best, 0);
    EXPECT_EQ(l.dropStop, 0);
    // An impact right beside it opens every walking option; still no walk.
    c.impactX[0] = 305, c.impactY[0] = kGround, c.impactCount = 1;
    c.hitFlag = 1;
    for (uint64 seed : {1ull, 2ull, 3ull}) {
        Seed(seed);
        AiControllerA a;
        a.Attach(list.Get(0));
        std::memcpy(a.impactX, c.impactX, sizeof c.impactX);
        std::memcpy(a.impactY, c.impactY, sizeof c.impactY);
        a.impactCount = 1;
        a.hitFlag = 1;
        a.FindShotCandidates();
        a.DecideMove();
        EXPECT_EQ(a.walkAmount, 0);
        EXPECT_EQ(a.thinkState, 2);
    }
}

TEST_F(AiTest, AimTestRefusesSteepOrHighPlaces) {
    // A wall 20 pixels high from x = 320: too high to step on, and its face
    // too steep to climb.
    SetGround([](int x) { return x >= 320 ? kGround - 20 : kGround; });
    Place({{300, 0}, {700, 1}});
    AiControllerC c;
    c.Attach(list.Get(0));
    c.FindShotCandidates();
    int walkable = 1, angle = -1, score = 0, surfaceY = 0;
    EXPECT_TRUE(c.TestAimFrom(0, &walkable, &angle, &score, &surfaceY));
    EXPECT_EQ(walkable, 1);
    EXPECT_EQ(surfaceY, kGround - 1);
    EXPECT_FALSE(c.TestAimFrom(25, &walkable, &angle, &score, &surfaceY));
    EXPECT_EQ(walkable, 0);
    walkable = 7;
    EXPECT_FALSE(c.TestAimFrom(-297, &walkable, &angle, &score, &surfaceY));  // x = 3, near the edge
    EXPECT_EQ(walkable, 7);
}

TEST_F(AiTest, ControllerNearTheEdgeWalksThenFires) {
    // From x = 3 the places within 5 pixels of the edge cannot be tested,
    // so the first aimable place is 2 pixels to the right.
    Place({{3, 0}, {400, 1}});
    Seed(42);
    AiControllerC c;
    c.Attach(list.Get(0));
    int frames = RunUntil(c, [&] { return Fired(); });
    ASSERT_GT(frames, 0);
    EXPECT_EQ(list.Get(0)->x, 5) << "two steps to the right";
    EXPECT_EQ(engine.moveBudget, 90);
    EXPECT_EQ(Shot().angle, c.lastAngle);
    EXPECT_EQ(Shot().power, c.lastPower);
    bool candidate = false;
    for (int i = 0; i < c.candidateCount; ++i) {
        const ShotCandidate& s = c.candidates[i];
        if (s.angle == c.lastAngle && std::abs(s.powerStep - c.lastPower) <= 5) candidate = true;
        ASSERT_EQ(s.launchX, 5 - kWidth / 2);  // searched again from the new place
    }
    EXPECT_TRUE(candidate);
}
