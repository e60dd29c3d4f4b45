// Stage scripts: loading, rounds as long as the live count, the wind's
// changes in range A then range B (wrapping around), events handled once at
// the start of a round (weather, pillars), the index wrapping and the switch
// to table B, refused tables, and the demo scripts.
#include "game/battle/stage_script.h"

#include <set>
#include <string>

#include "game/battle/turn_queue.h"
#include "game/bullets/pillars/world_fixture.h"
#include "game/world/weather_controller.h"

namespace {

// Contents of one stage script as a test spells them out. ScriptFile turns it into a text table,
// Load hands that to the StageScript under test, and the tests then step the script turn by turn,
// reading its counters and the bounds it asked of the random generator.
struct Script {
    // Exactly five numbers, in this order. {1, 4, 8, 0, 3} reads as one round of range A, range A
    // 4, range B 8, no initial weather and table B from round 3.
    std::vector<int> head;  // rounds of range A, range A, range B, weather, switch round
    std::vector<StageEvent> a, b;
};

// Writes the five head values, then table A and table B, each as its event count followed by type,
// value and param per event. Every number is a U16, so the order here has to match what LoadTable
// reads.
DataWriter ScriptFile(const Script& s) {
    DataWriter w(DataForm::Text);
    for (int v : s.head) w.U16(static_cast<uint16_t>(v));
    for (const auto* table : {&s.a, &s.b}) {
        w.U16(static_cast<uint16_t>(table->size()));
        for (const StageEvent& e : *table) {
            w.U16(static_cast<uint16_t>(e.type));
            w.U16(static_cast<uint16_t>(e.value));
            w.U16(static_cast<uint16_t>(e.param));
        }
    }
    return w;
}

class StageScriptTest : public WorldFixture {
protected:
    // The base set-up comes first because the engine members are assigned right after it. The
    // queue is never initialised here: three live combatants are simply written in, which makes a
    // round three turns long unless a test changes liveCount.
    void SetUp() override {
        WorldFixture::SetUp();
        queue.liveCount = 3;
        engine->turnQueue = &queue;
        engine->stageScript = &script;
    }

    void Load(const Script& s) {
        resources.Add("script", ScriptFile(s));
        script.LoadTable("script");
    }

    // Bounds asked of the battle generator since the last call.
    std::vector<uint32> TakeBounds() {
        // Copies and clears the recorded bounds, so each call covers only the draws since the last
        // one. Tests call it after Load to drop the draw of the starting event.
        std::vector<uint32> b = scripted.bounds;
        scripted.bounds.clear();
        return b;
    }

    TurnQueue queue;
    StageScript script;
};

TEST_F(StageScriptTest, LoadStartsAtARandomEventOfTableA) {
    scripted.script = {2};
    // Stale counters, so the zeros expected below can only come from the load itself.
    script.turn = script.round = script.applied = 5;
    Load({{1, 4, 8, 0, 3}, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 0}}, {{4, 1, 20}}});
    // One draw, bounded by the four events of table A; the scripted answer 2 becomes the starting
    // index.
    EXPECT_EQ(TakeBounds(), std::vector<uint32>{4});
    EXPECT_EQ(script.currentIndex, 2);
    EXPECT_EQ(script.currentTable, 0);
    EXPECT_EQ(script.turn, 0);
    EXPECT_EQ(script.round, 0);
    EXPECT_EQ(script.applied, 0);
    EXPECT_EQ(script.roundsOfRangeA, 1);
    EXPECT_EQ(script.rangeA, 4);
    EXPECT_EQ(script.rangeB, 8);
    EXPECT_EQ(script.switchRound, 3);
    EXPECT_EQ(script.tableA.count, 4);
    EXPECT_EQ(script.tableB.count, 1);
    EXPECT_EQ(script.tableB.events[0].param, 20);
    // The load has given back the resource it acquired.
    EXPECT_EQ(resources.acquired, 0);
}

TEST_F(StageScriptTest, LoadRequestsTheInitialWeather) {
    DataWriter sprites(DataForm::Binary);
    DataPicture p = SolidPicture(4, 4);
    sprites.U16(1);
    sprites.Image(&p, "");
    sprites.U16(1);
    sprites.U16(0);
    resources.Add("weather", sprites);
    WeatherController weather;
    weather.BuildFrom("weather");
    engine->weather = &weather;
    Load({{0, 0, 0, 2, 0}, {}, {}});
    EXPECT_EQ(weather.pending, 2);
}

