/*
 * Creates the services, loads the game data, starts one battle and drives it from a timed loop
 * until the screens stop running or the window is asked to close. In a pass, queued input goes to
 * the GUI and the software cursor, the screens update, the battle advances if it is showing, and
 * the frame is drawn and presented. The parts talk through global service pointers, so creation
 * must come first and deletion last. Failures travel as exceptions: Run releases what was made and
 * throws on, and GameMain turns the exception into a message box.
 */
#include "game/app/game_app.h"

#include <new>

#include "game/avatars/ability_manager.h"
#include "game/avatars/avatar_database.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/animated_cursor.h"
#include "game/data/battle_setup.h"
#include "game/data/digit_images.h"
#include "game/data/game_data.h"
#include "game/data/image_manager.h"
#include "game/data/sound_manager_ex.h"
#include "game/data/tiled_image.h"
#include "game/screens/screen_layout.h"  // g_fontFactory, RegisterScreenMakers
#include "game/screens/screen_manager.h"
#include "library/error.h"
#include "library/graphics.h"
#include "library/gui_manager.h"
#include "library/input.h"
#include "library/pixel_format.h"
#include "library/random_generator.h"
#include "library/resource_manager.h"
#include "library/sound.h"
#include "library/text.h"
#include "library/win32/dx9_font.h"
#include "library/win32/dx9_graphics.h"
#include "library/win32/dx9_input.h"
#include "library/win32/timer.h"
#include "library/win32/win32_mutex.h"
#include "library/win32/win32_thread.h"

GameApp* g_app = nullptr;
GraphicsDevice* g_graphicsDevice = nullptr;
Input* g_inputDevice = nullptr;
SoundDevice* g_soundDevice = nullptr;
Timer* g_timer = nullptr;

namespace {

// Sound format 4: 44100 Hz, 16 bits, stereo.
constexpr int kPrimarySoundFormat = 4;
constexpr int kFullScreen = 1;
constexpr int kMaxVolume = 99;
// Text at a point: centred horizontally, placed by the font's ascent.
constexpr uint32 kLoadingTextFlags = 0x41;
constexpr int kLogoPixelFormat = 3;  // RGB565
constexpr int kWholeRunGroup = 1;
constexpr int kLogoTile = 64;

// Scan codes polled by the battle.
constexpr int kHeldLeft = kScanLeft;
constexpr int kHeldRight = kScanRight;
constexpr int kHeldUp = kScanUp;
constexpr int kHeldDown = kScanDown;
constexpr int kHeldFire = kScanSpace;

}  // namespace

void DispatchInputEvent(const InputEvent& e) {
    if (e.device == kInputKeyboard) {
        switch (e.type) {
            case kKeyPressed:
                g_guiManager->OnKeyDown(e.code);
                break;
            case kKeyReleased:
                g_guiManager->OnKeyUp(e.code);
                break;
            case kKeyOneChar:
                // Just the low byte is passed on: a code of 0x0141 arrives as 0x41.
                g_guiManager->OnChar(e.code & 0xFF);
                break;
            default:
                break;
        }
        return;
    }
    if (e.device != kInputMouse) return;
    switch (e.type) {
        case kMouseDown:
            // For button events the code names the button and the record's position is not
            // consulted. The position is that of g_cursor, so events must be handled in queue
            // order or a click lands where the cursor was before an earlier move.
            g_guiManager->OnMouseDown(g_cursor->x, g_cursor->y, e.code);
            break;
        case kMouseUp:
            g_guiManager->OnMouseUp(g_cursor->x, g_cursor->y, e.code);
            break;
        case kMouseMoveX:
            // For motion the code is a relative step along one axis. A diagonal move therefore
            // comes as two events and gives the GUI two OnMouseMove calls, the first with just one
            // axis changed.
            g_cursor->Move(e.code, 0);
            g_guiManager->OnMouseMove(g_cursor->x, g_cursor->y);
            break;
        case kMouseMoveY:
            g_cursor->Move(0, e.code);
            g_guiManager->OnMouseMove(g_cursor->x, g_cursor->y);
            break;
        default:
            break;
    }
}

void PollBattleKeys(Input* input, int* h, int* v, int* fire) {
    *h = input->ButtonPressed(kInputKeyboard, kHeldLeft) ? 1 : input->ButtonPressed(kInputKeyboard, kHeldRight) ? 2 : 0;
    *v = input->ButtonPressed(kInputKeyboard, kHeldUp) ? 1 : input->ButtonPressed(kInputKeyboard, kHeldDown) ? 2 : 0;
    *fire = input->ButtonPressed(kInputKeyboard, kHeldFire) ? 1 : 0;
}

