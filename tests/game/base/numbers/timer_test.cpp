#include <gtest/gtest.h>

#include <platform_testing_clock.h>

#include "library/win32/timer.h"

namespace {

class PerformanceTimerTest : public ::testing::Test {
protected:
    void SetUp() override { PlatformTestingSetVirtualClock(TRUE); }
    void TearDown() override { PlatformTestingSetVirtualClock(FALSE); }
};

TEST_F(PerformanceTimerTest, CountsMillisecondsOfTheCounter) {
    PerformanceTimer timer;
    timer.Initialize();
    EXPECT_EQ(timer.TicksPerMs(), 1000);  // the counter runs at 1 MHz
    int64 start = timer.Now();
    PlatformTestingAdvanceClockMicros(999);
    EXPECT_EQ(timer.Now(), start) << "partial milliseconds are truncated";
    PlatformTestingAdvanceClockMicros(1);
    EXPECT_EQ(timer.Now(), start + 1);
    PlatformTestingAdvanceClock(2500);
    EXPECT_EQ(timer.Now(), start + 2501);
    timer.Release();
}

TEST_F(PerformanceTimerTest, FallsBackToTickCountUntilInitialized) {
    // Past 2^32 ms the tick count has wrapped while the counter has not, which
    // tells the two sources apart.
    const ULONGLONG wrapMs = 4294967296ull;
    PlatformTestingAdvanceClockMicros((wrapMs + 5) * 1000);
    PerformanceTimer timer;
    EXPECT_EQ(timer.TicksPerMs(), 0);
    EXPECT_EQ(timer.Now(), 5);
    timer.Initialize();
    EXPECT_EQ(timer.Now(), static_cast<int64>(wrapMs + 5));
}

}  // namespace
