/*
 * Runs the File class and the Win32 file functions against real files in a temporary folder, on a
 * POSIX host. File opens by a mode number: 1, 2 and 3 need an existing file, 3 starts at its end,
 * and 4 creates or empties it. The tests pin the exact results: 0 for success, -4 for an unknown
 * mode, -13 for a refused open, -3 for a file that does not exist and -1 for reading while closed.
 * The FileApi tests call the functions themselves and check GetLastError after a failure.
 */
#include "library/win32/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace {

class FileTest : public ::testing::Test {
protected:
    std::string Make(const std::string& name, const std::string& text) { return dir.Write(name, text); }
    TempDir dir;
};

TEST_F(FileTest, ModesOutsideOneToFourOpenNothing) {
    std::string path = Make("a.bin", "abc");
    // 0 and 5 are the nearest values outside the range 1 to 4.
    for (int mode : {0, 5, -1, 100}) {
        File f;
        EXPECT_EQ(f.Open(path.c_str(), mode), -4) << mode;
        EXPECT_FALSE(f.IsOpen());
    }
}

TEST_F(FileTest, ExistingOnlyModesFailOnMissingFileAndCreateModeMakesIt) {
    std::string path = dir.File("missing.bin");
    for (int mode : {1, 2, 3}) {
        File f;
        EXPECT_EQ(f.Open(path.c_str(), mode), -13) << mode;
        EXPECT_FALSE(f.IsOpen());
    }
    // Checked before mode 4 runs, to prove that none of the three failed opens created the file.
    EXPECT_FALSE(std::filesystem::exists(path));
    File f;
    ASSERT_EQ(f.Open(path.c_str(), 4), 0);
    EXPECT_EQ(f.GetSize(), 0u);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(FileTest, ReadsWithShortCountAtEndOfFile) {
    std::string path = Make("a.bin", "0123456789");
    File f;
    ASSERT_EQ(f.Open(path.c_str(), 1), 0);
    EXPECT_EQ(f.GetSize(), 10u);
    char buf[16] = {};
    // The odd start value shows that Read writes the count itself.
    uint32 got = 99;
    ASSERT_EQ(f.Read(buf, 4, &got), 0);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    // Seek counts from the start of the file: 10 bytes less 7 leave 3, so a request for 16 returns
    // 3 and still succeeds, and the next read succeeds with 0.
    EXPECT_EQ(f.Seek(7), 0);
    ASSERT_EQ(f.Read(buf, 16, &got), 0);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buf, 3), "789");
    ASSERT_EQ(f.Read(buf, 16, &got), 0);
    EXPECT_EQ(got, 0u);
}

TEST_F(FileTest, AppendModeStartsAtEndAndCreateModeTruncates) {
    std::string path = Make("a.bin", "0123456789");
    {
        // The inner blocks end each File before the next open; a File left open in a writing mode
        // can make a later open fail, as ReadSharingAllowsReadersButNotWriters shows.
        File f;
        ASSERT_EQ(f.Open(path.c_str(), 3), 0);
        char buf[4];
        uint32 got = 99;
        ASSERT_EQ(f.Read(buf, 4, &got), 0);
        EXPECT_EQ(got, 0u);
    }
    {
        File f;
        ASSERT_EQ(f.Open(path.c_str(), 2), 0);
        EXPECT_EQ(f.GetSize(), 10u);
    }
    File f;
    ASSERT_EQ(f.Open(path.c_str(), 4), 0);
    EXPECT_EQ(f.GetSize(), 0u);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(FileTest, ExistsAnswersForFilesOnly) {
    std::string path = Make("a.bin", "x");
    std::filesystem::create_directories(dir.File("folder"));
    EXPECT_EQ(File::Exists(path.c_str()), 0);
    EXPECT_EQ(File::Exists(dir.File("b.bin").c_str()), -3);
    EXPECT_EQ(File::Exists(dir.File("folder").c_str()), -3);
    EXPECT_EQ(File::Exists(dir.File("A.bin").c_str()), -3);  // names are case-sensitive
    File f;
    EXPECT_EQ(f.Open(dir.File("folder").c_str(), 1), -13);
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    EXPECT_EQ(File::Exists(dir.File("pipe").c_str()), -3);
    EXPECT_EQ(f.Open(dir.File("pipe").c_str(), 1), -13);  // refused, not blocked waiting for a writer
}

TEST_F(FileTest, ClosedFileFailsReadsAndReportsNoSize) {
    File f;
    char buf[4];
    uint32 got = 77;
    EXPECT_EQ(f.Read(buf, 4, &got), -1);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(f.GetSize(), 0u);
    f.Close();  // harmless when closed
}

TEST_F(FileTest, ReadSharingAllowsReadersButNotWriters) {
    std::string path = Make("a.bin", "abc");
    File reader1, reader2, writer;
    ASSERT_EQ(reader1.Open(path.c_str(), 1), 0);
    EXPECT_EQ(reader2.Open(path.c_str(), 1), 0);
    EXPECT_EQ(writer.Open(path.c_str(), 2), -13);
    EXPECT_EQ(File::Exists(path.c_str()), 0);  // no data access: no sharing check
    reader1.Close();
    reader2.Close();
    // Both readers had to close first; one left open would still keep the writer out. Sharing
    // works both ways, so the open writer then refuses a new reader.
    EXPECT_EQ(writer.Open(path.c_str(), 2), 0);
    File another;
    EXPECT_EQ(another.Open(path.c_str(), 1), -13);
}

TEST_F(FileTest, SeeksPastTwoGibibytes) {
    std::string path = Make("big.bin", "");
    const off_t at = 0x80000010;
    {
        // Opening with in and out together does not create a file, so Make has to write the empty
        // one first.
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(at);
        out.write("mark", 4);
        ASSERT_TRUE(out.good());
    }
    File f;
    ASSERT_EQ(f.Open(path.c_str(), 1), 0);
    EXPECT_EQ(f.GetSize(), static_cast<uint32>(at + 4));
    // Seek takes an int, so 0x80000010 arrives as -2147483632 and has to be read as an unsigned
    // offset; taken as signed it would point before the start.
    ASSERT_EQ(f.Seek(static_cast<int>(static_cast<uint32>(at))), 0);
    char buf[4] = {};
    uint32 got = 0;
    ASSERT_EQ(f.Read(buf, 4, &got), 0);
    ASSERT_EQ(got, 4u);
    EXPECT_EQ(std::memcmp(buf, "mark", 4), 0);
}

TEST(FileApi, CloseHandleClosesAFile) {
    TempDir dir;
    std::string path = dir.Write("a.bin", "abc");
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(h));
    char buf[4];
    // The 5 must be overwritten with 0 even though the read fails.
    DWORD got = 5;
    EXPECT_FALSE(ReadFile(h, buf, 3, &got, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(CloseHandle(h));
}

TEST(FileApi, ReportsWin32Errors) {
    TempDir dir;
    std::string path = dir.Write("a.bin", "abc");
    EXPECT_EQ(CreateFileA(dir.File("none").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(CreateFileA(dir.Path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // From FILE_BEGIN the distance -1 lies before the file and fails; from FILE_END it gives 3 - 1
    // = 2, so a negative distance alone is no error.
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_END), 2u);
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 3u);
    EXPECT_EQ(high, 0u);
    CloseHandle(h);
}

}  // namespace
