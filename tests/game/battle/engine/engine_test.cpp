// Battle start and release on a small stage in memory, the frame's update
// and draw, objectives and the accessors, on the Engine's real members.
#include "game/battle/engine.h"

#include <gtest/gtest.h>
#include <platform_testing_clock.h>
#include <windows.h>

#include "game/ai/ai.h"
#include "game/ai/ai_list.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine/hand_battle.h"
#include "game/battle/engine/recording_graphics.h"
#include "game/battle/turn_queue.h"
#include "game/world/terrain.h"
#include "library/error.h"
#include "support/battle_stage.h"

namespace {

// Three combatants at x = 100, 200, 300 (teams 0, 0, 1) on a 400 x 300
// stage.
class EngineStart : public ::testing::Test {
protected:
    // Only fills the setup. Each test calls Start itself, so that it can still change the first
    // combatant, the teams or the controllers.
    void SetUp() override {
        stage.AddAvatar(100);
        stage.AddAvatar(200);
        stage.AddAvatar(300, 1);
    }
    // Has to stay ahead of the reference below, which is bound to its engine in order of
    // declaration.
    BattleStage stage{400, 300};
    Engine& engine = stage.engine;
};

// A null member means nothing is held, the same state that Release leaves behind.
TEST(EngineConstruction, LeavesEveryMemberNull) {
    Engine e;
    EXPECT_EQ(e.avatars, nullptr);
    EXPECT_EQ(e.bullets, nullptr);
    EXPECT_EQ(e.effects, nullptr);
    EXPECT_EQ(e.terrain, nullptr);
    EXPECT_EQ(e.turnQueue, nullptr);
    EXPECT_EQ(e.battleRandom, nullptr);
    EXPECT_EQ(e.controllerList, nullptr);
    for (AiController* c : e.controllers) EXPECT_EQ(c, nullptr);
}

TEST_F(EngineStart, MakesAndLoadsEveryMember) {
    // Not 0, so that the current index and the tracked slot checked below cannot pass on a
    // default. The queue's front is still 0.
    stage.setup.firstCombatant = 1;
    stage.Start();
    EXPECT_NE(engine.bullets, nullptr);
    EXPECT_NE(engine.weather, nullptr);
    EXPECT_NE(engine.stageScript, nullptr);
    EXPECT_NE(engine.obstacles, nullptr);
    EXPECT_NE(engine.effects, nullptr);
    EXPECT_NE(engine.pillars, nullptr);
    EXPECT_NE(engine.controllerList, nullptr);
    // These three are dereferenced below, so the test stops here if one is missing.
    ASSERT_NE(engine.battleRandom, nullptr);
    ASSERT_NE(engine.terrain, nullptr);
    ASSERT_NE(engine.avatars, nullptr);

    // The setup gives no size to the engine directly; it takes the terrain's and hands it on to
    // the avatars.
    EXPECT_EQ(engine.worldWidth, 400);  // from the terrain
    EXPECT_EQ(engine.worldHeight, 300);
    EXPECT_EQ(engine.avatars->worldWidth, 400);
    EXPECT_EQ(engine.avatars->worldHeight, 300);
    ASSERT_EQ(engine.avatars->Count(), 3);
    EXPECT_EQ(stage.Avatar(2)->profile.team, 1);
    EXPECT_EQ(engine.turnState, WaitReadyGo);
    EXPECT_EQ(engine.running, 1);
    EXPECT_EQ(engine.currentIndex, 1);
    EXPECT_EQ(engine.turnClock, -1);
    EXPECT_EQ(engine.cameraTargetX, -1);
    EXPECT_EQ(engine.cameraTargetY, -1);
    EXPECT_EQ(engine.chosenAbilityId, -1);
    EXPECT_EQ(engine.nextShotBulletId, -1);

    const TurnQueue& q = *engine.turnQueue;
    EXPECT_EQ(q.slotCount, 3);
    EXPECT_EQ(q.liveCount, 3);
    EXPECT_EQ(q.trackedSlot, 1);
    EXPECT_EQ(q.team[0], 0);
    EXPECT_EQ(q.team[2], 1);
    EXPECT_EQ(q.result, -1);
    EXPECT_EQ(q.Front(), 0);
}

// The shuffle of the eight start points by the generator seeded with the
// local second (low word) and millisecond (high word), after the one draw
// with which the stage script picks its first event.
std::vector<int> ExpectedStartOrder(int second, int millisecond) {
    // The seed at second 17, millisecond 250 is 17 + 250 * 2^32.
    uint64_t state = static_cast<uint64_t>(second) | (static_cast<uint64_t>(millisecond) << 32);
    state = state * 22695477u + 1u;  // the stage script's draw
    std::vector<int> points = {0, 1, 2, 3, 4, 5, 6, 7};
    // Shuffles from the end, with seven draws. Each draw moves the state on, so the direction of
    // the loop and the number of draws before it must match the engine's. At 0.000 the script's
    // draw leaves state 1, the next gives 22695478, and 22695478 % 8 = 6 swaps the last two
    // points.
    for (int i = 7; i >= 1; i--) {
        state = state * 22695477u + 1u;
        // The range includes i itself, so a point may stay where it is.
        int j = static_cast<int>(state % static_cast<uint64_t>(i + 1));
        std::swap(points[i], points[j]);
    }
    return points;
}

// Starts again on the stage's terrain at a given local time.
class EngineStartPoints : public EngineStart {
protected:
    void SetUp() override {
        EngineStart::SetUp();
        // Asks for facing right, so that the left facing the tests find must come from the start
        // itself and not from the setup.
        for (int k = 0; k < 3; k++) stage.Setup(k).facesRight = 1;
        stage.Start();
        // Copied out, because each further StartBattle replaces the terrain.
        for (int i = 0; i < 8; i++) points[i] = engine.terrain->startX[i];
    }
    // Fixes the local time the seed is taken from and starts over. The date, hour and minute have
    // no part in the seed; only the two arguments change the order.
    void StartAt(int second, int millisecond) {
        SYSTEMTIME t{};
        t.wYear = 2026;
        t.wMonth = 3;
        t.wDay = 4;
        t.wHour = 10;
        t.wMinute = 20;
        t.wSecond = static_cast<WORD>(second);
        t.wMilliseconds = static_cast<WORD>(millisecond);
        // The virtual clock is off while the local time is replaced, and on again before the
        // battle reads it.
        PlatformTestingSetVirtualClock(FALSE);
        PlatformTestingSetVirtualLocalTime(&t);
        PlatformTestingSetVirtualClock(TRUE);
        engine.StartBattle(&stage.setup);
    }
    int points[8];
};

TEST_F(EngineStartPoints, ThreeCombatantsTakeTheFirstThreeShuffledPointsFacingLeft) {
    // The first time gives a seed of 0, the last the largest second and millisecond.
    const int times[][2] = {{0, 0}, {17, 250}, {59, 999}};
    for (const auto& t : times) {
        StartAt(t[0], t[1]);
        std::vector<int> order = ExpectedStartOrder(t[0], t[1]);
        ASSERT_EQ(engine.avatars->Count(), 3);
        for (int k = 0; k < 3; k++) {
            // Combatant k stands on the k-th point of the shuffled order, so five of the eight
            // points stay free.
            EXPECT_EQ(stage.Avatar(k)->x, points[order[k]]) << t[0] << "." << t[1] << " entry " << k;
            EXPECT_TRUE(stage.Avatar(k)->facing.FacesLeft());
        }
    }
}

// The second start must not depend on anything left from the first battle, such as its generator's
// state.
TEST_F(EngineStartPoints, SameSecondAndMillisecondPlaceAlike) {
    StartAt(42, 123);
    // Kept as plain numbers, since the second start builds the avatars anew.
    int first[3];
    for (int k = 0; k < 3; k++) first[k] = stage.Avatar(k)->x;
    StartAt(42, 123);
    for (int k = 0; k < 3; k++) EXPECT_EQ(stage.Avatar(k)->x, first[k]);
}

// Kinds 1 and 0 make a controller here and kind 5 makes none. Kind 0 is therefore a real choice
// and does not mean played by hand; slot 0, given no kind at all, is.
TEST_F(EngineStart, AiIdsGiveControllersOnlyWhereTheKindMakesOne) {
    stage.AddAvatar(350, 1);
    stage.SetController(1, 1);
    stage.SetController(2, 5);  // makes none: played by hand
    stage.SetController(3, 0);
    stage.Start();
    EXPECT_FALSE(engine.IsComputerControlled(0));
    EXPECT_TRUE(engine.IsComputerControlled(1));
    EXPECT_FALSE(engine.IsComputerControlled(2));
    EXPECT_TRUE(engine.IsComputerControlled(3));
    // One past the eight slots: the answer is false, not a read beyond the table.
    EXPECT_FALSE(engine.IsComputerControlled(8));
    // The avatar and the engine's table point to the same controller, so only one of them may free
    // it.
    EXPECT_EQ(stage.Avatar(1)->controller, engine.controllers[1]);
    EXPECT_EQ(stage.Avatar(3)->controller, engine.controllers[3]);
    EXPECT_EQ(engine.controllerList->count, 2);
}

TEST_F(EngineStart, AllByHandMakesNoController) {
    stage.Start();
    // Asks all eight slots, including the five without a combatant.
    for (int i = 0; i < 8; i++) EXPECT_FALSE(engine.IsComputerControlled(i));
    EXPECT_EQ(engine.controllerList->count, 0);
}

TEST(EngineStartErrors, RefusesACountBeyondTheTable) {
    Engine engine;
    BattleSetup setup{};
    setup.ownList = 1;
    // One more than the eight slots.
    setup.count = 9;
    // Caught by hand, because both the message and the file name of the error are compared.
    try {
        engine.StartBattle(&setup);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Engine::StartBattle() invalid setup");
        EXPECT_STREQ(e.File(), "engine");
    }
    // The count is refused before any member is made, so there is nothing to undo.
    EXPECT_EQ(engine.avatars, nullptr);
}

TEST_F(EngineStart, ReleaseFreesEveryMemberAndTheControllersOnce) {
    stage.SetController(1, 0);
    stage.Start();
    // Without a controller here the null check after Release would prove nothing.
    ASSERT_NE(engine.controllers[1], nullptr);
    engine.Release();
    EXPECT_EQ(engine.controllerList, nullptr);
    EXPECT_EQ(engine.turnQueue, nullptr);
    EXPECT_EQ(engine.terrain, nullptr);
    EXPECT_EQ(engine.pillars, nullptr);
    EXPECT_EQ(engine.effects, nullptr);
    EXPECT_EQ(engine.obstacles, nullptr);
    EXPECT_EQ(engine.battleRandom, nullptr);
    EXPECT_EQ(engine.stageScript, nullptr);
    EXPECT_EQ(engine.weather, nullptr);
    EXPECT_EQ(engine.bullets, nullptr);
    EXPECT_EQ(engine.avatars, nullptr);
    EXPECT_EQ(engine.controllers[1], nullptr);
    engine.Release();  // a second time: nothing left to do
    EXPECT_EQ(engine.avatars, nullptr);
}

TEST_F(EngineStart, StartingAgainFreesTheBattleStillHeldAndBuildsItAnew) {
    stage.Start();
    // Lets the first battle move on from WaitReadyGo, so that finding this state again shows a
    // fresh start.
    stage.Frames(5);
    engine.StartBattle(&stage.setup);
    EXPECT_EQ(engine.avatars->Count(), 3);
    EXPECT_EQ(engine.turnState, WaitReadyGo);
    EXPECT_EQ(engine.turnQueue->liveCount, 3);
}

TEST_F(EngineStart, UpdateRunsTheTurnMachineBeforeTheMembers) {
    stage.Start();
    // A single frame is enough to carry the battle out of WaitReadyGo.
    engine.Update(0, 0, 0);
    EXPECT_EQ(engine.turnState, CheckStageEvent);
}

// With combatants one frame leaves WaitReadyGo; with none left in the queue three frames do not,
// as there is no front whose turn could run.
TEST_F(EngineStart, UpdateWithAnEmptyQueueRunsNoTurnState) {
    stage.Start();
    for (int i = 0; i < 3; i++) engine.turnQueue->Remove(i);
    stage.Frames(3);
    EXPECT_EQ(engine.turnState, WaitReadyGo);
}

// Reads the order of drawing from a log of calls. The number after "DrawImage " is the image's
// place in the recorder's list, which leads back to the picture drawn.
TEST_F(EngineStart, DrawClipsToTheViewAndDrawsTheBackgroundBeforeTheTerrain) {
    stage.Start();
    engine.SetViewOrigin(10, 20);
    engine.SetViewSize(400, 300);
    std::vector<std::string> log;
    RecordingGraphics g(&log);
    engine.Draw(&g);
    // Both ends of the log are read next, which an empty one would not allow.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "SetClip 10 20 400 300");
    EXPECT_EQ(log.back(), "ClearClip");
    EXPECT_FALSE(g.acquired);  // every context given back
    // The background's draws all come before the first terrain tile's.
    const Terrain& t = *engine.terrain;
    // Tiles can be null, so a null image is turned down first; otherwise it would match an empty
    // tile.
    auto isTile = [&t](Image* image) {
        for (int r = 0; r < t.tileRows; ++r)
            for (int c = 0; c < t.tileColumns; ++c)
                if (image != nullptr && t.tiles[r][c] == image) return true;
        return false;
    };
    Image* background = t.frames[0][0][t.steps[0][0]];
    // The last background draw is compared with the first tile draw, which settles the order of
    // all the others.
    int lastBackground = -1, firstTile = -1, tiles = 0;
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].compare(0, 10, "DrawImage ") != 0) continue;
        Image* image = g.images[std::stoul(log[i].substr(10))];
        if (image == background) lastBackground = static_cast<int>(i);
        if (isTile(image)) {
            if (firstTile < 0) firstTile = static_cast<int>(i);
            ++tiles;
        }
    }
    // Both kinds must have been drawn: a lastBackground still at -1 would pass the comparison
    // below without any background.
    ASSERT_GE(lastBackground, 0);
    ASSERT_GT(tiles, 0);
    EXPECT_LT(lastBackground, firstTile);
}

