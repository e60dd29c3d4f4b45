// Decoders: every refusal with its exact message, every accepted depth and
// compression, row order and padding, run-length packets crossing rows, PSD
// channel handling, un-matting and buffer reuse.
#include <functional>

#include "image/image_test_util.h"

namespace {

typedef std::function<void(std::vector<uint8_t>&)> Mutation;

struct MalformedCase {
    const char* name;
    Mutation mutate;
    const char* message;
    int line;  // -1: the message has no fixed line
};

// Each case edits its own copy of base, so edits do not add up, and a refusal comes from that one
// edit alone. One decoder serves all cases, which means that each also runs after earlier
// refusals.
void RunMalformed(ImageDecoder& decoder, const std::vector<uint8_t>& base, const std::vector<MalformedCase>& cases) {
    DecodeBytes(decoder, base);  // the unmutated file is valid
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = base;
        c.mutate(file);
        ExpectDecodeError(decoder, file, c.message, c.line);
    }
}

Mutation Resize(size_t n) {
    return [n](std::vector<uint8_t>& f) { f.resize(n); };
}
// The captures are by value because the edit runs after this function has returned. The offset
// must lie inside the file, since f[at] is not checked.
Mutation Byte(size_t at, uint8_t v) {
    return [at, v](std::vector<uint8_t>& f) { f[at] = v; };
}
Mutation LE32(size_t at, uint32_t v) {
    return [at, v](std::vector<uint8_t>& f) { Put32LE(f, at, v); };
}
Mutation LE16(size_t at, uint32_t v) {
    return [at, v](std::vector<uint8_t>& f) { Put16LE(f, at, v); };
}
Mutation BE32(size_t at, uint32_t v) {
    return [at, v](std::vector<uint8_t>& f) { Put32BE(f, at, v); };
}
Mutation BE16(size_t at, uint32_t v) {
    return [at, v](std::vector<uint8_t>& f) { Put16BE(f, at, v); };
}
// Runs a before b, so a field can be written first and the file cut afterwards.
Mutation Both(Mutation a, Mutation b) {
    return [a, b](std::vector<uint8_t>& f) { a(f), b(f); };
}

// ---------------------------------------------------------------------------
// BMP

TEST(ImageBMPDecoder, RefusesMalformedFiles) {
    const char* invalid = "ImageBMPDecoder::Decode() invalid data";
    const char* compression = "ImageBMPDecoder::Decode() not support compression";
    std::vector<uint8_t> base = EncodeBMP(TestPicture(2, 2, false));
    // 14 + 40 header bytes, then two rows of 6 colour bytes padded to 8: 54 + 16 = 70. The offsets
    // and sizes in the table count on this.
    ASSERT_EQ(base.size(), 70u);
    ImageBMPDecoder d;
    // Several cases sit one step past a limit: 53 bytes against 54 of headers, a size field of 71
    // against 70 bytes, 69 bytes where only the last padding byte is gone. The width 0x55555556
    // times 3 is 0x100000002, which wraps to 2 in 32 bits, so a row size computed that way would
    // look tiny and pass. The height -10 is the BMP form for top-down rows.
    RunMalformed(d, base,
                 {
                     {"shorter than the headers", Resize(53), invalid, 71},
                     {"no signature", Byte(1, 'X'), invalid, 81},
                     {"reserved bytes set", Byte(8, 1), invalid, 81},
                     {"file size above the data", LE32(2, 71), invalid, 81},
                     {"info header too small", LE32(14, 39), invalid, 81},
                     {"two planes", LE16(26, 2), "ImageBMPDecoder::Decode() not support planes", 86},
                     {"run-length compression", LE32(30, 1), compression, 91},
                     {"top-down", LE32(22, uint32_t(-10)), compression, 101},
                     {"empty", LE32(22, 0), compression, 101},
                     {"32 bits", LE16(28, 32), "ImageBMPDecoder::Decode() not support bit count", 111},
                     {"8 bits", LE16(28, 8), "ImageBMPDecoder::Decode() not support bit count", 111},
                     // The file-size field is not above the data, so the rows are what is short.
                     {"last row short", Both(LE32(2, 0), Resize(66)), invalid, -1},
                     {"last row's padding missing", Both(LE32(2, 0), Resize(69)), invalid, -1},
                     {"pixel offset past the end", LE32(10, 0xFFFFFFF0u), invalid, -1},
                     {"row size wraps in 32 bits", LE32(18, 0x55555556u), invalid, -1},
                     {"rows x height wraps", Both(LE32(18, 0x40000000u), LE32(22, 0x7FFFFFFF)), invalid, -1},
                     {"huge height", LE32(22, 0x7FFFFFFF), invalid, -1},
                 });
}