namespace {

// While a computer controls the turn, held keys reach the battle as none.
void UpdateBattle() {
    int h, v, fire;
    PollBattleKeys(g_inputDevice, &h, &v, &fire);
    // Update still runs during the computer's turn, with zeros for the keys, so the battle keeps
    // advancing. Skipping the call would freeze that turn.
    if (g_engine->turnState == ComputerControl) {
        g_engine->Update(0, 0, 0);
    } else {
        g_engine->Update(h, v, fire);
    }
    // Edge scrolling is outside the turn test, so the player can move the camera while the
    // computer plays. Camera and minimap come after Update and work from this pass's battle state.
    g_engine->UpdateCamera(EdgeScrollDirection());
    g_engine->UpdateMinimap();
}

// Draws back to front: battle, screens, GUI, then the cursor, so the cursor is never hidden.
// Changing the order changes what covers what.
void RenderPass(bool inGame) {
    Graphics* screen = g_graphicsDevice->GetGraphics();
    if (inGame) g_engine->Draw(screen);
    g_screenManager->Render(screen);
    Graphics2D* g = screen->AcquireGraphics2D();
    // Without a 2D context the GUI is left out of this frame, but the cursor is still drawn and
    // the frame presented. The context is given back before the cursor is drawn on the same
    // surface.
    if (g != nullptr) {
        g_guiManager->Draw(g);
        screen->UnacquireGraphics2D();
    }
    g_cursor->Draw(screen);
    g_graphicsDevice->Flush();
    g_graphicsDevice->Present();
}

// Takes the pointer by reference so that the global itself becomes null, not a copy. Deleting null
// does nothing, so a repeated call is harmless.
template <typename T>
void DeleteAndClear(T*& p) {
    delete p;
    p = nullptr;
}

}  // namespace

// --- services ----------------------------------------------------------------

void CreateGlobalObjects(GameApp* app) {
    g_app = app;
    HWND window = app->GetWindow();
    // The typed pointer is kept because the font factory is built from the DX9 device, while
    // g_graphicsDevice has the general type.
    DX9GraphicsDevice* graphics = new DX9GraphicsDevice(window);
    g_graphicsDevice = graphics;
    g_inputDevice = new InputDevice(window);
    g_soundDevice = new SoundDevice();
    g_resourceManager = new ArchiveResourceManager("data");
    g_fontFactory = new DX9FontFactory(graphics);
    g_guiManager = new GuiManager();
    g_random = new LcgRandomGenerator();
    g_timer = new PerformanceTimer();
    g_imageManager = new ImageManager(g_graphicsDevice);
    g_cursor = new AnimatedCursor();
    g_soundManager = new SoundManagerEx(g_soundDevice);
    g_pixelFormatConverter = new PixelFormatConverter();
    g_abilityManager = new AbilityManager();
    g_avatarDatabase = new AvatarDatabase();
    g_digitImages = new DigitImages();
    g_gameData = new GameData();
    g_engine = new Engine();
    g_screenManager = new ScreenManager();

    // Initialisation begins when all the objects exist. If a constructor throws before this point,
    // the pointers not yet assigned are still null, and the null tests in DestroyGlobalObjects
    // skip them.
    g_graphicsDevice->Initialize(GameApp::kScreenWidth, GameApp::kScreenHeight, 16, kFullScreen);
    g_inputDevice->Initialize(0);
    g_soundDevice->Initialize(window, kPrimarySoundFormat);
    g_resourceManager->Open();
    g_fontFactory->Initialize();
    g_random->Initialize();
    g_timer->Initialize();
}

void DestroyGlobalObjects() {
    if (g_timer) g_timer->Release();
    if (g_random) g_random->Release();
    if (g_fontFactory) g_fontFactory->Release();
    if (g_resourceManager) g_resourceManager->Close();
    if (g_soundDevice) g_soundDevice->Release();
    if (g_inputDevice) g_inputDevice->Release();
    if (g_graphicsDevice) g_graphicsDevice->Release();

    // Deletion is a second pass, after all the shutdown calls above. Objects such as the image and
    // sound managers were built from a device pointer, so they go before the devices.
    DeleteAndClear(g_screenManager);
    DeleteAndClear(g_engine);
    DeleteAndClear(g_gameData);
    DeleteAndClear(g_digitImages);
    DeleteAndClear(g_avatarDatabase);
    DeleteAndClear(g_abilityManager);
    DeleteAndClear(g_pixelFormatConverter);
    DeleteAndClear(g_soundManager);
    DeleteAndClear(g_cursor);
    DeleteAndClear(g_imageManager);
    DeleteAndClear(g_timer);
    DeleteAndClear(g_random);
    DeleteAndClear(g_guiManager);
    DeleteAndClear(g_fontFactory);
    DeleteAndClear(g_resourceManager);
    DeleteAndClear(g_soundDevice);
    DeleteAndClear(g_inputDevice);
    DeleteAndClear(g_graphicsDevice);
}

