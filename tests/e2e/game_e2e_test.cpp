// The real program, headless, on the demo archive: start-up frames, the
// 50 ms frame clock, the window's close box, the credits at the end of a
// battle, failures shown in the error box, and the single-instance guard.
#include <dinput.h>
#include <gtest/gtest.h>
#include <platform_testing.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/demo_archive.h"
#include "e2e/game_runner.h"
#include "game/avatars/ability_manager.h"
#include "game/avatars/avatar_database.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/animated_cursor.h"
#include "game/data/sound_manager_ex.h"
#include "game/screens/in_game_console.h"
#include "game/screens/option_screen.h"
#include "game/screens/screen_manager.h"
#include "library/geometry.h"
#include "library/gui_control.h"
#include "library/gui_manager.h"
#include "library/resource_manager.h"
#include "library/win32/win32_mutex.h"

namespace {

// message + " at " + file + ":" + a line number in decimal.
bool IsErrorText(const std::string& text, const std::string& message, const std::string& file) {
    std::string head = message + " at " + file + ":";
    if (text.compare(0, head.size(), head) != 0 || text.size() == head.size()) return false;
    return text.find_first_not_of("0123456789", head.size()) == std::string::npos;
}

bool AllServicesGone() {
    return g_graphicsDevice == nullptr && g_inputDevice == nullptr && g_soundDevice == nullptr &&
           g_resourceManager == nullptr && g_guiManager == nullptr && g_timer == nullptr && g_imageManager == nullptr &&
           g_cursor == nullptr && g_soundManager == nullptr && g_pixelFormatConverter == nullptr &&
           g_abilityManager == nullptr && g_avatarDatabase == nullptr && g_digitImages == nullptr &&
           g_gameData == nullptr && g_engine == nullptr && g_screenManager == nullptr && g_uiFont == nullptr;
}


TEST(GameStart, PresentsTheLogoThenOneFramePerTickOfTheFiftyMillisecondClock) {
    GameRunner run(ZARKEL_DEMO_DIR);
    run.closeAtPass = 12;
    std::vector<int> frameCounts;
    std::vector<unsigned long long> times;
    bool heldWithoutTick = false;
    run.afterPass = [&](int pass) {
        frameCounts.push_back(PlatformTestingPresentCount());
        times.push_back(PlatformTestingClockMicros());
        if (pass == 4) {
            // 49 ms on: no tick yet, so no pass may start.
            PlatformTestingAdvanceClock(49);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            heldWithoutTick = PlatformTestingPresentCount() == frameCounts.back();
        }
    };
    run.Run();

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.messageBoxes, 0);
    EXPECT_TRUE(heldWithoutTick);
    // The close request is queued once pass 11 is done and read with the
    // messages of pass 12; pass 13 stops at its top.
    ASSERT_EQ(run.passes, 13);
    for (int pass = 0; pass < int(frameCounts.size()); ++pass) {
        EXPECT_EQ(frameCounts[pass], GameRunner::kStartFrames + pass + 1) << "pass " << pass;
    }
    // Pass 5 followed the early 49 ms at once at the next tick; the others
    // one period apart.
    for (size_t i = 1; i < times.size(); ++i) {
        unsigned long long step = times[i] - times[i - 1];
        EXPECT_EQ(step, i == 5 ? 99000u : 50000u) << "pass " << i;
    }
    EXPECT_TRUE(AllServicesGone());
}

