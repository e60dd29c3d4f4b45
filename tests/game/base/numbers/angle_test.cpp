/*
 * Checks the whole-degree angle: wrapping into 0..359, which side it faces, and the distance,
 * elevation, rotation, normal and reversal worked out from it. Most answers hang on the facing,
 * since the left half turns the opposite way, so the tables crowd around 90 and 270 where it
 * changes. The normal and the reversal are also swept over all 360 degrees. FixMath serves to tell
 * which way a normal points on the screen.
 */
#include <gtest/gtest.h>

#include "game/base/angle.h"
#include "game/base/fix_math.h"

namespace {

struct UnaryCase {
    int input;
    int expected;
};

TEST(Angle, SetNormalizes) {
    // The remainder of a negative number is negative in C++, so a turn must be added: -725 leaves
    // -5, which becomes 355. The largest int leaves 127, the smallest -128, hence 232.
    const UnaryCase cases[] = {{0, 0},     {359, 359}, {-1, 359}, {360, 0},  {-360, 0},
                               {725, 5},   {-725, 355}, {-359, 1}, {2147483647, 127}, {-2147483647 - 1, 232}};
    for (const auto& c : cases) {
        Angle a(12345);
        a.Set(c.input);
        EXPECT_EQ(a.value, c.expected) << c.input;
    }
}

TEST(Angle, FacesLeftFrom90To270Inclusive) {
    const struct {
        int angle;
        bool left;
    } cases[] = {{0, false}, {89, false}, {90, true}, {180, true}, {270, true}, {271, false}, {359, false}};
    for (const auto& c : cases) EXPECT_EQ(Angle(c.angle).FacesLeft(), c.left) << c.angle;
}

// The shorter way round counts, so 0 to 181 is 360 - 181 = 179 and no distance exceeds 180.
TEST(Angle, Distance) {
    const struct {
        int a, b, expected;
    } cases[] = {{350, 10, 20}, {10, 350, 20}, {0, 180, 180}, {90, 270, 180}, {45, 45, 0}, {0, 181, 179}, {359, 0, 1}};
    for (const auto& c : cases) EXPECT_EQ(Angle(c.a).Distance(Angle(c.b)), c.expected) << c.a << " " << c.b;
}

// Elevation is the height above the horizon on either side. The local angle equals it when facing
// right and is its negative when facing left: 135 gives 45 and -45.
TEST(Angle, ElevationAndLocal) {
    const struct {
        int angle, elevation, local;
    } cases[] = {
        {0, 0, 0},      {45, 45, 45},    {89, 89, 89},    {90, 90, -90}, {135, 45, -45},
        {180, 0, 0},    {225, -45, 45},  {270, -90, 90},  {271, -89, -89}, {300, -60, -60}, {359, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Angle(c.angle).GetElevation(), c.elevation) << c.angle;
        EXPECT_EQ(Angle(c.angle).GetLocal(), c.local) << c.angle;
    }
}

// Facing right adds the delta and facing left subtracts it, so a positive delta raises the aim on
// both sides: 180 by 10 gives 170.
TEST(Angle, RotateAndDeltaByFacing) {
    const struct {
        int angle, delta, rotated;
    } cases[] = {
        {180, 10, 170}, {0, -10, 350}, {90, 10, 80},  {270, 10, 260}, {271, 10, 281},
        {355, 10, 5},   {200, -30, 230}, {89, 1, 90}, {45, 720, 45},
    };
    for (const auto& c : cases) {
        Angle a(c.angle);
        Angle r = a.RotateByFacing(c.delta);
        EXPECT_EQ(r.value, c.rotated) << c.angle << " by " << c.delta;
        EXPECT_EQ(a.value, c.angle) << "the angle itself is unchanged";
    }
    // Facing left the delta is value - other, facing right other - value:
    // rotating by d and measuring back gives d wherever no wrap intervenes.
    EXPECT_EQ(Angle(180).DeltaByFacing(Angle(170)), 10);
    EXPECT_EQ(Angle(10).DeltaByFacing(Angle(40)), 30);
    EXPECT_EQ(Angle(90).DeltaByFacing(Angle(100)), -10);
    EXPECT_EQ(Angle(300).DeltaByFacing(Angle(290)), -10);
}

// Facing right the normal is the angle plus 90, facing left minus 90: 300 wraps to 30, 200 gives
// 110.
TEST(Angle, UpNormalIsPerpendicularOnTheUpperSide) {
    const UnaryCase cases[] = {{0, 90}, {180, 90}, {90, 0}, {270, 180}, {300, 30}, {45, 135}, {200, 110}, {359, 89}};
    for (const auto& c : cases) EXPECT_EQ(Angle(c.input).GetUpNormal().value, c.expected) << c.input;
    for (int d = 0; d < 360; ++d) {
        Angle up = Angle(d).GetUpNormal();
        EXPECT_EQ(Angle(d).Distance(up), 90) << d;
        // Zero has to be allowed: 90 and 270 have the level normals 0 and 180.
        EXPECT_LE(FixMath::NegSin(up.value), 0) << d << ": screen y of the normal points up";
    }
}

TEST(Angle, ReverseTurnsHalfway) {
    const UnaryCase cases[] = {{90, 270}, {270, 90}, {179, 359}, {180, 0}, {0, 180}, {359, 179}};
    for (const auto& c : cases) {
        Angle a(c.input);
        a.Reverse();
        EXPECT_EQ(a.value, c.expected) << c.input;
    }
    for (int d = 0; d < 360; ++d) {
        Angle a(d);
        a.Reverse();
        EXPECT_EQ(a.Distance(Angle(d)), 180) << d;
        a.Reverse();
        EXPECT_EQ(a.value, d);
    }
}

}  // namespace
