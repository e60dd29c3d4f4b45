// The shot search: candidates found by the flight model on flat ground, with
// and without wind, the aim range, and team-mates in the line of fire.
#include <cmath>

#include "game/ai/ai/ai_fixture.h"

namespace {

bool HasCandidate(const AiController& c, int angle, int power) {
    for (int i = 0; i < c.candidateCount; ++i)
        if (c.candidates[i].angle == angle && c.candidates[i].powerStep == power) return true;
    return false;
}

int ListedTimes(const AiController& c, int angle) {
    int n = 0;
    for (int i = 0; i < c.angleCount; ++i) n += c.angleList[i] == angle;
    return n;
}

// Flies the candidate in small time steps under gravity 0.5 and the wind's
// pull, and returns how far from the target it passes on its way down
// through the target's height.
double MissDistance(const ShotCandidate& s, int wind) {
    const double dt = 1e-3, ax = wind / 512.0, ay = -0.5;
    double v = s.powerStep * 0.125, rad = s.angle * 3.14159265358979 / 180;
    double x = s.launchX, y = s.launchY, vx = std::cos(rad) * v, vy = std::sin(rad) * v;
    double best = 1e9;
    for (int i = 0; i < 400000; ++i) {
        double py = y;
        vx += ax * dt, vy += ay * dt;
        x += vx * dt, y += vy * dt;
        if ((py - s.targetY) * (y - s.targetY) <= 0 && i > 0) best = std::min(best, std::fabs(x - s.targetX));
        if (y < s.targetY - 2000) break;
    }
    return best;
}

}  // namespace

TEST_F(AiTest, SearchHitsTargetOnFlatGroundWithAndWithoutWind) {
    // 45 degrees at power step 80 (10 pixels per tick) flies 200 pixels on
    // level ground without wind, and 250 with a tail wind of 64 (0.125 px/tick^2).
    struct Case {
        int wind, distance;
        bool hits45at80;
    } cases[] = {{0, 200, true}, {64, 250, true}, {0, 250, false}, {64, 200, false}, {-64, 150, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "wind " << k.wind << " distance " << k.distance);
        list.Clear();
        Place({{300, 0}, {300 + k.distance, 1}});
        engine.wind = k.wind;
        AiControllerC c;
        c.Attach(list.Get(0));
        c.FindShotCandidates();
        EXPECT_EQ(c.thinkState, 1);
        ASSERT_GT(c.candidateCount, 0);
        EXPECT_EQ(HasCandidate(c, 45, 80), k.hits45at80);
        for (int i = 0; i < c.candidateCount; ++i) {
            const ShotCandidate& s = c.candidates[i];
            ASSERT_EQ(s.target, 1);
            // Search coordinates: centred on the world, y upwards.
            ASSERT_EQ(s.launchX, 300 - kWidth / 2);
            ASSERT_EQ(s.targetX, 300 + k.distance - kWidth / 2);
            ASSERT_EQ(s.targetY, kHeight / 2 - (kGround - 1));
            ASSERT_LT(MissDistance(s, k.wind), 1.5) << "angle " << s.angle << " power " << s.powerStep;
        }
    }
}

TEST_F(AiTest, SearchFindsNothingWithoutLivingEnemy) {
    Place({{300, 0}, {600, 0}, {700, 1}});
    list.Get(2)->state = kStateDead;
    AiControllerC c;
    c.Attach(list.Get(0));
    c.FindShotCandidates();
    EXPECT_EQ(c.candidateCount, 0);
    EXPECT_EQ(c.angleCount, 0);
}

TEST_F(AiTest, AngleOutsideAimRangeIsListedOnceWithoutCandidate) {
    // Facing right on flat ground with an aim range of 30: 45 degrees is out
    // of reach on both sides, 20 is within it.
    Place({{300, 0, 30}, {500, 1}});
    AiControllerC c;
    c.Attach(list.Get(0));
    c.FindShotCandidates();
    EXPECT_EQ(ListedTimes(c, 45), 1);
    EXPECT_EQ(ListedTimes(c, 20), 1);
    for (int i = 0; i < c.candidateCount; ++i) {
        int a = c.candidates[i].angle;
        ASSERT_TRUE(a <= 30 || (a >= 150 && a <= 210) || a >= 330) << a;
    }
    EXPECT_FALSE(HasCandidate(c, 45, 80));
    // The list keeps the order angles were first found in and never repeats one.
    for (int i = 1; i < c.angleCount; ++i) ASSERT_LT(c.angleList[i - 1], c.angleList[i]);
}

TEST_F(AiTest, AvatarFacingIsKeptAfterSearch) {
    Place({{300, 0, 30, "Tester", false}, {500, 1}});
    Avatar* a = list.Get(0);
    int before = a->facing.value;
    AiControllerC c;
    c.Attach(a);
    c.FindShotCandidates();
    EXPECT_EQ(a->facing.value, before);
    EXPECT_GT(c.candidateCount, 0);  // it still aims to the right, behind itself
}

TEST_F(AiTest, TeamMateUnderThePathRemovesShotsOnlyWhenNearer) {
    // 45 degrees at 80 peaks 50 pixels above the midpoint of a 200-pixel shot.
    struct Case {
        int mateX;
        bool keeps45at80;
    } cases[] = {{400, false}, {600, true}, {200, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mateX);
        list.Clear();
        Place({{300, 0}, {500, 1}, {k.mateX, 0}});
        AiControllerC c;
        c.Attach(list.Get(0));
        c.FindShotCandidates();
        EXPECT_EQ(HasCandidate(c, 45, 80), k.keeps45at80);
        EXPECT_GT(c.candidateCount, 0);  // steep lobs pass over it
    }
}

TEST(AiAngles, IsAngleInRange) {
    struct Case {
        int angle, left, right, tolerance;
        bool in;
        int side;
    } cases[] = {
        {180, 180, 0, 10, true, 1}, {170, 180, 0, 10, true, 1},  {169, 180, 0, 10, false, -1},
        {10, 180, 0, 10, true, 0},  {355, 180, 0, 10, true, 0},  {349, 180, 0, 10, false, -1},
        {5, 200, 350, 20, true, 0}, {330, 200, 20, 50, true, 0}, {90, 180, 0, 90, true, 1},
    };
    for (const Case& k : cases) {
        int side = -1;
        EXPECT_EQ(AiController::IsAngleInRange(k.angle, k.left, k.right, k.tolerance, &side), k.in) << k.angle;
        if (k.in) {
            EXPECT_EQ(side, k.side) << k.angle;
        }
    }
}