TEST(GameStart, BattleIsSetUpUnderTheConsoleBeforeTheFirstPass) {
    GameRunner run(ZARKEL_DEMO_DIR);
    run.closeAtPass = 1;
    struct Seen {
        int musicVolume, soundVolume;
        int clipLeft, clipTop, clipRight, clipBottom, cursorX, cursorY, acceleration, shape;
        int viewX, viewY, viewWidth, viewHeight;
        bool inGame, consoleIsTheScreenLayer, screensMade, fontMade;
    } seen{};
    run.afterPass = [&](int pass) {
        if (pass != 0) return;
        seen = {g_soundManager->GetMusicVolume(),
                g_soundManager->GetSoundVolume(),
                g_cursor->clipLeft,
                g_cursor->clipTop,
                g_cursor->clipRight,
                g_cursor->clipBottom,
                g_cursor->x,
                g_cursor->y,
                g_cursor->acceleration,
                g_cursor->shapeIndex,
                g_engine->viewX,
                g_engine->viewY,
                g_engine->viewWidth,
                g_engine->viewHeight,
                g_screenManager->IsInGame(),
                g_guiManager->GetScreen() != nullptr &&
                    g_guiManager->GetScreen() == g_screenManager->GetScreen(ScreenManager::kConsoleSlot),
                g_screenManager->GetScreen(ScreenManager::kOptionSlot) != nullptr &&
                    g_screenManager->GetScreen(ScreenManager::kGameEndSlot) != nullptr,
                g_uiFont != nullptr};
    };
    run.Run();
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(seen.musicVolume, 99);
    EXPECT_EQ(seen.soundVolume, 99);
    EXPECT_EQ(seen.clipLeft, 0);
    EXPECT_EQ(seen.clipTop, 0);
    EXPECT_EQ(seen.clipRight, 800);
    EXPECT_EQ(seen.clipBottom, 600);
    EXPECT_EQ(seen.cursorX, 400);
    EXPECT_EQ(seen.cursorY, 300);
    EXPECT_EQ(seen.acceleration, 0);
    EXPECT_EQ(seen.shape, 0);
    EXPECT_EQ(seen.viewX, 0);
    EXPECT_EQ(seen.viewY, 0);
    EXPECT_EQ(seen.viewWidth, 800);
    EXPECT_EQ(seen.viewHeight, 600);
    EXPECT_TRUE(seen.inGame);
    EXPECT_TRUE(seen.consoleIsTheScreenLayer);
    EXPECT_TRUE(seen.screensMade);
    EXPECT_TRUE(seen.fontMade);
}

// The quads of one textured draw series: their bounding box.
struct Box {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    void Add(const PlatformTestingVertex& v) {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
    }
};

TEST(GameStart, LogoTilesCoverTheScreenAfterTheLoadingText) {
    // A damaged cursor table stops the start-up right after the logo frame:
    // what was drawn is the loading text, then the logo's 64 x 64 tiles.
    DemoArchiveCopy archive;
    ASSERT_TRUE(archive.Damage("e-data/cursor.txt"));
    GameRunner run(archive.Write());
    PlatformTestingRecordDraws(TRUE);
    run.Run();
    std::vector<PlatformTestingDrawCall> calls = PlatformTestingDrawCalls();
    PlatformTestingRecordDraws(FALSE);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messageBoxText.rfind("Damaged entry (e-data/cursor.txt) at ", 0), 0u) << run.messageBoxText;

    // The logo's tiles are the calls whose quads are 64 pixels wide (or the
    // 800 - 12 x 64 = 32-pixel last column), on a grid from (0, 0).
    // Image quads lie half a pixel up and left of the pixels they cover.
    Box logo;
    int tiles = 0;
    size_t firstTile = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        for (PlatformTestingVertex& v : calls[i].vertices) v.x += 0.5f, v.y += 0.5f;
        Box quad;
        for (const PlatformTestingVertex& v : calls[i].vertices) quad.Add(v);
        float w = quad.right - quad.left, h = quad.bottom - quad.top;
        bool tile = (w == 64 || w == 32) && (h == 64 || h == 24) && int(quad.left) % 64 == 0 && int(quad.top) % 64 == 0;
        if (!tile) continue;
        firstTile = std::min(firstTile, i);
        for (const PlatformTestingVertex& v : calls[i].vertices) logo.Add(v);
        ++tiles;
    }
    EXPECT_EQ(tiles, 13 * 10);
    EXPECT_EQ(logo.left, 0);
    EXPECT_EQ(logo.top, 0);
    EXPECT_EQ(logo.right, 800);
    EXPECT_EQ(logo.bottom, 600);
    EXPECT_GT(firstTile, 0u) << "the loading text comes first";
}

struct FailureCase {
    const char* damaged;  // entry to damage; null: leave data2.bin out
    const char* message;  // the error box text without the line number
    // What was drawn before the failure: nothing, or only the loading text
    // (-1: the start-up went further).
    int loadingTextOnly;
};

class GameFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(GameFailure, IsShownInTheErrorBoxAfterEverythingIsReleased) {
    const FailureCase& c = GetParam();
    DemoArchiveCopy archive;
    if (c.damaged) {
        ASSERT_TRUE(archive.Damage(c.damaged));
    }
    GameRunner run(archive.Write(c.damaged != nullptr));
    int cursorBefore = PlatformTestingCursorCount();
    PlatformTestingRecordDraws(TRUE);
    run.Run();
    std::vector<PlatformTestingDrawCall> calls = PlatformTestingDrawCalls();
    PlatformTestingRecordDraws(FALSE);

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messageBoxes, 1);
    EXPECT_EQ(run.messageBoxCaption, "ERROR");
    EXPECT_EQ(run.messageBoxType & 0xF0u, unsigned(MB_ICONERROR));
    EXPECT_TRUE(IsErrorText(run.messageBoxText, c.message, "resource_manager")) << run.messageBoxText;
    EXPECT_GT(PlatformTestingCursorCount(), cursorBefore) << "the system cursor is shown for the box";
    EXPECT_TRUE(AllServicesGone());

    // "Loading..." in white, centred on x = 400 about y = 300: the glyph
    // quads, the only drawing before the logo.
    if (c.loadingTextOnly == 0) {
        EXPECT_TRUE(calls.empty());
    }
    if (c.loadingTextOnly != 1) return;
    Box text;
    int white = 0, other = 0;
    for (const PlatformTestingDrawCall& call : calls) {
        for (const PlatformTestingVertex& v : call.vertices) {
            text.Add(v);
            ++(v.colour == 0xFFFFFFFFu ? white : other);
        }
    }
    ASSERT_GT(white, 0) << "no text drawn";
    EXPECT_EQ(other, 0);
    EXPECT_LE(std::abs((text.left + text.right) / 2 - 400), 3);
    EXPECT_GT(text.right - text.left, 30);
    EXPECT_GE(text.top, 280);
    EXPECT_LE(text.bottom, 320);
}

INSTANTIATE_TEST_SUITE_P(DemoArchive, GameFailure,
                         ::testing::Values(FailureCase{nullptr, "Cannot open (data2.bin)", 0},
                                           FailureCase{"tivrunquay_title.bmp", "Damaged entry (tivrunquay_title.bmp)",
                                                       1},
                                           FailureCase{"test_init.txt", "Damaged entry (test_init.txt)", -1}));

TEST(GameLoop, ClosingTheWindowEndsTheLoopAtTheNextPass) {
    GameRunner run(ZARKEL_DEMO_DIR);
    run.closeAtPass = 8;
    run.Run();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messageBoxes, 0);
    // The request, queued once pass 7 is done, is read with the window
    // messages of pass 8; pass 9 stops at its top.
    EXPECT_EQ(run.passes, 9);
    EXPECT_TRUE(AllServicesGone());

    // The guard was let go: the game starts again.
    GameRunner again(ZARKEL_DEMO_DIR);
    again.closeAtPass = 2;
    again.Run();
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.passes, 3);
}

TEST(GameLoop, CursorAtAScreenEdgeScrollsTheCamera) {
    struct Step {
        int x, y, direction;
    };
    // Reached one after the other from the centre (400, 300).
    const Step steps[] = {{795, 300, 5}, {795, 5, 3}, {400, 5, 2}, {5, 5, 1}, {5, 595, 6}, {795, 595, 8}};
    GameRunner run(ZARKEL_DEMO_DIR);
    run.closeAtPass = 2 + 2 * int(std::size(steps));
    std::vector<int> seen;
    std::vector<Point> at;
    for (int i = 0; i < int(std::size(steps)); ++i) {
        Step s = steps[i];
        run.script[2 + 2 * i] = [s] { PlatformTestingQueueMouseMotion(s.x - g_cursor->x, s.y - g_cursor->y); };
    }
    run.afterPass = [&](int pass) {
        if (pass >= 2 && pass % 2 == 0 && g_engine != nullptr) {
            seen.push_back(g_engine->scrollDirection);
            at.push_back(Point(g_cursor->x, g_cursor->y));
        }
    };
    run.Run();
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(seen.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(at[i].x, steps[i].x);
        EXPECT_EQ(at[i].y, steps[i].y);
        EXPECT_EQ(seen[i], steps[i].direction) << "at (" << steps[i].x << ", " << steps[i].y << ")";
    }
}

