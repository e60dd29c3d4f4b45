// The credits screen: page sequence timing on the virtual clock, what one
// frame draws, ending the run by key or mouse release, and its files.
#include <gtest/gtest.h>
#include <platform_testing_clock.h>

#include "game/battle/engine.h"
#include "game/battle/turn_queue.h"
#include "game/screens/game_end_screen.h"
#include "game/screens/screen_manager.h"
#include "game/screens/screens/screen_fixtures.h"
#include "library/error.h"
#include "library/gui_manager.h"

namespace {

// Feeds GameEndScreen credits and layout files built in memory, then checks its page timing,
// drawing calls, input and refusals. Each test creates a ScreenWorld, fills and installs a
// ScreenArchive and only then constructs the screen, because the constructor reads the files and
// makes the fonts. Showing the screen starts the sequence, which moves on inside Draw, so timed
// tests advance the virtual clock and then draw. RecordingScreen logs the drawing calls as text
// lines for comparison.
void Credits(ScreenArchive& archive, int count, int written) {
    archive.Add("a-ui/game_end/credit.txt", Table(DataForm::Text, [&](DataWriter& w) {
                    // The stored count is independent of the pairs written, so a test can claim
                    // more pages than the data holds.
                    w.U16(static_cast<uint16_t>(count));
                    for (int i = 0; i < written; ++i) {
                        w.String("Title " + std::to_string(i));
                        w.String("Body " + std::to_string(i));
                    }
                }));
}

// Stores x, y, width and height in that order as 16-bit values, the last two being sizes and not a
// far corner.
void Layout(ScreenArchive& archive, int x, int y, int w, int h) {
    archive.Add("a-ui/game_end/gameend_script.bin", Table(DataForm::Binary, [&](DataWriter& d) {
                    for (int v : {x, y, w, h}) d.U16(static_cast<uint16_t>(v));
                }));
}

// Ties the virtual clock to a scope, so an ASSERT that returns early still switches it off.
// Declare it before the screen, which is then destroyed while the clock is still virtual.
struct VirtualClock {
    VirtualClock() { PlatformTestingSetVirtualClock(TRUE); }
    ~VirtualClock() { PlatformTestingSetVirtualClock(FALSE); }
};

// One observed change: the frame it happened on and the state and page after it. The equality lets
// gtest compare whole vectors of changes.
struct Transition {
    int frame, state, page;
    bool operator==(const Transition& o) const { return frame == o.frame && state == o.state && page == o.page; }
};

// Gives readable failure output. It must stay in Transition's namespace, where argument-dependent
// lookup finds it.
std::ostream& operator<<(std::ostream& os, const Transition& t) {
    return os << "{frame " << t.frame << ", state " << t.state << ", page " << t.page << "}";
}

// Frame k is drawn k x 50 ms after OnShown. The clock counts whole seconds
// and both tests are strict: the wait ends at 6.0 s (frame 120), a fade takes
// 51 frames, a hold started in second s ends at second s + 9.
TEST(GameEndScreen, PageSequenceFollowsTheClock) {
    // The fade is full at frame 171, 8.55 s, so the hold starts in second 8 and ends at 17.0 s,
    // frame 340. On the last page state 6 lasts one frame and passes to 7 without fading.
    const std::vector<Transition> one = {{120, 4, 0}, {171, 5, 0}, {340, 6, 0}, {341, 7, 0}};
    // A page with a successor spends 51 frames in state 6, here 340 to 391. Page 1 is full at 442,
    // 22.1 s, so its hold ends at 31 s, frame 620.
    const std::vector<Transition> three = {{120, 4, 0}, {171, 5, 0}, {340, 6, 0}, {391, 4, 1}, {442, 5, 1},
                                           {620, 6, 1}, {671, 4, 2}, {722, 5, 2}, {900, 6, 2}, {901, 7, 2}};
    // Shown 0.95 s into a second: the wait still ends at the start of the
    // sixth second after it, 5.05 s later (frame 101).
    const std::vector<Transition> late = {{101, 4, 0}, {152, 5, 0}, {321, 6, 0}, {322, 7, 0}};
    // A count of 0 must take the same steps as a single page, only without text.
    struct Case {
        int count;
        int showOffsetMs;
        std::vector<Transition> expected;
    } cases[] = {{0, 0, one}, {1, 0, one}, {3, 0, three}, {1, 950, late}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " pages, shown at +" + std::to_string(c.showOffsetMs) + " ms");
        ScreenWorld world;
        ScreenArchive archive;
        Layout(archive, 0, 0, 800, 600);
        Credits(archive, c.count, c.count);
        archive.Install();
        VirtualClock clock;
        GameEndScreen screen;
        RecordingScreen target;

        // Drawn as the incoming screen before it is shown: nothing advances.
        for (int k = 0; k < 200; ++k) {
            // 200 steps make ten whole seconds: longer than the wait, yet the clock keeps its
            // position within a second, which the offset below relies on.
            PlatformTestingAdvanceClock(50);
            screen.Draw(&target, 0, 0);
        }
        EXPECT_EQ(screen.sequenceState, GameEndScreen::kIdle);
        EXPECT_TRUE(target.Lines("text").empty());

        PlatformTestingAdvanceClock(c.showOffsetMs);
        screen.SetVisible(1, 1);  // as the GuiManager shows it
        std::vector<Transition> seen;
        // Read after the show, so the change from idle to the wait is not recorded and the first
        // entry is the end of the wait.
        int state = screen.sequenceState, page = screen.currentPage;
        // 1000 frames are 50 s, well past the last expected change at frame 901, so a stray step
        // after state 7 would be caught too.
        for (int k = 1; k <= 1000; ++k) {
            PlatformTestingAdvanceClock(50);
            screen.Draw(&target, 0, 0);
            if (screen.sequenceState != state || screen.currentPage != page) {
                state = screen.sequenceState;
                page = screen.currentPage;
                seen.push_back({k, state, page});
            }
        }
        EXPECT_EQ(seen, c.expected);
        // The last page stays fully opaque at the end instead of fading away.
        EXPECT_EQ(screen.alpha, 255);
        EXPECT_EQ(screen.frontColor, 0xFFFFFFFFu);
        EXPECT_EQ(screen.shadowColor, 0xFF000000u);
        // Every page that exists was shown; an empty one draws no text.
        bool anyText = !target.Lines("text").empty();
        EXPECT_EQ(anyText, c.count > 0);
    }
}