// The round length is read from the queue at each step, not fixed at load. Three live combatants
// end round 0 on the third step; with two left, the following rounds end on every second step.
TEST_F(StageScriptTest, ARoundIsAsManyTurnsAsLiveCombatants) {
    Load({{0, 0, 0, 0, 0}, {{0, 0, 0}}, {}});
    std::vector<int> rounds;
    for (int i = 0; i < 3; ++i) {
        script.EndOfTurnStep();
        rounds.push_back(script.round);
    }
    queue.liveCount = 2;  // one combatant removed
    for (int i = 0; i < 4; ++i) {
        script.EndOfTurnStep();
        rounds.push_back(script.round);
    }
    EXPECT_EQ(rounds, (std::vector<int>{0, 0, 1, 1, 2, 2, 3}));
}

// Two turns are already counted when only one combatant is left, so the next step must end the
// round although the turn count has passed the live count. A test for equality alone would miss
// that end.
TEST_F(StageScriptTest, RoundEndsWhenTheLiveCountFallsBelowTheTurn) {
    Load({{0, 0, 0, 0, 0}, {{0, 0, 0}}, {}});
    script.EndOfTurnStep();
    script.EndOfTurnStep();  // turn 2 of 3
    queue.liveCount = 1;
    script.EndOfTurnStep();
    EXPECT_EQ(script.round, 1);
    EXPECT_EQ(script.turn, 0);
}

// A range r is drawn with the bound 2r + 1, so range 5 asks for 11 and range 9 for 19. With two
// turns a round, steps 2 and 4 end rounds 1 and 2 in range A. Step 5 is still in round 2 and draws
// nothing; step 6 begins round 3, and from there every turn draws in range B.
TEST_F(StageScriptTest, WindChangesPerRoundInRangeAThenEveryTurnInRangeB) {
    queue.liveCount = 2;
    Load({{2, 5, 9, 0, 0}, {{0, 0, 0}}, {}});
    TakeBounds();
    std::vector<std::vector<uint32>> perTurn;
    for (int i = 0; i < 8; ++i) {
        script.EndOfTurnStep();
        perTurn.push_back(TakeBounds());
    }
    std::vector<std::vector<uint32>> expected = {{}, {11}, {}, {11}, {}, {19}, {19}, {19}};
    EXPECT_EQ(perTurn, expected);
}

// The change is the draw minus the range, and the sum wraps by 256 only once it passes 128 either
// way. For wind 120, draw 40 and range 20 the change is +20, giving 140, which becomes -116.
// Exactly 128 and -128 are both kept.
TEST_F(StageScriptTest, WindChangeWrapsAround) {
    struct Case {
        int wind, draw, range, result;
    } cases[] = {
        {120, 40, 20, -116},  // +20
        {-120, 0, 20, 116},   // -20
        {100, 56, 28, 128},   // +28: 128 stays
        {-100, 0, 28, -128},  // -28: -128 stays
        {0, 7, 10, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wind);
        queue.liveCount = 1;
        Load({{5, static_cast<int>(c.range), 0, 0, 0}, {{0, 0, 0}}, {}});
        engine->wind = c.wind;
        // Scripted after Load, whose own draw for the starting event would otherwise use up the
        // value.
        scripted.script = {static_cast<uint32>(c.draw)};
        script.EndOfTurnStep();
        EXPECT_EQ(engine->wind, c.result);
    }
}