TEST(ImageBMPDecoder, DecodesBottomUpRowsWithPadding) {
    // Widths 1, 2, 3 and 5 need 3, 2, 3 and 1 padding bytes per stored row.
    for (int w : {1, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE(w);
        Picture p = TestPicture(w, 3, false);
        ImageBMPDecoder d;
        DecodedCopy out = DecodeBytes(d, EncodeBMP(p));
        EXPECT_EQ(out.format, kPixelFormatRGB888);
        // The padding is not carried over: width 5 is stored in 16 bytes a row but comes out with
        // a pitch of 15.
        EXPECT_EQ(out.pitch, w * 3);
        EXPECT_EQ(ToRGBA(out), PictureRGBA(p, false));
    }
}

TEST(ImageBMPDecoder, AcceptsWhatTheHeadersAllow) {
    std::vector<uint8_t> file = EncodeBMP(TestPicture(2, 2, false));
    // Only the low 16 bits of the compression field count; a larger info
    // header and extra bytes after the rows are fine.
    Put32LE(file, 30, 0x00010000);
    // The pixel offset field is left alone, so the rows are still found where they were although
    // the info header claims 124 bytes.
    Put32LE(file, 14, 124);
    file.resize(90, 0xEE);
    ImageBMPDecoder d;
    DecodedCopy out = DecodeBytes(d, file);
    EXPECT_EQ(out.width, 2);
    EXPECT_EQ(ToRGBA(out), PictureRGBA(TestPicture(2, 2, false), false));
}

// ---------------------------------------------------------------------------
// TGA

std::vector<uint8_t> TGAHeader(int type, int w, int h, int bits, int descriptor) {
    // What stays zero matters too: no ID field, no colour map and origin 0, 0, so the pixel data
    // starts right at byte 18.
    std::vector<uint8_t> f(18, 0);
    f[2] = uint8_t(type);
    Put16LE(f, 12, w);
    Put16LE(f, 14, h);
    f[16] = uint8_t(bits);
    f[17] = uint8_t(descriptor);
    return f;
}

TEST(ImageTGADecoder, RefusesMalformedFiles) {
    const char* invalid = "ImageTGADecoder::Decode() invalid data";
    const char* type = "ImageTGADecoder::Decode() not support data type";
    const char* origin = "ImageTGADecoder::Decode() not support origin other than 0";
    const char* bits = "ImageTGADecoder::Decode() not support bits per pixel";
    TGAOptions raw24;
    raw24.bits = 24;
    std::vector<uint8_t> base = EncodeTGA(TestPicture(2, 2, false), raw24);
    ASSERT_EQ(base.size(), 18u + 12);
    ImageTGADecoder d;
    // Types 2 and 10, raw and run-length true colour, are accepted; 1, 3, 9 and 11 must fail. The
    // y origin 0x100 has a zero low byte, so a check of that byte alone would miss it. An ID
    // length of 200 moves the pixel start beyond the 30 bytes of the file.
    RunMalformed(d, base,
                 {
                     {"shorter than the header", Resize(17), invalid, 410},
                     {"colour map", Byte(1, 1), "ImageTGADecoder::Decode() not support colour map type", 415},
                     {"colour-mapped", Byte(2, 1), type, 420},
                     {"grey", Byte(2, 3), type, 420},
                     {"run-length colour-mapped", Byte(2, 9), type, 420},
                     {"run-length grey", Byte(2, 11), type, 420},
                     {"x origin", LE16(8, 1), origin, 425},
                     {"y origin", LE16(10, 0x100), origin, 425},
                     {"8 bits", Byte(16, 8), bits, 430},
                     {"15 bits", Byte(16, 15), bits, 430},
                     {"right to left", Byte(17, 0x10), "ImageTGADecoder::Decode() not support image descriptor", 435},
                     {"pixels short", Resize(29), invalid, -1},
                     {"ID field past the end", Byte(0, 200), invalid, -1},
                     {"huge raw image", Both(LE16(12, 0xFFFF), LE16(14, 0xFFFF)), invalid, -1},
                 });

    std::vector<uint8_t> rle = TGAHeader(10, 4, 1, 24, 0);
    rle.insert(rle.end(), {0x83, 1, 2, 3});  // one run of 4 pixels
    // A packet's high bit marks a run and the low seven bits hold the count less one: 0x83 gives 4
    // pixels. At 21 bytes the run has two of its three colour bytes. Width 5 needs one pixel more
    // than the run yields, so the data ends where another packet is due.
    RunMalformed(d, rle,
                 {
                     {"no packet", Resize(18), invalid, -1},
                     {"run value short", Resize(21), invalid, -1},
                     {"second packet missing", LE16(12, 5), invalid, -1},
                     {"raw packet short",
                      [](std::vector<uint8_t>& f) {
                          f.resize(18);
                          f.insert(f.end(), {0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});  // 4 raw pixels, 11 of 12 bytes
                      },
                      invalid, -1},
                     // 65535 x 65535 pixels would need at least 33 million run packets.
                     {"huge run-length image", Both(LE16(12, 0xFFFF), LE16(14, 0xFFFF)), invalid, -1},
                 });
}

TEST(ImageTGADecoder, DecodesEveryDepthTypeAndOrder) {
    for (int bits : {16, 24, 32}) {
        for (bool rle : {false, true}) {
            for (bool topDown : {false, true}) {
                for (bool cross : {false, true}) {
                    if (cross && !rle) continue;
                    for (int w : {1, 5, 8}) {
                        SCOPED_TRACE(testing::Message() << bits << " bits, rle " << rle << ", top-down " << topDown
                                                        << ", crossing " << cross << ", width " << w);
                        Picture p = TestPicture(w, 3, bits == 32);
                        TGAOptions o;
                        // The 3 ID bytes shift the pixels to byte 21, which a decoder that ignored
                        // the ID length would read wrongly.
                        o.bits = bits, o.rle = rle, o.topDown = topDown, o.packetsCrossRows = cross, o.idLength = 3;
                        ImageTGADecoder d;
                        DecodedCopy out = DecodeBytes(d, EncodeTGA(p, o));
                        EXPECT_EQ(out.format, bits == 16 ? 4 : bits == 24 ? 2 : 0);
                        EXPECT_EQ(out.pitch, w * bits / 8);
                        std::vector<uint8_t> expected = PictureRGBA(p, bits == 32);
                        // Five bits per channel survive in a 16-bit pixel: the low three are lost,
                        // so 0xFF becomes 0xF8. Every fourth byte is alpha, expected as 255.
                        if (bits == 16)
                            for (size_t i = 0; i < expected.size(); ++i)
                                expected[i] = i % 4 == 3 ? 255 : expected[i] & 0xF8;
                        EXPECT_EQ(ToRGBA(out), expected);
                    }
                }
            }
        }
    }
}

TEST(ImageTGADecoder, RunPacketFillsTheRow) {
    // 0x87: a run of 8 pixels; the file holds exactly 1 + 3 bytes of pixel data.
    std::vector<uint8_t> f = TGAHeader(10, 8, 1, 24, 0);
    f.insert(f.end(), {0x87, 0x11, 0x22, 0x33});
    ImageTGADecoder d;
    DecodedCopy out = DecodeBytes(d, f);
    ASSERT_EQ(out.bytes.size(), 24u);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(out.bytes[x * 3], 0x11);
        EXPECT_EQ(out.bytes[x * 3 + 2], 0x33);
    }
    // Without 0x33 the run has two of its three colour bytes, and the decoder must refuse it
    // rather than repeat a partial pixel.
    f.pop_back();
    ExpectDecodeError(d, f, "ImageTGADecoder::Decode() invalid data", -1);
}