TEST(GameEndScreen, FrameDrawsShadowThenTextAndKeepsTheFont) {
    ScreenWorld world;
    ScreenArchive archive;
    Layout(archive, 100, 80, 300, 200);  // the page ignores the rectangle
    Credits(archive, 1, 1);
    archive.Install();
    VirtualClock clock;
    GameEndScreen screen;
    EXPECT_EQ(world.fonts->made, (std::vector<std::string>{"Tahoma/32/2", "Tahoma/24/2"}));
    RecordingScreen target;
    NamedFont uiFont("ui");
    target.SetFont(&uiFont);
    screen.SetVisible(1, 1);
    PlatformTestingAdvanceClock(6000);
    screen.Draw(&target, 0, 0);  // the wait ends: alpha 0
    // Fifty steps of 5 bring alpha to 250, so the one draw logged below is the step to 255.
    for (int k = 0; k < 50; ++k) screen.Draw(&target, 0, 0);
    target.log.clear();
    screen.Draw(&target, 7, 9);  // alpha reaches 255
    // Neither the draw offset 7, 9 nor the layout at 100, 80 moves the text from 50, 50. The
    // shadow goes first so that the text covers it, and the target's own font is put back last.
    EXPECT_EQ(target.log, (std::vector<std::string>{
                              "font Tahoma/32/2",
                              "colour FF000000",
                              "text 52,51 700x500 17 Title 0",
                              "colour FFFFFFFF",
                              "text 50,50 700x500 17 Title 0",
                              "font Tahoma/24/2",
                              "colour FF000000",
                              "text 52,51 700x500 3 Body 0",
                              "colour FFFFFFFF",
                              "text 50,50 700x500 3 Body 0",
                              "font ui",
                          }));
}

TEST(GameEndScreen, FadeLevelsStepByFive) {
    ScreenWorld world;
    ScreenArchive archive;
    Layout(archive, 0, 0, 800, 600);
    Credits(archive, 2, 2);
    archive.Install();
    VirtualClock clock;
    GameEndScreen screen;
    RecordingScreen target;
    screen.SetVisible(1, 1);
    PlatformTestingAdvanceClock(6000);
    screen.Draw(&target, 0, 0);
    // The clock stands still in this loop: a fade counts draws, not time, and 51 x 5 = 255.
    for (int k = 1; k <= 51; ++k) {
        screen.Draw(&target, 0, 0);
        ASSERT_EQ(screen.alpha, 5 * k);
        ASSERT_EQ(screen.frontColor, static_cast<uint32_t>(5 * k) << 24 | 0xFFFFFFu);
        ASSERT_EQ(screen.shadowColor, static_cast<uint32_t>(5 * k) << 24);
    }
    // Nine seconds end the hold wherever in a second it began. The draw that notices this leaves
    // alpha at 255, so the first step below gives 250.
    PlatformTestingAdvanceClock(9000);
    screen.Draw(&target, 0, 0);  // hold over
    for (int k = 1; k <= 51; ++k) {
        screen.Draw(&target, 0, 0);
        ASSERT_EQ(screen.alpha, k == 51 ? 0 : 255 - 5 * k);
    }
    EXPECT_EQ(screen.currentPage, 1);
    EXPECT_EQ(screen.sequenceState, GameEndScreen::kFadeIn);
}