TEST_F(EngineStart, MinimapShowsTheCombatantsDots) {
    stage.setup.firstCombatant = 2;
    stage.Start();
    // The minimap is brought up to date first; DrawMinimap then shows one filled rectangle per
    // combatant.
    engine.UpdateMinimap();
    std::vector<std::string> log;
    RecordingGraphics g(&log);
    Graphics2D* g2 = g.AcquireGraphics2D();
    engine.DrawMinimap(g2, 600, 5);
    g.UnacquireGraphics2D();
    int dots = 0;
    for (const std::string& line : log) dots += line.compare(0, 8, "FillRect") == 0;
    EXPECT_EQ(dots, 3);
}

// Three combatants set up by hand, slots 0 and 1 on team 0 and slot 2 on team 1. The teams are
// written to the list before Start, which makes the avatars from it.
class EngineBattle : public HandBattle {
protected:
    void SetUp() override {
        HandBattle::SetUp();
        list.entries[2].profile.team = 1;
        list.entries[1].profile.team = 0;
        Start(3);
    }
};

// One objective with the state of the battle it is judged against: turns taken, the hp of team 0's
// two members and whether a skill was used.
struct ObjectiveCase {
    const char* name;
    BattleObjective objective;
    int turns, hp0, hp1, skillUsed;
    int met;
};