// Each corner is an L-shaped zone, 80 pixels along the top or bottom edge and 60 along the side,
// 10 deep. Corners must be tested before the plain edges: (50, 5) gives 1, but would give 2 if the
// top edge came first. The bounds are strict, so x = 10 and x = 790 do not count as the side
// edges. The numbers assume an 800 x 600 screen and must change with it.
int EdgeScrollDirection(int x, int y) {
    if ((x < 80 && y < 10) || (x < 10 && y < 60)) return 1;
    if ((x < 80 && y > 590) || (x < 10 && y > 540)) return 6;
    if ((x > 720 && y < 10) || (x > 790 && y < 60)) return 3;
    if ((x > 720 && y > 590) || (x > 790 && y > 540)) return 8;
    if (x < 10) return 4;
    if (x > 790) return 5;
    if (y < 10) return 2;
    if (y > 590) return 7;
    return 0;
}

int EdgeScrollDirection() { return EdgeScrollDirection(g_cursor->x, g_cursor->y); }

// --- the application -----------------------------------------------------------

GameApp::GameApp()
    : Win32Game("Zarkel", kScreenWidth, kScreenHeight, kIconId, kWindowFlags), frameTimer(nullptr), logo(nullptr) {}

GameApp::~GameApp() {}

void GameApp::Initialize() {
    CreateGlobalObjects(this);
    g_uiFont = g_fontFactory->CreateFont("Tahoma", 12, 0);

    Graphics* screen = g_graphicsDevice->GetGraphics();
    Graphics2D* g = screen->AcquireGraphics2D();
    g->SetFont(g_uiFont);
    g->SetColor(0);
    g->Clear();
    g->SetColor(0xFFFFFF);
    // Shown before the image manager is set up and the tables are read, so the window has content
    // during the slow part. The anchor is the screen centre, (400, 300).
    g->DrawString("Loading...", Point{kScreenWidth / 2, kScreenHeight / 2}, kLoadingTextFlags);
    screen->UnacquireGraphics2D();
    g_graphicsDevice->Flush();
    g_graphicsDevice->Present();

    g_imageManager->SetUp();
    logo = g_imageManager->LoadTiledImage("tivrunquay_title", kLogoPixelFormat, kWholeRunGroup, kLogoTile, kLogoTile);
    // The logo replaces the loading text and stays up while the rest loads. CreateScreens has not
    // run yet, so the backdrop is what this Render has to show.
    g_screenManager->SetBackdrop(logo);
    g_screenManager->Render(screen);
    g_graphicsDevice->Flush();
    g_graphicsDevice->Present();

    g_cursor->Load();
    g_soundManager->Start();
    g_soundManager->SetMusicVolume(kMaxVolume);
    g_soundManager->SetSoundVolume(kMaxVolume);

    g_abilityManager->Load();
    g_avatarDatabase->LoadAll();
    g_digitImages->Load();
    g_gameData->Load();
    RegisterScreenMakers();
    // Comes after the makers are registered and the ability, avatar, digit and game tables are
    // loaded, so that screens can use them while being built.
    g_screenManager->CreateScreens();

    g_cursor->SetClip(0, 0, kScreenWidth, kScreenHeight);
    g_cursor->SetPosition(kScreenWidth / 2, kScreenHeight / 2);
    g_cursor->SetAcceleration(0);

    // Made last, so loading time does not run against the frame clock. Run waits on this timer at
    // the end of each pass.
    frameTimer = new WaitableTimer();
    frameTimer->Set(kFramePeriodMs, kFramePeriodMs);
}

