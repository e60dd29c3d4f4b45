// A cursor frame without a picture loads, and its step of the sequence draws
// nothing while the others still show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/animated_cursor.h"
#include "support/fake_images.h"
#include "support/null_graphics.h"
#include "support/temp_archive.h"

namespace {

// These shorthands tag each value with its slot type, so the tables below can be written in the
// order the loader reads them.
TableValue U16(int v) { return TableValue::Number(TableSlot::U16, v); }
TableValue S16(int v) { return TableValue::Number(TableSlot::S16, v); }
TableValue Text(const std::string& s) { return TableValue::Text(s); }
TableValue Picture(const std::string& name) { return TableValue{TableSlot::Image, 0, name, nullptr, 64, 64, false}; }

// Records where each image is drawn.
class DrawRecorder : public NullGraphics {
public:
    // Keeps the image pointer and position only; the pointer is compared, never owned.
    void DrawImage(Image* image, const Point& at, uint32) override { draws.push_back({image, at}); }
    struct Draw {
        Image* image;
        Point at;
    };
    std::vector<Draw> draws;
};

TEST(CursorBlankFrame, LoadsAndDrawsNothingForThatStep) {
    TempArchive archive;
    archive.AddTable("e-data/cursor", {U16(1), Text("c/arrow_")});
    // The layout is the frame count, then picture, dx and dy for each frame, then the sequence
    // length and its steps. The "-" frame still carries its two offsets; without them the values
    // after it would be read out of place.
    archive.AddTable("c/arrow_animate", {U16(3), Picture("c/f0"), S16(0), S16(0), Picture("-"), S16(1), S16(1),
                                         Picture("c/f2"), S16(5), S16(-7), U16(4), U16(0), U16(1), U16(2), U16(1)});
    archive.Install();
    FakeImageSource images;
    AnimatedCursor cursor;
    cursor.SetClip(0, 0, 799, 599);
    cursor.SetPosition(100, 200);
    ASSERT_NO_THROW(cursor.Load());
    ASSERT_EQ(cursor.shapeCount, 1);
    EXPECT_EQ(cursor.shapes[0].frames[1].image, nullptr);
    cursor.SetShape(0);
    // Frames 0, 1 (none), 2, 1 (none), then 0 again.
    const int expected[] = {0, -1, 2, -1, 0};
    // Five draws over four steps, so the last one also shows the sequence starting over after a
    // blank step.
    for (int step = 0; step < 5; ++step) {
        // A new recorder per step keeps earlier draws out of the count.
        DrawRecorder screen;
        cursor.Draw(&screen);
        int f = expected[step];
        if (f < 0) {
            EXPECT_TRUE(screen.draws.empty()) << "step " << step;
            continue;
        }
        ASSERT_EQ(screen.draws.size(), 1u) << "step " << step;
        // For frame 2 this means 100 + 5 and 200 - 7.
        const AnimatedCursor::Frame& frame = cursor.shapes[0].frames[f];
        EXPECT_EQ(screen.draws[0].image, frame.image) << "step " << step;
        EXPECT_EQ(screen.draws[0].at.x, 100 + frame.dx);
        EXPECT_EQ(screen.draws[0].at.y, 200 + frame.dy);
    }
}

}  // namespace
