// The turn machine: stepped once per frame while the turn queue has a front.
// Between turns it plays the due stage events, lets the obstacles act and
// glides the camera to the next combatant; during a turn it gives control to
// the player or to a computer controller; afterwards it waits for shots and
// casts, charges the turn's delay and decides whether the battle is over.
// Durations are frames.
#include "game/engine.h"
#include "game/engine_members.h"
#include "game/turn_queue.h"

namespace {

// Advances a battle by one step per call of UpdateTurn, with turnState naming the phase and most
// of the data kept in Engine fields. A call looks up the front of the queue, runs the code of one
// state, then handles the power gauge and aiming, which already see the state just chosen. A turn
// passes from stage events through obstacles and the camera glide to BeginTurn, which resets the
// per-turn fields, then to control, shots or casts, and EndTurnState, which charges the delay and
// loops back. Phases that start something and phases that wait for it are separate states, so the
// start happens once while the wait is polled.
constexpr int kStatusStun = 2;
constexpr int kStatusFreeze = 4;
constexpr int kStepCost = 5;         // move points per walking step
// A budget of 100 allows 20 normal steps or 10 frozen ones.
constexpr int kFrozenStepCost = 10;  // under freeze
constexpr int kRegenerating = 2;     // ability type that acts at turn start

// The avatar states this machine tests, a subset of the public 0..8. kDead also stands in for a
// missing avatar.
constexpr int kStand = 0, kMove = 1, kRide = 2, kDead = 8;

}  // namespace

// The division comes first and drops the remainder, so the value grows by 10 for each full 20
// frames used: 59 frames give 2 * 10 = 20, and a fresh clock gives 0.
int Engine::GetTurnTimeValue() { return (kTurnFrames - turnClock) / 20 * 10; }

// One walking step of the current combatant by the player's rule; stunned,
// out of move points or blocked, it only turns.
static void WalkStep(Engine* e, Avatar* avatar, int h) {
    EngineMembers* m = g_engineMembers;
    bool left = h == 1;
    // The order matters: AvatarWalkStep really moves the avatar, so it comes last and is not
    // reached when stunned or out of points. Any positive budget permits a step, so 3 points left
    // become -2 after a normal one.
    if (m->AvatarHasStatus(avatar, kStatusStun) <= 0 && e->moveBudget > 0 && m->AvatarWalkStep(avatar, left)) {
        e->moveBudget -= m->AvatarHasStatus(avatar, kStatusFreeze) != 0 ? kFrozenStepCost : kStepCost;
    } else {
        m->AvatarFace(avatar, left);
    }
}

void Engine::WalkCurrentAvatar(int h) {
    if (h == 0 || !running) return;
    Avatar* a = GetCurrentAvatar();
    if (a) WalkStep(this, a, h);
}

void Engine::StepAimAngle(int v) {
    if (v == 0 || !running) return;
    // Guards the index into aimOffset; the offset is kept per combatant and so carries over
    // between turns.
    if (currentIndex < 0 || currentIndex >= kMaxCombatants) return;
    int front = turnQueue ? turnQueue->Front() : -1;
    Avatar* a = (avatars && front != -1) ? g_engineMembers->AvatarListGet(avatars, front) : nullptr;
    const AvatarProfile* p = a ? g_engineMembers->AvatarProfileOf(a) : nullptr;
    // With no avatar or profile the range is 0, so an offset of 0 cannot move either way.
    int range = p ? p->aimRange : 0;
    int32& offset = aimOffset[currentIndex];
    if (v == 1) {
        // Moves one unit per call and stops at both ends: with a range of 30, 29 becomes 30 and
        // then stays.
        if (offset < range) offset++;
    } else if (offset > -range) {
        offset--;
    }
}

