// The battle members the Engine uses in the game: each operation forwards to
// the real class where it exists. Members not listed here stay with
// EngineMembers' "nothing there" answers until their classes are bound.
#include "game/ability_bindings.h"
#include "game/ability_manager.h"
#include "game/ai.h"
#include "game/ai_list.h"
#include "game/avatar.h"
#include "game/avatar_database.h"
#include "game/effect_manager.h"
#include "game/effect_world.h"
#include "game/engine_members.h"
#include "game/globals.h"
#include "game/obstacle.h"
#include "game/pillar.h"
#include "game/screen_manager.h"
#include "game/sound_manager_ex.h"
#include "game/stage_script.h"
#include "game/terrain.h"
#include "game/weather_controller.h"
#include "library/random_generator.h"

namespace {

class GameMembers : public AbilityBindings<EngineMembers> {
public:
    Terrain* NewTerrain() override { return new Terrain(); }
    void Delete(Terrain* t) override { delete t; }
    void TerrainLoad(Terrain* t, int stage) override { t->Load(stage); }
    void TerrainRelease(Terrain* t) override { t->Release(); }
    int TerrainWidth(Terrain* t) override { return t->worldWidth; }
    int TerrainHeight(Terrain* t) override { return t->worldHeight; }
    void TerrainStartPoints(Terrain* t, int32* x, int32* y) override {
        for (int i = 0; i < Terrain::kStartPoints; i++) {
            x[i] = t->startX[i];
            y[i] = t->startY[i];
        }
    }
    void TerrainAdvanceBackground(Terrain* t) override { t->AdvanceBackground(); }
    void TerrainDrawBackground(Terrain* t, Graphics* g) override { t->DrawBackground(g); }
    void TerrainDrawTerrain(Terrain* t, Graphics* g) override { t->DrawTerrain(g); }
    void TerrainSetViewOrigin(Terrain* t, int x, int y) override { t->SetViewOrigin(x, y); }
    void TerrainSetViewSize(Terrain* t, int w, int h) override { t->SetViewSize(w, h); }
    void TerrainSetCamera(Terrain* t, int x, int y) override { t->SetCamera(x, y); }
    void TerrainUpdateMinimap(Terrain* t) override { t->UpdateMinimap(); }
    void TerrainDrawMinimap(Terrain* t, Graphics2D* g, int x, int y, int current, int mode) override {
        t->DrawMinimap(g, x, y, current, mode);
    }

    WeatherController* NewWeatherController() override { return new WeatherController(); }
    void Delete(WeatherController* w) override { delete w; }
    void WeatherBuild(WeatherController* w, int stage) override { w->Build(stage); }
    void WeatherUpdate(WeatherController* w) override { w->Update(); }
    void WeatherDraw(WeatherController* w, Graphics* g, int layer) override { w->Draw(g, layer); }
    void WeatherClear(WeatherController* w) override { w->Clear(); }
    bool WeatherIsSwitching(WeatherController* w) override { return w->IsSwitching(); }
    int WeatherMode(WeatherController* w) override { return w->mode; }

    EffectManager* NewEffectManager() override { return new EffectManager(); }
    void Delete(EffectManager* e) override { delete e; }
    void EffectsLoad(EffectManager* e) override { e->Load(); }
    void EffectsUpdate(EffectManager* e) override { e->Update(); }
    void EffectsDraw(EffectManager* e, Graphics* g, int layer) override { e->Draw(g, layer); }
    void EffectsClear(EffectManager* e) override { e->Clear(); }

    PillarManager* NewPillarManager() override { return new PillarManager(); }
    void Delete(PillarManager* p) override { delete p; }
    void PillarsLoad(PillarManager* p) override { p->Load(); }
    void PillarsUpdate(PillarManager* p) override { p->Update(); }
    void PillarsDraw(PillarManager* p, Graphics* g) override { p->Draw(g); }
    void PillarsClear(PillarManager* p) override { p->Clear(); }
    bool PillarsIsBusy(PillarManager* p) override { return p->IsBusy(); }
    void PillarsMarkTurnEnded(PillarManager* p) override { p->MarkTurnEnded(); }

