// The turn machine: the cycle between turns, the player's controls (ready
// countdown, walking, the clock, the power gauge, aiming), shots in flight,
// the end of a turn and of the battle, computer turns, the pause.
#include <gtest/gtest.h>

#include "game/ai/ai.h"
#include "game/base/globals.h"  // g_random
#include "game/battle/engine/hand_battle.h"
#include "game/battle/stage_script.h"
#include "game/world/weather_controller.h"

namespace {

// Shots are real bullets that land where they are made.
class TurnMachine : public HandBattle {
protected:
    // The order matters: the base class installs the engine and fills the default list, Start
    // makes a new bullet manager, and LoadBullets fills that manager. A test that changes `list`
    // has to repeat the last two steps, since the avatars are created from the list in Start.
    void SetUp() override {
        HandBattle::SetUp();
        Start();
        LoadBullets(1);
    }
    // Into HumanControl of the first combatant, by a key press.
    void StartHumanTurn() {
        // A failed ASSERT leaves just this helper, not the test that called it. On success the
        // turn has already used one frame, which the delay figures in later tests include.
        ASSERT_TRUE(RunUntil(HumanReady));
        Frame(0, 1, 0);  // Up starts the turn (and aims one step)
        ASSERT_EQ(engine.turnState, HumanControl);
        engine.aimOffset[engine.currentIndex] = 0;
    }
};

TEST_F(TurnMachine, BetweenTurnsItWaitsForTheCameraThenBeginsTheTurn) {
    // Far enough from the left edge that the camera has to travel: half of the 800 wide view is
    // taken from 2000, giving the target 1600, which lies inside the 3000 wide world.
    list.entries[0].x = 2000;
    list.entries[0].profile.maxMana = 100;
    list.entries[0].profile.manaRegen = 7;
    list.entries[0].profile.skills[0] = 6;  // the normal shot: applied at turn start
    Start();
    LoadBullets(1);
    engine.stageScript = new StageScript();  // no events
    At(0)->mana = 3;
    At(0)->buffTurns[kBuffAttack] = 2;

    // The state is noted after each frame, so the list starts with the state that follows
    // WaitReadyGo. WaitGlide comes twice because the camera is still on its way.
    std::vector<int> states;
    for (int i = 0; i < 6; i++) {
        Frame();
        states.push_back(engine.turnState);
    }
    // Without a console there is no READY / GO to wait for.
    EXPECT_EQ(states, (std::vector<int>{CheckStageEvent, ObstacleTurnStep, WaitObstacles, GlideToAvatar, WaitGlide,
                                        WaitGlide}));
    EXPECT_EQ(engine.cameraTargetX, 2000 - 400);
    ASSERT_TRUE(RunUntil(HumanReady));
    EXPECT_EQ(engine.cameraX, 1600);
    EXPECT_EQ(At(0)->buffTurns[kBuffAttack], 1) << "the avatar's turn ended";
    EXPECT_EQ(engine.stageScript->turn, 1) << "the script counted the turn";
    ASSERT_EQ(abilities.abilities.size(), 1u) << "skill slot 0 used";
    EXPECT_EQ(abilities.abilities[0].id, 6);
    EXPECT_EQ(engine.chosenAbilityId, 6);
    EXPECT_EQ(At(0)->mana, 3 + 7);  // the avatar's regeneration
    EXPECT_EQ(engine.turnClock, 300);
    EXPECT_EQ(engine.moveBudget, 40);
    EXPECT_EQ(engine.readyCountdown, 200);
    EXPECT_EQ(engine.gaugeStep, 4);
    EXPECT_EQ(engine.attacksThisTurn, 1);
    EXPECT_EQ(engine.currentIndex, 0);
}

// Fifty paused frames leave the state where it is and a single running frame moves it on, so the
// pause is what held the turn back and not the distance left to the camera's target.
TEST_F(TurnMachine, WaitsForTheCameraOnlyWhileRunning) {
    ASSERT_TRUE(RunUntil(WaitGlide));
    engine.running = 0;
    for (int i = 0; i < 50; i++) Frame();
    EXPECT_EQ(engine.turnState, WaitGlide);
    engine.running = 1;
    Frame();
    EXPECT_EQ(engine.turnState, BeginTurn);
}

TEST_F(TurnMachine, ARegeneratingSkillActsAtTurnStartOutsideSlotZero) {
    abilities.Set(4, kAbilityShot);
    abilities.Set(5, kAbilityRegenerate);
    abilities.Set(6, kAbilityShot);
    list.entries[0].profile.skills[0] = 4;
    list.entries[0].profile.skills[1] = 5;
    list.entries[0].profile.skills[2] = 6;
    Start();
    LoadBullets(1);
    ASSERT_TRUE(RunUntil(HumanReady));
    // The regeneration first, then the normal shot of slot 0; slot 2 waits
    // to be used.
    ASSERT_EQ(abilities.abilities.size(), 2u);
    // The table lists abilities in the order they were used, so this checks the order as well as
    // the choice: slot 1 acts before slot 0 although it comes later in the profile.
    EXPECT_EQ(abilities.abilities[0].id, 5);
    EXPECT_EQ(abilities.abilities[1].id, 4);
}

TEST_F(TurnMachine, RainDrawsTheGaugeStepOncePerTurn) {
    // Two generators built alike give the same numbers. The engine draws from one through
    // g_random, and the test repeats the draw on the other to work out the expected step: a draw
    // of 0 would give 2, a draw of 4 would give 6.
    LcgRandomGenerator process, reference;
    RandomGenerator* previous = g_random;
    g_random = &process;
    engine.weather = new WeatherController();
    engine.weather->mode = 2;
    ASSERT_TRUE(RunUntil(HumanReady));
    g_random = previous;
    EXPECT_EQ(engine.gaugeStep, 4 + static_cast<int>(reference.Next(5)) - 2);
    // The next numbers agree only if both generators have advanced equally, so a second draw
    // through g_random anywhere before HumanReady would show here.
    EXPECT_EQ(process.Next64(), reference.Next64()) << "one draw";
}

TEST_F(TurnMachine, AHandPlayedTurnStartsAfterTwoHundredRunningFramesOrAtOnceOnAKey) {
    ASSERT_TRUE(RunUntil(HumanReady));
    engine.running = 0;
    for (int i = 0; i < 300; i++) Frame();
    EXPECT_EQ(engine.turnState, HumanReady);  // paused: no countdown
    engine.running = 1;
    for (int i = 0; i < 199; i++) Frame();
    EXPECT_EQ(engine.turnState, HumanReady);
    Frame();
    EXPECT_EQ(engine.turnState, HumanControl);
    EXPECT_EQ(engine.readyCountdown, 0);

    // One row for each input: horizontal, vertical and fire. The state and the countdown are set
    // back by hand, so each key is tried against a full 200 frames of waiting.
    const int keys[][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 1}};
    for (const auto& k : keys) {
        engine.turnState = HumanReady;
        engine.readyCountdown = 200;
        Frame(k[0], k[1], k[2]);
        EXPECT_EQ(engine.turnState, HumanControl);
    }
}

