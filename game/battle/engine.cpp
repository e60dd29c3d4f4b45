// Engine core: construction, battle start, the per-frame update and draw
// sequencing, release, the objectives and the accessors of the current
// combatant.
#include "game/battle/engine.h"

#include <cstring>

#include "game/ai/ai.h"
#include "game/ai/ai_list.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_database.h"
#include "game/avatars/avatar_list.h"
#include "game/base/globals.h"
#include "game/battle/stage_script.h"
#include "game/battle/turn_queue.h"
#include "game/bullets/bullet_manager.h"
#include "game/bullets/obstacle.h"
#include "game/bullets/pillar.h"
#include "game/data/data_reader.h"
#include "game/data/game_data.h"
#include "game/data/image_manager.h"
#include "game/effects/effect_manager.h"
#include "game/world/terrain.h"
#include "game/world/weather_controller.h"
#include "library/error.h"
#include "library/graphics.h"
#include "library/random_generator.h"
#include "library/text.h"
#include "library/win32/win32_api.h"

static const chr kErrorFile[] = "engine";

Engine* g_engine = nullptr;

namespace {

// Takes the pointer by reference so that the engine's own member becomes null. Deleting null does
// nothing, so Release can use it on an engine that holds only some of its parts.
template <class T>
void DeleteMember(T*& member) {
    delete member;
    member = nullptr;
}

}  // namespace

// Allocates nothing: the managers are made by StartBattle. The null pointers set here are what let
// Update, Draw, Release and the accessors run before the first battle.
Engine::Engine()
    : worldWidth(0),
      worldHeight(0),
      viewX(0),
      viewY(0),
      cameraX(0),
      cameraY(0),
      viewWidth(0),
      viewHeight(0),
      effects(nullptr),
      cameraTargetX(-1),
      cameraTargetY(-1),
      scrollDirection(0),
      scrollSpeed(0),
      currentIndex(0),
      readyCountdown(0),
      power(0),
      gaugeStep(kGaugeStep),
      moveBudget(0),
      turnClock(-1),
      pendingManaCost(0),
      bullets(nullptr),
      turnState(WaitReadyGo),
      skillPhase(0),
      chosenAbilityId(-1),
      skillMode(0),
      nextShotBulletId(-1),
      volleySize(0),
      volleyShotsLeft(0),
      spread(0),
      storedPower(0),
      storedAngle(0),
      skillExtraDelay(0),
      accumulatedDelay(0),
      endOfTurnDelay(0),
      attacksThisTurn(0),
      running(0),
      ownList(0),
      objectiveCount(0),
      skillUsed(0),
      controllerList(nullptr),
      avatars(nullptr),
      weather(nullptr),
      stageScript(nullptr),
      battleRandom(nullptr),
      obstacles(nullptr),
      pillars(nullptr),
      terrain(nullptr),
      turnQueue(nullptr),
      wind(0) {
    for (int i = 0; i < kMaxCombatants; i++) {
        selectedSkillSlot[i] = 0;
        aimOffset[i] = 0;
        lastPower[i] = 0;
        powerMark[i] = 0;
        controllers[i] = nullptr;
    }
    for (int k = 0; k < kMaxObjectives; k++) {
        objectives[k] = BattleObjective{0, 0, 0, 0};
        objectiveMet[k] = 0;
    }
}

Engine::~Engine() { Release(); }

// ---------------------------------------------------------------------------
// Battle start
// ---------------------------------------------------------------------------

// Gives combatant k its controller when the kind makes one; a kind that makes
// none leaves the combatant to be played by hand.
static AiController* AttachController(AiList* list, AvatarList* avatars, int kind, int k) {
    // The controller is put in the list but the caller must also store the result in
    // controllers[k], since that array is what Release deletes from.
    AiController* controller = CreateAi(kind, k);
    if (!controller) return nullptr;
    // A combatant without an avatar still gets a listed controller, just not an attached one.
    if (Avatar* avatar = avatars->Get(k)) controller->Attach(avatar);
    list->Add(controller);
    return controller;
}

