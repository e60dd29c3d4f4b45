// Message queues, one per thread, fed by PostMessageA and by the shared SDL
// event pump. The pump's sink turns a window's close box into a posted
// WM_SYSCOMMAND SC_CLOSE and its focus changes into WM_ACTIVATEAPP, which is
// sent (delivered inside PeekMessageA, never returned by it). Keyboard and
// mouse events are left to the input device's sink.
#include <platform_testing_window.h>

#include <chrono>
#include <thread>

#include "sdl/sdl_events.h"
#include "sdl/sdl_present.h"
#include "sdl/sdl_window_state.h"

namespace zk_platform {

namespace {

// Codes of the test controls' SDL user event (data1 = the HWND).
enum ControlCode { kControlClose = 1, kControlFocusGained, kControlFocusLost };

// Call with Windows().lock held. The message goes to the queue of the thread that owns the window,
// whichever thread is posting, and indexing the map creates that queue on first use.
void PostLocked(const std::shared_ptr<Window>& w, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = w->hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    Windows().queues[w->ownerThread].posted.push_back(msg);
}

// A window event for `hwnd`, from SDL or from a test control.
void OnWindowEvent(HWND hwnd, int code) {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> guard(s.lock);
    auto w = LookupWindowLocked(hwnd);
    // A window being destroyed takes no new entries.
    if (!w || w->destroying) return;
    MessageQueue& q = s.queues[w->ownerThread];
    switch (code) {
        case kControlClose:
            PostLocked(w, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case kControlFocusGained:
            // Only recorded here, because the lock is held and the pump may be running on another
            // thread than the owner's. DeliverNotifications makes the call later, on the owner's
            // thread.
            q.notifications.push_back({Notification::Activate, hwnd});
            break;
        case kControlFocusLost:
            q.notifications.push_back({Notification::Deactivate, hwnd});
            break;
    }
}

void WindowSink(const SDL_Event& event, void*) {
    WindowState& s = Windows();
    if (event.type == SDL_WINDOWEVENT) {
        int code;
        switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                code = kControlClose;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                code = kControlFocusGained;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                code = kControlFocusLost;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                ShownWindowExposed();
                return;
            default:
                return;
        }
        HWND hwnd;
        {
            // Held only for the lookup: OnWindowEvent takes the same non-recursive mutex and would
            // deadlock if called inside this block.
            std::lock_guard<std::mutex> guard(s.lock);
            auto it = s.bySdlId.find(event.window.windowID);
            if (it == s.bySdlId.end()) return;
            hwnd = it->second;
        }
        OnWindowEvent(hwnd, code);
        return;
    }
    Uint32 control;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        control = s.controlEvent;
    }
    // Zero means no user event number was obtained, so nothing can match it.
    if (control != 0 && event.type == control) OnWindowEvent(static_cast<HWND>(event.user.data1), event.user.code);
}

// Hands the thread's pending notifications to their windows.
void DeliverNotifications() {
    const DWORD thread = GetCurrentThreadId();
    // Takes one entry per pass and releases the lock before SetAppActive, so code run by that call
    // can post messages or change the queue. The queue is looked up afresh each time for the same
    // reason.
    for (;;) {
        Notification n;
        {
            WindowState& s = Windows();
            std::lock_guard<std::mutex> guard(s.lock);
            auto q = s.queues.find(thread);
            if (q == s.queues.end() || q->second.notifications.empty()) return;
            n = q->second.notifications.front();
            q->second.notifications.pop_front();
        }
        SetAppActive(n.hwnd, n.kind == Notification::Activate);
    }
}

// A filter of -1 accepts only messages without a window, and null accepts any. The range is
// inclusive, and 0 to 0 means no range: 0x100 to 0x108 passes 0x100 but not WM_QUIT, 0x12.
bool Matches(const MSG& msg, HWND filter, UINT low, UINT high) {
    if (filter == reinterpret_cast<HWND>(-1)) {
        if (msg.hwnd) return false;
    } else if (filter && msg.hwnd != filter) {
        return false;
    }
    return (low == 0 && high == 0) || (msg.message >= low && msg.message <= high);
}

// Sends a test's request through SDL's own queue, so it reaches WindowSink by the same route as a
// real window event. True means the request was handed on, not that the window has reacted.
bool PushControlEvent(HWND hwnd, int code) {
    if (!IsWindow(hwnd)) return false;
    EnsureWindowSink();
    Uint32 control;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        control = Windows().controlEvent;
    }
    if (control == 0) {
        OnWindowEvent(hwnd, code);  // no SDL at all: straight to the queue
        return true;
    }
    SDL_Event event{};
    event.type = control;
    event.user.code = code;
    event.user.data1 = hwnd;
    // SDL returns 1 only when the event was queued; if it was filtered out or failed, the request
    // is applied directly.
    if (SDL_PushEvent(&event) != 1) OnWindowEvent(hwnd, code);
    return true;
}

}  // namespace

