/*
 * Checks how a Cursor turns relative motion into a pixel position held inside a clip rectangle.
 * Motion is scaled by speed and acceleration, and the part smaller than a pixel is kept in 256ths
 * as a signed remainder for the next move. The table runs each case on a fresh cursor and compares
 * position and remainders after the last move. The single tests cover the starting values, the
 * clip edges, the dropping of remainders and the limits of the two settings.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "library/cursor.h"

namespace {

struct CursorCase {
    const char* name;
    int speed, acceleration;
    int startX, startY;
    std::vector<std::pair<int, int>> moves;
    int x, y, remainderX, remainderY;
};
// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class CursorMoves : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorMoves, TurnsMotionIntoPixels) {
    const CursorCase& c = GetParam();
    Cursor cursor;
    // The clip has to be set before the position: a new cursor has an empty clip, and SetPosition
    // clamps to it, so the start point would collapse to 0, 0.
    cursor.SetClip(0, 0, 800, 600);
    cursor.SetSpeed(c.speed);
    cursor.SetAcceleration(c.acceleration);
    cursor.SetPosition(c.startX, c.startY);
    for (auto& m : c.moves) cursor.Move(m.first, m.second);
    EXPECT_EQ(cursor.x, c.x);
    EXPECT_EQ(cursor.y, c.y);
    EXPECT_EQ(cursor.remainderX, c.remainderX);
    EXPECT_EQ(cursor.remainderY, c.remainderY);
}

// One unit of motion is worth 128 at speed 0, 256 at speed 4 and 384 at speed 8, with 256 to the
// pixel. Acceleration adds a share that grows with the square of the motion: 3 units at
// acceleration 1 give 768 + 36, so 3 pixels and remainder 36. At the edge, 3 units at speed 0 give
// 384: the whole pixel is clamped away and 128 stays.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorMoves,
    ::testing::Values(
        CursorCase{"Speed4OnePixelPerUnit", 4, 0, 100, 100, {{1, 0}, {1, 0}, {1, 0}}, 103, 100, 0, 0},
        CursorCase{"Speed0HalfPixel", 0, 0, 100, 100, {{1, 0}, {1, 0}}, 101, 100, 0, 0},
        CursorCase{"Speed0NegativeKeepsRemainder", 0, 0, 100, 100, {{-1, 0}}, 100, 100, -128, 0},
        CursorCase{"Speed0BackToZero", 0, 0, 100, 100, {{-1, 0}, {1, 0}}, 100, 100, 0, 0},
        CursorCase{"Speed8PixelAndAHalf", 8, 0, 100, 100, {{1, 1}}, 101, 101, 128, 128},
        CursorCase{"Acceleration4", 4, 4, 100, 100, {{8, 0}}, 112, 100, 0, 0},
        CursorCase{"AccelerationNegative", 4, 4, 100, 100, {{0, -8}}, 100, 88, 0, 0},
        CursorCase{"AccelerationPartialPixel", 4, 1, 100, 100, {{3, 0}}, 103, 100, 36, 0},
        CursorCase{"ClampKeepsRemainder", 0, 0, 800, 0, {{3, -3}}, 800, 0, 128, -128},
        CursorCase{"ClampAtLowEdge", 4, 0, 5, 5, {{-20, -20}}, 0, 0, 0, 0},
        CursorCase{"HugeDeltaSaturates", 4, 4, 400, 300, {{INT_MAX, INT_MIN}}, 800, 0, 0, 0}),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

TEST(Cursor, StartsWithSpeed4AndAnEmptyClip) {
    Cursor cursor;
    EXPECT_EQ(cursor.speed, 4);
    EXPECT_EQ(cursor.acceleration, 0);
    // The empty clip allows just the point 0, 0, so motion has no effect until SetClip is called.
    cursor.Move(50, 50);
    EXPECT_EQ(cursor.x, 0);
    EXPECT_EQ(cursor.y, 0);
}

TEST(Cursor, ClipTakesCornersInAnyOrderEdgesIncluded) {
    Cursor a, b;
    a.SetClip(800, 600, 0, 0);
    b.SetClip(0, 0, 800, 600);
    EXPECT_EQ(a.clipLeft, b.clipLeft);
    EXPECT_EQ(a.clipTop, b.clipTop);
    EXPECT_EQ(a.clipRight, 800);
    EXPECT_EQ(a.clipBottom, 600);
    a.SetPosition(-5, 700);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 600);
    a.SetPosition(900, 600);
    EXPECT_EQ(a.x, 800);  // the right edge itself is reachable

    // A new clip does not move the cursor; the next move clamps it.
    a.SetClip(0, 0, 100, 100);
    EXPECT_EQ(a.x, 800);
    a.Move(0, 0);
    EXPECT_EQ(a.x, 100);
    EXPECT_EQ(a.y, 100);
}

TEST(Cursor, SetPositionDropsRemainders) {
    Cursor cursor;
    cursor.SetClip(0, 0, 800, 600);
    cursor.SetSpeed(0);
    // Half a pixel each way at speed 0 leaves remainders 128 and -128, so there is something to
    // drop.
    cursor.Move(1, -1);
    cursor.SetPosition(10, 10);
    EXPECT_EQ(cursor.remainderX, 0);
    EXPECT_EQ(cursor.remainderY, 0);
}

TEST(Cursor, ClampsSpeedAndAcceleration) {
    // Each pair is the value passed in and the value kept: speed is held to 0 to 8, acceleration
    // to 0 to 4.
    const std::pair<int, int> speeds[] = {{100, 8}, {-3, 0}, {8, 8}, {0, 0}, {5, 5}};
    const std::pair<int, int> accelerations[] = {{-1, 0}, {9, 4}, {4, 4}, {2, 2}};
    Cursor cursor;
    for (auto& s : speeds) {
        cursor.SetSpeed(s.first);
        EXPECT_EQ(cursor.speed, s.second) << s.first;
    }
    for (auto& a : accelerations) {
        cursor.SetAcceleration(a.first);
        EXPECT_EQ(cursor.acceleration, a.second) << a.first;
    }
}

}  // namespace
