// Avatar lifecycle, the state machine and movement over the terrain.
#include "game/avatars/avatar.h"

#include <cstring>

#include "game/ai/ai_list.h"
#include "game/avatars/avatar_database.h"
#include "game/base/fix_math.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/image_manager.h"
#include "game/data/sound_manager_ex.h"
#include "game/effects/effect_manager.h"
#include "game/world/terrain.h"
#include "library/error.h"
#include "library/random_generator.h"

// Runs one combatant frame by frame: an internal state number picks the animation, and Update acts
// on the coarser public state derived from it. Commands such as WalkStep, StartAttack and
// StartPush change the state at once; UpdateState then advances the animation, moves the body and
// leaves the state when it is done. A fall or a hurt pose interrupts by stacking the current state
// with its counters a, b and c, and PopState brings them back. The meaning of those counters
// changes with the state, so code that enters a state must also set the ones it reads.
static const chr kErrorFile[] = "avatar";

namespace {

// Listed in the order of AvatarStatus, so a status number is also the index of its image.
const chr* const kStatusImageNames[Avatar::kStatusImages] = {
    "1-avatar_effect/10poison01", "1-avatar_effect/10burn01",   "1-avatar_effect/10stunt02",
    "1-avatar_effect/10blind01",  "1-avatar_effect/10freeze01",
};

// The same group number that Init passes to BuildSpriteSet, so these images belong to the group
// that goes when the sprite set is released.
constexpr int kStatusImageGroup = 2;

Terrain* BattleTerrain() { return g_engine ? g_engine->terrain : nullptr; }

// FindSurface on the battle's terrain; without one there is no ground.
int Surface(int x, int y, int* row) {
    // Callers tell three results apart: 0 means no ground down to the world's end, 2 means a
    // surface whose row was stored, and 1 gives no usable row, which CheckFall takes as standing
    // and WalkStep as blocked.
    Terrain* t = BattleTerrain();
    return t ? t->FindSurface(x, y, row) : 0;
}

// The slope under the point as a walking direction to the right; straight
// up or down is taken one degree short so the side stays defined.
Angle SlopeAt(int x, int y) {
    Terrain* t = BattleTerrain();
    Angle s;
    s.Set(t ? t->GetSlopeAngle(x, y) : 0);
    if (s.value == 90) s.value = 89;
    if (s.value == 270) s.value = 271;
    return s;
}

// The row where a drop without ground ends; with a world height of 600 it is 728. Reaching it in a
// fall means death.
int WorldFloor() { return (g_engine ? g_engine->worldHeight : 0) + Avatar::kBelowWorld; }

}  // namespace

Avatar::Avatar()
    : index(0),
      x(0),
      y(0),
      hp(0),
      mana(0),
      controller(nullptr),
      launchX(0),
      launchY(0),
      fireFrame(0),
      state(kStateStand),
      a(0),
      b(0),
      c(0),
      stackDepth(0),
      popupCount(0),
      popupTimer(0),
      markX(-1),
      markY(-1) {
    for (Image*& image : statusImages) image = nullptr;
    std::memset(stackState, 0, sizeof stackState);
    std::memset(stackA, 0, sizeof stackA);
    std::memset(stackB, 0, sizeof stackB);
    std::memset(stackC, 0, sizeof stackC);
    std::memset(popups, 0, sizeof popups);
    std::memset(&profile, 0, sizeof profile);
    std::memset(equipment, 0, sizeof equipment);
    std::memset(buffTurns, 0, sizeof buffTurns);
    std::memset(buffAmounts, 0, sizeof buffAmounts);
    std::memset(statusTurns, 0, sizeof statusTurns);
    std::memset(sounds, 0, sizeof sounds);
    std::memset(soundFrames, 0, sizeof soundFrames);
}

Avatar::~Avatar() { sprites.Release(); }

