// The options dialog: knobs placed from the values, the slider rule under
// presses and drags, OK / Cancel / quit, drawing, and refused layouts.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/battle/engine.h"
#include "game/battle/turn_queue.h"
#include "game/data/animated_cursor.h"
#include "game/data/sound_manager_ex.h"
#include "game/data/tiled_image.h"
#include "game/screens/option_screen.h"
#include "game/screens/screen_manager.h"
#include "game/screens/screens/screen_fixtures.h"
#include "library/error.h"
#include "library/gui_manager.h"
#include "support/solid_picture.h"

namespace {

// Each field bends one part of the table. The defaults describe a layout the screen accepts, so a
// test changes only the field it is about. The refusal cases initialise this struct by position,
// so the field order matters there.
struct OptionLayout {
    int okIcons = 1;
    bool knobs = true;       // false: the table ends before the knobs
    bool firstTrack = true;  // false: image 3 is none
};

// Dialog at (100, 50), 300 x 200. Tracks (image k + 2) at (40, 40 k - ...):
// track 1 120 wide at (40, 40), track 2 70 wide at (40, 80), track 3 20 wide
// at (40, 120), all 10 high; knobs 20 x 14 at y 38, 78, 118. Buttons 80 x 30
// at (20, 160), (110, 160), (200, 160).
std::vector<uint8_t> OptionTable(const OptionLayout& l) {
    // The order of the writes is the format: five header values, eight placed images, three
    // buttons with their icons, then three knobs. Moving a write shifts everything read after it.
    return Table(DataForm::Binary, [&](DataWriter& w) {
        for (int v : {0, 100, 50, 300, 200}) w.U16(static_cast<uint16_t>(v));
        struct Placed {
            int x, y, width, height;
        } images[8] = {{0, 0, 60, 40}, {0, 0, 30, 20}, {40, 40, 120, 10}, {40, 80, 70, 10},
                       {40, 120, 20, 10}, {5, 40, 10, 10}, {5, 80, 10, 10}, {5, 120, 10, 10}};
        for (int i = 0; i < 8; ++i) {
            w.U16(0);
            w.U16(static_cast<uint16_t>(images[i].x));
            w.U16(static_cast<uint16_t>(images[i].y));
            DataPicture p = SolidPicture(images[i].width, images[i].height, 0xFF000000u | static_cast<uint32_t>(i * 20));
            // A null picture keeps the entry and its position in the table but gives it no image,
            // so the later images keep their places. Index 2 here is image 3 when counting from
            // one.
            w.TiledImage(i == 2 && !l.firstTrack ? nullptr : &p, 64, 64, "-");
        }
        for (int b = 0; b < 3; ++b) {
            for (int v : {0, 20 + 90 * b, 160, 80, 30}) w.U16(static_cast<uint16_t>(v));
            DataPicture face = SolidPicture(80, 30, 0xFF808080u);
            for (int i = 0; i < 4; ++i) w.Image(&face, "-");
            int icons = b == 0 ? l.okIcons : 0;
            // The table holds as many icons as it declares, even for 65535, so a refusal of a
            // large count does not come from data running short.
            w.U16(static_cast<uint16_t>(icons));
            DataPicture icon = SolidPicture(8, 8, 0xFFFFFFFFu);
            for (int i = 0; i < icons; ++i) {
                w.U16(2);
                w.U16(3);
                w.Image(&icon, "-");
            }
        }
        // Stopping here ends the table right after the last button, which gives data that is well
        // formed but too short.
        if (!l.knobs) return;
        for (int k = 0; k < 3; ++k) {
            // Each knob starts 2 above its track, which centres 14 rows on 10: knob 0 at y 38
            // covers 38..51 and its track covers 40..49.
            for (int v : {0, 40, 38 + 40 * k}) w.U16(static_cast<uint16_t>(v));
            DataPicture knob = SolidPicture(20, 14, 0xFFFFFF00u);
            w.TiledImage(&knob, 64, 64, "-");
        }
    });
}

// Members are built before the constructor body runs, so the services and globals exist when the
// screen is created. The archive has to be installed before that too, because the screen reads its
// script in its constructor. The screen is then handed to the manager's option slot, and this
// struct does not delete it.
struct OptionWorld {
    explicit OptionWorld(const OptionLayout& l = OptionLayout()) {
        archive.Add("a-ui/option/option_script.bin", OptionTable(l));
        archive.Install();
        options = new OptionScreen();
        world.screens->screens[ScreenManager::kOptionSlot] = options;
    }
    // Takes screen points, not dialog points: (150, 220) is (50, 170) in the dialog and so lies on
    // OK, whose x range is 20..99. The release also ends the drag that the press began.
    void Click(int x, int y) {
        world.gui->OnMouseDown(x, y, 0);
        world.gui->OnMouseUp(x, y, 0);
    }
    ScreenWorld world;
    ScreenArchive archive;
    OptionScreen* options;
};

TEST(OptionScreen, LoadsTheLayout) {
    OptionWorld o;
    OptionScreen* s = o.options;
    EXPECT_EQ(s->GetX(), 100);
    EXPECT_EQ(s->GetY(), 50);
    EXPECT_EQ(s->GetWidth(), 300);
    EXPECT_EQ(s->GetHeight(), 200);
    ASSERT_EQ(s->GetChildCount(), 3);
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(s->buttons[b], s->GetChild(b));
        // The buttons carry the ids 9, 10 and 11, in the order OK, Cancel, quit.
        EXPECT_EQ(s->buttons[b]->GetId(), 9 + b);
        EXPECT_EQ(s->buttons[b]->GetX(), 20 + 90 * b);
        EXPECT_EQ(s->buttons[b]->listener, s);
        EXPECT_FALSE(s->buttons[b]->toggle);
    }
    EXPECT_EQ(s->buttons[0]->GetIconCount(), 1);
    EXPECT_EQ(s->buttons[0]->GetSelectedIcon(), 0);
    // A button without icons has no selection, shown as -1, while one with icons starts at icon 0.
    EXPECT_EQ(s->buttons[1]->GetSelectedIcon(), -1);
    for (int v : s->values) EXPECT_EQ(v, 99);
    EXPECT_EQ(s->knobs[2]->width, 20);
}