TEST_F(TurnMachine, HoldingSpaceChargesToTheCapAndReleasingFires) {
    StartHumanTurn();
    engine.SetNextShot(-1, 1, 0);  // as the normal shot's ability prepares it
    Current()->facing = Angle(180);
    engine.aimOffset[0] = 2;
    int frames = 0;
    // The gauge gains 4 a frame from 0, so the cap of 224 is reached after 224 / 4 = 56 frames.
    // The limit of 100 ends the loop if the gauge stalls.
    while (engine.power < 224 && frames < 100) {
        Frame(0, 0, 1);
        frames++;
    }
    EXPECT_EQ(frames, 56);
    for (int i = 0; i < 5; i++) Frame(0, 0, 1);
    EXPECT_EQ(engine.power, 224);
    // Read before the release, because that frame takes one more from the clock after the delay is
    // fixed; hence the turnClock + 1 below. With 62 frames gone the delay is 62 / 20 * 10 = 30 in
    // whole numbers.
    int timeValue = engine.GetTurnTimeValue();
    Frame(0, 0, 0);
    ASSERT_EQ(fires.size(), 1u);
    EXPECT_EQ(engine.turnState, ShotInProgress);
    // The bullet appears some frames into the attack, not on the frame of the release, so the loop
    // waits for it.
    int frames2 = 0;
    while (engine.bullets->liveCount == 0 && frames2++ < 20) Frame();
    ASSERT_EQ(engine.bullets->liveCount, 1) << "the avatar's attack made the bullet";
    EXPECT_EQ(engine.bullets->Get(0)->owner, At(0));
    EXPECT_EQ(fires[0].power, 224);
    EXPECT_EQ(fires[0].angle, Angle(180).RotateByFacing(2).value);
    EXPECT_EQ(fires[0].delay, (300 - (engine.turnClock + 1)) / 20 * 10);
    EXPECT_EQ(fires[0].delay, timeValue);
    EXPECT_EQ(engine.lastPower[0], 224);
}

