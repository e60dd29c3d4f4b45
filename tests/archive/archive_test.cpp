/*
 * Checks the archive reader on files in a temporary directory, some made by ArchiveWriter and some
 * assembled byte by byte. An archive is a pair of files with a common base path: the one ending in
 * 1.bin holds 16-byte index entries, the one ending in 2.bin the zlib streams they point to.
 * Entries carry a hash instead of a name, so a lookup hashes the wanted name and compares numbers.
 * Open loads the index, Acquire unpacks an entry and Unacquire takes the block back; failures
 * arrive as Error objects, which Thrown catches for comparison.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "library/error.h"
#include "library/resource_manager.h"
#include "support/temp_dir.h"
#include "tools/common/archive_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Compress(const Bytes& in) {
    // n goes in as the worst-case size and comes back as the real one, hence the resize
    // afterwards.
    uLongf n = compressBound(in.size());
    Bytes out(n);
    compress(out.data(), &n, in.data(), in.size());
    out.resize(n);
    return out;
}

void PutLE32(Bytes& out, uint32_t v) {
    // Shifting makes the byte order independent of the host: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Builds one 16-byte index entry; the offset counts from the start of the data file, and stored is
// the compressed length.
Bytes IndexEntry(uint32_t hash, uint32_t offset, uint32_t stored, uint32_t unpacked) {
    Bytes e;
    PutLE32(e, hash);
    PutLE32(e, offset);
    PutLE32(e, stored);
    PutLE32(e, unpacked);
    return e;
}

std::string Acquired(ArchiveResourceManager& archive, const char* name) {
    void* data = nullptr;
    uint32 size = 0;
    EXPECT_EQ(archive.Acquire(name, &data, &size), 0);
    // Copied by size, so zero bytes survive, and copied before Unacquire because the block belongs
    // to the archive again after that.
    std::string out(static_cast<char*>(data), size);
    archive.Unacquire(data);
    return out;
}

// Runs `f`, expecting an Error, and returns it (message "<nothing thrown>" when none was).
template <typename F>
Error Thrown(F f) {
    try {
        f();
    } catch (const Error& e) {
        // Returned by value, so the caller's copy outlives the handler.
        return e;
    }
    return Error("<nothing thrown>", "", 0);
}

class Archive : public ::testing::Test {
protected:
    // Writes base1.bin / base2.bin from raw bytes.
    void WriteRaw(const Bytes& index, const Bytes& data) {
        dir.Write("data1.bin", index);
        dir.Write("data2.bin", data);
    }
    // The base path has no "1.bin" or "2.bin"; reader and writer append those themselves.
    std::string Base() const { return dir.File("data"); }
    TempDir dir;
};

struct HashCase {
    const char* name;
    uint32_t hash;
};

// The rule is h = h x 65 + byte, modulo 2^32, with bytes taken as signed. "ab" gives 97 x 65 + 98
// = 6403, and 0xE9 counts as -23. "B0" (66 x 65 + 48) and "Aq" (65 x 65 + 113) collide at 4338,
// which FirstEntryWinsOnEqualHashes relies on.
TEST(ArchiveHash, FoldsSignedBytesTimes65) {
    const HashCase cases[] = {
        {"", 0u},
        {"a", 97u},
        {"ab", 6403u},
        {"A", 65u},
        {"\xE9", static_cast<uint32_t>(-23)},
        {"a\xE9", 97u * 65u - 23u},
        {"B0", 4338u},
        {"Aq", 4338u},
        {"9-stage/stage.txt", 0u},  // filled below from the rule
    };
    for (const HashCase& c : cases) {
        uint32_t expected = c.hash;
        if (std::strcmp(c.name, "9-stage/stage.txt") == 0) {
            for (const char* p = c.name; *p; ++p) expected = expected * 65u + static_cast<uint32_t>(*p);
        }
        EXPECT_EQ(ArchiveNameHash(c.name), expected) << c.name;
    }
    // Names are hashed without case folding, so lookups are case-sensitive.
    EXPECT_NE(ArchiveNameHash("Stage.txt"), ArchiveNameHash("stage.txt"));
}

TEST_F(Archive, ReadsEveryEntryWrittenByTheWriter) {
    ArchiveWriter writer;
    writer.Add("9-stage/stage.txt", Text("stage table"));
    writer.Add("empty.bin", Bytes());
    Bytes big(300000);
    // i x 7 alone repeats every 256 bytes; the i / 1000 term shifts the pattern, so a misplaced
    // stretch of the output is more likely to show.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + i / 1000);
    writer.Add("big.bin", big);
    writer.Write(Base());

    ArchiveResourceManager archive(Base().c_str());
    EXPECT_EQ(archive.Count(), 0);
    archive.Open();
    EXPECT_EQ(archive.Count(), 3);
    EXPECT_TRUE(archive.Exists("9-stage/stage.txt"));
    EXPECT_FALSE(archive.Exists("9-stage/Stage.txt"));
    EXPECT_FALSE(archive.Exists("9-stage/stage.bin"));
    EXPECT_EQ(Acquired(archive, "9-stage/stage.txt"), "stage table");
    EXPECT_EQ(Acquired(archive, "empty.bin"), "");
    EXPECT_EQ(Acquired(archive, "big.bin"), std::string(big.begin(), big.end()));
    archive.Close();
    EXPECT_EQ(archive.Count(), 0);
    EXPECT_FALSE(archive.Exists("big.bin"));
}

TEST_F(Archive, ReusesReadBufferAcrossBigSmallBigEntries) {
    // Each entry is compressed differently so a stale buffer tail would show.
    Bytes a(50000, 'a'), b = Text("small"), c(70000);
    for (size_t i = 0; i < c.size(); ++i) c[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    ArchiveWriter writer;
    writer.Add("a", a);
    writer.Add("b", b);
    writer.Add("c", c);
    writer.Add("b2", b);
    writer.Write(Base());
    ArchiveResourceManager archive(Base().c_str());
    archive.Open();
    // Sizes run 70000, 5, 50000, 5, and the second round asks for the largest entry again after a
    // small one.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Acquired(archive, "c"), std::string(c.begin(), c.end()));
        EXPECT_EQ(Acquired(archive, "b"), "small");
        EXPECT_EQ(Acquired(archive, "a"), std::string(a.begin(), a.end()));
        EXPECT_EQ(Acquired(archive, "b2"), "small");
    }
}

TEST_F(Archive, MissingIndexIsAnEmptyArchive) {
    ArchiveResourceManager archive(Base().c_str());
    // Neither file exists here and Open still succeeds; a missing data file is an error only once
    // there is an index, as MissingDataFileNamesItInTheMessage shows.
    archive.Open();
    EXPECT_EQ(archive.Count(), 0);
    EXPECT_FALSE(archive.Exists("x"));
    // Starting from a recognisable non-null value proves that a failed Acquire leaves the caller's
    // pointer alone.
    void* data = reinterpret_cast<void*>(0x1);
    uint32 size = 5;
    Error e = Thrown([&] { archive.Acquire("x", &data, &size); });
    EXPECT_STREQ(e.Message(), "File not found (x)");
    EXPECT_STREQ(e.File(), "resource_manager");
    EXPECT_EQ(e.Line(), 194);
    EXPECT_EQ(data, reinterpret_cast<void*>(0x1));  // nothing handed out
}

TEST_F(Archive, IndexSizeGivesEntryCountAndIgnoresPartialEntry) {
    Bytes packed = Compress(Text("hello"));
    Bytes index = IndexEntry(ArchiveNameHash("one"), 0, static_cast<uint32_t>(packed.size()), 5);
    // Both entries point at the same stream, which is allowed: an entry is just a range in the
    // data file.
    Bytes second = IndexEntry(ArchiveNameHash("two"), 0, static_cast<uint32_t>(packed.size()), 5);
    index.insert(index.end(), second.begin(), second.end());
    index.insert(index.end(), {1, 2, 3, 4, 5, 6, 7, 8});  // 40 bytes
    WriteRaw(index, packed);
    ArchiveResourceManager archive(Base().c_str());
    archive.Open();
    // 40 / 16 = 2 whole entries; the 8 bytes left over are dropped.
    EXPECT_EQ(archive.Count(), 2);
    EXPECT_EQ(Acquired(archive, "two"), "hello");

    // Opening again without Close has to replace the old index, so the two earlier entries must be
    // gone. Two empty files form a valid archive with no entries.
    WriteRaw(Bytes(), Bytes());
    archive.Open();
    EXPECT_EQ(archive.Count(), 0);
}

TEST_F(Archive, FirstEntryWinsOnEqualHashes) {
    Bytes first = Compress(Text("first")), second = Compress(Text("second"));
    Bytes data = first;
    data.insert(data.end(), second.begin(), second.end());
    Bytes index = IndexEntry(4338, 0, static_cast<uint32_t>(first.size()), 5);
    // The second stream starts where the first ends. With the same hash as the entry before it,
    // this one can never be reached by name.
    Bytes e2 = IndexEntry(4338, static_cast<uint32_t>(first.size()), static_cast<uint32_t>(second.size()), 6);
    index.insert(index.end(), e2.begin(), e2.end());
    WriteRaw(index, data);
    ArchiveResourceManager archive(Base().c_str());
    archive.Open();
    EXPECT_EQ(Acquired(archive, "B0"), "first");
    EXPECT_EQ(Acquired(archive, "Aq"), "first");
}

TEST_F(Archive, MissingDataFileNamesItInTheMessage) {
    dir.Write("data1.bin", Bytes());
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The base is given as a bare relative name so that the message can be compared without the
    // temporary directory's path in it.
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    ArchiveResourceManager archive("data");
    Error e = Thrown([&] { archive.Open(); });
    // Restored before the checks, since the working directory belongs to the whole process and
    // later tests would inherit the change.
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_STREQ(e.Message(), "Cannot open (data2.bin)");
    EXPECT_STREQ(e.File(), "resource_manager");
    EXPECT_EQ(e.Line(), 151);
    EXPECT_EQ(archive.Count(), 0);
}

TEST_F(Archive, StreamsAreNotSupported) {
    ArchiveResourceManager archive(Base().c_str());
    // No Open is needed first: the call is refused whatever the state of the archive.
    Error a = Thrown([&] { archive.AcquireStream("x"); });
    EXPECT_STREQ(a.Message(), "ArchiveResourceManager::AcquireStream() not supported");
    EXPECT_EQ(a.Line(), 220);
    Error u = Thrown([&] { archive.UnacquireStream(nullptr); });
    EXPECT_STREQ(u.Message(), "ArchiveResourceManager::UnacquireStream() not supported");
    EXPECT_EQ(u.Line(), 225);
    EXPECT_STREQ(u.File(), "resource_manager");
}

struct DamageCase {
    const char* what;
    // Edits the (offset, stored, unpacked) of the one entry and the data bytes.
    void (*damage)(uint32_t& offset, uint32_t& stored, uint32_t& unpacked, Bytes& data);
};

// Archive already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ArchiveDamage : public Archive, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ArchiveDamage, IsAnErrorNamingTheEntry) {
    Bytes content(4000);
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 31 % 251);
    Bytes data = Compress(content);
    uint32_t offset = 0, stored = static_cast<uint32_t>(data.size()), unpacked = 4000;
    // The damage is done before the files are written, so a case can alter the index fields and
    // the data bytes together.
    GetParam().damage(offset, stored, unpacked, data);
    WriteRaw(IndexEntry(ArchiveNameHash("e-data/bullet.bin"), offset, stored, unpacked), data);
    ArchiveResourceManager archive(Base().c_str());
    // Open has to accept the damaged index; the error is due only when the entry is acquired.
    archive.Open();
    void* block = nullptr;
    uint32 size = 0;
    Error e = Thrown([&] { archive.Acquire("e-data/bullet.bin", &block, &size); });
    EXPECT_STREQ(e.Message(), "Damaged entry (e-data/bullet.bin)");
    EXPECT_STREQ(e.File(), "resource_manager");
    EXPECT_EQ(block, nullptr);
}

// The range rows sit at the limits. A stored size of one more byte just passes the end of the
// file, while offset 0xFFFFFFF0 plus the stored size wraps in 32 bits to a small number that would
// look valid. The unpacked sizes miss the real 4000 on either side.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveDamage,
    ::testing::Values(DamageCase{"truncated stream",
                                 [](uint32_t&, uint32_t& stored, uint32_t&, Bytes& data) {
                                     // Entry and file shrink by the same 10 bytes, so the range
                                     // still fits and only the stream itself is incomplete.
                                     stored -= 10;
                                     data.resize(stored);
                                 }},
                      DamageCase{"corrupt bytes",
                                 [](uint32_t&, uint32_t&, uint32_t&, Bytes& data) { data[data.size() / 2] ^= 0x5A; }},
                      DamageCase{"stored size past the end of the data file",
                                 [](uint32_t&, uint32_t& stored, uint32_t&, Bytes&) { stored += 1; }},
                      DamageCase{"offset past the end of the data file",
                                 [](uint32_t& offset, uint32_t&, uint32_t&, Bytes&) { offset = 0xFFFFFFF0u; }},
                      DamageCase{"huge stored size",
                                 [](uint32_t&, uint32_t& stored, uint32_t&, Bytes&) { stored = 0xFFFFFFFFu; }},
                      DamageCase{"unpacked size smaller than the content",
                                 [](uint32_t&, uint32_t&, uint32_t& unpacked, Bytes&) { unpacked = 100; }},
                      DamageCase{"unpacked size no stream can reach",
                                 [](uint32_t&, uint32_t&, uint32_t& unpacked, Bytes&) { unpacked = 0xFFFFFFFFu; }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) {
        std::string n = info.param.what;
        for (char& ch : n) {
            // Test names allow only letters, digits and underscores, so "corrupt bytes" becomes
            // "corrupt_bytes". The cast matters because isalnum is undefined for negative char
            // values.
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });

// A zlib stream written by hand (one stored deflate block, Adler-32 computed
// here), not by zlib's own compressor.
TEST_F(Archive, AcceptsAnyWellFormedZlibStream) {
    const std::string content = "stored, not deflated";
    Bytes stream = {0x78, 0x01, 0x01};  // header; final block, stored
    uint16_t length = static_cast<uint16_t>(content.size());
    // A stored block gives its length low byte first, then the complement of that length. The 20
    // characters here make 14 00 EB FF.
    stream.insert(stream.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                 static_cast<uint8_t>(~length), static_cast<uint8_t>(~length >> 8)});
    stream.insert(stream.end(), content.begin(), content.end());
    // Adler-32 keeps a running sum a, starting at 1, and a sum of those sums b, both modulo 65521.
    // After the first letter, 's' (115), both are 116.
    uint32_t a = 1, b = 0;
    for (unsigned char c : content) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    uint32_t adler = (b << 16) | a;
    // The checksum goes high byte first, unlike the index fields, so PutLE32 cannot be used here.
    for (int i = 3; i >= 0; --i) stream.push_back(static_cast<uint8_t>(adler >> (8 * i)));
    WriteRaw(IndexEntry(ArchiveNameHash("s.txt"), 0, static_cast<uint32_t>(stream.size()),
                        static_cast<uint32_t>(content.size())),
             stream);
    ArchiveResourceManager archive(Base().c_str());
    EXPECT_FALSE(archive.Exists("s.txt"));  // nothing before Open
    archive.Open();
    EXPECT_EQ(Acquired(archive, "s.txt"), content);
}

TEST_F(Archive, ShortReadAfterDataFileShrinksIsAnError) {
    ArchiveWriter writer;
    Bytes content(10000, 'z');
    writer.Add("x.bin", content);
    writer.Write(Base());
    ArchiveResourceManager archive(Base().c_str());
    archive.Open();
    // Cutting the file after Open means the entry's range was still valid when the index was
    // loaded, so Acquire itself has to notice that it reads too few bytes.
    ASSERT_EQ(truncate(dir.File("data2.bin").c_str(), 5), 0);
    void* block = nullptr;
    uint32 size = 0;
    Error e = Thrown([&] { archive.Acquire("x.bin", &block, &size); });
    EXPECT_STREQ(e.Message(), "Damaged entry (x.bin)");
}

}  // namespace