TEST(ImageTGADecoder, RowOrderFollowsDescriptorBit5) {
    // Stored rows: first {1}, then {2}, then {3} (16-bit words).
    std::vector<uint8_t> rows = {1, 0, 2, 0, 3, 0};
    std::vector<uint8_t> bottomUp = TGAHeader(2, 1, 3, 16, 0x00);
    std::vector<uint8_t> topDown = TGAHeader(2, 1, 3, 16, 0x20);
    bottomUp.insert(bottomUp.end(), rows.begin(), rows.end());
    topDown.insert(topDown.end(), rows.begin(), rows.end());
    ImageTGADecoder d;
    // Output is top row first in both cases. With bit 5 clear the stored rows run from the bottom
    // up, so 3, stored last, comes first.
    EXPECT_EQ(DecodeBytes(d, bottomUp).bytes, (std::vector<uint8_t>{3, 0, 2, 0, 1, 0}));
    EXPECT_EQ(DecodeBytes(d, topDown).bytes, (std::vector<uint8_t>{1, 0, 2, 0, 3, 0}));
}

TEST(ImageTGADecoder, PacketsCrossRowsAndExtraPixelsAreDropped) {
    // 3 x 2, bottom-up: a run of 4 crosses into the second stored row, a raw
    // packet of 3 holds one pixel more than the image needs.
    std::vector<uint8_t> f = TGAHeader(10, 3, 2, 32, 0x08);
    // 0x83 repeats pixel 1 four times, three for the bottom row and one for the top. 0x02
    // announces three raw pixels; 2 and 3 complete the top row and 9 has no place left.
    f.insert(f.end(), {0x83, 1, 1, 1, 1, 0x02, 2, 2, 2, 2, 3, 3, 3, 3, 9, 9, 9, 9});
    ImageTGADecoder d;
    DecodedCopy out = DecodeBytes(d, f);
    std::vector<uint8_t> expected = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,   // top row = second stored row
                                     1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // bottom row
    EXPECT_EQ(out.bytes, expected);
    // The dropped pixel's bytes need not be present.
    f.resize(f.size() - 4);
    // The packet still announces three pixels, so the length check must count just the ones the
    // image needs.
    EXPECT_EQ(DecodeBytes(d, f).bytes, expected);
}

