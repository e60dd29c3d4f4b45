// The operations the Engine calls on its battle members (avatars, bullets,
// weather, stage script, obstacles, effects, pillars, terrain, computer
// opponents) and on the services the turn machine consults.
//
// The Engine reaches those members only through g_engineMembers, so that its
// sequencing stands on its own: the base class below does nothing, makes no
// member (every New* returns null, and the Engine skips a null member) and
// answers every query with "nothing there". A binding that derives from it
// forwards each operation to the real class; tests install recording
// bindings.
#ifndef ZARKEL_GAME_ENGINE_MEMBERS_H
#define ZARKEL_GAME_ENGINE_MEMBERS_H

#include "game/angle.h"
#include "game/avatar_list.h"  // CombatantList
#include "game/battle_setup.h"
#include "library/types.h"

class AiController;
class AiList;
class Avatar;
class AvatarList;
class BulletManager;
class EffectManager;
class Engine;
class Graphics;
class Graphics2D;
class ObstacleManager;
class PillarManager;
class StageScript;
class Terrain;
class WeatherController;

class EngineMembers {
public:
    virtual ~EngineMembers() {}

    // --- creation and deletion (delete ignores null) -------------------------
    virtual AvatarList* NewAvatarList() { return nullptr; }
    virtual BulletManager* NewBulletManager() { return nullptr; }
    virtual WeatherController* NewWeatherController() { return nullptr; }
    virtual StageScript* NewStageScript() { return nullptr; }
    virtual ObstacleManager* NewObstacleManager() { return nullptr; }
    virtual EffectManager* NewEffectManager() { return nullptr; }
    virtual PillarManager* NewPillarManager() { return nullptr; }
    virtual Terrain* NewTerrain() { return nullptr; }
    virtual AiList* NewAiList() { return nullptr; }
    virtual void Delete(AvatarList*) {}
    virtual void Delete(BulletManager*) {}
    virtual void Delete(WeatherController*) {}
    virtual void Delete(StageScript*) {}
    virtual void Delete(ObstacleManager*) {}
    virtual void Delete(EffectManager*) {}
    virtual void Delete(PillarManager*) {}
    virtual void Delete(Terrain*) {}
    virtual void Delete(AiList*) {}
    virtual void Delete(AiController*) {}

    // --- avatar list ----------------------------------------------------------
    virtual void AvatarListCreate(AvatarList*, const CombatantList*) {}
    virtual int AvatarListCount(AvatarList*) { return 0; }
    virtual Avatar* AvatarListGet(AvatarList*, int) { return nullptr; }
    virtual void AvatarListSetWorldSize(AvatarList*, int, int) {}
    virtual void AvatarListSetViewportPosition(AvatarList*, int, int) {}
    virtual void AvatarListSetViewportSize(AvatarList*, int, int) {}
    virtual void AvatarListSetScroll(AvatarList*, int, int) {}
    virtual void AvatarListUpdateAll(AvatarList*) {}
    virtual void AvatarListDrawAll(AvatarList*, Graphics*, int /*team, -1 all*/) {}
    virtual void AvatarListClear(AvatarList*) {}