void Engine::UpdateTurn(int h, int v, int fire) {
    EngineMembers* m = g_engineMembers;
    int front = turnQueue ? turnQueue->Front() : -1;
    // Rejects an empty queue, and keeps front within the per-combatant arrays indexed below.
    if (front < 0 || front >= kMaxCombatants) return;
    Avatar* avatar = avatars ? m->AvatarListGet(avatars, front) : nullptr;
    // A slot with no avatar behind it counts as fallen.
    int state = avatar ? m->AvatarGetCurrentState(avatar) : kDead;
    currentIndex = front;
    const AvatarProfile* profile = avatar ? m->AvatarProfileOf(avatar) : nullptr;

    switch (turnState) {
        case WaitReadyGo:
            if (m->IsReadyGoDone()) turnState = CheckStageEvent;
            break;
        case CheckStageEvent:
            if (stageScript && m->StageScriptHasEvent(stageScript)) {
                // Applying an event leads through the two waits and back to CheckStageEvent, so
                // due events play one at a time, each settled before the next.
                m->StageScriptApply(stageScript);
                turnState = WaitEventCamera;
            } else {
                turnState = ObstacleTurnStep;
            }
            break;
        case WaitEventCamera:
            // -1 means no camera glide is pending, so an event that sets no target passes on the
            // next step.
            if (cameraTargetX == -1) turnState = WaitWeatherAndPillars;
            break;
        case WaitWeatherAndPillars: {
            bool switching = weather && m->WeatherIsSwitching(weather);
            bool busy = pillars && m->PillarsIsBusy(pillars);
            if (!switching && !busy) turnState = NextStageEvent;
            break;
        }
        case NextStageEvent:
            turnState = CheckStageEvent;
            break;
        case ObstacleTurnStep:
            if (obstacles) m->ObstaclesTurnStep(obstacles);
            turnState = WaitObstacles;
            break;
        case WaitObstacles:
            if (!(obstacles && m->ObstaclesAnyBusy(obstacles))) turnState = GlideToAvatar;
            break;
        case GlideToAvatar:
            // Without an avatar no target is set, and WaitGlide has nothing to wait for.
            if (avatar) SetCameraTargetCentered(m->AvatarX(avatar), m->AvatarY(avatar));
            turnState = WaitGlide;
            break;
        case WaitGlide:
            if (cameraTargetX == -1 && running) turnState = BeginTurn;
            break;
        case BeginTurn: {
            if (stageScript) m->StageScriptEndOfTurnStep(stageScript);
            skillPhase = 0;
            accumulatedDelay = 0;
            endOfTurnDelay = 0;
            attacksThisTurn = 1;
            if (avatar) {
                m->AvatarRestoreMana(avatar, m->AvatarGetManaRegen(avatar));
                // Slot 0 is the turn's normal shot and never regenerates.
                for (int slot = 1; slot < AvatarProfile::kSkills && profile; slot++) {
                    int id = profile->skills[slot];
                    if (id != -1 && m->AbilityGetType(id) == kRegenerating) m->AbilityApply(id, avatar);
                }
                m->AvatarEndTurn(avatar);
            }
            power = 0;
            gaugeStep = kGaugeStep;
            turnClock = kTurnFrames;
            moveBudget = profile ? profile->movePoints : 0;
            if (weather && m->WeatherMode(weather) == 2) {
                // The draw of 0..4 becomes -2..+2, fixed for the whole turn. The cast keeps the
                // subtraction signed, since 0 - 2 would wrap in unsigned arithmetic.
                gaugeStep += static_cast<int>(m->GlobalRandomNext(5)) - 2;
            }
            selectedSkillSlot[currentIndex] = 0;
            // UseSkill runs with the state at HumanControl and a full clock, so its delay argument
            // is 0. Both branches below then set the real starting state.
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
                // Any input ends the countdown early. A held fire key starts charging in this same
                // call, because the gauge code below sees HumanControl; walking starts on the
                // next.
                if (readyCountdown <= 0 || h != 0 || v != 0 || fire != 0) {
                    readyCountdown = 0;
                    turnState = HumanControl;
                }
            }
            break;
        case HumanControl:
            if (h != 0 && running && avatar) WalkStep(this, avatar, h);
            if (turnClock > 0 && running) turnClock--;
            // Leaving HumanControl also keeps the gauge code from firing a half-charged shot;
            // power is cleared when the next turn begins.
            if (turnClock <= 0) {
                endOfTurnDelay = kTimeOutDelay;
                turnState = EndTurnState;
            }
            // Read again instead of using state, because the walking step above may have changed
            // it.
            if (!avatar || m->AvatarGetCurrentState(avatar) == kDead) turnState = EndTurnState;
            break;
        case ComputerControl:
            if (state == kDead) turnState = EndTurnState;
            if (controllers[currentIndex]) m->AiRun(controllers[currentIndex]);
            break;
        case ShotInProgress: {
            int live = bullets ? m->BulletsLiveCount(bullets) : 0;
            // A riding avatar would fail the standing test below. state was read before settling,
            // so the turn moves on in a later call at the earliest.
            if (state == kRide && volleyShotsLeft <= 0 && live == 0 && avatar) m->AvatarSettle(avatar);
            // A fallen shooter's remaining volley is not waited for, but bullets already in flight
            // still are.
            if (volleyShotsLeft > 0 && state != kDead) break;
            if (live > 0) break;
            if (state != kStand && state != kDead) break;
            // With the usual 1 this reaches 0 and the turn ends; with 2 it leaves 1 and the stored
            // shot is fired once more.
            attacksThisTurn--;
            if (attacksThisTurn > 0) {
                // Cleared before Fire so that the repeated shot carries no mana cost or extra
                // delay over from the first.
                pendingManaCost = 0;
                skillExtraDelay = 0;
                Angle facing = avatar ? m->AvatarFacing(avatar) : Angle(0);
                Fire(storedPower, facing.RotateByFacing(storedAngle), endOfTurnDelay);
            } else {
                turnState = EndTurnState;
            }
            break;
        }
        case CastInProgress:
            if (state == kStand) {
                // Mode 0 gives control back with the clock where it stopped; other modes use up
                // the turn.
                turnState = skillMode == 0 ? HumanControl : EndTurnState;
            } else if (state == kDead) {
                turnState = EndTurnState;
            }
            break;
        case EndTurnState: {
            int turnDelay = avatar ? m->AvatarGetTurnDelay(avatar) : 0;
            // AddDelay names no combatant, so it is called before the removals below change the
            // queue. For example, 100 + 20 + 50 charges 170.
            turnQueue->AddDelay(turnDelay + endOfTurnDelay + accumulatedDelay);
            int count = avatars ? m->AvatarListCount(avatars) : 0;
            for (int i = 0; i < count && i < kMaxCombatants; i++) {
                Avatar* a = m->AvatarListGet(avatars, i);
                // List positions double as queue ids. The whole list is scanned because a turn can
                // fell several avatars, so Remove may be called again for one that fell earlier.
                if (a && m->AvatarGetCurrentState(a) == kDead) turnQueue->Remove(i);
            }
            if (turnQueue->CheckEnd()) {
                turnState = BattleOver;
            } else {
                turnClock = -1;
                if (pillars) m->PillarsMarkTurnEnded(pillars);
                turnState = CheckStageEvent;
            }
            break;
        }
        case BattleOver:
            // The objectives are evaluated before the credits are requested, and only while the
            // queue's result is still 0.
            if (ownList == 0 && turnQueue->result == 0) EvaluateObjectives();
            m->SwitchToCredits();
            break;
        default:
            break;
    }

    // Power gauge: charges while Space is held, fires on release.
    if (turnState == HumanControl && running) {
        if (fire) {
            if (power < kPowerCap) power += gaugeStep;
            // A step can overshoot: with a cap of 400, 399 + 3 gives 402 and is cut to 400.
            if (power > kPowerCap) power = kPowerCap;
        } else if (power > 0) {
            if (state == kStand || state == kMove) {
                Angle facing = avatar ? m->AvatarFacing(avatar) : Angle(0);
                Fire(power, facing.RotateByFacing(aimOffset[currentIndex]), GetTurnTimeValue());
                lastPower[currentIndex] = power;
            } else {
                // Releasing in another state, such as riding, discards the charge instead of
                // keeping it for later.
                power = 0;
            }
        }
    }

    // Comes after firing, so a shot released in this call uses the angle from before this step.
    // Aiming is not tied to a turn state.
    StepAimAngle(v);
}