void GameApp::Release() {
    if (frameTimer != nullptr) {
        frameTimer->Cancel();
        DeleteAndClear(frameTimer);
    }
    // Normally given back after the loop; here too after a failure, so that
    // the grid is not lost.
    if (logo != nullptr) {
        // The backdrop is detached before the image is given back; otherwise the screen manager
        // would keep a pointer to a released image.
        if (g_screenManager) g_screenManager->SetBackdrop(nullptr);
        if (g_imageManager) g_imageManager->ReleaseTiledImage(logo);
        logo = nullptr;
    }
    // Users go before what they use: the battle and screens first, then the data tables, then
    // sounds, cursor, images and the font.
    if (g_engine) g_engine->Release();
    if (g_screenManager) g_screenManager->DeleteScreens();
    if (g_gameData) g_gameData->Release();
    if (g_avatarDatabase) g_avatarDatabase->Release();
    if (g_abilityManager) g_abilityManager->Release();
    if (g_soundManager) g_soundManager->Release();
    if (g_cursor) g_cursor->Release();
    if (g_imageManager) g_imageManager->ReleaseAll();
    if (g_fontFactory) g_fontFactory->ReleaseFont(g_uiFont);
    g_uiFont = nullptr;
    // Must stay last, because the steps above reach their objects through the globals that this
    // call nulls.
    DestroyGlobalObjects();
}

void GameApp::Run() {
    try {
        Initialize();

        // The engine receives this local by address. It lives to the end of the try block, which
        // covers the whole loop and the normal Release.
        BattleSetup setup;
        ReadTestInit(&setup);
        g_engine->StartBattle(&setup);
        g_engine->SetViewOrigin(0, 0);
        g_engine->SetViewSize(kScreenWidth, kScreenHeight);
        g_engine->CenterOnCurrentAvatar();
        g_cursor->SetShape(0);
        g_screenManager->SetScreen(ScreenManager::kConsoleSlot);

        for (;;) {
            // Tested at the top of the pass, so a close request picked up by ProcessMessages ends
            // the loop after that pass has finished its wait.
            if (!g_screenManager->running || IsCloseRequested()) break;
            // The queue is emptied before anything updates, so the screens and the battle see all
            // the input that arrived since the last pass. A null event ends the drain early.
            while (g_inputDevice->HasMoreEvent()) {
                InputEvent* e = g_inputDevice->GetEvent();
                if (e == nullptr) break;
                DispatchInputEvent(*e);
            }
            g_screenManager->Update();
            // Read after the screens' Update, which may switch screens, and kept in a local so
            // that the battle is updated and drawn on the same answer within a pass.
            bool inGame = g_screenManager->IsInGame();
            if (inGame) UpdateBattle();
            RenderPass(inGame);
            ProcessMessages();
            // Blocks until the timer fires, which holds the loop to one pass per 50 ms period.
            // Input and window messages wait meanwhile.
            frameTimer->Wait(INFINITE);
        }

        g_screenManager->SetBackdrop(nullptr);
        g_imageManager->ReleaseTiledImage(logo);
        // Nulling the pointer makes Release skip its own logo step, so the image is not given back
        // twice.
        logo = nullptr;
        Release();
    } catch (Throwable&) {
        Release();
        // Rethrows the same object, so GameMain can still show its message, file and line.
        throw;
    }
}

// --- the process -----------------------------------------------------------------

namespace {

void ShowError(const chr* text) {
    // Raises the Win32 cursor display count, so that the system pointer can be seen over the box
    // if it had been hidden.
    ShowCursor(TRUE);
    MessageBoxA(nullptr, text, "ERROR", MB_ICONERROR);
}

}  // namespace

int GameMain() {
    Win32Mutex mutex("__TIVRUN__");
    if (!mutex.Create()) {
        mutex.Close();
        return 1;
    }
    GameApp* app = new GameApp();
    try {
        app->Create();
        // The inner try pairs Destroy with a Create that succeeded. If Create itself throws,
        // control goes straight to the outer handlers and Destroy is not called.
        try {
            app->Execute();
        } catch (Throwable&) {
            app->Destroy();
            throw;
        }
        app->Destroy();
    } catch (Throwable& e) {
        StringBuffer text(e.Message(), 128, 64);
        text.Append(" at ");
        text.Append(e.File());
        text.Append(":");
        text.AppendInt(e.Line());
        ShowError(text.Text());
    } catch (std::bad_alloc&) {
        ShowError("Memory Full");
    } catch (...) {
        ShowError("Unknown Error");
    }
    delete app;
    // Closed after the application is deleted, so a second instance cannot start while this one is
    // still shutting down.
    mutex.Close();
    return 0;
}
