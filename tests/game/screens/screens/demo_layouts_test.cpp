// The screens made by the ScreenManager from the demo archive's layouts,
// credits and pictures.
#include <gtest/gtest.h>

#include "game/data/tiled_image.h"
#include "game/screens/game_end_screen.h"
#include "game/screens/in_game_console.h"
#include "game/screens/option_screen.h"
#include "game/screens/screen_layout.h"
#include "game/screens/screen_manager.h"
#include "game/screens/screens/screen_fixtures.h"
#include "library/gui_button.h"
#include "library/gui_manager.h"

namespace {

struct Makers {
    Makers() { RegisterScreenMakers(); }
    ~Makers() {
        for (auto& m : ScreenManager::makers) m = nullptr;
    }
};

TEST(DemoScreens, CreateScreensMakesAllThreeFromTheDemoArchive) {
    ScreenWorld world;
    ScreenArchive archive;
    archive.InstallDemo();
    Makers makers;
    world.screens->CreateScreens();

    auto* options = dynamic_cast<OptionScreen*>(world.screens->GetScreen(ScreenManager::kOptionSlot));
    auto* console = dynamic_cast<InGameConsole*>(world.screens->GetScreen(ScreenManager::kConsoleSlot));
    auto* credits = dynamic_cast<GameEndScreen*>(world.screens->GetScreen(ScreenManager::kGameEndSlot));
    ASSERT_NE(options, nullptr);
    ASSERT_NE(console, nullptr);
    ASSERT_NE(credits, nullptr);

    // Credits: the whole screen, every page with a title and a body.
    EXPECT_EQ(credits->GetWidth(), 800);
    EXPECT_EQ(credits->GetHeight(), 600);
    ASSERT_GE(credits->pageCount, 2);
    for (int i = 0; i < credits->pageCount; ++i) {
        EXPECT_GT(credits->pages[i].title.Length(), 0) << i;
        EXPECT_GT(credits->pages[i].body.Length(), 0) << i;
    }

    // Options: every picture present, each knob travels on its track inside
    // the dialog, and the buttons lie inside it.
    for (TiledImage* image : options->images) EXPECT_NE(image, nullptr);
    for (int k = 0; k < 3; ++k) {
        const TiledImage* track = options->images[k + 2];
        ASSERT_NE(options->knobs[k], nullptr);
        EXPECT_GE(track->width - options->knobs[k]->width, 100) << k;
        EXPECT_LE(options->imagePositions[k + 2].x + track->width, options->GetWidth()) << k;
    }
    for (Button* b : options->buttons) {
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b->normalImage, nullptr);
        EXPECT_LE(b->GetX() + b->GetWidth(), options->GetWidth());
        EXPECT_LE(b->GetY() + b->GetHeight(), options->GetHeight());
    }

    // Console: every layout item and HUD picture is supplied.
    for (int k = 1; k <= 16; ++k)
        EXPECT_TRUE(console->TiledItem(k) != nullptr || console->PlainItem(k) != nullptr) << k;
    for (TiledImage* t : {console->numberBig, console->numberSmall, console->numberNew, console->wordReady,
                          console->wordGo})
        EXPECT_NE(t, nullptr);
    for (Image* i : {console->dot, console->dotNew, console->faceNormalShoot, console->arrow, console->anglePointer,
                     console->avatarRay, console->radius3Degree})
        EXPECT_NE(i, nullptr);
    EXPECT_EQ(console->TiledItem(13)->width, 224);  // one pixel per power step
    ASSERT_EQ(console->GetChildCount(), 12);
}

// Pause from the console, quit from the options dialog, then a key on the
// credits ends the run, all through the GUI as the main loop feeds it.
TEST(DemoScreens, PauseQuitAndAKeyEndTheRun) {
    ScreenWorld world;
    ScreenArchive archive;
    archive.InstallDemo();
    Makers makers;
    world.screens->CreateScreens();
    TiledImage logo(10, 10, 64, 64);
    world.screens->SetBackdrop(&logo);
    world.screens->SetScreen(ScreenManager::kConsoleSlot);
    EXPECT_EQ(world.screens->backdrop, nullptr);
    auto* console = static_cast<InGameConsole*>(world.screens->GetScreen(ScreenManager::kConsoleSlot));
    auto* credits = static_cast<GameEndScreen*>(world.screens->GetScreen(ScreenManager::kGameEndSlot));
    Button* pause = console->GetButton(InGameConsole::kPauseButton);
    const int px = pause->GetX() + pause->GetWidth() / 2, py = pause->GetY() + pause->GetHeight() / 2;
    world.gui->OnMouseDown(px, py, 0);
    world.gui->OnMouseUp(px, py, 0);
    Control* options = world.screens->GetScreen(ScreenManager::kOptionSlot);
    ASSERT_EQ(world.gui->GetDialog(), options);

    Button* quit = static_cast<OptionScreen*>(options)->buttons[2];
    const int qx = options->GetX() + quit->GetX() + 10, qy = options->GetY() + quit->GetY() + 10;
    world.gui->OnMouseDown(qx, qy, 0);
    world.gui->OnMouseUp(qx, qy, 0);
    EXPECT_EQ(world.gui->GetDialog(), nullptr);
    EXPECT_EQ(world.screens->backdrop, &logo);
    world.gui->OnKeyUp(30);  // no screen layer during the switch: nobody hears it
    EXPECT_EQ(world.screens->running, 1);
    world.screens->Update();
    world.screens->Update();
    ASSERT_EQ(world.gui->GetScreen(), credits);
    EXPECT_EQ(credits->sequenceState, GameEndScreen::kWait);
    world.gui->OnKeyDown(30);
    world.gui->OnKeyUp(30);
    EXPECT_EQ(world.screens->running, 0);
    world.screens->SetBackdrop(nullptr);
}

}  // namespace
