// Computer opponents: the walking decision (a scan of the surroundings and
// the walking options built on one two-sided walk search), the command
// queue and its executors, the per-frame run loop and the binding to an
// avatar.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/ai/ai.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine.h"
#include "game/world/terrain.h"
#include "library/random_generator.h"

namespace {

constexpr int kDangerHeight = 400;  // pixels above or below that still count
constexpr int kEdgeSteps = 200;     // pixels scanned for an edge on each side
constexpr int kLedgeDepth = 50;     // pixels under the feet scanned for a hollow
constexpr int kEdgeMargin = 5;      // places this near a world edge are not tested
constexpr int kStepUp = 8;          // highest step up a place may need
constexpr int kDropHeight = 150;    // a lower place than this stops the search
constexpr int kNearDistance = 100;  // pixels a walking option prefers to stay within

// Each call advances the battle's generator, so adding, dropping or reordering calls shifts later
// draws. Without a generator the result is 0.
uint32 BattleRandom(uint32 n) { return g_engine && g_engine->battleRandom ? g_engine->battleRandom->Next(n) : 0; }

// FindSurface on the battle's terrain; without one there is no ground.
int Surface(int x, int y, int* row) {
    Terrain* t = g_engine ? g_engine->terrain : nullptr;
    return t ? t->FindSurface(x, y, row) : 0;
}

int MoveBudget() { return g_engine ? std::max(g_engine->moveBudget, 0) : 0; }

int WorldWidth() { return g_engine ? g_engine->worldWidth : 0; }

// Nearer of the two, on the side the point lies (left: x below the avatar's).
void Nearest(int px, int py, int ax, int ay, int32* left, int32* right) {
    if (std::abs(py - ay) >= kDangerHeight) return;
    int d = std::abs(px - ax);
    int32* side = px < ax ? left : right;
    if (d < *side) *side = d;
}

}  // namespace

// ---------------------------------------------------------------------------
// Binding and events
// ---------------------------------------------------------------------------

void AiController::Attach(Avatar* a) {
    avatar = a;
    runState = 0;
    std::memset(commands, 0, sizeof commands);
    commandCount = 0;
    currentCommand = 0;
    stepCounter = 0;
    std::memset(ring, 0, sizeof ring);
    ringRead = 0;
    ringWrite = 0;
    OnAttach();
    if (a) a->SetController(this);
}

void AiController::PostEvent(const AiEvent& event) {
    ring[ringWrite] = event;
    ringWrite = (ringWrite + 1) % kRingSize;
    // A full ring would read as empty: give up the oldest unread event.
    if (ringWrite == ringRead) ringRead = (ringRead + 1) % kRingSize;
}

// ---------------------------------------------------------------------------
// Commands and the run loop
// ---------------------------------------------------------------------------

void AiController::AddCommand(int kind, int a, int b) {
    if (commandCount >= kMaxCommands) return;
    commands[commandCount++] = AiCommand{kind, a, b};
}

int AiController::StartNextCommand() {
    if (commandCount > 0 && currentCommand < commandCount) {
        // The index moves on before the command runs, so ContinueCommand finds the running command
        // at currentCommand - 1.
        AiCommand c = commands[currentCommand++];
        return ExecuteCommand(c, false);
    }
    return 1;
}

int AiController::ContinueCommand() {
    if (currentCommand <= 0) return 1;
    AiCommand c = commands[currentCommand - 1];
    return ExecuteCommand(c, true);
}

int AiController::ExecuteCommand(const AiCommand& c, bool continued) {
    int state = avatar ? avatar->GetCurrentState() : kAvatarDead;
    switch (c.kind) {
        case kAiEndTurn:
            if (state != kAvatarStand || !g_engine) return 0;
            g_engine->EndTurn(0);
            return 1;
        case kAiWalk:
            // The counter carries the walk across frames: with b = 3, three calls walk one step
            // each and the fourth returns 1. Without the reset the next walk would be cut short.
            if (stepCounter >= c.b) {
                stepCounter = 0;
                return 1;
            }
            if (g_engine) g_engine->WalkCurrentAvatar(c.a == 1 ? 2 : 1);
            stepCounter++;
            return 0;
        case kAiFire:
            if ((state != kAvatarStand && state != kAvatarMove) || !g_engine) return 0;
            g_engine->Fire(c.a, Angle(c.b), 0);
            return 1;
        case kAiThinkAgain:
            // What Think queues lands behind this command; while it returns 0, Run repeats it
            // through ContinueCommand.
            return Think();
        default:
            return continued ? 0 : 1;
    }
}

