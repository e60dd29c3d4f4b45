// The decoders against an independent decoder (stb_image) on files from an
// independent writer (stb_image_write, ImageMagick fixtures) and from our own
// encoders. Where the engine's rules differ from stb_image's, the test says so
// and checks the engine's rule.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_NO_FAILURE_STRINGS
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "image/image_test_util.h"

namespace {

struct StbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

StbImage StbDecode(const std::vector<uint8_t>& file) {
    StbImage out;
    int comp = 0;
    uint8_t* p = stbi_load_from_memory(file.data(), int(file.size()), &out.width, &out.height, &comp, 4);
    if (!p) {
        ADD_FAILURE() << "stb_image refused the file";
        return out;
    }
    out.rgba.assign(p, p + size_t(out.width) * out.height * 4);
    stbi_image_free(p);
    return out;
}

void AppendBytes(void* context, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(context);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// R, G, B (and A when comp is 4) bytes of the picture, top row first, as the writer takes them.
std::vector<uint8_t> Interleave(const Picture& p, int comp) {
    std::vector<uint8_t> out;
    for (uint32_t c : p.argb) {
        out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        if (comp == 4) out.push_back(uint8_t(c >> 24));
    }
    return out;
}

std::vector<uint8_t> ReadFixture(const char* name) {
    std::string path = std::string(ZARKEL_SOURCE_DIR) + "/tests/image/fixtures/" + name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ExpectSameAsStb(ImageDecoder& decoder, const std::vector<uint8_t>& file) {
    StbImage want = StbDecode(file);
    DecodedCopy got = DecodeBytes(decoder, file);
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    EXPECT_EQ(ToRGBA(got), want.rgba);
}

TEST(StbCompare, BMPWrittenByStb) {
    for (int w : {1, 2, 3, 6, 13}) {
        SCOPED_TRACE(w);
        Picture p = TestPicture(w, 4, false);
        std::vector<uint8_t> pixels = Interleave(p, 3), file;
        ASSERT_TRUE(stbi_write_bmp_to_func(AppendBytes, &file, w, 4, 3, pixels.data()));
        ImageBMPDecoder d;
        ExpectSameAsStb(d, file);
        EXPECT_EQ(ToRGBA(DecodeBytes(d, file)), PictureRGBA(p, false));
    }
}

TEST(StbCompare, TGAWrittenByStb) {
    for (int rle : {0, 1}) {
        for (int comp : {3, 4}) {
            for (int w : {1, 5, 130}) {
                SCOPED_TRACE(testing::Message() << "rle " << rle << " comp " << comp << " width " << w);
                Picture p = TestPicture(w, 3, comp == 4);
                std::vector<uint8_t> pixels = Interleave(p, comp), file;
                stbi_write_tga_with_rle = rle;
                ASSERT_TRUE(stbi_write_tga_to_func(AppendBytes, &file, w, 3, comp, pixels.data()));
                ImageTGADecoder d;
                ExpectSameAsStb(d, file);
            }
        }
    }
    stbi_write_tga_with_rle = 1;
}

TEST(StbCompare, OurBMPAndTGAFiles) {
    for (int w : {1, 3, 8, 129}) {
        SCOPED_TRACE(w);
        ImageBMPDecoder bmp;
        ExpectSameAsStb(bmp, EncodeBMP(TestPicture(w, 5, false)));
        for (int bits : {24, 32}) {
            for (bool rle : {false, true}) {
                for (bool topDown : {false, true}) {
                    SCOPED_TRACE(testing::Message() << bits << " bits rle " << rle << " top-down " << topDown);
                    TGAOptions o;
                    o.bits = bits, o.rle = rle, o.topDown = topDown, o.packetsCrossRows = rle && topDown;
                    ImageTGADecoder tga;
                    ExpectSameAsStb(tga, EncodeTGA(TestPicture(w, 5, true), o));
                }
            }
        }
    }
}

TEST(StbCompare, SixteenBitTGAWidensByShiftNotByScaling) {
    // stb_image widens a 5-bit channel v to v x 255 / 31 (0x1F -> 0xFF); the
    // engine shifts it left by 3 (0x1F -> 0xF8). Both must agree on v itself.
    for (bool rle : {false, true}) {
        TGAOptions o;
        o.bits = 16, o.rle = rle;
        std::vector<uint8_t> file = EncodeTGA(TestPicture(11, 4, false), o);
        StbImage want = StbDecode(file);
        ImageTGADecoder d;
        std::vector<uint8_t> got = ToRGBA(DecodeBytes(d, file));
        ASSERT_EQ(got.size(), want.rgba.size());
        for (size_t i = 0; i < got.size(); ++i) {
            if (i % 4 == 3) continue;
            int v = got[i] >> 3;
            EXPECT_EQ(got[i] & 7, 0) << "byte " << i;
            EXPECT_EQ(want.rgba[i], v * 255 / 31) << "byte " << i;
        }
    }
}

TEST(StbCompare, OurPSDFiles) {
    for (int channels : {3, 4}) {
        for (bool packBits : {false, true}) {
            for (int w : {1, 7, 200}) {
                SCOPED_TRACE(testing::Message() << channels << " channels PackBits " << packBits << " width " << w);
                Picture p = TestPicture(w, 3, false);
                if (channels == 4)
                    for (size_t i = 0; i < p.argb.size(); i += 4) p.argb[i] &= 0x00FFFFFF;
                PSDOptions o;
                o.channels = channels, o.packBits = packBits;
                ImagePSDDecoder d;
                ExpectSameAsStb(d, EncodePSD(p, o));
            }
        }
    }
}

// ImageMagick's files carry image resources and a layer section before the
// merged image; only binary alpha, so no un-matting takes place.
TEST(StbCompare, ImageMagickPSDFixtures) {
    for (const char* name : {"gradient_7x5_raw.psd", "gradient_7x5_packbits.psd", "disc_9x7_alpha_raw.psd",
                             "disc_9x7_alpha_packbits.psd"}) {
        SCOPED_TRACE(name);
        ImagePSDDecoder d;
        ExpectSameAsStb(d, ReadFixture(name));
    }
}

TEST(StbCompare, PartialAlphaUnmattesByIntegerRule) {
    // stb_image removes the white matte in floating point (c / a + 255 x (1 - 1 / a),
    // truncated); the engine uses ((c - 255) + a) x 255 / a in integers, clamped
    // at 0. The two may differ by one; where the stored colour is darker than
    // a white matte allows, stb_image's result is undefined and only the
    // engine's clamp to 0 is checked.
    std::vector<uint8_t> file = ReadFixture("half_5x3_alpha_packbits.psd");
    StbImage want = StbDecode(file);
    ImagePSDDecoder d;
    DecodedCopy got = DecodeBytes(d, file);
    ASSERT_EQ(got.format, kPixelFormatARGB8888);
    std::vector<uint8_t> rgba = ToRGBA(got);
    ASSERT_EQ(rgba.size(), want.rgba.size());
    bool sawPartial = false;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        int a = rgba[i + 3];
        ASSERT_EQ(a, want.rgba[i + 3]);
        sawPartial |= a > 0 && a < 255;
        for (int k = 0; k < 3; ++k) {
            if (a > 0 && a < 255 && rgba[i + k] == 0) continue;
            EXPECT_NEAR(rgba[i + k], want.rgba[i + k], 1) << "pixel " << i / 4 << " channel " << k;
        }
    }
    EXPECT_TRUE(sawPartial);
}

}  // namespace

namespace {

// Every demo picture decodes with the decoder its extension names and matches
// stb_image (alpha in the demo PSDs is 0, 128 or 255: compared within one).
TEST(StbCompare, DemoContentImages) {
    std::string folder = std::string(ZARKEL_BINARY_DIR) + "/demo_content/test-image";
    int seen[3] = {0, 0, 0};
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string path = entry.path().string(), ext = entry.path().extension().string();
        SCOPED_TRACE(path);
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ImageBMPDecoder bmp;
        ImageTGADecoder tga;
        ImagePSDDecoder psd;
        ImageDecoder* d = ext == ".bmp" ? static_cast<ImageDecoder*>(&bmp) : ext == ".tga" ? static_cast<ImageDecoder*>(&tga) : &psd;
        ++seen[ext == ".bmp" ? 0 : ext == ".tga" ? 1 : 2];
        DecodedCopy got = DecodeBytes(*d, file);
        StbImage want = StbDecode(file);
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        std::vector<uint8_t> rgba = ToRGBA(got);
        for (size_t i = 0; i < rgba.size(); ++i) {
            // 16-bit files: stb_image scales 5-bit channels, the engine shifts them.
            int expected = got.format == kPixelFormatXRGB1555 && i % 4 != 3 ? (want.rgba[i] * 31 + 127) / 255 << 3
                                                                             : want.rgba[i];
            ASSERT_NEAR(rgba[i], expected, ext == ".psd" ? 1 : 0) << "byte " << i;
        }
    }
    for (int n : seen) EXPECT_GT(n, 0);
}

}  // namespace
