// Runs the real program (GameMain, as WinMain does) headless on a thread of
// its own while the test's thread drives the virtual clock one 50 ms frame at
// a time. The game cannot start a pass before the clock reaches its next
// tick, and each pass presents exactly one frame and then handles its window
// messages, so a pass is done once its frame is presented and the game waits
// on its frame timer: the runner then looks at the game (the pass observer),
// queues the input scripted for the next pass and moves the clock on by one
// period.
//
// Frames presented: the device's first black frame, the loading frame, the
// logo frame, then one per pass;
// pass 0 runs straight after start-up, without waiting for a tick.
#ifndef ZARKEL_TESTS_E2E_GAME_RUNNER_H
#define ZARKEL_TESTS_E2E_GAME_RUNNER_H

#include <platform_testing.h>
#include <stdlib.h>
#include <unistd.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "game/app/game_app.h"
#include "game/base/globals.h"
#include "game/data/animated_cursor.h"
#include "library/gui_control.h"
#include "library/gui_manager.h"
#include "support/temp_dir.h"

class GameRunner {
public:
    // The black frame of the graphics device's start, the loading frame, the
    // logo frame.
    static constexpr int kStartFrames = 3;
    static constexpr int kPeriodMs = 50;

    // `workDir` holds the archive (and maybe "game.sav"); the single-instance
    // lock goes to a runtime folder of this runner's own.
    explicit GameRunner(const std::string& workDir) : workDir(workDir) {}

    // Input to queue before pass n (it is read at the start of that pass).
    std::map<int, std::function<void()>> script;
    // Called after every pass with its number, while the game waits.
    std::function<void(int)> afterPass;
    // A close request is made once the pass before this one is done. It is a
    // window message, read with the messages of this pass after its frame,
    // so the pass after this one stops at its top.
    int closeAtPass = 2000;

    int exitCode = -1;
    int passes = 0;         // passes completed
    bool timedOut = false;  // the game stopped presenting without ending
    std::string messageBoxText;
    std::string messageBoxCaption;
    unsigned messageBoxType = 0;
    int messageBoxes = 0;

    void Run() {
        std::string oldDir = CurrentDir();
        const char* oldRuntime = getenv("XDG_RUNTIME_DIR");
        std::string savedRuntime = oldRuntime ? oldRuntime : "";
        setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        if (chdir(workDir.c_str()) != 0) return;

        PlatformTestingSetHeadless(TRUE);
        PlatformTestingResetInput();
        // One process runs the game once; a run before this one in the same
        // process left its window class registered.
        UnregisterClassA("Zarkel", GetModuleHandleA(nullptr));
        PlatformTestingSetVirtualClock(TRUE);
        DWORD boxesBefore = PlatformTestingMessageBoxCount();

        std::atomic<bool> done{false};
        std::thread game([&] {
            exitCode = GameMain();
            done = true;
        });
        int expected = kStartFrames + 1;
        int pass = 0;
        while (WaitForPresent(expected, done)) {
            if (afterPass) afterPass(pass);
            ++pass;
            passes = pass;
            auto step = script.find(pass);
            if (step != script.end()) step->second();
            if (pass == closeAtPass) PlatformTestingRequestWindowClose(GetForegroundWindow());
            PlatformTestingAdvanceClock(kPeriodMs);
            ++expected;
        }
        // The pass that sees the loop end presents nothing. The release may
        // wait for the sound worker, which sleeps on the virtual clock.
        while (!done) {
            if (Stalled(done)) PlatformTestingAdvanceClock(kPeriodMs);
        }
        game.join();
        PlatformTestingSetVirtualClock(FALSE);

        messageBoxes = int(PlatformTestingMessageBoxCount() - boxesBefore);
        messageBoxText = PlatformTestingLastMessageBoxText();
        messageBoxCaption = PlatformTestingLastMessageBoxCaption();
        messageBoxType = PlatformTestingLastMessageBoxType();

        if (chdir(oldDir.c_str()) != 0) return;
        if (oldRuntime) {
            setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

    const std::string& RuntimeDir() const { return runtime.Path(); }

private:
    static std::string CurrentDir() {
        char buffer[4096];
        return getcwd(buffer, sizeof buffer) ? buffer : ".";
    }

    // True once the frame count reaches `count` and the game waits for its
    // next tick; false when the game ended.
    // A game that neither presents nor ends for a few real seconds is stuck:
    // that fails the test rather than hanging it.
    bool WaitForPresent(int count, std::atomic<bool>& done) {
        auto start = std::chrono::steady_clock::now();
        for (;;) {
            if (done) return false;
            if (PlatformTestingPresentCount() >= count && PlatformTestingTimerWaiters() > 0) return true;
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) {
                timedOut = true;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }

    // Waits a moment for the game to end; true when it has not.
    static bool Stalled(std::atomic<bool>& done) {
        for (int i = 0; i < 2000 && !done; ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
        return !done;
    }

    std::string workDir;
    TempDir runtime;
};

// The screen position of a visible, enabled control with `id` in `root`'s
// layer, found as a click would find it; false when none is on the screen.
inline bool FindOnScreen(Control* root, int id, int* x, int* y) {
    for (int py = 2; py < 600; py += 4) {
        for (int px = 2; px < 800; px += 4) {
            Control* found = nullptr;
            GuiManager::FindControlAt(px, py, root, &found, kFindVisible | kFindEnabled);
            if (found != nullptr && found->GetId() == id) {
                *x = px;
                *y = py;
                return true;
            }
        }
    }
    return false;
}

// Moves the cursor (speed 4, no acceleration: one pixel per unit) to (x, y)
// and clicks the left button: queued before one pass.
inline void QueueClickAt(int x, int y) {
    PlatformTestingQueueMouseMotion(x - g_cursor->x, y - g_cursor->y);
    PlatformTestingQueueMouseButton(1, TRUE);
    PlatformTestingQueueMouseButton(1, FALSE);
}

// Keys held during the next pass; the change from the pass before is queued
// as presses and releases.
class HeldKeys {
public:
    void Hold(const std::set<BYTE>& next) {
        for (BYTE k : held)
            if (!next.count(k)) PlatformTestingQueueKey(k, FALSE);
        for (BYTE k : next)
            if (!held.count(k)) PlatformTestingQueueKey(k, TRUE);
        held = next;
    }
    bool Any() const { return !held.empty(); }

private:
    std::set<BYTE> held;
};

#endif