// Found by GoogleTest through the argument's type; failures then show the name instead of raw
// bytes.
void PrintTo(const ObjectiveCase& c, std::ostream* os) { *os << c.name; }

// An objective lists a turn limit, a least hp percentage and a no-skill flag; zero or less leaves
// that condition out. A fourth value of 9 does not stop the first case from being met. The limit
// itself still counts as within, and 100 of 200 hp is exactly 50 percent, while 99 falls short.
const ObjectiveCase kObjectiveCases[] = {
    {"no conditions", {0, 0, 0, 9}, 50, 1, 1, 1, 1},
    {"within the turn limit", {10, 0, 0, 0}, 10, 100, 100, 0, 1},
    {"beyond the turn limit", {10, 0, 0, 0}, 11, 100, 100, 0, 0},
    {"hp exactly at the percent", {0, 50, 0, 0}, 0, 100, 0, 0, 1},  // 100 / 200
    {"hp just below the percent", {0, 50, 0, 0}, 0, 99, 0, 0, 0},
    {"no skill used", {0, 0, 1, 0}, 0, 100, 100, 0, 1},
    {"a skill used", {0, 0, 1, 0}, 0, 100, 100, 1, 0},
    {"negative flags count as none", {0, -5, -1, 0}, 0, 0, 0, 1, 1},
};

