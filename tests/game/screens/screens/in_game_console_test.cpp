// The in-game console: its layout, showing and hiding, READY / GO, the
// buttons' actions and the power-mark drag, and refused layouts.
#include <gtest/gtest.h>

#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine.h"
#include "game/battle/turn_queue.h"
#include "game/data/tiled_image.h"
#include "game/screens/in_game_console.h"
#include "game/screens/screen_manager.h"
#include "game/screens/screens/screen_fixtures.h"
#include "library/error.h"
#include "library/gui_manager.h"
#include "support/solid_picture.h"
#include "tools/common/image_encoders.h"

namespace {

// Runs InGameConsole on a layout table written value by value, with input sent through the
// GuiManager and an engine behind it. ConsoleTable writes the layout; ConsoleWorld installs it,
// constructs the console and registers it with the ScreenManager beside two plain dialogs.
// StartHumanTurn then gives the engine a turn that combatant 2 plays. The input tests first show
// the console with SetScreen, which makes it the GUI's screen layer, and afterwards read the
// effects from the engine, the buttons and the ScreenManager.
DataPicture Solid(int w, int h) { return SolidPicture(w, h, 0xFF406080u); }

// Tells which items are stored as tiled pictures. The table writer and the load test share it, so
// the stored form and the expected accessor, TiledItem or PlainItem, agree.
bool Tiled(int item) { return item == 1 || item == 5 || item == 13 || item == 14; }

// The two ways in which a test can vary the table; the defaults give a layout that the console
// accepts.
struct ConsoleLayout {
    int pauseIcons = 1;
    bool pointers = true;  // false: the table ends before items 15 and 16
};

// Item k at (k, 2k), 8 x 8, except the power gauge (item 13): 224 x 14 at
// (260, 560). Button 16 + i at (10 + 40 i, 10), 30 x 30.
std::vector<uint8_t> ConsoleTable(const ConsoleLayout& l) {
    // The table is read in sequence, so the order here is part of the format: header, items 1 to
    // 14, twelve buttons, then items 15 and 16. A value added or dropped shifts everything after
    // it.
    return Table(DataForm::Binary, [&](DataWriter& w) {
        for (int v : {0, 0, 0, 800, 600}) w.U16(static_cast<uint16_t>(v));
        auto item = [&](int k) {
            w.U16(0);
            w.U16(static_cast<uint16_t>(k == 13 ? 260 : k));
            w.U16(static_cast<uint16_t>(k == 13 ? 560 : 2 * k));
            DataPicture p = k == 13 ? Solid(224, 14) : Solid(8, 8);
            if (Tiled(k)) {
                w.TiledImage(&p, 64, 64, "-");
            } else {
                w.Image(&p, "-");
            }
        };
        for (int k = 1; k <= 14; ++k) item(k);
        // Each button is five values, four face pictures and an icon count, followed by that many
        // icons with two values and a picture each. The count is written even when it is 0.
        for (int i = 0; i < 12; ++i) {
            for (int v : {0, 10 + 40 * i, 10, 30, 30}) w.U16(static_cast<uint16_t>(v));
            DataPicture face = Solid(30, 30);
            for (int j = 0; j < 4; ++j) w.Image(&face, "-");
            // Index 3 is button 19, the pause button, and the only one given icons.
            int icons = i == 3 ? l.pauseIcons : 0;
            w.U16(static_cast<uint16_t>(icons));
            for (int j = 0; j < icons; ++j) {
                w.U16(1);
                w.U16(1);
                DataPicture icon = Solid(6, 6);
                w.Image(&icon, "-");
            }
        }
        if (l.pointers) {
            item(15);
            item(16);
        }
    });
}

// A console in a working world. Members are destroyed in reverse order, so the avatar list goes
// before the world that holds the engine.
struct ConsoleWorld {
    explicit ConsoleWorld(const ConsoleLayout& l = ConsoleLayout()) {
        archive.Add("a-ui/in_game/console_script.bin", ConsoleTable(l));
        archive.Add("b-wording/b0word_ready.tga", EncodeTGA(Picture(100, 40, 0xFFFFFFFFu)));
        archive.Add("b-wording/b0word_go.tga", EncodeTGA(Picture(60, 40, 0xFFFFFFFFu)));
        archive.Add("a-ui/in_game/face_normal_shoot.tga", EncodeTGA(Picture(30, 30, 0xFFFFFFFFu)));
        archive.Install();
        // The constructor reads the layout and the pictures, so the archive must be installed by
        // now.
        console = new InGameConsole();
        options = new Dialog(0);
        world.screens->screens[ScreenManager::kConsoleSlot] = console;
        world.screens->screens[ScreenManager::kOptionSlot] = options;
        world.screens->screens[ScreenManager::kGameEndSlot] = new Dialog(0);
    }
    // The engine points at the avatars member, which is destroyed before the world, so the pointer
    // is cleared while both still exist.
    ~ConsoleWorld() { world.engine->avatars = nullptr; }
    // Puts the engine in a human turn with combatant 2 as the only entry in the queue. Call it
    // once per world, since it appends three avatars to the list.
    void StartHumanTurn() {
        Engine* e = world.engine.get();
        e->currentIndex = 2;
        e->turnState = HumanControl;
        e->turnQueue = new TurnQueue();
        e->turnQueue->liveCount = 1;
        e->turnQueue->order[0] = 2;
        // Three standing avatars; combatant 2 plays.
        for (int i = 0; i < 3; ++i) {
            CombatantSetup s{};
            // Zero-initialising the setup leaves id 0 in each slot, so the skill and item ids are
            // set to -1 explicitly.
            for (int& id : s.profile.skills) id = -1;
            for (int& id : s.profile.items) id = -1;
            Avatar* a = new Avatar();
            a->Init(i, &s);
            avatars.avatars[avatars.count++] = a;
        }
        e->avatars = &avatars;
    }
    // Sends the press and the release to the same point, as a button needs both to act.
    void Click(int x, int y) {
        world.gui->OnMouseDown(x, y, 0);
        world.gui->OnMouseUp(x, y, 0);
    }
    ScreenWorld world;
    ScreenArchive archive;
    InGameConsole* console;
    Dialog* options;
    AvatarList avatars;
};

TEST(InGameConsole, LoadsTheLayout) {
    ConsoleWorld w;
    InGameConsole* c = w.console;
    EXPECT_EQ(c->GetWidth(), 800);
    EXPECT_EQ(c->GetHeight(), 600);
    ASSERT_EQ(c->GetChildCount(), 12);
    for (int i = 0; i < 12; ++i) {
        // Buttons are numbered from 16 in child order, so button 16 + i is child i.
        Button* b = c->GetButton(16 + i);
        SCOPED_TRACE(16 + i);
        ASSERT_EQ(b, c->GetChild(i));
        EXPECT_EQ(b->GetX(), 10 + 40 * i);
        EXPECT_EQ(b->GetWidth(), 30);
        EXPECT_EQ(b->listener, c);
        bool toggle = i <= 2 || i == 5;  // 16, 17, 18 and 21
        EXPECT_EQ(b->toggle, toggle ? 1 : 0);
        // Button 16 starts pressed, and the pause button alone has an icon to select.
        EXPECT_EQ(b->IsPressed(), i == 0 ? 1 : 0);
        EXPECT_EQ(b->GetSelectedIcon(), i == 3 ? 0 : -1);
    }
    ASSERT_NE(c->faceNormalShoot, nullptr);
    EXPECT_EQ(c->GetButton(16)->background, c->faceNormalShoot);
    ASSERT_NE(c->TiledItem(13), nullptr);
    EXPECT_EQ(c->TiledItem(13)->width, 224);
    // Positions are indexed from 0 and items from 1, so item 13 is at index 12 and item 16 at
    // index 15, with y = 2 x 16 = 32.
    EXPECT_EQ(c->itemPositions[12].x, 260);
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(Tiled(k) ? c->TiledItem(k) != nullptr : c->PlainItem(k) != nullptr, true) << k;
    }
    EXPECT_EQ(c->PlainItem(16)->GetWidth(), 8);
    EXPECT_EQ(c->itemPositions[15].y, 32);
    EXPECT_EQ(c->returnScreen, 8);
}