TEST_F(TurnMachine, TheGaugeStepNeverOvershootsTheCap) {
    StartHumanTurn();
    // 6 does not divide 224: 37 frames give 222 and the next would give 228, so the power has to
    // be cut to the cap.
    engine.gaugeStep = 6;
    for (int i = 0; i < 60; i++) Frame(0, 0, 1);
    EXPECT_EQ(engine.power, 224);
}

TEST_F(TurnMachine, ReleasingSpaceWhileFallingFiresNothing) {
    StartHumanTurn();
    for (int i = 0; i < 10; i++) Frame(0, 0, 1);
    // Set after ten charging frames, so there is power to lose: the release drops it to 0 and
    // leaves the player in control.
    Current()->state = kStateFall;
    Frame();
    EXPECT_TRUE(fires.empty());
    EXPECT_EQ(engine.power, 0);
    EXPECT_EQ(engine.turnState, HumanControl);
}

// The conditions for one press of Left and what is expected of it. The turn to the left is
// expected in every case, so it has no field.
struct WalkCase {
    const char* name;
    int stun, freeze, budget;
    bool walkable;
    int budgetAfter;
    int steps;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of WalkCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

const WalkCase kWalkCases[] = {
    {"a step costs five", 0, 0, 40, true, 35, 1},   {"frozen a step costs ten", 0, 1, 40, true, 30, 1},
    {"stunned only turns", 1, 0, 40, true, 40, 0},  {"no points only turns", 0, 0, 0, true, 0, 0},
    {"blocked only turns", 0, 0, 40, false, 40, 0},
};

class TurnMachineWalk : public TurnMachine, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(TurnMachineWalk, LeftWalksOrTurns) {
    const WalkCase& c = GetParam();
    StartHumanTurn();
    Current()->statusTurns[kStatusStun] = c.stun;
    Current()->statusTurns[kStatusFreeze] = c.freeze;
    if (!c.walkable) Current()->x = kWallEnd;  // the wall is the next column to the left
    // Set after the turn has begun, because the start of a turn fills the budget from the
    // profile's movePoints.
    engine.moveBudget = c.budget;
    int x = Current()->x;
    ASSERT_FALSE(Current()->facing.FacesLeft());
    Frame(1, 0, 0);
    EXPECT_EQ(engine.moveBudget, c.budgetAfter);
    EXPECT_EQ(x - Current()->x, c.steps);
    EXPECT_TRUE(Current()->facing.FacesLeft());
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnMachineWalk, ::testing::ValuesIn(kWalkCases),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             std::string s = info.param.name;
                             // Test names may hold only letters, digits and underscores, so "a
                             // step costs five" becomes a_step_costs_five. Two case names must not
                             // become equal this way, as names within a suite have to be unique.
                             for (char& ch : s)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return s;
                         });

TEST_F(TurnMachine, AimStaysWithinTheAvatarsRange) {
    StartHumanTurn();
    for (int i = 0; i < 10; i++) Frame(0, 1, 0);
    EXPECT_EQ(engine.aimOffset[0], 3);
    // Ten presses are more than the six steps from 3 down to -3, so the lower limit is reached and
    // then tested.
    for (int i = 0; i < 10; i++) Frame(0, 2, 0);
    EXPECT_EQ(engine.aimOffset[0], -3);
}