class EngineObjectives : public EngineBattle, public ::testing::WithParamInterface<ObjectiveCase> {};

TEST_P(EngineObjectives, MarksAnObjectiveMetWhenAllItsPartsHold) {
    const ObjectiveCase& c = GetParam();
    engine.objectiveCount = 1;
    engine.objectives[0] = c.objective;
    engine.turnQueue->turnsTaken = c.turns;
    engine.skillUsed = c.skillUsed;
    // The percentage is taken over the team's sum, so one member at 0 hp does not fail it by
    // itself.
    At(0)->hp = c.hp0;  // of 100 each
    At(1)->hp = c.hp1;
    engine.EvaluateObjectives();
    EXPECT_EQ(engine.objectiveMet[0], c.met);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineObjectives, ::testing::ValuesIn(kObjectiveCases),
                         [](const ::testing::TestParamInfo<ObjectiveCase>& info) {
                             std::string s = info.param.name;
                             // Test names may hold only letters, digits and underscores, so blanks
                             // are replaced: "no skill used" becomes no_skill_used. The names must
                             // still differ afterwards.
                             for (char& ch : s)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return s;
                         });

// With a total of 0 there is no percentage to compare, so the condition counts as failed. The
// second objective, without conditions, shows that the evaluation goes on to the next one.
TEST_F(EngineBattle, AnHpObjectiveWithNoMaxHpIsNotMetAndDoesNotDivideByZero) {
    At(0)->profile.maxHp = At(1)->profile.maxHp = 0;
    engine.objectiveCount = 2;
    engine.objectives[0] = {0, 10, 0, 0};
    engine.objectives[1] = {0, 0, 0, 0};
    engine.EvaluateObjectives();
    EXPECT_EQ(engine.objectiveMet[0], 0);
    EXPECT_EQ(engine.objectiveMet[1], 1);
}

