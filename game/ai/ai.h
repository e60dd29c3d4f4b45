// Computer opponents. An AiController plays one combatant: once per frame of
// its turn the turn machine calls Run, which waits for the avatar to stand,
// thinks in small steps (read what happened since the last turn, search for
// hitting shots by simulating flights, decide whether to walk, search again,
// pick a shot and spoil its power with an aim error) and executes the queued
// commands through the Engine's own operations (walk a step, fire, end the
// turn).
//
// Units: the shot search works in its own frame centred on the world:
// x' = x - world width / 2, y' = world height / 2 - y (y' grows upwards),
// speeds in pixels per tick, gravity 0.5 and wind / 512 pixels per tick
// squared. Walking decisions and the event positions are world pixels.
// Angles are whole degrees, 0 right and 90 up. All random numbers come from
// the battle's generator (g_engine->battleRandom), drawn in a fixed order.
// Reads the battle through g_engine (avatars, terrain, wind, move budget).
// Main thread only.
#ifndef ZARKEL_GAME_AI_AI_H
#define ZARKEL_GAME_AI_AI_H

#include "library/types.h"

class Avatar;

// What the AiList tells every controller. Types: 0 an avatar moved (a = x,
// b = y, world pixels), 1 a shot hit the ground (a, b = x, y in 1/256
// pixel), 2 an avatar was hit (a = the shooter's index or -1, b = the hit
// avatar's index).
struct AiEvent {
    int32 type, a, b;
};

enum AiEventType : int32 {
    kAiEventMoved = 0,
    kAiEventShotLanded = 1,
    kAiEventAvatarHit = 2,
};

// One queued decision.
struct AiCommand {
    int32 kind, a, b;
};

enum AiCommandKind : int32 {
    kAiEndTurn = 0,     // ends the turn once the avatar stands
    kAiWalk = 1,        // a: 1 right, 0 left; b: steps
    kAiFire = 3,        // a: power step (may lie outside 0..224); b: angle
    kAiThinkAgain = 4,  // one more think step
};

// A shot that lands on an enemy: angle, power step, target index and the
// target and launch points in search coordinates (truncated).
struct ShotCandidate {
    int16 angle;
    int16 powerStep;
    int16 target;
    int32 targetX, targetY;
    int32 launchX, launchY;
};

// What lies around the avatar, in world pixels; kNothing where nothing was
// found.
struct AiSurroundings {
    static constexpr int32 kNothing = 9999;
    int32 dangerLeft, dangerRight;  // nearest hit point or living enemy
    int32 impactLeft, impactRight;  // nearest recorded impact
    int32 edgeLeft, edgeRight;      // first step with no ground below
    int32 ledge;                    // 1: nothing under the ground it stands on
};

// The four results of one side's walk search (SearchWalkTarget).
struct AiWalkSearch {
    int32 dropStop;    // best place before a drop of more than 150 pixels
    int32 randomWalk;  // random distance towards the last walkable place
    int32 best;        // aimable place with the best score (TestAimFrom)
    int32 found;       // 1 when some place can aim at a listed angle
};

class AiController {
public:
    static constexpr int kMaxCommands = 32;
    static constexpr int kRingSize = 64;
    static constexpr int kMaxImpacts = 30;
    static constexpr int kMaxCandidates = 1000;
    static constexpr int kAngles = 360;
    static constexpr int kMaxPowerStep = 224;       // the power gauge's top
    static constexpr int kAimErrors = 90;           // entries of the aim error table
    static constexpr double kPowerToSpeed = 0.125;  // pixels per tick per power step
    static constexpr double kWindScale = 512.0;     // wind / 512 = pixels per tick squared

    // Avatar none, impact and hit counts 0, the given aim error range
    // (40 or 90, at most kAimErrors), hit flag 0, think state 0.
    explicit AiController(int aimErrorRange);
    AiController(const AiController&) = delete;
    AiController& operator=(const AiController&) = delete;

    // --- virtual slots, in order -------------------------------------------
    virtual ~AiController();
    virtual void OnAttach() {}
    virtual void OnDetach() {}
    // One think step; 1 when it has queued commands, 0 otherwise. Nothing
    // (0) unless the avatar stands.
    virtual int Think();
    // The shooter's controller, when its shot hits an avatar.
    virtual void OnShotHitAvatar(Avatar*) {}
    // The shooter's controller, when its shot hits the ground (1/256 pixel).
    virtual void OnShotHitGround(int, int) {}
    virtual void OnShotFlying() {}
    // The hit avatar's controller: sets the hit flag.
    virtual void OnHit(Avatar* attacker, int damage);
    // One step of the per-frame loop; the result is not used.
    virtual int Run();
    // Sets the walk amount and think state 2.
    virtual void DecideMove() = 0;
    // The five walking options; 1 when they set the walk amount.
    virtual int MoveOption1(int a, int b) { return MoveOption(a, b); }
    virtual int MoveOption2(int a, int b) { return MoveOption(a, b); }
    virtual int MoveOption3(int a, int b) { return MoveOption(a, b); }
    virtual int MoveOption4();
    virtual int FallbackMove();