TEST(InGameConsole, ShowingPausesTheBattleAndHidingRestoresTheBackdrop) {
    ConsoleWorld w;
    TiledImage logo(10, 10, 64, 64);
    w.world.screens->SetBackdrop(&logo);
    w.world.engine->running = 1;
    // Released beforehand, so the check below proves that showing the console presses it again.
    w.console->GetButton(21)->SetPressed(0);
    w.world.screens->SetScreen(ScreenManager::kConsoleSlot);
    EXPECT_EQ(w.world.engine->running, 0);
    EXPECT_EQ(w.world.screens->backdrop, nullptr);
    EXPECT_EQ(w.console->GetButton(21)->IsPressed(), 1);
    EXPECT_FALSE(w.console->IsReadyGoDone());
    w.world.screens->SwitchTo(w.console, ScreenManager::kGameEndSlot);
    EXPECT_EQ(w.world.screens->backdrop, &logo);
    // The logo is destroyed before the world, so the ScreenManager must let go of it first.
    w.world.screens->SetBackdrop(nullptr);
}

TEST(InGameConsole, ReadyThenGoCentredInTheViewThenTheBattleRuns) {
    ConsoleWorld w;
    w.world.engine->viewWidth = 640;
    // The odd height tests the rounding: 481 / 2 gives 240, and 240 - 20 puts the words at y 220.
    w.world.engine->viewHeight = 481;
    w.world.screens->SetScreen(ScreenManager::kConsoleSlot);
    RecordingScreen target;
    // READY (100 x 40, two tiles) at (320 - 50, 240 - 20); GO at (320 - 30, 220).
    for (int frame = 1; frame <= 120; ++frame) {
        target.log.clear();
        w.console->Draw(&target, 0, 0);
        SCOPED_TRACE(frame);
        const std::vector<std::string> images = target.Lines("image");
        ASSERT_FALSE(images.empty());
        // READY takes 70 draws and GO the next 50, counted in frames and not in time. The word is
        // drawn last, over the rest of the console, and its 100 columns split into tiles of 64 and
        // 36, the second at 270 + 64 = 334.
        if (frame <= 70) {
            EXPECT_EQ(images.back(), "image 36x40 at 334,220");
            EXPECT_EQ(images[images.size() - 2], "image 64x40 at 270,220");
        } else {
            EXPECT_EQ(images.back(), "image 60x40 at 290,220");
        }
        // Frame 120 still draws GO and already starts the battle; the word is gone on the draw
        // after it.
        EXPECT_EQ(w.console->IsReadyGoDone(), frame == 120);
        EXPECT_EQ(w.world.engine->running, frame == 120 ? 1 : 0);
    }
    target.log.clear();
    w.console->Draw(&target, 0, 0);
    EXPECT_NE(target.Lines("image").back(), "image 60x40 at 290,220");
}

