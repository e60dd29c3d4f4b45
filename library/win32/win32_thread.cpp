/*
 * Runs a job again and again on one system thread, coordinated by three events. Start resets done,
 * then creates the thread or sets wake; WorkerLoop runs the job, clears the flags, resets stop,
 * sets done and parks on wake. Changes to running happen under stateLock, while lock is held for
 * the length of a run. The other classes forward to a single kernel object each.
 */
#include "library/win32/win32_thread.h"

#include "library/error.h"

static const chr kErrorFile[] = "library/win32/win32_thread";

namespace {

// Taken by reference so that the caller's own handle becomes null and a second call does nothing.
void CloseOnce(HANDLE& handle) {
    if (handle) {
        CloseHandle(handle);
        handle = nullptr;
    }
}

}  // namespace

int WaitableObject::Wait(uint32 milliseconds) {
    switch (WaitForSingleObject(handle, milliseconds)) {
        case WAIT_OBJECT_0:
            return 0;
        case WAIT_TIMEOUT:
            return -1;
        default:
            return -2;
    }
}

Event::~Event() { CloseOnce(handle); }

WaitableTimer::WaitableTimer() { handle = CreateWaitableTimerA(nullptr, FALSE, nullptr); }

WaitableTimer::~WaitableTimer() { CloseOnce(handle); }

void WaitableTimer::Set(int dueMs, int periodMs) {
    // Relative due time in 100 ns units, negative; 64-bit so that any dueMs fits.
    LARGE_INTEGER due;
    // The cast comes before the multiplication: 300000 ms gives -3000000000, which a 32-bit
    // product could not hold.
    due.QuadPart = static_cast<LONGLONG>(dueMs) * -10000;
    SetWaitableTimer(handle, &due, periodMs, nullptr, nullptr, FALSE);
}

void WaitableTimer::Cancel() { CancelWaitableTimer(handle); }

CriticalSection::CriticalSection() { InitializeCriticalSection(&section); }

CriticalSection::~CriticalSection() { DeleteCriticalSection(&section); }

void CriticalSection::Enter() { EnterCriticalSection(&section); }

void CriticalSection::Leave() { LeaveCriticalSection(&section); }

bool CriticalSection::TryEnter() { return TryEnterCriticalSection(&section) != FALSE; }

Thread::Thread()
    : thread(nullptr), threadId(0), priority(THREAD_PRIORITY_NORMAL), running(0), stopRequested(0), terminate(0) {
    wake.handle = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    stop.handle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    done.handle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Idle from the start, so a Wait before the first Start returns at once.
    SetEvent(done.handle);
    handle = done.handle;  // waiting on the thread waits for the end of the run
}

Thread::~Thread() {
    stateLock.Enter();
    if (running.load() && !stopRequested.load()) {
        stopRequested = 1;
        SetEvent(stop.handle);
    }
    stateLock.Leave();
    lock.Enter();  // waits for a Run in progress to return
    terminate = 1;
    lock.Leave();
    WaitForSingleObject(done.handle, INFINITE);
    SetEvent(wake.handle);  // a parked worker wakes, sees terminate and ends
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseOnce(thread);
    }
    handle = nullptr;  // shared with done
    CloseOnce(wake.handle);
    CloseOnce(stop.handle);
    CloseOnce(done.handle);
}

void Thread::Start() {
    stateLock.Enter();
    if (running.load()) {
        stateLock.Leave();
        return;
    }
    running = 1;
    stopRequested = 0;
    if (!thread) {
        // Suspended so that the priority applies before the worker's first instruction.
        thread = CreateThread(nullptr, 0, WorkerMain, this, CREATE_SUSPENDED, &threadId);
        if (!thread) {
            // Idle again, so a later Start can try once more.
            running = 0;
            stateLock.Leave();
            ZK_THROW("Thread::Start() not enough resource to create new thread", 249);
        }
        SetThreadPriority(thread, priority);
        ResetEvent(done.handle);
        ResumeThread(thread);
    } else {
        // Reset before stateLock is released, so a Wait after Start cannot see the previous run's
        // signal.
        ResetEvent(done.handle);
        SetEvent(wake.handle);
    }
    stateLock.Leave();
}

void Thread::RequestStop() {
    stateLock.Enter();
    if (running.load()) {
        stopRequested = 1;
        SetEvent(stop.handle);
    }
    stateLock.Leave();
}

void Thread::Sleep(uint32 milliseconds) { ::Sleep(milliseconds); }

void Thread::StopAndWait() {
    RequestStop();
    // Waits on the inherited handle, which is done's, so an idle thread returns at once.
    Wait(INFINITE);
}

DWORD WINAPI Thread::WorkerMain(LPVOID self) {
    static_cast<Thread*>(self)->WorkerLoop();
    return 0;
}

void Thread::WorkerLoop() {
    for (;;) {
        lock.Enter();
        // Skipped when the destructor took lock first and set terminate.
        if (!terminate.load()) Run();
        lock.Leave();
        stateLock.Enter();
        running = 0;
        stopRequested = 0;
        ResetEvent(stop.handle);
        SetEvent(done.handle);
        stateLock.Leave();
        // The event keeps a wake that arrives before the worker gets here, so a Start right after
        // stateLock is released is not lost.
        WaitForSingleObject(wake.handle, INFINITE);
        if (terminate.load()) return;
    }
}
