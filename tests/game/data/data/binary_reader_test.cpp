/*
 * Builds small tables byte by byte and checks what BinaryDataReader makes of them: the values, the
 * read position and the refusals. The Put helpers append in the order the reader consumes, Table
 * hands the reader a copy of the bytes, and ErrorOf turns a refusal into a comparable string.
 * FakeImageSource is never passed to the reader, which reaches its image source through
 * g_dataImageSource instead. Many tests end their data with a marker byte, so a slot that consumed
 * too much or too little shows up in the next read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/data_binary_reader.h"
#include "library/error.h"
#include "support/fake_images.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, so 0x1234 is stored as 34 12. Bits above the sixteenth are dropped, so sizes and
// lengths passed here must stay at or below 65535.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// The 16-bit length is the only delimiter and no terminator is stored: "-" becomes 01 00 2D.
void PutString(Bytes& b, const std::string& s) {
    Put16(b, static_cast<uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// The colour the fixtures give picture pixel (x, y).
uint32_t PictureColour(int x, int y, bool alpha) {
    // Pixel (1, 1) without alpha is 0xFF040702. Red and green are not masked: from x = 85 or y =
    // 51 they pass 255 and carry into the channel above. The comparisons still hold because the
    // stored bytes and the expected values both come from this function.
    uint32_t c = (static_cast<uint32_t>(x * 3 + 1) << 16) | (static_cast<uint32_t>(y * 5 + 2) << 8) |
                 static_cast<uint32_t>((x + y) & 255);
    return c | (alpha ? static_cast<uint32_t>((x * 7 + y) & 255) << 24 : 0xFF000000u);
}

// The coordinates are those of the whole picture, so a tile's block is written by passing its
// origin and size. Rows follow each other without padding.
void PutPixels(Bytes& b, int x0, int y0, int w, int h, bool alpha) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            uint32_t c = PictureColour(x, y, alpha);
            // Shifting from the low end stores blue, green, red and then alpha, if there is one.
            for (int i = 0; i < (alpha ? 4 : 3); ++i) b.push_back(static_cast<uint8_t>(c >> (8 * i)));
        }
    }
}

// Six bytes: a presence flag, the alpha flag, then width and height. A slot without an image is a
// single 0 byte instead.
void PutImageHeader(Bytes& b, bool alpha, int w, int h) {
    b.push_back(1);
    b.push_back(alpha ? 1 : 0);
    Put16(b, static_cast<uint32_t>(w));
    Put16(b, static_cast<uint32_t>(h));
}

// A reader over its own exactly sized copy of `bytes` (overreads show under ASan).
struct Table {
    // An empty table reaches the reader as a null pointer with size 0, which the truncation test
    // uses for its shortest prefix.
    explicit Table(Bytes b, const char* name = "x-data/table")
        : bytes(std::move(b)),
          reader(name, bytes.empty() ? nullptr : bytes.data(), static_cast<uint32>(bytes.size()), nullptr) {}
    // Must stay declared before the reader: members are initialised in declaration order, and the
    // reader is given a pointer into this vector.
    Bytes bytes;
    BinaryDataReader reader;
};

// The message is copied into a string before the exception object goes away. An exception of
// another type passes through and fails the test, and the fallback text matches no expected
// message.
template <typename F>
std::string ErrorOf(F f) {
    try {
        f();
    } catch (const Error& e) {
        return e.Message();
    }
    return "<nothing thrown>";
}

TEST(BinaryReader, ReadsLittleEndianValuesOfEveryWidth) {
    // The slots take 1, 1, 2, 2, 4, 4, 1 and 2 bytes, 17 in all, so the position is 15 before the
    // last one. Reads after that give zero, an empty string or no image, and do not throw.
    Table t({0x01, 0xFF, 0x34, 0x12, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x80});
    BinaryDataReader& r = t.reader;
    EXPECT_EQ(r.ReadU8(), 1);
    EXPECT_EQ(r.ReadS8(), -1);
    EXPECT_EQ(r.ReadU16(), 0x1234);
    EXPECT_EQ(r.ReadS16(), -2);
    EXPECT_EQ(r.ReadU32(), 0x12345678u);
    EXPECT_EQ(r.ReadS32(), -1);
    EXPECT_EQ(r.ReadS8(), -128);
    EXPECT_EQ(r.Position(), 15u);
    EXPECT_EQ(r.ReadU16(), 0x8000);
    EXPECT_EQ(r.Position(), 17u);
    EXPECT_EQ(r.ReadU32(), 0u);  // used up
    EXPECT_STREQ(r.ReadString(), "");
    EXPECT_EQ(r.ReadImage(0, -1), nullptr);
}

TEST(BinaryReader, PartialValueAtTheEndReadsZero) {
    // One byte is left for the second 16-bit read. It gives 0 instead of a half value and still
    // uses that byte up, so the following ReadU8 gives 0 and not 0x56.
    Table t({0x12, 0x34, 0x56});
    EXPECT_EQ(t.reader.ReadU16(), 0x3412);
    EXPECT_EQ(t.reader.ReadU16(), 0);
    EXPECT_EQ(t.reader.Position(), 3u);
    EXPECT_EQ(t.reader.ReadU8(), 0);
}

TEST(BinaryReader, StringsOfEveryLength) {
    // The lengths sit on both sides of the 4095-character limit: 4095 is kept whole, while 4096
    // loses one character.
    for (size_t length : {0u, 5u, 4095u, 4096u, 10000u}) {
        Bytes b;
        PutString(b, std::string(length, 'q'));
        b.push_back(42);
        Table t(b);
        const chr* text = nullptr;
        uint32 got = 0;
        t.reader.ReadString(&text, &got);
        size_t kept = length < 4095 ? length : 4095;  // longer strings are cut
        EXPECT_EQ(got, kept) << length;
        EXPECT_EQ(std::string(text), std::string(kept, 'q')) << length;
        // A cut string is still skipped in full: for 10000 characters the position is 10002
        // although only 4095 were kept, so the next slot is read from the right place.
        EXPECT_EQ(t.reader.Position(), 2 + length) << length;
        EXPECT_EQ(t.reader.ReadU8(), 42) << length;
    }
}

TEST(BinaryReader, StringRunningPastTheEndIsInvalid) {
    Bytes b;
    // Announces ten bytes where three follow. A short number reads as zero, but a string whose
    // length passes the end is refused.
    Put16(b, 10);
    b.insert(b.end(), {'a', 'b', 'c'});
    Table t(b, "e-data/bullet");
    EXPECT_EQ(ErrorOf([&] { t.reader.ReadString(); }), "Invalid data (e-data/bullet)");
}

// The present image takes 6 header bytes and 2 x 2 x 3 pixel bytes, 18 in all. With the absent
// slot's single byte before it, the position ends at 19.
TEST(BinaryReader, ImageAbsentTakesOneByteAndTwoByTwoTakesEighteen) {
    FakeImageSource images;
    Bytes b = {0};
    PutImageHeader(b, false, 2, 2);
    PutPixels(b, 0, 0, 2, 2, false);
    b.push_back(0x5A);
    Table t(b);
    EXPECT_EQ(t.reader.ReadImage(4, -1), nullptr);
    EXPECT_EQ(t.reader.Position(), 1u);
    Image* image = t.reader.ReadImage(4, -1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(t.reader.Position(), 19u);
    EXPECT_EQ(t.reader.ReadU8(), 0x5A);

    FakeImage* f = FakeImageSource::AsFake(image);
    EXPECT_EQ(f->width, 2);
    EXPECT_EQ(f->height, 2);
    // The format argument -1 leaves the choice to the data. The reduced format loses low bits:
    // pixel (1, 1) is written as 0xFF040702 and comes back as 0xFF000400.
    EXPECT_EQ(f->pixelFormat, 3);  // RGB888 becomes RGB565
    EXPECT_EQ(f->group, 4);
    // One lock must cover the whole copy, and each lock and acquire has to be paired with its
    // release.
    EXPECT_EQ(f->locks, 1);
    EXPECT_EQ(f->unlocks, 1);
    EXPECT_EQ(f->unacquires, f->acquires);
    EXPECT_FALSE(f->paddingTouched());
    // RGB565 keeps the top 5-6-5 bits of each channel.
    EXPECT_EQ(f->PixelARGB(1, 1), PictureColour(1, 1, false) & 0xFFF8FCF8u);
}

// A row holds 3 x 4 = 12 bytes in the table, while the image's own rows may be further apart.
// Comparing every pixel and checking the padding shows that the copy steps by the pitch and writes
// only the row itself.
TEST(BinaryReader, AlphaPixelsArriveAsStoredThroughThePitch) {
    FakeImageSource images;
    Bytes b;
    PutImageHeader(b, true, 3, 2);
    PutPixels(b, 0, 0, 3, 2, true);
    Table t(b);
    FakeImage* f = FakeImageSource::AsFake(t.reader.ReadImage(0, -1));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pixelFormat, 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(f->PixelARGB(x, y), PictureColour(x, y, true)) << x << "," << y;
    }
    EXPECT_FALSE(f->paddingTouched());
}

// One case of the format rule: the format asked for, whether the stored pixels carry alpha, and
// the format the image must then have.
struct FormatCase {
    int pixelFormat;
    bool alpha;
    int made;
};

class BinaryImageFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(BinaryImageFormat, FollowsTheFormatRule) {
    FakeImageSource images;
    Bytes b;
    PutImageHeader(b, GetParam().alpha, 1, 1);
    PutPixels(b, 0, 0, 1, 1, GetParam().alpha);
    Table t(b);
    FakeImage* f = FakeImageSource::AsFake(t.reader.ReadImage(0, GetParam().pixelFormat));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pixelFormat, GetParam().made);
}

// With -1 the alpha flag decides between 0 and 3. A request for 2 gives 3 whether or not there is
// alpha, and 0, 1 and 4 are kept as asked.
INSTANTIATE_TEST_SUITE_P(Cases, BinaryImageFormat,
                         ::testing::Values(FormatCase{-1, true, 0}, FormatCase{-1, false, 3}, FormatCase{2, true, 3},
                                           FormatCase{2, false, 3}, FormatCase{1, true, 1}, FormatCase{4, false, 4},
                                           FormatCase{0, false, 0}));

TEST(BinaryReader, SkipsThePixelBlockWhenNoImageIsMade) {
    FakeImageSource images;
    // Creations are counted from zero, so this fails the first one. The 4 x 3 x 4 = 48 pixel bytes
    // must be skipped all the same, or 0x77 would not come next.
    images.failAt = 0;
    Bytes b;
    PutImageHeader(b, true, 4, 3);
    PutPixels(b, 0, 0, 4, 3, true);
    b.push_back(0x77);
    Table t(b);
    EXPECT_EQ(t.reader.ReadImage(0, -1), nullptr);
    EXPECT_EQ(t.reader.ReadU8(), 0x77);
}

TEST(BinaryReader, ImagePastTheEndIsInvalid) {
    FakeImageSource images;
    Bytes small;
    PutImageHeader(small, false, 2, 2);
    small.resize(small.size() + 11);  // one byte short
    Table a(small);
    EXPECT_EQ(ErrorOf([&] { a.reader.ReadImage(0, -1); }), "Invalid data (x-data/table)");

    Bytes huge;  // 65535 x 65535 x 4 passes 2^32: must not wrap into a small size
    // The pixel block would need 17,179,344,900 bytes and 64 are present, so the size has to be
    // worked out in more than 32 bits before it is compared.
    PutImageHeader(huge, true, 65535, 65535);
    huge.resize(huge.size() + 64);
    Table h(huge);
    EXPECT_EQ(ErrorOf([&] { h.reader.ReadImage(0, -1); }), "Invalid data (x-data/table)");

    // The table ends in the middle of the width. Inside an image header this is a refusal, not the
    // zero that ReadU16 alone would give.
    Table header(Bytes{1, 1, 2});
    EXPECT_EQ(ErrorOf([&] { header.reader.ReadImage(0, -1); }), "Invalid data (x-data/table)");
    // All three tables are refused before an image is asked for, so a bad size never reaches the
    // image source.
    EXPECT_EQ(images.creates, 0);
}

TEST(BinaryReader, TiledImageCutsTilesRowByRow) {
    FakeImageSource images;
    Bytes b;
    // 100 x 70 in 64 x 64 tiles gives two columns and two rows, with the remainders 36 and 6 at
    // the right and bottom edges. The header and tile size take 10 bytes and the pixels 28000, so
    // the position ends at 28010.
    PutImageHeader(b, true, 100, 70);
    Put16(b, 64);
    Put16(b, 64);
    // Tiles in file order: (0,0) 64x64, (64,0) 36x64, (0,64) 64x6, (64,64) 36x6.
    PutPixels(b, 0, 0, 64, 64, true);
    PutPixels(b, 64, 0, 36, 64, true);
    PutPixels(b, 0, 64, 64, 6, true);
    PutPixels(b, 64, 64, 36, 6, true);
    b.push_back(9);
    Table t(b);
    FakeTiledImage* tiled = FakeImageSource::AsFake(t.reader.ReadTiledImage(7, -1));
    ASSERT_NE(tiled, nullptr);
    EXPECT_EQ(t.reader.Position(), 10u + 7000u * 4u);
    EXPECT_EQ(t.reader.ReadU8(), 9);
    ASSERT_EQ(tiled->rows, 2);
    ASSERT_EQ(tiled->columns, 2);
    const int sizes[4][2] = {{64, 64}, {36, 64}, {64, 6}, {36, 6}};
    for (int i = 0; i < 4; ++i) {
        FakeImage* tile = tiled->Tile(i / 2, i % 2);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->width, sizes[i][0]) << i;
        EXPECT_EQ(tile->height, sizes[i][1]) << i;
        EXPECT_EQ(tile->group, 7);
        EXPECT_EQ(tile, FakeImageSource::AsFake(images.images[static_cast<size_t>(i)].get()));  // creation order
        // Tile 3 is row 1, column 1 and starts at picture pixel (64, 64). Its last pixel is (99,
        // 69), so checking two corners catches a wrong origin as well as a wrong tile size.
        int x0 = (i % 2) * 64, y0 = (i / 2) * 64;
        EXPECT_EQ(tile->PixelARGB(0, 0), PictureColour(x0, y0, true)) << i;
        EXPECT_EQ(tile->PixelARGB(tile->width - 1, tile->height - 1),
                  PictureColour(x0 + tile->width - 1, y0 + tile->height - 1, true))
            << i;
    }
}

TEST(BinaryReader, TiledImageWithAMissingTileIsNoneAndStaysInStep) {
    FakeImageSource images;
    // The second of six tiles fails: 5 x 3 in 2 x 2 tiles makes three columns and two rows. The
    // remaining tiles are still attempted, hence six creations, and all 45 pixel bytes are used up
    // before the marker.
    images.failAt = 1;
    Bytes b;
    PutImageHeader(b, false, 5, 3);
    Put16(b, 2);
    Put16(b, 2);
    PutPixels(b, 0, 0, 5, 3, false);  // the tiles' blocks add up to the picture's bytes
    b.push_back(3);
    Table t(b);
    EXPECT_EQ(t.reader.ReadTiledImage(0, 1), nullptr);
    EXPECT_EQ(images.released, 1);
    EXPECT_EQ(images.creates, 6);
    EXPECT_EQ(t.reader.ReadU8(), 3);
}

TEST(BinaryReader, TiledImageRefusesZeroTilesAndShortData) {
    FakeImageSource images;
    // Width 0 comes with complete pixel data, so only the zero can cause the refusal. Width 4
    // makes a single tile of 64 bytes with its last byte removed.
    for (int tileW : {0, 4}) {
        Bytes b;
        PutImageHeader(b, true, 4, 4);
        Put16(b, static_cast<uint32_t>(tileW));
        Put16(b, 4);
        PutPixels(b, 0, 0, 4, 4, true);
        if (tileW != 0) b.pop_back();
        Table t(b);
        EXPECT_EQ(ErrorOf([&] { t.reader.ReadTiledImage(0, 0); }), "Invalid data (x-data/table)") << tileW;
    }
    EXPECT_EQ(images.creates, 0);
}

// Both "-" and an empty name mean no image and start no load. The log shows format before group,
// -1 turned into format 0, and a 64 x 64 tile size that the table does not store.
TEST(BinaryReader, ImagesByNameAreStrings) {
    FakeImageSource images;
    Bytes b;
    PutString(b, "-");
    PutString(b, "");
    PutString(b, "a-ui/icon");
    PutString(b, "-");
    PutString(b, "a-ui/back");
    Table t(b);
    EXPECT_EQ(t.reader.ReadImageByName(1, -1), nullptr);
    EXPECT_EQ(t.reader.ReadImageByName(1, -1), nullptr);
    EXPECT_NE(t.reader.ReadImageByName(1, -1), nullptr);
    EXPECT_EQ(t.reader.ReadTiledImageByName(1, 3), nullptr);
    EXPECT_NE(t.reader.ReadTiledImageByName(1, 3), nullptr);
    EXPECT_EQ(images.loads, (std::vector<std::string>{"image a-ui/icon 0 1", "tiled a-ui/back 3 1 64 64"}));
}

// The block points into the table's own data, so it is valid only as long as that data lives.
// Asking for more than is left throws, even at the very end.
TEST(BinaryReader, TakeBlockHandsOutBytesInPlace) {
    Table t({1, 2, 3, 4, 5});
    const uint8* block = nullptr;
    t.reader.ReadU8();
    t.reader.TakeBlock(&block, 3);
    EXPECT_EQ(block, t.bytes.data() + 1);
    EXPECT_EQ(t.reader.ReadU8(), 5);
    EXPECT_EQ(ErrorOf([&] { t.reader.TakeBlock(&block, 1); }), "Invalid data (x-data/table)");
}

TEST(BinaryReader, NoImageSourceStillSkipsPixels) {
    // Has to hold before the reads: with a source left installed, images would be made and the
    // null results below would not follow.
    ASSERT_EQ(g_dataImageSource, nullptr);
    Bytes b;
    PutImageHeader(b, true, 2, 2);
    PutPixels(b, 0, 0, 2, 2, true);
    PutImageHeader(b, false, 3, 3);
    Put16(b, 2);
    Put16(b, 2);
    PutPixels(b, 0, 0, 3, 3, false);
    b.push_back(8);
    Table t(b);
    EXPECT_EQ(t.reader.ReadImage(0, -1), nullptr);
    EXPECT_EQ(t.reader.ReadTiledImage(0, -1), nullptr);
    EXPECT_EQ(t.reader.ReadU8(), 8);
}

// Every prefix of a table with each kind of slot: a reader never reads beyond
// its data (ASan) and either finishes with zeros or refuses the table.
TEST(BinaryReader, TruncatedAtEveryByteNeverReadsBeyondTheData) {
    FakeImageSource images;
    Bytes full = {7, 0x34, 0x12};
    PutString(full, "name");
    PutImageHeader(full, true, 2, 3);
    PutPixels(full, 0, 0, 2, 3, true);
    PutImageHeader(full, false, 3, 2);
    Put16(full, 2);
    Put16(full, 2);
    PutPixels(full, 0, 0, 3, 2, false);
    PutString(full, "img");
    full.insert(full.end(), {1, 2, 3, 4});
    // The full table has 76 bytes, so 77 prefixes are tried, from empty to complete. Cut to 2
    // bytes, for example, ReadU16 finds one byte, gives zero, and the later reads find nothing.
    for (size_t n = 0; n <= full.size(); ++n) {
        Table t(Bytes(full.begin(), full.begin() + static_cast<ptrdiff_t>(n)));
        try {
            t.reader.ReadU8();
            t.reader.ReadU16();
            t.reader.ReadString();
            t.reader.ReadImage(0, -1);
            t.reader.ReadTiledImage(0, -1);
            t.reader.ReadImageByName(0, -1);
            uint32 last = t.reader.ReadU32();
            // Only the complete table promises a last value. Shorter ones may end in zeros or
            // throw, but the complete one must not throw.
            if (n == full.size()) {
                EXPECT_EQ(last, 0x04030201u);
            }
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Invalid data (x-data/table)") << n;
            EXPECT_LT(n, full.size());
        }
        // Checked after a refusal too: the position may never pass the end, whichever slot failed.
        EXPECT_LE(t.reader.Position(), n);
    }
}

}  // namespace