TEST(OptionScreen, ShowingPlacesEveryKnobFromItsValue) {
    OptionWorld o;
    o.world.gui->SetDialog(o.options);
    // tx + (tw - kw) x 99 / 100 for travels of 100, 50 and 0.
    EXPECT_EQ(o.options->knobPositions[0].x, 40 + 99);
    // Integer division drops the half: 50 x 99 / 100 is 49, not 49.5.
    EXPECT_EQ(o.options->knobPositions[1].x, 40 + 49);
    // Track 3 is exactly as wide as its knob, so the travel is 0 and the knob stays at the track's
    // left edge whatever the value.
    EXPECT_EQ(o.options->knobPositions[2].x, 40);
}

// Screen points: the dialog lies at (100, 50), so track 1 takes x 140..239,
// y 90..99, and track 2 x 140..189, y 130..139. Track 3 has no travel.
TEST(OptionScreen, PressSetsTheSliderUnderThePoint) {
    // The value is the offset from the track's left edge x 100 / travel, and the knob goes back to
    // 40 + travel x value / 100. On track 2, with travel 50, a press at x 189 has offset 49, value
    // 98 and knob x 89. The travel also limits the reach: x 239 is the last point that counts on
    // track 1, although its picture is 120 wide.
    struct Case {
        int x, y;
        int slider, value, knobX;  // slider -1: nothing changes
    } cases[] = {
        {140, 90, 0, 0, 40},    {239, 99, 0, 99, 139}, {190, 95, 0, 50, 90}, {240, 95, -1, 0, 0},
        {140, 100, -1, 0, 0},   {139, 95, -1, 0, 0},   {189, 135, 1, 98, 89}, {165, 130, 1, 50, 65},
        {190, 135, -1, 0, 0},   {140, 175, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // A new world for each case brings all values back to 99, so a slider that was not pressed
        // can be checked against that number.
        OptionWorld o;
        o.world.gui->SetDialog(o.options);
        LayoutPoint before[3];
        std::copy(o.options->knobPositions, o.options->knobPositions + 3, before);
        o.world.gui->OnMouseDown(c.x, c.y, 0);
        for (int k = 0; k < 3; ++k) {
            bool taken = k == c.slider;
            EXPECT_EQ(o.options->values[k], taken ? c.value : 99) << k;
            EXPECT_EQ(o.options->knobPositions[k].x, taken ? c.knobX : before[k].x) << k;
            EXPECT_EQ(o.options->knobPositions[k].y, before[k].y) << k;
        }
        // Any press on the dialog in these cases starts a drag, even one that misses all tracks.
        EXPECT_TRUE(o.options->dragging);
    }
}

// Dragging uses the same rule as a press: x 150 gives 10 and x 200 gives 60. Leaving the track
// keeps the last value rather than clamping to the end. After the release, x 220 would mean 80 but
// is ignored.
TEST(OptionScreen, DragFollowsUntilTheRelease) {
    OptionWorld o;
    o.world.gui->SetDialog(o.options);
    o.world.gui->OnMouseMove(150, 95);  // not dragging yet
    EXPECT_EQ(o.options->values[0], 99);
    o.world.gui->OnMouseDown(150, 95, 0);
    EXPECT_EQ(o.options->values[0], 10);
    o.world.gui->OnMouseMove(200, 95);
    EXPECT_EQ(o.options->values[0], 60);
    o.world.gui->OnMouseMove(260, 95);  // off the track: kept
    EXPECT_EQ(o.options->values[0], 60);
    o.world.gui->OnMouseUp(260, 95, 0);
    o.world.gui->OnMouseMove(220, 95);
    EXPECT_EQ(o.options->values[0], 60);
    EXPECT_FALSE(o.options->dragging);
}

TEST(OptionScreen, OkAppliesTheSlidersAndResumes) {
    // The first slider's value becomes the cursor speed directly up to 8, and larger values give
    // 8: a press at x 147 is value 7 and speed 7, while the untouched 99 ends as 8.
    struct Case {
        int cursorX;  // press on track 1 (-1: none)
        int speed;
    } cases[] = {{143, 3}, {140, 0}, {-1, 8}, {147, 7}, {148, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursorX);
        OptionWorld o;
        // Cleared beforehand so that the 1 expected at the end can only come from closing the
        // dialog.
        o.world.engine->running = 0;
        o.world.gui->SetDialog(o.options);
        if (c.cursorX >= 0) o.Click(c.cursorX, 95);
        o.Click(165, 135);  // sound volume 50
        o.Click(150, 220);  // OK
        EXPECT_EQ(o.world.cursor->speed, c.speed);
        EXPECT_EQ(o.world.sound->GetSoundVolume(), 50);
        // The third slider cannot be moved in this layout, so the music volume receives the
        // initial 99.
        EXPECT_EQ(o.world.sound->GetMusicVolume(), 99);
        EXPECT_EQ(o.world.gui->GetDialog(), nullptr);
        EXPECT_EQ(o.options->GetState(), kDialogClosed);
        EXPECT_EQ(o.world.engine->running, 1);
    }
}

// The keyboard focus comes from a click and survives closing the dialog.
TEST(OptionScreen, ShiftTabAndEnterWorkTheButtons) {
    OptionWorld o;
    o.world.gui->SetDialog(o.options);
    o.Click(143, 95);   // cursor speed 3
    o.Click(240, 220);  // Cancel: closes, keeps the focus
    // Cancel left the speed at the 4 it had before, yet the slider still holds 3, which the Enter
    // key applies further down.
    EXPECT_EQ(o.world.cursor->speed, 4);
    o.world.engine->running = 0;
    o.world.gui->SetDialog(o.options);
    EXPECT_EQ(o.options->GetFocusIndex(), 1);
    // Shift has to stay down while Tab is pressed, since it turns the step backwards, from index 1
    // to index 0.
    o.world.gui->OnKeyDown(42);  // Shift+Tab: back to OK
    o.world.gui->OnKeyDown(15);
    o.world.gui->OnKeyUp(42);
    EXPECT_EQ(o.options->GetFocusIndex(), 0);
    o.world.gui->OnKeyDown(28);
    o.world.gui->OnKeyUp(28);
    EXPECT_EQ(o.world.cursor->speed, 3);
    EXPECT_EQ(o.world.gui->GetDialog(), nullptr);
    EXPECT_EQ(o.world.engine->running, 1);
}

TEST(OptionScreen, CancelKeepsTheValuesUnappliedForTheNextOpening) {
    OptionWorld o;
    // A speed of 5 differs both from the initial 4 and from the 8 that slider value 50 would give,
    // so an unwanted apply would show.
    o.world.cursor->SetSpeed(5);
    const int soundBefore = o.world.sound->GetSoundVolume();
    o.world.gui->SetDialog(o.options);
    o.Click(190, 95);   // cursor speed slider 50
    o.Click(240, 220);  // Cancel
    EXPECT_EQ(o.world.gui->GetDialog(), nullptr);
    EXPECT_EQ(o.world.engine->running, 1);
    EXPECT_EQ(o.world.cursor->speed, 5);
    EXPECT_EQ(o.world.sound->GetSoundVolume(), soundBefore);
    // Spoils the stored position on purpose: finding 90 after reopening proves that showing the
    // dialog computes it again from the kept value, 40 + 100 x 50 / 100.
    o.options->knobPositions[0].x = 0;
    o.world.gui->SetDialog(o.options);
    EXPECT_EQ(o.options->values[0], 50);
    EXPECT_EQ(o.options->knobPositions[0].x, 90);
    o.Click(150, 220);  // a later OK applies them
    EXPECT_EQ(o.world.cursor->speed, 8);
}

// Quit closes the dialog, clears the screen and drops the turn queue at once, but the credits are
// only queued as incoming at that point. They are the GUI's screen after two updates of the
// manager. Unlike OK and Cancel, quit leaves the engine stopped.
TEST(OptionScreen, QuitReleasesTheBattleAndSwitchesToTheCredits) {
    OptionWorld o;
    Dialog* console = new Dialog(0);
    Dialog* credits = new Dialog(0);
    console->SetWidth(800);
    console->SetHeight(600);
    o.world.screens->screens[ScreenManager::kConsoleSlot] = console;
    o.world.screens->screens[ScreenManager::kGameEndSlot] = credits;
    o.world.screens->SetScreen(ScreenManager::kConsoleSlot);
    o.world.engine->turnQueue = new TurnQueue();
    o.world.engine->running = 0;
    o.world.gui->SetDialog(o.options);
    o.Click(330, 220);  // quit
    EXPECT_EQ(o.world.gui->GetDialog(), nullptr);
    EXPECT_EQ(o.world.gui->GetScreen(), nullptr);
    EXPECT_EQ(o.world.screens->currentIndex, ScreenManager::kGameEndSlot);
    EXPECT_EQ(o.world.screens->leaving, console);
    EXPECT_EQ(o.world.screens->incoming, credits);
    EXPECT_EQ(o.world.engine->turnQueue, nullptr);
    EXPECT_EQ(o.world.engine->running, 0);
    o.world.screens->Update();
    o.world.screens->Update();
    EXPECT_EQ(o.world.gui->GetScreen(), credits);
}

TEST(OptionScreen, DrawsImagesThenKnobsThenButtons) {
    OptionWorld o;
    o.world.gui->SetDialog(o.options);
    RecordingScreen target;
    o.options->Draw(&target, 3, 4);
    const std::vector<std::string> images = target.Lines("image");
    // Gives the index of the first matching line, or the size of the list when there is none. The
    // final comparison with the size therefore proves that the button face was drawn, and with it
    // the knob and the 10x10 image expected before it.
    auto at = [&](const std::string& line) {
        return std::find(images.begin(), images.end(), line) - images.begin();
    };
    // Image 1 (60 x 40) at dialog + origin, track 1 in two tiles, knob 1 at
    // its placed x, then button 9's face.
    EXPECT_EQ(at("image 60x40 at 103,54"), 0);
    // The 120 wide track is cut at 64: one tile of 64 at x 143 and the remaining 56 at x 207. All
    // points include the dialog's position and the origin passed to Draw, so x is 100 + 3 + 40.
    EXPECT_LT(at("image 64x10 at 143,94"), at("image 56x10 at 207,94"));
    EXPECT_LT(at("image 10x10 at 108,174"), at("image 20x14 at 242,92"));
    EXPECT_LT(at("image 20x14 at 242,92"), at("image 80x30 at 123,214"));
    EXPECT_LT(at("image 80x30 at 123,214"), static_cast<long>(images.size()));
}

// With the track present this press would set value 10. Without its picture the slider keeps 99,
// and drawing must still get through to the knobs.
TEST(OptionScreen, WithoutATrackTheSliderIsInert) {
    OptionLayout l;
    l.firstTrack = false;
    OptionWorld o(l);
    o.world.gui->SetDialog(o.options);
    o.world.gui->OnMouseDown(150, 95, 0);
    EXPECT_EQ(o.options->values[0], 99);
    RecordingScreen target;
    o.options->Draw(&target, 0, 0);
    EXPECT_FALSE(target.Lines("image 20x14").empty());
}

TEST(OptionScreen, RefusesLayoutsItCannotHold) {
    struct Case {
        const char* what;
        OptionLayout layout;
    } cases[] = {
        {"nine icons on a button", {9, true, true}},
        {"icon count 65535", {65535, true, true}},
        {"no knobs", {1, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The world is set up outside the try block, so an Error thrown while preparing the
        // fixture is not mistaken for the refusal. The screen lives on the stack here because its
        // constructor is expected to throw.
        ScreenWorld world;
        ScreenArchive archive;
        archive.Add("a-ui/option/option_script.bin", OptionTable(c.layout));
        archive.Install();
        try {
            OptionScreen screen;
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            // Too many icons and a table that ends early give the same message, which names the
            // script without its extension.
            EXPECT_STREQ(e.Message(), "Invalid data (a-ui/option/option_script)");
        }
    }
}

}  // namespace
