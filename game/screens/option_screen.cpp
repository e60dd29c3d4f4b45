/*
 * Runs a dialog with three sliders and three buttons whose pictures and positions come from a
 * layout table. The constructor loads them, and OnShown turns the stored values into knob
 * positions each time the dialog appears. Mouse events go the other way: while dragging is set,
 * SliderRule turns the pointer position into a knob position and a value. The values reach the
 * sound manager and the cursor only when the OK button is released, so until then they are just
 * numbers held here.
 */
#include "game/screens/option_screen.h"

#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/animated_cursor.h"
#include "game/data/image_manager.h"
#include "game/data/sound_manager_ex.h"
#include "game/data/tiled_image.h"
#include "game/screens/in_game_console.h"
#include "game/screens/screen_manager.h"
#include "library/gui_manager.h"

namespace {

const chr kLayoutTable[] = "a-ui/option/option_script";

}  // namespace

OptionScreen::OptionScreen()
    : Dialog(0), images(), buttons(), knobs(), imagePositions(), knobPositions(), dragging(false), values() {
    // If the constructor throws, ~OptionScreen does not run, only the base destructors do, so
    // images loaded so far must be released here before rethrowing.
    try {
        ReadLayout();
    } catch (...) {
        ReleaseImages();  // the Panel destructor still deletes the buttons
        throw;
    }
    // The dialog listens to itself; without these calls OnShown and the mouse handlers would not
    // be reached.
    SetFocusListener(this);
    SetKeyListener(this);
    SetMouseListener(this);
    // Sliders start at 99, the highest value a drag can give.
    for (int32& v : values) v = kMaxValue;
}

// The reads must follow the order of records in the table: rectangle, images, buttons, knobs.
// Button ids count up from kOkButton, so the three records must be OK, Cancel and quit for ids 9,
// 10 and 11.
void OptionScreen::ReadLayout() {
    LayoutFile layout(kLayoutTable);
    layout.ReadRect(this);
    for (int i = 0; i < kImageCount; ++i) images[i] = layout.ReadPlacedTiledImage(&imagePositions[i]);
    for (int i = 0; i < 3; ++i) buttons[i] = layout.ReadButton(kOkButton + i, this, this);
    for (int i = 0; i < kSliderCount; ++i) knobs[i] = layout.ReadPlacedTiledImage(&knobPositions[i]);
}

// Runs from both the destructor and the failed constructor. Each pointer is nulled, so no image is
// given back twice; without an image manager the pointers are only dropped.
void OptionScreen::ReleaseImages() {
    for (TiledImage*& image : images) {
        if (g_imageManager != nullptr) g_imageManager->ReleaseTiledImage(image);
        image = nullptr;
    }
    for (TiledImage*& knob : knobs) {
        if (g_imageManager != nullptr) g_imageManager->ReleaseTiledImage(knob);
        knob = nullptr;
    }
}

OptionScreen::~OptionScreen() { ReleaseImages(); }

Control* OptionScreen::Make() { return new OptionScreen(); }

void OptionScreen::Draw(Graphics2D* g, int originX, int originY) {
    const int bx = x + originX, by = y + originY;
    for (int i = 0; i < kImageCount; ++i) {
        if (images[i] != nullptr) images[i]->Draw(g, bx + imagePositions[i].x, by + imagePositions[i].y);
    }
    for (int i = 0; i < kSliderCount; ++i) {
        if (knobs[i] != nullptr) knobs[i]->Draw(g, bx + knobPositions[i].x, by + knobPositions[i].y);
    }
    // Panel::Draw gets the caller's origin, not bx and by, and runs last so that the buttons lie
    // over the images and knobs.
    Panel::Draw(g, originX, originY);
}

void OptionScreen::OnShown(Control*) {
    for (int k = 0; k < kSliderCount; ++k) {
        const TiledImage* track = images[k + kFirstTrack];
        if (track == nullptr || knobs[k] == nullptr) continue;
        // The knob's left edge can move by track width less knob width. With a track of 210, a
        // knob of 10 and a value of 50, travel is 200 and the knob sits 100 pixels right of the
        // track's left edge.
        int64 travel = static_cast<int64>(track->width) - knobs[k]->width;
        knobPositions[k].x = static_cast<int32>(imagePositions[k + kFirstTrack].x + travel * values[k] / 100);
    }
}

bool OptionScreen::SliderHit(int k, int px, int py) const {
    const TiledImage* track = images[k + kFirstTrack];
    if (track == nullptr || knobs[k] == nullptr) return false;
    const int64 left = static_cast<int64>(x) + imagePositions[k + kFirstTrack].x;
    const int64 top = static_cast<int64>(y) + imagePositions[k + kFirstTrack].y;
    // The right bound is exclusive and stops one knob width short of the track's end, which keeps
    // the value below 100. A knob as wide as its track leaves no hit area.
    const int64 right = left + track->width - knobs[k]->width;
    return px >= left && px < right && py >= top && py < top + track->height;
}

// Inverse of OnShown. With the dialog at x 50, a track at 100 and a travel of 200, a pointer at
// 250 puts the knob at 200 and gives 100 * 100 / 200 = 50. The last pixel, offset 199, gives 99
// because the division rounds down. A point outside the tracks changes nothing.
void OptionScreen::SliderRule(int px, int py) {
    for (int k = 0; k < kSliderCount; ++k) {
        if (!SliderHit(k, px, py)) continue;
        // A hit means tw - kw > 0, so the division is safe.
        const int64 travel = static_cast<int64>(images[k + kFirstTrack]->width) - knobs[k]->width;
        knobPositions[k].x = px - x;
        values[k] = static_cast<int32>((static_cast<int64>(px) - x - imagePositions[k + kFirstTrack].x) * 100 / travel);
        return;
    }
}

void OptionScreen::OnMouseDown(Control*, int px, int py, int) {
    dragging = true;
    SliderRule(px, py);
}

void OptionScreen::OnMouseMove(Control*, int px, int py) {
    // A drag is not tied to the slider it began on: whichever track is under the pointer takes the
    // move.
    if (dragging) SliderRule(px, py);
}

void OptionScreen::OnMouseUp(Control*, int, int, int) { dragging = false; }

void OptionScreen::OnButtonReleased(Button* button) {
    switch (button->GetId()) {
        case kOkButton:
            if (g_soundManager != nullptr) {
                g_soundManager->SetSoundVolume(values[kSoundVolume]);
                g_soundManager->SetMusicVolume(values[kMusicVolume]);
            }
            if (g_cursor != nullptr) g_cursor->SetSpeed(values[kCursorSpeed]);
            [[fallthrough]];
        case kCancelButton:
            if (g_guiManager != nullptr) g_guiManager->CloseDialog();
            if (g_engine != nullptr) g_engine->running = 1;
            break;
        case kQuitButton: {
            if (g_guiManager != nullptr) g_guiManager->CloseDialog();
            if (g_screenManager != nullptr) {
                Control* console = g_screenManager->GetScreen(ScreenManager::kConsoleSlot);
                InGameConsole* c = dynamic_cast<InGameConsole*>(console);
                // The console's returnScreen chooses the next slot; if that slot holds no
                // InGameConsole, the game end screen is used.
                int target = c != nullptr ? c->returnScreen : ScreenManager::kGameEndSlot;
                g_screenManager->SwitchTo(console, target);
            }
            if (g_engine != nullptr) g_engine->Release();
            break;
        }
        default:
            break;
    }
}