TEST_F(TurnMachine, PausedTheClockGaugeWalkingAndAimStandStill) {
    StartHumanTurn();
    int clock = engine.turnClock;
    int x = Current()->x;
    engine.running = 0;
    for (int i = 0; i < 20; i++) Frame(1, 1, 1);
    EXPECT_EQ(engine.turnClock, clock);
    EXPECT_EQ(engine.power, 0);
    EXPECT_EQ(Current()->x, x);
    EXPECT_FALSE(Current()->facing.FacesLeft());
    EXPECT_EQ(engine.aimOffset[0], 0);
}

TEST_F(TurnMachine, ARunOutClockChargesOneHundredFiftyMore) {
    StartHumanTurn();
    At(0)->profile.turnDelay = 80;
    engine.accumulatedDelay = 25;
    // The limit of 400 exceeds the 300 frames of the clock, so the loop ends by the change of
    // state when the clock works.
    for (int i = 0; i < 400 && engine.turnState == HumanControl; i++) Frame();
    EXPECT_EQ(engine.turnState, EndTurnState);
    EXPECT_EQ(engine.endOfTurnDelay, 150);
    EXPECT_EQ(engine.GetTurnTimeValue(), 150);
    Frame();
    const TurnQueue& q = *engine.turnQueue;
    EXPECT_EQ(q.Front(), 1);
    // The turn delay, the 150 for the whole clock and the delay gathered during the turn add up to
    // 255. This puts the other combatant at the front.
    EXPECT_EQ(q.delay[0], 80 + 150 + 25);
    EXPECT_EQ(engine.turnState, CheckStageEvent);
    EXPECT_EQ(engine.turnClock, -1);
}

TEST_F(TurnMachine, TurnTimeValueGrowsTenEveryTwentyFrames) {
    // Each row is a clock reading and the value expected, (300 - clock) / 20 * 10 in whole
    // numbers: 281 gives 19 / 20 = 0, 280 gives 10, and 150 gives 7 * 10 = 70.
    const int cases[][2] = {{300, 0}, {281, 0}, {280, 10}, {261, 10}, {150, 70}, {1, 140}, {0, 150}};
    for (const auto& c : cases) {
        engine.turnClock = c[0];
        EXPECT_EQ(engine.GetTurnTimeValue(), c[1]) << c[0];
    }
}

TEST_F(TurnMachine, AShotEndsTheTurnOnceBulletsAreGoneAndTheAvatarStands) {
    // Replaces the one-hit bullets of SetUp with ones that stay in flight, so the test decides
    // when the bullet goes.
    LoadBullets();
    engine.SetNextShot(-1, 1, 0);
    StartHumanTurn();
    Frame(0, 0, 1);
    Frame();  // fires: the avatar attacks
    ASSERT_EQ(engine.turnState, ShotInProgress);
    int frames = 0;
    while (engine.bullets->liveCount == 0 && frames++ < 100) Frame();
    ASSERT_EQ(engine.bullets->liveCount, 1) << "the volley's one shot, still in flight";
    EXPECT_EQ(engine.bullets->Get(0)->owner, At(0));
    for (int i = 0; i < 30; i++) Frame();
    EXPECT_EQ(engine.turnState, ShotInProgress) << "the bullet flies";
    ASSERT_EQ(Current()->GetCurrentState(), kAvatarStand);
    engine.bullets->Clear();
    // The turn looks at the pose before the avatar takes its own step. In this frame it still sees
    // the attack, although the avatar stands by the end of it, so the turn ends one frame later.
    Current()->state = kStateAttackRecover;  // still in the attack pose
    Frame();
    EXPECT_EQ(engine.turnState, ShotInProgress);
    ASSERT_EQ(Current()->GetCurrentState(), kAvatarStand);
    Frame();
    EXPECT_EQ(engine.turnState, EndTurnState);
}