// The stage battle file: positions of the two hand-played entries, the
// opponents, the victory fields and the objectives.
static void ReadStageBattleFile(Engine* engine, BattleSetup* setup, CombatantList* list, int32* kinds, int* opponents) {
    // Each read moves on through the file, so the order of the reads below is the file's layout
    // and no field may be skipped. Entries, AI ids, victory values and objectives are written as
    // they are read, so an error part way leaves setup and engine partly filled.
    const chr* name = g_gameData ? g_gameData->GetStageBattleName(setup->stageIndex) : "";
    ScopedDataFile file{OpenDataFile(name)};
    DataReader* r = file.reader;

    // Only position and facing come from the file here; profile and equipment stay as the setup
    // gave them. An AI id of 0 marks the entry as played by hand.
    for (int k = 0; k < 2; k++) {
        CombatantSetup& entry = list->entries[k];
        entry.x = r->ReadU16();
        entry.y = r->ReadU16();
        entry.facesRight = r->ReadU16();
        setup->aiIds[k] = 0;
    }

    int n = r->ReadU16();
    // Checked before the loop because the opponents are written from entry 2 on, and a larger
    // count would run past the end of the entries.
    if (n > BattleSetup::kMaxCombatants - 2) ZK_THROW_INVALID_DATA(name);
    for (int k = 0; k < n; k++) {
        CombatantSetup& entry = list->entries[2 + k];
        int kind = r->ReadU16();
        int record = r->ReadU16();
        entry.x = r->ReadU16();
        entry.y = r->ReadU16();
        entry.facesRight = r->ReadU16();
        // Without a database no record exists; a record outside the table
        // throws the database's own error.
        if (!g_avatarDatabase) ZK_THROW_INVALID_DATA(name);
        g_avatarDatabase->GetProfile(record, &entry.profile);
        g_avatarDatabase->GetEquipment(record, entry.equipment);
        // Has to follow GetProfile, which writes into the same profile and would replace the team.
        entry.profile.team = 1;
        // Stored one higher than the kind so that kind 0 can be told from 0, which means no AI.
        // StartBattle subtracts the 1 again when it takes the ids from the setup.
        setup->aiIds[2 + k] = kind + 1;
        kinds[k] = kind;
    }
    // Three opponents give a count of 5: combatants 0 and 1 by hand, 2 to 4 from the file.
    list->count = 2 + n;
    *opponents = n;

    int mode = r->ReadU16();
    int value = r->ReadU16();
    // Just one of the two victory fields is ever non-zero after modes 1 and 2. Any other mode than
    // 0, 1 or 2 leaves the setup's values as they were.
    if (mode == 0) {
        setup->victory[0] = 0;
        setup->victory[1] = 0;
    } else if (mode == 1) {
        setup->victory[0] = value;
        setup->victory[1] = 0;
    } else if (mode == 2) {
        setup->victory[0] = 0;
        setup->victory[1] = value;
    }

    int count = r->ReadU16();
    // Tested before the count is stored, as both the engine's arrays and the loop below are
    // bounded by it.
    if (count > Engine::kMaxObjectives) ZK_THROW_INVALID_DATA(name);
    engine->objectiveCount = count;
    for (int k = 0; k < count; k++) {
        // Starting from zeros matters: a condition the file does not list stays 0, and
        // EvaluateObjectives takes 0 as no condition.
        BattleObjective objective{0, 0, 0, 0};
        objective.firstValue = r->ReadS16();
        int parts = r->ReadU16();
        // The value is read before the type is looked at, so an unknown type is passed over
        // without losing step with the file. A type given twice keeps its last value.
        for (int p = 0; p < parts; p++) {
            int type = r->ReadU16();
            int v = r->ReadU16();
            if (type == 0)
                objective.turnLimit = v;
            else if (type == 1)
                objective.hpPercent = v;
            else if (type == 2)
                objective.noSkill = v;
        }
        // Written twice: the setup's copy is for whoever passed it in, the engine's copy is the
        // one EvaluateObjectives checks.
        setup->objectives[k] = objective;
        engine->objectives[k] = objective;
    }
}

