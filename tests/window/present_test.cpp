// How the stand-in shows a frame on the screen: where the picture goes in a
// window or on the desktop, the pixels of the scaled picture, and pointer
// motion brought back to frame pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/src/sdl/sdl_present.h"

namespace {

using zk_platform::FitPicture;
using zk_platform::FrameView;
using zk_platform::PictureBox;
using zk_platform::ScaleFrameToXrgb;
using zk_platform::WindowToFrameMotion;

struct FitCase {
    int frameWidth, frameHeight, targetWidth, targetHeight;
    PictureBox expected;
};

class PictureFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(PictureFit, LargestBoxOfTheFramesAspectCentred) {
    const FitCase& c = GetParam();
    PictureBox box = FitPicture(c.frameWidth, c.frameHeight, c.targetWidth, c.targetHeight);
    EXPECT_EQ(box.x, c.expected.x);
    EXPECT_EQ(box.y, c.expected.y);
    EXPECT_EQ(box.width, c.expected.width);
    EXPECT_EQ(box.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, PictureFit,
    ::testing::Values(FitCase{800, 600, 800, 600, {0, 0, 800, 600}},        // windowed, 1:1
                      FitCase{800, 600, 1920, 1080, {240, 0, 1440, 1080}},  // wide desktop: bars left, right
                      FitCase{800, 600, 1280, 1024, {0, 32, 1280, 960}},    // 5:4 desktop: bars top, bottom
                      FitCase{800, 600, 1365, 768, {170, 0, 1024, 768}},    // the odd bar pixel goes right
                      FitCase{800, 600, 1600, 1200, {0, 0, 1600, 1200}},    // exactly twice
                      FitCase{800, 600, 0, 0, {0, 0, 0, 0}},                // minimised: nothing
                      FitCase{0, 0, 1280, 1024, {0, 0, 0, 0}}));            // no frame

const uint32_t kPadding = 0xDEADBEEF;

// A frame of 16-bit pixels, stored little-endian, rows padded by 6 bytes.
struct Frame16 {
    Frame16(int width, int height, const std::vector<uint16_t>& pixels) : width(width), height(height) {
        pitch = width * 2 + 6;
        bytes.assign(size_t(pitch) * height, 0xAB);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint16_t p = pixels[size_t(y) * width + x];
                bytes[size_t(y) * pitch + 2 * x] = uint8_t(p & 0xFF);
                bytes[size_t(y) * pitch + 2 * x + 1] = uint8_t(p >> 8);
            }
    }
    FrameView View(zk_raster::PixelFormat format) const {
        return FrameView{bytes.data(), width, height, pitch, format};
    }
    int width, height, pitch;
    std::vector<uint8_t> bytes;
};

// Scales into a box inside a wider target; what lies right of the box must
// stay as it was.
std::vector<uint32_t> Scale(const FrameView& view, int boxWidth, int boxHeight, int stride) {
    std::vector<uint32_t> target(size_t(stride) * boxHeight, kPadding);
    ScaleFrameToXrgb(view, target.data(), stride * 4, boxWidth, boxHeight);
    return target;
}

TEST(PictureScaling, SixteenBitChannelsExpandByBitReplicationAcrossWholeBlocksAndTheTail) {
    // Eleven pixels: one block of eight, then three single ones.
    const std::vector<uint16_t> p565 = {0xFFFF, 0x0000, 0xF800, 0x07E0, 0x001F, 0x8410,
                                        0x0841, 0x7BEF, 0xF800, 0x8410, 0x0841};
    const std::vector<uint32_t> x565 = {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x848284,
                                        0x080808, 0x7B7D7B, 0xFF0000, 0x848284, 0x080808};
    const std::vector<uint16_t> p555 = {0x7FFF, 0x8000, 0x7C00, 0x03E0, 0x001F, 0x4210,
                                        0xFC00, 0x0421, 0x7C00, 0x4210, 0x0421};
    const std::vector<uint32_t> x555 = {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x848484,
                                        0xFF0000, 0x080808, 0xFF0000, 0x848484, 0x080808};
    struct Case {
        zk_raster::PixelFormat format;
        const std::vector<uint16_t>& pixels;
        const std::vector<uint32_t>& expected;
    } cases[] = {{zk_raster::kR5G6B5, p565, x565}, {zk_raster::kX1R5G5B5, p555, x555}};
    for (const Case& c : cases) {
        Frame16 frame(11, 1, c.pixels);
        std::vector<uint32_t> out = Scale(frame.View(c.format), 11, 1, 13);
        for (int x = 0; x < 11; ++x) EXPECT_EQ(out[x], c.expected[x]) << "pixel " << x;
        EXPECT_EQ(out[11], kPadding);
        EXPECT_EQ(out[12], kPadding);
    }
}

TEST(PictureScaling, EachTargetPixelTakesTheFramePixelItsPositionFallsIn) {
    // 2 x 2 frame to 3 x 3: target 0 and 1 take frame 0, target 2 frame 1,
    // on both axes (x * 2 / 3).
    Frame16 frame(2, 2, {0xF800, 0x07E0, 0x001F, 0xFFFF});
    std::vector<uint32_t> out = Scale(frame.View(zk_raster::kR5G6B5), 3, 3, 4);
    const uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF;
    const uint32_t expected[3][4] = {{R, R, G, kPadding}, {R, R, G, kPadding}, {B, B, W, kPadding}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(out[size_t(y) * 4 + x], expected[y][x]) << x << "," << y;
}

TEST(PictureScaling, ColumnsFollowTheFrameWidthAtTheSameBoxWidth) {
    // Frame widths 2 then 4 into a box 3 wide: columns (0, 0, 1) then
    // (0, 1, 2), and again (0, 0, 1).
    const uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;
    Frame16 narrow(2, 1, {0xF800, 0x07E0}), wide(4, 1, {0xF800, 0x07E0, 0x001F, 0xFFFF});
    EXPECT_EQ(Scale(narrow.View(zk_raster::kR5G6B5), 3, 1, 3), (std::vector<uint32_t>{R, R, G}));
    EXPECT_EQ(Scale(wide.View(zk_raster::kR5G6B5), 3, 1, 3), (std::vector<uint32_t>{R, G, B}));
    EXPECT_EQ(Scale(narrow.View(zk_raster::kR5G6B5), 3, 1, 3), (std::vector<uint32_t>{R, R, G}));
}

TEST(PictureScaling, ShrinkingAndWideFormatsPickTheirPixels) {
    // 4 x 1 of 24-bit (bytes B, G, R) to 2 x 1: frame pixels 0 and 2.
    std::vector<uint8_t> bgr = {0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33};
    std::vector<uint32_t> out = Scale(FrameView{bgr.data(), 4, 1, 12, zk_raster::kR8G8B8}, 2, 1, 3);
    EXPECT_EQ(out[0], 0x030201u);
    EXPECT_EQ(out[1], 0x232221u);
    EXPECT_EQ(out[2], kPadding);
    // 32-bit: the spare top byte is dropped.
    std::vector<uint8_t> xrgb = {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x00};
    out = Scale(FrameView{xrgb.data(), 2, 1, 8, zk_raster::kX8R8G8B8}, 4, 1, 4);
    EXPECT_EQ(out, (std::vector<uint32_t>{0x302010, 0x302010, 0x605040, 0x605040}));
}

TEST(PointerMotion, FollowsThePictureScaleWithoutLosingSlowMotion) {
    struct Case {
        double scale;
        std::vector<int> deltas;
        std::vector<int> expected;
    } cases[] = {
        {1.0, {3, -7, 1}, {3, -7, 1}},                              // unscaled: as given
        {1.6, {16, -16, 8}, {10, -10, 5}},                          // whole frame pixels
        {1.6, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 0, 1, 1, 0, 1, 1}},  // 8 / 1.6 = 5 in all, none lost
        {1.6, {-1, -1, -1, -1}, {0, -1, 0, -1}},                    // the same toward the left
        {2.0, {1, -1, 1, -1}, {0, 0, 0, 0}},                        // jitter does not walk away
        {0.5, {3}, {6}},                                            // a picture smaller than the frame
    };
    for (const Case& c : cases) {
        double rest = 0;
        std::vector<int> got;
        for (int d : c.deltas) got.push_back(WindowToFrameMotion(d, c.scale, &rest));
        EXPECT_EQ(got, c.expected) << "scale " << c.scale;
    }
}

}  // namespace
