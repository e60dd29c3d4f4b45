// PixelFormatConverter: every (source, target) pair against a per-pixel model,
// with pitches wider than the rows and sentinels around every written byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/error.h"
#include "library/pixel_format.h"

namespace {

// Checks a pixel converter by comparing its output bytes with a small reference model and with
// hand-worked values. Unpack reads one source pixel into 8-bit channels and Pack writes it in the
// target layout, so the main test can build the whole expected buffer without calling the
// converter. Buffers are prefilled with a sentinel, so a stray write to padding, tail or refused
// output shows up as a changed byte. Further tests cover in-place use, a negative pitch, growth of
// the scratch block, unknown formats, empty rectangles and a failed allocation.
const uint8_t kSentinel = 0xA5;

// Kept apart from GetBytePerPixel so that the expected layout does not depend on the code under
// test. Formats 3 and 4 share the final 2, and so would an unknown number, so callers pass 0 to 4.
int Bpp(int f) { return f == 0 || f == 1 ? 4 : f == 2 ? 3 : 2; }

// Channels are held at 8-bit scale in ints, which leaves room for the -1 marker in a.
struct Rgba {
    int r, g, b, a;  // a = -1: the source carries no alpha
};

// Model of one source pixel as the conversion sees it.
Rgba Unpack(int format, const uint8_t* p) {
    // Bytes lie in memory as B, G, R, and 16-bit words are little-endian. Narrow channels widen by
    // shifting, so a full 5-bit 31 becomes 248, not 255.
    switch (format) {
        case 0:
            return {p[2], p[1], p[0], p[3]};
        case 1:
        case 2:
            return {p[2], p[1], p[0], -1};
        case 3: {
            int w = p[0] | p[1] << 8;
            return {(w >> 11) << 3, ((w >> 5) & 63) << 2, (w & 31) << 3, -1};
        }
        default: {
            int w = p[0] | p[1] << 8;
            // The mask on red drops bit 15, which is not part of any channel here; the 565 case
            // needs none because its red fills the top five bits.
            return {((w >> 10) & 31) << 3, ((w >> 5) & 31) << 3, (w & 31) << 3, -1};
        }
    }
}

// Model of the target bytes; `out` starts as what was there before.
void Pack(int format, Rgba c, uint8_t* out) {
    switch (format) {
        case 0:
            // A source without alpha becomes opaque.
            out[0] = c.b, out[1] = c.g, out[2] = c.r, out[3] = c.a < 0 ? 255 : c.a;
            break;
        case 1:  // X: the ARGB alpha when the source has it, else untouched
            out[0] = c.b, out[1] = c.g, out[2] = c.r;
            if (c.a >= 0) out[3] = c.a;
            break;
        case 2:
            out[0] = c.b, out[1] = c.g, out[2] = c.r;
            break;
        case 3: {
            // Narrowing truncates the low bits without rounding: red 0x37 gives 6, the same as
            // 0x30.
            int w = (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3;
            out[0] = w & 255, out[1] = w >> 8;
            break;
        }
        default: {
            int w = (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3;
            out[0] = w & 255, out[1] = w >> 8;
            break;
        }
    }
}

TEST(PixelFormatConverter, ConvertsEveryPairHonouringPitches) {
    const int w = 6, h = 2;  // one four-pixel block and a tail of two per row
    // Padded rows (sentinels between them), and rows packed back to back.
    for (int pad : {1, 0})
    for (int src = 0; src <= 4; ++src) {
        for (int dst = 0; dst <= 4; ++dst) {
            SCOPED_TRACE("source " + std::to_string(src) + " target " + std::to_string(dst) + " padded " +
                         std::to_string(pad));
            // The two paddings differ so that mixing up the pitches cannot pass. RGB888 to RGB565
            // with padding has a source pitch of 6 x 3 + 5 = 23 and a target pitch of 6 x 2 + 7 =
            // 19.
            const int srcPitch = w * Bpp(src) + 5 * pad, dstPitch = w * Bpp(dst) + 7 * pad;
            std::vector<uint8_t> in(srcPitch * h, kSentinel);
            // The odd factor 37 makes neighbouring bytes differ, so swapped channels or shifted
            // pixels are noticed; source 0 begins 3, 40, 77, 114. Only pixel bytes are filled, and
            // padding keeps the sentinel.
            for (int y = 0; y < h; ++y)
                for (int i = 0; i < w * Bpp(src); ++i) in[y * srcPitch + i] = uint8_t(37 * (y * 16 + i) + 11 * src + 3);
            // The nine extra bytes catch a block write that runs past the last row, even when the
            // rows are packed.
            std::vector<uint8_t> out(dstPitch * h + 9, kSentinel);
            // Starting from the same sentinels matters for target 1: with a source that has no
            // alpha, the fourth byte of each pixel must still be 0xA5.
            std::vector<uint8_t> expected = out;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    Pack(dst, Unpack(src, &in[y * srcPitch + x * Bpp(src)]), &expected[y * dstPitch + x * Bpp(dst)]);

            // A new converter per pair makes the capacity check below reflect this conversion
            // alone: 6 x 2 x 3 = 36 bytes or none.
            PixelFormatConverter converter;
            std::vector<uint8_t> before = in;
            converter.Convert(in.data(), out.data(), w, h, srcPitch, src, dstPitch, dst);
            EXPECT_EQ(out, expected);
            EXPECT_EQ(in, before);
            // Only the sources without a direct path use the scratch block.
            EXPECT_EQ(converter.Capacity(), src == 0 || src == 2 ? 0u : uint32_t(w * h * 3));
        }
    }
}

TEST(PixelFormatConverter, WorkedExamples) {
    PixelFormatConverter c;
    {
        // In B, G, R, A order: red 0x30 >> 3 = 6, green 0x20 >> 2 = 8, blue 0x10 >> 3 = 2.
        const uint8_t argb[4] = {0x10, 0x20, 0x30, 0x40};
        uint8_t out[2];
        c.Convert(argb, out, 1, 1, 4, kPixelFormatARGB8888, 2, kPixelFormatRGB565);
        int word = out[0] | out[1] << 8;
        EXPECT_EQ(word >> 11, 6);
        EXPECT_EQ((word >> 5) & 63, 8);
        EXPECT_EQ(word & 31, 2);
    }
    {
        // All bits set gives 31 << 3 = 0xF8 for blue and red, but 63 << 2 = 0xFC for the six-bit
        // green.
        const uint8_t w565[2] = {0xFF, 0xFF};
        uint8_t out[3];
        c.Convert(w565, out, 1, 1, 2, kPixelFormatRGB565, 3, kPixelFormatRGB888);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{0xF8, 0xFC, 0xF8}));
    }
    {
        const uint8_t w1555[2] = {0xFF, 0x7F};
        uint8_t out[4];
        c.Convert(w1555, out, 1, 1, 2, kPixelFormatXRGB1555, 4, kPixelFormatARGB8888);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0xF8, 0xF8, 0xF8, 0xFF}));
    }
    {
        // ARGB -> 1555 leaves bit 15 clear whatever the alpha.
        const uint8_t argb[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        uint8_t out[2];
        c.Convert(argb, out, 1, 1, 4, kPixelFormatARGB8888, 2, kPixelFormatXRGB1555);
        EXPECT_EQ(out[0] | out[1] << 8, 0x7FFF);
    }
}