TEST_F(TurnMachine, ExtraAttacksFireAgainWithTheStoredPowerAndAngle) {
    StartHumanTurn();
    engine.SetNextShot(-1, 1, 0);
    Current()->facing = Angle(0);
    Frame(0, 0, 1);
    Frame();
    ASSERT_EQ(fires.size(), 1u);
    // Three attacks in all, the one already fired and two more. The stored values are changed here
    // so that the later shots can be told apart from the first: they must carry 150, 20 and 30,
    // not what the gauge and the aim gave.
    engine.attacksThisTurn = 3;
    engine.storedPower = 150;
    engine.storedAngle = 20;
    engine.endOfTurnDelay = 30;
    engine.pendingManaCost = 9;
    for (int i = 0; i < 100 && fires.size() < 2; i++) Frame();
    ASSERT_EQ(fires.size(), 2u) << "once the avatar stands again";
    EXPECT_EQ(fires[1].power, 150);
    EXPECT_EQ(fires[1].angle, 20);
    EXPECT_EQ(fires[1].delay, 30);
    EXPECT_EQ(engine.pendingManaCost, 0);
    for (int i = 0; i < 100 && engine.turnState == ShotInProgress; i++) Frame();
    EXPECT_EQ(fires.size(), 3u);
    EXPECT_EQ(engine.turnState, EndTurnState);
}

// The ground giving way under a volley: the avatar falls, lands and fires the
// rest, and the turn ends.
TEST_F(TurnMachine, AVolleyInterruptedByAFallIsFiredAfterTheLanding) {
    LoadBullets(1);
    StartHumanTurn();
    engine.SetNextShot(-1, 3, 0);
    Frame(0, 0, 1);
    Frame();  // fires: the avatar attacks
    ASSERT_EQ(engine.turnState, ShotInProgress);
    for (int i = 0; i < 100 && engine.volleyShotsLeft == 3; i++) Frame();
    ASSERT_EQ(engine.volleyShotsLeft, 2);
    // Rows count downwards, so the ground drops from row 1000 to 1040 and the avatar must come to
    // rest on row 1039. The wall keeps its height.
    const int lower = Ground() + 40;
    FillGround(*engine.terrain, width, height, [lower](int x) { return x < kWallEnd ? 0 : lower; });
    Frame();
    ASSERT_EQ(Current()->GetCurrentState(), kAvatarFall);
    for (int i = 0; i < 300 && engine.turnState == ShotInProgress; i++) Frame();
    EXPECT_EQ(engine.volleyShotsLeft, 0);
    EXPECT_EQ(engine.turnState, EndTurnState);
    EXPECT_EQ(Current()->y, lower - 1);
}

TEST_F(TurnMachine, ARiderSettlesWhenItsVolleyIsDone) {
    StartHumanTurn();
    engine.turnState = ShotInProgress;
    Current()->state = kStateRide;
    engine.volleyShotsLeft = 1;
    // UpdateTurn is called directly instead of a whole frame, so the avatar's own update cannot
    // change the pose that was set by hand.
    engine.UpdateTurn(0, 0, 0);
    EXPECT_EQ(Current()->GetCurrentState(), kAvatarRide);
    engine.volleyShotsLeft = 0;
    engine.UpdateTurn(0, 0, 0);
    EXPECT_EQ(Current()->GetCurrentState(), kAvatarStand);
}

TEST_F(TurnMachine, ACastReturnsToControlOrEndsTheTurnBySkillMode) {
    StartHumanTurn();
    // Each row is the skill mode, the avatar's state and the turn state expected. A standing
    // avatar has finished its cast, and the mode decides what follows; a dead one ends the turn
    // even in mode 0, and one still casting keeps the turn waiting.
    const int cases[][3] = {{0, kStateStand, HumanControl},
                            {1, kStateStand, EndTurnState},
                            {0, kStateDead, EndTurnState},
                            {0, kStateCast, CastInProgress}};
    for (const auto& c : cases) {
        engine.turnState = CastInProgress;
        engine.skillMode = c[0];
        Current()->state = c[1];
        engine.turnClock = 300;
        engine.UpdateTurn(0, 0, 0);
        EXPECT_EQ(engine.turnState, c[2]) << "mode " << c[0] << " avatar " << c[1];
    }
}