// The battle is left through the options dialog's quit button (the pause
// button of the console opens it); the credits screen comes in and a key
// release there ends the program.
TEST(GameLoop, QuitFromTheOptionsBringsTheCreditsAndAKeyReleaseEndsTheGame) {
    GameRunner run(ZARKEL_DEMO_DIR);
    run.closeAtPass = 400;
    int pausePass = 5, quitPass = -1, creditsPass = -1, releasePass = -1;
    bool optionsShown = false;
    int engineRunningAtOptions = -1;
    run.afterPass = [&](int pass) {
        if (pass == pausePass - 1) {
            Control* console = g_screenManager->GetScreen(ScreenManager::kConsoleSlot);
            int x = 0, y = 0;
            ASSERT_TRUE(FindOnScreen(console, InGameConsole::kPauseButton, &x, &y));
            run.script[pausePass] = [x, y] { QueueClickAt(x, y); };
        }
        if (pass == pausePass + 1) {
            Control* options = g_guiManager->GetDialog();
            optionsShown = options != nullptr && options == g_screenManager->GetScreen(ScreenManager::kOptionSlot);
            engineRunningAtOptions = g_engine->running;
            int x = 0, y = 0;
            if (optionsShown && FindOnScreen(options, OptionScreen::kQuitButton, &x, &y)) {
                quitPass = pass + 1;
                run.script[quitPass] = [x, y] { QueueClickAt(x, y); };
            }
        }
        if (creditsPass < 0 && quitPass > 0 && pass > quitPass &&
            g_guiManager->GetScreen() == g_screenManager->GetScreen(ScreenManager::kGameEndSlot)) {
            creditsPass = pass;
            releasePass = pass + 2;
            run.script[releasePass] = [] {
                PlatformTestingQueueKey(DIK_SPACE, TRUE);
                PlatformTestingQueueKey(DIK_SPACE, FALSE);
            };
        }
    };
    run.Run();

    EXPECT_TRUE(optionsShown);
    EXPECT_EQ(engineRunningAtOptions, 0) << "the battle pauses under the options";
    ASSERT_GT(quitPass, 0);
    ASSERT_GT(creditsPass, quitPass);
    EXPECT_LE(creditsPass, quitPass + 3) << "a switch takes two passes";
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messageBoxes, 0);
    // The release ends the run during its pass; the next pass stops at its top.
    EXPECT_EQ(run.passes, releasePass + 1);
    EXPECT_TRUE(AllServicesGone());
}

// Runs a shell command; gives what it printed and its wait status.
std::string RunCommand(const std::string& command, int* status) {
    std::string output;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) output += buffer;
    *status = pclose(p);
    return output;
}

TEST(GameInstance, SecondInstanceExitsWithOneAndShowsNothing) {
    TempDir runtime;
    const char* old = getenv("XDG_RUNTIME_DIR");
    std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    PlatformTestingSetHeadless(TRUE);

    Win32Mutex first("__TIVRUN__");
    ASSERT_TRUE(first.Create());
    DWORD boxes = PlatformTestingMessageBoxCount();
    int frames = PlatformTestingPresentCount();
    EXPECT_EQ(GameMain(), 1);
    EXPECT_EQ(PlatformTestingMessageBoxCount(), boxes);
    EXPECT_EQ(PlatformTestingPresentCount(), frames);
    EXPECT_TRUE(AllServicesGone());

    // The program itself, as a second process.
    std::string command = "cd " + std::string(ZARKEL_DEMO_DIR) + " && ZARKEL_HEADLESS=1 " +
                          std::string(ZARKEL_BINARY_DIR) + "/zarkel 2>&1";
    int status = -1;
    std::string output = RunCommand(command, &status);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(output, "");
    first.Close();

    if (old) {
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
}

TEST(GameInstance, ProgramShowsADamagedArchiveInTheErrorBoxAndExitsWithZero) {
    DemoArchiveCopy archive;
    ASSERT_TRUE(archive.Damage("tivrunquay_title.bmp"));
    const std::string& dir = archive.Write();
    TempDir runtime;
    std::string command = "cd " + dir + " && XDG_RUNTIME_DIR=" + runtime.Path() + " ZARKEL_HEADLESS=1 " +
                          std::string(ZARKEL_BINARY_DIR) + "/zarkel 2>&1";
    int status = -1;
    std::string output = RunCommand(command, &status);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back(), '\n');
    EXPECT_TRUE(IsErrorText(output.substr(0, output.size() - 1), "ERROR: Damaged entry (tivrunquay_title.bmp)",
                            "resource_manager"))
        << output;
}

// Headless is only for tests: the program started where nothing can be
// shown reports that its window could not be made and ends, instead of
// playing unseen.
class ProgramWithoutDisplay : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramWithoutDisplay, ShowsTheWindowErrorAndEnds) {
    TempDir runtime;
    std::string command = "cd " + std::string(ZARKEL_DEMO_DIR) + " && env -u ZARKEL_HEADLESS -u DISPLAY " +
                          "-u WAYLAND_DISPLAY XDG_RUNTIME_DIR=" + runtime.Path() + " " + GetParam() + " " +
                          std::string(ZARKEL_BINARY_DIR) + "/zarkel 2>&1";
    int status = -1;
    std::string output = RunCommand(command, &status);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back(), '\n');
    EXPECT_TRUE(
        IsErrorText(output.substr(0, output.size() - 1), "ERROR: CreateWindow() failed", "library/win32/win32_game"))
        << output;
}

INSTANTIATE_TEST_SUITE_P(Environments, ProgramWithoutDisplay,
                         ::testing::Values("",                             // no display at all
                                           "ZARKEL_HEADLESS=0",            // headless asked off
                                           "SDL_VIDEODRIVER=dummy",        // SDL's invisible driver
                                           "SDL_VIDEODRIVER=offscreen"));  // the same

}  // namespace