TEST(PixelFormatConverter, ConvertsSinglePixelInPlace) {
    PixelFormatConverter c;
    uint8_t px[4] = {0x17, 0x2B, 0xC9, 0x5E};  // B, G, R, A
    // The first call writes two bytes and the second reads them back and writes three, so px[3]
    // keeps 0x5E throughout. The colours end truncated as 0x10, 0x28, 0xC8.
    c.Convert(px, px, 1, 1, 4, kPixelFormatARGB8888, 4, kPixelFormatRGB565);
    c.Convert(px, px, 1, 1, 4, kPixelFormatRGB565, 4, kPixelFormatRGB888);
    EXPECT_EQ(px[0], 0x17 & 0xF8);
    EXPECT_EQ(px[1], 0x2B & 0xFC);
    EXPECT_EQ(px[2], 0xC9 & 0xF8);
    EXPECT_EQ(px[3], 0x5E);

    uint8_t rgb[4] = {0x01, 0x02, 0x03, 0x00};
    // Widening in place is tried on one pixel only: with more, the fourth output byte would land
    // on the next pixel's input.
    c.Convert(rgb, rgb, 1, 1, 3, kPixelFormatRGB888, 4, kPixelFormatARGB8888);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 4), (std::vector<uint8_t>{0x01, 0x02, 0x03, 0xFF}));
    uint8_t argb[4] = {0x04, 0x05, 0x06, 0x07};
    c.Convert(argb, argb, 1, 1, 4, kPixelFormatARGB8888, 3, kPixelFormatRGB888);
    EXPECT_EQ(std::vector<uint8_t>(argb, argb + 4), (std::vector<uint8_t>{0x04, 0x05, 0x06, 0x07}));
}

