// Computer opponents: construction, the think state machine, the shot search
// and the aim error, and the factory that picks a controller class.
#include "game/ai/ai.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine.h"
#include "library/error.h"
#include "library/random_generator.h"

// Chooses a computer opponent's shots by simulating flights over a grid of angles and powers, then
// blurs the chosen power with a random error. Think advances one state per call and queues
// commands through AddCommand: it searches, decides on a move, walks if asked, searches again from
// the new place, and then fires or ends the turn. FindShotCandidates fills the candidate list that
// the firing state draws from, and DrainEvents turns the event ring into impact and hit positions.
// The battle's avatars and random numbers come from g_engine, and CreateAi picks the controller
// class.
static const chr kErrorFile[] = "ai";

namespace {

// Power errors by a random index below the aim error range: small errors are
// likelier, and a range of 40 reaches 5 at most, 90 reaches 21.
const int kAimErrorTable[AiController::kAimErrors] = {
    0,  0,  0,  0,  0,  0,  0,  0,                            // 8 x 0
    1,  1,  1,  1,  1,  1,  1,  2,  2,  2,  2,  2,  2, 2,     // 7 x 1, 2
    3,  3,  3,  3,  3,  3,  3,  4,  4,  4,  4,  4,  4,        // 7 x 3, 6 x 4
    5,  5,  5,  5,  5,  5,  6,  6,  6,  6,  6,  6,            // 6 x 5, 6
    7,  7,  7,  7,  7,  8,  8,  8,  8,  8,  9,  9,  9, 9, 9,  // 5 x 7, 8, 9
    10, 10, 10, 10, 11, 11, 11, 11, 12, 12, 12, 12,           // 4 x 10, 11, 12
    13, 13, 13, 14, 14, 14,                                   // 3 x 13, 14
    15, 15, 16, 16, 17, 17,                                   // 2 x 15, 16, 17
    18, 19, 20, 21,                                           // once each
};

constexpr double kDegreesToRadians = 0.01745329;

// Without an engine or its generator each draw is 0, which selects the first entry.
uint32 BattleRandom(uint32 n) { return g_engine && g_engine->battleRandom ? g_engine->battleRandom->Next(n) : 0; }

AvatarList* BattleAvatars() { return g_engine ? g_engine->avatars : nullptr; }

}  // namespace

// An index outside the table means no error.
int AiController::AimError(int index) { return index >= 0 && index < kAimErrors ? kAimErrorTable[index] : 0; }

// The range is held to 0..kAimErrors, so a draw below it stays inside the error table. The
// candidates are not cleared here; candidateCount of 0 keeps them from being read.
AiController::AiController(int range)
    : avatar(nullptr),
      runState(0),
      commandCount(0),
      currentCommand(0),
      stepCounter(0),
      ringRead(0),
      ringWrite(0),
      lastAngle(0),
      lastPower(0),
      walkAmount(0),
      impactCount(0),
      hitCount(0),
      thinkState(0),
      angleCount(0),
      candidateCount(0),
      aimErrorRange(range < 0 ? 0 : (range > kAimErrors ? kAimErrors : range)),
      hitFlag(0) {
    std::memset(commands, 0, sizeof commands);
    std::memset(ring, 0, sizeof ring);
    std::memset(impactX, 0, sizeof impactX);
    std::memset(impactY, 0, sizeof impactY);
    std::memset(hitX, 0, sizeof hitX);
    std::memset(hitY, 0, sizeof hitY);
    std::memset(angleList, 0, sizeof angleList);
}

AiController::~AiController() {}

void AiController::OnHit(Avatar*, int) { hitFlag = 1; }

// Tells whether an angle lies within tolerance of a facing, and sets side to 1 for left or 0 for
// right. The left is tried first, and side is untouched when neither fits.
bool AiController::IsAngleInRange(int angle, int leftAngle, int rightAngle, int tolerance, int* side) {
    if (std::abs(angle - leftAngle) <= tolerance) {
        *side = 1;
        return true;
    }
    auto high = [](int v) { return v >= 270 && v <= 360; };
    auto low = [](int v) { return v >= 0 && v <= 90; };
    int d = std::abs(angle - rightAngle);
    // Angles on both sides of 0 are close although their difference is large: 10 against 350
    // differs by 340, which becomes 20.
    if ((high(angle) && low(rightAngle)) || (high(rightAngle) && low(angle))) d = 360 - d;
    if (d <= tolerance) {
        *side = 0;
        return true;
    }
    return false;
}

// Turns the avatar both ways to read the angles and then puts its facing back, so the avatar must
// be set.
void AiController::ReadFacings(int* leftAngle, int* rightAngle) {
    Angle kept = avatar->facing;
    avatar->Face(true);
    *leftAngle = avatar->facing.value;
    avatar->Face(false);
    *rightAngle = avatar->facing.value;
    avatar->facing = kept;
}