TEST(ImageTGADecoder, SixteenBitRedConvertsToF8) {
    std::vector<uint8_t> f = TGAHeader(2, 1, 1, 16, 0);
    // The word is 0x7C00: bits 10 to 14 all set, red 31. Shifted up by three it gives 248, or
    // 0xF8, and not 255. Red is the third byte, since the output is ordered blue, green, red.
    f.insert(f.end(), {0x00, 0x7C});
    ImageTGADecoder d;
    DecodedCopy out = DecodeBytes(d, f);
    ASSERT_EQ(out.format, kPixelFormatXRGB1555);
    uint8_t rgb[3];
    PixelFormatConverter c;
    c.Convert(out.bytes.data(), rgb, 1, 1, out.pitch, out.format, 3, kPixelFormatRGB888);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{0, 0, 0xF8}));
}

// ---------------------------------------------------------------------------
// PSD

TEST(ImagePSDDecoder, RefusesMalformedFiles) {
    const char* invalid = "ImagePSDDecoder::Decode() invalid data";
    const char* channels = "ImagePSDDecoder::Decode() not support channels";
    PSDOptions o;
    o.channels = 3;
    std::vector<uint8_t> base = EncodePSD(TestPicture(3, 2, false), o);
    // 26 header bytes, three length fields of 4 bytes and a 2-byte encoding make 40; three planes
    // of 3 x 2 bytes make 18.
    ASSERT_EQ(base.size(), 40u + 18);
    ImagePSDDecoder d;
    // The length limits leave room for the field that follows. After the resource length 24 bytes
    // remain; 21 leaves 3, too few for the 4-byte layer length. After the layer length 20 remain;
    // 19 leaves 1, too few for the 2-byte encoding. The wrapping values would bring a 32-bit
    // position back into the file: 34 + 0xFFFFFFFF ends at 33, 38 + 0xFFFFFFFC at 34.
    RunMalformed(d, base,
                 {
                     {"shorter than the header", Resize(33), invalid, 195},
                     {"no signature", Byte(3, 'T'), invalid, 203},
                     {"version 2", BE16(4, 2), "ImagePSDDecoder::Decode() not support version", 208},
                     {"reserved bytes set", Byte(11, 1), invalid, 215},
                     {"2 channels", BE16(12, 2), channels, 220},
                     {"256 channels", BE16(12, 256), channels, 220},
                     {"16 bits", BE16(22, 16), "ImagePSDDecoder::Decode() not support depth", 225},
                     {"CMYK", BE16(24, 4), "ImagePSDDecoder::Decode() not support mode", 230},
                     {"colour-mode data", BE32(26, 4), invalid, 236},
                     {"resources past the end", BE32(30, 21), invalid, 257},
                     {"resources length wraps", BE32(30, 0xFFFFFFFFu), invalid, 257},
                     {"layers past the end", BE32(34, 19), invalid, 263},
                     {"layers length wraps", BE32(34, 0xFFFFFFFCu), invalid, 263},
                     {"ZIP", BE16(38, 2), "ImagePSDDecoder::Decode() not support encoding", 269},
                     {"raw planes short", Resize(57), invalid, 342},
                     {"huge raw image", Both(BE32(14, 0xFFFFFFFFu), BE32(18, 0xFFFFFFFFu)), invalid, 342},
                 });

    o.packBits = true;
    std::vector<uint8_t> packed = EncodePSD(TestPicture(3, 2, false), o);
    // The count table holds one 2-byte length per channel and row: 3 x 2 x 2 = 12 bytes, so the
    // rows start at 52. The entry at table + 8 is the fifth, the first row of the third channel.
    // With 255 channels the table alone would need 1020 bytes.
    const size_t table = 40, rows = table + 3 * 2 * 2;
    RunMalformed(d, packed,
                 {
                     {"count table short", Resize(rows - 1), invalid, 276},
                     {"rows short", Resize(packed.size() - 1), invalid, 342},
                     {"row count past the end", BE16(table + 8, 0xFFFF), invalid, 342},
                     {"table of 255 channels", BE16(12, 255), invalid, 276},
                     // A wide image from a short file is refused before its buffer is made.
                     {"huge packed image", Both(BE32(14, 1), BE32(18, 0x7FFFFFFF)), invalid, 342},
                 });
}