TEST(PixelFormatConverter, NegativePitchFlipsRows) {
    PixelFormatConverter c;
    const uint8_t in[2][3] = {{1, 2, 3}, {4, 5, 6}};
    uint8_t out[2][4] = {};
    // The target pointer is the start of the last row and the pitch steps backwards, so source row
    // 0 lands in out[1] and row 1 in out[0].
    c.Convert(in, &out[1][0], 1, 2, 3, kPixelFormatRGB888, -4, kPixelFormatARGB8888);
    EXPECT_EQ(out[1][0], 1);
    EXPECT_EQ(out[0][0], 4);
    EXPECT_EQ(out[0][3], 255);
}

TEST(PixelFormatConverter, ScratchGrowsOnlyForLargerRectangles) {
    PixelFormatConverter c;
    std::vector<uint8_t> in(16 * 16 * 4), out(16 * 16 * 4);
    c.Convert(in.data(), out.data(), 8, 4, 32, kPixelFormatXRGB8888, 32, kPixelFormatARGB8888);
    // Scratch takes three bytes per pixel: 8 x 4 x 3 = 96. The 2 x 2 call needs only 12 and must
    // not shrink it, while 16 x 16 needs 768. The order of the calls is what shows this.
    EXPECT_EQ(c.Capacity(), 96u);
    c.Convert(in.data(), out.data(), 2, 2, 4, kPixelFormatRGB565, 8, kPixelFormatARGB8888);
    EXPECT_EQ(c.Capacity(), 96u);
    c.Convert(in.data(), out.data(), 16, 16, 32, kPixelFormatXRGB1555, 48, kPixelFormatRGB888);
    EXPECT_EQ(c.Capacity(), 768u);
}

TEST(PixelFormatConverter, BytesPerPixelAndAlpha) {
    const int bpp[5] = {4, 4, 3, 2, 2};
    for (int f = 0; f <= 4; ++f) {
        EXPECT_EQ(PixelFormatConverter::GetBytePerPixel(f), bpp[f]);
        EXPECT_EQ(PixelFormatConverter::IsSupportAlpha(f), f == 0);
    }
}

// One refused conversion, with the message and line number the thrown Error must carry.
struct ErrorCase {
    const char* name;
    int srcFormat, dstFormat, width;
    const char* message;
    int line;
};