void Avatar::Init(int combatant, const CombatantSetup* setup) {
    index = combatant;
    // The database's builder initialises the set before filling it.
    if (g_avatarDatabase) {
        g_avatarDatabase->BuildSpriteSet(setup->profile.appearanceKind, setup->equipment, &sprites, 2);
        g_avatarDatabase->GetSounds(setup->profile.appearanceKind, sounds, soundFrames);
        int category = WeaponCategory(setup->equipment[CombatantSetup::kEquipment - 1]);
        launchX = g_avatarDatabase->GetLaunchX(category);
        launchY = g_avatarDatabase->GetLaunchY(category);
        fireFrame = g_avatarDatabase->GetFireFrame(category);
    } else {
        sprites.Init();
    }
    profile = setup->profile;
    profile.name[AvatarProfile::kNameBytes - 1] = 0;
    std::memcpy(equipment, setup->equipment, sizeof equipment);
    markX = markY = -1;
    std::memset(buffTurns, 0, sizeof buffTurns);
    std::memset(buffAmounts, 0, sizeof buffAmounts);
    std::memset(statusTurns, 0, sizeof statusTurns);

    x = setup->x;
    y = setup->y;
    hp = profile.maxHp;
    mana = profile.maxMana;
    // The state must be a standing one before Face is called below, because Face ignores every
    // state but standing and walking.
    state = kStateStand;
    a = b = c = 0;
    int row = 0;
    y = Surface(x, y, &row) == 2 ? row : 0;
    a = y;  // the stand counter starts at the row: a high avatar idles at once
    facing = Angle(0);
    AlignToSlope();
    for (int k = 0; k < kStatusImages; k++) {
        statusImages[k] =
            g_imageManager ? g_imageManager->LoadImage(kStatusImageNames[k], 0, kStatusImageGroup) : nullptr;
    }
    markX = markY = -1;
    stackDepth = 0;
    popupCount = popupTimer = 0;
    Face(setup->facesRight == 0);
}

// --- queries -------------------------------------------------------------------

int Avatar::GetCurrentState() const {
    // States 3 to 26 have no name in the enum but count as standing too, as do idle and injured
    // stand.
    if (state >= 0 && state <= kStateInjuredStand) return kAvatarStand;
    switch (state) {
        case kStateWalk:
        case kStateInjuredWalk:
            return kAvatarMove;
        case kStateAttackWindUp:
        case kStateAttackLoop:
        case kStateAttackRecover:
            return kAvatarAttack;
        case kStateHurt:
            return kAvatarHurt;
        case kStateFall:
            return kAvatarFall;
        case kStatePushed:
            return kAvatarPushed;
        case kStateRide:
            return kAvatarRide;
        case kStateCast:
            return kAvatarCast;
        case kStateDead:
            return kAvatarDead;
        default:
            ZK_THROW("Avatar::GetCurrentState() invalid avatar state", 483);
    }
}

// Integer division rounds the limit down: with 100 max hp it is 12, so 12 is injured and 13 is
// not.
bool Avatar::IsInjured() const { return hp <= profile.maxHp / 8; }

// Follows the tilt of the body, as it is worked out from facing on each call. The cosine carries
// 16 fraction bits, which the shift removes.
int Avatar::GetAimOriginX() const {
    Angle u = facing.GetUpNormal();
    return x + static_cast<int>((static_cast<int64>(FixMath::Cos(u.value)) * kHeadHeight) >> 16);
}

int Avatar::GetAimOriginY() const {
    Angle u = facing.GetUpNormal();
    return y + static_cast<int>((static_cast<int64>(FixMath::NegSin(u.value)) * kHeadHeight) >> 16);
}

// Rotates the weapon's offset from the feet by the body's local angle. The cosine of t = 90 -
// local stands in for the sine, so with local 0 the result is simply (lx, ly).
void Avatar::GetLaunchPoint(int* dx, int* dy) const {
    int64 lx = launchX - AvatarDatabase::kFeetX;
    int64 ly = launchY - AvatarDatabase::kFeetY;
    if (!facing.FacesLeft()) lx = -lx;  // the frames are drawn facing left
    int local = facing.GetLocal();
    int t = 90 - local;
    *dx = static_cast<int>((FixMath::Cos(t) * ly + FixMath::Cos(local) * lx) >> 16);
    *dy = static_cast<int>((FixMath::NegSin(local) * lx - FixMath::NegSin(t) * ly) >> 16);
}

// --- state plumbing --------------------------------------------------------------

void Avatar::Enter(int internalState) {
    state = internalState;
    sprites.SetAnimation(internalState);
}

void Avatar::KeepClockIn(int internalState) {
    state = internalState;
    sprites.currentAnimation = internalState;
    const AvatarAnimationSlot* slot = sprites.Slot(internalState);
    // The new animation may be shorter than the old one, so a frame past its end goes back to 0.
    if (!slot || sprites.currentFrame >= slot->frameCount) sprites.currentFrame = 0;
}

