// Fixtures of the HUD tests: an in-game console read from a small layout of
// known sizes and places, a 2D context that records every drawing call with
// the image it drew, and the battle the HUD reads (real avatars behind the
// Engine's member seam, a turn queue, an ability table with icons).
#ifndef ZARKEL_TESTS_HUD_HUD_FIXTURES_H
#define ZARKEL_TESTS_HUD_HUD_FIXTURES_H

#include <memory>
#include <string>
#include <vector>

#include "game/ability_manager.h"
#include "game/avatar.h"
#include "game/engine.h"
#include "game/engine_members.h"
#include "game/in_game_console.h"
#include "game/tiled_image.h"
#include "screens/screen_fixtures.h"

// One drawing call.
struct HudCall {
    std::string kind;  // "image", "region", "rotate", "scale", "line", "text"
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

    // The calls on `image`, or on any tile of `tiled`.
    std::vector<HudCall> On(Image* image) const;
    std::vector<HudCall> On(const TiledImage* tiled) const;
    std::vector<HudCall> Of(const std::string& kind) const;
    // Summed source width of the calls on `tiled` (a region drawn as tiles).
    int DrawnWidth(const TiledImage* tiled) const;

    std::vector<HudCall> calls;
};

// Binds the Engine's members to real avatars and records the minimap.
class HudMembers : public EngineMembers {
public:
    Avatar* AvatarListGet(AvatarList*, int i) override;
    int AvatarX(Avatar* a) override { return a->x; }
    int AvatarY(Avatar* a) override { return a->y; }
    int AvatarGetCurrentState(Avatar*) override { return 0; }
    int AvatarHp(Avatar* a) override { return a->hp; }
    int AvatarMaxHp(Avatar* a) override { return a->profile.maxHp; }
    int AvatarMana(Avatar* a) override { return a->mana; }
    int AvatarMaxMana(Avatar* a) override { return a->profile.maxMana; }
    int AvatarGetMovePoints(Avatar* a) override { return a->profile.movePoints; }
    const AvatarProfile* AvatarProfileOf(Avatar* a) override { return &a->profile; }
    Angle AvatarFacing(Avatar* a) override { return a->facing; }
    bool UiCanUseSkill(Engine*, int slot) override { return canSkill[slot]; }
    bool UiCanUseItem(Engine*, int slot) override { return canItem[slot]; }
    void TerrainDrawMinimap(Terrain*, Graphics2D*, int x, int y, int current, int) override {
        minimapCalls.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(current));
    }

    Avatar avatars[Engine::kMaxCombatants];
    int avatarCount = 0;
    bool canSkill[3] = {true, true, true};
    bool canItem[6] = {true, true, true, true, true, true};
    std::vector<std::string> minimapCalls;
};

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
    Avatar& Current() { return members.avatars[2]; }
    // One frame of the console on a fresh recording.
    HudScreen& Frame();
    // Layout point of item k on the screen.
    Point ItemAt(int item) const;

    ScreenWorld world;
    ScreenArchive archive;
    InGameConsole* console = nullptr;
    HudMembers members;
    std::unique_ptr<AbilityManager> abilities;
    std::unique_ptr<HudScreen> screen;

private:
    EngineMembers* previousMembers;
    AbilityManager* previousAbilities;
};

#endif