    ObstacleManager* NewObstacleManager() override { return new ObstacleManager(); }
    void Delete(ObstacleManager* o) override { delete o; }
    void ObstaclesLoad(ObstacleManager* o) override { o->Load(); }
    void ObstaclesUpdate(ObstacleManager* o) override { o->Update(); }
    void ObstaclesDraw(ObstacleManager* o, Graphics* g) override { o->Draw(g); }
    void ObstaclesClear(ObstacleManager* o) override { o->Clear(); }
    void ObstaclesTurnStep(ObstacleManager* o) override { o->TurnStep(); }
    bool ObstaclesAnyBusy(ObstacleManager* o) override { return o->AnyBusy(); }

    StageScript* NewStageScript() override { return new StageScript(); }
    void Delete(StageScript* s) override { delete s; }
    void StageScriptLoad(StageScript* s, int stage) override { s->Load(stage); }
    void StageScriptReset(StageScript* s) override { s->Reset(); }
    bool StageScriptHasEvent(StageScript* s) override { return s->HasEvent(); }
    void StageScriptApply(StageScript* s) override { s->Apply(); }
    void StageScriptEndOfTurnStep(StageScript* s) override { s->EndOfTurnStep(); }

    // Computer opponents. The avatars report their moves and hits to the
    // battle's controller list from the moment it exists.
    AiList* NewAiList() override {
        g_avatarAiHooks = AiList::AvatarHooks();
        return new AiList();
    }
    void Delete(AiList* l) override { delete l; }
    void Delete(AiController* c) override { delete c; }
    AiController* CreateAi(int kind, int combatant) override { return ::CreateAi(kind, combatant); }
    void AiAttach(AiController* c, Avatar* a) override { c->Attach(a); }
    void AiShutdown(AiController* c) override { c->Shutdown(); }
    void AiRun(AiController* c) override { c->Run(); }
    void AiListReset(AiList* l) override { l->Reset(); }
    void AiListAdd(AiList* l, AiController* c) override { l->Add(c); }
    void AiListClear(AiList* l) override { l->Clear(); }

    // A record outside the table throws the database's own error.
    bool GetProfile(int record, AvatarProfile* out) override {
        if (!g_avatarDatabase) return false;
        g_avatarDatabase->GetProfile(record, out);
        return true;
    }
    bool GetEquipment(int record, int32* out) override {
        if (!g_avatarDatabase) return false;
        g_avatarDatabase->GetEquipment(record, out);
        return true;
    }

    // The ability catalogue; with none loaded no ability exists.
    int AbilityGetType(int id) override { return g_abilityManager ? g_abilityManager->GetType(id) : -1; }
    int AbilityGetCost(int id) override { return g_abilityManager ? g_abilityManager->GetCost(id) : 0; }
    int AbilityGetExtra(int id) override { return g_abilityManager ? g_abilityManager->GetExtra(id) : 0; }
    int AbilityGetSound(int id) override { return g_abilityManager ? g_abilityManager->GetSound(id) : -1; }
    void AbilityApply(int id, Avatar* target) override {
        if (g_abilityManager) g_abilityManager->Apply(id, target);
    }
    void PlaySound(int handle) override {
        if (g_soundManager) g_soundManager->PlaySound(handle);
    }

    // The credits screen comes in over the current one.
    void SwitchToCredits() override {
        if (g_screenManager) {
            g_screenManager->SwitchTo(g_screenManager->GetCurrentScreen(), ScreenManager::kGameEndSlot);
        }
    }

    uint32 GlobalRandomNext(uint32 n) override {
        return g_random ? g_random->Next(n) : EngineMembers::GlobalRandomNext(n);
    }
};

GameMembers s_gameMembers;

}  // namespace

EngineMembers* g_engineMembers = &s_gameMembers;