TEST(ImagePSDDecoder, DecodesRawAndPackBitsAtThreeAndFourChannels) {
    for (int channels : {3, 4}) {
        for (bool packBits : {false, true}) {
            for (int w : {1, 5, 16, 17, 33, 130, 257}) {  // around the 16-pixel blocks
                SCOPED_TRACE(testing::Message() << channels << " channels, PackBits " << packBits << ", width " << w);
                // Alpha 0 and 255 only, so that un-matting is exact.
                Picture p = TestPicture(w, 3, false);
                // Clearing the alpha byte of every third pixel keeps its colour, and the decoder
                // must return that colour unchanged.
                if (channels == 4)
                    for (size_t i = 0; i < p.argb.size(); ++i)
                        if (i % 3 == 0) p.argb[i] &= 0x00FFFFFF;
                PSDOptions o;
                // Nonempty resource and layer sections make the decoder skip by their lengths;
                // with both at 0 a wrong skip could go unnoticed.
                o.channels = channels, o.packBits = packBits, o.resourceBytes = 12, o.layerBytes = 8;
                ImagePSDDecoder d;
                DecodedCopy out = DecodeBytes(d, EncodePSD(p, o));
                EXPECT_EQ(out.format, channels == 3 ? kPixelFormatRGB888 : kPixelFormatARGB8888);
                EXPECT_EQ(out.pitch, w * (channels == 3 ? 3 : 4));
                EXPECT_EQ(ToRGBA(out), PictureRGBA(p, channels == 4));
            }
        }
    }
}

