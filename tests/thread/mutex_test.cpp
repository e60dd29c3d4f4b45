// Mutexes of the stand-in within one process: ownership, names and lock files.
// (Two processes: tests/window/mutex_test.cpp.)
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>

namespace {

// Points the lock folder at a fresh private directory for each test.
class MutexTest : public ::testing::Test {
protected:
    // Remembers the caller's setting before overriding it, so that TearDown can put it back. The
    // lock folder is looked up through this variable, which keeps lock files of other tests and of
    // a running game out of the counts below.
    void SetUp() override {
        const char* old = getenv("XDG_RUNTIME_DIR");
        hadOld = old != nullptr;
        if (old) oldValue = old;
        char pattern[] = "/tmp/zk-mutex-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    void TearDown() override {
        // rmdir removes only an empty folder, so the lock files left by the test go first. unlink
        // does not remove directories: a test that makes subfolders has to delete them itself.
        for (const std::string& name : Entries()) unlink((folder + "/" + name).c_str());
        rmdir(folder.c_str());
        if (hadOld) {
            setenv("XDG_RUNTIME_DIR", oldValue.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    // The names directly in the folder, without the two dot entries. A folder that cannot be
    // opened gives an empty set.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        if (DIR* dir = opendir(folder.c_str())) {
            while (dirent* e = readdir(dir)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") names.insert(n);
            }
            closedir(dir);
        }
        return names;
    }

    std::string folder;
    // Tells a variable that was unset from one set to an empty string, since oldValue is empty in
    // both cases.
    bool hadOld = false;
    std::string oldValue;
};

TEST_F(MutexTest, SecondCreateOfANameOpensTheSameMutex) {
    HANDLE first = CreateMutexA(nullptr, TRUE, "zk-same");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateMutexA(nullptr, TRUE, "zk-same");
    ASSERT_NE(second, nullptr);
    // The last error is what tells an opened mutex from a new one, as both calls return a valid
    // handle. It has to be read before another call can change it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_NE(first, second);
    // One object: another thread cannot take it while this one owns it.
    DWORD other = 0;
    // A zero timeout polls, so the thread ends at once with WAIT_TIMEOUT instead of blocking the
    // join.
    std::thread([&] { other = WaitForSingleObject(second, 0); }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT);
    CloseHandle(first);
    CloseHandle(second);
    // Last handle closed: the name is free again.
    HANDLE third = CreateMutexA(nullptr, FALSE, "zk-same");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(third);
}

// Follows the ownership count: 1 from the create, 2 after the wait, 1 after the first release, 0
// after the second. Another thread is refused at 1 and admitted at 0.
TEST_F(MutexTest, OwnershipIsRecursiveAndPerThread) {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // owner again: count 2
    EXPECT_TRUE(ReleaseMutex(mutex));
    DWORD other = 0;
    std::thread([&] { other = WaitForSingleObject(mutex, 0); }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));  // not owned any more
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    std::thread([&] {
        other = WaitForSingleObject(mutex, 0);
        // Released on the thread that took it, because ownership belongs to the thread and not to
        // the handle.
        ReleaseMutex(mutex);
    }).join();
    EXPECT_EQ(other, WAIT_OBJECT_0);
    CloseHandle(mutex);
}

// Names with parent steps, separators, an absolute path or only dots must each become a file name
// inside the folder, not a path that is followed.
TEST_F(MutexTest, NameCannotLeaveTheLockFolder) {
    const char* names[] = {"../escape", "a/b", "/etc/passwd", ".", "..", "a\\b", "Global\\x"};
    for (const char* name : names) {
        HANDLE mutex = CreateMutexA(nullptr, TRUE, name);
        ASSERT_NE(mutex, nullptr) << name;
        // Success rather than ERROR_ALREADY_EXISTS shows that the name was not taken for one of
        // the earlier ones.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << name;
        CloseHandle(mutex);
    }
    // Every name made exactly one plain file directly in the folder.
    std::set<std::string> entries = Entries();
    // Seven names have to give seven entries; two names mapped to one file would leave fewer.
    EXPECT_EQ(entries.size(), sizeof(names) / sizeof(names[0]));
    for (const std::string& entry : entries) {
        EXPECT_EQ(entry.find('/'), std::string::npos);
        struct stat st;
        // lstat looks at the entry itself, so a symbolic link would not pass as a regular file.
        ASSERT_EQ(lstat((folder + "/" + entry).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << entry;
    }
    struct stat st;
    EXPECT_NE(lstat((folder + "/../escape").c_str(), &st), 0);
}

TEST_F(MutexTest, NamesThatDifferOnlyInPunctuationStayApart) {
    HANDLE a = CreateMutexA(nullptr, TRUE, "a/b");
    // Replacing the slash with an underscore alone would make both names equal and report
    // ERROR_ALREADY_EXISTS here. The first mutex is still open, so a clash would show.
    HANDLE b = CreateMutexA(nullptr, TRUE, "a_b");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(a);
    CloseHandle(b);
}

TEST_F(MutexTest, SharedRuntimeFolderIsNotUsed) {
    // A runtime folder others may write to is passed over for the private
    // per-user folder under TMPDIR.
    chmod(folder.c_str(), 0777);
    // The fallback root lies inside the test's own folder, so nothing is left elsewhere.
    std::string tmp = folder + "/tmp";
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    const char* oldTmp = getenv("TMPDIR");
    std::string savedTmp = oldTmp ? oldTmp : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "zk-shared");
    ASSERT_NE(mutex, nullptr);
    CloseHandle(mutex);
    std::string perUser = tmp + "/zarkel-" + std::to_string(static_cast<unsigned long>(geteuid()));
    std::string lockFile = perUser + "/zarkel-mutex-zk-shared.lock";
    struct stat st;
    EXPECT_EQ(stat(lockFile.c_str(), &st), 0);
    // The file must be in the fallback folder and absent from the shared one.
    EXPECT_NE(stat((folder + "/zarkel-mutex-zk-shared.lock").c_str(), &st), 0);
    // Innermost first, since each rmdir needs an empty folder. TearDown could not remove these
    // nested folders.
    unlink(lockFile.c_str());
    rmdir(perUser.c_str());
    rmdir(tmp.c_str());
    chmod(folder.c_str(), 0700);
    if (oldTmp) {
        setenv("TMPDIR", savedTmp.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

TEST_F(MutexTest, UnsafeFallbackFolderFailsTheCall) {
    // Without a runtime folder the lock goes to a per-user folder under
    // TMPDIR; one that others may write to is refused.
    unsetenv("XDG_RUNTIME_DIR");
    const char* oldTmp = getenv("TMPDIR");
    std::string savedTmp = oldTmp ? oldTmp : "";
    setenv("TMPDIR", folder.c_str(), 1);
    std::string perUser = folder + "/zarkel-" + std::to_string(static_cast<unsigned long>(geteuid()));
    ASSERT_EQ(mkdir(perUser.c_str(), 0777), 0);
    // The umask can strip write bits from the mode given to mkdir; chmod sets them regardless.
    chmod(perUser.c_str(), 0777);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "zk-unsafe"), nullptr);
    // The same folder and name succeed once the mode is private, so the permissions alone caused
    // the refusal.
    chmod(perUser.c_str(), 0700);
    HANDLE ok = CreateMutexA(nullptr, TRUE, "zk-unsafe");
    EXPECT_NE(ok, nullptr);
    CloseHandle(ok);
    unlink((perUser + "/zarkel-mutex-zk-unsafe.lock").c_str());
    rmdir(perUser.c_str());
    if (oldTmp) {
        setenv("TMPDIR", savedTmp.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

}  // namespace