// Builds a battle in a fixed order: managers, random seed, stage data, combatants, turn queue,
// then the turn fields. The terrain must be loaded before start positions are read, and the
// avatars created before controllers attach to them or the queue counts them. In a stage battle
// the setup is also an output, receiving AI ids, victory values and objectives.
void Engine::StartBattle(BattleSetup* setup) {
    // Tested before anything is freed, so an invalid setup leaves a battle in progress as it was.
    if (setup->count < 0 || setup->count > kMaxCombatants) ZK_THROW("Engine::StartBattle() invalid setup");
    // A battle still held is freed first rather than leaked.
    if (turnQueue || avatars || terrain || battleRandom) Release();

    avatars = new AvatarList();
    bullets = new BulletManager();
    weather = new WeatherController();
    stageScript = new StageScript();
    battleRandom = new LcgRandomGenerator();
    obstacles = new ObstacleManager();
    effects = new EffectManager();
    pillars = new PillarManager();
    terrain = new Terrain();
    controllerList = new AiList();
    turnQueue = new TurnQueue();  // slot count 0, live count 0, result -1

    skillUsed = 0;
    objectiveCount = 0;
    for (int k = 0; k < kMaxObjectives; k++) objectiveMet[k] = 0;
    controllerList->Reset();

    // Seed: low 32 bits the local second, high 32 bits the millisecond.
    battleRandom->Initialize();
    SYSTEMTIME now;
    GetLocalTime(&now);
    void* state = nullptr;
    // The seed goes in after Initialize and before the first draw, so the shuffle of start
    // positions below already depends on it. A state smaller than 8 bytes is left as Initialize
    // made it, since the copy would overrun it.
    if (battleRandom->GetState(&state) >= 8) {
        uint32 words[2] = {now.wSecond, now.wMilliseconds};
        std::memcpy(state, words, sizeof words);
    }

    int stage = setup->stageIndex;
    terrain->Load(stage);
    weather->Build(stage);
    stageScript->Load(stage);

    CombatantList list;
    std::memset(&list, 0, sizeof list);
    list.count = setup->count;
    // Copies every entry and not just the first count, because ReadStageBattleFile works on
    // entries 0 and 1 whatever the count was and then sets a count of its own.
    for (int k = 0; k < kMaxCombatants; k++) list.entries[k] = setup->combatants[k];
    ownList = setup->ownList;

    // With ownList set, positions come from the terrain and controllers from the setup's AI ids;
    // otherwise both come from the stage battle file.
    if (ownList) {
        int32 x[kMaxCombatants], y[kMaxCombatants];
        for (int i = 0; i < kMaxCombatants; i++) {
            x[i] = terrain->startX[i];
            y[i] = terrain->startY[i];
        }
        // A Fisher-Yates shuffle: entry i changes places with an entry j in 0..i, so j may equal i
        // and the entry then stays. x and y move together to keep each position whole. All start
        // positions are shuffled, not just the ones needed, so even two combatants can land on any
        // of them.
        for (int i = kMaxCombatants - 1; i >= 1; i--) {
            int j = static_cast<int>(battleRandom->Next(i + 1));
            int32 tx = x[i], ty = y[i];
            x[i] = x[j];
            y[i] = y[j];
            x[j] = tx;
            y[j] = ty;
        }
        for (int k = 0; k < list.count; k++) {
            list.entries[k].x = x[k];
            list.entries[k].y = y[k];
            list.entries[k].facesRight = 0;
        }
        // Has to come after the positions are set and before AttachController, which looks up
        // avatar k.
        avatars->Create(&list);
        for (int k = 0; k < list.count; k++) {
            if (setup->aiIds[k] > 0) {
                // An AI id of 1 means kind 0. The entry stays null when the kind makes no
                // controller, and the combatant is then played by hand.
                controllers[k] = AttachController(controllerList, avatars, setup->aiIds[k] - 1, k);
            }
        }
    } else {
        int32 kinds[kMaxCombatants] = {0};
        int opponents = 0;
        ReadStageBattleFile(this, setup, &list, kinds, &opponents);
        avatars->Create(&list);
        for (int k = 0; k < opponents; k++) {
            // kinds counts opponents from 0 while combatants count from 2, so opponent 0 is
            // combatant 2.
            controllers[2 + k] = AttachController(controllerList, avatars, kinds[k], 2 + k);
        }
    }

    bullets->Load();
    obstacles->Load();
    effects->Load();
    pillars->Load();

    TurnQueueSetup order;
    std::memset(&order, 0, sizeof order);
    int created = avatars->Count();
    // Limits the queue to avatars that were really created, and keeps the team loop inside the
    // entries that were filled in.
    if (created > list.count) created = list.count;
    // Slot numbers equal combatant indices. GetFrontAvatar depends on this when it passes the
    // queue's front straight to the avatar list.
    for (int i = 0; i < kMaxCombatants; i++) order.ids[i] = i;
    for (int i = 0; i < created; i++) order.teams[i] = list.entries[i].profile.team;
    order.count = created;
    // The tracked slot is the reference against which GetTurnEntry gives the other combatants'
    // delays.
    order.trackedSlot = setup->firstCombatant;
    order.guardedSlot = 0;
    order.turnLimit = 0;
    turnQueue->Init(&order);

    worldWidth = terrain->worldWidth;
    worldHeight = terrain->worldHeight;
    viewX = viewY = 0;
    cameraX = cameraY = 0;
    // The view has no area yet, so Draw clips to an empty rectangle until a size is set.
    viewWidth = viewHeight = 0;
    scrollDirection = 0;
    scrollSpeed = 0;
    cameraTargetX = cameraTargetY = -1;
    // Stored without a range check; GetCurrentAvatar tests it on each use.
    currentIndex = setup->firstCombatant;
    readyCountdown = 0;
    power = 0;
    moveBudget = 0;
    turnClock = -1;
    for (int i = 0; i < kMaxCombatants; i++) {
        selectedSkillSlot[i] = 0;
        aimOffset[i] = 0;
        lastPower[i] = 0;
        powerMark[i] = 0;
    }
    // IsHumanTurn is false in this state, so a new battle does not begin with the player in
    // control.
    turnState = WaitReadyGo;
    skillPhase = 0;
    chosenAbilityId = -1;
    skillMode = 0;
    nextShotBulletId = -1;
    volleySize = volleyShotsLeft = spread = 0;
    storedPower = storedAngle = 0;
    skillExtraDelay = accumulatedDelay = endOfTurnDelay = 0;
    attacksThisTurn = 0;
    running = 1;
    wind = 0;

    avatars->SetWorldSize(worldWidth, worldHeight);
}

