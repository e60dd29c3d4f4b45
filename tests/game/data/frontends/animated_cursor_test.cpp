/*
 * Loads animated cursors from archives built in memory and checks which frame is drawn, where, and
 * in what order. The fixture writes the frame pictures and cursor tables, Start installs the
 * archive and sets up the image manager, and only then is the cursor loaded and drawn onto a
 * recording screen. Frames are recognised by width, so a test can follow the sequence from the
 * recorded calls alone. Other tests compare the text and compiled forms, break the table limits
 * one at a time, and load the demo's cursor.
 */
#include <gtest/gtest.h>

#include <map>
#include <platform_testing_clock.h>
#include <windows.h>

#include <string>

#include "game/data/animated_cursor.h"
#include "game/data/frontends/frontend_fixtures.h"
#include "game/data/image_manager.h"
#include "library/error.h"
#include "tools/common/game_layouts.h"
#include "tools/common/image_encoders.h"

namespace {

// A cursor of two shapes whose frames are told apart by size.
std::vector<DemoCursorShape> Shapes() {
    // The first shape plays frames 0, 1, 2, 1, so a sequence longer than its frame list and a
    // repeated frame are both covered; the second has one frame and one step.
    return {
        {"c/arrow_", {{"c/f0", 0, 0}, {"c/f1", -3, 2}, {"c/f2", 5, -7}}, {0, 1, 2, 1}},
        {"c/aim_", {{"c/f3", -8, -8}}, {0}},
    };
}

class AnimatedCursorTest : public ::testing::Test {
protected:
    // Frame k is (4 + k) x (2 + k) with a transparent corner.
    static std::vector<DemoPicture> Frames(const std::vector<DemoCursorShape>& shapes) {
        std::vector<DemoPicture> out;
        // The counter runs on across shapes, so the four pictures are 4, 5, 6 and 7 pixels wide
        // and c/f3 of the second shape cannot be taken for a frame of the first.
        int k = 0;
        for (const DemoCursorShape& s : shapes)
            for (const DemoCursorFrame& f : s.frames) {
                // The low byte differs per frame as well (1, 41, 81, 121), so pictures that were
                // mixed up differ in colour and not only in size.
                Picture p(4 + k, 2 + k, 0xFF000000u | static_cast<uint32_t>(k * 40 + 1));
                p.At(0, 0) = 0;
                p.At(1, 0) = 0xFFFFFF00u;
                out.push_back({f.image + ".tga", p});
                ++k;
            }
        return out;
    }
    void AddFrames(const std::vector<DemoCursorShape>& shapes) {
        for (const DemoPicture& p : Frames(shapes)) archive.Add(p.file, p.Encode());
    }
    // Writes the tables that name their pictures, so AddFrames has to supply the picture files
    // too.
    void AddPerShape(const std::vector<DemoCursorShape>& shapes) {
        for (const TableLayout& t : CursorLayouts(shapes)) archive.AddTable(t.name, t.values, DataForm::Text);
    }
    // Call it after the archive has been filled and before cursor.Load(), which needs the
    // installed archive and the image manager to resolve frame names.
    void Start() {
        archive.Install();
        images = std::make_unique<ImageManager>(&device);
        images->SetUp();
        cursor.SetClip(0, 0, 799, 599);
        cursor.SetPosition(100, 200);
    }
    std::string LoadError() {
        try {
            cursor.Load();
        } catch (const Error& e) {
            return e.Message();
        }
        return "";
    }
    // Draws one frame; returns the image's width and the position drawn at.
    std::tuple<int, int, int> DrawOne() {
        device.screen.calls.clear();
        // An arbitrary colour is set first, so the white expected below can only come from Draw
        // setting it itself.
        device.screen.SetColorAlpha(0x80402010u);
        cursor.Draw(&device.screen);
        // Width -1 stands for anything but exactly one draw; no image has that width, so it cannot
        // match a real frame.
        if (device.screen.calls.size() != 1) return {-1, 0, 0};
        const DrawCall& c = device.screen.calls[0];
        EXPECT_EQ(c.colour, 0xFFFFFFFFu);
        return {c.image->GetWidth(), c.at.x, c.at.y};
    }