TEST_F(StageScriptTest, EventsPlayOnceAtTheStartOfEachRound) {
    engine->worldWidth = 1000;
    engine->viewWidth = 200;
    // Differs from the engine's 1000 on purpose, so that the bound of 900 asked below shows which
    // width the pillar's position comes from.
    terrain.worldWidth = 900;
    engine->terrain = &terrain;
    resources.Add("e-data/pillar_tornado", [] {
        DataWriter w(DataForm::Binary);
        DataPicture p = SolidPicture(64, 64);
        w.U16(1);
        w.Image(&p, "");
        w.U16(1);
        w.U16(0);
        return w;
    }());
    PillarManager pillars;
    pillars.Load();
    engine->pillars = &pillars;

    // Starts the script at index 0, the pillar event.
    scripted.script = {0};
    Load({{0, 0, 0, 0, 0}, {{4, 2, 40}, {0, 0, 0}, {7, 0, 0}}, {}});
    TakeBounds();

    // Round 0, turn 0: the pillar event.
    ASSERT_TRUE(script.HasEvent());
    scripted.script = {450};
    script.Apply();
    EXPECT_EQ(TakeBounds(), std::vector<uint32>{900});  // the terrain's width
    ASSERT_EQ(pillars.Count(), 1);
    EXPECT_EQ(pillars.pillars[0]->x, 450);
    EXPECT_EQ(pillars.pillars[0]->width, 40);
    EXPECT_EQ(pillars.turnsLeft[0], 6);  // value 2 x 3 live combatants
    // The view is centred on the pillar: 450 less half the view width of 200.
    EXPECT_EQ(engine->cameraTargetX, 350);
    EXPECT_FALSE(script.HasEvent());  // the second ask of the round
    script.Apply();
    EXPECT_EQ(pillars.Count(), 1);

    // Later turns of the round ask again, and Apply only marks the round.
    script.EndOfTurnStep();
    // The end of a turn clears the applied mark, so the event shows again within its round. Since
    // the turn is no longer 0, Apply sets the mark without placing a second pillar or drawing a
    // position.
    EXPECT_TRUE(script.HasEvent());
    script.Apply();
    EXPECT_FALSE(script.HasEvent());
    EXPECT_EQ(pillars.Count(), 1);
    EXPECT_TRUE(TakeBounds().empty());
    script.EndOfTurnStep();
    // Round 1: type 0, no event.
    script.EndOfTurnStep();
    EXPECT_EQ(script.round, 1);
    EXPECT_EQ(script.currentIndex, 1);
    EXPECT_FALSE(script.HasEvent());
    // Round 2: an unknown type is an event that does nothing.
    for (int i = 0; i < 3; ++i) script.EndOfTurnStep();
    EXPECT_EQ(script.currentIndex, 2);
    EXPECT_TRUE(script.HasEvent());
    script.Apply();
    EXPECT_FALSE(script.HasEvent());
    EXPECT_EQ(pillars.Count(), 1);
    // Round 3: the index wraps to the first event.
    for (int i = 0; i < 3; ++i) script.EndOfTurnStep();
    EXPECT_EQ(script.currentIndex, 0);
    EXPECT_TRUE(script.HasEvent());
    pillars.Clear();
}

// Sets the turn by hand to reach the later-turn branch directly. The event is a pillar, so a full
// Apply would have drawn its position as well.
TEST_F(StageScriptTest, ApplyAfterTheFirstTurnOnlyMarksTheRound) {
    Load({{0, 0, 0, 0, 0}, {{5, 1, 10}}, {}});
    script.turn = 1;
    EXPECT_TRUE(script.HasEvent());
    script.Apply();
    EXPECT_FALSE(script.HasEvent());
    EXPECT_TRUE(TakeBounds().size() == 1);  // only the load's draw
}

// With one live combatant each step ends a round and draws one wind change. The switch round of 0
// never moves the script to table B, so no draw for a new starting event is mixed into the count.
TEST_F(StageScriptTest, EventsOfTypeZeroNeverShowButTheWindStillChanges) {
    queue.liveCount = 1;
    Load({{0, 0, 3, 0, 0}, {{0, 1, 1}, {0, 2, 2}}, {}});
    int changes = 0;
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(script.HasEvent());
        TakeBounds();
        script.EndOfTurnStep();
        changes += static_cast<int>(TakeBounds().size());
    }
    EXPECT_EQ(changes, 6);
}

// On reaching round 2 the script draws a fresh start within table B before it draws the wind, so
// the scripted 2 goes to the index and not to the wind. Index 2 is the last of three events, and
// the next round wraps it to 0.
TEST_F(StageScriptTest, SwitchRoundMovesToTableB) {
    queue.liveCount = 1;
    Load({{9, 0, 0, 0, 2}, {{1, 0, 0}, {2, 0, 0}}, {{3, 0, 0}, {5, 0, 0}, {6, 0, 0}}});
    TakeBounds();
    script.EndOfTurnStep();  // round 1
    EXPECT_EQ(script.currentTable, 0);
    EXPECT_EQ(TakeBounds(), std::vector<uint32>{1});  // the wind in range A 0
    scripted.script = {2};
    script.EndOfTurnStep();  // round 2
    EXPECT_EQ(script.currentTable, 1);
    EXPECT_EQ(script.currentIndex, 2);
    EXPECT_EQ(TakeBounds(), (std::vector<uint32>{3, 1}));  // table B's start, then the wind
    EXPECT_EQ(script.CurrentEvent().type, 6);
    script.EndOfTurnStep();
    EXPECT_EQ(script.currentIndex, 0);  // wraps within table B
}

// The switch at round 1 leads into an empty table as well, so both tables have to keep the index
// at 0 instead of wrapping by a count of zero.
TEST_F(StageScriptTest, EmptyTablesShowNoEvent) {
    queue.liveCount = 1;
    Load({{0, 0, 0, 0, 1}, {}, {}});
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(script.HasEvent());
        script.Apply();
        script.EndOfTurnStep();
        EXPECT_EQ(script.currentIndex, 0);
    }
}

