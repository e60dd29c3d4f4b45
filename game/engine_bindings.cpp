// The battle members the Engine uses in the game: each operation forwards to
// the real class where it exists. Members not listed here stay with
// EngineMembers' "nothing there" answers until their classes are bound.
#include "game/ability_bindings.h"
#include "game/ability_manager.h"
#include "game/ai.h"
#include "game/ai_list.h"
#include "game/avatar.h"
#include "game/avatar_database.h"
#include "game/avatar_list.h"
#include "game/bullet_manager.h"
#include "game/effect_manager.h"
#include "game/engine_members.h"
#include "game/globals.h"
#include "game/in_game_console.h"
#include "game/obstacle.h"
#include "game/pillar.h"
#include "game/screen_manager.h"
#include "game/sound_manager_ex.h"
#include "game/stage_script.h"
#include "game/terrain.h"
#include "game/weather_controller.h"
#include "library/random_generator.h"

namespace {

// Turns the Engine's calls into calls on the concrete battle classes, mostly one line each with no
// state of its own. The Engine holds the pointers that the New* calls return and passes them back
// on later calls, where they are used without a null test, so a member has to exist before it is
// operated on. The process-wide services (avatar database, abilities, sound, screens, random
// numbers) are looked up through their globals at the time of the call instead, and a missing one
// gives a neutral answer. One static instance serves the program through g_engineMembers.
// Operations overridden neither here nor in AbilityBindings fall through to EngineMembers.
class GameMembers : public AbilityBindings<EngineMembers> {
public:
    BulletManager* NewBulletManager() override { return new BulletManager(); }
    // The Delete overloads are told apart by the pointer's static type, so a null member can be
    // passed through its typed variable but a bare nullptr would be ambiguous. Each delete needs
    // the full class definition, which is why the headers are included here: with only a forward
    // declaration the destructor would not be run.
    void Delete(BulletManager* m) override { delete m; }
    void BulletsLoad(BulletManager* m) override { m->Load(); }
    void BulletsUpdateAll(BulletManager* m) override { m->UpdateAll(); }
    void BulletsDrawAll(BulletManager* m, Graphics* g) override { m->DrawAll(g); }
    void BulletsClear(BulletManager* m) override { m->Clear(); }
    // The turn machine polls this while a shot is in progress and starts no follow-up attack, and
    // does not end the turn, until it reads zero.
    int BulletsLiveCount(BulletManager* m) override { return m->liveCount; }
    // -1 (no ability chose the shot) fires row 0, the plain shot; any other
    // definition outside the table makes no shot.
    void BulletsFire(BulletManager* m, Avatar* shooter, int bulletId, int x, int y, int power, Angle angle) override {
        m->Fire(shooter, bulletId == -1 ? 0 : bulletId, x, y, power, angle);
    }

    Terrain* NewTerrain() override { return new Terrain(); }
    void Delete(Terrain* t) override { delete t; }
    void TerrainLoad(Terrain* t, int stage) override { t->Load(stage); }
    void TerrainRelease(Terrain* t) override { t->Release(); }
    int TerrainWidth(Terrain* t) override { return t->worldWidth; }
    int TerrainHeight(Terrain* t) override { return t->worldHeight; }
    // Copies the points out as pairs: x[i] and y[i] belong together. Both arrays must hold at
    // least Terrain::kStartPoints entries, since no length is passed. The results are a snapshot
    // and do not follow later changes to the terrain.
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

    // The avatar list owns its avatars; deleting it deletes them.
    AvatarList* NewAvatarList() override { return new AvatarList(); }
    void Delete(AvatarList* l) override { delete l; }
    void AvatarListCreate(AvatarList* l, const CombatantList* setup) override { l->Create(setup); }
    int AvatarListCount(AvatarList* l) override { return l->Count(); }
    // The pointer is borrowed from the list, so it must not be deleted by the caller or kept past
    // the list's own deletion. The index is the same number the turn queue uses for a combatant.
    Avatar* AvatarListGet(AvatarList* l, int i) override { return l->Get(i); }
    void AvatarListSetWorldSize(AvatarList* l, int w, int h) override { l->SetWorldSize(w, h); }
    void AvatarListSetViewportPosition(AvatarList* l, int x, int y) override { l->SetViewportPosition(x, y); }
    void AvatarListSetViewportSize(AvatarList* l, int w, int h) override { l->SetViewportSize(w, h); }
    void AvatarListSetScroll(AvatarList* l, int x, int y) override { l->SetScroll(x, y); }
    void AvatarListUpdateAll(AvatarList* l) override { l->UpdateAll(); }
    void AvatarListDrawAll(AvatarList* l, Graphics* g, int team) override { l->DrawAll(g, team); }
    void AvatarListClear(AvatarList* l) override { l->Clear(); }

