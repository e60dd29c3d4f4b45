// The library's Thread, WaitableTimer and Event wrappers.
#include <gtest/gtest.h>
#include <platform_testing.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "library/error.h"
#include "library/win32/win32_thread.h"

namespace {

// A run blocks until `release` is set (when `hold`), and counts itself.
class LatchThread : public Thread {
public:
    // `entered` is auto-reset, so a successful wait uses up the signal of one run and the next run
    // has to set it again. `release` is manual-reset: once set it stays set, and later runs pass
    // through it even with `hold` true.
    LatchThread() {
        entered.handle = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        release.handle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    // The release comes first, because a held run waits without a timeout and never looks at the
    // stop request there. The wait belongs in this destructor and not in the base's: the run uses
    // members of this class, which are gone by the time a base destructor runs.
    ~LatchThread() override {
        SetEvent(release.handle);
        StopAndWait();
    }

    // `entered` is signalled only after the start is counted and the id stored, so a test that has
    // waited for it can rely on both.
    void Run() override {
        started++;
        {
            std::lock_guard<std::mutex> guard(idsLock);
            ids.insert(std::this_thread::get_id());
        }
        SetEvent(entered.handle);
        if (hold) WaitForSingleObject(release.handle, INFINITE);
        // Sampled after the hold, so a request made while the run was held is seen. Every run
        // overwrites the value of the one before.
        sawStop = IsStopRequested();
        finished++;
    }

    // Test access to the protected fields.
    HANDLE ThreadHandle() const { return thread; }
    HANDLE WakeHandle() const { return wake.handle; }
    HANDLE StopHandle() const { return stop.handle; }
    HANDLE DoneHandle() const { return done.handle; }

    std::atomic<bool> hold{true};
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::atomic<bool> sawStop{false};
    Event entered;
    Event release;
    std::mutex idsLock;
    // Holds one entry per distinct thread, however many runs it made.
    std::set<std::thread::id> ids;
};

TEST(Thread, RunsOncePerStartAndWaitSeesItsEnd) {
    LatchThread t;
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.Wait(0), 0);  // idle: done is signalled
    t.Start();
    EXPECT_TRUE(t.IsRunning());
    // Makes sure the run is inside its hold, so the zero-timeout wait below cannot meet a run that
    // has already ended.
    ASSERT_EQ(t.entered.Wait(INFINITE), 0);
    EXPECT_EQ(t.Wait(0), -1);  // during a run
    t.Start();                 // still running: nothing happens
    SetEvent(t.release.handle);
    EXPECT_EQ(t.Wait(INFINITE), 0);
    EXPECT_FALSE(t.IsRunning());
    // A second run started or queued by the extra Start would show up here as 2.
    EXPECT_EQ(t.started.load(), 1);
    EXPECT_EQ(t.finished.load(), 1);
    EXPECT_EQ(t.Wait(0), 0);
}

TEST(Thread, RestartReusesTheSameSystemThread) {
    LatchThread t;
    // Has to be set before Start, or the run could block on `release`, which this test never sets.
    t.hold = false;
    t.Start();
    ASSERT_EQ(t.Wait(INFINITE), 0);
    HANDLE first = t.ThreadHandle();
    t.Start();
    ASSERT_EQ(t.Wait(INFINITE), 0);
    t.Start();
    ASSERT_EQ(t.Wait(INFINITE), 0);
    EXPECT_EQ(t.ThreadHandle(), first);
    EXPECT_EQ(t.finished.load(), 3);
    EXPECT_EQ(t.ids.size(), 1u);
}

TEST(Thread, DoneIsNeverReportedForAnUnfinishedRun) {
    // Start again the moment the previous run reports its end: Wait must
    // still wait for the new run.
    LatchThread t;
    t.hold = false;
    for (int i = 0; i < 1000; ++i) {
        t.Start();
        while (t.IsRunning()) std::this_thread::yield();
        t.Start();
        ASSERT_EQ(t.Wait(INFINITE), 0);
        // Each pass makes two runs: 2 after the first pass, 2000 after the last. A Wait satisfied
        // by the earlier run's end could return with the count still at 2 * i + 1.
        ASSERT_EQ(t.finished.load(), 2 * (i + 1)) << "iteration " << i;
        ASSERT_EQ(t.started.load(), t.finished.load());
    }
}

TEST(Thread, StopRequestReachesTheRunAndIsClearedForTheNext) {
    LatchThread t;
    t.RequestStop();  // idle: nothing
    EXPECT_FALSE(t.IsStopRequested());
    EXPECT_EQ(WaitForSingleObject(t.StopHandle(), 0), WAIT_TIMEOUT);

    t.Start();
    ASSERT_EQ(t.entered.Wait(INFINITE), 0);
    // Made between `entered` and `release`, while the run is held, so the run is certain to sample
    // the flag after the request.
    t.RequestStop();
    EXPECT_TRUE(t.IsStopRequested());
    EXPECT_EQ(WaitForSingleObject(t.StopHandle(), 0), WAIT_OBJECT_0);
    SetEvent(t.release.handle);
    ASSERT_EQ(t.Wait(INFINITE), 0);
    EXPECT_TRUE(t.sawStop.load());
    EXPECT_FALSE(t.IsStopRequested());
    EXPECT_EQ(WaitForSingleObject(t.StopHandle(), 0), WAIT_TIMEOUT);

    // `release` is still set from the first run, so this one ends without another signal and
    // replaces `sawStop` with its own reading.
    t.Start();
    ASSERT_EQ(t.Wait(INFINITE), 0);
    EXPECT_FALSE(t.sawStop.load());
}

TEST(Thread, DestroyingANeverStartedThreadClosesItsEvents) {
    // The raw values are copied out because the object owning them is gone when they are checked.
    // Waiting on a closed handle gives WAIT_FAILED, where an open one would give a signalled or
    // timeout result.
    HANDLE handles[3];
    {
        LatchThread t;
        handles[0] = t.WakeHandle();
        handles[1] = t.StopHandle();
        handles[2] = t.DoneHandle();
        EXPECT_EQ(t.ThreadHandle(), nullptr);
    }
    for (HANDLE h : handles) EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
}

TEST(Thread, DestroyingAThreadParkedBetweenRunsEndsTheSystemThread) {
    HANDLE threadHandle;
    HANDLE done;
    {
        LatchThread t;
        t.hold = false;
        t.Start();
        ASSERT_EQ(t.Wait(INFINITE), 0);
        threadHandle = t.ThreadHandle();
        done = t.DoneHandle();
    }
    EXPECT_EQ(WaitForSingleObject(threadHandle, 0), WAIT_FAILED);  // waited for, then closed
    EXPECT_EQ(WaitForSingleObject(done, 0), WAIT_FAILED);
}

// Polls the stop request every 250 ms, as the sound manager's worker does.
class PollingThread : public Thread {
public:
    ~PollingThread() override { StopAndWait(); }
    // Notices a request only between sleeps, so up to 250 ms late.
    void Run() override {
        SetEvent(entered.handle);
        while (!IsStopRequested()) Sleep(250);
        // Counts completed runs, not passes of the loop.
        polls++;
    }
    PollingThread() { entered.handle = CreateEventA(nullptr, FALSE, FALSE, nullptr); }
    Event entered;
    std::atomic<int> polls{0};
};

TEST(Thread, DestroyingWhileRunPollsEndsTheRun) {
    auto* t = new PollingThread;
    t->Start();
    ASSERT_EQ(t->entered.Wait(INFINITE), 0);
    delete t;  // returns once the run has seen the request
    SUCCEED();
}

TEST(Thread, StopAndWaitEndsAPollingRunOnTheVirtualClock) {
    // The driver blocks on the run's end while the worker sleeps on virtual
    // time: the clock jumps to the worker's deadline instead of hanging.
    PlatformTestingSetVirtualClock(TRUE);
    {
        PollingThread t;
        t.Start();
        ASSERT_EQ(t.entered.Wait(INFINITE), 0);
        // Read before the request. The worker is then at most one full nap from its next look at
        // the flag, so no more than 250 ms, or 250000 microseconds, may pass.
        ULONGLONG before = PlatformTestingClockMicros();
        t.RequestStop();
        ASSERT_EQ(t.Wait(INFINITE), 0);
        EXPECT_EQ(t.polls.load(), 1);
        EXPECT_LE(PlatformTestingClockMicros() - before, 250000u);
        // Left running on purpose, so that the destructor meets a polling run while the virtual
        // clock is still on.
        t.Start();
        ASSERT_EQ(t.entered.Wait(INFINITE), 0);
    }  // the destructor stops the second run the same way
    PlatformTestingSetVirtualClock(FALSE);
}

TEST(Thread, CreationFailureThrowsAndLeavesTheThreadIdle) {
    LatchThread t;
    t.hold = false;
    // One failure is armed: the first Start meets it and the later one succeeds.
    PlatformTestingFailThreadCreation(1);
    try {
        t.Start();
        FAIL() << "Start did not throw";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Thread::Start() not enough resource to create new thread");
        EXPECT_STREQ(e.File(), "library/win32/win32_thread");
        EXPECT_EQ(e.Line(), 249);
    }
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.Wait(0), 0);
    t.Start();  // a later Start tries again
    ASSERT_EQ(t.Wait(INFINITE), 0);
    EXPECT_EQ(t.finished.load(), 1);
}