// ---------------------------------------------------------------------------
// Frame
// ---------------------------------------------------------------------------

void Engine::Update(int h, int v, int fire) {
    // The turn logic needs a live combatant at the front of the queue, but the managers below keep
    // running without one, so the scene goes on moving. It comes first so that whatever it adds to
    // them gets its first update in the same frame.
    if (turnQueue && turnQueue->liveCount >= 1 && turnQueue->Front() != -1) UpdateTurn(h, v, fire);

    if (pillars) pillars->Update();
    if (terrain) terrain->AdvanceBackground();
    if (weather) weather->Update();
    if (effects) effects->Update();
    if (obstacles) obstacles->Update();
    if (bullets) bullets->UpdateAll();
    if (avatars) avatars->UpdateAll();
}

// Draws from back to front, so the order of the calls decides what covers what. Effects and
// weather are each drawn twice: layer 0 goes behind the avatars and layer 1 in front of the
// bullets.
void Engine::Draw(Graphics* g) {
    if (Graphics2D* g2 = g->AcquireGraphics2D()) {
        // Keeps the world inside the view rectangle. The 2D graphics are given back before the
        // managers draw with g themselves.
        g2->SetClip(Rect(viewX, viewY, viewWidth, viewHeight));
        g->UnacquireGraphics2D();
    }

    if (terrain) terrain->DrawBackground(g);
    if (weather) weather->Draw(g, 0);
    if (pillars) pillars->Draw(g);
    if (terrain) terrain->DrawTerrain(g);
    if (effects) effects->Draw(g, 0);
    if (avatars) avatars->DrawAll(g, -1);
    if (obstacles) obstacles->Draw(g);
    if (bullets) bullets->DrawAll(g);
    if (effects) effects->Draw(g, 1);
    if (weather) weather->Draw(g, 1);

    if (Graphics2D* g2 = g->AcquireGraphics2D()) {
        // Without this, whatever is drawn next on the same graphics would still be cut to the
        // battle view.
        g2->ClearClip();
        g->UnacquireGraphics2D();
    }
}

// ---------------------------------------------------------------------------
// Release
// ---------------------------------------------------------------------------

