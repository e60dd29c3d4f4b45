// BattleStage: a small battle built in memory and started by the real Engine,
// for tests that drive the battle's members as the game does.
//
//   BattleStage stage(400, 300);                       // world pixels
//   stage.SetGround([](int x) { return 200; });        // top solid row per column
//   int a = stage.AddAvatar(100);                      // combatant 0 at x = 100
//   int b = stage.AddAvatar(300, 1, /*facesRight=*/false);
//   stage.Start();                                     // g_engine runs the battle
//   Avatar* first = stage.Avatar(a);                   // members: g_engine->bullets, ...
//
// The stage is one terrain picture (opaque where the ground is) over a one-tile
// background; its tables go into an archive in a temporary folder installed as
// g_resourceManager, with the stage catalogue loaded as g_gameData. The
// catalogues the battle reads ("e-data/bullet", "e-data/effect",
// "e-data/obstacle", the pillar tables, ...) are empty unless a test adds its
// own with AddBullets / AddTable / archive.Add before Start(); AddAbilities
// gives the battle an ability catalogue (installed as g_abilityManager). The
// battle's random
// generator is seeded from the virtual clock (on while the stage lives), so
// every run draws the same numbers; combatant k stands at the x asked for
// (Start places the terrain's start points so that the battle's shuffle puts
// them there), and falls to the ground as a new avatar does.
//
// The real image manager runs on a headless device (installed as
// g_imageManager while the stage lives), and a global generator in state 0
// stands in for the application's (g_random, unless one is installed). No
// avatar database or sound manager is installed: avatars have no sprites and
// no sound plays. Everything set up here is put back when the stage goes away.
#ifndef ZARKEL_TESTS_SUPPORT_BATTLE_STAGE_H
#define ZARKEL_TESTS_SUPPORT_BATTLE_STAGE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/avatars/ability_manager.h"
#include "game/battle/engine.h"
#include "game/data/battle_setup.h"
#include "library/random_generator.h"
#include "support/battle_tables.h"
#include "support/headless_images.h"
#include "support/temp_archive.h"

class Avatar;
class GameData;

class BattleStage {
public:
    static constexpr uint32_t kGroundColour = 0xFF806040u;

    // A stage of width x height world pixels, level ground from row height - 50.
    explicit BattleStage(int width = 400, int height = 300);
    BattleStage(const BattleStage&) = delete;
    BattleStage& operator=(const BattleStage&) = delete;
    ~BattleStage();

    // Column x is solid from row top(x) down (top(x) >= height: an empty column).
    void SetGround(const std::function<int(int)>& top);
    // Combatant of team `team` at x, with a plain profile (1000 hp, 100 mana,
    // attack and defence 100, climbs 60 degrees, no skills or items); returns
    // its index. Change its profile through Setup() before Start().
    int AddAvatar(int x, int team = 0, bool facesRight = true);
    // A plain combatant at (x, y): "Tester", 1000 hp, 100 mana, attack and
    // defence 100, climbs up to 60 degrees, no skills or items.
    static CombatantSetup PlainCombatant(int x, int y, bool facesRight, int team);
    CombatantSetup& Setup(int index) { return setup.combatants[index]; }
    // Computer controller kind (0-based) for combatant `index`; -1 by hand.
    void SetController(int index, int kind) { setup.aiIds[index] = kind + 1; }
    // A table under name + ".txt" / ".bin", replacing the stage's own.
    void AddTable(const std::string& name, const std::vector<TableValue>& values, DataForm form = DataForm::Text) {
        archive.AddTable(name, values, form);
    }

    // The bullet catalogues, replacing the stage's empty ones.
    void AddBullets(const BulletCatalogues& catalogues) { catalogues.WriteTo(archive.files); }
    // An ability catalogue of these rows, loaded by Start().
    void AddAbilities(const std::vector<AbilityRow>& rows) {
        WriteAbilityTables(archive.files, rows);
        withAbilities = true;
    }

    // Writes and installs the archive, loads the catalogue and starts the
    // battle on `engine`, installed as g_engine.
    void Start();
    // n battle frames with the given input (Engine::Update).
    void Frames(int n, int h = 0, int v = 0, int fire = 0) {
        for (int i = 0; i < n; ++i) engine.Update(h, v, fire);
    }
    // The combatant's avatar once started.
    ::Avatar* Avatar(int index) const;

    int width, height;
    std::vector<int> groundTop;  // per column, the first solid row
    BattleSetup setup;
    TempArchive archive;
    HeadlessImages headless;
    ImageManager& images = headless.images;
    LcgRandomGenerator looks;  // g_random's stand-in
    AbilityManager abilities;  // loaded when AddAbilities was called
    Engine engine;

private:
    void WriteStage(const int* startX);
    std::unique_ptr<GameData> data;
    GameData* previousData = nullptr;
    RandomGenerator* previousRandom = nullptr;
    AbilityManager* previousAbilities = nullptr;
    bool withAbilities = false;
    Engine* previousEngine = nullptr;
    bool clockTurnedOn = false;
};

#endif
