// Counting this process's system threads, for tests that check a thread is
// gone once it has been joined.
#ifndef ZARKEL_TESTS_SUPPORT_SYSTEM_THREADS_H
#define ZARKEL_TESTS_SUPPORT_SYSTEM_THREADS_H

#include <dirent.h>

#include <chrono>
#include <thread>

// Threads of this process now.
inline int SystemThreads() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

// The thread count once it has come down to `expected`, or what it still is
// after two seconds. A joined thread has ended, but the kernel may list it in
// /proc for a moment longer while it reaps the task.
inline int SystemThreadsSettledAt(int expected) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int count = SystemThreads();
    while (count > expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        count = SystemThreads();
    }
    return count;
}

#endif