// Builds a PackBits PSD by hand: `rows` holds the compressed rows of every
// channel in file order.
std::vector<uint8_t> PackBitsPSD(int channels, int w, int h, const std::vector<std::vector<uint8_t>>& rows) {
    // The zero bytes at 26 to 37 are the lengths of three empty sections, so the count table
    // starts at 40. The caller must pass channels x h rows; the function does not check it.
    std::vector<uint8_t> f(40, 0);
    std::memcpy(f.data(), "8BPS", 4);
    Put16BE(f, 4, 1);
    Put16BE(f, 12, channels);
    Put32BE(f, 14, h);
    Put32BE(f, 18, w);
    Put16BE(f, 22, 8);
    Put16BE(f, 24, 3);
    Put16BE(f, 38, 1);
    // All counts come before the first row, each as two bytes with the high one first.
    for (const auto& r : rows) f.insert(f.end(), {uint8_t(r.size() >> 8), uint8_t(r.size())});
    for (const auto& r : rows) f.insert(f.end(), r.begin(), r.end());
    return f;
}

TEST(ImagePSDDecoder, PackBitsPacketsStopAtTheRowEnd) {
    // Width 3: a run of 5 (header -4) and a copy of 6 (header 5) both pass the
    // row end; the next row starts where its count puts it; -128 is skipped.
    std::vector<std::vector<uint8_t>> rows = {
        {0xFC, 0x10},                          // R row 0: run of 5
        {0x80, 0x05, 1, 2, 3, 4, 5, 6},        // R row 1: no-op, copy of 6
        {0x00, 0x21, 0xFE, 0x22},              // G row 0: copy 1, run of 3
        {0xFF, 0x23, 0x00, 0x24},              // G row 1: run of 2, copy 1
        {0x02, 7, 8, 9, 0x55, 0x55},           // B row 0: copy 3, then bytes the count covers but the row ignores
        {0xFE, 0x30},                          // B row 1
    };
    ImagePSDDecoder d;
    DecodedCopy out = DecodeBytes(d, PackBitsPSD(3, 3, 2, rows));
    // The three planes are interleaved: the first pixel takes 7 from B row 0, 0x21 from G row 0
    // and 0x10 from R row 0. Of the copy of 6 only 1, 2 and 3 fit in R row 1.
    std::vector<uint8_t> expected = {7, 0x21, 0x10, 8, 0x22, 0x10, 9, 0x22, 0x10,  // B, G, R
                                     0x30, 0x23, 1, 0x30, 0x23, 2, 0x30, 0x24, 3};
    EXPECT_EQ(out.bytes, expected);
}