// Sixty-four events are the most a table may hold. Each table is tried in turn with 65, and the
// refusal must still release the resource; the load at the end shows that 64 pass.
TEST_F(StageScriptTest, RefusesTablesBeyondSixtyFourEvents) {
    std::vector<StageEvent> many(65, StageEvent{1, 0, 0});
    for (int table = 0; table < 2; ++table) {
        SCOPED_TRACE(table);
        Script s{{0, 0, 0, 0, 0}, {}, {}};
        (table == 0 ? s.a : s.b) = many;
        resources.Add("big", ScriptFile(s));
        try {
            script.LoadTable("big");
            // Records the failure without leaving the test, so the other table is still tried.
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Invalid data (big)");
        }
        EXPECT_EQ(resources.acquired, 0);
    }
    Load({{0, 0, 0, 0, 0}, std::vector<StageEvent>(64, StageEvent{1, 0, 0}), {}});
    EXPECT_EQ(script.tableA.count, 64);
}

TEST_F(StageScriptTest, ResetClearsTheCounters) {
    Load({{1, 2, 3, 0, 4}, {{1, 0, 0}}, {}});
    script.EndOfTurnStep();
    script.Reset();
    EXPECT_EQ(script.turn, 0);
    EXPECT_EQ(script.round, 0);
    EXPECT_EQ(script.rangeA, 0);
    EXPECT_EQ(script.switchRound, 0);
    EXPECT_EQ(script.currentIndex, 0);
}

// The turn machine plays a round's pillar event on the real members:
// the camera glides to it, the machine waits while the pillar fades in, asks
// again (nothing further this round) and goes on to the obstacles.
TEST_F(StageScriptTest, TurnMachinePlaysThePillarEventAndWaitsForItsFadeIn) {
    engine->worldWidth = 1000;
    engine->viewWidth = 200;
    engine->viewHeight = 150;
    engine->running = 1;
    queue.order[0] = 0;
    resources.Add("e-data/pillar_thunder", [] {
        DataWriter w(DataForm::Binary);
        DataPicture p = SolidPicture(64, 64);
        w.U16(1);
        w.Image(&p, "");
        w.U16(1);
        w.U16(0);
        return w;
    }());
    PillarManager pillars;
    pillars.Load();
    engine->pillars = &pillars;
    scripted.script = {0};
    Load({{0, 0, 0, 0, 0}, {{5, 1, 30}}, {}});
    engine->turnState = CheckStageEvent;

    // The x drawn for the pillar, scripted after Load has used up the 0 for the starting index.
    scripted.script = {700};
    engine->Update(0, 0, 0);
    EXPECT_EQ(engine->turnState, WaitEventCamera);
    ASSERT_EQ(pillars.Count(), 1);
    // Value 1 times three live combatants.
    EXPECT_EQ(pillars.turnsLeft[0], 3);
    int frames = 0;
    // The camera moves before the machine is updated in each frame, as the machine waits for it to
    // arrive. The limit of 400 frames keeps a stuck state from hanging the test.
    while (engine->turnState != ObstacleTurnStep && frames < 400) {
        engine->UpdateCamera(0);
        engine->Update(0, 0, 0);
        ++frames;
        if (engine->turnState == NextStageEvent) {
            // The machine may ask for the next event only once the pillar has finished fading in.
            EXPECT_FALSE(pillars.IsBusy());
        }
    }
    EXPECT_EQ(engine->turnState, ObstacleTurnStep);
    EXPECT_GE(frames, 31);  // the fade in
    EXPECT_EQ(pillars.Count(), 1);
    EXPECT_FALSE(script.HasEvent());
    pillars.Clear();
}

// The demo stages' scripts load and, played over many rounds, raise every
// weather mode and every pillar kind.
TEST_F(StageScriptTest, DemoScriptsPlayEveryEventKind) {
    ArchiveResourceManager archive((std::string(ZARKEL_DEMO_DIR) + "/data").c_str());
    archive.Open();
    g_resourceManager = &archive;
    engine->worldWidth = 1200;
    std::set<int> types;
    for (const char* name : {"9-stage/stage0_script", "9-stage/stage1_script"}) {
        SCOPED_TRACE(name);
        PillarManager pillars;
        pillars.Load();
        engine->pillars = &pillars;
        script.LoadTable(name);
        // Sixty turns are twenty rounds with three live combatants. Types are gathered over both
        // scripts, so neither has to hold all six by itself.
        for (int turn = 0; turn < 60; ++turn) {
            if (script.HasEvent()) {
                types.insert(script.CurrentEvent().type);
                script.Apply();
            }
            pillars.Update();
            script.EndOfTurnStep();
            EXPECT_GE(engine->wind, -128);
            EXPECT_LE(engine->wind, 128);
        }
        // The manager lives only for this pass of the loop, so the engine must let go of it first.
        engine->pillars = nullptr;
    }
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5, 6}));
    archive.Close();
}

}  // namespace