// The tests compare absolute times such as 50 and 300 ms, which relies on the clock reading zero
// after it is switched on for each test.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { PlatformTestingSetVirtualClock(TRUE); }
    void TearDown() override { PlatformTestingSetVirtualClock(FALSE); }
    static ULONGLONG NowMs() { return PlatformTestingClockMicros() / 1000; }
};

TEST_F(TimerTest, FrameTimerTicksEveryFiftyMilliseconds) {
    WaitableTimer timer;
    timer.Set(50, 50);
    // Covers 200000 ms of virtual time; the exact comparison on each frame catches any drift.
    for (ULONGLONG frame = 1; frame <= 4000; ++frame) {
        ASSERT_EQ(timer.Wait(INFINITE), 0);
        ASSERT_EQ(NowMs(), frame * 50);
    }
}

TEST_F(TimerTest, FramesStayExactWhileAWorkerSleepsOnTheClock) {
    std::atomic<bool> quit{false};
    std::atomic<int> naps{0};
    std::atomic<bool> ended{false};
    // Naps of 70 ms fall out of step with the 50 ms frames, so the clock also has to stop at
    // deadlines between two ticks.
    std::thread worker([&] {
        while (!quit) {
            Sleep(70);
            naps++;
        }
        ended = true;
    });
    while (naps == 0) Sleep(10);  // the worker is napping on the clock
    const int napsBefore = naps;
    // The clock has already moved during the naps, so frames are measured from here and not from
    // zero.
    const ULONGLONG start = NowMs();
    WaitableTimer timer;
    timer.Set(50, 50);
    for (ULONGLONG frame = 1; frame <= 200; ++frame) {
        ASSERT_EQ(timer.Wait(INFINITE), 0);
        ASSERT_EQ(NowMs() - start, frame * 50);
    }
    quit = true;
    while (!ended) Sleep(50);  // moves the clock on until the last nap ends
    worker.join();
    EXPECT_GT(naps.load(), napsBefore);
}

