// Thin wrappers over Win32 kernel objects: a waitable base, an event, a
// waitable timer, a critical section, and a reusable worker Thread that runs
// its Run() once per Start() on one long-lived system thread.
#ifndef ZARKEL_LIBRARY_WIN32_WIN32_THREAD_H
#define ZARKEL_LIBRARY_WIN32_WIN32_THREAD_H

#include "library/win32/win32_api.h"

#include <atomic>

#include "library/thread.h"
#include "library/types.h"

// Something that can be waited on through its handle. Its owner closes the
// handle (the base never does, so a handle shared with another object is
// closed once).
class WaitableObject {
public:
    WaitableObject() : handle(nullptr) {}
    virtual ~WaitableObject() {}
    WaitableObject(const WaitableObject&) = delete;
    WaitableObject& operator=(const WaitableObject&) = delete;

    // 0 when signalled, -1 when `milliseconds` ran out, -2 otherwise (no
    // handle, a failed wait). INFINITE waits without limit.
    virtual int Wait(uint32 milliseconds);

    HANDLE handle;  // null when none
};

// An event: its owner creates it (CreateEvent) into `handle` and sets and
// resets it through the handle; the event closes it.
class Event : public WaitableObject {
public:
    ~Event() override;
};

// A periodic, auto-reset waitable timer. Ticks that nobody waited for
// collapse into one: a wait after a long pause returns at once, the next at
// the next period boundary.
class WaitableTimer : public WaitableObject {
public:
    WaitableTimer();
    ~WaitableTimer() override;

    // First tick dueMs milliseconds from now, then every periodMs (0 = once).
    void Set(int dueMs, int periodMs);
    void Cancel();
};

// A recursive lock (Win32 critical section).
class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter();
    void Leave();
    bool TryEnter();

private:
    CRITICAL_SECTION section;
};

// A reusable worker. Start() runs Run() once on the worker thread, created by
// the first Start() and parked between runs; Wait() waits for the end of the
// current run (signalled while idle). Start, RequestStop and the destructor
// belong to the owner's thread; Run runs on the worker and should poll
// IsStopRequested() (or wait on `stop`) to end early.
//
// Destruction ends a run in progress (stop request, then waiting for it), but
// a derived class's members are gone by then: a derived class whose Run uses
// its own members must call StopAndWait() in its own destructor.
class Thread : public WaitableObject, public Runnable {
public:
    Thread();
    ~Thread() override;

    // Nothing while a run is in progress. Throws Error "Thread::Start() not
    // enough resource to create new thread" when the thread cannot be made.
    void Start();
    // While a run is in progress: asks Run to return (IsStopRequested, `stop`).
    void RequestStop();
    bool IsRunning() const { return running.load() != 0; }
    bool IsStopRequested() const { return stopRequested.load() != 0; }

    static void Sleep(uint32 milliseconds);

protected:
    // RequestStop, then waits for the run to end.
    void StopAndWait();

    HANDLE thread;         // the system thread, null until the first Start
    CriticalSection lock;  // held by the worker while Run executes
    Event wake;            // auto-reset: releases the worker for the next run
    Event stop;            // manual-reset: signalled by RequestStop
    Event done;            // manual-reset: signalled while no run is in progress
    DWORD threadId;
    int32 priority;  // system thread priority, applied at creation
    // Shared with the worker.
    std::atomic<int32> running;  // a run was started and has not finished
    std::atomic<int32> stopRequested;
    std::atomic<int32> terminate;  // set by the destructor only

private:
    static DWORD WINAPI WorkerMain(LPVOID self);
    void WorkerLoop();

    // Makes the end of a run (running = 0, done signalled) and Start's begin
    // (running = 1, done reset) exclusive, so done never reports a run that
    // has not finished, and a late RequestStop cannot leak into the next run.
    CriticalSection stateLock;
};

#endif
