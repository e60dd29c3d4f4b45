/*
 * Starts SDL's video and event subsystems at most once, remembers how that went, and hands each
 * polled event to the registered sinks. A pump first makes sure SDL runs, then for each event
 * copies the sink list under the lock and calls the sinks after letting it go. The headless
 * choice, the start result and the sinks share one mutex; a headless override changes the driver
 * only before the first start attempt.
 */
#include "sdl/sdl_events.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace zk_platform {

namespace {

struct PumpState {
    std::mutex lock;
    std::vector<std::pair<SdlEventSink, void*>> sinks;
    int headless = -1;  // -1 decide at first use
    bool started = false;
    // Sticky: after one failed start, later calls return false without trying SDL again.
    bool failed = false;
};

PumpState& State() {
    static PumpState* state = new PumpState;
    return *state;
}

bool DecideHeadless() {
    const char* headless = getenv("ZARKEL_HEADLESS");
    return headless && *headless && strcmp(headless, "0") != 0;
}

// SDL's drivers that show nothing: a program on one would run unseen.
bool ShowsNothing(const char* driver) {
    return !driver || SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0;
}

}  // namespace

bool IsHeadless() {
    PumpState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.headless < 0) s.headless = DecideHeadless() ? 1 : 0;
    return s.headless == 1;
}

void SetHeadless(bool headless) {
    PumpState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.headless = headless ? 1 : 0;
}

bool EnsureSdlVideo() {
    // Asked before the lock is taken: IsHeadless locks the same non-recursive mutex.
    bool headless = IsHeadless();
    PumpState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.started) return true;
    if (s.failed) return false;
    // Headless wins over an SDL_VIDEODRIVER in the environment.
    if (headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Window surfaces in plain (shared) memory, not through an OpenGL
    // context, which on a software OpenGL costs a core's worth of threads.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        s.failed = true;
        return false;
    }
    // SDL can start well and still pick a driver with no display; that start is undone and counts
    // as failed.
    if (!headless && ShowsNothing(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        s.failed = true;
        return false;
    }
    s.started = true;
    return true;
}

void AddSdlEventSink(SdlEventSink sink, void* user) {
    PumpState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.sinks.emplace_back(sink, user);
}

void RemoveSdlEventSink(SdlEventSink sink, void* user) {
    PumpState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    for (auto it = s.sinks.begin(); it != s.sinks.end(); ++it) {
        if (it->first == sink && it->second == user) {
            s.sinks.erase(it);
            return;
        }
    }
}

void PumpSdlEvents() {
    if (!EnsureSdlVideo()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        std::vector<std::pair<SdlEventSink, void*>> sinks;
        {
            // The copy lets a sink add or remove sinks without deadlock or a broken loop; one
            // removed meanwhile may still get this event.
            std::lock_guard<std::mutex> guard(State().lock);
            sinks = State().sinks;
        }
        for (auto& sink : sinks) sink.first(event, sink.second);
    }
}

}  // namespace zk_platform
