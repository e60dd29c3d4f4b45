// The screens made by the ScreenManager from the demo archive's layouts,
// credits and pictures.
#include <gtest/gtest.h>

#include "game/game_end_screen.h"
#include "game/in_game_console.h"
#include "game/option_screen.h"
#include "game/screen_layout.h"
#include "game/screen_manager.h"
#include "game/tiled_image.h"
#include "library/gui_manager.h"
#include "screens/screen_fixtures.h"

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

}  // namespace
