// A recording stand-in for the battle's members: every member is a small
// token object, every call is written to a log as one line ("TerrainLoad 3"),
// and the avatars are plain records whose state the tests set.
#ifndef ZARKEL_TESTS_ENGINE_FAKE_MEMBERS_H
#define ZARKEL_TESTS_ENGINE_FAKE_MEMBERS_H

#include <string>
#include <vector>

#include "game/engine.h"
#include "game/engine_members.h"

// The engine sees these records only as Avatar pointers, which Of casts back. They must never be
// used as real Avatar objects, since the layout here has nothing to do with that type.
struct FakeAvatar {
    int x = 0, y = 0;
    int state = 0;  // public state
    int hp = 100, maxHp = 100, mana = 0, maxMana = 0;
    int movePoints = 0;
    int stun = 0, freeze = 0;
    int turnDelay = 100;
    // Counters raised by AvatarWalkStep and AvatarFace. Nothing resets them, so a test that reuses
    // the fake for a second battle has to clear them itself.
    int walkSteps = 0, faces = 0;
    bool lastFacedLeft = false;
    // Set to false to make AvatarWalkStep refuse, as if the way were blocked.
    bool walkable = true;
    Angle facing{0};
    AvatarProfile profile{};
};

// One recorded shot. The angle is the raw number taken out of Angle, so it can be compared as a
// plain int.
struct FireCall {
    int power, angle, delay;
};

// Construct it before the engine code that uses the global, and keep it alive until that code is
// done: every pointer it hands out lies inside this object. Actions mostly go to the log, while
// plain getters answer silently from the public fields, which a test may change at any moment
// between calls.
class FakeMembers : public EngineMembers {
public:
    FakeMembers();
    ~FakeMembers() override;

    // Lines of the log that start with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix) const;
    bool Called(const std::string& line) const;
    // Index in the log of the first line equal to `line`, -1 when absent.
    int IndexOf(const std::string& line) const;

