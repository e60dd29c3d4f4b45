// Avatar: one combatant of the battle. Its feet position on the terrain, its
// facing, hit points and mana, profile, buffs and statuses, composed
// animations and sounds, and the state machine that animates it one 50 ms
// frame per Update: standing, walking over the terrain within its climb
// angle, falling (with fall damage), being pushed, riding its own shot,
// attacking, being hurt, casting, and lying dead (its body still falls and
// bounces).
//
// Units: world pixels, y down; (x, y) is the lowest free cell above the
// ground under the feet. Durations are frames. Angles are whole degrees.
// Reads the battle through g_engine (terrain, world height, battle random,
// effects, firing and skills). Main thread only.
#ifndef ZARKEL_GAME_AVATARS_AVATAR_H
#define ZARKEL_GAME_AVATARS_AVATAR_H

#include "game/avatars/avatar_sprite.h"
#include "game/base/angle.h"
#include "game/data/battle_setup.h"
#include "library/types.h"

class AiController;
class Avatar;
class Font;
class Graphics;
class Image;

// Public states (Avatar::GetCurrentState).
enum AvatarState : int32 {
    kAvatarStand = 0,
    kAvatarMove = 1,
    kAvatarRide = 2,
    kAvatarFall = 3,
    kAvatarPushed = 4,
    kAvatarAttack = 5,
    kAvatarHurt = 6,
    kAvatarCast = 7,
    kAvatarDead = 8,
};

enum AvatarStatus : int32 {
    kStatusPoison = 0,
    kStatusBurn = 1,
    kStatusStun = 2,
    kStatusBlind = 3,
    kStatusFreeze = 4,
    kStatusCount = 5,
};

// Buff slots: what each amount adds to.
enum AvatarBuff : int32 {
    kBuffAttack = 0,
    kBuffDefence = 1,
    kBuffTurnDelay = 2,
    kBuffMovePoints = 3,
    kBuffManaRegen = 4,
    kBuffCount = 5,
};

// What a blast passes to the avatars it reaches: the owner (null for a blast
// nobody fired), the element and the power in percent. A bullet holds these
// three fields in this order.
struct HitRecord {
    Avatar* owner;
    int32 element;
    int32 power;
};

// The avatars report to the computer opponents through the battle's
// controller list (g_engine->controllerList) and their own controllers.
// Events broadcast: 0 an avatar stopped walking (x, y), 2 an avatar was hit
// (shooter index, hit avatar index; -1 for a blast without owner).

// The UI font the avatar names are drawn with; set by the application (null:
// the 2D context's current font).
extern Font* g_uiFont;

// A pending number popup: the amount, where it shows, and its effect row.
struct AvatarPopup {
    int32 value;
    int32 x, y;
    int32 effectKind;
};

// Effect rows of the popups.
constexpr int kPopupDamage = 200;
constexpr int kPopupHeal = 201;
constexpr int kPopupMana = 202;

// Internal states 0..39; the public state of each is in GetCurrentState.
enum AvatarInternalState : int32 {
    kStateStand = 0,
    kStateStandDown = 1,  // ground falling away ahead
    kStateStandUp = 2,    // ground rising ahead
    kStateIdle = 27,
    kStateInjuredStand = 28,
    kStateWalk = 29,
    kStateInjuredWalk = 30,
    kStateAttackWindUp = 31,
    kStateAttackLoop = 32,
    kStateAttackRecover = 33,
    kStateHurt = 34,
    kStateFall = 35,
    kStatePushed = 36,
    kStateRide = 37,
    kStateCast = 38,
    kStateDead = 39,
    kInternalStates = 40,
};

class Avatar {
public:
    static constexpr int kStackDepth = 16;   // pushes beyond it are ignored
    static constexpr int kMaxPopups = 8;     // popups beyond it are ignored
    static constexpr int kPopupGap = 20;     // frames between two popups
    static constexpr int kHeadHeight = 46;   // pixels from the feet along the body
    static constexpr int kStepHeight = 8;    // highest step up or down, pixels
    static constexpr int kBelowWorld = 128;  // landing row below the world: world height + 128
    static constexpr int kIdleFrames = 60;   // standing frames before the idle animation
    static constexpr int kFallDamageFrames = 16;
    static constexpr int kSounds = 4;  // walk, injured walk, ride, cast
    static constexpr int kStatusImages = 5;

    // Empty sprite set, no controller, sounds and clock 0.
    Avatar();
    Avatar(const Avatar&) = delete;
    Avatar& operator=(const Avatar&) = delete;
    // Releases the sprite set (image group 2 as a whole).
    ~Avatar();

    // Builds the combatant `index` from its setup: sprites and sounds from
    // g_avatarDatabase (when there is one), profile and equipment copied,
    // full hp and mana, placed on the surface under (x, y), aligned to the
    // slope, status images loaded, facing from the setup.
    void Init(int index, const CombatantSetup* setup);