void Engine::Release() {
    // Noted before anything is freed, because every pointer it looks at is null by the time the
    // image groups are reached.
    bool held = controllerList || turnQueue || terrain || pillars || effects || obstacles || battleRandom ||
                stageScript || weather || bullets || avatars;
    for (int i = 0; i < kMaxCombatants; i++) {
        if (controllers[i]) held = true;
    }

    // Controllers go first, while the avatars they were attached to still exist. Each is shut down
    // before it is deleted, and its entry is nulled so that IsComputerControlled turns false.
    for (int i = 0; i < kMaxCombatants; i++) {
        if (!controllers[i]) continue;
        controllers[i]->Shutdown();
        delete controllers[i];
        controllers[i] = nullptr;
    }
    if (controllerList) controllerList->Clear();
    if (turnQueue) {
        // From here on GetLiveCount gives 0 and Update leaves the turn logic alone.
        turnQueue->slotCount = 0;
        turnQueue->liveCount = 0;
    }

    // All managers are emptied before the first is deleted, so none of them is gone while another
    // is still clearing its contents.
    if (terrain) terrain->Release();
    if (pillars) pillars->Clear();
    if (effects) effects->Clear();
    if (battleRandom) battleRandom->Release();
    if (obstacles) obstacles->Clear();
    if (stageScript) stageScript->Reset();
    if (weather) weather->Clear();
    if (bullets) bullets->Clear();
    if (avatars) avatars->Clear();

    // The avatar list owns its avatars; deleting it deletes them.
    DeleteMember(controllerList);
    DeleteMember(turnQueue);
    DeleteMember(terrain);
    DeleteMember(pillars);
    DeleteMember(effects);
    DeleteMember(obstacles);
    DeleteMember(battleRandom);
    DeleteMember(stageScript);
    DeleteMember(weather);
    DeleteMember(bullets);
    DeleteMember(avatars);

    // Group 1 keeps what lives for the whole run. Nothing to clear when no
    // battle was held, so a second Release does nothing.
    if (held && g_imageManager) {
        static const int kBattleGroups[] = {0, 2, 3, 4, 5, 6, 7};
        // Comes after the deletions, so that no manager of the battle is left holding an image
        // from a cleared group.
        for (int group : kBattleGroups) g_imageManager->ClearGroup(group);
    }
}

// ---------------------------------------------------------------------------
// Objectives
// ---------------------------------------------------------------------------

void Engine::EvaluateObjectives() {
    // Can be called repeatedly: flags are only ever set here, so an objective once met stays met
    // until StartBattle clears it.
    int turns = turnQueue ? turnQueue->turnsTaken : 0;
    // 64-bit because hp * 100 would pass the 32-bit range from 21474837 on.
    int64 hp = 0, maxHp = 0;
    // Combatants 0 and 1 are measured as one pool, so one can make up for the other. With 120 of
    // 200 and 0 of 100 the share is 12000 / 300 = 40, which meets 40 but not 41. A missing avatar
    // is left out of both sums.
    for (int i = 0; i < 2; i++) {
        Avatar* a = avatars ? avatars->Get(i) : nullptr;
        if (!a) continue;
        hp += a->hp;
        maxHp += a->profile.maxHp;
    }
    int count = objectiveCount < kMaxObjectives ? objectiveCount : kMaxObjectives;
    for (int k = 0; k < count; k++) {
        const BattleObjective& o = objectives[k];
        // The limit is inclusive: with 10, the tenth turn still counts as in time.
        bool inTime = o.turnLimit == 0 || turns <= o.turnLimit;
        // With no max hp to measure against, an hp objective is not met.
        bool healthy = o.hpPercent <= 0 || (maxHp > 0 && hp * 100 / maxHp >= o.hpPercent);
        bool noSkill = o.noSkill <= 0 || skillUsed == 0;
        if (inTime && healthy && noSkill) objectiveMet[k] = 1;
    }
}

// ---------------------------------------------------------------------------
// Accessors of the current combatant
// ---------------------------------------------------------------------------

Avatar* Engine::GetCurrentAvatar() {
    // Base of the GetCurrent accessors, GetSkillId and GetItemId. The range test is needed because
    // the index comes unchecked from the setup; on null those accessors give 0 or -1.
    if (!avatars || currentIndex < 0 || currentIndex >= kMaxCombatants) return nullptr;
    return avatars->Get(currentIndex);
}

// The combatant whose turn the queue says it is, which can differ from currentIndex; IsInTurnState
// and IsHumanTurn compare the two.
Avatar* Engine::GetFrontAvatar() {
    if (!turnQueue || !avatars) return nullptr;
    return avatars->Get(turnQueue->Front());
}

