/*
 * Writes tables with the tools' writer and reads them back with the game's readers, so that the
 * two cannot drift apart. RoundTrip turns a list of values into bytes in one form and opens the
 * matching reader, and ExpectTable walks the same list slot by slot. The lists come from the real
 * layouts, from a random generator and from one long line, and the demo archive is checked against
 * the layouts as well.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/data/data_binary_reader.h"
#include "game/data/data_reader.h"
#include "game/data/data_text_reader.h"
#include "library/resource_manager.h"
#include "support/fake_images.h"
#include "tools/common/data_writer.h"
#include "tools/common/table_layouts.h"

namespace {

using S = TableSlot;

// The pixel an embedded picture gives when read as ARGB8888.
uint32_t Expected(const DataPicture& p, int x, int y) {
    uint32_t c = p.At(x, y);
    // A picture without alpha reads as opaque. With alpha, a fully transparent pixel loses its
    // colour: 0x00123456 is expected as 0, while 0x80123456 stays as it is.
    if (!p.alpha) return c | 0xFF000000u;
    return (c >> 24) == 0 ? 0u : c;
}

// Loops over the image's size and not the picture's, so smaller edge tiles work too; x0 and y0 are
// the tile's origin in the picture. A failed ASSERT leaves only this function, and the caller goes
// on with the next value.
void ExpectPixels(FakeImage* image, const DataPicture& p, int x0, int y0, const std::string& where) {
    ASSERT_NE(image, nullptr) << where;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            ASSERT_EQ(image->PixelARGB(x, y), Expected(p, x0 + x, y0 + y)) << where << " at " << x << "," << y;
        }
    }
}

// Reads `values` from `r` and checks each against what was written in `form`.
void ExpectTable(DataReader& r, const std::vector<TableValue>& values, DataForm form, FakeImageSource& images,
                 const std::string& table) {
    // Values carry no type in the table, so the reads must follow the list exactly. One slot of
    // the wrong width shifts all that follow, which makes the first failing index the one to look
    // at.
    for (size_t i = 0; i < values.size(); ++i) {
        const TableValue& v = values[i];
        std::string where = table + " value " + std::to_string(i);
        switch (v.slot) {
            case S::S8:
                // The stored number may be wider than its slot, so the expectation is cut to the
                // slot's width: 300 in a U8 slot is expected as 44.
                EXPECT_EQ(r.ReadS8(), static_cast<int8>(v.number)) << where;
                break;
            case S::U8:
                EXPECT_EQ(r.ReadU8(), static_cast<uint8>(v.number)) << where;
                break;
            case S::S16:
                EXPECT_EQ(r.ReadS16(), static_cast<int16>(v.number)) << where;
                break;
            case S::U16:
                EXPECT_EQ(r.ReadU16(), static_cast<uint16>(v.number)) << where;
                break;
            case S::S32:
                EXPECT_EQ(r.ReadS32(), static_cast<int32>(v.number)) << where;
                break;
            case S::U32:
                EXPECT_EQ(r.ReadU32(), static_cast<uint32>(v.number)) << where;
                break;
            case S::String: {
                const chr* text = nullptr;
                uint32 length = 0;
                r.ReadString(&text, &length);
                EXPECT_EQ(std::string(text, length), v.text) << where;
                break;
            }
            case S::Image: {
                // Taken before the read, so that it is the index of the entry this read adds to
                // the log.
                size_t loads = images.loads.size();
                FakeImage* image = FakeImageSource::AsFake(r.ReadImage(2, 0));
                // The binary form embeds the pixels, so a missing picture means no image. The text
                // form holds a name instead, where an empty one or "-" means none.
                bool none = form == DataForm::Binary ? v.picture == nullptr : (v.text.empty() || v.text == "-");
                EXPECT_EQ(image == nullptr, none) << where;
                if (form == DataForm::Binary && image) ExpectPixels(image, *v.picture, 0, 0, where);
                if (form == DataForm::Text && !none) {
                    EXPECT_EQ(images.loads.at(loads), "image " + v.text + " 0 2");
                }
                break;
            }
            case S::TiledImage: {
                FakeTiledImage* tiled = FakeImageSource::AsFake(r.ReadTiledImage(2, 0));
                bool none = form == DataForm::Binary ? v.picture == nullptr : (v.text.empty() || v.text == "-");
                EXPECT_EQ(tiled == nullptr, none) << where;
                if (form == DataForm::Binary && tiled) {
                    EXPECT_EQ(tiled->tileWidth, v.tileWidth);
                    for (int row = 0; row < tiled->rows; ++row) {
                        for (int column = 0; column < tiled->columns; ++column) {
                            // The tile's origin is its column and row times the full tile size,
                            // also for the narrower tiles at the edges.
                            ExpectPixels(tiled->Tile(row, column), *v.picture, column * v.tileWidth, row * v.tileHeight,
                                         where + " tile");
                        }
                    }
                }
                break;
            }
            case S::ImageByName:
                // Here both forms store a name, so the form does not matter.
                EXPECT_EQ(r.ReadImageByName(2, 0) == nullptr, v.text.empty() || v.text == "-") << where;
                break;
            case S::TiledImageByName:
                EXPECT_EQ(r.ReadTiledImageByName(2, 0) == nullptr, v.text.empty() || v.text == "-") << where;
                break;
        }
    }
    // A used-up table reads as zero, so any other number is data after the last value.
    EXPECT_EQ(r.ReadU32(), 0u) << table << ": the table holds more than its layout";
}

void RoundTrip(const std::vector<TableValue>& values, DataForm form, const std::string& name) {
    FakeImageSource images;
    std::vector<uint8_t> bytes = WriteTable(values, form);
    if (form == DataForm::Text) {
        TextDataReader r(name.c_str(), bytes.data(), static_cast<uint32>(bytes.size()), nullptr);
        ExpectTable(r, values, form, images, name + ".txt");
    } else {
        BinaryDataReader r(name.c_str(), bytes.data(), static_cast<uint32>(bytes.size()), nullptr);
        ExpectTable(r, values, form, images, name + ".bin");
        // Finds leftover zeros too, if they go beyond the four bytes that the last read in
        // ExpectTable may take.
        EXPECT_EQ(r.Position(), r.Size());
    }
}

TEST(TableRoundTrip, EveryLayoutReadsBackInItsForms) {
    for (const TableLayout& t : TableLayouts()) {
        if (t.text) RoundTrip(t.values, DataForm::Text, t.name);
        if (t.binary) RoundTrip(t.values, DataForm::Binary, t.name);
    }
}

// Random value sequences give the same values through both forms.
TEST(TableRoundTrip, RandomSequencesAgreeInBothForms) {
    // The fixed seed and plain remainders, with no library distribution, give the same sequences
    // on every run, so a failing round can be repeated.
    std::mt19937 random(20261218);
    // Mixes plain characters with those the text form must quote or replace, such as the space,
    // ";", "^" and the newline, and one byte above 127.
    const std::string alphabet = "abcXYZ019 ,;#\t-^+\nx|_\xe9";
    for (int round = 0; round < 300; ++round) {
        std::vector<TableValue> values;
        int count = static_cast<int>(random() % 30);
        for (int i = 0; i < count; ++i) {
            // Picks TableSlot values 0 to 6. These must be the number slots and String, because
            // whatever is not a String is given a number below.
            S slot = static_cast<S>(random() % 7);
            if (slot == S::String) {
                std::string s;
                int length = static_cast<int>(random() % 12);
                for (int k = 0; k < length; ++k) s += alphabet[random() % alphabet.size()];
                try {
                    // Called only to see whether it throws. Skipping the value here also skips
                    // EndLine, so values.back() is reached only just after a value was added.
                    TextToken(s);
                } catch (const std::runtime_error&) {
                    continue;  // not representable in the text form
                }
                values.push_back(TableValue::Text(s));
            } else {
                // Ranges from -2147483647 to 2147483648, so negative numbers and numbers too wide
                // for the smaller slots both occur.
                values.push_back(TableValue::Number(slot, static_cast<int64_t>(random()) - INT32_MAX));
            }
            if (random() % 4 == 0) values.back().EndLine();
        }
        RoundTrip(values, DataForm::Text, "random");
        RoundTrip(values, DataForm::Binary, "random");
        if (HasFailure()) return;
    }
}

TEST(DataWriterText, QuotesWhatTheTokenizerWouldSplitAndRefusesTheUnwritable) {
    EXPECT_EQ(TextToken("plain"), "plain");
    // An empty string needs the quotes, or no token would be left to read.
    EXPECT_EQ(TextToken(""), "^^");
    EXPECT_EQ(TextToken("a b"), "^a b^");
    EXPECT_EQ(TextToken("x;y"), "^x;y^");
    EXPECT_EQ(TextToken("two\nlines"), "two|lines");
    EXPECT_EQ(TextToken("in^side"), "in^side");
    // A caret at either end would be taken for a quote, and a "|" would come back as a newline.
    // Inside a word the caret is harmless, as "in^side" shows.
    for (const char* bad : {"^lead", "a b^", "bar|", "cr\r"}) EXPECT_THROW(TextToken(bad), std::runtime_error) << bad;
    DataWriter w(DataForm::Binary);
    // One character more than the 4095 that the reader keeps, so the writer refuses what would
    // come back cut.
    EXPECT_THROW(w.String(std::string(4096, 'a')), std::runtime_error);
}

TEST(DataWriterText, BreaksLinesBeforeTheReaderWouldCutThem) {
    std::vector<TableValue> values;
    // Ten digits each make 30000 characters before separators, and no value asks for a line end,
    // so the writer has to break the lines itself. The largest number, 4000002999, still fits 32
    // bits.
    for (int i = 0; i < 3000; ++i) values.push_back(TableValue::Number(S::U32, 4000000000u + i));
    RoundTrip(values, DataForm::Text, "long");
}

// The demo archive the build made holds every layout, readable by the game.
TEST(DemoTables, ReadBackFromTheDemoArchive) {
    ArchiveResourceManager archive(ZARKEL_DEMO_DIR "/data");
    archive.Open();
    ResourceManager* previous = g_resourceManager;
    g_resourceManager = &archive;
    for (const TableLayout& t : TableLayouts()) {
        // A new source for each table, shared by its two forms.
        FakeImageSource images;
        if (t.text) {
            DataReader* r = OpenDataFile(t.name.c_str());
            EXPECT_NE(dynamic_cast<TextDataReader*>(r), nullptr) << t.name;
            ExpectTable(*r, t.values, DataForm::Text, images, t.name + ".txt");
            CloseDataFile(r);
        }
        if (t.binary) {
            // OpenDataFile would pick the text form where both exist, so the binary one has to be
            // asked for.
            DataReader* r = OpenBinaryDataFile(t.name.c_str());
            ExpectTable(*r, t.values, DataForm::Binary, images, t.name + ".bin");
            CloseDataFile(r);
        }
    }
    g_resourceManager = previous;
}

}  // namespace
