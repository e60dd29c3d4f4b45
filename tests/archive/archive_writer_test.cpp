/*
 * Checks the archive writer and the command line tools built on it. The first tests call the
 * library functions directly: name collisions, the sibling names probed for a file, and the layout
 * that Build produces, read back with ParseArchiveIndex. The Zarc tests run the real zarc program
 * on folders made in a TempDir and judge it by exit code, output and the files it leaves, so the
 * binaries must already stand in ZARKEL_BINARY_DIR. The last test runs zarkel_demo in the same
 * way.
 */
#include "tools/common/archive_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "library/resource_manager.h"
#include "support/temp_dir.h"

namespace {

// mentions need not be one of names: for a.bin with a.ty3 it is a.txt, the sibling that the game
// would also ask for and that hashes like a.ty3.
struct CollisionCase {
    std::vector<std::string> names;
    const char* mentions;  // a name the error must name; null: no collision
};

class ArchiveCollision : public ::testing::TestWithParam<CollisionCase> {};

TEST_P(ArchiveCollision, RefusesNamesTheGameCannotTellApart) {
    const CollisionCase& c = GetParam();
    std::string error = FindArchiveNameCollision(c.names);
    if (c.mentions == nullptr) {
        EXPECT_EQ(error, "");
    } else {
        EXPECT_NE(error.find(std::string("\"") + c.mentions + "\""), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// Raising one byte by 1 and lowering the next by 65 keeps the hash:
// "a.ty3" hashes like "a.txt", "p.c,p" like "p.bmp".
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveCollision,
    ::testing::Values(CollisionCase{{"B0", "Aq"}, "Aq"}, CollisionCase{{"x.txt", "x.bin", "y.psd"}, nullptr},
                      CollisionCase{{"a.bin", "a.ty3"}, "a.txt"}, CollisionCase{{"a.txt", "a.ty3"}, "a.ty3"},
                      CollisionCase{{"a.ty3"}, nullptr},  // nothing stored would make the game ask for "a.txt"
                      CollisionCase{{"p.tga", "p.c,p"}, "p.bmp"}, CollisionCase{{"s.wav", "s.ogg", "s.raw"}, nullptr}));

// The vectors are compared in order, so the probing order counts too; the name asked about is left
// out and the folder part is kept.
TEST(ArchiveProbe, SiblingsFollowTheExtensionGroups) {
    EXPECT_EQ(ArchiveProbeSiblings("a/b.txt"), (std::vector<std::string>{"a/b.bin"}));
    EXPECT_EQ(ArchiveProbeSiblings("b.tga"), (std::vector<std::string>{"b.psd", "b.bmp"}));
    EXPECT_EQ(ArchiveProbeSiblings("b.ogg"), (std::vector<std::string>{"b.wav", "b.raw"}));
    EXPECT_TRUE(ArchiveProbeSiblings("b.sav").empty());
}

TEST(ArchiveWriterBuild, LaysOutEntriesInOrder) {
    ArchiveWriter writer;
    writer.Add("one", {1, 2, 3});
    writer.Add("two", {});
    // The refused duplicate must leave no trace: the index still has two entries afterwards.
    EXPECT_THROW(writer.Add("one", {4}), std::runtime_error);
    ArchiveBytes bytes = writer.Build();
    std::vector<ArchiveIndexEntry> entries = ParseArchiveIndex(bytes.index);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].hash, ArchiveNameHash("one"));
    EXPECT_EQ(entries[0].offset, 0u);
    EXPECT_EQ(entries[0].unpackedSize, 3u);
    // Offsets follow the stored sizes, not the unpacked ones: the second entry starts where the
    // stored bytes of the first end, even if that is not 3.
    EXPECT_EQ(entries[1].offset, entries[0].storedSize);
    EXPECT_EQ(entries[1].unpackedSize, 0u);
    EXPECT_EQ(bytes.data.size(), entries[0].storedSize + entries[1].storedSize);
}

// zarc itself, as the build runs it.
class Zarc : public ::testing::Test {
protected:
    // The shell splits args, so one string carries the command and its paths, and error messages
    // are merged into output. The pipe is read to its end before pclose waits for the exit status.
    // A failed popen or a process that did not exit normally gives -1.
    int Run(const std::string& args, std::string* output = nullptr) {
        std::string command = std::string(ZARKEL_BINARY_DIR) + "/zarc " + args + " 2>&1";
        FILE* p = popen(command.c_str(), "r");
        std::string out;
        char buf[256];
        while (p && fgets(buf, sizeof buf, p)) out += buf;
        int status = p ? pclose(p) : -1;
        if (output) *output = out;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    TempDir dir;
};

TEST_F(Zarc, PacksListsAndExtractsAFolder) {
    dir.Write("in/9-stage/stage.txt", std::string("1 2 3"));
    dir.Write("in/top.bin", std::string("\x01\x02", 2));
    ASSERT_EQ(Run("pack " + dir.File("in") + " " + dir.File("out/data")), 0);

    ArchiveResourceManager archive(dir.File("out/data").c_str());
    archive.Open();
    EXPECT_EQ(archive.Count(), 2);
    EXPECT_TRUE(archive.Exists("9-stage/stage.txt"));
    EXPECT_TRUE(archive.Exists("top.bin"));

    std::string listing;
    ASSERT_EQ(Run("list " + dir.File("out/data") + " top.bin", &listing), 0);
    EXPECT_NE(listing.find("top.bin"), std::string::npos);
    // list was given top.bin alone, so the other entry is recognised by its hash, printed in
    // decimal.
    EXPECT_NE(listing.find(std::to_string(ArchiveNameHash("9-stage/stage.txt"))), std::string::npos);

    ASSERT_EQ(Run("extract " + dir.File("out/data") + " " + dir.File("x") + " 9-stage/stage.txt"), 0);
    EXPECT_EQ(std::filesystem::file_size(dir.File("x/9-stage/stage.txt")), 5u);
    EXPECT_NE(Run("extract " + dir.File("out/data") + " " + dir.File("x") + " ../escape.txt"), 0);
}

TEST_F(Zarc, RefusesACollisionWithOneLineNamingTheFile) {
    dir.Write("in/a.bin", std::string("x"));
    dir.Write("in/a.ty3", std::string("y"));
    std::string output;
    EXPECT_EQ(Run("pack " + dir.File("in") + " " + dir.File("out/data"), &output), 1);
    EXPECT_NE(output.find("\"a.ty3\""), std::string::npos) << output;
    // The first newline is also the last character, so the output is exactly one line.
    EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
    // out/data is a prefix for file names; a refused pack must not leave data1.bin behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out/data1.bin")));
}

TEST_F(Zarc, FailsOnAMissingFolder) {
    std::string output;
    EXPECT_EQ(Run("pack " + dir.File("nothing") + " " + dir.File("data"), &output), 1);
    EXPECT_NE(output.find(dir.File("nothing")), std::string::npos);
}

}  // namespace

namespace {

TEST(DemoGenerator, ReplacesTheFolderContentSoNothingStaleIsPacked) {
    TempDir dir;
    dir.Write("content/stale.txt", std::string("old"));
    std::string command = std::string(ZARKEL_BINARY_DIR) + "/zarkel_demo " + dir.File("content") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.File("content/stale.txt")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("content/z-demo/values.txt")));
}

}  // namespace
