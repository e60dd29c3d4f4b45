// Engine core: construction, battle start, the per-frame update and draw
// sequencing, release, the objectives and the accessors of the current
// combatant.
#include "game/engine.h"

#include "game/turn_queue.h"

static const chr kErrorFile[] = "engine";

// Null at start and not set by the constructor; effects read wind and camera through it without a
// null test, so it must be assigned before they update or draw.
Engine* g_engine = nullptr;

// Pointers start null because the turn code tests turnQueue, avatars, bullets and battleRandom
// before using them. Ability ids start at -1, since the turn code takes an id below 0 as an empty
// slot.
Engine::Engine()
    : worldWidth(0), worldHeight(0), viewX(0), viewY(0), cameraX(0), cameraY(0), viewWidth(0),
      viewHeight(0), effects(nullptr), cameraTargetX(-1), cameraTargetY(-1), scrollDirection(0),
      scrollSpeed(0), currentIndex(0), readyCountdown(0), power(0), gaugeStep(kGaugeStep),
      moveBudget(0), turnClock(-1), pendingManaCost(0), bullets(nullptr), turnState(WaitReadyGo),
      skillPhase(0), chosenAbilityId(-1), skillMode(0), nextShotBulletId(-1), volleySize(0),
      volleyShotsLeft(0), spread(0), storedPower(0), storedAngle(0), skillExtraDelay(0),
      accumulatedDelay(0), endOfTurnDelay(0), attacksThisTurn(0), running(0), ownList(0),
      objectiveCount(0), skillUsed(0), controllerList(nullptr), avatars(nullptr), weather(nullptr),
      stageScript(nullptr), battleRandom(nullptr), obstacles(nullptr), pillars(nullptr),
      terrain(nullptr), turnQueue(nullptr), wind(0) {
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

void Engine::Release() {
    // The queue is the one object deleted here. Setting the pointer to null lets the destructor
    // call Release again after an earlier call without a second delete.
    delete turnQueue;
    turnQueue = nullptr;
}