// The turn machine asks the console: it waits for READY / GO before the
// first turn, and a battle that is over brings the credits in over it.
TEST(InGameConsole, TurnMachineWaitsForReadyGoAndEndsOnTheCredits) {
    ConsoleWorld w;
    w.world.screens->SetScreen(ScreenManager::kConsoleSlot);
    w.StartHumanTurn();
    Engine* e = w.world.engine.get();
    // Overrides the state set by StartHumanTurn, so that the turn machine begins at the wait.
    e->turnState = WaitReadyGo;
    RecordingScreen target;
    int frames = 0;
    // The limit of 200 lies above the 120 frames needed, so a console that never finishes fails
    // the test instead of hanging it.
    while (!w.console->IsReadyGoDone() && frames < 200) {
        e->UpdateTurn(0, 0, 0);
        ASSERT_EQ(e->turnState, WaitReadyGo) << frames;
        w.console->Draw(&target, 0, 0);
        ++frames;
    }
    ASSERT_TRUE(w.console->IsReadyGoDone());
    e->UpdateTurn(0, 0, 0);
    EXPECT_EQ(e->turnState, CheckStageEvent);

    e->turnState = BattleOver;
    e->ownList = 1;
    e->UpdateTurn(0, 0, 0);
    EXPECT_EQ(w.world.screens->currentIndex, ScreenManager::kGameEndSlot);
    EXPECT_EQ(w.world.screens->GetCurrentScreen(), w.world.screens->GetScreen(ScreenManager::kGameEndSlot));
}