    // --- one avatar (never called with null) ---------------------------------
    virtual int AvatarX(Avatar*) { return 0; }  // world pixels
    virtual int AvatarY(Avatar*) { return 0; }
    virtual int AvatarGetCurrentState(Avatar*) { return 0; }  // public state 0..8
    virtual int AvatarHp(Avatar*) { return 0; }
    virtual int AvatarMaxHp(Avatar*) { return 0; }
    virtual int AvatarMana(Avatar*) { return 0; }
    virtual int AvatarMaxMana(Avatar*) { return 0; }
    virtual int AvatarGetMovePoints(Avatar*) { return 0; }  // per turn, with buffs
    virtual const AvatarProfile* AvatarProfileOf(Avatar*) { return nullptr; }
    virtual Angle AvatarFacing(Avatar*) { return Angle(0); }
    virtual bool AvatarWalkStep(Avatar*, bool /*left*/) { return false; }
    virtual void AvatarFace(Avatar*, bool /*left*/) {}
    virtual int AvatarHasStatus(Avatar*, int) { return 0; }
    virtual int AvatarGetManaRegen(Avatar*) { return 0; }
    virtual void AvatarRestoreMana(Avatar*, int) {}
    virtual void AvatarEndTurn(Avatar*) {}
    virtual void AvatarSettle(Avatar*) {}
    virtual int AvatarGetTurnDelay(Avatar*) { return 0; }
    // Skills, items, firing and ability effects.
    virtual void AvatarStartCast(Avatar*) {}
    virtual void AvatarStartAttack(Avatar*, int /*shots of the volley*/) {}
    virtual void AvatarSpendMana(Avatar*, int) {}
    virtual void AvatarClearItem(Avatar*, int /*slot 0..5*/) {}  // the slot becomes -1
    virtual void AvatarRestoreHp(Avatar*, int) {}
    virtual void AvatarSetBuff(Avatar*, int /*kind*/, int /*value*/, int /*turns*/) {}
    virtual void AvatarSetStatus(Avatar*, int /*status*/, int /*chance*/, int /*turns*/) {}
    // The first team-mate of the avatar; null when it has none.
    virtual Avatar* AvatarListFindAlly(AvatarList*, Avatar*) { return nullptr; }

    // --- avatar database: the record's profile and equipment; false when the
    // record does not exist ---------------------------------------------------
    virtual bool GetProfile(int, AvatarProfile*) { return false; }
    virtual bool GetEquipment(int, int32* /*[11]*/) { return false; }

    // --- terrain ---------------------------------------------------------------
    virtual void TerrainLoad(Terrain*, int /*stage*/) {}
    virtual void TerrainRelease(Terrain*) {}
    virtual int TerrainWidth(Terrain*) { return 0; }
    virtual int TerrainHeight(Terrain*) { return 0; }
    // The eight start points, world pixels.
    virtual void TerrainStartPoints(Terrain*, int32* x, int32* y) {
        for (int i = 0; i < 8; i++) x[i] = y[i] = 0;
    }
    virtual void TerrainAdvanceBackground(Terrain*) {}
    virtual void TerrainDrawBackground(Terrain*, Graphics*) {}
    virtual void TerrainDrawTerrain(Terrain*, Graphics*) {}
    virtual void TerrainSetViewOrigin(Terrain*, int, int) {}
    virtual void TerrainSetViewSize(Terrain*, int, int) {}
    virtual void TerrainSetCamera(Terrain*, int, int) {}
    virtual void TerrainUpdateMinimap(Terrain*) {}
    virtual void TerrainDrawMinimap(Terrain*, Graphics2D*, int, int, int /*current*/, int) {}

    // --- weather ---------------------------------------------------------------
    virtual void WeatherBuild(WeatherController*, int /*stage*/) {}
    virtual void WeatherUpdate(WeatherController*) {}
    virtual void WeatherDraw(WeatherController*, Graphics*, int /*layer*/) {}
    virtual void WeatherClear(WeatherController*) {}
    virtual bool WeatherIsSwitching(WeatherController*) { return false; }
    virtual int WeatherMode(WeatherController*) { return 0; }  // 2 = rain

    // --- stage script ----------------------------------------------------------
    virtual void StageScriptLoad(StageScript*, int /*stage*/) {}
    virtual void StageScriptReset(StageScript*) {}
    virtual bool StageScriptHasEvent(StageScript*) { return false; }
    virtual void StageScriptApply(StageScript*) {}
    virtual void StageScriptEndOfTurnStep(StageScript*) {}