// Handles one state per call: wait for standing (0), think (1), start a command (2), continue it
// (3), look for the next (4). A command that finishes at once skips state 3.
int AiController::Run() {
    // A paused battle holds the computer's turn as it holds the player's.
    if (!g_engine || !g_engine->running) return 0;
    switch (runState) {
        case 0:
            if (avatar && avatar->GetCurrentState() == kAvatarStand) runState = 1;
            break;
        case 1:
            if (Think() == 1) runState = 2;
            break;
        case 2:
            runState = StartNextCommand() == 1 ? 4 : 3;
            break;
        case 3:
            if (ContinueCommand() == 1) runState = 4;
            break;
        case 4:
            // Resetting both indices frees the array; otherwise AddCommand would start dropping
            // commands at kMaxCommands.
            if (currentCommand == commandCount) {
                commandCount = 0;
                currentCommand = 0;
                runState = 0;
            } else {
                runState = 2;
            }
            break;
        default:
            runState = 0;
            break;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Surroundings and the walk search
// ---------------------------------------------------------------------------

void AiController::ScanSurroundings(AiSurroundings* out) {
    const int32 none = AiSurroundings::kNothing;
    *out = AiSurroundings{none, none, none, none, none, none, 0};
    if (!avatar) return;
    const int ax = avatar->x, ay = avatar->y;
    for (int i = 0; i < hitCount; i++) Nearest(hitX[i], hitY[i], ax, ay, &out->dangerLeft, &out->dangerRight);
    if (AvatarList* list = g_engine ? g_engine->avatars : nullptr) {
        for (int i = 0; i < list->Count(); i++) {
            Avatar* e = list->Get(i);
            // The team test also leaves out the avatar itself, which would otherwise be a danger
            // at distance 0.
            if (!e || e->profile.team == avatar->profile.team || e->GetCurrentState() == kAvatarDead) continue;
            Nearest(e->x, e->y, ax, ay, &out->dangerLeft, &out->dangerRight);
        }
    }
    for (int i = 0; i < impactCount; i++) {
        Nearest(impactX[i], impactY[i], ax, ay, &out->impactLeft, &out->impactRight);
    }
    const int width = WorldWidth();
    int row = 0;
    // Both edge scans start in the avatar's own column, so 0 is a possible distance; an edge 200
    // or more pixels away stays kNothing.
    for (int k = 0; k < kEdgeSteps; k++) {
        int x = ax - k;
        if (x <= 0 || Surface(x, ay, &row) == 0) {
            out->edgeLeft = k;
            break;
        }
    }
    for (int k = 0; k < kEdgeSteps; k++) {
        int x = ax + k;
        if (x >= width || Surface(x, ay, &row) == 0) {
            out->edgeRight = k;
            break;
        }
    }
    for (int k = 0; k < kLedgeDepth; k++) {
        if (Surface(ax, ay + k, &row) == 0) {
            out->ledge = 1;
            break;
        }
    }
}

// Checks ground, step height and slope before aiming, so false has two meanings: with walkable 0
// the way is blocked, with walkable 1 the place merely offers no aim. Near a world edge walkable
// keeps the caller's value, so it must be set beforehand.
bool AiController::TestAimFrom(int dx, int* walkable, int* angle, int* score, int* surfaceY, int* probedY) {
    const int x = avatar->x + dx;
    if (x < kEdgeMargin || x > WorldWidth() - kEdgeMargin) return false;
    int sy = 0;
    int r = Surface(x, avatar->y, &sy);
    if (probedY) *probedY = sy;
    *walkable = 1;
    // Rows grow downwards: with the avatar at row 300, row 292 passes and 291 is too high. Lower
    // ground is not refused here.
    if (r != 2 || sy < avatar->y - kStepUp) {
        *walkable = 0;
        return false;
    }

    // The slope as a walking direction from here towards x.
    Terrain* t = g_engine->terrain;
    Angle slope;
    slope.Set(t ? t->GetSlopeAngle(x, sy) : 0);
    if (slope.value == 90) slope.value = 89;
    if (slope.value == 270) slope.value = 271;
    const int climb = avatar->profile.climbAngle;
    // A walk to the left meets the slope from its other side. At dx 0 there is no direction, so a
    // slope too steep one way is tried the other way.
    if (dx < 0 || (dx == 0 && slope.GetElevation() > climb)) slope.Reverse();
    if (slope.GetElevation() > climb) {
        *walkable = 0;
        return false;
    }

    int leftAngle = 0, rightAngle = 0;
    ReadFacings(&leftAngle, &rightAngle);
    if (angleCount == 0) return false;

    const int range = avatar->profile.aimRange;
    // Distance of an angle from straight up; the score is the smallest over the four aim limits.
    // With facings 180 and 0 and range 30, the limits 210, 150, -30 and 30 give 120, 60, 60 and
    // 60, so the score is 60.
    auto fromUp = [](int v) { return std::abs(90 - std::abs(v) % 360); };
    *score = std::min(std::min(fromUp(range + leftAngle), fromUp(leftAngle - range)),
                      std::min(fromUp(rightAngle - range), fromUp(range + rightAngle)));
    for (int i = 0; i < angleCount; i++) {
        int side = 0;
        // The tolerance is ten degrees less than the aim range, so range 30 tests with 20 and
        // leaves a margin at the limits.
        if (IsAngleInRange(angleList[i], leftAngle, rightAngle, range - 10, &side)) {
            *angle = angleList[i];
            *surfaceY = sy;
            return true;
        }
    }
    return false;
}

// Scans outwards from the avatar's own column and stops short of limit. The first pass wants
// places that can aim; if there are none, a coin may settle for a random distance, else a second
// pass ignores aiming. ChooseWalk reads a best of 0 as no place.
void AiController::SearchWalkTarget(int limit, int near, int step, AiWalkSearch* out) {
    *out = AiWalkSearch{0, 0, 0, 0};
    if (!avatar) return;
    int bestScore = 0, last = 0;
    int walkable = 1, angle = 0, score = 0, surfaceY = avatar->y, probedY = avatar->y;
    for (int k = 0; std::abs(k) < std::abs(limit); k += step) {
        // Beyond near, the scan goes on only while nothing is picked, so a near place is preferred
        // to distant ones.
        if (std::abs(k) > std::abs(near) && (out->dropStop != 0 || out->best != 0)) break;
        if (TestAimFrom(k, &walkable, &angle, &score, &surfaceY)) {
            out->found = 1;
            // The score closer to 90 wins; a tie keeps the earlier place, which is nearer to the
            // avatar.
            if (std::abs(90 - score) < std::abs(90 - bestScore)) {
                bestScore = score;
                out->best = k;
            }
            if (surfaceY - avatar->y > kDropHeight) {
                out->dropStop = out->best;
                break;
            }
        }
        if (!walkable) break;
        last = k;
    }
    if (out->found) return;

    out->dropStop = 0;
    out->randomWalk = 0;
    bestScore = 0;
    // The coin is drawn before last is tested, so it uses up a number even with nowhere to walk.
    // With last = -40, randomWalk becomes 0 to -39.
    if (BattleRandom(2) == 0 && last != 0) {
        int d = static_cast<int>(BattleRandom(static_cast<uint32>(std::abs(last))));
        out->randomWalk = last < 0 ? -d : d;
        return;
    }
    // Second pass: no place can aim, so look for the best-scored walkable one
    // before a drop; the drop test reads the row found at the place itself.
    for (int k = 0; std::abs(k) < std::abs(limit); k += step) {
        TestAimFrom(k, &walkable, &angle, &score, &surfaceY, &probedY);
        if (!walkable) break;
        if (std::abs(90 - score) < std::abs(90 - bestScore)) {
            bestScore = score;
            out->best = k;
        }
        if (probedY - avatar->y > kDropHeight) {
            out->dropStop = out->best;
            break;
        }
    }
}

int AiController::ChooseWalk(int nearDistance, WalkChoice choice, int a, int b) {
    const int budget = MoveBudget();
    AiWalkSearch l, r;
    // Both sides are searched every time, left first, which keeps the random draws in a fixed
    // order.
    SearchWalkTarget(-budget, -nearDistance, -1, &l);
    SearchWalkTarget(budget, nearDistance, 1, &r);
    int leftPick, rightPick, leftKey, rightKey;
    if (l.best != 0 || r.best != 0) {
        leftPick = l.best, rightPick = r.best;
        leftKey = l.best, rightKey = r.best;
    } else if (l.dropStop != 0 || r.dropStop != 0) {
        leftPick = l.dropStop, rightPick = r.dropStop;
        leftKey = l.randomWalk, rightKey = r.randomWalk;
    } else {
        return 0;
    }
    bool goLeft = false;
    switch (choice) {
        case kFarther:
            goLeft = std::abs(leftKey) > std::abs(rightKey);
            break;
        case kRelative:
            goLeft = std::abs(leftKey - a) < std::abs(rightKey - b);
            // With keys -40 and 25, a = 30 and b = 200, 70 is less than 175 and the walk goes
            // left.
            break;
        case kCoin:
            goLeft = BattleRandom(2) == 0;
            break;
    }
    // The chosen side alone sets the sign. A coin or relative choice can land on a side whose pick
    // is 0; that still returns 1, so no further option is tried.
    walkAmount = goLeft ? -std::abs(leftPick) : std::abs(rightPick);
    return 1;
}

// ---------------------------------------------------------------------------
// Walking options and decisions
// ---------------------------------------------------------------------------

int AiController::MoveOption(int a, int b) {
    // r is 0 to 99. With a = 30 and b = kNothing the option passes for r from 31 up; with both at
    // 99 or more it never passes.
    int r = static_cast<int>(BattleRandom(100));
    if (!(a < r || b < r)) return 0;
    return ChooseWalk(kNearDistance, kFarther, a, b);
}

int AiController::MoveOption4() { return ChooseWalk(kNearDistance, kFarther, 0, 0); }

int AiController::FallbackMove() {
    // Drawn before the candidate test, so the generator advances even when no walk follows. The
    // number then serves as the near distance.
    int r = static_cast<int>(BattleRandom(100));
    if (candidateCount != 0) return 0;
    return ChooseWalk(r, kFarther, 0, 0);
}

int AiControllerA::MoveOption1(int a, int b) {
    int r = static_cast<int>(BattleRandom(100));
    if (!(a < r || b < r)) return 0;
    return ChooseWalk(kNearDistance, kRelative, a, b);
}

int AiControllerA::MoveOption2(int a, int b) {
    // Without a hit nothing is drawn. After one, the coin picks the side, so a and b have no
    // effect.
    if (!hitFlag) return 0;
    return ChooseWalk(kNearDistance, kCoin, a, b);
}

// Needs an avatar and an engine, which both DecideMove versions check first. In a world 1000 wide,
// a walk of 40 from x = 990 becomes 9 and ends at 999. The budget cut comes last and only shortens
// the walk, so the world limits still hold.
void AiController::ClampWalk() {
    const int ax = avatar->x;
    Terrain* t = g_engine->terrain;
    const int width = t ? t->worldWidth : WorldWidth();
    int w = walkAmount;
    if (ax + w <= 0) w = 1 - ax;
    if (ax + w >= width) w = width - ax - 1;
    const int budget = MoveBudget();
    if (std::abs(w) > budget) w = w < 0 ? -budget : budget;
    walkAmount = w;
}

// The first option to return 1 ends the chain, so impacts are weighed before dangers. If all
// decline, walkAmount stays 0, and thinking still moves on.
void AiControllerA::DecideMove() {
    AiSurroundings s;
    ScanSurroundings(&s);
    walkAmount = 0;
    if (MoveOption1(s.impactLeft, s.impactRight) != 1 && MoveOption2(s.dangerLeft, s.dangerRight) != 1) {
        FallbackMove();
    }
    if (avatar && g_engine) ClampWalk();
    thinkState = 2;
}

void AiControllerC::DecideMove() {
    AiSurroundings s;
    ScanSurroundings(&s);
    walkAmount = 0;
    if (MoveOption1(s.impactLeft, s.impactRight) != 1 && MoveOption2(s.dangerLeft, s.dangerRight) != 1) {
        // MoveOption4 has no random gate, so a ledge is answered before the edge distances; r = 0
        // passes the decision on to them.
        int r = s.ledge == 1 ? MoveOption4() : 0;
        if (r != 1) r = MoveOption3(s.edgeLeft, s.edgeRight);
        if (r != 1) FallbackMove();
    }
    if (avatar && g_engine) ClampWalk();
    thinkState = 2;
}
