/*
 * Builds the battle screen from its layout table, loads its pictures, and turns clicks, drags and
 * drawn frames into calls and changes on g_engine. OnShown stops the battle and starts the
 * opening; StepReadyGo counts that down as frames are drawn and then sets the engine running.
 * Button releases are sorted by id range in OnButtonReleased, while presses and drags of the mouse
 * end in PowerMark. Most handlers go through the global services and do nothing for one that is
 * null.
 */
#include "game/screens/in_game_console.h"

#include <initializer_list>

#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/image_manager.h"
#include "game/data/sound_manager_ex.h"
#include "game/data/tiled_image.h"
#include "game/screens/screen_manager.h"
#include "library/graphics.h"
#include "library/gui_manager.h"

namespace {

const chr kLayoutTable[] = "a-ui/in_game/console_script";

// HUD pictures: pixel format 0, image group 1, tiled ones in 64 x 64 tiles.
constexpr int kHudFormat = 0;
constexpr int kHudGroup = 1;
constexpr int kHudTile = 64;

// ReadLayout picks the slot function by this test, so the three must agree: an item sent to the
// wrong one would index an array with -1.
bool IsTiledItem(int item) { return item == 1 || item == 5 || item == 13 || item == 14; }

int TiledSlot(int item) {
    switch (item) {
        case 1: return 0;
        case 13: return 1;
        case 14: return 2;
        case 5: return 3;
    }
    return -1;
}

// Items 2-4 and 6-12 in that order.
int PlainSlot(int item) {
    if (item >= 2 && item <= 4) return item - 2;
    // Less 3, not 2, because tiled item 5 is skipped: item 6 gives 3, right after item 4's 2, and
    // item 12 gives 9, the last slot.
    if (item >= 6 && item <= 12) return item - 3;
    return -1;
}

}  // namespace

InGameConsole::InGameConsole()
    : Dialog(0), tiledItems(), plainItems(), buttons(), pointerItems(), itemPositions(), dragging(false),
      savedBackdrop(nullptr), numberBig(nullptr), numberSmall(nullptr), dot(nullptr), numberNew(nullptr),
      dotNew(nullptr), faceNormalShoot(nullptr), arrow(nullptr), anglePointer(nullptr), avatarRay(nullptr),
      radius3Degree(nullptr), wordReady(nullptr), wordGo(nullptr), readyGoState(kReady), readyGoCounter(kReadyFrames),
      text(nullptr, 64, 32), returnScreen(ScreenManager::kGameEndSlot) {
    // A constructor that throws does not get its own destructor run, so the catch must release
    // what was loaded. The initialisers above have nulled the pointers, so a partial load leaves
    // null and not garbage in the rest.
    try {
        ReadLayout();
        SetFocusListener(this);
        SetMouseListener(this);
        // Needs ReadLayout first, since GetButton's result is used without a null test.
        for (int id : {16, 17, 18, 21}) GetButton(id)->SetToggle(1);
        GetButton(kSkillButton0)->SetPressed(1);
        LoadHudImages();
        // Set after LoadHudImages, as the picture is null until then.
        GetButton(kSkillButton0)->SetBackground(faceNormalShoot);
    } catch (...) {
        ReleaseImages();  // the Panel destructor still deletes the buttons
        throw;
    }
}

// The reads must follow the table's order: rectangle, items 1 to 14, buttons 16 to 27, then items
// 15 and 16.
void InGameConsole::ReadLayout() {
    LayoutFile layout(kLayoutTable);
    layout.ReadRect(this);
    for (int item = 1; item <= 14; ++item) {
        LayoutPoint* at = &itemPositions[item - 1];
        if (IsTiledItem(item)) {
            tiledItems[TiledSlot(item)] = layout.ReadPlacedTiledImage(at);
        } else {
            plainItems[PlainSlot(item)] = layout.ReadPlacedImage(at);
        }
    }
    for (int i = 0; i < kButtonCount; ++i) buttons[i] = layout.ReadButton(kFirstButton + i, this, this);
    for (int i = 0; i < 2; ++i) pointerItems[i] = layout.ReadPlacedImage(&itemPositions[14 + i]);
}

