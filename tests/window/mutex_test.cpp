// The single-instance mutex across processes. The second process is this test
// program run again as a helper, which takes the mutex and reports through a
// pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/win32/win32_mutex.h"

extern char** environ;

namespace {

const char kHelperEnv[] = "ZK_MUTEX_HELPER";  // "<mode>:<name>", mode probe or hold
const int kReportFd = 3;                      // helper -> test: 'N' new, 'E' exists
const int kHoldFd = 4;                        // test -> helper: EOF ends a hold

// In a helper process (the variable set), takes the mutex, reports, and ends
// before any test runs.
bool RunHelperIfAsked() {
    const char* request = getenv(kHelperEnv);
    if (!request || !strchr(request, ':')) return false;
    std::string mode(request, strchr(request, ':') - request);
    Win32Mutex mutex(strchr(request, ':') + 1);
    char report = mutex.Create() ? 'N' : 'E';
    if (write(kReportFd, &report, 1) != 1) _exit(2);
    if (mode == "hold") {
        char c;
        while (read(kHoldFd, &c, 1) > 0) {
        }
    }
    _exit(0);  // the lock goes with the process, however it ends
}

const bool kIsHelper = RunHelperIfAsked();

class Helper {
public:
    Helper(const char* mode, const std::string& name) {
        int report[2], hold[2];
        EXPECT_EQ(pipe2(report, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(hold, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, report[1], kReportFd);
        posix_spawn_file_actions_adddup2(&actions, hold[0], kHoldFd);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (strncmp(*e, kHelperEnv, sizeof(kHelperEnv) - 1) != 0) env.push_back(*e);
        env.push_back(std::string(kHelperEnv) + "=" + mode + ":" + name);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(&e[0]);
        envp.push_back(nullptr);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, nullptr};
        EXPECT_EQ(posix_spawn(&pid, self, &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(report[1]);
        close(hold[0]);
        reportFd = report[0];
        holdFd = hold[1];
    }
    ~Helper() {
        if (holdFd >= 0) close(holdFd);
        close(reportFd);
        if (pid > 0) waitpid(pid, nullptr, 0);
    }
    // 'N' when the helper created the mutex, 'E' when it existed.
    char Report() {
        char c = '?';
        return read(reportFd, &c, 1) == 1 ? c : '?';
    }
    // Kills the helper as a crash would.
    void Crash() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
    int reportFd = -1;
    int holdFd = -1;
};

std::string UniqueName(const char* tag) { return std::string("zk-test-") + tag + "-" + std::to_string(getpid()); }

TEST(Win32Mutex, SecondProcessIsRefusedUntilTheFirstCloses) {
    std::string name = UniqueName("refuse");
    Win32Mutex first(name.c_str());
    ASSERT_TRUE(first.Create());
    EXPECT_EQ(Helper("probe", name).Report(), 'E');
    first.Close();
    EXPECT_EQ(Helper("probe", name).Report(), 'N');
}

TEST(Win32Mutex, ACrashedHolderDoesNotBlockTheNextStart) {
    std::string name = UniqueName("crash");
    Helper holder("hold", name);
    ASSERT_EQ(holder.Report(), 'N');
    {
        Win32Mutex second(name.c_str());
        EXPECT_FALSE(second.Create());
    }  // the destructor closes the handle
    holder.Crash();
    Win32Mutex third(name.c_str());
    EXPECT_TRUE(third.Create());
}

TEST(Win32Mutex, SecondCreateInTheSameProcessIsRefused) {
    std::string name = UniqueName("same");
    Win32Mutex first(name.c_str());
    Win32Mutex second(name.c_str());
    EXPECT_TRUE(first.Create());
    EXPECT_FALSE(second.Create());
}

TEST(Win32Mutex, OutrightFailureCountsAsSuccess) {
    // A name too long for a lock file makes CreateMutex fail: the game still
    // starts.
    Win32Mutex mutex(std::string(400, 'x').c_str());
    EXPECT_TRUE(mutex.Create());
    mutex.Close();
    mutex.Close();  // nothing left to close
}

}  // namespace
