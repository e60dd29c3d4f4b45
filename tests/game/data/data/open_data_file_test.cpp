/*
 * Checks how a table name is resolved to a text or binary entry of an archive, and how readers
 * refuse counts that their data cannot hold. The fixture writes a real archive and makes it the
 * global resource manager, which the open functions search. The count tests at the end need no
 * archive and build their readers directly on memory.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/data/data_binary_reader.h"
#include "game/data/data_reader.h"
#include "game/data/data_text_reader.h"
#include "library/error.h"
#include "library/resource_manager.h"
#include "support/temp_dir.h"
#include "tools/common/archive_writer.h"

namespace {

class OpenDataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each entry holds a different number, so the value read tells which form was opened: 5
        // for the text of "both", 6 for its binary.
        ArchiveWriter writer;
        writer.Add("both.txt", Bytes("5"));
        writer.Add("both.bin", {6});
        writer.Add("bin-only.bin", {7});
        writer.Add("text-only.txt", Bytes("8"));
        writer.Write(dir.File("data"));
        archive = std::make_unique<ArchiveResourceManager>(dir.File("data").c_str());
        archive->Open();
        // Kept so that TearDown can put it back. That runs before the members are destroyed, so
        // the global never points to a dead archive.
        previous = g_resourceManager;
        g_resourceManager = archive.get();
    }
    void TearDown() override { g_resourceManager = previous; }
    static std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

    // Declared before the archive, so it is destroyed after the archive that was opened from a
    // file inside it.
    TempDir dir;
    std::unique_ptr<ArchiveResourceManager> archive;
    ResourceManager* previous = nullptr;
};

TEST_F(OpenDataFileTest, PrefersTheTextForm) {
    DataReader* r = OpenDataFile("both");
    EXPECT_NE(dynamic_cast<TextDataReader*>(r), nullptr);
    EXPECT_EQ(r->ReadU8(), 5);
    EXPECT_STREQ(r->Name(), "both");
    CloseDataFile(r);

    r = OpenDataFile("bin-only");
    EXPECT_NE(dynamic_cast<BinaryDataReader*>(r), nullptr);
    EXPECT_EQ(r->ReadU8(), 7);
    CloseDataFile(r);
}

TEST_F(OpenDataFileTest, BinaryOnlyOpenIgnoresTheTextForm) {
    DataReader* r = OpenBinaryDataFile("both");
    EXPECT_NE(dynamic_cast<BinaryDataReader*>(r), nullptr);
    EXPECT_EQ(r->ReadU8(), 6);
    CloseDataFile(r);
}

TEST_F(OpenDataFileTest, MissingTableNamesTheBinaryForm) {
    for (const char* name : {"none", "text-only"}) {
        try {
            // "none" goes through the open that tries both forms, and "text-only" through the
            // binary one. Both must report the .bin name, the last or only form tried.
            DataReader* r = name[0] == 'n' ? OpenDataFile(name) : OpenBinaryDataFile(name);
            CloseDataFile(r);
            ADD_FAILURE() << name;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.Message()), std::string("File not found (") + name + ".bin)");
            EXPECT_STREQ(e.File(), "resource_manager");
        }
    }
    // Closing a null reader is allowed.
    CloseDataFile(nullptr);
}

}  // namespace

namespace {

TEST(DataReaderCounts, RequireValuesRefusesCountsTheTableCannotHold) {
    std::string text = "3 1 2 3";
    TextDataReader t("t-data/list", text.data(), static_cast<uint32>(text.size()), nullptr);
    EXPECT_EQ(t.ReadU8(), 3);
    t.RequireValues(3);
    EXPECT_THROW(t.RequireValues(5), Error);
    // The low 32 bits of this count are zero, so a cut to 32 bits would let it through.
    EXPECT_THROW(t.RequireValues(uint64_t{1} << 40), Error);

    std::vector<uint8_t> bytes = {2, 0, 7, 8};
    BinaryDataReader b("b-data/list", bytes.data(), static_cast<uint32>(bytes.size()), nullptr);
    EXPECT_EQ(b.ReadU16(), 2);
    // Two bytes remain after the count, enough for two values of at least one byte each. Three can
    // never fit.
    b.RequireValues(2);
    try {
        b.RequireValues(3);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Invalid data (b-data/list)");
    }
}

}  // namespace
