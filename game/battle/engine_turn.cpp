// The turn machine: stepped once per frame while the turn queue has a front.
// Between turns it plays the due stage events, lets the obstacles act and
// glides the camera to the next combatant; during a turn it gives control to
// the player or to a computer controller; afterwards it waits for shots and
// casts, charges the turn's delay and decides whether the battle is over.
// Durations are frames.
#include "game/ai/ai.h"
#include "game/avatars/ability_manager.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/battle/stage_script.h"
#include "game/battle/turn_queue.h"
#include "game/bullets/bullet_manager.h"
#include "game/bullets/obstacle.h"
#include "game/bullets/pillar.h"
#include "game/screens/screen_manager.h"
#include "game/world/weather_controller.h"

namespace {

constexpr int kStepCost = 5;         // move points per walking step
constexpr int kFrozenStepCost = 10;  // under freeze

// The credits screen comes in over the current one.
void SwitchToCredits() {
    if (g_screenManager) g_screenManager->SwitchTo(g_screenManager->GetCurrentScreen(), ScreenManager::kGameEndSlot);
}

}  // namespace

int Engine::GetTurnTimeValue() { return (kTurnFrames - turnClock) / 20 * 10; }

// One walking step of the current combatant by the player's rule; stunned,
// out of move points or blocked, it only turns.
// A step succeeds when the avatar still walks after it: blocked, or stepping
// off an edge into a fall, costs no move points.
static void WalkStep(Engine* e, Avatar* avatar, int h) {
    bool left = h == 1;
    if (!avatar->HasStatus(kStatusStun) && e->moveBudget > 0 && avatar->WalkStep(left) != 0) {
        e->moveBudget -= avatar->HasStatus(kStatusFreeze) ? kFrozenStepCost : kStepCost;
    } else {
        avatar->Face(left);
    }
}

void Engine::WalkCurrentAvatar(int h) {
    if (h == 0 || !running) return;
    Avatar* a = GetCurrentAvatar();
    if (a) WalkStep(this, a, h);
}

void Engine::StepAimAngle(int v) {
    if (v == 0 || !running) return;
    if (currentIndex < 0 || currentIndex >= kMaxCombatants) return;
    Avatar* a = GetFrontAvatar();
    int range = a ? a->profile.aimRange : 0;
    int32& offset = aimOffset[currentIndex];
    if (v == 1) {
        if (offset < range) offset++;
    } else if (offset > -range) {
        offset--;
    }
}