TEST_F(TurnMachine, DyingInTheTurnEndsItAndTheLastTeamStandingWins) {
    StartHumanTurn();
    At(1)->state = kStateDead;      // the other team falls meanwhile
    Current()->state = kStateDead;  // and so does the player
    Frame();
    EXPECT_EQ(engine.turnState, EndTurnState);
    // The first frame notices the death and the second takes both combatants out of the queue,
    // which leaves it empty.
    Frame();
    EXPECT_EQ(engine.turnQueue->liveCount, 0);
    EXPECT_EQ(engine.turnState, BattleOver);
    EXPECT_EQ(engine.turnQueue->result, 0);
    // An empty queue runs no turn state.
    engine.objectiveCount = 1;
    // With ownList at 0 the BattleOver state would judge the objective, as the next test shows. It
    // stays unjudged here because the queue is empty.
    engine.ownList = 0;
    Frame();
    EXPECT_EQ(engine.objectiveMet[0], 0);
}

TEST_F(TurnMachine, TheBattleOverStateJudgesObjectivesOnlyOfAStageBattle) {
    StartHumanTurn();
    At(1)->state = kStateDead;
    engine.PassTurn();
    Frame();
    ASSERT_EQ(engine.turnState, BattleOver);
    EXPECT_EQ(engine.turnQueue->result, 0);  // team 0 is left
    engine.objectiveCount = 1;
    // An objective with no condition set counts as met as soon as it is judged, so objectiveMet
    // tells whether the judging ran at all.
    engine.objectives[0] = {0, 0, 0, 0};
    Frame();
    EXPECT_EQ(engine.objectiveMet[0], 0);  // own list: objectives not judged
    engine.ownList = 0;
    Frame();
    EXPECT_EQ(engine.objectiveMet[0], 1);
    EXPECT_EQ(engine.turnState, BattleOver);
}

TEST_F(TurnMachine, AComputerPlaysItsTurnUntilItDies) {
    Start(2, {3});
    LoadBullets(1);
    // Start passes over a kind for which no controller is made, so this confirms that combatant 0
    // has one. The 3 stands for kind 2, as 0 means no controller.
    ASSERT_NE(engine.controllers[0], nullptr);
    ASSERT_TRUE(RunUntil(ComputerControl));
    Frame(1, 0, 1);
    EXPECT_EQ(engine.power, 0);  // no gauge outside HumanControl
    At(0)->state = kStateDead;
    Frame();
    EXPECT_EQ(engine.turnState, EndTurnState);
}

TEST_F(TurnMachine, AComputerWalksByThePlayersRule) {
    Start(2, {1});
    LoadBullets(1);
    ASSERT_TRUE(RunUntil(ComputerControl));
    int x = At(0)->x;
    // Filled again because the controller may already have walked. No frame runs from here on, so
    // the two calls alone change the budget and the position.
    engine.moveBudget = 40;
    engine.WalkCurrentAvatar(2);
    EXPECT_EQ(engine.moveBudget, 35);
    engine.running = 0;
    engine.WalkCurrentAvatar(2);
    EXPECT_EQ(engine.moveBudget, 35);
    EXPECT_EQ(At(0)->x, x + 1);
}

TEST_F(TurnMachine, PassAndEndChargeTheirDelayAtTheNextFrame) {
    StartHumanTurn();
    for (int i = 0; i < 40; i++) Frame();
    engine.PassTurn();
    EXPECT_EQ(engine.turnState, EndTurnState);
    EXPECT_EQ(engine.endOfTurnDelay, 20);  // 41 frames gone
    // Replaces the 20 of PassTurn instead of adding to it. The queue is charged in the next frame,
    // so it gets the turn delay of 100 and the 70 alone.
    engine.EndTurn(70);
    EXPECT_EQ(engine.endOfTurnDelay, 70);
    Frame();
    EXPECT_EQ(engine.turnQueue->delay[0], 100 + 70);
}

}  // namespace