    // --- binding ------------------------------------------------------------
    // Binds to the avatar: run state 0, queue and event ring cleared,
    // OnAttach, and the avatar learns its controller.
    void Attach(Avatar* avatar);
    // At battle release, before the controller is deleted.
    void Shutdown() { OnDetach(); }

    // --- commands -------------------------------------------------------------
    // Appends; a command beyond kMaxCommands is dropped.
    void AddCommand(int kind, int a, int b);
    // Starts command[current] and advances; 1 when there is none.
    int StartNextCommand();
    // Runs the command started last once more.
    int ContinueCommand();
    // One execution: 1 done, 0 call again next frame.
    int ExecuteCommand(const AiCommand& command, bool continued);

    // --- events ---------------------------------------------------------------
    // Stores the event at the write index. A full ring drops its oldest
    // unread event, so a reader always sees the newest kRingSize - 1.
    void PostEvent(const AiEvent& event);

    // --- thinking -------------------------------------------------------------
    // The exhaustive shot search from the avatar's present place; think state 1.
    void FindShotCandidates();
    // Distances to dangers, impacts and edges around the avatar.
    void ScanSurroundings(AiSurroundings* out);
    // One side's search for a place to shoot from: step -1 with negative
    // limit and near for the left, +1 with positive ones for the right.
    void SearchWalkTarget(int limit, int near, int step, AiWalkSearch* out);
    // Whether the avatar could aim at a listed angle from dx pixels away.
    // A place within 5 pixels of a world edge writes nothing; any other
    // writes walkable, and score once it gets that far; angle and surfaceY
    // only when it answers true. probedY, when given, gets the surface row
    // found at any tested place.
    bool TestAimFrom(int dx, int* walkable, int* angle, int* score, int* surfaceY, int* probedY = nullptr);
    // Both searches, then the walk amount by `choice`; 1 when it set one.
    enum WalkChoice { kFarther, kRelative, kCoin };
    int ChooseWalk(int nearDistance, WalkChoice choice, int a, int b);
    // Which side the avatar's aim reaches `angle` from: side 1 facing left,
    // 0 facing right.
    static bool IsAngleInRange(int angle, int leftAngle, int rightAngle, int tolerance, int* side);
    // The error added to the power, by a random index below the range.
    static int AimError(int index);

    // --- fields, in this order -------------------------------------------
    Avatar* avatar;
    int32 runState;  // 0..4
    AiCommand commands[kMaxCommands];
    int32 commandCount;
    int32 currentCommand;
    int32 stepCounter;  // steps of the walk in progress
    AiEvent ring[kRingSize];
    int32 ringRead, ringWrite;
    int32 lastAngle, lastPower;                        // the last chosen shot (power with the error)
    int32 walkAmount;                                  // pixels, negative = left
    int32 impactX[kMaxImpacts], impactY[kMaxImpacts];  // world pixels
    int32 impactCount;
    int32 hitX[kMaxImpacts], hitY[kMaxImpacts];
    int32 hitCount;
    int32 thinkState;  // 0..4
    ShotCandidate candidates[kMaxCandidates];
    int32 angleList[kAngles];  // angles that hit an enemy without danger to a team-mate
    int32 angleCount;
    int32 candidateCount;
    int32 aimErrorRange;  // 40 or 90
    int32 hitFlag;        // set when the avatar is hit

    // The facing angles, read by turning the avatar left and
    // right; its facing is kept as it was.
    void ReadFacings(int* leftAngle, int* rightAngle);
    // Reads the ring up to the write index into the impacts and hit points.
    void DrainEvents();
    // Keeps the walk inside the world and the move budget.
    void ClampWalk();
    // The shared walking option: a random gate, then the farther place.
    int MoveOption(int a, int b);
};

// Aim error 90; its walk weighs where shots landed and whether it was hit.
class AiControllerA : public AiController {
public:
    AiControllerA() : AiController(90) {}
    void DecideMove() override;
    int MoveOption1(int a, int b) override;
    int MoveOption2(int a, int b) override;
};

// Aim error 40; its walk also weighs ledges and the world's edges.
class AiControllerC : public AiController {
public:
    AiControllerC() : AiController(40) {}
    void DecideMove() override;
};

// The controller of a combatant: aiId 0..2 gives an AiControllerA for the
// avatar named "ZOB", an AiControllerC for any other; 3..9 none (null).
// Throws "Unknown Ai Id" for any other id.
AiController* CreateAi(int aiId, int avatarIndex);

#endif
