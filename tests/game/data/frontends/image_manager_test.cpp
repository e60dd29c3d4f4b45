/*
 * Runs the image manager, tiled images, palettes, data-table images and digit strips against a
 * test device whose images can be read back pixel by pixel. A test usually adds encoded files or
 * tables to the archive, calls Start() to install it and build the manager, then loads by name and
 * compares pixels with the source picture. The number given to a load is the one Count() takes
 * later, which is how tests check that loads and releases balance. Drawing tests look at the calls
 * the test screen recorded, or at its frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/base/globals.h"
#include "game/data/data_reader.h"
#include "game/data/digit_images.h"
#include "game/data/frontends/frontend_fixtures.h"
#include "game/data/image_manager.h"
#include "game/data/palette.h"
#include "game/data/tiled_image.h"
#include "library/error.h"
#include "tools/common/game_layouts.h"
#include "tools/common/image_encoders.h"

namespace {

// Distinct opaque colour per pixel, so offsets and pitches show.
Picture Pattern(int width, int height, uint32_t seed = 0) {
    // Up to 256 x 256 no two pixels match: 3 is odd, so y * 3 does not repeat modulo 256 and green
    // fixes y, after which blue fixes x. Pixel (70, 2) with seed 0 has red 140, green 6, blue 72.
    Picture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.At(x, y) = 0xFF000000u | static_cast<uint32_t>((x * 2 + seed) & 255) << 16 |
                         static_cast<uint32_t>((y * 3) & 255) << 8 | static_cast<uint32_t>((x + y + seed) & 255);
    return p;
}

// Shared set-up for the tests that need a manager. Nothing is loaded by the fixture itself, so
// each test can fill the archive first.
class ImageManagerTest : public ::testing::Test {
protected:
    // Called by the test, not by the framework, because the archive has to hold its files before
    // it is installed.
    void Start() {
        archive.Install();
        images = std::make_unique<ImageManager>(&device);
        images->SetUp();
    }
    // Gives null for a null image as well as for one of another type, so a single null check after
    // a load covers both.
    TestImage* Test(Image* image) { return dynamic_cast<TestImage*>(image); }

    TestArchive archive;
    TestDevice device;
    // Declared last so that it is destroyed first: the manager holds a pointer to the device
    // above.
    std::unique_ptr<ImageManager> images;
};

TEST_F(ImageManagerTest, ProbesPsdThenTgaThenBmp) {
    // One colour per file format, so the colour of the loaded pixel tells which file was opened
    // when a name exists with two extensions.
    const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu;
    archive.Add("a.psd", EncodePSD(Picture(2, 2, red)));
    archive.Add("a.bmp", EncodeBMP(Picture(2, 2, blue)));
    archive.Add("b.tga", EncodeTGA(Picture(2, 2, green)));
    archive.Add("b.bmp", EncodeBMP(Picture(2, 2, blue)));
    archive.Add("c.bmp", EncodeBMP(Picture(2, 2, blue)));
    // The name exists, but only with an extension that is not probed, so loading it must give null
    // just as a missing file does.
    archive.Add("d.raw", {1, 2, 3});
    Start();
    struct Case {
        const char* name;
        uint32_t colour;
    } cases[] = {{"a", red}, {"b", green}, {"c", blue}};
    for (const Case& c : cases) {
        TestImage* image = Test(images->LoadImage(c.name, 0, 1));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->At(1, 1), c.colour) << c.name;
    }
    EXPECT_EQ(images->LoadImage("d", 0, 1), nullptr);
    EXPECT_EQ(images->LoadTiledImage("none", 0, 1, 64, 64), nullptr);
    // Only the three successful loads count; the two failed ones leave nothing behind.
    EXPECT_EQ(images->Count(1), 3);
}

TEST_F(ImageManagerTest, EveryFileFormatGivesTheSamePixels) {
    Picture p = Pattern(65, 7);
    archive.Add("p.psd", EncodePSD(p));
    archive.Add("t.tga", EncodeTGA(p));
    archive.Add("b.bmp", EncodeBMP(p));
    Start();
    for (const char* name : {"p", "t", "b"}) {
        for (int format : {0, 1, 3}) {
            TestImage* image = Test(images->LoadImage(name, format, 2));
            ASSERT_NE(image, nullptr);
            ASSERT_EQ(image->width, 65);
            ASSERT_EQ(image->format, format);
            // The source pixels are stored through an image of the same format, so both sides lose
            // the same precision. Comparing with p directly would fail for format 3, which keeps
            // fewer bits per channel.
            TestImage expected(65, 7, format, 65, 7, 0);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 65; ++x) {
                    expected.Set(x, y, p.At(x, y));
                    ASSERT_EQ(image->At(x, y), expected.At(x, y)) << name << " " << format << " " << x << "," << y;
                }
        }
    }
}

TEST_F(ImageManagerTest, TransparentPixelsBecomeBlackOnlyWithAlpha) {
    Picture p(5, 3, 0xFF123456u);
    p.At(1, 1) = 0x00FFFFFFu;  // fully transparent white
    p.At(2, 1) = 0x80FFFFFFu;  // half transparent keeps its colour
    archive.Add("alpha.tga", EncodeTGA(p));
    Start();
    // Has to be set before the load that creates the image. A row is 5 pixels of 4 bytes, so bytes
    // from 20 up to the pitch are padding, and a copy that ignored the pitch would overwrite them
    // or shift the rows.
    device.padding = 12;
    TestImage* argb = Test(images->LoadImage("alpha", 0, 1));
    EXPECT_EQ(argb->At(1, 1), 0x00000000u);
    EXPECT_EQ(argb->At(2, 1), 0x80FFFFFFu);
    EXPECT_EQ(argb->At(0, 0), 0xFF123456u);
    // Row padding stays as the device left it.
    for (int y = 0; y < 3; ++y)
        for (int b = 20; b < argb->pitch; ++b) ASSERT_EQ(argb->bits[static_cast<size_t>(y * argb->pitch + b)], TestImage::kFill);

    TestImage* rgb565 = Test(images->LoadImage("alpha", 3, 1));
    // White at 5, 6 and 5 bits reads back as 31 << 3 = 0xF8, 63 << 2 = 0xFC and 0xF8. The
    // transparent pixel was not turned black.
    EXPECT_EQ(rgb565->At(1, 1), 0xFFF8FCF8u);
    // Without alpha the fourth byte carries nothing: the colour is kept.
    TestImage* xrgb = Test(images->LoadImage("alpha", 1, 1));
    EXPECT_EQ(xrgb->At(1, 1), 0xFFFFFFFFu);
}

struct TileCase {
    int width, height, growWidth, growHeight;
};

// The base fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TiledLoadTest : public ImageManagerTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(TiledLoadTest, CutsThePictureIntoTiles) {
    Picture p = Pattern(100, 70);
    archive.Add("big.bmp", EncodeBMP(p));
    Start();
    // Set before the load, since the tiles are created during it. The tile sizes expected below
    // are the same whether or not the device grows its images.
    device.growWidth = GetParam().growWidth;
    device.growHeight = GetParam().growHeight;
    TiledImage* t = images->LoadTiledImage("big", 0, 3, 64, 64);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->columns, 2);
    ASSERT_EQ(t->rows, 2);
    // Indexed by row, column, then width and height. The last column keeps 100 - 64 = 36 pixels
    // and the last row 70 - 64 = 6.
    const int sizes[2][2][2] = {{{64, 64}, {36, 64}}, {{64, 6}, {36, 6}}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            TestImage* tile = Test(t->tiles[r][c]);
            ASSERT_EQ(tile->width, sizes[r][c][0]);
            ASSERT_EQ(tile->height, sizes[r][c][1]);
            for (int y = 0; y < tile->height; ++y)
                for (int x = 0; x < tile->width; ++x)
                    ASSERT_EQ(tile->At(x, y), p.At(c * 64 + x, r * 64 + y)) << r << c << " " << x << "," << y;
        }
    // Each tile counts as an image of its own, so 2 x 2 tiles give 4, and releasing the tiled
    // image has to give back all of them.
    EXPECT_EQ(images->Count(3), 4);
    images->ReleaseTiledImage(t);
    EXPECT_EQ(images->Count(3), 0);
    EXPECT_EQ(device.live, 0);
    images->ReleaseTiledImage(nullptr);
}

// The second case grows by exactly what the corner tile lacks: 36 + 28 = 64 and 6 + 58 = 64.
INSTANTIATE_TEST_SUITE_P(Textures, TiledLoadTest,
                         ::testing::Values(TileCase{100, 70, 0, 0}, TileCase{100, 70, 28, 58}));

// ---- drawing tiled pictures ------------------------------------------------

// A picture whose tiles are blank images of the right sizes.
struct Grid {
    // The tiled image is constructed first, so its row and column counts are known when the loops
    // fill in the tiles. They come straight from the device, without a manager.
    Grid(TestDevice& device, int width, int height, int tw, int th) : tiled(width, height, tw, th) {
        for (int r = 0; r < tiled.rows; ++r)
            for (int c = 0; c < tiled.columns; ++c)
                tiled.tiles[r][c] = device.CreateImage(tiled.TileWidthAt(c), tiled.TileHeightAt(r), 0, 0);
    }
    TiledImage tiled;
};

struct RegionCase {
    const char* what;
    int width, height;
    Rect region;
    std::vector<std::pair<Rect, Point>> draws;  // tile source rect and destination, in call order
    std::vector<int> tiles;                     // tile index (row x columns + column) of each draw
};

TEST(TiledImageDraw, RegionsTable) {
    // The region is drawn at (5, 7) each time. Across two tiles, columns 60 to 69 split into 4
    // from the first tile and 6 from the second, which lands at 5 + 4 = 9. With a negative origin
    // the region is clipped to 20 x 10 and still starts at (5, 7), not moved by the part cut off.
    // Past the far edge, 10 columns remain from 90 - 64 = 26, in rows of 4 and 6.
    const RegionCase cases[] = {
        {"one piece", 64, 64, Rect(0, 0, 10, 10), {{Rect(0, 0, 10, 10), Point(5, 7)}}, {0}},
        {"across two tiles", 128, 64, Rect(60, 0, 10, 10),
         {{Rect(60, 0, 4, 10), Point(5, 7)}, {Rect(0, 0, 6, 10), Point(9, 7)}}, {0, 1}},
        {"left column of two rows", 128, 128, Rect(10, 60, 20, 10),
         {{Rect(10, 60, 20, 4), Point(5, 7)}, {Rect(10, 0, 20, 6), Point(5, 11)}}, {0, 2}},
        {"right column of two rows", 128, 128, Rect(70, 60, 20, 10),
         {{Rect(6, 60, 20, 4), Point(5, 7)}, {Rect(6, 0, 20, 6), Point(5, 11)}}, {1, 3}},
        {"negative origin", 100, 70, Rect(-10, -20, 30, 30), {{Rect(0, 0, 20, 10), Point(5, 7)}}, {0}},
        {"past the far edge", 100, 70, Rect(90, 60, 50, 50),
         {{Rect(26, 60, 10, 4), Point(5, 7)}, {Rect(26, 0, 10, 6), Point(5, 11)}}, {1, 3}},
        {"outside", 100, 70, Rect(200, 0, 10, 10), {}, {}},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new device per case, so the recorded calls start empty.
        TestDevice device;
        Grid grid(device, c.width, c.height, 64, 64);
        Graphics2D* g = device.screen.AcquireGraphics2D();
        grid.tiled.DrawRegion(g, c.region, 5, 7);
        const auto& calls = device.screen.calls;
        // Must stop the test on a mismatch, because the loop indexes the expected draws by call
        // number.
        ASSERT_EQ(calls.size(), c.draws.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            const Rect& s = c.draws[i].first;
            // With two columns, index 3 means row 3 / 2 = 1 and column 3 % 2 = 1.
            EXPECT_EQ(calls[i].image, grid.tiled.tiles[c.tiles[i] / grid.tiled.columns][c.tiles[i] % grid.tiled.columns]);
            EXPECT_EQ(calls[i].source.x, s.x);
            EXPECT_EQ(calls[i].source.y, s.y);
            EXPECT_EQ(calls[i].source.width, s.width);
            EXPECT_EQ(calls[i].source.height, s.height);
            EXPECT_EQ(calls[i].at.x, c.draws[i].second.x);
            EXPECT_EQ(calls[i].at.y, c.draws[i].second.y);
            EXPECT_EQ(calls[i].flags, 0u);
        }
    }
}

// Drawn on the screen, whole and in part, the picture shows as if untiled.
TEST_F(ImageManagerTest, TiledPictureOnTheScreen) {
    // With 64 x 32 tiles the columns are 64, 64 and 22 wide and the rows 32, 32 and 26 high, so
    // both edges have partial tiles.
    Picture p = Pattern(150, 90, 17);
    archive.Add("scene.tga", EncodeTGA(p));
    Start();
    TiledImage* t = images->LoadTiledImage("scene", 0, 3, 64, 32);
    ASSERT_NE(t, nullptr);
    Graphics2D* g = device.screen.AcquireGraphics2D();
    t->Draw(g, 10, 20);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 150; ++x) ASSERT_EQ(device.screen.Pixel(10 + x, 20 + y), p.At(x, y)) << x << "," << y;
    // The picture covers columns 10 to 159; the pixels just left and right of it must be
    // untouched.
    EXPECT_EQ(device.screen.Pixel(9, 20), 0u);
    EXPECT_EQ(device.screen.Pixel(160, 20), 0u);

    // Clears the whole picture away, so that any nonzero pixel around the region comes from the
    // second draw.
    std::fill(device.screen.frame.begin(), device.screen.frame.end(), 0u);
    // Its width is 14 + 64 + 2 = 80 and its height 7 + 32 + 6 = 45, taken from the tiles in turn.
    const Rect region(50, 25, 80, 45);  // spans three columns and three rows
    t->DrawRegion(g, region, 300, 400);
    for (int y = -1; y <= region.height; ++y)
        for (int x = -1; x <= region.width; ++x) {
            bool inside = x >= 0 && y >= 0 && x < region.width && y < region.height;
            ASSERT_EQ(device.screen.Pixel(300 + x, 400 + y), inside ? p.At(region.x + x, region.y + y) : 0u)
                << x << "," << y;
        }
    images->ReleaseTiledImage(t);
}

// ---- palettes --------------------------------------------------------------

class PaletteTest : public ImageManagerTest {
protected:
    // Writes the row count, the column count and then the colours row by row. The column count
    // comes from the first row, so there must be at least one row and all must be equally long.
    // Row 0 holds the colours to look for, the later rows their replacements. Start() runs in
    // here, so other files must be added earlier.
    void LoadPalette(const std::vector<std::vector<uint32_t>>& rows) {
        std::vector<TableValue> v = {TableValue::Number(TableSlot::U16, static_cast<int64_t>(rows.size())),
                                     TableValue::Number(TableSlot::U16, static_cast<int64_t>(rows[0].size()))};
        for (const auto& row : rows)
            for (uint32_t c : row) v.push_back(TableValue::Number(TableSlot::U32, c));
        archive.AddTable("pal", v, DataForm::Text);
        Start();
        palette.Load("pal");
    }
    // Makes an image one pixel high with one pixel per colour. It needs the manager, so
    // LoadPalette() has to come first.
    TestImage* Strip(int format, const std::vector<uint32_t>& colours) {
        TestImage* image = Test(images->CreateImage(static_cast<int>(colours.size()), 1, format, 0, 2));
        for (size_t i = 0; i < colours.size(); ++i) image->Set(static_cast<int>(i), 0, colours[i]);
        return image;
    }
    Palette palette;
};

TEST_F(PaletteTest, RecoloursByVariant) {
    LoadPalette({{0x112233, 0x445566, 0x112233}, {0xAA0000, 0x00BB00, 0x0000CC}, {0x010101, 0x020202, 0x030303}});
    TestImage* image = Strip(0, {0xFF112233u, 0x80445566u, 0xFF778899u, 0x00112233u});
    palette.Apply(image, 0);
    EXPECT_EQ(image->At(0, 0), 0xFF112233u);
    // Three rows make 0 to 2 the valid variants; 3 is the first one past the end, and both bad
    // values must leave the image alone.
    palette.Apply(image, 3);  // no such variant
    palette.Apply(image, -1);
    EXPECT_EQ(image->At(0, 0), 0xFF112233u);

    palette.Apply(image, 1);
    EXPECT_EQ(image->At(0, 0), 0xFFAA0000u);  // the first of two equal columns wins
    EXPECT_EQ(image->At(1, 0), 0x8000BB00u);  // alpha kept
    EXPECT_EQ(image->At(2, 0), 0xFF778899u);  // no match
    // Alpha takes no part in the match: a fully transparent pixel is recoloured too and stays
    // transparent.
    EXPECT_EQ(image->At(3, 0), 0x00AA0000u);
}

TEST_F(PaletteTest, MatchesAtTheImagePrecision) {
    // 0x123457 is not exact in RGB565; the table entry is taken through it too.
    LoadPalette({{0x123457, 0xFFFFFF}, {0xFF0000, 0x000000}});
    // The first pixel is stored as 0xFF103450, which would never equal the table's 0x123457 unless
    // that were reduced the same way.
    TestImage* image = Strip(3, {0xFF123457u, 0xFFFFFFFFu, 0xFF00FF00u});
    palette.Apply(image, 1);
    EXPECT_EQ(image->At(0, 0), 0xFFF80000u);
    EXPECT_EQ(image->At(1, 0), 0xFF000000u);
    EXPECT_EQ(image->At(2, 0), 0xFF00FC00u);
}

TEST_F(PaletteTest, OversizedTableIsRefused) {
    // The table holds only its two counts. They claim 65535 x 65535 = 4294836225 colours, whose
    // size in bytes does not fit in 32 bits.
    archive.AddTable("huge", {TableValue::Number(TableSlot::U16, 65535), TableValue::Number(TableSlot::U16, 65535)},
                     DataForm::Binary);
    Start();
    try {
        palette.Load("huge");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Invalid data (huge)");
    }
    // A refused load leaves the palette empty.
    EXPECT_EQ(palette.rows, 0);
}

// ---- the data tables' images and the demo's pictures -------------------------

TEST_F(ImageManagerTest, DataTablesCreateImagesThroughTheManager) {
    auto picture = std::make_shared<DataPicture>();
    picture->width = 70;
    picture->height = 3;
    picture->alpha = true;
    // Each pixel's low byte is its index, and 70 x 3 = 210 indices fit in it without wrapping.
    for (int i = 0; i < 210; ++i) picture->argb.push_back(0xFF000000u | static_cast<uint32_t>(i));
    TableValue tiled{TableSlot::TiledImage, 0, "-", picture, 64, 64, false};
    TableValue named{TableSlot::ImageByName, 0, "small", nullptr, 64, 64, false};
    archive.AddTable("t", {tiled, named}, DataForm::Binary);
    archive.Add("small.bmp", EncodeBMP(Picture(3, 2, 0xFF0000FFu)));
    Start();
    ASSERT_EQ(g_dataImageSource != nullptr, true);
    DataReader* r = OpenDataFile("t");
    // The reads follow the order in which the values were put into the table.
    TiledImage* t = r->ReadTiledImage(4, 0);
    Image* small = r->ReadImageByName(4, 3);
    CloseDataFile(r);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->columns, 2);
    // Pixel (5, 2) of the second tile is (69, 2) of the picture, index 2 * 70 + 69 = 209, the last
    // one.
    EXPECT_EQ(Test(t->tiles[0][1])->At(5, 2), 0xFF000000u | (2 * 70 + 64 + 5));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(Test(small)->format, 3);
    // Two tiles and the image loaded by name.
    EXPECT_EQ(images->Count(4), 3);
    images->ReleaseTiledImage(t);
    // Frees the named image, which was not released on its own, and also detaches the manager as
    // the source of data-table images.
    images->ReleaseAll();
    EXPECT_EQ(g_dataImageSource, nullptr);
    EXPECT_EQ(device.live, 0);
}

TEST_F(ImageManagerTest, DemoLogoAndDigitStrips) {
    // Takes the place of Start(), which would install the test's own archive, so the manager is
    // built by hand here.
    archive.InstallFrom(std::string(ZARKEL_DEMO_DIR) + "/data");
    images = std::make_unique<ImageManager>(&device);
    images->SetUp();
    TiledImage* logo = images->LoadTiledImage("tivrunquay_title", 3, 1, 64, 64);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->width, 800);
    EXPECT_EQ(logo->height, 600);
    // Partial tiles round up: 800 / 64 = 12.5 gives 13 columns and 600 / 64 = 9.375 gives 10 rows.
    EXPECT_EQ(logo->columns, 13);
    EXPECT_EQ(logo->rows, 10);
    // The logo was loaded under number 1 like the digit strips, so it has to go before they are
    // counted.
    images->ReleaseTiledImage(logo);

    // The digit strips load through the global manager. It is reset afterwards so that it does not
    // point to the fixture's manager once that is destroyed.
    g_imageManager = images.get();
    DigitImages digits;
    digits.Load();
    g_imageManager = nullptr;
    for (int i = 0; i < DigitImages::kCount; ++i) {
        ASSERT_NE(digits.images[i], nullptr) << i;
        EXPECT_EQ(Test(digits.images[i])->format, 0);
    }
    EXPECT_EQ(images->Count(1), DigitImages::kCount);
}

TEST_F(ImageManagerTest, MissingDigitStripIsNamed) {
    // Nothing was added to the archive, so the first strip asked for is missing and the error must
    // carry its name.
    Start();
    g_imageManager = images.get();
    DigitImages digits;
    try {
        digits.Load();
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Image not found (5-digit/50number_big0)");
    }
    // Placed after the catch so that the global is cleared whether the load threw the error or
    // returned.
    g_imageManager = nullptr;
}

}  // namespace
