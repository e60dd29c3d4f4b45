/*
 * Feeds small text tables to TextDataReader and checks what each successive read returns. The
 * table-driven cases go through RunReads, which builds one reader over the bytes and passes the
 * expected reads to Check in order, so the reader's position carries over and a token consumed
 * wrongly upsets the reads after it. Separate tests cover lines longer than the reader keeps and
 * images requested by name, where a fake image source logs the loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/data_text_reader.h"
#include "support/fake_images.h"

namespace {

// One read and what it must give: numbers compare as int64, strings as text.
struct Read {
    char kind;  // 'b' S8, 'B' U8, 'w' S16, 'W' U16, 'd' S32, 'D' U32, 's' string
    int64_t number;
    // Null for the number kinds; Check looks at it only for kind 's'.
    const char* text;
};
Read S8(int64_t v) { return {'b', v, nullptr}; }
Read U8(int64_t v) { return {'B', v, nullptr}; }
Read S16(int64_t v) { return {'w', v, nullptr}; }
Read U16(int64_t v) { return {'W', v, nullptr}; }
Read S32(int64_t v) { return {'d', v, nullptr}; }
Read U32(int64_t v) { return {'D', v, nullptr}; }
Read Str(const char* s) { return {'s', 0, s}; }

struct TextCase {
    const char* what;
    std::string table;
    std::vector<Read> reads;
};

void Check(DataReader& r, const Read& read, const std::string& where) {
    switch (read.kind) {
        case 'b':
            EXPECT_EQ(r.ReadS8(), read.number) << where;
            break;
        case 'B':
            EXPECT_EQ(r.ReadU8(), read.number) << where;
            break;
        case 'w':
            EXPECT_EQ(r.ReadS16(), read.number) << where;
            break;
        case 'W':
            EXPECT_EQ(r.ReadU16(), read.number) << where;
            break;
        case 'd':
            EXPECT_EQ(r.ReadS32(), read.number) << where;
            break;
        case 'D':
            EXPECT_EQ(r.ReadU32(), read.number) << where;
            break;
        case 's': {
            const chr* text = nullptr;
            // None of the expected texts is 99 long, so a ReadString that leaves the length unset
            // cannot pass.
            uint32 length = 99;
            r.ReadString(&text, &length);
            EXPECT_EQ(std::string(text, length), read.text) << where;
            // Also requires a zero byte right after the text, which the comparison by length would
            // not notice.
            EXPECT_STREQ(text, read.text) << where;
            break;
        }
    }
}

void RunReads(const std::string& table, const std::vector<Read>& reads, const std::string& what) {
    // An exactly sized copy, so reading beyond the table shows under ASan.
    std::vector<uint8_t> bytes(table.begin(), table.end());
    // An empty table goes in as a null pointer with size 0, and the reader must still answer with
    // 0 and empty text.
    TextDataReader r("t", bytes.empty() ? nullptr : bytes.data(), static_cast<uint32>(bytes.size()), nullptr);
    for (size_t i = 0; i < reads.size(); ++i) Check(r, reads[i], what + " read " + std::to_string(i));
}

class TextTokens : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextTokens, ReadAsTheTextFormSays) { RunReads(GetParam().table, GetParam().reads, GetParam().what); }

// The reads of a row run across line ends without any call to move on: in the first row the text
// after ';' is dropped and the fourth read takes 5 from the second line. Past the end a read gives
// 0 or empty text, so a 0 alone does not prove that a token was there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextTokens,
    ::testing::Values(
        TextCase{"separators and comment", "12, -7\t0x1F ; the rest\n5", {S32(12), S32(-7), U32(31), S32(5)}},
        TextCase{"comment ends an unquoted token", "ab;cd ef\nxy", {Str("ab"), Str("xy")}},
        TextCase{"hash comment right after a number", "12#x 3\n4", {S32(12), S32(4)}},
        TextCase{"quotes keep separators and comment marks", "^a b,c;d#e^ next", {Str("a b,c;d#e"), Str("next")}},
        TextCase{"bar is a line feed", "a|b ^c|d^", {Str("a\nb"), Str("c\nd")}},
        TextCase{"empty, separator-only and comment lines", "\n\n  , \t\n; only comment\n# hash\n7", {S32(7)}},
        TextCase{"CR only", "1\r2\r3", {S32(1), S32(2), S32(3)}},
        TextCase{"LF only", "1\n2\n3", {S32(1), S32(2), S32(3)}},
        TextCase{"CRLF", "1\r\n2\r\n\r\n3\r\n", {S32(1), S32(2), S32(3)}},
        TextCase{"empty quoted token", "^^ x", {Str(""), Str("x")}},
        TextCase{"unterminated quote ends at the line", "^abc d\n5", {Str("abc d"), S32(5)}},
        TextCase{"quote at the line end is an empty token", "x ^\n6", {Str("x"), Str(""), S32(6)}},
        TextCase{"caret inside a token is literal", "x^y", {Str("x^y")}},
        TextCase{"no empty fields", "1,,2", {S32(1), S32(2)}},
        TextCase{"only blank, tab and comma separate", std::string("1\v2 3\f4"), {Str("1\v2"), Str("3\f4")}},
        TextCase{"end of data gives 0 and empty text, again and again",
                 "1",
                 {S32(1), S32(0), Str(""), U8(0), Str(""), U32(0)}},
        TextCase{"empty table", "", {S32(0), Str("")}},
        TextCase{"comment to the end of the data", "#only", {S32(0), Str("")}}));

struct NumberCase {
    const char* token;
    Read read;
};

class TextNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TextNumbers, FoldEveryCharacterAsADigit) { RunReads(GetParam().token, {GetParam().read}, GetParam().token); }

// Decimal folding is value * 10 + (character - '0') with no check for digits: '0', 'x', '1', 'F'
// count as 0, 72, 1, 22 and give 7232. Only the unsigned reads take the lower-case "0x" as
// hexadecimal, and only with something after it. Only the signed reads take a leading '-' as a
// sign; for the unsigned ones it is the digit -3, so "-5" gives -25, which is 65511 in 16 bits.
// Results wrap to the width read: 300 becomes 44 as U8.
INSTANTIATE_TEST_SUITE_P(Cases, TextNumbers,
                         ::testing::Values(NumberCase{"0x", U32(72)}, NumberCase{"0x1F", U32(31)},
                                           NumberCase{"0x1F", S32(7232)}, NumberCase{"0X1F", U32(4032)},
                                           NumberCase{"0xff", U8(255)}, NumberCase{"0xG", U32(16)},
                                           NumberCase{"-5", U16(65511)}, NumberCase{"--5", S32(25)},
                                           NumberCase{"+5", S32(-45)}, NumberCase{"300", U8(44)},
                                           NumberCase{"200", S8(-56)}, NumberCase{"70000", U16(4464)},
                                           NumberCase{"-1", S16(-1)}, NumberCase{"-1", U32(4294967267)},
                                           NumberCase{"4294967296", U32(0)}, NumberCase{"-2147483648", S32(INT32_MIN)},
                                           NumberCase{"\xff", U32(207)}, NumberCase{"-", S32(0)}));

TEST(TextReader, CutsOverlongLinesAndKeepsReading) {
    // The cut applies to the whole line, so " 77" beyond byte 4095 is lost as well and the next
    // read gives 5 from the following line.
    std::string table = std::string(5000, 'a') + " 77\n5";
    // Read stores only the pointer; the temporary string lives until the end of this full
    // expression, which covers the whole call.
    RunReads(table, {Str(std::string(4095, 'a').c_str()), S32(5)}, "long line");
    // Exactly 4095 bytes is the longest line kept whole, and its line feed must still end it.
    std::string exact = std::string(4095, 'b') + "\n6";
    RunReads(exact, {Str(std::string(4095, 'b').c_str()), S32(6)}, "4095 bytes");
}

TEST(TextReader, NamesImagesAndDashMeansNone) {
    FakeImageSource images;
    std::string table = "- ^^ img/a img/b - tiles/c tiles/d";
    std::vector<uint8_t> bytes(table.begin(), table.end());
    TextDataReader r("t", bytes.data(), static_cast<uint32>(bytes.size()), nullptr);
    // Both "-" and the empty quoted token give null, yet each uses up its token, so the third read
    // reaches img/a.
    EXPECT_EQ(r.ReadImage(3, -1), nullptr);
    EXPECT_EQ(r.ReadImageByName(3, -1), nullptr);
    EXPECT_NE(r.ReadImage(3, -1), nullptr);
    EXPECT_NE(r.ReadImageByName(2, 3), nullptr);
    EXPECT_EQ(r.ReadTiledImage(1, 0), nullptr);
    EXPECT_NE(r.ReadTiledImage(1, -1), nullptr);
    EXPECT_NE(r.ReadTiledImageByName(5, 4), nullptr);
    EXPECT_EQ(r.ReadImage(1, 0), nullptr);  // the end of the data: no image
    // The log holds the second argument first, with -1 recorded as 0, and then the first argument.
    // The null results leave no entry, so the list also proves that nothing was loaded for them.
    EXPECT_EQ(images.loads, (std::vector<std::string>{"image img/a 0 3", "image img/b 3 2", "tiled tiles/c 0 1 64 64",
                                                      "tiled tiles/d 4 5 64 64"}));
    EXPECT_EQ(images.creates, 0);
}

}  // namespace