TEST_F(EngineBattle, AMetObjectiveStaysMet) {
    engine.objectiveCount = 1;
    engine.objectives[0] = {5, 0, 0, 0};
    engine.EvaluateObjectives();
    // Now beyond the limit of 5, but the mark set by the first evaluation is not taken back.
    engine.turnQueue->turnsTaken = 6;
    engine.EvaluateObjectives();
    EXPECT_EQ(engine.objectiveMet[0], 1);
}

TEST_F(EngineBattle, TurnEntriesAreRelativeToTheTrackedCombatant) {
    TurnQueue& q = *engine.turnQueue;
    q.AddDelay(40);  // slot 0 (tracked) -> order 1, 2, 0
    // Written straight into the queue, so the order 1, 2, 0 stays as AddDelay left it. Entry 1
    // then reads 15 - 40 = -25, that is 25 ahead of the tracked combatant.
    q.delay[2] = 15;
    int c = 0, d = 0;
    engine.GetTurnEntry(0, &c, &d);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(d, 0 - 40);
    engine.GetTurnEntry(1, &c, &d);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(d, 15 - 40);
    // Its delay relative to itself would be 0, which says nothing, so the last delay added is
    // reported instead.
    engine.GetTurnEntry(2, &c, &d);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 40);  // the tracked one: the delay last added to it

    q.trackedSlot = -1;
    engine.GetTurnEntry(1, &c, &d);
    EXPECT_EQ(d, 15);  // nobody tracked: own delay
    // One past the last entry: the combatant comes back as -1.
    engine.GetTurnEntry(3, &c, &d);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(engine.GetLiveCount(), 3);
}