TEST(ImagePSDDecoder, DecodesFourOfFiveChannels) {
    // 0xFF is -1, a run of 1 - (-1) = 2 pixels. The fifth channel's 99 and 98 must not show up in
    // the output.
    std::vector<std::vector<uint8_t>> rows = {{0xFF, 10}, {0xFF, 20}, {0xFF, 30}, {0xFF, 255}, {0x01, 99, 98}};
    ImagePSDDecoder d;
    DecodedCopy out = DecodeBytes(d, PackBitsPSD(5, 2, 1, rows));
    EXPECT_EQ(out.format, kPixelFormatARGB8888);
    EXPECT_EQ(out.bytes, (std::vector<uint8_t>{30, 20, 10, 255, 30, 20, 10, 255}));

    // Raw: the fifth plane need not even be present.
    std::vector<uint8_t> f(40, 0);
    std::memcpy(f.data(), "8BPS", 4);
    Put16BE(f, 4, 1), Put16BE(f, 12, 5), Put32BE(f, 14, 1), Put32BE(f, 18, 2), Put16BE(f, 22, 8), Put16BE(f, 24, 3);
    // Planes of two bytes in the order R, G, B, alpha: 1 2, 3 4, 5 6, 255 0. The encoding field
    // stays 0, which means raw, and the second pixel keeps its colour under alpha 0.
    f.insert(f.end(), {1, 2, 3, 4, 5, 6, 255, 0});
    EXPECT_EQ(DecodeBytes(d, f).bytes, (std::vector<uint8_t>{5, 3, 1, 255, 6, 4, 2, 0}));
}

TEST(ImagePSDDecoder, UnmattesFromWhiteAndClamps) {
    // The stored colour is taken as blended on white; undoing that gives ((stored - 255) + alpha)
    // x 255 / alpha, cut to an integer and held at 0 or above. Alpha 0 needs its own path, as the
    // formula would divide by zero.
    struct Case {
        uint8_t stored, alpha, expected;
    } cases[] = {
        {191, 128, 127},  // ((191 - 255) + 128) x 255 / 128
        {255, 1, 255},
        {254, 1, 0},      // (-1 + 1) x 255 / 1
        {200, 100, 114},  // 45 x 255 / 100 = 114.75
        {0, 128, 0},      // not matted on white: -253 clamps to 0 (its low 8 bits would be 3)
        {10, 0, 10},      // alpha 0 and 255 leave the colour alone
        {10, 255, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.stored) << " under " << int(c.alpha));
        // Each row is one literal byte behind a 0x00 header; red and green both carry the value
        // under test.
        std::vector<std::vector<uint8_t>> rows = {{0x00, c.stored}, {0x00, c.stored}, {0x00, 0}, {0x00, c.alpha}};
        ImagePSDDecoder d;
        DecodedCopy out = DecodeBytes(d, PackBitsPSD(4, 1, 1, rows));
        EXPECT_EQ(out.bytes[2], c.expected);
        EXPECT_EQ(out.bytes[1], c.expected);
        EXPECT_EQ(out.bytes[0], 0);  // stored blue 0: only ever darker
        EXPECT_EQ(out.bytes[3], c.alpha);
    }
}

TEST(ImagePSDDecoder, EncoderMatteRoundTripsWithinTheAlphaStep) {
    Picture p = TestPicture(37, 9, true);
    PSDOptions o;
    o.packBits = true;
    ImagePSDDecoder d;
    std::vector<uint8_t> got = ToRGBA(DecodeBytes(d, EncodePSD(p, o)));
    std::vector<uint8_t> want = PictureRGBA(p, true);
    for (size_t i = 0; i < want.size(); ++i) {
        // The index i | 3 is that of the alpha byte in the same 4-byte pixel: 5 becomes 7. One
        // stored level grows to 255 / a when the matte is undone, so a = 100 allows a step of 2
        // and a = 1 a step of 255, while fully clear and fully opaque pixels must match exactly.
        // The bounds are one-sided: a result darker than the source fails.
        int a = want[i | 3];
        int step = a == 0 || a == 255 ? 0 : 255 / a;
        ASSERT_GE(got[i], want[i]) << "byte " << i;
        ASSERT_LE(got[i], want[i] + step) << "byte " << i;
    }
}

// ---------------------------------------------------------------------------
// Shared behaviour