TEST(InGameConsole, ButtonReleasesAct) {
    ConsoleWorld w;
    w.world.screens->SetScreen(ScreenManager::kConsoleSlot);
    w.StartHumanTurn();
    Engine* e = w.world.engine.get();

    // x is 55, inside button 17, which spans 50 to 79. Pressing one of the skill buttons 16 to 18
    // releases the others, and skillUsed becomes 17 - 16 = 1.
    w.Click(10 + 40 * 1 + 5, 15);  // skill 17
    EXPECT_EQ(w.console->GetButton(17)->IsPressed(), 1);
    EXPECT_EQ(w.console->GetButton(16)->IsPressed(), 0);
    EXPECT_EQ(w.console->GetButton(18)->IsPressed(), 0);
    EXPECT_EQ(e->skillUsed, 1);

    const int minimap = w.console->GetButton(21)->IsPressed();
    w.Click(10 + 40 * 5 + 5, 15);  // minimap toggle
    EXPECT_EQ(w.console->GetButton(21)->IsPressed(), 1 - minimap);
    EXPECT_EQ(w.world.gui->GetDialog(), nullptr);

    w.Click(10 + 40 * 4 + 5, 15);  // pass
    EXPECT_EQ(e->turnState, EndTurnState);
    // Put back by hand, so the second EndTurnState can only come from the key.
    e->turnState = HumanControl;
    w.world.gui->OnKeyDown(28);  // Enter on the button that kept the focus
    w.world.gui->OnKeyUp(28);
    EXPECT_EQ(e->turnState, EndTurnState);

    e->running = 1;
    w.Click(10 + 40 * 3 + 5, 15);  // pause
    EXPECT_EQ(e->running, 0);
    // The options open as a dialog over the console, which remains the current screen.
    EXPECT_EQ(w.world.gui->GetDialog(), w.options);
    EXPECT_EQ(w.world.gui->GetScreen(), w.console);
    EXPECT_EQ(w.world.screens->currentIndex, ScreenManager::kConsoleSlot);
}

// Power gauge at (260, 560), 224 x 14: columns 260..483, rows 560..573.
TEST(InGameConsole, PressOnThePowerGaugeSetsTheMark) {
    // The mark is the pressed column minus 260, so 300 gives 40 and 483 gives 223. The gauge ends
    // before column 484 and row 574, and a press beyond it changes nothing.
    struct Case {
        int x, y;
        bool human;
        int mark;  // 77: unchanged
    } cases[] = {
        {260, 560, true, 0},   {483, 573, true, 223}, {300, 565, true, 40},  {484, 565, true, 77},
        {259, 565, true, 77},  {300, 574, true, 77},  {300, 559, true, 77},  {300, 565, false, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ConsoleWorld w;
        w.world.screens->SetScreen(ScreenManager::kConsoleSlot);
        w.StartHumanTurn();
        // The turn state is still HumanControl here, so it is the avatar's own state that makes
        // the console ignore the press.
        if (!c.human) w.avatars.Get(2)->state = kStateAttackWindUp;
        w.world.engine->powerMark[2] = 77;
        w.world.gui->OnMouseDown(c.x, c.y, 0);
        EXPECT_EQ(w.world.engine->powerMark[2], c.mark);
        EXPECT_EQ(w.world.engine->powerMark[1], 0);
    }
}

TEST(InGameConsole, MarkFollowsTheDragUntilARelease) {
    ConsoleWorld w;
    w.world.screens->SetScreen(ScreenManager::kConsoleSlot);
    w.StartHumanTurn();
    Engine* e = w.world.engine.get();
    e->powerMark[2] = 77;
    w.world.gui->OnMouseMove(300, 565);  // not dragging
    EXPECT_EQ(e->powerMark[2], 77);
    w.world.gui->OnMouseDown(100, 300, 0);  // off the gauge: the drag starts anyway
    EXPECT_EQ(e->powerMark[2], 77);
    w.world.gui->OnMouseMove(300, 565);
    EXPECT_EQ(e->powerMark[2], 40);
    // Past the right end the mark keeps its last value, 40, and is not clamped to 223.
    w.world.gui->OnMouseMove(700, 565);
    EXPECT_EQ(e->powerMark[2], 40);
    w.world.gui->OnMouseUp(15, 15, 0);  // over button 16: the console got the press
    EXPECT_EQ(w.console->GetButton(16)->IsPressed(), 1);
    // This move would give 50 if the drag were still on.
    w.world.gui->OnMouseMove(310, 565);
    EXPECT_EQ(e->powerMark[2], 40);
}

TEST(InGameConsole, RefusesLayoutsItCannotHold) {
    struct Case {
        const char* what;
        ConsoleLayout layout;
    } cases[] = {
        {"nine icons on a button", {9, true}},
        {"no pointer items", {1, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenWorld world;
        ScreenArchive archive;
        // The script is the only file stored, so the refusal has to come from the layout itself,
        // before the pictures matter. A table that ends early gives the same message as one with
        // too many icons.
        archive.Add("a-ui/in_game/console_script.bin", ConsoleTable(c.layout));
        archive.Install();
        try {
            InGameConsole console;
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Invalid data (a-ui/in_game/console_script)");
        }
    }
}

}  // namespace