// Saves the state to resume after an interruption. Standing is not saved because an empty stack
// already pops to it, and a fall is not saved because its landing row would be out of date.
void Avatar::PushState() {
    int current = GetCurrentState();
    if (current == kAvatarStand || current == kAvatarFall) return;
    if (current == kAvatarAttack) {
        if (a >= b) return;  // every shot is out: the attack is not resumed
        // Steps on until the group wraps to the wind-up, so a resumed attack starts its animation
        // over but keeps its shot count: broken off with a = 1 of b = 3, it still has two shots to
        // fire.
        while (!NextInternalState()) {
        }
    }
    if (stackDepth >= kStackDepth) return;
    // Repeated hits during one hurt pose would otherwise pile up copies of it, each played out in
    // turn.
    if (stackDepth > 0 && stackState[stackDepth - 1] == state) return;
    stackState[stackDepth] = state;
    stackA[stackDepth] = a;
    stackB[stackDepth] = b;
    stackC[stackDepth] = c;
    stackDepth++;
}

void Avatar::PopState() {
    if (stackDepth == 0) {
        SetState(kAvatarStand);
        return;
    }
    stackDepth--;
    a = stackA[stackDepth];
    b = stackB[stackDepth];
    c = stackC[stackDepth];
    Enter(stackState[stackDepth]);
}

// Wind-up goes to loop and loop to recover, both returning false; from recover it wraps to the
// wind-up and returns true, which tells UpdateAttack that the attack is over.
bool Avatar::NextInternalState() {
    if (state >= kStateAttackWindUp && state < kStateAttackRecover) {
        Enter(state + 1);
        return false;
    }
    Enter(kStateAttackWindUp);
    return true;
}

void Avatar::MakeLevel() { facing.value = facing.FacesLeft() ? 180 : 0; }

void Avatar::AlignToSlope() {
    // The slope is given for walking right, so it is turned round for an avatar facing left.
    Angle s = SlopeAt(x, y);
    if (facing.FacesLeft()) s.Reverse();
    facing = s;
}

int Avatar::LandingRow(int fallback) const {
    int row = 0;
    switch (Surface(x, y, &row)) {
        case 0:
            return WorldFloor();
        case 2:
            return row;
        default:
            return fallback;
    }
}

void Avatar::StartFall(int landing) {
    // The interrupted state is stacked with its own parameters before the
    // fall's landing row and counter take their place.
    bool dead = state == kStateDead;
    // A dead body keeps its state and only gets a new landing row and counter, which UpdateDead
    // then works with.
    if (!dead) PushState();
    a = landing;
    b = 0;
    MakeLevel();
    if (!dead) Enter(kStateFall);
}

bool Avatar::CheckFall() {
    int row = 0;
    int r = Surface(x, y, &row);
    if (r == 1) return false;
    int landing = r == 0 ? WorldFloor() : row;
    // Rows grow downward, so a landing row greater than y lies below the feet.
    if (y >= landing) return false;
    StartFall(landing);
    return true;
}

// Emptying the stack keeps any interrupted state from resuming. With a = y and b = 0 the body
// counts as resting until CheckFall finds the ground gone.
void Avatar::Die() {
    stackDepth = 0;
    a = y;
    b = 0;
    Enter(kStateDead);
}

void Avatar::HurtPose() {
    // A fatal loss has already entered the dead state, and the hurt pose must not replace it.
    if (hp <= 0) return;
    PushState();
    Enter(kStateHurt);
}

void Avatar::PlaySound(int slot) const {
    if (g_soundManager && sounds[slot] != 0) g_soundManager->PlaySound(sounds[slot]);
}

// Stores the head point now, so a popup that waits its turn still appears where the change
// happened. Amounts of 0 show nothing.
void Avatar::AddPopup(int kind, int value) {
    if (value == 0 || popupCount >= kMaxPopups) return;
    AvatarPopup& p = popups[popupCount++];
    p.value = value;
    p.x = GetAimOriginX();
    p.y = GetAimOriginY();
    p.effectKind = kind;
}

// --- commands ----------------------------------------------------------------------

void Avatar::SetState(int publicState) {
    switch (publicState) {
        case kAvatarStand: {
            int e = facing.GetElevation();
            // Injury overrides the slope; otherwise an elevation above 30 or below -30 degrees
            // picks a tilted stand, and exactly 30 is still the plain one.
            Enter(IsInjured() ? kStateInjuredStand : e > 30 ? kStateStandUp : e < -30 ? kStateStandDown : kStateStand);
            a = 0;
            break;
        }
        case kAvatarMove:
            KeepClockIn(IsInjured() ? kStateInjuredWalk : kStateWalk);
            a = 1;
            break;
        case kAvatarFall:
            MakeLevel();
            if (state == kStateDead) break;
            PushState();
            Enter(kStateFall);
            break;
        case kAvatarHurt:
            PushState();
            Enter(kStateHurt);
            break;
        case kAvatarDead:
            Die();
            break;
        default:
            break;
    }
}

