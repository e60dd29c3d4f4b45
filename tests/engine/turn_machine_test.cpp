// The turn machine: the cycle between turns, the player's controls (ready
// countdown, walking, the clock, the power gauge, aiming), shots in flight,
// the end of a turn and of the battle, computer turns, the pause.
#include <gtest/gtest.h>

#include "engine/fake_members.h"
#include "game/engine.h"
#include "game/turn_queue.h"

namespace {

// Runs the engine one main-loop pass at a time against recording fakes, and after chosen passes
// checks the turn state, the engine's turn fields and the calls in the log. SetUp starts a battle
// of two combatants on different teams. RunUntil steps passes up to a wanted state, and
// StartHumanTurn goes on into HumanControl, where the tests of the player's controls begin. Tests
// arrange a case by writing engine fields and fake avatars between passes, so those writes must
// come after the pass that would reset them and before the pass under test.
class TurnMachine : public ::testing::Test {
protected:
    void SetUp() override {
        setup.ownList = 1;
        setup.count = 2;
        setup.combatants[0].profile.team = 0;
        setup.combatants[1].profile.team = 1;
        // Each avatar gets the same limits: 40 points become the move budget at turn start, and
        // range 3 is where the aim stops, at 3 and at -3.
        for (auto& a : members.avatars) {
            a.profile.movePoints = 40;
            a.profile.aimRange = 3;
        }
        engine.StartBattle(&setup);
        // The camera target depends on this size: half of 800 is the 400 taken from an avatar's x
        // below.
        engine.SetViewSize(800, 600);
    }
    // One main-loop pass as the application makes it.
    void Frame(int h = 0, int v = 0, int fire = 0) {
        // The turn machine steps before the camera moves, so a waiting state notices the camera's
        // arrival on a later pass.
        engine.Update(h, v, fire);
        engine.UpdateCamera(0);
    }
    // Frames until the turn state is `state`; false when it does not come.
    bool RunUntil(int state, int limit = 1000) {
        // The state is tested before each pass, so a call made in the wanted state runs no frame.
        // The test after the loop catches a state reached by the last pass, and the limit turns a
        // stuck machine into a failure instead of an endless loop.
        for (int i = 0; i < limit; i++) {
            if (engine.turnState == state) return true;
            Frame();
        }
        return engine.turnState == state;
    }
    // Into HumanControl of the first combatant, by a key press.
    void StartHumanTurn() {
        ASSERT_TRUE(RunUntil(HumanReady));
        Frame(0, 1, 0);  // Up starts the turn (and aims one step)
        ASSERT_EQ(engine.turnState, HumanControl);
        // Takes back the step that Up added, so the aim tests count from 0.
        engine.aimOffset[engine.currentIndex] = 0;
    }
    FakeAvatar& Current() { return members.avatars[engine.currentIndex]; }

