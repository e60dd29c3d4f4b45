// Kernel objects behind HANDLE values: one table for files, events, timers,
// mutexes and threads, so CloseHandle and the waits work on any of them.
//
// Handle values count up and are never reused within a run. Objects are held
// by shared_ptr, so a handle closed while another thread waits on it stays
// alive until that wait returns.
#ifndef ZARKEL_PLATFORM_CORE_KERNEL_OBJECT_H
#define ZARKEL_PLATFORM_CORE_KERNEL_OBJECT_H

#include <windef.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace zk_platform {

enum class KernelKind { File, Event, Mutex, WaitableTimer, Thread, Other };

class KernelObject {
public:
    virtual ~KernelObject() = default;
    virtual KernelKind Kind() const = 0;
    // Waitable objects: true when signalled. Called with KernelLock() held.
    // A successful wait consumes the signal when the object auto-resets
    // (ConsumeSignal is then called, also with the lock held).
    virtual bool IsWaitable() const { return false; }
    virtual bool IsSignalled() { return false; }
    virtual void ConsumeSignal() {}
    // Deadline (clock micros) at which the object becomes signalled by
    // itself, or 0: lets the virtual clock's driver thread jump to it.
    virtual ULONGLONG SelfSignalTime() { return 0; }
};

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);
// The object behind a handle, or null for an unknown or closed handle.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
// Removes the handle; false when it was not open.
bool UnregisterHandle(HANDLE handle);

// One lock and one condition for every wait of the stand-in. Anything that
// signals an object, and every advance of the virtual clock, notifies it.
std::mutex& KernelLock();
std::condition_variable& KernelSignal();

}  // namespace zk_platform

#endif
