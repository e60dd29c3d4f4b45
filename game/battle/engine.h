// The battle: one Engine object (g_engine) that creates and owns the battle's
// members from StartBattle to Release and calls them directly, advances the
// battle one 50 ms frame per Update and draws it in a fixed layer order. The
// camera, the wind, the turn machine and the skills, items and firing are
// further operations of the same object; the rules of skills and items live
// in SkillsAndItems, those of a shot in Firing.
//
// Other parts of the game, the members among them, read and write the fields
// below directly (there are no getters for the members), so the fields are
// public and keep their order.
// Every field is a 32-bit signed integer unless it is a pointer. The
// per-combatant arrays are indexed by combatant index 0..7.
//
// Units: world and screen positions in whole pixels; durations in frames.
// Main thread only.
#ifndef ZARKEL_GAME_BATTLE_ENGINE_H
#define ZARKEL_GAME_BATTLE_ENGINE_H

#include "game/base/angle.h"
#include "game/data/battle_setup.h"  // BattleSetup, CombatantSetup, BattleObjective
#include "library/types.h"

class AiController;
class AiList;
class Avatar;
class AvatarList;
class BulletManager;
class EffectManager;
class Graphics;
class Graphics2D;
class LcgRandomGenerator;
class ObstacleManager;
class PillarManager;
class StageScript;
class Terrain;
class TurnQueue;
class WeatherController;

// The turn machine's states (the Engine's turnState field).
enum TurnState : int32 {
    CheckStageEvent = 0,        // a stage event may be due before the next turn
    WaitEventCamera = 1,        // the camera glides to the event
    WaitWeatherAndPillars = 2,  // the event's weather change or pillar fades in
    NextStageEvent = 3,         // back to 0 for a further event
    ObstacleTurnStep = 4,       // obstacles take their turn
    WaitObstacles = 5,          // obstacles are busy
    GlideToAvatar = 6,          // the camera is sent to the next combatant
    WaitGlide = 7,              // the camera glides
    BeginTurn = 8,              // the turn's resets (one frame)
    HumanReady = 9,             // a hand-played turn waits for the player
    HumanControl = 10,          // walk, aim, charge and fire, or skill / item
    ComputerControl = 11,       // a computer controller plays the turn
    ShotInProgress = 12,        // shots are flying
    CastInProgress = 13,        // the avatar casts a skill or item
    EndTurnState = 14,          // EndTurn: the turn's delay is charged (one frame);
                                // named apart from the operation Engine::EndTurn
    BattleOver = 15,            // the battle has ended
    WaitReadyGo = 16,           // initial state: the console's READY / GO runs
};

class Engine {
public:
    static constexpr int kMaxCombatants = 8;
    static constexpr int kMaxObjectives = 4;

    static constexpr int kReadyFrames = 200;    // a hand-played turn starts unasked
    static constexpr int kTurnFrames = 300;     // longest turn
    static constexpr int kPowerCap = 224;       // power gauge top
    static constexpr int kGaugeStep = 4;        // power per frame while Space is held
    static constexpr int kTimeOutDelay = 150;   // end-of-turn delay when the clock runs out
    static constexpr int kMaxScrollSpeed = 32;  // edge scrolling, pixels per frame
    static constexpr int kMaxWind = 128;

    // All member pointers null; nothing else.
    Engine();
    // Releases the battle.
    ~Engine();

    // --- battle lifecycle ---------------------------------------------------

    // Builds and loads a battle. The setup is read, not kept; on the stage
    // battle-file path its ai ids, victory fields and objectives are written.
    // A battle still held is released first. Missing stage files throw the
    // data reader's "File not found (...)"; a setup count outside 0..8 throws
    // "Engine::StartBattle() invalid setup"; a stage battle file with more
    // than 6 opponents or 4 objectives, or any opponent while no avatar
    // database is loaded, throws "Invalid data (<file>)"; an avatar record
    // the database does not hold throws the database's own error.
    void StartBattle(BattleSetup* setup);
    // One frame. h: 0 none, 1 left, 2 right; v: 0 none, 1 up, 2 down;
    // fire: 1 while Space is held.
    void Update(int h, int v, int fire);
    // Draws the battle view (each member acquires its own 2D context).
    void Draw(Graphics* g);
    // Frees the battle; safe to call again.
    void Release();
    // Marks the objectives that are met now.
    void EvaluateObjectives();

    // --- accessors of the current combatant (AvatarList::Get(currentIndex)) --

    Avatar* GetCurrentAvatar();
    // The avatar of the turn queue's front; null when the queue is empty.
    Avatar* GetFrontAvatar();
    int GetCurrentHp();
    int GetCurrentMaxHp();
    int GetCurrentMana();
    int GetCurrentMaxMana();
    int GetCurrentAimRange();
    int GetCurrentMovePoints();  // move points per turn
    Angle* GetCurrentFacing(Angle* out);
    int GetSkillId(int slot);  // slot 0..2; -1 = empty
    int GetItemId(int slot);   // slot 0..5; -1 = empty
    // Turn state 9..14 and the current index is the queue's front.
    bool IsInTurnState();
    // Turn state 9 or 10, current index is the front, the avatar stands or walks.
    bool IsHumanTurn();
    bool IsComputerControlled(int i);
    // The i-th entry of the turn order, its delay relative to the tracked slot.
    void GetTurnEntry(int i, int* combatant, int* delay);
    int GetLiveCount();
    // One walking step for a computer controller, while running.
    void WalkCurrentAvatar(int h);
    void UpdateMinimap();
    void DrawMinimap(Graphics2D* g, int x, int y);