void Avatar::Face(bool left) {
    int s = GetCurrentState();
    if (s != kAvatarStand && s != kAvatarMove) return;
    if (facing.FacesLeft() != left) facing.Reverse();
}

// Moves one column and decides by the ground there. From y = 100, rows 92 to 108 are a step, row
// 109 or lower down starts a fall, and row 91 or higher up blocks. A step is also refused when its
// slope, measured in the walking direction, exceeds the climb angle. Being blocked ends a walk or
// a push by standing.
int Avatar::WalkStep(bool left) {
    int s = GetCurrentState();
    if (s != kAvatarStand && s != kAvatarMove && s != kAvatarPushed) return 0;
    bool pushed = s == kAvatarPushed;
    int dx = left ? -1 : 1;
    int row = 0;
    int r = Surface(x + dx, y, &row);
    int landing = -1;  // -1: blocked
    Angle slope;
    bool step = false;
    if (r == 0) {
        landing = WorldFloor();
    } else if (r == 2) {
        if (row > y + kStepHeight) {
            landing = row;
        } else if (row >= y - kStepHeight) {
            slope = SlopeAt(x + dx, row);
            if (left) slope.Reverse();
            step = slope.GetElevation() <= profile.climbAngle;
        }
    }
    if (step) {
        x += dx;
        y = row;
        facing = slope;
        // A pushed avatar keeps its own state and its a, which holds the target column, not the
        // walk's step flag.
        if (!pushed) {
            KeepClockIn(IsInjured() ? kStateInjuredWalk : kStateWalk);
            a = 1;
        }
    } else if (landing >= 0) {
        x += dx;
        StartFall(landing);
    } else {
        SetState(kAvatarStand);
    }
    return GetCurrentState() == kAvatarMove ? 1 : 0;
}

void Avatar::StartAttack(int shots) {
    int s = GetCurrentState();
    if (s != kAvatarStand && s != kAvatarMove) return;
    Enter(kStateAttackWindUp);
    // During an attack a counts the shots fired, b is the number to fire, and c is 1 once the
    // current pass of the loop has fired.
    a = 0;
    b = shots;
    c = 0;
}

void Avatar::StartCast() {
    int s = GetCurrentState();
    if (s != kAvatarStand && s != kAvatarMove) return;
    Enter(kStateCast);
}

// Only sets the target; UpdateState walks the avatar there. Arrival is judged by the column in a
// alone.
void Avatar::StartPush(int tx, int ty) {
    if (state == kStateDead) return;  // a body is not stood up again
    Enter(kStatePushed);
    int row = 0;
    a = tx;
    b = Surface(tx, ty, &row) == 2 ? row : ty;
}

void Avatar::StartRide(int rx, int ry, int angle) {
    if (state == kStateDead) return;
    if (state != kStateRide) Enter(kStateRide);
    Angle direction;
    direction.Set(angle);
    facing = Angle(0);
    if (direction.FacesLeft()) facing.Reverse();
    x = rx;
    y = ry;
}

// Standing comes first so that a fall started here finds nothing to stack; otherwise the ended
// ride would resume on landing.
void Avatar::Settle() {
    SetState(kAvatarStand);
    if (!CheckFall()) AlignToSlope();
}

void Avatar::SetPosition(int px, int py) {
    x = px;
    y = py;
    if (!CheckFall()) AlignToSlope();
}

// --- one frame ---------------------------------------------------------------------

void Avatar::Update() {
    // The state goes first, so damage taken in this frame can already show its popup.
    UpdateState();
    UpdatePopups();
}

void Avatar::UpdatePopups() {
    if (popupCount > 0 && popupTimer == 0) {
        // Taken from the end, so the newest waiting popup shows first. The timer starts at 20 and
        // drops in the same frame, which puts the next popup exactly 20 frames later.
        const AvatarPopup& p = popups[--popupCount];
        EffectParams params = {};
        params.x = p.x;
        params.y = p.y;
        params.value = p.value;
        if (g_engine && g_engine->effects) g_engine->effects->Spawn(p.effectKind, &params);
        popupTimer = kPopupGap;
    }
    if (popupTimer > 0) popupTimer--;
}

