// The command queue, its executors and the run loop, through the Engine's
// walking, firing and end-of-turn operations.
#include "game/ai/ai/ai_fixture.h"
#include "game/battle/turn_queue.h"

// Drives one controller by hand through ExecuteCommand, then lets Run work the queue itself, and
// at last lets Engine::UpdateTurn call for a whole turn. ExecuteCommand returns 1 once a command
// is finished and 0 while it must be called again; its second argument is false on the call that
// starts the command and true on later ones. The fixture's engine and avatar list are shared
// state, so each result is read from the avatar's position, the engine's budget and its turn
// state.
class AiCommandTest : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        Place({{300, 0}, {500, 1}});
        c.Attach(list.Get(0));
    }
    AiControllerC c;
};

TEST_F(AiCommandTest, WalkOfThreeStepsTakesFourExecutions) {
    struct Case {
        int direction, dx;
        bool left;
    } cases[] = {{1, 3, false}, {0, -3, true}};
    for (const Case& k : cases) {
        // Both are read afresh for each case, because the second walk begins where the first
        // ended: at 303 with 15 points spent, going back to 300.
        int x = list.Get(0)->x;
        int budget = engine.moveBudget;
        AiCommand walk{kAiWalk, k.direction, 3};
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(c.ExecuteCommand(walk, i > 0), 0) << i;
            list.UpdateAll();
        }
        // The fourth call takes no step: it finds three counted, clears the counter for the next
        // walk and reports the end.
        EXPECT_EQ(c.ExecuteCommand(walk, true), 1);
        EXPECT_EQ(c.stepCounter, 0);
        EXPECT_EQ(list.Get(0)->x, x + k.dx) << "three steps, all one way";
        EXPECT_EQ(list.Get(0)->facing.FacesLeft(), k.left);
        EXPECT_EQ(engine.moveBudget, budget - 3 * 5) << "five move points a step";
    }
}

TEST_F(AiCommandTest, FireAndEndTurnWaitWhileTheAvatarIsBusy) {
    AiCommand fire{kAiFire, 230, 45}, end{kAiEndTurn, 0, 0};
    // While the avatar falls, both commands answer 0 and leave the engine untouched, so the caller
    // can simply try again next frame.
    list.Get(0)->state = kStateFall;
    EXPECT_EQ(c.ExecuteCommand(fire, false), 0);
    EXPECT_EQ(c.ExecuteCommand(end, false), 0);
    EXPECT_FALSE(Fired());
    EXPECT_EQ(engine.turnState, ComputerControl);

    list.Get(0)->state = kStateWalk;  // a walking avatar may fire, not end its turn
    EXPECT_EQ(c.ExecuteCommand(end, true), 0);
    EXPECT_EQ(c.ExecuteCommand(fire, true), 1);
    ASSERT_TRUE(Fired());
    EXPECT_EQ(Shot().power, 230);  // the aim error may pass the gauge's top
    EXPECT_EQ(Shot().angle, 45);
    EXPECT_EQ(Shot().delay, 0);

    list.Get(0)->state = kStateStand;
    // A nonzero delay is planted so that the 0 below shows the command clears it.
    engine.endOfTurnDelay = 70;
    EXPECT_EQ(c.ExecuteCommand(end, true), 1);
    EXPECT_EQ(engine.turnState, EndTurnState);
    EXPECT_EQ(engine.endOfTurnDelay, 0);
}

TEST_F(AiCommandTest, UnknownKindIsDoneWhenStartedOnly) {
    // A kind with no executor must not block the queue, so the starting call reports it as
    // finished; a continuing call answers 0.
    AiCommand odd{2, 0, 0};
    EXPECT_EQ(c.ExecuteCommand(odd, false), 1);
    EXPECT_EQ(c.ExecuteCommand(odd, true), 0);
}

