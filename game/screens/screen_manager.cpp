/*
 * Keeps the screens in numbered slots and moves the game between them, either at once with
 * SetScreen or over several Update calls with SwitchTo. During a switch, Render draws the leaving
 * and incoming screens itself, because neither is then the GUI's screen layer. Update ends that by
 * dropping the leaving screen once closed and installing the incoming one once open.
 */
#include "game/screens/screen_manager.h"

#include <initializer_list>

#include "game/base/globals.h"
#include "game/data/tiled_image.h"
#include "library/graphics.h"
#include "library/gui_dialog.h"
#include "library/gui_manager.h"

ScreenManager::ScreenMaker ScreenManager::makers[ScreenManager::kSlots] = {};

namespace {

// Screens are Dialogs; a plain control counts as open while visible.
int StateOf(Control* screen) {
    Dialog* dialog = dynamic_cast<Dialog*>(screen);
    if (dialog != nullptr) return dialog->GetState();
    return screen->IsVisible() ? kDialogOpen : kDialogClosed;
}

}  // namespace

ScreenManager::ScreenManager()
    : screens(), leaving(nullptr), incoming(nullptr), current(nullptr), currentIndex(kNone), backdrop(nullptr),
      running(1) {}

void ScreenManager::CreateScreens() {
    // Old pointers are overwritten, not deleted, so existing screens must go through DeleteScreens
    // first.
    for (Control*& s : screens) s = nullptr;
    for (int slot : {kOptionSlot, kConsoleSlot, kGameEndSlot}) {
        if (makers[slot] != nullptr) screens[slot] = makers[slot]();
    }
}

void ScreenManager::DeleteScreens() {
    for (Control*& s : screens) {
        if (s == nullptr) continue;
        // The switch pointers only borrow from the slots, so they are cleared before the screen
        // they point to is deleted.
        if (leaving == s) leaving = nullptr;
        if (incoming == s) incoming = nullptr;
        if (current == s) current = nullptr;
        delete s;
        s = nullptr;
    }
}

Control* ScreenManager::GetScreen(int index) const {
    return index >= 0 && index < kSlots ? screens[index] : nullptr;
}

TiledImage* ScreenManager::SetBackdrop(TiledImage* image) {
    TiledImage* old = backdrop;
    backdrop = image;
    return old;
}

void ScreenManager::SetScreen(int index) {
    current = GetScreen(index);
    currentIndex = index;
    g_guiManager->SetScreen(current);
}

void ScreenManager::SwitchTo(Control* from, int index) {
    g_guiManager->CloseScreen();
    leaving = from;
    // The new screen counts as current at once, though the GUI gets it only later in Update. An
    // empty slot leaves incoming null, and nothing is installed.
    incoming = current = GetScreen(index);
    currentIndex = index;
}

void ScreenManager::Update() {
    if (leaving != nullptr && StateOf(leaving) == kDialogClosed) leaving = nullptr;
    if (incoming != nullptr) {
        if (StateOf(incoming) == kDialogOpen) {
            g_guiManager->SetScreen(incoming);
            incoming = nullptr;
        } else {
            // Asked again on each Update until the screen reports itself open; a later call then
            // installs it.
            incoming->SetVisible(1, 0);
        }
    }
}

void ScreenManager::Render(Graphics* target) {
    Graphics2D* g = target->AcquireGraphics2D();
    if (g == nullptr) return;
    // A picture 640 wide starts at x 80; one wider than 800 gets a negative start and is cut
    // equally on both sides.
    if (backdrop != nullptr) backdrop->Draw(g, (800 - backdrop->width) / 2, (600 - backdrop->height) / 2);
    if (leaving != nullptr) leaving->Draw(g, 0, 0);
    if (incoming != nullptr) incoming->Draw(g, 0, 0);
    target->UnacquireGraphics2D();
}
