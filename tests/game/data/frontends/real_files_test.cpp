// Image files written by another program (ImageMagick, fixtures/) through
// the image front end: the three formats of one picture load to the same
// pixels, whole and tiled. Made from one gradient per size with
//   convert SRC -depth 8 -type TrueColor {BMP3:x.bmp | -orient TopLeft x.tga | x.psd}
// (the TGA with a top-left origin: written with the default bottom-left flag,
// ImageMagick 6.9 stores the rows top first, which other readers show flipped).
#include <gtest/gtest.h>

#include <string>

#include "game/data/frontends/frontend_fixtures.h"
#include "game/data/image_manager.h"
#include "game/data/tiled_image.h"
#include "tools/common/archive_writer.h"

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
    return ReadWholeFile(std::string(ZARKEL_SOURCE_DIR) + "/tests/game/data/frontends/fixtures/" + name);
}

TEST(RealImageFiles, ThreeFormatsOfOnePictureLoadAlike) {
    const char* sizes[] = {"100x70", "1x1", "65x64"};
    TestArchive archive;
    for (const char* s : sizes) {
        const std::string n = std::string("magick_") + s;
        archive.Add("b" + std::string(s) + ".bmp", Fixture(n + ".bmp"));
        archive.Add("t" + std::string(s) + ".tga", Fixture(n + ".tga"));
        archive.Add("p" + std::string(s) + ".psd", Fixture(n + ".psd"));
    }
    archive.Install();
    TestDevice device;
    ImageManager images(&device);
    images.SetUp();
    for (const char* s : sizes) {
        SCOPED_TRACE(s);
        TestImage* ref = static_cast<TestImage*>(images.LoadImage(("b" + std::string(s)).c_str(), 0, 1));
        ASSERT_NE(ref, nullptr);
        for (const char* kind : {"t", "p"}) {
            TestImage* other = static_cast<TestImage*>(images.LoadImage((kind + std::string(s)).c_str(), 0, 1));
            ASSERT_NE(other, nullptr) << kind;
            ASSERT_EQ(other->width, ref->width);
            ASSERT_EQ(other->height, ref->height);
            for (int y = 0; y < ref->height; ++y)
                for (int x = 0; x < ref->width; ++x) ASSERT_EQ(other->At(x, y), ref->At(x, y)) << kind << " " << x << "," << y;
            TiledImage* tiled = images.LoadTiledImage((kind + std::string(s)).c_str(), 0, 1, 64, 64);
            ASSERT_NE(tiled, nullptr);
            for (int y = 0; y < ref->height; ++y)
                for (int x = 0; x < ref->width; ++x) {
                    TestImage* tile = static_cast<TestImage*>(tiled->tiles[y / 64][x / 64]);
                    ASSERT_EQ(tile->At(x % 64, y % 64), ref->At(x, y)) << kind << " tiled " << x << "," << y;
                }
            images.ReleaseTiledImage(tiled);
        }
    }
}

TEST(RealImageFiles, AlphaOfTgaAndPsdAgrees) {
    TestArchive archive;
    archive.Add("a.tga", Fixture("magick_alpha_33x20.tga"));
    archive.Add("b.psd", Fixture("magick_alpha_33x20.psd"));
    archive.Install();
    TestDevice device;
    ImageManager images(&device);
    images.SetUp();
    TestImage* tga = static_cast<TestImage*>(images.LoadImage("a", 0, 1));
    TestImage* psd = static_cast<TestImage*>(images.LoadImage("b", 0, 1));
    ASSERT_NE(tga, nullptr);
    ASSERT_NE(psd, nullptr);
    int transparent = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 33; ++x) {
            uint32_t a = tga->At(x, y), b = psd->At(x, y);
            ASSERT_EQ(a >> 24, b >> 24) << x << "," << y;
            if ((a >> 24) == 0) {
                ++transparent;
                EXPECT_EQ(a, 0u);
                EXPECT_EQ(b, 0u);
            } else if ((a >> 24) == 255) {
                EXPECT_EQ(a, b) << x << "," << y;
            }
        }
    EXPECT_GT(transparent, 0);
}

}  // namespace