    // --- bullets ---------------------------------------------------------------
    virtual void BulletsLoad(BulletManager*) {}
    virtual void BulletsUpdateAll(BulletManager*) {}
    virtual void BulletsDrawAll(BulletManager*, Graphics*) {}
    virtual void BulletsClear(BulletManager*) {}
    virtual int BulletsLiveCount(BulletManager*) { return 0; }
    // One bullet of definition row `bulletId` (-1 = the shooter's own) from
    // (x, y) world pixels at `power` (speed power / 8 pixels per frame).
    virtual void BulletsFire(BulletManager*, Avatar* /*shooter*/, int /*bulletId*/, int /*x*/, int /*y*/, int /*power*/,
                             Angle) {}

    // --- obstacles -------------------------------------------------------------
    virtual void ObstaclesLoad(ObstacleManager*) {}
    virtual void ObstaclesUpdate(ObstacleManager*) {}
    virtual void ObstaclesDraw(ObstacleManager*, Graphics*) {}
    virtual void ObstaclesClear(ObstacleManager*) {}
    virtual void ObstaclesTurnStep(ObstacleManager*) {}
    virtual bool ObstaclesAnyBusy(ObstacleManager*) { return false; }

    // --- effects ---------------------------------------------------------------
    virtual void EffectsLoad(EffectManager*) {}
    virtual void EffectsUpdate(EffectManager*) {}
    virtual void EffectsDraw(EffectManager*, Graphics*, int /*layer*/) {}
    virtual void EffectsClear(EffectManager*) {}

    // --- pillars ---------------------------------------------------------------
    virtual void PillarsLoad(PillarManager*) {}
    virtual void PillarsUpdate(PillarManager*) {}
    virtual void PillarsDraw(PillarManager*, Graphics*) {}
    virtual void PillarsClear(PillarManager*) {}
    virtual bool PillarsIsBusy(PillarManager*) { return false; }
    virtual void PillarsMarkTurnEnded(PillarManager*) {}

    // --- computer opponents ----------------------------------------------------
    // Null for a kind that makes no controller.
    virtual AiController* CreateAi(int /*kind*/, int /*combatant*/) { return nullptr; }
    virtual void AiAttach(AiController*, Avatar*) {}
    virtual void AiShutdown(AiController*) {}
    virtual void AiRun(AiController*) {}
    virtual void AiListReset(AiList*) {}
    virtual void AiListAdd(AiList*, AiController*) {}
    virtual void AiListClear(AiList*) {}

    // --- the process-wide generator (weather, effects, the rain's gauge step):
    // one draw in 0..n-1 ------------------------------------------------------
    virtual uint32 GlobalRandomNext(uint32 n);

    // --- abilities and screens (turn machine) ---------------------------------
    // An id the ability table does not hold has type -1.
    virtual int AbilityGetType(int /*id*/) { return 0; }
    virtual int AbilityGetCost(int /*id*/) { return 0; }
    virtual int AbilityGetExtra(int /*id*/) { return 0; }
    virtual int AbilityGetSound(int /*id*/) { return -1; }  // sound handle, -1 none
    virtual void AbilityApply(int /*id*/, Avatar*) {}
    virtual void PlaySound(int /*handle*/) {}
    // The in-game console's READY / GO sequence has run.
    virtual bool IsReadyGoDone() { return true; }
    // Brings the credits screen in.
    virtual void SwitchToCredits() {}

    // --- skills, items and firing: the Engine's operations of the same names
    // run the game's rules here (engine_actions.cpp) on the operations above;
    // a test of the turn machine may record them instead ---------------------
    virtual void UseSkill(Engine*, int slot, int delay);
    virtual void UseItem(Engine*, int slot, int delay);
    virtual bool UiCanUseSkill(Engine*, int slot);
    virtual bool UiCanUseItem(Engine*, int slot);
    virtual void Fire(Engine*, int power, Angle angle, int delay);
    virtual void FireSpread(Engine*, Avatar* shooter, int x, int y);
    virtual void ApplyCurrentSkill(Engine*, Avatar* target, int x, int y);
};

// The bindings in use; never null. By default the game's own bindings:
// the terrain and the avatar database; every other member is still none.
extern EngineMembers* g_engineMembers;

#endif