// Releases reach the screen through the GuiManager as the screen layer.
TEST(GameEndScreen, ReleaseEndsTheRunOnlyInsideTheScreen) {
    // Both edges of the rectangle count as inside: x runs from 100 to 400 and y from 80 to 280, so
    // 401 is the first column outside.
    struct Case {
        const char* what;
        bool key;
        int x, y;
        bool ends;
    } cases[] = {
        {"key release during the wait", true, 0, 0, true},
        {"mouse release inside", false, 150, 120, true},
        {"mouse release on the far corner", false, 400, 280, true},
        {"mouse release outside", false, 50, 50, false},
        {"mouse release right of it", false, 401, 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenWorld world;
        ScreenArchive archive;
        Layout(archive, 100, 80, 300, 200);
        Credits(archive, 1, 1);
        archive.Install();
        world.engine->turnQueue = new TurnQueue();  // something for the release to free
        GameEndScreen* screen = new GameEndScreen();
        world.screens->screens[ScreenManager::kGameEndSlot] = screen;
        // Setting the screen layer also shows the screen, which starts the wait. Nothing draws in
        // this test, so the sequence stays there.
        world.gui->SetScreen(screen);
        ASSERT_EQ(screen->sequenceState, GameEndScreen::kWait);
        if (c.key) {
            world.gui->OnKeyDown(57);
            EXPECT_EQ(world.screens->running, 1);
            world.gui->OnKeyUp(57);
        } else {
            world.gui->OnMouseDown(c.x, c.y, 0);
            world.gui->OnMouseUp(c.x, c.y, 0);
        }
        EXPECT_EQ(world.screens->running, c.ends ? 0 : 1);
        // Ending the run also clears the engine's turn queue, while a release outside must leave
        // it in place.
        EXPECT_EQ(world.engine->turnQueue == nullptr, c.ends);
    }
}

TEST(GameEndScreen, HidingResetsAndStopsTheSequence) {
    ScreenWorld world;
    ScreenArchive archive;
    Layout(archive, 0, 0, 800, 600);
    Credits(archive, 1, 1);
    archive.Install();
    VirtualClock clock;
    GameEndScreen screen;
    RecordingScreen target;
    screen.SetVisible(1, 1);
    PlatformTestingAdvanceClock(6000);
    // The first draw ends the wait and the other nine raise alpha to 45, so the screen is hidden
    // in the middle of a fade.
    for (int k = 0; k < 10; ++k) screen.Draw(&target, 0, 0);
    screen.SetVisible(0, 1);
    EXPECT_EQ(screen.alpha, 0);
    EXPECT_EQ(screen.frontColor, 0u);
    EXPECT_EQ(screen.shadowColor, 0u);
    target.log.clear();
    screen.Draw(&target, 0, 0);
    EXPECT_TRUE(target.Lines("text").empty());
}

TEST(GameEndScreen, RefusesCreditsItCannotHold) {
    struct Case {
        const char* what;
        int count, written;
    } cases[] = {
        {"more pages than room", 33, 33},
        {"count of 65535 with nothing after it", 65535, 0},
    };
    // 33 is one above the limit. 65535 is the largest 16-bit count and would be -1 as a signed
    // 16-bit value, which an upper limit alone would let through.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenWorld world;
        ScreenArchive archive;
        Layout(archive, 0, 0, 800, 600);
        Credits(archive, c.count, c.written);
        archive.Install();
        try {
            GameEndScreen screen;
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Invalid data (a-ui/game_end/credit)");
        }
        EXPECT_EQ(world.fonts->live, 0);
    }
}

TEST(GameEndScreen, FailedBodyFontGivesTheTitleFontBack) {
    ScreenWorld world;
    ScreenArchive archive;
    Layout(archive, 0, 0, 800, 600);
    Credits(archive, 1, 1);
    archive.Install();
    world.fonts->failAt = 1;
    // No destructor runs for an object whose constructor throws, so the constructor itself must
    // release a font it has already made.
    EXPECT_THROW(GameEndScreen(), Error);
    EXPECT_EQ(world.fonts->live, 0);
}

TEST(GameEndScreen, ThirtyTwoPagesFit) {
    ScreenWorld world;
    ScreenArchive archive;
    Layout(archive, 0, 0, 800, 600);
    Credits(archive, 32, 32);
    archive.Install();
    GameEndScreen screen;
    // The largest count accepted, filling indices 0 to 31.
    EXPECT_EQ(screen.pageCount, 32);
    EXPECT_STREQ(screen.pages[31].body.Text(), "Body 31");
}

TEST(GameEndScreen, MissingFilesAreTheReadersErrors) {
    ScreenWorld world;
    ScreenArchive archive;
    // Only the layout is stored, so the credits are what is missing. The error names the .bin
    // path, although the other tests store the credits as .txt.
    Layout(archive, 0, 0, 800, 600);
    archive.Install();
    try {
        GameEndScreen screen;
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "File not found (a-ui/game_end/credit.bin)");
    }
}

}  // namespace