    // Grows until the test clears it. Tests that run several battles clear it between them so that
    // earlier lines are not counted again.
    std::vector<std::string> log;
    // When false, every New method returns null, which lets a test see how the caller copes with
    // members that could not be made.
    bool makeMembers = true;
    // Records exist for all eight places from the start, so a test can prepare them early;
    // AvatarListCreate later overwrites position and team of the places in use.
    FakeAvatar avatars[8];
    int avatarCount = 0;  // set by AvatarListCreate from the list's count
    // Copy of the list last given to AvatarListCreate, with the fields that the avatar records do
    // not take over, such as equipment and facing.
    CombatantList created{};
    int worldWidth = 3000, worldHeight = 1200;
    // Each place has its own x and y, so a mixed-up index shows in the result: place 2 starts at
    // 300, 30.
    int32_t startX[8] = {100, 200, 300, 400, 500, 600, 700, 800};
    int32_t startY[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    // Returned by BulletsLiveCount. No call changes it, so a test sets it above 0 to keep bullets
    // in flight and back to 0 to end them.
    int liveBullets = 0;
    bool readyGoDone = true;
    int aiKindsWithController = -1;  // CreateAi gives a controller for kind < this; -1 any
    // Shots in the order Fire received them. Clearing the log does not clear this list.
    std::vector<FireCall> fires;
    int abilityType[16] = {0};

    AvatarList* NewAvatarList() override;
    BulletManager* NewBulletManager() override;
    WeatherController* NewWeatherController() override;
    StageScript* NewStageScript() override;
    ObstacleManager* NewObstacleManager() override;
    EffectManager* NewEffectManager() override;
    PillarManager* NewPillarManager() override;
    Terrain* NewTerrain() override;
    AiList* NewAiList() override;
    // Deleting only writes a line. The tokens are parts of this object, so there is nothing to
    // free, and the pointer is not checked.
    void Delete(AvatarList*) override { log.push_back("Delete AvatarList"); }
    void Delete(BulletManager*) override { log.push_back("Delete BulletManager"); }
    void Delete(WeatherController*) override { log.push_back("Delete WeatherController"); }
    void Delete(StageScript*) override { log.push_back("Delete StageScript"); }
    void Delete(ObstacleManager*) override { log.push_back("Delete ObstacleManager"); }
    void Delete(EffectManager*) override { log.push_back("Delete EffectManager"); }
    void Delete(PillarManager*) override { log.push_back("Delete PillarManager"); }
    void Delete(Terrain*) override { log.push_back("Delete Terrain"); }
    void Delete(AiList*) override { log.push_back("Delete AiList"); }
    void Delete(AiController* c) override;

    void AvatarListCreate(AvatarList*, const CombatantList* list) override;
    int AvatarListCount(AvatarList*) override { return avatarCount; }
    Avatar* AvatarListGet(AvatarList*, int i) override;
    void AvatarListSetWorldSize(AvatarList*, int w, int h) override;
    void AvatarListSetViewportPosition(AvatarList*, int x, int y) override;
    void AvatarListSetViewportSize(AvatarList*, int w, int h) override;
    void AvatarListSetScroll(AvatarList*, int x, int y) override;
    void AvatarListUpdateAll(AvatarList*) override { log.push_back("AvatarListUpdateAll"); }
    void AvatarListDrawAll(AvatarList*, Graphics*, int team) override;
    void AvatarListClear(AvatarList*) override { log.push_back("AvatarListClear"); }

    // Valid only for pointers from AvatarListGet, which are FakeAvatar addresses under another
    // type. Null is not handled, so callers must have a real avatar.
    static FakeAvatar* Of(Avatar* a) { return reinterpret_cast<FakeAvatar*>(a); }
    int AvatarX(Avatar* a) override { return Of(a)->x; }
    int AvatarY(Avatar* a) override { return Of(a)->y; }
    int AvatarGetCurrentState(Avatar* a) override { return Of(a)->state; }
    int AvatarHp(Avatar* a) override { return Of(a)->hp; }
    int AvatarMaxHp(Avatar* a) override { return Of(a)->maxHp; }
    int AvatarMana(Avatar* a) override { return Of(a)->mana; }
    int AvatarMaxMana(Avatar* a) override { return Of(a)->maxMana; }
    int AvatarGetMovePoints(Avatar* a) override { return Of(a)->movePoints; }
    // Points into the record itself, so a later change by the test is visible through a pointer
    // the engine already holds.
    const AvatarProfile* AvatarProfileOf(Avatar* a) override { return &Of(a)->profile; }
    Angle AvatarFacing(Avatar* a) override { return Of(a)->facing; }
    bool AvatarWalkStep(Avatar* a, bool left) override;
    void AvatarFace(Avatar* a, bool left) override;
    int AvatarHasStatus(Avatar* a, int status) override;
    // A fixed amount for every avatar, so the expected mana after a turn is easy to work out: 20
    // becomes 27 once it is restored.
    int AvatarGetManaRegen(Avatar*) override { return 7; }
    // Adds without capping at maxMana, so the full amount asked for stays visible in the record.
    void AvatarRestoreMana(Avatar* a, int n) override { Of(a)->mana += n; }
    void AvatarEndTurn(Avatar*) override { log.push_back("AvatarEndTurn"); }
    void AvatarSettle(Avatar*) override { log.push_back("AvatarSettle"); }
    int AvatarGetTurnDelay(Avatar* a) override { return Of(a)->turnDelay; }

    void TerrainLoad(Terrain*, int stage) override { log.push_back("TerrainLoad " + std::to_string(stage)); }
    void TerrainRelease(Terrain*) override { log.push_back("TerrainRelease"); }
    int TerrainWidth(Terrain*) override { return worldWidth; }
    int TerrainHeight(Terrain*) override { return worldHeight; }
    void TerrainStartPoints(Terrain*, int32* x, int32* y) override;
    void TerrainAdvanceBackground(Terrain*) override { log.push_back("TerrainAdvanceBackground"); }
    void TerrainDrawBackground(Terrain*, Graphics*) override { log.push_back("TerrainDrawBackground"); }
    void TerrainDrawTerrain(Terrain*, Graphics*) override { log.push_back("TerrainDrawTerrain"); }
    void TerrainSetViewOrigin(Terrain*, int x, int y) override;
    void TerrainSetViewSize(Terrain*, int w, int h) override;
    void TerrainSetCamera(Terrain*, int x, int y) override;
    void TerrainUpdateMinimap(Terrain*) override { log.push_back("TerrainUpdateMinimap"); }
    void TerrainDrawMinimap(Terrain*, Graphics2D*, int x, int y, int current, int flag) override;

    void WeatherBuild(WeatherController*, int stage) override {
        log.push_back("WeatherBuild " + std::to_string(stage));
    }
    void WeatherUpdate(WeatherController*) override { log.push_back("WeatherUpdate"); }
    void WeatherDraw(WeatherController*, Graphics*, int layer) override;
    void WeatherClear(WeatherController*) override { log.push_back("WeatherClear"); }
    int WeatherMode(WeatherController*) override { return weatherMode; }
    int weatherMode = 0;

    void StageScriptLoad(StageScript*, int stage) override;
    void StageScriptReset(StageScript*) override { log.push_back("StageScriptReset"); }
    void StageScriptEndOfTurnStep(StageScript*) override { log.push_back("StageScriptEndOfTurnStep"); }

    void BulletsLoad(BulletManager*) override { log.push_back("BulletsLoad"); }
    void BulletsUpdateAll(BulletManager*) override { log.push_back("BulletsUpdateAll"); }
    void BulletsDrawAll(BulletManager*, Graphics*) override { log.push_back("BulletsDrawAll"); }
    void BulletsClear(BulletManager*) override { log.push_back("BulletsClear"); }
    int BulletsLiveCount(BulletManager*) override { return liveBullets; }

    void ObstaclesLoad(ObstacleManager*) override { log.push_back("ObstaclesLoad"); }
    void ObstaclesUpdate(ObstacleManager*) override { log.push_back("ObstaclesUpdate"); }
    void ObstaclesDraw(ObstacleManager*, Graphics*) override { log.push_back("ObstaclesDraw"); }
    void ObstaclesClear(ObstacleManager*) override { log.push_back("ObstaclesClear"); }
    void ObstaclesTurnStep(ObstacleManager*) override { log.push_back("ObstaclesTurnStep"); }

    void EffectsLoad(EffectManager*) override { log.push_back("EffectsLoad"); }
    void EffectsUpdate(EffectManager*) override { log.push_back("EffectsUpdate"); }
    void EffectsDraw(EffectManager*, Graphics*, int layer) override;
    void EffectsClear(EffectManager*) override { log.push_back("EffectsClear"); }

    void PillarsLoad(PillarManager*) override { log.push_back("PillarsLoad"); }
    void PillarsUpdate(PillarManager*) override { log.push_back("PillarsUpdate"); }
    void PillarsDraw(PillarManager*, Graphics*) override { log.push_back("PillarsDraw"); }
    void PillarsClear(PillarManager*) override { log.push_back("PillarsClear"); }
    void PillarsMarkTurnEnded(PillarManager*) override { log.push_back("PillarsMarkTurnEnded"); }

    AiController* CreateAi(int kind, int combatant) override;
    void AiAttach(AiController* c, Avatar* a) override;
    void AiShutdown(AiController* c) override;
    // The line carries no controller number, so it shows how often and when a controller ran, but
    // not which one.
    void AiRun(AiController*) override { log.push_back("AiRun"); }
    void AiListReset(AiList*) override { log.push_back("AiListReset"); }
    void AiListAdd(AiList*, AiController* c) override;
    void AiListClear(AiList*) override { log.push_back("AiListClear"); }

    bool GetProfile(int record, AvatarProfile* out) override;
    bool GetEquipment(int record, int32* out) override;

    // Ids outside the table of 16 read as type 0, the same as an entry the test never set.
    int AbilityGetType(int id) override { return id >= 0 && id < 16 ? abilityType[id] : 0; }
    void AbilityApply(int id, Avatar*) override { log.push_back("AbilityApply " + std::to_string(id)); }
    bool IsReadyGoDone() override { return readyGoDone; }
    void SwitchToCredits() override { log.push_back("SwitchToCredits"); }
    // The draw is chosen by the test through globalDraw and reduced to the range 0 to n - 1: with
    // globalDraw 10 and n 4 the result is 2. A zero n answers 0, since the remainder by zero is
    // undefined. Repeated calls give the same number.
    uint32 GlobalRandomNext(uint32 n) override { return n ? globalDraw % n : 0; }
    uint32 globalDraw = 0;

    void UseSkill(Engine*, int slot, int delay) override;
    void Fire(Engine* e, int power, Angle angle, int delay) override;

    // Index of a controller token, -1 when the pointer is none of them.
    int ControllerIndex(AiController* c) const;
    int CombatantOf(Avatar* a) const;

private:
    // Only the addresses matter. The bytes are never read or written, so they need no initial
    // value.
    char tokens[9];  // one byte per member kind
    // Indexed by combatant, which gives each combatant a distinct controller address.
    char controllerTokens[8];
    // The members that were global before this object, not owned here.
    EngineMembers* previous;
};

#endif
