// Counters and injected failures shared by gdi32 and the D3DX font.
#include "font/font_testing.h"

#include "font/font_testing_internal.h"

#include <cstring>
#include <mutex>

namespace zk_platform {
namespace {

// Keeps one process-wide record of font calls, so that tests can count them and make chosen ones
// fail. The font code calls CountFontCall on entry and gives up when it returns false, and hands
// over its description through RecordLogFont. Tests set failures and read the results through the
// PlatformTesting functions. Both sides share the single FontCalls object and take its lock for
// each access.
struct FontCalls {
    std::mutex lock;
    int count[PLATFORM_TESTING_FONT_CALL_COUNT] = {};
    int failures[PLATFORM_TESTING_FONT_CALL_COUNT] = {};
    bool haveLogFont = false;
    LOGFONTA lastLogFont{};
};

FontCalls& Calls() {
    static FontCalls calls;
    return calls;
}

}  // namespace

bool CountFontCall(int call) {
    FontCalls& calls = Calls();
    std::lock_guard<std::mutex> hold(calls.lock);
    // Counted before the failure check, so a call that is made to fail still shows up in the
    // total.
    ++calls.count[call];
    if (calls.failures[call] > 0) {
        --calls.failures[call];
        return false;
    }
    return true;
}

void RecordLogFont(const LOGFONTA& description) {
    FontCalls& calls = Calls();
    std::lock_guard<std::mutex> hold(calls.lock);
    calls.lastLogFont = description;
    calls.haveLogFont = true;
}

}  // namespace zk_platform

using namespace zk_platform;

void PlatformTestingFailFontCall(int call, int times) {
    if (call < 0 || call >= PLATFORM_TESTING_FONT_CALL_COUNT) return;
    FontCalls& calls = Calls();
    std::lock_guard<std::mutex> hold(calls.lock);
    // Replaces what was pending instead of adding to it: 2 and then 3 leaves 3 failures, and zero
    // or a negative number cancels them.
    calls.failures[call] = times > 0 ? times : 0;
}

int PlatformTestingFontCallCount(int call) {
    if (call < 0 || call >= PLATFORM_TESTING_FONT_CALL_COUNT) return 0;
    FontCalls& calls = Calls();
    std::lock_guard<std::mutex> hold(calls.lock);
    return calls.count[call];
}

// The last font description survives a reset; only the counts and the pending failures go back to
// zero.
void PlatformTestingResetFontCalls(void) {
    FontCalls& calls = Calls();
    std::lock_guard<std::mutex> hold(calls.lock);
    memset(calls.count, 0, sizeof calls.count);
    memset(calls.failures, 0, sizeof calls.failures);
}

BOOL PlatformTestingLastLogFont(LOGFONTA* description) {
    FontCalls& calls = Calls();
    std::lock_guard<std::mutex> hold(calls.lock);
    if (!calls.haveLogFont || !description) return FALSE;
    *description = calls.lastLogFont;
    return TRUE;
}
