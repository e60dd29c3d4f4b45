// Fixtures of the HUD tests: an in-game console read from a small layout of
// known sizes and places, a 2D context that records every drawing call with
// the image it drew, and the battle the HUD reads (real avatars in the
// Engine's avatar list, a turn queue, a terrain for the minimap, an ability
// table with icons).
#ifndef ZARKEL_TESTS_HUD_HUD_FIXTURES_H
#define ZARKEL_TESTS_HUD_HUD_FIXTURES_H

#include <memory>
#include <string>
#include <vector>

#include "game/avatars/ability_manager.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine.h"
#include "game/data/tiled_image.h"
#include "game/screens/in_game_console.h"
#include "game/screens/screens/screen_fixtures.h"
#include "game/world/terrain.h"

// One drawing call.
struct HudCall {
    std::string kind;  // "image", "region", "rotate", "scale", "line", "text", "fill"
    Image* image = nullptr;
    Rect source;
    Point at;     // top-left, pivot point or line start
    Point to;     // line end
    Point pivot;  // rotate
    int degrees = 0;
    uint32_t flags = 0;
    uint32_t colour = 0;
    std::string text;
};

class HudScreen : public RecordingScreen {
public:
    void DrawLine(const Point& from, const Point& to) override;
    void DrawString(const chr* text, const Point& point, uint32 flags) override;
    void DrawImage(Image* image, const Point& at, uint32 flags) override;
    void DrawImage(Image* image, const Rect& source, const Point& at, uint32 flags) override;
    void DrawRotateImage(Image* image, const Rect& source, const Point& at, const Point& pivot, int degrees,
                         uint32 flags) override;
    void DrawScaleImage(Image* image, const Rect& source, const Rect& destination, uint32 flags) override;
    void FillRect(const Rect& rect) override;

    // The calls on `image`, or on any tile of `tiled`.
    std::vector<HudCall> On(Image* image) const;
    std::vector<HudCall> On(const TiledImage* tiled) const;
    std::vector<HudCall> Of(const std::string& kind) const;
    // Summed source width of the calls on `tiled` (a region drawn as tiles).
    int DrawnWidth(const TiledImage* tiled) const;

    std::vector<HudCall> calls;
};

// `count` plain avatars added to `list` by hand (no terrain needed): named
// "Unit<i>", team 0, 100 hp, 50 mana, 60 move points, no skills or items.
void AddUnits(AvatarList* list, int count);

// Console at (10, 20). Layout items (x, y, w x h), relative to the console:
//   2 wind left (400, 10, 64 x 8)   3 wind right (470, 10, 64 x 8)
//   5 panel (300, 500, 200 x 60)    6 hp (100, 530, 100 x 6)   7 mana (100, 540, 100 x 6)
//   13 power (260, 560, 160 x 14)   14 move (260, 545, 120 x 10)
//   15 mark pointer (0, 550, 10 x 10)   16 last pointer (0, 576, 10 x 10)
//   other items at (k, 2k), 8 x 8.
// HUD pictures: number_big 100 x 30 (cells of 10), number_small 60 x 20
// (cells of 6), dot 4 x 4, numbernew 60 x 20 (cells of 6), arrow 16 x 20.
class HudWorld {
public:
    static constexpr int kConsoleX = 10, kConsoleY = 20;

    HudWorld();
    ~HudWorld();
    // Combatant 2 of three (0, 1, 2) plays by hand in `state`; its avatar
    // stands at world (400, 300), the camera at (100, 50).
    void StartTurn(int state = HumanControl);
    Avatar& Current() { return *avatars.Get(2); }
    // The battle's terrain, 1000 x 800 world pixels, installed by the test.
    void InstallTerrain();
    // One frame of the console on a fresh recording.
    HudScreen& Frame();
    // Layout point of item k on the screen.
    Point ItemAt(int item) const;

    ScreenWorld world;
    ScreenArchive archive;
    InGameConsole* console = nullptr;
    AvatarList avatars;
    Terrain terrain;
    std::unique_ptr<AbilityManager> abilities;
    std::unique_ptr<HudScreen> screen;

private:
    AbilityManager* previousAbilities;
};

#endif