    FakeMembers members;
    Engine engine;
    BattleSetup setup{};
};

TEST_F(TurnMachine, BetweenTurnsItWaitsForReadyGoObstaclesAndTheCameraThenBeginsTheTurn) {
    members.readyGoDone = false;
    Frame();
    EXPECT_EQ(engine.turnState, WaitReadyGo);
    members.readyGoDone = true;
    // Puts the avatar far enough from the view that the glide needs several passes, which makes
    // WaitGlide show up more than once.
    members.avatars[0].x = 2000;
    members.avatars[0].y = 900;
    members.avatars[0].mana = 3;

    // One state is recorded per pass. The last two are both WaitGlide because the camera is still
    // on its way.
    std::vector<int> states;
    for (int i = 0; i < 6; i++) {
        Frame();
        states.push_back(engine.turnState);
    }
    EXPECT_EQ(states, (std::vector<int>{CheckStageEvent, ObstacleTurnStep, WaitObstacles, GlideToAvatar, WaitGlide,
                                        WaitGlide}));
    // The avatar is centred: x 2000 less half the view width gives 1600, which the camera has
    // reached when the turn is ready.
    EXPECT_EQ(engine.cameraTargetX, 2000 - 400);
    ASSERT_TRUE(RunUntil(HumanReady));
    EXPECT_EQ(engine.cameraX, 1600);
    EXPECT_TRUE(members.Called("ObstaclesTurnStep"));
    EXPECT_TRUE(members.Called("StageScriptEndOfTurnStep"));
    EXPECT_TRUE(members.Called("AvatarEndTurn"));
    EXPECT_TRUE(members.Called("UseSkill 0 0"));
    EXPECT_EQ(members.avatars[0].mana, 3 + 7);  // the avatar's regeneration
    EXPECT_EQ(engine.turnClock, 300);
    EXPECT_EQ(engine.moveBudget, 40);
    EXPECT_EQ(engine.readyCountdown, 200);
    EXPECT_EQ(engine.gaugeStep, 4);
    EXPECT_EQ(engine.attacksThisTurn, 1);
    EXPECT_EQ(engine.currentIndex, 0);
}

TEST_F(TurnMachine, WaitsForTheCameraOnlyWhileRunning) {
    ASSERT_TRUE(RunUntil(WaitGlide));
    // Frame still moves the camera while running is 0. One running pass then leaves WaitGlide, so
    // the camera was already in place and only the pause held the state.
    engine.running = 0;
    for (int i = 0; i < 50; i++) Frame();
    EXPECT_EQ(engine.turnState, WaitGlide);
    engine.running = 1;
    Frame();
    EXPECT_EQ(engine.turnState, BeginTurn);
}

TEST_F(TurnMachine, ARegeneratingSkillActsAtTurnStartExceptInSlotZero) {
    // Slots 0 and 1 both hold type 2 and slot 2 holds type 0. Only ability 5 in slot 1 is applied,
    // so both the type and the slot decide.
    members.abilityType[4] = 2;
    members.abilityType[5] = 2;
    members.abilityType[6] = 0;
    members.avatars[0].profile.skills[0] = 4;
    members.avatars[0].profile.skills[1] = 5;
    members.avatars[0].profile.skills[2] = 6;
    ASSERT_TRUE(RunUntil(HumanReady));
    EXPECT_EQ(members.Calls("AbilityApply"), (std::vector<std::string>{"AbilityApply 5"}));
}

TEST_F(TurnMachine, RainDrawsTheGaugeStepOncePerTurn) {
    members.weatherMode = 2;
    // With this draw the step is 6 instead of the usual 4; a draw of 2 would leave it at 4.
    members.globalDraw = 4;  // 4 + 4 - 2
    ASSERT_TRUE(RunUntil(HumanReady));
    EXPECT_EQ(engine.gaugeStep, 6);
}

TEST_F(TurnMachine, AHandPlayedTurnStartsAfterTwoHundredRunningFramesOrAtOnceOnAKey) {
    ASSERT_TRUE(RunUntil(HumanReady));
    engine.running = 0;
    // 300 passes are more than the countdown's 200, so a countdown that ignored the pause would
    // have started the turn here.
    for (int i = 0; i < 300; i++) Frame();
    EXPECT_EQ(engine.turnState, HumanReady);  // paused: no countdown
    engine.running = 1;
    for (int i = 0; i < 199; i++) Frame();
    EXPECT_EQ(engine.turnState, HumanReady);
    Frame();
    EXPECT_EQ(engine.turnState, HumanControl);
    EXPECT_EQ(engine.readyCountdown, 0);

    // Each row presses one input alone: horizontal, vertical, fire. The countdown is put back to
    // 200 every time, so nothing but the key can start the turn.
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
    Current().facing = Angle(180);
    engine.aimOffset[0] = 2;
    int frames = 0;
    // The gauge gains 4 a pass, so 224 takes 224 / 4 = 56 passes. The limit of 100 ends the loop
    // if the gauge stalls.
    while (engine.power < 224 && frames < 100) {
        Frame(0, 0, 1);
        frames++;
    }
    EXPECT_EQ(frames, 56);
    for (int i = 0; i < 5; i++) Frame(0, 0, 1);
    EXPECT_EQ(engine.power, 224);
    // Read before the release, because the shot takes its delay before that pass ticks the clock;
    // hence the turnClock + 1 below. With 62 passes gone, 62 / 20 * 10 in whole numbers gives a
    // delay of 30.
    int timeValue = engine.GetTurnTimeValue();
    Frame(0, 0, 0);
    ASSERT_EQ(members.fires.size(), 1u);
    EXPECT_EQ(members.fires[0].power, 224);
    // The shot's angle joins the avatar's facing with the aim offset; the offset alone would not
    // tell left from right.
    EXPECT_EQ(members.fires[0].angle, Angle(180).RotateByFacing(2).value);
    EXPECT_EQ(members.fires[0].delay, (300 - (engine.turnClock + 1)) / 20 * 10);
    EXPECT_EQ(members.fires[0].delay, timeValue);
    EXPECT_EQ(engine.lastPower[0], 224);
}

TEST_F(TurnMachine, TheGaugeStepNeverOvershootsTheCap) {
    StartHumanTurn();
    // 6 does not divide 224: 37 passes give 222 and the next would give 228, so the gauge has to
    // be cut to the cap.
    engine.gaugeStep = 6;
    for (int i = 0; i < 60; i++) Frame(0, 0, 1);
    EXPECT_EQ(engine.power, 224);
}

TEST_F(TurnMachine, ReleasingSpaceWhileFallingFiresNothing) {
    StartHumanTurn();
    // Ten passes charge the gauge to 40. The release while falling drops that charge, so none of
    // it is left for a later shot.
    for (int i = 0; i < 10; i++) Frame(0, 0, 1);
    Current().state = 3;  // falling
    Frame();
    EXPECT_TRUE(members.fires.empty());
    EXPECT_EQ(engine.power, 0);
}

// The inputs are stun, freeze, budget and walkable; the rest is what one pass must leave. In each
// row steps and faces add up to one, since the pass either walks or turns.
struct WalkCase {
    const char* name;
    int stun, freeze, budget;
    bool walkable;
    int budgetAfter;
    int steps, faces;
};

// GoogleTest finds this overload by the argument's type and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

const WalkCase kWalkCases[] = {
    {"a step costs five", 0, 0, 40, true, 35, 1, 0},   {"frozen a step costs ten", 0, 1, 40, true, 30, 1, 0},
    {"stunned only turns", 1, 0, 40, true, 40, 0, 1},  {"no points only turns", 0, 0, 0, true, 0, 0, 1},
    {"blocked only turns", 0, 0, 40, false, 40, 0, 1},
};

class TurnMachineWalk : public TurnMachine, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(TurnMachineWalk, LeftAndRightWalkOrTurn) {
    const WalkCase& c = GetParam();
    StartHumanTurn();
    Current().stun = c.stun;
    Current().freeze = c.freeze;
    Current().walkable = c.walkable;
    // Written after the turn has begun, because the turn start sets the budget to 40 and would
    // undo the row's value.
    engine.moveBudget = c.budget;
    Frame(1, 0, 0);
    EXPECT_EQ(engine.moveBudget, c.budgetAfter);
    EXPECT_EQ(Current().walkSteps, c.steps);
    EXPECT_EQ(Current().faces, c.faces);
    if (c.faces) {
        EXPECT_TRUE(Current().lastFacedLeft);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnMachineWalk, ::testing::ValuesIn(kWalkCases),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "a step costs five" becomes "a_step_costs_five". The cast
                             // keeps isalnum from getting a negative char.
                             std::string s = info.param.name;
                             for (char& ch : s)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return s;
                         });

TEST_F(TurnMachine, AimStaysWithinTheAvatarsRange) {
    StartHumanTurn();
    // Ten passes each way are more than needed: three reach the upper end and six go from 3 down
    // to -3, so the rest push against the limit.
    for (int i = 0; i < 10; i++) Frame(0, 1, 0);
    EXPECT_EQ(engine.aimOffset[0], 3);
    for (int i = 0; i < 10; i++) Frame(0, 2, 0);
    EXPECT_EQ(engine.aimOffset[0], -3);
}

TEST_F(TurnMachine, PausedTheClockGaugeWalkingAndAimStandStill) {
    StartHumanTurn();
    int clock = engine.turnClock;
    engine.running = 0;
    // Walking, aiming and firing are all held at once, so an input that slips through the pause
    // changes one of the values below.
    for (int i = 0; i < 20; i++) Frame(2, 1, 1);
    EXPECT_EQ(engine.turnClock, clock);
    EXPECT_EQ(engine.power, 0);
    EXPECT_EQ(Current().walkSteps, 0);
    EXPECT_EQ(Current().faces, 0);
    EXPECT_EQ(engine.aimOffset[0], 0);
}

TEST_F(TurnMachine, ARunOutClockChargesOneHundredFiftyMore) {
    StartHumanTurn();
    members.avatars[0].turnDelay = 80;
    engine.accumulatedDelay = 25;
    // The clock needs about 300 passes, so 400 leave room while still bounding the loop.
    for (int i = 0; i < 400 && engine.turnState == HumanControl; i++) Frame();
    EXPECT_EQ(engine.turnState, EndTurnState);
    EXPECT_EQ(engine.endOfTurnDelay, 150);
    EXPECT_EQ(engine.GetTurnTimeValue(), 150);
    Frame();
    const TurnQueue& q = *engine.turnQueue;
    EXPECT_EQ(q.Front(), 1);
    // The queue adds up three parts: the avatar's own delay 80, the full clock's 300 / 20 * 10 =
    // 150, and the 25 gathered during the turn, 255 in all. That puts combatant 1 in front.
    EXPECT_EQ(q.delay[0], 80 + 150 + 25);
    EXPECT_EQ(engine.turnState, CheckStageEvent);
    EXPECT_EQ(engine.turnClock, -1);
    EXPECT_TRUE(members.Called("PillarsMarkTurnEnded"));
}

TEST_F(TurnMachine, TurnTimeValueGrowsTenEveryTwentyFrames) {
    // Pairs of clock and value around the steps: at 281, 19 frames are gone and 19 / 20 is 0; at
    // 280 the first full 20 give 10; at 1, 299 / 20 is 14, which gives 140.
    const int cases[][2] = {{300, 0}, {281, 0}, {280, 10}, {261, 10}, {150, 70}, {1, 140}, {0, 150}};
    for (const auto& c : cases) {
        engine.turnClock = c[0];
        EXPECT_EQ(engine.GetTurnTimeValue(), c[1]) << c[0];
    }
}

TEST_F(TurnMachine, AShotEndsTheTurnOnceBulletsAreGoneAndTheAvatarStands) {
    StartHumanTurn();
    Frame(0, 0, 1);
    Frame();  // fires: the shot is in flight
    ASSERT_EQ(engine.turnState, ShotInProgress);
    members.liveBullets = 1;
    for (int i = 0; i < 5; i++) Frame();
    EXPECT_EQ(engine.turnState, ShotInProgress);
    members.liveBullets = 0;
    // With the bullets gone, the avatar's state alone must still hold the turn. Both conditions
    // have to clear before it ends.
    Current().state = 5;  // still in the attack pose
    Frame();
    EXPECT_EQ(engine.turnState, ShotInProgress);
    Current().state = 0;
    Frame();
    EXPECT_EQ(engine.turnState, EndTurnState);
}

TEST_F(TurnMachine, ExtraAttacksFireAgainWithTheStoredPowerAndAngle) {
    StartHumanTurn();
    Current().facing = Angle(0);
    Frame(0, 0, 1);
    Frame();
    ASSERT_EQ(members.fires.size(), 1u);
    // The shot already fired counts as the first of three, so two more follow, one per pass, and
    // the pass after them ends the turn.
    engine.attacksThisTurn = 3;
    engine.storedPower = 150;
    engine.storedAngle = 20;
    engine.endOfTurnDelay = 30;
    engine.pendingManaCost = 9;
    Frame();
    ASSERT_EQ(members.fires.size(), 2u);
    EXPECT_EQ(members.fires[1].power, 150);
    EXPECT_EQ(members.fires[1].angle, 20);
    EXPECT_EQ(members.fires[1].delay, 30);
    EXPECT_EQ(engine.pendingManaCost, 0);
    Frame();
    EXPECT_EQ(members.fires.size(), 3u);
    Frame();
    EXPECT_EQ(members.fires.size(), 3u);
    EXPECT_EQ(engine.turnState, EndTurnState);
}

TEST_F(TurnMachine, ARiderSettlesWhenItsVolleyIsDone) {
    StartHumanTurn();
    engine.turnState = ShotInProgress;
    Current().state = 2;
    // The turn state is forced without a shot, so the volley counter alone decides when the avatar
    // is settled.
    engine.volleyShotsLeft = 1;
    Frame();
    EXPECT_FALSE(members.Called("AvatarSettle"));
    engine.volleyShotsLeft = 0;
    Frame();
    EXPECT_TRUE(members.Called("AvatarSettle"));
}

TEST_F(TurnMachine, ACastReturnsToControlOrEndsTheTurnBySkillMode) {
    StartHumanTurn();
    // Each row is skill mode, avatar state and expected turn state. State 7 is still casting and
    // keeps waiting; state 8, a dead avatar, ends the turn even in mode 0.
    const int cases[][3] = {{0, 0, HumanControl}, {1, 0, EndTurnState}, {0, 8, EndTurnState}, {0, 7, CastInProgress}};
    for (const auto& c : cases) {
        engine.turnState = CastInProgress;
        engine.skillMode = c[0];
        Current().state = c[1];
        // Refilled for each row, so a clock running down cannot be what ends the turn.
        engine.turnClock = 300;
        engine.Update(0, 0, 0);
        EXPECT_EQ(engine.turnState, c[2]) << "mode " << c[0] << " avatar " << c[1];
    }
}

TEST_F(TurnMachine, DyingInTheTurnEndsItAndTheLastTeamStandingWins) {
    StartHumanTurn();
    members.avatars[1].state = 8;  // the other team falls meanwhile
    // Both avatars are down before the same pass. That pass only ends the turn; the next one drops
    // them from the queue and finds the battle over.
    Current().state = 8;           // and so does the player
    Frame();
    EXPECT_EQ(engine.turnState, EndTurnState);
    Frame();
    EXPECT_EQ(engine.turnQueue->liveCount, 0);
    EXPECT_EQ(engine.turnState, BattleOver);
    EXPECT_EQ(engine.turnQueue->result, 0);
    members.log.clear();
    // An empty queue runs no turn state: nothing switches.
    Frame();
    EXPECT_FALSE(members.Called("SwitchToCredits"));
}

TEST_F(TurnMachine, TheBattleOverStateBringsTheCreditsIn) {
    StartHumanTurn();
    members.avatars[1].state = 8;
    engine.PassTurn();
    Frame();
    ASSERT_EQ(engine.turnState, BattleOver);
    EXPECT_EQ(engine.turnQueue->result, 0);  // team 0 is left
    engine.objectiveCount = 1;
    // This battle meets an objective of all zeros, as the pass with ownList 0 shows, so the 0 seen
    // before it comes from ownList and not from a missed objective.
    engine.objectives[0] = {0, 0, 0, 0};
    Frame();
    EXPECT_TRUE(members.Called("SwitchToCredits"));
    EXPECT_EQ(engine.objectiveMet[0], 0);  // own list: objectives not judged
    engine.ownList = 0;
    Frame();
    EXPECT_EQ(engine.objectiveMet[0], 1);
    EXPECT_EQ(engine.turnState, BattleOver);
}

TEST_F(TurnMachine, AComputerPlaysItsTurnUntilItEndsItOrDies) {
    setup.aiIds[0] = 3;
    // SetUp has already started the battle without a computer player, so it is started again for
    // the new id to count.
    engine.StartBattle(&setup);
    ASSERT_TRUE(RunUntil(ComputerControl));
    members.log.clear();
    // All inputs are pressed to show that a computer's turn takes none of them.
    Frame(1, 1, 1);
    EXPECT_EQ(members.Calls("AiRun").size(), 1u);
    EXPECT_EQ(engine.power, 0);  // no gauge outside HumanControl
    members.avatars[0].state = 8;
    Frame();
    EXPECT_EQ(engine.turnState, EndTurnState);
    EXPECT_EQ(members.Calls("AiRun").size(), 2u);  // runs in the frame it dies too
}

TEST_F(TurnMachine, AComputerWalksByThePlayersRule) {
    setup.aiIds[0] = 1;
    engine.StartBattle(&setup);
    ASSERT_TRUE(RunUntil(ComputerControl));
    engine.WalkCurrentAvatar(2);
    EXPECT_EQ(engine.moveBudget, 35);
    engine.running = 0;
    engine.WalkCurrentAvatar(2);
    EXPECT_EQ(engine.moveBudget, 35);
    EXPECT_EQ(members.avatars[0].walkSteps, 1);
}

TEST_F(TurnMachine, PassAndEndChargeTheirDelayAtTheNextFrame) {
    StartHumanTurn();
    // With the pass that started the turn, 41 are gone and 41 / 20 * 10 gives the 20 that PassTurn
    // stores.
    for (int i = 0; i < 40; i++) Frame();
    engine.PassTurn();
    EXPECT_EQ(engine.turnState, EndTurnState);
    EXPECT_EQ(engine.endOfTurnDelay, 20);  // 41 frames gone
    // Ending again before the next pass replaces the stored 20 with 70 instead of adding to it.
    // Only the 70 reaches the queue, on top of the avatar's 100.
    engine.EndTurn(70);
    EXPECT_EQ(engine.endOfTurnDelay, 70);
    Frame();
    EXPECT_EQ(engine.turnQueue->delay[0], 100 + 70);
}

}  // namespace