void Avatar::UpdateState() {
    switch (GetCurrentState()) {
        case kAvatarStand:
            if (CheckFall()) return;
            a++;
            // Idle is a standing state too, so the counter runs on and restarts the idle animation
            // every 61 frames.
            if (a > kIdleFrames && !IsInjured() && !(g_engine && g_engine->IsComputerControlled(index))) {
                Enter(kStateIdle);
                a = 0;
            }
            sprites.Advance();
            break;
        case kAvatarMove: {
            int walkSound = IsInjured() ? 1 : 0;
            // WalkStep sets a to 1 and each frame clears it here, so a 0 means that no step came
            // since the last frame and the walk has ended.
            if (a == 0) {
                SetState(kAvatarStand);
                PlaySound(IsInjured() ? 1 : 0);
                if (g_engine && g_engine->controllerList) g_engine->controllerList->Broadcast(0, x, y);
                return;
            }
            a = 0;
            if (sprites.Advance() || sprites.currentFrame == soundFrames[walkSound]) PlaySound(walkSound);
            break;
        }
        case kAvatarRide:
            if (sprites.Advance()) PlaySound(2);
            break;
        case kAvatarCast:
            if (sprites.Advance()) {
                int dx = 0, dy = 0;
                GetLaunchPoint(&dx, &dy);
                if (g_engine) g_engine->ApplyCurrentSkill(this, x + dx, y + dy);
                PlaySound(3);
                PopState();
            }
            break;
        case kAvatarFall:
            UpdateFall();
            break;
        case kAvatarPushed:
            sprites.Advance();
            // Moves up to three pixels a frame. The state is tested before a, because a step that
            // starts a fall replaces a with the landing row; the stacked push goes on after
            // landing.
            for (int i = 0; i < 3 && state == kStatePushed && x != a; i++) WalkStep(a < x);
            if (state == kStatePushed && x == a) SetState(kAvatarStand);
            break;
        case kAvatarAttack:
            UpdateAttack();
            break;
        case kAvatarHurt:
            if (CheckFall()) return;
            if (sprites.Advance()) PopState();
            break;
        case kAvatarDead:
            UpdateDead();
            break;
    }
}

// Speeds up by adding b / 2 pixels each frame, so 15 frames cover 56 pixels and the 16th brings it
// to 64. A drop of up to 56 pixels therefore costs nothing, and 57 reaches the damage limit.
void Avatar::UpdateFall() {
    sprites.Advance();
    b++;
    y += b / 2;
    if (y < a) return;
    // The ground may have changed during the fall, so it is looked up again. If it now lies
    // deeper, y is still above a and the fall goes on at its present speed.
    a = LandingRow(a);
    if (y > a) y = a;
    if (y != a) return;
    if (y >= WorldFloor()) {
        Die();  // out of the world: hp stays as it is
        return;
    }
    AlignToSlope();
    if (b < kFallDamageFrames) {
        PopState();
        return;
    }
    // At b = 16 this is 59 plus the random draw. PushState skips a fall, so once the hurt pose
    // ends the state from before the fall resumes.
    Hurt(static_cast<int>(g_engine->battleRandom->Next(11)) + 4 * b - 5);
}

void Avatar::UpdateDead() {
    if (y == WorldFloor()) return;
    sprites.Advance();
    // At rest. A negative b at the landing row is a bounce about to rise, so it must not stop
    // here.
    if (y == a && b >= 0) {
        CheckFall();
        return;
    }
    b++;
    y += b / 2;  // b < 0 while the body rises
    if (y < a) return;
    a = LandingRow(a);
    if (y > a) y = a;
    if (y != a) return;
    // Bounces back at a third of the speed: landing with b = 12 gives -4, the body rises 2 pixels,
    // lands with 3, then -1 and 0 leave it lying.
    if (y < WorldFloor()) b = b / -3;
}

void Avatar::UpdateAttack() {
    if (CheckFall()) return;
    // The flag c limits each pass of the loop to one shot, even if the animation stays on the fire
    // frame for several updates.
    if (state == kStateAttackLoop && sprites.currentFrame == fireFrame && a < b && c == 0) {
        int dx = 0, dy = 0;
        GetLaunchPoint(&dx, &dy);
        if (g_engine) g_engine->FireSpread(this, x + dx, y + dy);
        a++;
        c = 1;
    }
    if (!sprites.Advance()) return;
    if (state == kStateAttackLoop) {
        c = 0;
        // The loop plays again while shots remain, so three shots take three passes before the
        // recovery.
        if (a == b) NextInternalState();
    } else if (NextInternalState()) {
        PopState();
    }
}
