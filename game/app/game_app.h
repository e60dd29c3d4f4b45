// The application: the process-wide services in their creation order, the
// start-up that loads them, the battle that "test_init" describes, the main
// loop (one pass per 50 ms timer tick) and the release of everything in the
// reverse order. GameMain is the whole process behind WinMain: the
// single-instance guard, the window and the error box.
//
// Ownership: every service below is one object made by CreateGlobalObjects
// and deleted by DestroyGlobalObjects; each pointer is null before and after.
// Main thread only (the sound library runs its own threads behind
// SoundManagerEx).
#ifndef ZARKEL_GAME_APP_GAME_APP_H
#define ZARKEL_GAME_APP_GAME_APP_H

#include "library/win32/win32_game.h"

class Font;
class FontFactory;
class GraphicsDevice;
class Input;
struct InputEvent;
class RandomGenerator;
class SoundDevice;
class TiledImage;
class Timer;
class WaitableTimer;

class GameApp : public Win32Game {
public:
    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 600;
    static constexpr int kFramePeriodMs = 50;  // 20 passes per second
    static constexpr int kIconId = 101;
    static constexpr int kWindowFlags = 3;  // framed window, system cursor shown

    // Window "Zarkel", 800 x 600 client, icon 101, flags 3; nothing made yet.
    GameApp();
    // The window shell's destructor only; Release is not called here.
    ~GameApp() override;

    // The whole life of the game: Initialize, the battle, the main loop,
    // Release. An Error on the way releases everything made so far and is
    // thrown on to the caller.
    void Run() override;
    // Makes and loads every service, draws the loading frame and the logo,
    // starts the frame timer. Errors of the loaders are thrown on.
    void Initialize();
    // Releases and deletes every service; each step skips what was never
    // made, so it is safe after a failed Initialize and a second time.
    void Release();

    HWND GetWindow() const { return window; }

    WaitableTimer* frameTimer;  // owned, null until Initialize
    TiledImage* logo;           // 64 x 64 tiles in image group 1, null until loaded
};

// Constructs every service (g_app = app), then initialises graphics, input,
// sound, archive, font factory, random generator and timer in this order;
// their result codes are not tested.
void CreateGlobalObjects(GameApp* app);
// Shuts the library services down in reverse order of initialisation, deletes
// every service in reverse order of creation and nulls its pointer.
void DestroyGlobalObjects();
// Camera scroll direction 0..8 from the cursor near a screen edge (1 2 3 /
// 4 - 5 / 6 7 8 in reading order, 0 none).
int EdgeScrollDirection();
int EdgeScrollDirection(int x, int y);

// One input event of the main loop's drain: keys and single characters to
// the GUI; mouse motion moves the software cursor first, and every mouse event
// reaches the GUI at the cursor's position after the move. Two-character
// events, the wheel and unknown records are dropped.
void DispatchInputEvent(const InputEvent& e);
// The battle's held keys: h 1 Left, 2 Right (Left wins); v 1 Up, 2 Down (Up
// wins); fire 1 while Space is held.
void PollBattleKeys(Input* input, int* h, int* v, int* fire);

// The process behind WinMain: 1 when another instance holds the
// single-instance mutex (nothing shown), else 0, also after a failure, which
// is shown in the "ERROR" message box.
int GameMain();

// Process-wide services made by the application (the others are declared by
// the headers of their own modules: g_resourceManager, g_fontFactory,
// g_random, g_guiManager and the game's front ends, g_abilityManager,
// g_avatarDatabase, g_engine).
extern GameApp* g_app;
extern GraphicsDevice* g_graphicsDevice;
extern Input* g_inputDevice;
extern SoundDevice* g_soundDevice;
extern Timer* g_timer;
// The user-interface font ("Tahoma", 12), made by GameApp::Initialize.
extern Font* g_uiFont;

#endif