    // --- camera and wind ------------------------------------------------------

    void SetViewOrigin(int x, int y);
    void SetViewSize(int w, int h);
    // Clamps to the world and stores; tells the avatar list and the terrain.
    void SetCamera(int x, int y);
    // Glide target that centres (x, y) in the view.
    void SetCameraTargetCentered(int x, int y);
    // Glide target that centres x horizontally and keeps the camera's y.
    void SetCameraTargetX(int x);
    // Jumps to the current combatant (the queue's front).
    void CenterOnCurrentAvatar();
    // One frame of camera motion; direction 0..8 from the edge of the screen.
    void UpdateCamera(int direction);
    // Stores the wind clamped to -128..128.
    void SetWind(int wind);

    // --- turn machine ---------------------------------------------------------

    void UpdateTurn(int h, int v, int fire);
    void StepAimAngle(int v);
    // trunc((300 - turn clock) / 20) * 10.
    int GetTurnTimeValue();

    // --- skills, items and firing --------------------------------------------

    void UseSkill(int slot, int delay);
    void UseItem(int slot, int delay);
    void UseSkillNow(int slot);
    void UseItemNow(int slot);
    bool UiCanUseSkill(int slot);
    bool UiCanUseItem(int slot);
    void PassTurn();
    void EndTurn(int delay);
    void SetNextShot(int bulletId, int volleySize, int spread);
    void Fire(int power, Angle angle, int delay);
    void FireSpread(Avatar* shooter, int x, int y);
    void ApplyCurrentSkill(Avatar* target, int x, int y);

    // --- fields, in this order -----------------------------------------------

    int32 worldWidth, worldHeight;  // stage size, from the terrain
    int32 viewX, viewY;             // screen position of the battle view
    int32 cameraX, cameraY;         // world position of the view's top-left
    int32 viewWidth, viewHeight;    // size of the battle view
    EffectManager* effects;
    int32 cameraTargetX, cameraTargetY;       // glide target; -1, -1 = none
    int32 scrollDirection;                    // 0..8, last edge-scroll direction
    int32 scrollSpeed;                        // edge scrolling, pixels per frame, 0..32
    int32 currentIndex;                       // combatant whose turn it is
    int32 readyCountdown;                     // frames left in HumanReady
    int32 power;                              // power gauge, 0..224
    int32 gaugeStep;                          // power per frame while Space is held
    int32 moveBudget;                         // walking points left this turn
    int32 turnClock;                          // frames left in the turn; -1 between turns
    int32 pendingManaCost;                    // mana of a skill applied at once (HUD)
    int32 selectedSkillSlot[kMaxCombatants];  // skill slot 0..2 in use (HUD)
    int32 aimOffset[kMaxCombatants];          // aim offset from the facing, degrees
    int32 lastPower[kMaxCombatants];          // power of the last human shot
    int32 powerMark[kMaxCombatants];          // power mark set by the HUD
    BulletManager* bullets;
    int32 turnState;                 // TurnState
    int32 skillPhase;                // 0..3, what the HUD still offers this turn
    int32 chosenAbilityId;           // ability in use, -1 = none
    int32 skillMode;                 // 0 turn goes on, 1 turn ends, 2 volley / spread
    int32 nextShotBulletId;          // bullet definition of the next shot, -1 = own
    int32 volleySize;                // shots per volley of the next shot
    int32 volleyShotsLeft;           // shots still to fire in the current volley
    int32 spread;                    // random spread of a volley, degrees
    int32 storedPower, storedAngle;  // last shot, reused by repeated attacks
    int32 skillExtraDelay;           // delay added by the skill in use
    int32 accumulatedDelay;          // delay gathered this turn
    int32 endOfTurnDelay;            // delay of the action that ended the turn
    int32 attacksThisTurn;           // attacks left in this turn
    int32 running;                   // 1 while the battle runs (cleared while paused)
    int32 ownList;                   // copy of the setup's own-list flag
    int32 objectiveCount;            // 0..4
    BattleObjective objectives[kMaxObjectives];
    int32 objectiveMet[kMaxObjectives];  // 1 once found met
    int32 skillUsed;                     // 1 once a skill was used through the HUD
    AiList* controllerList;
    AiController* controllers[kMaxCombatants];  // null = played by hand; owned
    AvatarList* avatars;
    WeatherController* weather;
    StageScript* stageScript;
    LcgRandomGenerator* battleRandom;
    ObstacleManager* obstacles;
    PillarManager* pillars;
    Terrain* terrain;
    TurnQueue* turnQueue;
    int32 wind;  // -128..128
};

// The battle engine, made at start-up by the application; null before and
// after.
extern Engine* g_engine;

#endif