// Adds the sink once. The lock is dropped while SDL starts, so the flag is tested again afterwards
// in case another thread got there first. If video fails to start, the flag stays false and a
// later call tries again.
void EnsureWindowSink() {
    WindowState& s = Windows();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.sinkAdded) return;
    }
    if (!EnsureSdlVideo()) return;
    Uint32 control = SDL_RegisterEvents(1);
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.sinkAdded) return;
    s.sinkAdded = true;
    // SDL answers -1 when it has no event numbers left; that is stored as 0, which sends
    // PushControlEvent straight to OnWindowEvent.
    s.controlEvent = control == static_cast<Uint32>(-1) ? 0 : control;
    AddSdlEventSink(WindowSink, nullptr);
}

// Call with the lock held. Searches every thread's queue and drops both posted messages and
// notifications for the window; a pending quit belongs to the thread and stays.
void ForgetWindowMessagesLocked(HWND hwnd) {
    for (auto& entry : Windows().queues) {
        MessageQueue& q = entry.second;
        for (auto it = q.posted.begin(); it != q.posted.end();) it = it->hwnd == hwnd ? q.posted.erase(it) : it + 1;
        for (auto it = q.notifications.begin(); it != q.notifications.end();)
            it = it->hwnd == hwnd ? q.notifications.erase(it) : it + 1;
    }
}

}  // namespace zk_platform

using namespace zk_platform;

// Works in a fixed order: pump SDL, deliver notifications, search posted messages oldest first,
// then consider a pending quit.
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    {
        bool sink;
        {
            std::lock_guard<std::mutex> guard(Windows().lock);
            sink = Windows().sinkAdded;
        }
        // Pumped without the lock, since WindowSink takes it for each event it handles.
        if (sink) PumpSdlEvents();
    }
    DeliverNotifications();
    WindowState& s = Windows();
    std::lock_guard<std::mutex> guard(s.lock);
    MessageQueue& q = s.queues[GetCurrentThreadId()];
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Matches(*it, hwnd, filterMin, filterMax)) continue;
        *msg = *it;
        // Without PM_REMOVE the message stays, and the next matching call returns it again.
        if (removeFlags & PM_REMOVE) q.posted.erase(it);
        return TRUE;
    }
    // WM_QUIT is built from the queue's flag rather than stored, so matching posted messages come
    // out before it even if they were posted later. It has no window, so a filter naming one never
    // sees it.
    MSG quit{};
    quit.message = WM_QUIT;
    quit.wParam = static_cast<WPARAM>(q.quitCode);
    quit.time = GetTickCount();
    if (q.quit && Matches(quit, hwnd, filterMin, filterMax)) {
        *msg = quit;
        if (removeFlags & PM_REMOVE) q.quit = false;
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    for (;;) {
        if (PeekMessageA(msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
        // Tested after a failed peek: with a null msg or a window that no longer exists, the loop
        // could otherwise run forever.
        if (!msg || (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd))) return -1;
        // Window events come through SDL's pump, which cannot be waited on
        // without taking the input device's events: poll.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Keyboard input never arrives as window messages here: nothing to translate.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
    // Messages posted without a window have no procedure to call.
    if (!msg || !msg->hwnd) return 0;
    return CallWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowState& s = Windows();
    std::lock_guard<std::mutex> guard(s.lock);
    // Without a window, the message goes to the calling thread's own queue.
    if (!hwnd) {
        MSG msg{};
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        msg.time = GetTickCount();
        s.queues[GetCurrentThreadId()].posted.push_back(msg);
        return TRUE;
    }
    auto w = LookupWindowLocked(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    PostLocked(w, message, wParam, lParam);
    return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Skips the queues: the window is called before this returns, and an unknown handle gives 0.
    if (!LookupWindow(hwnd)) return 0;
    return CallWindow(hwnd, message, wParam, lParam);
}

// Sets a flag instead of queueing, so two calls before the quit is taken give one WM_QUIT carrying
// the second exit code.
void PostQuitMessage(int exitCode) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    MessageQueue& q = Windows().queues[GetCurrentThreadId()];
    q.quit = true;
    q.quitCode = exitCode;
}

// Leads to a posted WM_SYSCOMMAND with SC_CLOSE, so the window closes only if its handling of that
// message does so.
BOOL PlatformTestingRequestWindowClose(HWND hwnd) { return PushControlEvent(hwnd, kControlClose) ? TRUE : FALSE; }

BOOL PlatformTestingSetWindowFocus(HWND hwnd, BOOL focused) {
    return PushControlEvent(hwnd, focused ? kControlFocusGained : kControlFocusLost) ? TRUE : FALSE;
}