TEST(ImageDecoder, StartsEmptyAndRefusesTheFileNameOverload) {
    struct Case {
        ImageDecoder* decoder;
        const char* message;
        int line;
    };
    ImageBMPDecoder bmp;
    ImageTGADecoder tga;
    ImagePSDDecoder psd;
    for (const Case& c : {Case{&bmp, "ImageBMPDecoder::Decode() not supported", 138},
                          Case{&psd, "ImagePSDDecoder::Decode() not supported", 350},
                          Case{&tga, "ImageTGADecoder::Decode() not supported", 502}}) {
        SCOPED_TRACE(c.message);
        // The start values differ from the expected ones, so the checks prove that GetImage wrote
        // every output.
        void* pixels = &bmp;
        int w = 1, h = 1, pitch = 1, format = 0;
        c.decoder->GetImage(&pixels, &w, &h, &pitch, &format);
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(w | h | pitch, 0);
        EXPECT_EQ(format, -1);
        EXPECT_EQ(c.decoder->Image().capacity, 0u);
        try {
            c.decoder->Decode("x.bmp", 0);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), c.message);
            EXPECT_EQ(e.Line(), c.line);
        }
    }
}

TEST(ImageDecoder, ReusesItsBufferAndGrowsToExactSize) {
    ImageBMPDecoder d;
    DecodeBytes(d, EncodeBMP(TestPicture(8, 4, false)));
    const uint8_t* large = d.Image().pixels;
    EXPECT_EQ(d.Image().capacity, 96u);
    d.Release();
    DecodedCopy small = DecodeBytes(d, EncodeBMP(TestPicture(2, 2, false)));
    // Release leaves the allocation in place: the small image needs 12 bytes, and the buffer of 8
    // x 4 x 3 = 96 serves it at the same address.
    EXPECT_EQ(d.Image().pixels, large);
    EXPECT_EQ(d.Image().capacity, 96u);
    EXPECT_EQ(small.bytes.size(), 12u);
    EXPECT_EQ(ToRGBA(small), PictureRGBA(TestPicture(2, 2, false), false));
    DecodeBytes(d, EncodeBMP(TestPicture(9, 5, false)));
    // 9 x 5 x 3 = 135 exceeds 96, so the buffer has to grow, to exactly that size and not rounded
    // up; its start must still be a multiple of 64.
    EXPECT_EQ(d.Image().capacity, 135u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d.Image().pixels) % 64, 0u);
}

TEST(ImageDecoder, EmptyImagesDecodeWithoutABuffer) {
    ImageTGADecoder tga;
    // No packet follows the header. That fails for 4 x 1 pixels but is valid here, as 0 x 7 needs
    // none.
    DecodedCopy out = DecodeBytes(tga, TGAHeader(10, 0, 7, 24, 0));
    EXPECT_EQ(out.width, 0);
    EXPECT_EQ(out.height, 7);
    EXPECT_EQ(tga.Image().capacity, 0u);

    // Zero width and a row count near 2^31: nothing to copy, and no loop over the rows.
    std::vector<uint8_t> bmp = EncodeBMP(Picture(0, 1));
    // Offset 22 is the height. A row of zero width takes no bytes, so even 0x60000001 rows fit the
    // file.
    Put32LE(bmp, 22, 0x60000001);
    ImageBMPDecoder d;
    out = DecodeBytes(d, bmp);
    EXPECT_EQ(out.width, 0);
    EXPECT_EQ(out.height, 0x60000001);
    EXPECT_EQ(d.Image().capacity, 0u);

    PSDOptions raw;
    raw.channels = 3;
    std::vector<uint8_t> psd = EncodePSD(Picture(0, 1), raw);
    // The same for PSD, whose height sits at 14; three empty planes need no data even for
    // 0x08000005 rows.
    Put32BE(psd, 14, 0x08000005);
    ImagePSDDecoder p;
    out = DecodeBytes(p, psd);
    EXPECT_EQ(out.width, 0);
    EXPECT_EQ(out.height, 0x08000005);
}

}  // namespace