void InGameConsole::LoadHudImages() {
    ImageManager* m = g_imageManager;
    if (m == nullptr) return;
    numberBig = m->LoadTiledImage("a-ui/in_game/number_big", kHudFormat, kHudGroup, kHudTile, kHudTile);
    numberSmall = m->LoadTiledImage("a-ui/in_game/number_small", kHudFormat, kHudGroup, kHudTile, kHudTile);
    dot = m->LoadImage("a-ui/in_game/dot", kHudFormat, kHudGroup);
    numberNew = m->LoadTiledImage("a-ui/in_game/numbernew", kHudFormat, kHudGroup, kHudTile, kHudTile);
    dotNew = m->LoadImage("a-ui/in_game/dotnew", kHudFormat, kHudGroup);
    faceNormalShoot = m->LoadImage("a-ui/in_game/face_normal_shoot", kHudFormat, kHudGroup);
    arrow = m->LoadImage("1-avatar_effect/10arrow", kHudFormat, kHudGroup);
    anglePointer = m->LoadImage("1-avatar_effect/10angle_pointer", kHudFormat, kHudGroup);
    avatarRay = m->LoadImage("1-avatar_effect/10avatar_ray", kHudFormat, kHudGroup);
    radius3Degree = m->LoadImage("1-avatar_effect/10radius3degree", kHudFormat, kHudGroup);
    wordReady = m->LoadTiledImage("b-wording/b0word_ready", kHudFormat, kHudGroup, kHudTile, kHudTile);
    wordGo = m->LoadTiledImage("b-wording/b0word_go", kHudFormat, kHudGroup, kHudTile, kHudTile);
}

// Works on the addresses of the members so that each can be nulled after its release, and a second
// call finds no stale pointer. savedBackdrop is left out because it is the ScreenManager's.
void InGameConsole::ReleaseImages() {
    TiledImage** owned[] = {&tiledItems[0], &tiledItems[1], &tiledItems[2], &tiledItems[3], &numberBig,
                            &numberSmall,   &numberNew,     &wordReady,     &wordGo};
    for (TiledImage** image : owned) {
        if (g_imageManager != nullptr) g_imageManager->ReleaseTiledImage(*image);
        *image = nullptr;
    }
}

InGameConsole::~InGameConsole() { ReleaseImages(); }

Control* InGameConsole::Make() { return new InGameConsole(); }

TiledImage* InGameConsole::TiledItem(int item) const {
    int slot = TiledSlot(item);
    return slot >= 0 ? tiledItems[slot] : nullptr;
}

Image* InGameConsole::PlainItem(int item) const {
    if (item == 15 || item == 16) return pointerItems[item - 15];
    int slot = PlainSlot(item);
    return slot >= 0 ? plainItems[slot] : nullptr;
}

Button* InGameConsole::GetButton(int id) const {
    return id >= kFirstButton && id < kFirstButton + kButtonCount ? buttons[id - kFirstButton] : nullptr;
}

// The head-up display is drawn in in_game_console_draw.cpp.
void InGameConsole::Draw(Graphics2D* g, int originX, int originY) { DrawHud(g, originX, originY); }

// Draws the word before counting, so READY shows for 70 calls and GO for the next 50; the 120th
// call sets the engine running, and later ones return at once.
void InGameConsole::StepReadyGo(Graphics2D* g) {
    if (readyGoState == kReadyGoDone) return;
    TiledImage* word = readyGoState == kReady ? wordReady : wordGo;
    if (word != nullptr) {
        int viewWidth = g_engine != nullptr ? g_engine->viewWidth : 800;
        int viewHeight = g_engine != nullptr ? g_engine->viewHeight : 600;
        // On an 800-wide view a word 256 wide starts at x 272 (400 - 128).
        word->Draw(g, viewWidth / 2 - word->width / 2, viewHeight / 2 - word->height / 2);
    }
    if (--readyGoCounter > 0) return;
    if (readyGoState == kReady) {
        readyGoState = kGo;
        readyGoCounter = kGoFrames;
    } else {
        readyGoState = kReadyGoDone;
        if (g_engine != nullptr) g_engine->running = 1;
    }
}