int Engine::GetCurrentHp() {
    Avatar* a = GetCurrentAvatar();
    return a ? a->hp : 0;
}

int Engine::GetCurrentMaxHp() {
    Avatar* a = GetCurrentAvatar();
    return a ? a->profile.maxHp : 0;
}

int Engine::GetCurrentMana() {
    Avatar* a = GetCurrentAvatar();
    return a ? a->mana : 0;
}

int Engine::GetCurrentMaxMana() {
    Avatar* a = GetCurrentAvatar();
    return a ? a->profile.maxMana : 0;
}

int Engine::GetCurrentAimRange() {
    Avatar* a = GetCurrentAvatar();
    return a ? a->profile.aimRange : 0;
}

int Engine::GetCurrentMovePoints() {
    Avatar* a = GetCurrentAvatar();
    return a ? a->GetMovePoints() : 0;
}

Angle* Engine::GetCurrentFacing(Angle* out) {
    Avatar* a = GetCurrentAvatar();
    // Without a current avatar the caller's angle is left as it was, so it should hold a sensible
    // value beforehand.
    if (a) *out = a->facing;
    return out;
}

int Engine::GetSkillId(int slot) {
    // Tested before the avatar is looked up, since the slot indexes a fixed array in the profile.
    if (slot < 0 || slot >= AvatarProfile::kSkills) return -1;
    Avatar* a = GetCurrentAvatar();
    return a ? a->profile.skills[slot] : -1;
}

int Engine::GetItemId(int slot) {
    if (slot < 0 || slot >= AvatarProfile::kItems) return -1;
    Avatar* a = GetCurrentAvatar();
    return a ? a->profile.items[slot] : -1;
}

bool Engine::IsInTurnState() {
    int front = turnQueue ? turnQueue->Front() : -1;
    // A range test on the enum, so it depends on the order of the turn states: one placed between
    // HumanReady and EndTurnState counts as part of a turn.
    return turnState >= HumanReady && turnState <= EndTurnState && currentIndex == front;
}

bool Engine::IsHumanTurn() {
    if (turnState != HumanReady && turnState != HumanControl) return false;
    int front = turnQueue ? turnQueue->Front() : -1;
    // The separate test for -1 is needed because an empty queue would otherwise match a
    // currentIndex of -1.
    if (currentIndex != front || front == -1) return false;
    Avatar* a = GetFrontAvatar();
    if (!a) return false;
    int state = a->GetCurrentState();
    // In any other avatar state, such as an attack being played, the player has no control even
    // though the turn is theirs.
    return state == kAvatarStand || state == kAvatarMove;
}

// False for an empty slot as well as for a combatant played by hand, so it does not tell whether
// combatant i exists.
bool Engine::IsComputerControlled(int i) { return i >= 0 && i < kMaxCombatants && controllers[i] != nullptr; }

// Both outputs are written on every path; a combatant of -1 tells the caller there is no such
// entry.
void Engine::GetTurnEntry(int i, int* combatant, int* delay) {
    if (!turnQueue || i < 0 || i >= turnQueue->liveCount) {
        *combatant = -1;
        *delay = 0;
        return;
    }
    const TurnQueue& q = *turnQueue;
    int c = q.order[i];
    *combatant = c;
    // Other combatants are given relative to the tracked one: with a tracked delay of 500, a delay
    // of 620 reports 120 and one of 450 reports -50. The tracked combatant would always come out
    // as 0 that way, so its stored last delay is reported instead.
    int tracked = q.trackedSlot;
    if (c == tracked) {
        *delay = q.trackedLastDelay;
    } else if (tracked < 0 || tracked >= TurnQueue::kMaxSlots) {
        // No tracked combatant (a tracked index beyond the slots counts alike).
        *delay = q.delay[c];
    } else {
        *delay = q.delay[c] - q.delay[tracked];
    }
}

// Upper bound for GetTurnEntry: indices from 0 to one below this value name an entry.
int Engine::GetLiveCount() { return turnQueue ? turnQueue->liveCount : 0; }

void Engine::UpdateMinimap() {
    if (terrain) terrain->UpdateMinimap();
}

void Engine::DrawMinimap(Graphics2D* g, int x, int y) {
    // Passes on the engine's own currentIndex, so the map follows the turn without the caller
    // naming a combatant.
    if (terrain) terrain->DrawMinimap(g, x, y, currentIndex, 0);
}
