/*
 * Builds a stage's tables in memory, installs them as an archive and starts the real engine on
 * them, so that a test can run a battle without the game's files. The constructor remembers the
 * global pointers and the destructor puts them back. Ground, combatants and tables have to be in
 * place before Start, which reads them all. With combatants present, Start begins the battle
 * twice: the first run reveals which start point each one receives, and the second runs on terrain
 * rewritten to match.
 */
#include "support/battle_stage.h"

#include <cstring>

#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/base/globals.h"
#include "game/data/game_data.h"
#include "platform_testing_clock.h"
#include "tools/zarkel_demo/demo_terrain.h"

namespace {

// The catalogue refers to the stage's files by these names and the archive stores them under the
// same names, so both must use the same constants.
const char kBackground[] = "9-stage/fixture_back";
const char kTerrain[] = "9-stage/fixture_terrain";
const char kWeather[] = "9-stage/fixture_weather";
const char kScript[] = "9-stage/fixture_script";
const char kBattle[] = "9-stage/fixture_battle";

TableValue U16(int v) { return TableValue::Number(TableSlot::U16, v); }

// One stage whose five files are the names above.
std::vector<TableValue> Catalogue() {
    std::vector<TableValue> v = {U16(0)};  // no list-1 entries
    for (const char* name : {kBackground, kTerrain, kWeather, kScript, kBattle}) {
        v.push_back(U16(1));
        v.push_back(TableValue::Text(name));
    }
    v.push_back(U16(1));
    v.push_back(TableValue::Text("Fixture"));
    for (int i = 0; i < 6; i++) v.push_back(U16(0));
    v.push_back(TableValue::Text("-"));
    return v;
}

}  // namespace

BattleStage::BattleStage(int w, int h) : width(w), height(h), groundTop(static_cast<size_t>(w), h - 50) {
    previousRandom = g_random;
    // A generator that is already installed stays in use; only a missing one is replaced.
    if (g_random == nullptr) g_random = &looks;
    previousAbilities = g_abilityManager;
    // Zeroed aiIds leave each combatant without a computer controller, since SetController stores
    // kind + 1.
    std::memset(&setup, 0, sizeof setup);
    setup.ownList = 1;
    previousEngine = g_engine;
    previousData = g_gameData;
}

BattleStage::~BattleStage() {
    // The battle is released while the globals still point at this stage's engine and data.
    engine.Release();
    g_engine = previousEngine;
    g_gameData = previousData;
    g_abilityManager = previousAbilities;
    g_random = previousRandom;
    // A clock that was already virtual before Start stays virtual.
    if (clockTurnedOn) PlatformTestingSetVirtualClock(FALSE);
}

void BattleStage::SetGround(const std::function<int(int)>& top) {
    for (int x = 0; x < width; ++x) groundTop[static_cast<size_t>(x)] = top(x);
}

CombatantSetup BattleStage::PlainCombatant(int x, int y, bool facesRight, int team) {
    CombatantSetup s;
    std::memset(&s, 0, sizeof s);
    s.x = x;
    s.y = y;
    s.facesRight = facesRight ? 1 : 0;
    std::strcpy(s.profile.name, "Tester");
    s.profile.team = team;
    s.profile.maxHp = 1000;
    s.profile.maxMana = 100;
    s.profile.attack = 100;
    s.profile.defence = 100;
    s.profile.climbAngle = 60;
    // The memset left 0 here, which would not mean an empty slot; -1 does.
    for (int32& id : s.profile.skills) id = -1;
    for (int32& id : s.profile.items) id = -1;
    return s;
}

int BattleStage::AddAvatar(int x, int team, bool facesRight) {
    int k = setup.count++;
    setup.combatants[k] = PlainCombatant(x, 0, facesRight, team);
    return k;
}

void BattleStage::WriteStage(const int* startX) {
    demo_terrain::TerrainFile t;
    t.worldWidth = width;
    t.worldHeight = height;
    for (int i = 0; i < 8; ++i) t.startX[i] = startX[i];
    t.Resize(width, height);
    // Paints each column from its top row to the bottom edge. With height 300 and top 250, rows
    // 250 to 299 become solid; a negative top counts as 0, and a top of 300 or more paints
    // nothing.
    for (int x = 0; x < width; ++x)
        for (int y = groundTop[static_cast<size_t>(x)] < 0 ? 0 : groundTop[static_cast<size_t>(x)]; y < height; ++y)
            t.argb[static_cast<size_t>(y) * width + x] = kGroundColour;
    archive.Add(std::string(kTerrain) + ".bin", demo_terrain::WriteTerrainFile(t));
}

void BattleStage::Start() {
    if (!PlatformTestingIsVirtualClock()) {
        PlatformTestingSetVirtualClock(TRUE);
        clockTurnedOn = true;
    }
    auto fill = [this](const std::string& name, const std::vector<TableValue>& values) {
        // Both extensions are checked because a test may have added its table in either form;
        // AddBullets, for one, writes e-data/bullet as binary.
        if (!archive.files.count(name + ".txt") && !archive.files.count(name + ".bin")) archive.AddTable(name, values);
    };
    fill("9-stage/stage", Catalogue());
    demo_terrain::BackgroundFile back;
    back.width = back.height = 1;
    back.pictures = {{0xFF000000u}};
    back.steps = {{0}};
    archive.Add(std::string(kBackground) + ".bin", demo_terrain::WriteBackgroundFile(back));
    fill(kWeather, {U16(1), TableValue{TableSlot::Image, 0, "-", nullptr, 64, 64, false}, U16(1), U16(0)});
    fill(kScript, {U16(0), U16(0), U16(0), U16(0), U16(0), U16(0), U16(0)});
    for (const char* name :
         {"e-data/bullet_animate", "e-data/bullet_movement", "e-data/bullet_particle", "e-data/bullet_processor",
          "e-data/bullet_sound", "e-data/bullet", "e-data/effect", "e-data/obstacle", "e-data/pillar_tornado",
          "e-data/pillar_thunder", "e-data/pillar_force"})
        fill(name, {U16(0)});
    // A first start with start point i at x = i shows where the battle's
    // shuffle puts each combatant; the second puts the asked x there. Without
    // combatants there is nothing to place, and the first start is the battle.
    int startX[8];
    for (int i = 0; i < 8; ++i) startX[i] = setup.count > 0 ? i : 0;
    WriteStage(startX);
    // The archive has to be installed before the ability and game data loads below, which read
    // from it.
    archive.Install();
    if (withAbilities) {
        abilities.Load();
        g_abilityManager = &abilities;
    }
    data = std::make_unique<GameData>();
    data->Load();
    g_gameData = data.get();
    g_engine = &engine;
    engine.StartBattle(&setup);
    if (setup.count == 0) return;
    int placed[8];
    for (int i = 0; i < 8; ++i) placed[i] = 0;
    // Avatar(k)->x is still a start point number here, as no frame has run. If combatants asking
    // for 100 and 300 land on points 1 and 0, placed becomes {300, 100, 0, ...}, and the same
    // shuffle then puts each at its own x.
    for (int k = 0; k < setup.count; ++k) {
        int point = Avatar(k)->x;
        placed[point] = setup.combatants[k].x;
    }
    // The first battle ends before the second begins, and the archive is installed again to carry
    // the rewritten terrain.
    engine.Release();
    WriteStage(placed);
    archive.Install();
    engine.StartBattle(&setup);
}

::Avatar* BattleStage::Avatar(int index) const { return engine.avatars ? engine.avatars->Get(index) : nullptr; }