// Empties the ring; equal read and write positions mean empty. Events beyond kMaxImpacts are still
// consumed, but their positions are dropped.
void AiController::DrainEvents() {
    AvatarList* list = BattleAvatars();
    while (ringRead != ringWrite) {
        const AiEvent& e = ring[ringRead];
        ringRead = (ringRead + 1) % kRingSize;
        if (e.type == kAiEventShotLanded) {
            if (impactCount < kMaxImpacts) {
                // Landing points arrive in 1/256 units: 25600 becomes 100.
                impactX[impactCount] = e.a / 256;
                impactY[impactCount] = e.b / 256;
                impactCount++;
            }
        } else if (e.type == kAiEventAvatarHit) {
            // Here e.b is an index in the avatar list. The position is the avatar's at the time of
            // draining, not at the time of the hit.
            Avatar* hit = list ? list->Get(e.b) : nullptr;
            if (hit && hitCount < kMaxImpacts) {
                hitX[hitCount] = hit->x;
                hitY[hitCount] = hit->y;
                hitCount++;
            }
        }
    }
}

// Returns 1 when commands were queued and 0 when there is nothing to run yet. It does nothing
// unless the avatar is standing, so a walk or shot under way is not disturbed.
int AiController::Think() {
    if (!avatar || avatar->GetCurrentState() != kAvatarStand) return 0;
    switch (thinkState) {
        case 0:
            impactCount = 0;
            hitCount = 0;
            DrainEvents();
            FindShotCandidates();
            return 0;
        case 1:
            DecideMove();
            return 0;
        case 2:
            // The sign of walkAmount is the direction and its size the distance: -30 queues
            // direction 0 with 30. State 4 follows in either case.
            if (walkAmount == 0) {
                thinkState = 4;
                return 0;
            }
            if (walkAmount > 0) {
                AddCommand(kAiWalk, 1, walkAmount);
            } else {
                AddCommand(kAiWalk, 0, -walkAmount);
            }
            AddCommand(kAiThinkAgain, 0, 0);
            thinkState = 4;
            return 1;
        case 3:
            thinkState = 0;
            AddCommand(kAiEndTurn, 0, 0);
            impactCount = 0;
            hitCount = 0;
            hitFlag = 0;
            return 1;
        case 4: {
            FindShotCandidates();
            // This must come after the search, which itself sets the state to 1. With a candidate
            // the next thought starts afresh from 0; with none, state 3 ends the turn.
            thinkState = 0;
            if (candidateCount == 0) {
                hitFlag = 0;
                thinkState = 3;
                return 0;
            }
            // The draws are error, candidate, then sign; reordering them changes the outcome for
            // the same random sequence. With a range of 40 the largest index, 39, gives 5, so step
            // 60 becomes 55 or 65.
            int e = AimError(static_cast<int>(BattleRandom(static_cast<uint32>(aimErrorRange))));
            int c = static_cast<int>(BattleRandom(static_cast<uint32>(candidateCount)));
            if (BattleRandom(2) == 1) e = -e;
            lastAngle = candidates[c].angle;
            lastPower = candidates[c].powerStep + e;
            AddCommand(kAiFire, lastPower, lastAngle);
            return 1;
        }
        default:
            return 0;
    }
}

// ---------------------------------------------------------------------------
// Shot search
// ---------------------------------------------------------------------------