    // Members are destroyed in reverse order: the cursor goes first, then the image manager, the
    // device that owns the images, and the archive.
    TestArchive archive;
    TestDevice device;
    std::unique_ptr<ImageManager> images;
    AnimatedCursor cursor;
};

TEST_F(AnimatedCursorTest, SequenceStepsOncePerFrame) {
    AddFrames(Shapes());
    AddPerShape(Shapes());
    Start();
    cursor.Load();
    ASSERT_EQ(cursor.shapeCount, 2);
    // Loading selects no shape; -1 stays until SetShape is called.
    EXPECT_EQ(cursor.shapeIndex, -1);
    cursor.Draw(&device.screen);
    EXPECT_TRUE(device.screen.calls.empty());  // no shape selected yet

    cursor.SetShape(0);
    using F = std::tuple<int, int, int>;
    // Each position is the cursor position plus the frame's offset: frame 1 has (-3, 2), so 100,
    // 200 becomes 97, 202.
    const F f0{4, 100, 200}, f1{5, 97, 202}, f2{6, 105, 193};
    EXPECT_EQ(DrawOne(), f0);
    EXPECT_EQ(DrawOne(), f1);
    EXPECT_EQ(DrawOne(), f2);
    EXPECT_EQ(DrawOne(), f1);
    EXPECT_EQ(DrawOne(), f0);
    // Moving the cursor does not restart the sequence: the next step is still frame 1, now at 10 -
    // 3 and 20 + 2.
    cursor.SetPosition(10, 20);
    EXPECT_EQ(DrawOne(), (F{5, 7, 22}));
    cursor.SetShape(0);  // restarts the sequence
    EXPECT_EQ(DrawOne(), (F{4, 10, 20}));
    // A sequence of one step repeats its frame: width 7 at 10 - 8 and 20 - 8 on both draws.
    cursor.SetShape(1);
    EXPECT_EQ(DrawOne(), (F{7, 2, 12}));
    EXPECT_EQ(DrawOne(), (F{7, 2, 12}));
    cursor.SetShape(2);  // not loaded: nothing shown
    EXPECT_EQ(std::get<0>(DrawOne()), -1);
    cursor.SetShape(-1);
    EXPECT_EQ(std::get<0>(DrawOne()), -1);
    // One for each of the four frame pictures; the steps that show a frame again add none.
    EXPECT_EQ(images->Count(1), 4);
    cursor.Release();
    EXPECT_EQ(cursor.shapeCount, 0);
}

// Driven like the main loop: one draw per tick of a 50 ms periodic timer on
// the virtual clock. The sequence steps once per frame whatever the time.
TEST_F(AnimatedCursorTest, StepsOncePerTimerTick) {
    AddFrames(Shapes());
    AddPerShape(Shapes());
    Start();
    cursor.Load();
    cursor.SetShape(0);
    // With the virtual clock the waits below need not take real time and the tick times come out
    // exact.
    PlatformTestingSetVirtualClock(TRUE);
    // The second argument asks for an auto-reset timer, so each successful wait consumes one tick
    // and the loop cannot run twice on the same one.
    HANDLE timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    ASSERT_NE(timer, nullptr);
    LARGE_INTEGER due;
    due.QuadPart = -500000;  // 50 ms, in 100 ns units
    ASSERT_TRUE(SetWaitableTimer(timer, &due, 50, nullptr, nullptr, FALSE));
    std::vector<int> widths;
    std::vector<ULONGLONG> times;
    for (int frame = 0; frame < 6; ++frame) {
        ASSERT_EQ(WaitForSingleObject(timer, INFINITE), WAIT_OBJECT_0);
        times.push_back(PlatformTestingClockMicros());
        widths.push_back(std::get<0>(DrawOne()));
    }
    CloseHandle(timer);
    PlatformTestingSetVirtualClock(FALSE);
    // Six ticks over a sequence of four steps: 0, 1, 2, 1, then 0, 1 again.
    EXPECT_EQ(widths, (std::vector<int>{4, 5, 6, 5, 4, 5}));
    // Only the differences are compared, so the clock may start at any value; 50 ms is 50000
    // microseconds.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 50000u) << i;
}

TEST_F(AnimatedCursorTest, CompiledFormGivesTheSameShapes) {
    AddFrames(Shapes());
    AddPerShape(Shapes());
    Start();
    cursor.Load();
    AnimatedCursor compiled;
    {
        TestArchive second;
        // This archive holds no picture files, so the frames have to come from the pixels packed
        // into the table.
        second.AddTable("cursor", CompiledCursorValues(Shapes(), Frames(Shapes())), DataForm::Binary);
        second.Install();
        compiled.Load();
    }
    // Stops here on a mismatch, because the loops below index both cursors with the same counters.
    ASSERT_EQ(compiled.shapeCount, 2);
    for (int s = 0; s < 2; ++s) {
        const AnimatedCursor::Shape &a = compiled.shapes[s], &b = cursor.shapes[s];
        ASSERT_EQ(a.frameCount, b.frameCount);
        ASSERT_EQ(a.sequenceLength, b.sequenceLength);
        for (int i = 0; i < b.frameCount; ++i) {
            EXPECT_EQ(a.frames[i].dx, b.frames[i].dx);
            EXPECT_EQ(a.frames[i].dy, b.frames[i].dy);
            // The cast holds because the fixture's device creates only TestImage objects. Reading
            // through At compares colours and leaves row padding out of it.
            TestImage* ia = static_cast<TestImage*>(a.frames[i].image);
            TestImage* ib = static_cast<TestImage*>(b.frames[i].image);
            ASSERT_EQ(ia->width, ib->width);
            ASSERT_EQ(ia->height, ib->height);
            for (int y = 0; y < ib->height; ++y)
                for (int x = 0; x < ib->width; ++x) EXPECT_EQ(ia->At(x, y), ib->At(x, y)) << s << i << x << y;
        }
        for (int i = 0; i < b.sequenceLength; ++i) EXPECT_EQ(a.sequence[i], b.sequence[i]);
    }
}

TEST_F(AnimatedCursorTest, TextFormWinsOverCursorBin) {
    std::vector<DemoCursorShape> one = Shapes();
    one.pop_back();
    AddFrames(Shapes());
    // The binary table has one shape and the text table two, so the count tells which was read.
    // The text form gets no pictures, since it refers to the files that AddFrames stored.
    archive.AddTable("cursor", CompiledCursorValues(one, Frames(one)), DataForm::Binary);
    archive.AddTable("cursor", CompiledCursorValues(Shapes(), {}), DataForm::Text);
    Start();
    cursor.Load();
    EXPECT_EQ(cursor.shapeCount, 2);
    EXPECT_EQ(cursor.shapes[1].frames[0].dx, -8);
}

TEST_F(AnimatedCursorTest, TablesBeyondTheLimitsAreRefused) {
    // `check` names the failing check: the error carries that check's own
    // line, the same for one check and another for each other check.
    struct Case {
        const char* what;
        // Applied to a fresh copy of the shapes for each case, so one case's damage never reaches
        // the next.
        void (*edit)(std::vector<DemoCursorShape>&);
        const char* message;
        int check;
    } cases[] = {
        {"three shapes", [](std::vector<DemoCursorShape>& s) { s.push_back(s[1]); }, "Invalid data (e-data/cursor)", 0},
        {"17 frames", [](std::vector<DemoCursorShape>& s) { s[1].frames.resize(17, s[1].frames[0]); },
         "Invalid data (c/aim_animate)", 1},
        {"33 steps", [](std::vector<DemoCursorShape>& s) { s[0].sequence.resize(33, 0); },
         "Invalid data (c/arrow_animate)", 2},
        {"empty sequence", [](std::vector<DemoCursorShape>& s) { s[1].sequence.clear(); },
         "Invalid data (c/aim_animate)", 2},
        {"step past the frames", [](std::vector<DemoCursorShape>& s) { s[0].sequence[2] = 3; },
         "Invalid data (c/arrow_animate)", 3},
    };
    // Cases 2 and 3 share check 2, so "33 steps" and "empty sequence" must report the same line,
    // while the other checks must each report a line of their own.
    std::map<int, int> lineOfCheck;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DemoCursorShape> shapes = Shapes();
        c.edit(shapes);
        TestArchive a;
        int k = 0;
        // Pictures are made for the unedited shapes: the edits only repeat frames already there,
        // so a missing file cannot be the cause of the error.
        for (const DemoCursorShape& s : Shapes())
            for (const DemoCursorFrame& f : s.frames) a.Add(f.image + ".tga", EncodeTGA(Picture(2 + k++, 2)));
        for (const TableLayout& t : CursorLayouts(shapes)) a.AddTable(t.name, t.values, DataForm::Text);
        a.Install();
        TestDevice d;
        ImageManager m(&d);
        m.SetUp();
        AnimatedCursor ac;
        try {
            ac.Load();
            // Reached only when Load accepted the broken table.
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), c.message);
            EXPECT_STREQ(e.File(), "animated_cursor");
            EXPECT_GT(e.Line(), 0);
            for (const auto& seen : lineOfCheck) {
                if (seen.first == c.check) EXPECT_EQ(e.Line(), seen.second);
                else EXPECT_NE(e.Line(), seen.second) << "check " << seen.first;
            }
            // emplace keeps the first line stored for a check, so later cases are compared with
            // that one.
            lineOfCheck.emplace(c.check, e.Line());
        }
        // After a refused load even shape 0 must draw nothing, although some tables break only the
        // second shape.
        ac.SetShape(0);
        ac.Draw(&d.screen);
        EXPECT_TRUE(d.screen.calls.empty());
    }
}

TEST_F(AnimatedCursorTest, DemoCursor) {
    archive.InstallFrom(std::string(ZARKEL_DEMO_DIR) + "/data");
    images = std::make_unique<ImageManager>(&device);
    images->SetUp();
    cursor.Load();
    std::vector<DemoCursorShape> demo = DemoCursorShapes();
    // The demo's tables are compared with the same shape description that the tests can build in
    // code, so a stale demo folder fails here.
    ASSERT_EQ(cursor.shapeCount, static_cast<int>(demo.size()));
    for (size_t s = 0; s < demo.size(); ++s) {
        EXPECT_EQ(cursor.shapes[s].frameCount, static_cast<int>(demo[s].frames.size()));
        for (int i = 0; i < cursor.shapes[s].frameCount; ++i) {
            ASSERT_NE(cursor.shapes[s].frames[i].image, nullptr);
            // Format 0 is the four-byte layout whose alpha LoadPixel keeps, which a cursor with
            // transparent pixels needs.
            EXPECT_EQ(static_cast<TestImage*>(cursor.shapes[s].frames[i].image)->format, 0);
        }
    }
}

}  // namespace
