// The real program, headless on the demo archive: a battle frame, the
// options dialog over it and the credits frame show no line along the edge
// of any tile or sprite drawn 1:1. The frames (and a close-up of the HUD)
// are written as PNG files under <build>/test_output/frames for a person to
// look at.
#include "frames/frame_check.h"

#include <dinput.h>
#include <gtest/gtest.h>
#include <platform_testing.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/game_runner.h"
#include "game/base/globals.h"
#include "game/data/animated_cursor.h"
#include "game/screens/in_game_console.h"
#include "game/screens/option_screen.h"
#include "game/screens/screen_manager.h"
#include "library/gui_control.h"
#include "library/gui_manager.h"

namespace {

std::string FramesDir() {
    std::string dir = std::string(ZARKEL_BINARY_DIR) + "/test_output";
    mkdir(dir.c_str(), 0755);
    dir += "/frames";
    mkdir(dir.c_str(), 0755);
    return dir;
}


struct Captured {
    std::string name;
    frame_check::Frame frame;
    frame_check::Report report;
};

// Plays into the battle, opens the options with the console's pause button,
// quits to the credits and ends the program there, checking one frame of
// each: the battle at `battlePass`, the options two passes after the click,
// the credits a few passes after they came in.
class FrameTour {
public:
    static constexpr int kBattlePass = 120;

    std::vector<Captured> Run() {
        GameRunner run(ZARKEL_DEMO_DIR);
        run.closeAtPass = 400;
        run.afterPass = [&](int pass) { AfterPass(run, pass); };
        run.Run();
        PlatformTestingRecordDraws(FALSE);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.messageBoxes, 0);
        EXPECT_FALSE(run.timedOut);
        return captured;
    }

private:
    // Draws are recorded for the pass after `pass`, to be checked then.
    void RecordNext(int pass, const char* name) {
        recordPass = pass + 1;
        recordName = name;
        PlatformTestingRecordDraws(TRUE);
    }

    void AfterPass(GameRunner& run, int pass) {
        if (pass == recordPass) {
            Captured c;
            c.name = recordName;
            EXPECT_TRUE(frame_check::Presented(&c.frame));
            c.report = frame_check::FindEdgeLines(PlatformTestingDrawCalls(), c.frame);
            PlatformTestingRecordDraws(FALSE);
            captured.push_back(std::move(c));
            recordPass = -1;
        }
        if (pass == kBattlePass - 1) RecordNext(pass, "battle");
        if (pass == kBattlePass + 1) {
            int x = 0, y = 0;
            Control* console = g_screenManager->GetScreen(ScreenManager::kConsoleSlot);
            ASSERT_TRUE(FindOnScreen(console, InGameConsole::kPauseButton, &x, &y));
            pausePass = pass + 1;
            run.script[pausePass] = [x, y] { QueueClickAt(x, y); };
        }
        if (pausePass > 0 && pass == pausePass + 1) RecordNext(pass, "options");
        if (pausePass > 0 && pass == pausePass + 3 && quitPass < 0) {
            int x = 0, y = 0;
            Control* options = g_guiManager->GetDialog();
            ASSERT_NE(options, nullptr);
            ASSERT_TRUE(FindOnScreen(options, OptionScreen::kQuitButton, &x, &y));
            quitPass = pass + 1;
            run.script[quitPass] = [x, y] { QueueClickAt(x, y); };
        }
        if (quitPass > 0 && creditsPass < 0 && pass > quitPass &&
            g_guiManager->GetScreen() == g_screenManager->GetScreen(ScreenManager::kGameEndSlot)) {
            creditsPass = pass;
        }
        if (creditsPass > 0 && pass == creditsPass + 4) RecordNext(pass, "credits");
        if (creditsPass > 0 && pass == creditsPass + 8) {
            run.script[pass + 1] = [] {
                PlatformTestingQueueKey(DIK_SPACE, TRUE);
                PlatformTestingQueueKey(DIK_SPACE, FALSE);
            };
        }
    }

    std::vector<Captured> captured;
    int recordPass = -1;
    const char* recordName = "";
    int pausePass = -1, quitPass = -1, creditsPass = -1;
};

TEST(FrameCheck, BattleOptionsAndCreditsShowNoLineAlongAnImageEdge) {
    std::vector<Captured> frames = FrameTour().Run();
    std::vector<std::string> names;
    for (const Captured& c : frames) names.push_back(c.name);
    ASSERT_EQ(names, (std::vector<std::string>{"battle", "options", "credits"}));

    const std::string dir = FramesDir();
    for (const Captured& c : frames) {
        const frame_check::Frame& f = c.frame;
        ASSERT_EQ(f.width, 800);
        ASSERT_EQ(f.height, 600);
        EXPECT_TRUE(frame_check::WritePng(dir + "/" + c.name + ".png", f, 0, 0, f.width, f.height));
        // Enough of the picture is judged for the check to mean something.
        EXPECT_GT(c.report.quads, 20) << c.name;
        EXPECT_GT(c.report.edgePixels, 1000) << c.name;
        EXPECT_EQ(c.report.lines, 0) << c.name << ": " << c.report.lines << " lines, the first along the "
                                     << c.report.firstLine << "; " << c.report.seamPixels << " of "
                                     << c.report.edgePixels << " edge pixels (" << c.report.SeamPercent()
                                     << " %) break away from the inside";
        printf("%s: %d quads, %ld edge pixels, %ld seam pixels (%.1f %%), %d lines\n", c.name.c_str(), c.report.quads,
               c.report.edgePixels, c.report.seamPixels, c.report.SeamPercent(), c.report.lines);
    }
    // The console's buttons and item slots at the bottom right of the battle frame, 3x.
    const frame_check::Frame& battle = frames[0].frame;
    EXPECT_TRUE(frame_check::WritePng(dir + "/hud_closeup.png", battle, 480, 490, 320, 110, 3));
}

}  // namespace
