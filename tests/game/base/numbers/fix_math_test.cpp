#include <gtest/gtest.h>

#include "game/base/angle.h"
#include "game/base/fix_math.h"

namespace {

// --- Exact check of the tables -------------------------------------------------
//
// sin(i deg) is evaluated by its Taylor series in 128-bit fixed point (1e-17
// units) with a rigorous error bound, so each floor is decided exactly unless
// the value lies within 1e-9 of an integer. By Niven's theorem sin(i deg) is
// rational on 0..90 only for i = 0, 30, 90, and tan(i deg) only for i = 0, 45:
// only those may (and do) sit on an integer, where the floor is that integer.

typedef __int128 Wide;
const Wide kUnit = 100000000000000000;        // 1e17
const Wide kPi = 314159265358979323;          // floor(pi * 1e17)
const Wide kErrorBound = 1000;                // far above the rounding of ~30 steps

Wide SinFixed(int degrees) {
    Wide x = kPi * degrees / 180;
    Wide term = x;
    Wide sum = x;
    for (int k = 1; term != 0; ++k) {
        term = term * x / kUnit;
        term = term * x / kUnit / (2 * k * (2 * k + 1));
        sum += (k % 2) ? -term : term;
    }
    return sum;
}

bool IsRationalSine(int i) { return i == 0 || i == 30 || i == 90; }
bool IsRationalTangent(int i) { return i == 0 || i == 45; }

TEST(FixMath, SineTableHoldsExactFloors) {
    for (int i = 0; i <= 90; ++i) {
        Wide s = SinFixed(i);
        Wide low = s - kErrorBound < 0 ? 0 : s - kErrorBound;
        Wide floorLow = 65536 * low / kUnit;
        Wide floorHigh = 65536 * (s + kErrorBound) / kUnit;
        if (floorLow != floorHigh) {
            ASSERT_TRUE(IsRationalSine(i)) << "undecidable entry " << i;
            EXPECT_EQ(FixMath::kSinTable[i], static_cast<int32>(floorHigh)) << i;
        } else {
            EXPECT_EQ(FixMath::kSinTable[i], static_cast<int32>(floorLow)) << i;
        }
    }
    EXPECT_EQ(FixMath::kSinTable[30], 32768);
    EXPECT_EQ(FixMath::kSinTable[90], 65536);
}

TEST(FixMath, TangentTableHoldsExactFloors) {
    for (int i = 0; i < 90; ++i) {
        Wide s = SinFixed(i);
        Wide c = SinFixed(90 - i);
        Wide low = s - kErrorBound < 0 ? 0 : s - kErrorBound;
        Wide floorLow = 256 * low / (c + kErrorBound);
        Wide floorHigh = 256 * (s + kErrorBound) / (c - kErrorBound);
        if (floorLow != floorHigh) {
            ASSERT_TRUE(IsRationalTangent(i)) << "undecidable entry " << i;
            EXPECT_EQ(FixMath::kTanTable[i], static_cast<int32>(floorHigh)) << i;
        } else {
            EXPECT_EQ(FixMath::kTanTable[i], static_cast<int32>(floorLow)) << i;
        }
    }
    EXPECT_EQ(FixMath::kTanTable[45], 256);
    EXPECT_EQ(FixMath::kTanTable[90], 32767);
    for (int i = 1; i <= 90; ++i) EXPECT_LT(FixMath::kTanTable[i - 1], FixMath::kTanTable[i]) << i;
}

// --- Atan2 -------------------------------------------------------------------

TEST(FixMath, Atan2Cases) {
    const struct {
        int x, y, expected;
    } cases[] = {
        // the axes, (0, 0) included
        {0, 0, 90}, {0, 5, 270}, {0, -5, 90}, {5, 0, 0}, {-5, 0, 180},
        // the diagonals: 256 / 1 equals the tangent of 45 exactly
        {1, -1, 45}, {-1, -1, 135}, {-1, 1, 225}, {1, 1, 315},
        // just below the horizontal to the right comes out as 360
        {1000, 1, 360}, {1000, -1, 0}, {-1000, 1, 180}, {-1000, -1, 180},
        // near the vertical: r above entry 90, and r between entries 89 and 90
        {1, -200, 90}, {3, -200, 89}, {-3, -200, 91}, {3, 200, 271}, {-3, 200, 269},
        // the same directions in 1/256 pixel
        {256 * 1000, -256 * 1000, 45}, {-256 * 3, 256 * 200, 269},
        // 256 y beyond 32 bits
        {1, 20000000, 270}, {-1, -20000000, 90}, {2000000000, 2000000000, 315},
        {-2147483647 - 1, -2147483647 - 1, 135},
    };
    for (const auto& c : cases) EXPECT_EQ(FixMath::Atan2(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST(FixMath, Atan2FindsLargestTangentNotAboveRatioInEveryQuadrant) {
    // With x = +-256, r = |y|: every ratio up to past the last entry, in all
    // four quadrants, against a plain scan of the table.
    int a = 0;
    for (int r = 0; r <= 40000; ++r) {
        while (a < 90 && FixMath::kTanTable[a + 1] <= r) ++a;
        ASSERT_EQ(FixMath::Atan2(256, -r), a) << r;
        ASSERT_EQ(FixMath::Atan2(-256, -r), 180 - a) << r;
        if (r > 0) {
            ASSERT_EQ(FixMath::Atan2(256, r), 360 - a) << r;
            ASSERT_EQ(FixMath::Atan2(-256, r), 180 + a) << r;
        }
    }
}

TEST(FixMath, Atan2InvertsTheUnitVectorOfEveryDegree) {
    for (int d = 0; d < 360; ++d) {
        for (int length : {65536, 256 * 100, 256}) {
            int x = static_cast<int>(static_cast<int64>(FixMath::Cos(d)) * length / 65536);
            int y = static_cast<int>(static_cast<int64>(FixMath::NegSin(d)) * length / 65536);
            Angle a;
            a.Set(FixMath::Atan2(x, y));
            if (length == 65536) {
                EXPECT_EQ(a.value, d) << "degree " << d;
            } else {
                EXPECT_LE(a.Distance(Angle(d)), 1) << "degree " << d << " length " << length;
            }
        }
    }
}

// --- Cos and NegSin ------------------------------------------------------------

TEST(FixMath, CosAndNegSinCases) {
    const struct {
        int degrees, cos, negSin;
    } cases[] = {
        {0, 65536, 0},       {30, 56755, -32768},  {60, 32768, -56755}, {90, 0, -65536},
        {135, -46340, -46340}, {180, -65536, 0},   {225, -46340, 46340}, {270, 0, 65536},
        {300, 32768, 56755}, {359, 65526, 1143},   {-30, 56755, 32768},  {-90, 0, 65536},
        {450, 0, -65536},    {-720, 65536, 0},     {2147483647, -39440, -52339},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FixMath::Cos(c.degrees), c.cos) << c.degrees;
        EXPECT_EQ(FixMath::NegSin(c.degrees), c.negSin) << c.degrees;
    }
}

TEST(FixMath, CosAndNegSinKeepTheTrigonometricSymmetries) {
    for (int d = -720; d <= 720; ++d) {
        EXPECT_EQ(FixMath::Cos(d), FixMath::Cos(d + 360)) << d;
        EXPECT_EQ(FixMath::NegSin(d), FixMath::NegSin(d + 360)) << d;
        EXPECT_EQ(FixMath::Cos(-d), FixMath::Cos(d)) << d;
        EXPECT_EQ(FixMath::NegSin(-d), -FixMath::NegSin(d)) << d;
        EXPECT_EQ(FixMath::Cos(d), -FixMath::NegSin(d + 90)) << d;   // cos d = sin(d + 90)
        EXPECT_EQ(FixMath::Cos(180 - d), -FixMath::Cos(d)) << d;
    }
}

}  // namespace