    // Public state 0..8. Throws "Avatar::GetCurrentState() invalid avatar
    // state" for an internal state outside 0..39.
    int GetCurrentState() const;
    // hp <= max hp / 8.
    bool IsInjured() const;
    int GetTurnDelay() const;
    int GetMovePoints() const;
    int GetManaRegen() const;
    bool HasStatus(int status) const;
    bool IsBuffActive(int slot) const;
    // The head point: 46 pixels above the feet along the body's up normal.
    int GetAimOriginX() const;
    int GetAimOriginY() const;
    // Launch offset of the weapon from the feet, rotated with the body.
    void GetLaunchPoint(int* dx, int* dy) const;
    void SetController(AiController* c) { controller = c; }
    bool HasController() const { return controller != nullptr; }

    // --- commands --------------------------------------------------------
    void SetState(int publicState);
    // While standing or walking: turns round when the facing side differs.
    void Face(bool left);
    // One pixel step; 1 when walking afterwards.
    int WalkStep(bool left);
    void StartAttack(int shots);
    void StartCast();
    void StartPush(int x, int y);
    // Called on every step of a riding shot; the ride animation restarts
    // only when the ride begins.
    void StartRide(int x, int y, int angle);
    void Settle();
    void SetPosition(int x, int y);
    // One frame.
    void Update();

    // --- combat ------------------------------------------------------------
    void TakeHit(const HitRecord* hit, int distanceSquared);
    void LoseHp(int n);
    void Hurt(int n);
    void RestoreHp(int n);
    void RestoreMana(int n);
    void SpendMana(int n);
    // Slot 0..4 (others ignored); replaces the slot's running buff.
    void SetBuff(int slot, int amount, int turns);
    // Status 0..4 (others ignored); draws one battle random number when it
    // may apply.
    void SetStatus(int status, int chance, int turns);
    // The turn tick, when the avatar's turn begins.
    void EndTurn();
    bool HitTestSegment(int x0, int y0, int x1, int y1, int* hx, int* hy) const;
    bool HitTestArea(int cx, int cy, int rx, int ry, int* distanceSquared) const;

    // Draws the body rotated with the ground, and for the living the hit-point
    // bar, name and status icons; (ox, oy) maps world to screen.
    void Draw(Graphics* g, int ox, int oy);

    // --- fields, in this order ------------------------------------------------
    int32 index;
    int32 x, y;
    int32 hp;
    int32 mana;
    Angle facing;
    AiController* controller;  // borrowed
    int32 launchX, launchY, fireFrame;
    Image* statusImages[kStatusImages];
    int32 state;  // internal state
    int32 a, b, c;
    int32 stackDepth;
    int32 stackState[kStackDepth], stackA[kStackDepth], stackB[kStackDepth], stackC[kStackDepth];
    int32 popupCount, popupTimer;
    AvatarPopup popups[kMaxPopups];
    AvatarProfile profile;
    int32 equipment[CombatantSetup::kEquipment];
    int32 markX, markY;  // homing target, -1 = none
    int32 buffTurns[kBuffCount], buffAmounts[kBuffCount];
    int32 statusTurns[kStatusCount];
    AvatarSpriteSet sprites;
    int32 sounds[kSounds];
    int32 soundFrames[kSounds];

private:
    void Enter(int internalState);
    // Switches the animation to the state's own without restarting its clock.
    void KeepClockIn(int internalState);
    void PushState();
    void PopState();
    // The next state of the attack group; true when it wrapped to 31.
    bool NextInternalState();
    void MakeLevel();
    void AlignToSlope();
    // Starts a fall when the ground is below the feet; true when it did
    // (also for a dead avatar, whose body falls in its own state).
    bool CheckFall();
    void StartFall(int landing);
    void Die();
    void HurtPose();
    int LandingRow(int fallback) const;
    void AddPopup(int kind, int value);
    void PlaySound(int slot) const;
    void UpdateState();
    void UpdateFall();
    void UpdateDead();
    void UpdateAttack();
    void UpdatePopups();
};

// Segment P-Q against segment R-S in integers; writes the crossing point on
// a hit. Bounds are inclusive, so touching an end point counts.
bool SegmentIntersect(int px, int py, int qx, int qy, int rx, int ry, int sx, int sy, int* hx, int* hy);
// Nearest point of the segment F-H to M in the space where the ellipse of
// half-axes (rx, ry) about M is a circle of radius rx; returns the squared
// distance there (rx and ry must not be 0). The point's y is scaled back.
int64 NearestBodyPointInEllipse(int mx, int my, int fx, int fy, int hx, int hy, int rx, int ry, int* nx, int* ny);

#endif