    int AvatarX(Avatar* a) override { return a->x; }
    int AvatarY(Avatar* a) override { return a->y; }
    int AvatarGetCurrentState(Avatar* a) override { return a->GetCurrentState(); }
    int AvatarHp(Avatar* a) override { return a->hp; }
    // The maximum comes from the avatar's profile while current hp is a field of the avatar
    // itself; mana is split the same way below.
    int AvatarMaxHp(Avatar* a) override { return a->profile.maxHp; }
    int AvatarMana(Avatar* a) override { return a->mana; }
    int AvatarMaxMana(Avatar* a) override { return a->profile.maxMana; }
    int AvatarGetMovePoints(Avatar* a) override { return a->GetMovePoints(); }
    // Hands out the address of the profile inside the avatar, not a copy. It shows later changes
    // to that profile and dangles once the avatar is deleted.
    const AvatarProfile* AvatarProfileOf(Avatar* a) override { return &a->profile; }
    Angle AvatarFacing(Avatar* a) override { return a->facing; }
    // A step succeeds when the avatar still walks after it: blocked, or
    // stepping off an edge into a fall, costs no move points.
    bool AvatarWalkStep(Avatar* a, bool left) override { return a->WalkStep(left) != 0; }
    void AvatarFace(Avatar* a, bool left) override { a->Face(left); }
    // Reduced to 1 or 0 so that both styles of test in the turn machine work: it checks stun with
    // <= 0 and freeze with != 0.
    int AvatarHasStatus(Avatar* a, int status) override { return a->HasStatus(status) ? 1 : 0; }
    int AvatarGetManaRegen(Avatar* a) override { return a->GetManaRegen(); }
    void AvatarRestoreMana(Avatar* a, int n) override { a->RestoreMana(n); }
    void AvatarEndTurn(Avatar* a) override { a->EndTurn(); }
    // Called by the turn machine when a riding avatar has no volley shots left and no bullet is
    // live; the turn then goes on once the avatar reads as standing.
    void AvatarSettle(Avatar* a) override { a->Settle(); }
    int AvatarGetTurnDelay(Avatar* a) override { return a->GetTurnDelay(); }

    WeatherController* NewWeatherController() override { return new WeatherController(); }
    void Delete(WeatherController* w) override { delete w; }
    void WeatherBuild(WeatherController* w, int stage) override { w->Build(stage); }
    void WeatherUpdate(WeatherController* w) override { w->Update(); }
    void WeatherDraw(WeatherController* w, Graphics* g, int layer) override { w->Draw(g, layer); }
    void WeatherClear(WeatherController* w) override { w->Clear(); }
    // Polled after a stage event: the turn machine looks for the next event only when this and
    // PillarsIsBusy are both false.
    bool WeatherIsSwitching(WeatherController* w) override { return w->IsSwitching(); }
    // The turn machine compares this with 2, rain, when a turn begins, to decide whether the power
    // gauge's speed is varied.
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
    // Starts the obstacles' action once per pass between turns. ObstaclesAnyBusy is then polled
    // until it is false, so anything that must delay the camera glide has to report itself busy.
    void ObstaclesTurnStep(ObstacleManager* o) override { o->TurnStep(); }
    bool ObstaclesAnyBusy(ObstacleManager* o) override { return o->AnyBusy(); }

    StageScript* NewStageScript() override { return new StageScript(); }
    void Delete(StageScript* s) override { delete s; }
    void StageScriptLoad(StageScript* s, int stage) override { s->Load(stage); }
    void StageScriptReset(StageScript* s) override { s->Reset(); }
    // Asked again after each applied event, so several due events play one after another. The turn
    // machine moves on to the obstacles only when this answers false.
    bool StageScriptHasEvent(StageScript* s) override { return s->HasEvent(); }
    void StageScriptApply(StageScript* s) override { s->Apply(); }
    void StageScriptEndOfTurnStep(StageScript* s) override { s->EndOfTurnStep(); }