void InGameConsole::OnShown(Control*) {
    readyGoState = kReady;
    readyGoCounter = kReadyFrames;
    if (g_engine != nullptr) g_engine->running = 0;
    GetButton(kMinimapButton)->SetPressed(1);
    // SetBackdrop hands back the backdrop it replaces, and OnHidden restores it, so shows and
    // hides must come in pairs.
    if (g_screenManager != nullptr) savedBackdrop = g_screenManager->SetBackdrop(nullptr);
}

void InGameConsole::OnHidden(Control*) {
    if (g_screenManager != nullptr) g_screenManager->SetBackdrop(savedBackdrop);
    // Under 250 ms: one fade step of the sound manager.
    if (g_soundManager != nullptr) g_soundManager->StopMusic(-1);
}

void InGameConsole::OnButtonReleased(Button* button) {
    const int id = button->GetId();
    // Ids 16 to 18 become skill slots 0 to 2; further down, ids 22 to 27 become item slots 0 to 5.
    if (id >= kSkillButton0 && id < kPauseButton) {
        if (g_engine != nullptr) g_engine->UseSkillNow(id - kSkillButton0);
        // One choice: the other skill buttons let go.
        for (int other = kSkillButton0; other < kPauseButton; ++other) {
            if (other != id) GetButton(other)->SetPressed(0);
        }
        return;
    }
    if (id >= kItemButton0 && id <= kLastButton) {
        if (g_engine != nullptr) g_engine->UseItemNow(id - kItemButton0);
        return;
    }
    if (id == kPauseButton) {
        if (g_engine != nullptr) g_engine->running = 0;
        if (g_guiManager != nullptr && g_screenManager != nullptr) {
            Control* options = g_screenManager->GetScreen(ScreenManager::kOptionSlot);
            if (options != nullptr) g_guiManager->SetDialog(options);
        }
        return;
    }
    if (id == kPassButton && g_engine != nullptr) g_engine->PassTurn();
    // 21: the toggle's pressed flag is the minimap switch.
}

// Stores the mark as pixels from the gauge's left edge, not as a power value: with the edge at
// 200, a point at 260 gives 60. The range is 0 to width - 1, as the right and bottom edges are
// outside. Points off the gauge leave the old mark, as does a turn that is not a human's.
void InGameConsole::PowerMark(int px, int py) {
    Engine* e = g_engine;
    TiledImage* gauge = TiledItem(kPowerGaugeItem);
    if (e == nullptr || gauge == nullptr || !e->IsHumanTurn()) return;
    // Summed in 64 bits, so large coordinates cannot overflow.
    const int64 gx = static_cast<int64>(x) + itemPositions[kPowerGaugeItem - 1].x;
    const int64 gy = static_cast<int64>(y) + itemPositions[kPowerGaugeItem - 1].y;
    if (px < gx || px >= gx + gauge->width || py < gy || py >= gy + gauge->height) return;
    if (e->currentIndex < 0 || e->currentIndex >= Engine::kMaxCombatants) return;
    e->powerMark[e->currentIndex] = static_cast<int32>(px - gx);
}

void InGameConsole::OnMouseDown(Control*, int px, int py, int) {
    // Set even for a press outside the gauge, so a drag begun elsewhere takes effect once it
    // slides onto it.
    dragging = true;
    PowerMark(px, py);
}

void InGameConsole::OnMouseMove(Control*, int px, int py) {
    if (dragging) PowerMark(px, py);
}

void InGameConsole::OnMouseUp(Control*, int, int, int) { dragging = false; }

// Answers true when there is no manager or no console in the slot, so a caller waiting for the
// opening is not held up by a screen that does not exist.
bool IsConsoleReadyGoDone() {
    if (!g_screenManager) return true;
    InGameConsole* console = dynamic_cast<InGameConsole*>(g_screenManager->GetScreen(ScreenManager::kConsoleSlot));
    return console ? console->IsReadyGoDone() : true;
}