TEST_F(TimerTest, AStalledLoopGetsOneTickNotABurst) {
    WaitableTimer timer;
    timer.Set(50, 50);
    ASSERT_EQ(timer.Wait(INFINITE), 0);
    // The clock goes from 50 to 280, past the ticks due at 100, 150, 200 and 250. They collapse
    // into one, the next poll finds nothing, and the following tick keeps the old rhythm at 300.
    PlatformTestingAdvanceClock(230);  // a pass that overran by four periods
    EXPECT_EQ(timer.Wait(0), 0);
    EXPECT_EQ(timer.Wait(0), -1);
    EXPECT_EQ(timer.Wait(INFINITE), 0);
    EXPECT_EQ(NowMs(), 300u);
}

TEST_F(TimerTest, DueTimeBeyondThirtyTwoBits) {
    // 300000 ms x 10000 does not fit in 32 bits.
    WaitableTimer timer;
    // The product is 3000000000, above the signed 32-bit limit of 2147483647. The wait of 299999
    // ms stops one millisecond short of the due time.
    timer.Set(300000, 0);
    EXPECT_EQ(timer.Wait(299999), -1);
    EXPECT_EQ(timer.Wait(INFINITE), 0);
    EXPECT_EQ(NowMs(), 300000u);
}

TEST_F(TimerTest, CancelStopsTheTicks) {
    WaitableTimer timer;
    timer.Set(50, 50);
    ASSERT_EQ(timer.Wait(INFINITE), 0);
    timer.Cancel();
    // Long enough for twenty periods, had the timer still been running.
    EXPECT_EQ(timer.Wait(1000), -1);
}

TEST(EventWrapper, ClosesItsHandleOnceAndWaitsFailWithoutOne) {
    HANDLE h;
    {
        Event e;
        EXPECT_EQ(e.Wait(0), -2);  // no handle
        e.handle = CreateEventA(nullptr, FALSE, TRUE, nullptr);
        h = e.handle;
        EXPECT_EQ(e.Wait(0), 0);
        EXPECT_EQ(e.Wait(0), -1);  // auto-reset
    }
    EXPECT_FALSE(CloseHandle(h));  // already closed by the event
}

TEST(CriticalSectionWrapper, IsRecursive) {
    CriticalSection section;
    section.Enter();
    EXPECT_TRUE(section.TryEnter());
    section.Leave();
    // Starts as true, so a false result can only come from the other thread's attempt. It has to
    // be another thread: this one still owns the section after one of its two entries was left,
    // and would get in again.
    bool other = true;
    std::thread([&] { other = section.TryEnter(); }).join();
    EXPECT_FALSE(other);
    section.Leave();
}

}  // namespace