TEST(PixelFormatConverter, RefusesUnknownFormats) {
    const char* alpha = "PixelFormatConverter::IsSupportAlpha() unknown format";
    const char* from888 = "PixelFormatConverter::ConvertFromRGB888() unknown format";
    // The source decides which check reports. ARGB and unknown sources fail in the alpha query,
    // and the other known sources fail in the step from RGB888. Width 0 rows show that formats are
    // checked even when there is nothing to convert.
    const ErrorCase cases[] = {
        {"source -1", -1, 0, 2, alpha, 561},
        {"source 5", 5, 2, 2, alpha, 561},
        {"ARGB to 5", 0, 5, 2, alpha, 561},
        {"ARGB to -1, empty", 0, -1, 0, alpha, 561},
        {"RGB888 to 5", 2, 5, 2, from888, 722},
        {"RGB888 to -1, empty", 2, -1, 0, from888, 722},
        {"XRGB8888 to 9", 1, 9, 2, from888, 722},
        {"RGB565 to -1", 3, -1, 2, from888, 722},
        {"XRGB1555 to 5, empty", 4, 5, 0, from888, 722},
    };
    for (const ErrorCase& e : cases) {
        SCOPED_TRACE(e.name);
        PixelFormatConverter c;
        std::vector<uint8_t> in(64, 1), out(64, kSentinel);
        try {
            c.Convert(in.data(), out.data(), e.width, 2, 8, e.srcFormat, 16, e.dstFormat);
            ADD_FAILURE() << "no error";
        } catch (const Error& err) {
            EXPECT_STREQ(err.Message(), e.message);
            EXPECT_STREQ(err.File(), "image_decoder");
            EXPECT_EQ(err.Line(), e.line);
        }
        // The refusal must come before the first write, so the target is still all sentinels.
        EXPECT_EQ(out, std::vector<uint8_t>(64, kSentinel));
    }
    for (int bad : {-1, 5, 100}) {
        try {
            PixelFormatConverter::GetBytePerPixel(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const Error& err) {
            EXPECT_STREQ(err.Message(), "PixelFormatConverter::GetBytePerPixel() unknown format");
            EXPECT_EQ(err.Line(), 546);
        }
        try {
            PixelFormatConverter::IsSupportAlpha(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const Error& err) {
            EXPECT_STREQ(err.Message(), alpha);
            EXPECT_EQ(err.Line(), 561);
        }
    }
}

TEST(PixelFormatConverter, EmptyRectangleWritesNothing) {
    PixelFormatConverter c;
    std::vector<uint8_t> in(64, 1), out(64, kSentinel);
    for (int src = 0; src <= 4; ++src) {
        c.Convert(in.data(), out.data(), 0, 3, 8, src, 16, 0);
        // A negative height counts as empty, just like a zero width.
        c.Convert(in.data(), out.data(), 3, -1, 8, src, 16, 2);
    }
    EXPECT_EQ(out, std::vector<uint8_t>(64, kSentinel));
    // Sources 1, 3 and 4 normally need scratch, yet an empty rectangle must not allocate it.
    EXPECT_EQ(c.Capacity(), 0u);
}

}  // namespace

namespace {

TEST(PixelFormatConverter, OversizedScratchFailsCleanly) {
    // 65536 x 32768 x 3 bytes passes 2^32: refused as out of memory before any
    // pixel is read, leaving an empty converter that still works.
    PixelFormatConverter c;
    uint8_t small[16] = {}, out[16] = {};
    c.Convert(small, out, 2, 2, 4, kPixelFormatRGB565, 8, kPixelFormatARGB8888);
    EXPECT_EQ(c.Capacity(), 12u);
    // The buffers hold 16 bytes each, so this call is only possible because it throws before
    // touching pixels.
    EXPECT_THROW(c.Convert(small, out, 65536, 32768, 4, kPixelFormatRGB565, 8, kPixelFormatARGB8888),
                 std::bad_alloc);
    // The capacity still reads 12 after the throw, and the next call needs exactly 2 x 2 x 3 = 12
    // bytes.
    EXPECT_EQ(c.Capacity(), 12u);
    c.Convert(small, out, 2, 2, 4, kPixelFormatXRGB1555, 8, kPixelFormatARGB8888);
    EXPECT_EQ(out[3], 0xFF);
}

}  // namespace