    // Computer opponents.
    AiList* NewAiList() override { return new AiList(); }
    void Delete(AiList* l) override { delete l; }
    void Delete(AiController* c) override { delete c; }
    // The leading :: is needed. Without it the name would find this member function first, and the
    // call would recurse without end instead of reaching the free function.
    AiController* CreateAi(int kind, int combatant) override { return ::CreateAi(kind, combatant); }
    void AiAttach(AiController* c, Avatar* a) override { c->Attach(a); }
    void AiShutdown(AiController* c) override { c->Shutdown(); }
    void AiRun(AiController* c) override { c->Run(); }
    void AiListReset(AiList* l) override { l->Reset(); }
    void AiListAdd(AiList* l, AiController* c) override { l->Add(c); }
    void AiListClear(AiList* l) override { l->Clear(); }

    // A record outside the table throws the database's own error.
    bool GetProfile(int record, AvatarProfile* out) override {
        // False means only that there is no database, and out is then left unwritten, so the
        // caller must not read it. A bad record number does not come back as false, so a caller
        // has two failures to handle.
        if (!g_avatarDatabase) return false;
        g_avatarDatabase->GetProfile(record, out);
        return true;
    }
    // Same contract as GetProfile. The caller supplies the array, and the interface gives its size
    // as 11 entries; no length is passed that could be checked here.
    bool GetEquipment(int record, int32* out) override {
        if (!g_avatarDatabase) return false;
        g_avatarDatabase->GetEquipment(record, out);
        return true;
    }

    // The ability catalogue; with none loaded no ability exists.
    int AbilityGetType(int id) override { return g_abilityManager ? g_abilityManager->GetType(id) : -1; }
    // Zero keeps cost and extra harmless in sums when there is no catalogue, while the type uses
    // -1 because 0 is what the base class gives as an ordinary answer.
    int AbilityGetCost(int id) override { return g_abilityManager ? g_abilityManager->GetCost(id) : 0; }
    int AbilityGetExtra(int id) override { return g_abilityManager ? g_abilityManager->GetExtra(id) : 0; }
    // -1 is the interface's value for no sound, so a missing catalogue looks the same as a silent
    // ability.
    int AbilityGetSound(int id) override { return g_abilityManager ? g_abilityManager->GetSound(id) : -1; }
    void AbilityApply(int id, Avatar* target) override {
        // At turn start this is reached only for abilities whose type matched. Without a catalogue
        // the type is -1, so that path stops before it gets here.
        if (g_abilityManager) g_abilityManager->Apply(id, target);
    }
    void PlaySound(int handle) override {
        // The handle is passed on as it is, including -1; only a missing sound manager is filtered
        // out here.
        if (g_soundManager) g_soundManager->PlaySound(handle);
    }

    // Without a console there is no READY / GO to wait for.
    bool IsReadyGoDone() override {
        // True lets the turn machine leave its first state. Answering false here would hold the
        // battle there for as long as no screen manager exists.
        if (!g_screenManager) return true;
        // The slot is typed as a general screen, so the cast checks what is really in it. An empty
        // slot or another kind of screen gives null, which counts as ready.
        InGameConsole* console = dynamic_cast<InGameConsole*>(g_screenManager->GetScreen(ScreenManager::kConsoleSlot));
        return console ? console->IsReadyGoDone() : true;
    }

    // The credits screen comes in over the current one.
    void SwitchToCredits() override {
        // The turn machine calls this on each step it spends in its final state, so the request
        // can be repeated, and the current screen is looked up afresh each time.
        if (g_screenManager) {
            g_screenManager->SwitchTo(g_screenManager->GetCurrentScreen(), ScreenManager::kGameEndSlot);
        }
    }

    uint32 GlobalRandomNext(uint32 n) override {
        // Without the shared generator the base class draws the number, so callers still get a
        // value in 0..n-1. The qualified name makes this a direct call to the base version and not
        // a virtual call back into this one.
        return g_random ? g_random->Next(n) : EngineMembers::GlobalRandomNext(n);
    }
};

// Defined ahead of the pointer that refers to it. Its address is a constant, so g_engineMembers is
// already set before constructors of other static objects run.
GameMembers s_gameMembers;

}  // namespace

EngineMembers* g_engineMembers = &s_gameMembers;