void Engine::UpdateTurn(int h, int v, int fire) {
    int front = turnQueue ? turnQueue->Front() : -1;
    if (front < 0 || front >= kMaxCombatants) return;
    Avatar* avatar = GetFrontAvatar();
    // A slot with no avatar behind it counts as fallen.
    int state = avatar ? avatar->GetCurrentState() : kAvatarDead;
    currentIndex = front;
    const AvatarProfile* profile = avatar ? &avatar->profile : nullptr;

    switch (turnState) {
        case WaitReadyGo:
            if (IsConsoleReadyGoDone()) turnState = CheckStageEvent;
            break;
        case CheckStageEvent:
            if (stageScript && stageScript->HasEvent()) {
                stageScript->Apply();
                turnState = WaitEventCamera;
            } else {
                turnState = ObstacleTurnStep;
            }
            break;
        case WaitEventCamera:
            if (cameraTargetX == -1) turnState = WaitWeatherAndPillars;
            break;
        case WaitWeatherAndPillars: {
            bool switching = weather && weather->IsSwitching();
            bool busy = pillars && pillars->IsBusy();
            if (!switching && !busy) turnState = NextStageEvent;
            break;
        }
        case NextStageEvent:
            turnState = CheckStageEvent;
            break;
        case ObstacleTurnStep:
            if (obstacles) obstacles->TurnStep();
            turnState = WaitObstacles;
            break;
        case WaitObstacles:
            if (!(obstacles && obstacles->AnyBusy())) turnState = GlideToAvatar;
            break;
        case GlideToAvatar:
            if (avatar) SetCameraTargetCentered(avatar->x, avatar->y);
            turnState = WaitGlide;
            break;
        case WaitGlide:
            if (cameraTargetX == -1 && running) turnState = BeginTurn;
            break;
        case BeginTurn: {
            if (stageScript) stageScript->EndOfTurnStep();
            skillPhase = 0;
            accumulatedDelay = 0;
            endOfTurnDelay = 0;
            attacksThisTurn = 1;
            if (avatar) {
                avatar->RestoreMana(avatar->GetManaRegen());
                // Slot 0 is the turn's normal shot and never regenerates.
                for (int slot = 1; slot < AvatarProfile::kSkills && g_abilityManager; slot++) {
                    int id = profile->skills[slot];
                    if (id != -1 && g_abilityManager->GetType(id) == kAbilityRegenerate)
                        g_abilityManager->Apply(id, avatar);
                }
                avatar->EndTurn();
            }
            power = 0;
            turnClock = kTurnFrames;
            moveBudget = profile ? profile->movePoints : 0;
            gaugeStep = weather ? weather->DrawGaugeStep() : kGaugeStep;
            selectedSkillSlot[currentIndex] = 0;
            turnState = HumanControl;
            UseSkill(0, GetTurnTimeValue());
            if (!controllers[currentIndex]) {
                turnState = HumanReady;
                readyCountdown = kReadyFrames;
            } else {
                turnState = ComputerControl;
            }
            break;
        }
        case HumanReady:
            if (running) {
                readyCountdown--;
                if (readyCountdown <= 0 || h != 0 || v != 0 || fire != 0) {
                    readyCountdown = 0;
                    turnState = HumanControl;
                }
            }
            break;
        case HumanControl:
            if (h != 0 && running && avatar) WalkStep(this, avatar, h);
            if (turnClock > 0 && running) turnClock--;
            if (turnClock <= 0) {
                endOfTurnDelay = kTimeOutDelay;
                turnState = EndTurnState;
            }
            if (!avatar || avatar->GetCurrentState() == kAvatarDead) turnState = EndTurnState;
            break;
        case ComputerControl:
            if (state == kAvatarDead) turnState = EndTurnState;
            if (controllers[currentIndex]) controllers[currentIndex]->Run();
            break;
        case ShotInProgress: {
            int live = bullets ? bullets->liveCount : 0;
            if (state == kAvatarRide && volleyShotsLeft <= 0 && live == 0 && avatar) avatar->Settle();
            if (volleyShotsLeft > 0 && state != kAvatarDead) break;
            if (live > 0) break;
            if (state != kAvatarStand && state != kAvatarDead) break;
            attacksThisTurn--;
            if (attacksThisTurn > 0) {
                pendingManaCost = 0;
                skillExtraDelay = 0;
                Angle facing = avatar ? avatar->facing : Angle(0);
                Fire(storedPower, facing.RotateByFacing(storedAngle), endOfTurnDelay);
            } else {
                turnState = EndTurnState;
            }
            break;
        }
        case CastInProgress:
            if (state == kAvatarStand) {
                turnState = skillMode == 0 ? HumanControl : EndTurnState;
            } else if (state == kAvatarDead) {
                turnState = EndTurnState;
            }
            break;
        case EndTurnState: {
            int turnDelay = avatar ? avatar->GetTurnDelay() : 0;
            turnQueue->AddDelay(turnDelay + endOfTurnDelay + accumulatedDelay);
            int count = avatars ? avatars->Count() : 0;
            for (int i = 0; i < count && i < kMaxCombatants; i++) {
                Avatar* a = avatars->Get(i);
                if (a && a->GetCurrentState() == kAvatarDead) turnQueue->Remove(i);
            }
            if (turnQueue->CheckEnd()) {
                turnState = BattleOver;
            } else {
                turnClock = -1;
                if (pillars) pillars->MarkTurnEnded();
                turnState = CheckStageEvent;
            }
            break;
        }
        case BattleOver:
            if (ownList == 0 && turnQueue->result == 0) EvaluateObjectives();
            SwitchToCredits();
            break;
        default:
            break;
    }

    // Power gauge: charges while Space is held, fires on release.
    if (turnState == HumanControl && running) {
        if (fire) {
            if (power < kPowerCap) power += gaugeStep;
            if (power > kPowerCap) power = kPowerCap;
        } else if (power > 0) {
            if (state == kAvatarStand || state == kAvatarMove) {
                Angle facing = avatar ? avatar->facing : Angle(0);
                Fire(power, facing.RotateByFacing(aimOffset[currentIndex]), GetTurnTimeValue());
                lastPower[currentIndex] = power;
            } else {
                power = 0;
            }
        }
    }

    StepAimAngle(v);
}