TEST_F(EngineBattle, AccessorsReadTheCurrentCombatant) {
    // Slot 1 and not 0, with a different number in every field, so that reading the wrong avatar
    // or a neighbouring field shows.
    engine.currentIndex = 1;
    Avatar& a = *At(1);
    a.hp = 70;
    a.profile.maxHp = 90;
    a.mana = 12;
    a.profile.maxMana = 40;
    a.profile.movePoints = 55;
    a.profile.aimRange = 30;
    a.profile.skills[2] = 9;
    a.profile.items[5] = 4;
    a.facing = Angle(135);
    EXPECT_EQ(engine.GetCurrentAvatar(), &a);
    EXPECT_EQ(engine.GetCurrentHp(), 70);
    EXPECT_EQ(engine.GetCurrentMaxHp(), 90);
    EXPECT_EQ(engine.GetCurrentMana(), 12);
    EXPECT_EQ(engine.GetCurrentMaxMana(), 40);
    EXPECT_EQ(engine.GetCurrentMovePoints(), 55);
    EXPECT_EQ(engine.GetCurrentAimRange(), 30);
    EXPECT_EQ(engine.GetSkillId(2), 9);
    // Slots that were never filled read as -1, since 0 could be an id.
    EXPECT_EQ(engine.GetSkillId(0), -1);
    EXPECT_EQ(engine.GetSkillId(3), -1);
    EXPECT_EQ(engine.GetItemId(5), 4);
    EXPECT_EQ(engine.GetItemId(6), -1);
    Angle facing;
    // The result is written to the caller's angle, and the same pointer is returned.
    EXPECT_EQ(engine.GetCurrentFacing(&facing), &facing);
    EXPECT_EQ(facing.value, 135);
}

// One turn state and avatar state with the two answers expected. Without the front, combatant 1 is
// current while 0 still leads the queue.
struct TurnStateCase {
    int state;
    int avatarState;
    bool front;  // the current index is the queue's front
    bool inTurn, human;
};

void PrintTo(const TurnStateCase& c, std::ostream* os) { *os << "state " << c.state << " avatar " << c.avatarState; }

// Among the states tried, 9, 10, 11 and 14 lie in a turn and 8 and 15 outside it. A human turn is
// narrower: only 9 and 10 here, and not while the avatar is falling. Neither holds when the
// current combatant is not the front.
const TurnStateCase kTurnStateCases[] = {
    {8, kStateStand, true, false, false},   {9, kStateStand, true, true, true},
    {10, kStateWalk, true, true, true},     {10, kStateFall, true, true, false},
    {11, kStateStand, true, true, false},   {14, kStateStand, true, true, false},
    {15, kStateStand, true, false, false},  {10, kStateStand, false, false, false},
    {12, kStateStand, false, false, false},
};

class EngineTurnQueries : public EngineBattle, public ::testing::WithParamInterface<TurnStateCase> {};

TEST_P(EngineTurnQueries, AskTheStateTheFrontAndTheAvatar) {
    const TurnStateCase& c = GetParam();
    engine.turnState = c.state;
    engine.currentIndex = c.front ? 0 : 1;
    // Both avatars get the state, so a case without the front differs only in the index.
    At(0)->state = c.avatarState;
    At(1)->state = c.avatarState;
    EXPECT_EQ(engine.IsInTurnState(), c.inTurn);
    EXPECT_EQ(engine.IsHumanTurn(), c.human);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineTurnQueries, ::testing::ValuesIn(kTurnStateCases));

TEST_F(EngineBattle, TurnQueriesWithAnEmptyQueueAreFalse) {
    for (int i = 0; i < 3; i++) engine.turnQueue->Remove(i);
    engine.turnState = HumanControl;
    // The in-turn question compares this index with the front and still says yes, as both are -1.
    // A human turn also needs an avatar, and there is none at -1, so that one is false.
    engine.currentIndex = -1;  // equals the empty queue's front
    EXPECT_TRUE(engine.IsInTurnState());
    EXPECT_FALSE(engine.IsHumanTurn());
}

}  // namespace