void AiController::FindShotCandidates() {
    candidateCount = 0;
    angleCount = 0;
    AvatarList* list = BattleAvatars();
    if (!avatar || !list) {
        // The state moves on even without a battle, leaving no candidates.
        thinkState = 1;
        return;
    }
    int own = -1;
    for (int i = 0; i < list->Count(); i++) {
        if (list->Get(i) == avatar) own = i;
    }

    // A list exists only when g_engine does, so it can be read here without a test.
    const double wind = g_engine->wind / kWindScale;
    const int halfWidth = g_engine->worldWidth / 2;
    const int halfHeight = g_engine->worldHeight / 2;
    // Search coordinates have their origin in the middle of the world and y pointing up: x 300 in
    // a world 2000 wide becomes -700.
    const int ownX = avatar->x - halfWidth;
    const int ownY = halfHeight - avatar->y;
    const int team = avatar->profile.team;
    const int aimRange = avatar->profile.aimRange;

    // The facings and launch points do not change during the search: read
    // them once from the turned avatar (index 1 facing left, 0 right).
    int facingAngle[2];
    ReadFacings(&facingAngle[1], &facingAngle[0]);
    int launchX[2], launchY[2];
    Angle kept = avatar->facing;
    for (int side = 0; side < 2; side++) {
        int dx = 0, dy = 0;
        avatar->Face(side == 1);
        avatar->GetLaunchPoint(&dx, &dy);
        launchX[side] = ownX + dx;
        // The launch offset points down in world terms, so it is subtracted.
        launchY[side] = ownY - dy;
        // Restored on each pass, so the second turn also starts from the real facing.
        avatar->facing = kept;
    }

    // The living team-mates, in search coordinates.
    int mateX[AvatarList::kMaxAvatars], mateY[AvatarList::kMaxAvatars];
    int mates = 0;
    for (int i = 0; i < list->Count(); i++) {
        Avatar* f = list->Get(i);
        if (!f || i == own || f->profile.team != team || f->GetCurrentState() == kAvatarDead) continue;
        mateX[mates] = f->x - halfWidth;
        mateY[mates] = halfHeight - f->y;
        mates++;
    }

    for (int t = 0; t < list->Count(); t++) {
        Avatar* target = list->Get(t);
        if (!target || target->profile.team == team || target->GetCurrentState() == kAvatarDead) continue;
        const int tx = target->x - halfWidth;
        const int ty = halfHeight - target->y;
        for (int a = 0; a < kAngles; a++) {
            int side = 0;
            const bool inRange = IsAngleInRange(a, facingAngle[1], facingAngle[0], aimRange, &side);
            // Angles the avatar cannot aim at are tried from its own position, since no launch
            // point belongs to them.
            const int sx = inRange ? launchX[side] : ownX;
            const int sy = inRange ? launchY[side] : ownY;
            const double radians = a * kDegreesToRadians;
            const double cosA = std::cos(radians), sinA = std::sin(radians);
            const double reach = tx - sx;
            for (int p = 0; p <= kMaxPowerStep; p++) {
                // An out-of-range angle needs only its first hitting power.
                if (angleCount > 0 && !inRange && angleList[angleCount - 1] == a) break;
                const double v = p * kPowerToSpeed;
                const double vx = cosA * v, vy = sinA * v;
                // The height after a time T is vy * T - T * T / 4, so the target's height is
                // reached at 2 * (vy - root) and 2 * (vy + root). With vy = 5 and a height of 9,
                // disc is 16 and the times are 2 and 18. A non-positive disc means the shot does
                // not rise above the target's height.
                const double disc = vy * vy - (ty - sy);
                if (!(disc > 0)) continue;
                const double root = std::sqrt(disc);
                bool hits = false;
                for (double time : {2 * (vy - root), 2 * (vy + root)}) {
                    if (!(time > 0)) continue;
                    // Wind acts as a constant sideways acceleration. Either crossing counts as a
                    // hit when it is less than one unit from the target sideways.
                    double flown = (wind * time * 0.5 + vx) * time;
                    if (std::fabs(flown - reach) < 1) hits = true;
                }
                if (!hits) continue;

                bool endangers = false;
                for (int m = 0; m < mates && !endangers; m++) {
                    double d = mateX[m] - sx;
                    // Solves for the time at which the shot has covered d sideways, in a form that
                    // does not divide by the wind: d = 40, vx = 4 and no wind give 80 / 8 = 10.
                    double e = 2 * wind * d + vx * vx;
                    if (!(e > 0)) continue;
                    double denominator = std::sqrt(e) + vx;
                    if (denominator == 0) continue;
                    double time = 2 * d / denominator;
                    double rise = (vy - 0.25 * time) * time;
                    // The shot is refused when it passes more than 0 and less than 60 units above
                    // the team-mate's point and that team-mate is nearer sideways than the target.
                    if (std::fabs((mateY[m] - sy) - rise + 30) < 30 && std::abs(sx - mateX[m]) < std::abs(sx - tx)) {
                        endangers = true;
                    }
                }
                if (endangers) continue;

                // Angles rise within one target, so comparing with the last entry is enough to
                // skip repeats there; another target may add the same angle again.
                if ((angleCount == 0 || angleList[angleCount - 1] != a) && angleCount < kAngles) {
                    angleList[angleCount++] = a;
                }
                // Each hitting power is a candidate of its own, so an angle with several powers is
                // drawn more often. Once the list is full, later hits are dropped.
                if (inRange && candidateCount < kMaxCandidates) {
                    ShotCandidate& c = candidates[candidateCount++];
                    c.angle = static_cast<int16>(a);
                    c.powerStep = static_cast<int16>(p);
                    c.target = static_cast<int16>(t);
                    c.targetX = tx;
                    c.targetY = ty;
                    c.launchX = sx;
                    c.launchY = sy;
                }
            }
        }
    }
    thinkState = 1;
}

// ---------------------------------------------------------------------------
// Factory
// ---------------------------------------------------------------------------

AiController* CreateAi(int aiId, int avatarIndex) {
    // The cast turns a negative id into a huge one, so this single test refuses both ends.
    if (static_cast<uint32>(aiId) > 9) ZK_THROW("Unknown Ai Id", 1726);
    // Ids 3 to 9 are accepted but get no controller, so callers must handle null. For 0 to 2 the
    // name decides the class, and the caller owns the new object.
    if (aiId >= 3) return nullptr;
    AvatarList* list = BattleAvatars();
    Avatar* a = list ? list->Get(avatarIndex) : nullptr;
    // The whole name must match: "ZOBX" gets the other class, as does an index without an avatar.
    if (a && std::strncmp(a->profile.name, "ZOB", AvatarProfile::kNameBytes) == 0) return new AiControllerA();
    return new AiControllerC();
}