TEST_F(AiCommandTest, RunExecutesTheQueueInOrder) {
    c.AddCommand(kAiWalk, 1, 3);
    c.AddCommand(kAiFire, 100, 60);
    c.AddCommand(kAiEndTurn, 0, 0);
    c.runState = 2;  // the queue is ready
    std::vector<std::string> seen;
    int x = list.Get(0)->x;
    bool fired = false, ended = false;
    // The cap of 40 frames keeps a queue that never finishes from hanging the test.
    for (int frame = 0; frame < 40 && c.runState != 0; ++frame) {
        c.Run();
        list.UpdateAll();
        // Moving x along makes each step count against the last position; three entries ending at
        // 303 mean one pixel a frame.
        if (list.Get(0)->x != x) seen.push_back("walk"), x = list.Get(0)->x;
        if (!fired && Fired()) seen.push_back("fire"), fired = true;
        if (!ended && engine.turnState == EndTurnState) seen.push_back("end"), ended = true;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"walk", "walk", "walk", "fire", "end"}));
    EXPECT_EQ(c.runState, 0);
    EXPECT_EQ(c.commandCount, 0);
    EXPECT_EQ(c.currentCommand, 0);
    EXPECT_EQ(list.Get(0)->x, 303);
}

TEST_F(AiCommandTest, QueueHoldsThirtyTwoCommands) {
    for (int i = 0; i < 40; ++i) c.AddCommand(kAiFire, i, 0);
    EXPECT_EQ(c.commandCount, AiController::kMaxCommands);
    // Entry 31 still holds 31, so commands 32 to 39 were dropped and overwrote nothing.
    EXPECT_EQ(c.commands[31].a, 31);
    c.Attach(list.Get(0));
    EXPECT_EQ(c.commandCount, 0);
    EXPECT_EQ(c.StartNextCommand(), 1);  // nothing queued
}

TEST_F(AiCommandTest, PausedBattleHoldsTheComputerTurn) {
    c.AddCommand(kAiWalk, 1, 3);
    c.runState = 2;
    engine.running = 0;
    for (int i = 0; i < 5; ++i) c.Run();
    EXPECT_EQ(list.Get(0)->x, 300) << "no step";
    EXPECT_EQ(c.runState, 2);
    EXPECT_EQ(c.stepCounter, 0);
    engine.running = 1;
    // No list update follows, so the pixel gained here comes from Run itself.
    c.Run();
    EXPECT_EQ(list.Get(0)->x, 301);
}

TEST_F(AiTest, TurnMachineHandsTheTurnToTheController) {
    Place({{300, 0}, {500, 1}});
    AiControllerC c;
    c.Attach(list.Get(0));
    list.Get(0)->profile.turnDelay = 100;
    TurnQueueSetup setup{{0, 1}, {0, 1}, 2, 0, 0, 0};
    queue.Init(&setup);
    engine.controllers[0] = &c;
    engine.turnState = BeginTurn;
    // Emptied so that the 100 checked below can only have been granted during the turn.
    engine.moveBudget = 0;
    Seed(9);
    int frames = 0;
    bool computerTurn = false;
    while (frames < 100 && !(frames > 0 && engine.turnState == CheckStageEvent)) {
        engine.UpdateTurn(0, 0, 0);
        list.UpdateAll();
        computerTurn |= engine.turnState == ComputerControl;
        ++frames;
    }
    // The controller is a local, so the engine must let go of it before the test returns.
    engine.controllers[0] = nullptr;
    EXPECT_TRUE(computerTurn);
    EXPECT_EQ(engine.moveBudget, 100);  // the profile's move points
    EXPECT_EQ(engine.storedPower, c.lastPower) << "the controller's shot was fired";
    // The engine stores the angle relative to the facing; turning it by the facing gives back the
    // controller's own angle.
    EXPECT_EQ(list.Get(0)->facing.RotateByFacing(engine.storedAngle).value, c.lastAngle);
    EXPECT_EQ(queue.turnsTaken, 1);
    EXPECT_EQ(queue.Front(), 1);
    EXPECT_LT(frames, 100);
}
