// Battle start, the frame's update and draw order, release, objectives and
// the accessors, on recording members.
#include "game/engine.h"

#include <gtest/gtest.h>
#include <platform_testing_clock.h>
#include <windows.h>

#include "engine/fake_members.h"
#include "engine/recording_graphics.h"
#include "game/turn_queue.h"
#include "library/error.h"

namespace {

// The fixture's default battle is stage 3 with three combatants, combatant 0 first, entry 2 alone
// on team 1 and nobody given to the computer, since the value-initialised setup leaves the AI ids
// at 0. A test changes `setup` before it calls Start(), and changes the engine's own state only
// afterwards, because the turn queue does not exist until then.
class EngineBattle : public ::testing::Test {
protected:
    void SetUp() override {
        setup.ownList = 1;
        setup.stageIndex = 3;
        setup.count = 3;
        setup.firstCombatant = 0;
        // All eight entries get a team, not just the three in use, so a test that raises `count`
        // still has a team for each combatant.
        for (int k = 0; k < 8; k++) setup.combatants[k].profile.team = k == 2 ? 1 : 0;
    }
    void Start() { engine.StartBattle(&setup); }
    // The log from `first` on, for as many lines as `expected` has.
    std::vector<std::string> LogFrom(const std::string& first, size_t n) {
        int at = members.IndexOf(first);
        if (at < 0) return {};
        auto begin = members.log.begin() + at;
        return std::vector<std::string>(begin, begin + std::min<size_t>(n, members.log.end() - begin));
    }

    FakeMembers members;  // installed before the engine exists, removed after
    Engine engine;
    BattleSetup setup{};
};

TEST_F(EngineBattle, ConstructorLeavesEveryMemberNull) {
    Engine e;
    EXPECT_EQ(e.avatars, nullptr);
    EXPECT_EQ(e.terrain, nullptr);
    EXPECT_EQ(e.turnQueue, nullptr);
    EXPECT_EQ(e.battleRandom, nullptr);
    for (AiController* c : e.controllers) EXPECT_EQ(c, nullptr);
}

TEST_F(EngineBattle, StartCreatesAndLoadsTheMembersInOrder) {
    // Not 0, so the checks of currentIndex and trackedSlot below cannot pass on a value that was
    // merely left at zero.
    setup.firstCombatant = 1;
    Start();
    std::vector<std::string> expected = {"New AvatarList",
                                         "New BulletManager",
                                         "New WeatherController",
                                         "New StageScript",
                                         "New ObstacleManager",
                                         "New EffectManager",
                                         "New PillarManager",
                                         "New Terrain",
                                         "New AiList",
                                         "AiListReset",
                                         "TerrainLoad 3",
                                         "WeatherBuild 3",
                                         "StageScriptLoad 3",
                                         "AvatarListCreate 3",
                                         "BulletsLoad",
                                         "ObstaclesLoad",
                                         "EffectsLoad",
                                         "PillarsLoad",
                                         "AvatarListSetWorldSize 3000 1200"};
    // The whole log is compared, so an extra call fails as surely as a missing or misplaced one.
    // Each member is created before the first one loads.
    EXPECT_EQ(members.log, expected);

    EXPECT_EQ(engine.worldWidth, 3000);
    EXPECT_EQ(engine.worldHeight, 1200);
    EXPECT_EQ(engine.turnState, WaitReadyGo);
    EXPECT_EQ(engine.running, 1);
    EXPECT_EQ(engine.currentIndex, 1);
    EXPECT_EQ(engine.turnClock, -1);
    EXPECT_EQ(engine.cameraTargetX, -1);
    EXPECT_EQ(engine.cameraTargetY, -1);
    EXPECT_EQ(engine.chosenAbilityId, -1);
    EXPECT_EQ(engine.nextShotBulletId, -1);
    ASSERT_NE(engine.battleRandom, nullptr);

    const TurnQueue& q = *engine.turnQueue;
    EXPECT_EQ(q.slotCount, 3);
    EXPECT_EQ(q.liveCount, 3);
    EXPECT_EQ(q.trackedSlot, 1);
    EXPECT_EQ(q.team[0], 0);
    EXPECT_EQ(q.team[2], 1);
    EXPECT_EQ(q.result, -1);
    // The first combatant sets the tracked slot, not the order of the queue: slot 1 is tracked
    // here while slot 0 is still in front.
    EXPECT_EQ(q.Front(), 0);
}

// The shuffle of the eight start points by the generator seeded with the
// local second (low word) and millisecond (high word).
std::vector<int> ExpectedStartOrder(int second, int millisecond) {
    uint64_t state = static_cast<uint64_t>(second) | (static_cast<uint64_t>(millisecond) << 32);
    std::vector<int> points = {0, 1, 2, 3, 4, 5, 6, 7};
    // From the top down, each point is swapped with one at or below it. With a time of 0.000 the
    // state goes 0 -> 1, so j = 1 % 8 = 1 and points 7 and 1 change places; the next state is
    // 22695478, and j = 22695478 % 7 = 1 swaps places 6 and 1.
    for (int i = 7; i >= 1; i--) {
        // The state has to stay an unsigned 64-bit value: the product soon exceeds 64 bits (from
        // state 0, at the fourth step) and wraps, and the remainder below is taken from the
        // wrapped value.
        state = state * 22695477u + 1u;
        int j = static_cast<int>(state % static_cast<uint64_t>(i + 1));
        std::swap(points[i], points[j]);
    }
    return points;
}

// Battle starts under the virtual clock, so the second and millisecond that seed the shuffle are
// chosen by the test. TearDown turns the clock off again, since it is a setting of the whole
// process and would otherwise reach the tests that follow.
class EngineStartPoints : public EngineBattle {
protected:
    void SetUp() override {
        // This override replaces the base version, so it has to be called by hand; without it the
        // setup would hold no combatants.
        EngineBattle::SetUp();
        PlatformTestingSetVirtualClock(TRUE);
    }
    void TearDown() override { PlatformTestingSetVirtualClock(FALSE); }
    // Sets the local time the next Start() will see. The date, hour and minute are fixed because
    // only the second and the millisecond go into the seed.
    void At(int second, int millisecond) {
        SYSTEMTIME t{};
        t.wYear = 2026;
        t.wMonth = 3;
        t.wDay = 4;
        t.wHour = 10;
        t.wMinute = 20;
        t.wSecond = static_cast<WORD>(second);
        t.wMilliseconds = static_cast<WORD>(millisecond);
        // The time is set while the virtual clock is off, and the clock goes on after it. This
        // lets a test call At() again, when the clock is already running from SetUp or from an
        // earlier call.
        PlatformTestingSetVirtualClock(FALSE);
        PlatformTestingSetVirtualLocalTime(&t);
        PlatformTestingSetVirtualClock(TRUE);
    }
};

TEST_F(EngineStartPoints, ThreeCombatantsTakeTheFirstThreeShuffledPointsFacingLeft) {
    // The setup asks for the opposite of what is expected below, which shows that placing the
    // combatants overrides the facing it was given.
    for (int k = 0; k < 3; k++) setup.combatants[k].facesRight = 1;
    const int times[][2] = {{0, 0}, {17, 250}, {59, 999}};
    for (const auto& t : times) {
        At(t[0], t[1]);
        Start();
        std::vector<int> order = ExpectedStartOrder(t[0], t[1]);
        // A wrong count ends the test here, before the loop reads entries that were not filled.
        ASSERT_EQ(members.created.count, 3);
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(members.created.entries[k].x, members.startX[order[k]]) << t[0] << "." << t[1] << " entry " << k;
            EXPECT_EQ(members.created.entries[k].y, members.startY[order[k]]);
            EXPECT_EQ(members.created.entries[k].facesRight, 0);
        }
        engine.Release();
    }
}

TEST_F(EngineStartPoints, SameSecondAndMillisecondPlaceAlike) {
    At(42, 123);
    Start();
    // A copy, because the second Start() below replaces the list in `members`.
    CombatantList first = members.created;
    engine.Release();
    At(42, 123);
    Start();
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(members.created.entries[k].x, first.entries[k].x);
        EXPECT_EQ(members.created.entries[k].y, first.entries[k].y);
    }
}

// An AI id of 0 means played by hand; any other id asks for kind id - 1. Id 2 on combatant 1 is
// therefore logged as "CreateAi 1 1", kind first and combatant second. Kind 5 is asked for as
// well, but as no controller comes back, nothing is attached or added to the list and combatant 2
// counts as not computer-controlled.
TEST_F(EngineBattle, AiIdsGiveControllersOnlyWhereTheKindMakesOne) {
    setup.count = 4;
    setup.aiIds[0] = 0;  // by hand
    setup.aiIds[1] = 2;  // kind 1
    setup.aiIds[2] = 6;  // kind 5: makes none
    setup.aiIds[3] = 1;  // kind 0
    members.aiKindsWithController = 4;
    Start();
    EXPECT_EQ(members.Calls("CreateAi"), (std::vector<std::string>{"CreateAi 1 1", "CreateAi 5 2", "CreateAi 0 3"}));
    EXPECT_EQ(members.Calls("AiAttach"), (std::vector<std::string>{"AiAttach 1 1", "AiAttach 3 3"}));
    EXPECT_EQ(members.Calls("AiListAdd"), (std::vector<std::string>{"AiListAdd 1", "AiListAdd 3"}));
    EXPECT_FALSE(engine.IsComputerControlled(0));
    EXPECT_TRUE(engine.IsComputerControlled(1));
    EXPECT_FALSE(engine.IsComputerControlled(2));
    EXPECT_TRUE(engine.IsComputerControlled(3));
    // Index 8 is one past the eight combatants and answers false.
    EXPECT_FALSE(engine.IsComputerControlled(8));
}

TEST_F(EngineBattle, AllByHandMakesNoController) {
    Start();
    EXPECT_TRUE(members.Calls("CreateAi").empty());
    for (int i = 0; i < 8; i++) EXPECT_FALSE(engine.IsComputerControlled(i));
}

TEST_F(EngineBattle, RefusesACountBeyondTheTable) {
    // The table has eight entries, so 9 is the smallest count that is too large.
    setup.count = 9;
    try {
        Start();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Engine::StartBattle() invalid setup");
        EXPECT_STREQ(e.File(), "engine");
    }
}

TEST_F(EngineBattle, ReleaseShutsDownControllersThenClearsThenDeletesInOrder) {
    setup.aiIds[1] = 1;
    Start();
    members.log.clear();
    engine.Release();
    std::vector<std::string> expected = {"AiShutdown 1",           "Delete AiController 1", "AiListClear",
                                         "TerrainRelease",         "PillarsClear",          "EffectsClear",
                                         "ObstaclesClear",         "StageScriptReset",      "WeatherClear",
                                         "BulletsClear",           "AvatarListClear",       "Delete AiList",
                                         "Delete Terrain",         "Delete PillarManager",  "Delete EffectManager",
                                         "Delete ObstacleManager", "Delete StageScript",    "Delete WeatherController",
                                         "Delete BulletManager",   "Delete AvatarList"};
    // Controllers go first, while the members still exist. The clearing and the deleting then both
    // run in the exact reverse of the order of creation, from the AI list back to the avatar list,
    // and no member is deleted until all of them are cleared.
    EXPECT_EQ(members.log, expected);
    EXPECT_EQ(engine.turnQueue, nullptr);
    EXPECT_EQ(engine.battleRandom, nullptr);
    EXPECT_EQ(engine.avatars, nullptr);
    EXPECT_EQ(engine.controllers[1], nullptr);

    members.log.clear();
    engine.Release();  // a second time: nothing left to do
    EXPECT_TRUE(members.log.empty());
}

TEST_F(EngineBattle, StartingAgainFreesTheBattleStillHeld) {
    Start();
    // Dropping the first start's lines makes the "New AvatarList" found below the one of the
    // second start.
    members.log.clear();
    Start();
    EXPECT_LT(members.IndexOf("Delete AvatarList"), members.IndexOf("New AvatarList"));
}

TEST_F(EngineBattle, WithoutMembersTheBattleStillStartsRunsAndReleases) {
    // With no members made, every step below has to cope with their absence. The turn queue is
    // still there but holds no live combatant, although the setup asks for three.
    members.makeMembers = false;
    Start();
    EXPECT_EQ(engine.turnQueue->liveCount, 0);  // no avatar list, no combatant
    engine.Update(1, 1, 1);
    RecordingGraphics g(&members.log);
    engine.Draw(&g);
    engine.Release();
    EXPECT_EQ(engine.turnQueue, nullptr);
}

TEST_F(EngineBattle, UpdateStepsTheMembersInOrder) {
    Start();
    members.log.clear();
    engine.Update(0, 0, 0);
    std::vector<std::string> members_order = {"PillarsUpdate",      "TerrainAdvanceBackground", "WeatherUpdate",
                                              "EffectsUpdate",      "ObstaclesUpdate",          "BulletsUpdateAll",
                                              "AvatarListUpdateAll"};
    // These seven lines are the complete log, so the turn state that ran before them called no
    // recorded member, and the avatars step last, after the bullets.
    EXPECT_EQ(members.log, members_order);
    EXPECT_EQ(engine.turnState, CheckStageEvent);  // the turn machine ran first
}

TEST_F(EngineBattle, UpdateWithAnEmptyQueueRunsNoTurnState) {
    Start();
    // With every combatant removed there is no turn to run: the state stays at WaitReadyGo, where
    // one update would otherwise move it to CheckStageEvent. The seven members are still stepped.
    for (int i = 0; i < 3; i++) engine.turnQueue->Remove(i);
    members.log.clear();
    engine.Update(0, 0, 0);
    EXPECT_EQ(engine.turnState, WaitReadyGo);
    EXPECT_EQ(members.log.size(), 7u);
    EXPECT_EQ(members.log.back(), "AvatarListUpdateAll");
}

TEST_F(EngineBattle, DrawClipsToTheViewThenDrawsTheLayersBackToFront) {
    Start();
    engine.viewX = 10;
    engine.viewY = 20;
    engine.viewWidth = 640;
    engine.viewHeight = 480;
    members.log.clear();
    RecordingGraphics g(&members.log);
    engine.Draw(&g);
    std::vector<std::string> expected = {"SetClip 10 20 640 480", "TerrainDrawBackground", "WeatherDraw 0",
                                         "PillarsDraw",           "TerrainDrawTerrain",    "EffectsDraw 0",
                                         "AvatarListDrawAll -1",  "ObstaclesDraw",         "BulletsDrawAll",
                                         "EffectsDraw 1",         "WeatherDraw 1",         "ClearClip"};
    // Weather and effects are each drawn twice: pass 0 before the combatants and pass 1 after the
    // bullets, so that part of them lies in front. The clip encloses all the layers and is cleared
    // last, or it would cut whatever is drawn next.
    EXPECT_EQ(members.log, expected);
    EXPECT_FALSE(g.acquired);  // every context given back
}

TEST_F(EngineBattle, MinimapForwardsWithTheCurrentCombatant) {
    // Combatant 2 is the 2 in the expected "600 5 2 0", after the position passed in.
    setup.firstCombatant = 2;
    Start();
    members.log.clear();
    engine.UpdateMinimap();
    engine.DrawMinimap(nullptr, 600, 5);
    EXPECT_EQ(members.log, (std::vector<std::string>{"TerrainUpdateMinimap", "TerrainDrawMinimap 600 5 2 0"}));
}

// One objective and the battle it is judged on. The objective's first three values are the turn
// limit, the least hp percentage and the flag for using no skill. `hp0` and `hp1` belong to
// combatants 0 and 1, the team whose hp is added up; combatant 2 is on the other team.
struct ObjectiveCase {
    const char* name;
    BattleObjective objective;
    int turns, hp0, hp1, skillUsed;
    int met;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; otherwise a failing case is printed as raw bytes.
void PrintTo(const ObjectiveCase& c, std::ostream* os) { *os << c.name; }

// Both limits are inclusive: 10 turns of 10 pass and 11 fail, 100 of 200 hp is exactly 50 percent
// and passes, 99 of 200 is 49.5 and fails. A part that is zero or negative asks for nothing, so
// the last row is met with no hp left and a skill used.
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

// Adds only the parameter interface, because EngineBattle already derives from ::testing::Test and
// TestWithParam would bring in that base a second time.
class EngineObjectives : public EngineBattle, public ::testing::WithParamInterface<ObjectiveCase> {};

TEST_P(EngineObjectives, MarksAnObjectiveMetWhenAllItsPartsHold) {
    const ObjectiveCase& c = GetParam();
    Start();
    engine.objectiveCount = 1;
    engine.objectives[0] = c.objective;
    engine.turnQueue->turnsTaken = c.turns;
    engine.skillUsed = c.skillUsed;
    members.avatars[0].hp = c.hp0;
    members.avatars[1].hp = c.hp1;
    engine.EvaluateObjectives();
    EXPECT_EQ(engine.objectiveMet[0], c.met);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineObjectives, ::testing::ValuesIn(kObjectiveCases),
                         [](const ::testing::TestParamInfo<ObjectiveCase>& info) {
                             std::string s = info.param.name;
                             // GoogleTest rejects spaces in test names, so "a skill used" becomes
                             // "a_skill_used". Case names must still differ after this
                             // replacement.
                             for (char& ch : s)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return s;
                         });

TEST_F(EngineBattle, AnHpObjectiveWithNoMaxHpIsNotMetAndDoesNotDivideByZero) {
    Start();
    members.avatars[0].maxHp = members.avatars[1].maxHp = 0;
    engine.objectiveCount = 2;
    engine.objectives[0] = {0, 10, 0, 0};
    // An objective without conditions after the impossible one shows that the evaluation goes on
    // to the next entry.
    engine.objectives[1] = {0, 0, 0, 0};
    engine.EvaluateObjectives();
    EXPECT_EQ(engine.objectiveMet[0], 0);
    EXPECT_EQ(engine.objectiveMet[1], 1);
}

TEST_F(EngineBattle, AMetObjectiveStaysMet) {
    Start();
    engine.objectiveCount = 1;
    engine.objectives[0] = {5, 0, 0, 0};
    engine.EvaluateObjectives();
    // Six turns are over the limit of 5, so judged afresh this objective would fail; the mark from
    // the first evaluation is kept.
    engine.turnQueue->turnsTaken = 6;
    engine.EvaluateObjectives();
    EXPECT_EQ(engine.objectiveMet[0], 1);
}

TEST_F(EngineBattle, TurnEntriesAreRelativeToTheTrackedCombatant) {
    setup.firstCombatant = 0;
    Start();
    TurnQueue& q = *engine.turnQueue;
    q.AddDelay(40);  // slot 0 (tracked) -> order 1, 2, 0
    // Written straight into the table, so the order stays 1, 2, 0. Entries are then given as their
    // own delay less the tracked one's 40: -40 for combatant 1 and -25 for combatant 2.
    q.delay[2] = 15;
    int c = 0, d = 0;
    engine.GetTurnEntry(0, &c, &d);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(d, 0 - 40);
    engine.GetTurnEntry(1, &c, &d);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(d, 15 - 40);
    engine.GetTurnEntry(2, &c, &d);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 40);  // the tracked one: the delay last added to it

    q.trackedSlot = -1;
    engine.GetTurnEntry(1, &c, &d);
    EXPECT_EQ(d, 15);  // nobody tracked: own delay
    // Three combatants are live, so entry 3 is just past the end and yields combatant -1.
    engine.GetTurnEntry(3, &c, &d);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(engine.GetLiveCount(), 3);
}

TEST_F(EngineBattle, AccessorsReadTheCurrentCombatant) {
    setup.firstCombatant = 1;
    Start();
    // The numbers all differ, so an accessor that reads the wrong field or the wrong combatant
    // shows up.
    FakeAvatar& a = members.avatars[1];
    a.hp = 70;
    a.maxHp = 90;
    a.mana = 12;
    a.maxMana = 40;
    a.movePoints = 55;
    a.profile.aimRange = 30;
    a.profile.skills[2] = 9;
    a.profile.items[5] = 4;
    a.facing = Angle(135);
    EXPECT_EQ(engine.GetCurrentAvatar(), reinterpret_cast<Avatar*>(&a));
    EXPECT_EQ(engine.GetCurrentHp(), 70);
    EXPECT_EQ(engine.GetCurrentMaxHp(), 90);
    EXPECT_EQ(engine.GetCurrentMana(), 12);
    EXPECT_EQ(engine.GetCurrentMaxMana(), 40);
    EXPECT_EQ(engine.GetCurrentMovePoints(), 55);
    EXPECT_EQ(engine.GetCurrentAimRange(), 30);
    EXPECT_EQ(engine.GetSkillId(2), 9);
    EXPECT_EQ(engine.GetSkillId(0), -1);
    // Skill 3 and item 6 come right after the highest slots filled above and answer -1.
    EXPECT_EQ(engine.GetSkillId(3), -1);
    EXPECT_EQ(engine.GetItemId(5), 4);
    EXPECT_EQ(engine.GetItemId(6), -1);
    Angle facing;
    // The facing is written to the caller's variable, and the same pointer is returned.
    EXPECT_EQ(engine.GetCurrentFacing(&facing), &facing);
    EXPECT_EQ(facing.value, 135);
}

struct TurnStateCase {
    int state;
    int avatarState;
    bool front;  // the current index is the queue's front
    bool inTurn, human;
};

void PrintTo(const TurnStateCase& c, std::ostream* os) { *os << "state " << c.state << " avatar " << c.avatarState; }

// States 9, 10, 11 and 14 count as in a turn, with 8 and 15 just outside. A human turn is
// narrower: only the rows with state 9 or 10, and not when the avatar is in state 3. If the
// current combatant is not at the front, both answers are false whatever the state.
const TurnStateCase kTurnStateCases[] = {
    {8, 0, true, false, false},  {9, 0, true, true, true},     {10, 1, true, true, true},
    {10, 3, true, true, false},  {11, 0, true, true, false},   {14, 0, true, true, false},
    {15, 0, true, false, false}, {10, 0, false, false, false}, {12, 0, false, false, false},
};

class EngineTurnQueries : public EngineBattle, public ::testing::WithParamInterface<TurnStateCase> {};

TEST_P(EngineTurnQueries, AskTheStateTheFrontAndTheAvatar) {
    const TurnStateCase& c = GetParam();
    Start();
    engine.turnState = c.state;
    engine.currentIndex = c.front ? 0 : 1;
    // Both avatars get the state, so a row with `front` false differs from the others by the
    // queue's front and not by its avatar.
    members.avatars[0].state = c.avatarState;
    members.avatars[1].state = c.avatarState;
    EXPECT_EQ(engine.IsInTurnState(), c.inTurn);
    EXPECT_EQ(engine.IsHumanTurn(), c.human);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineTurnQueries, ::testing::ValuesIn(kTurnStateCases));

TEST_F(EngineBattle, TurnQueriesWithAnEmptyQueueAreFalse) {
    Start();
    for (int i = 0; i < 3; i++) engine.turnQueue->Remove(i);
    engine.turnState = HumanControl;
    engine.currentIndex = -1;  // equals the empty queue's front
    // This query compares only the state and the front, and -1 matches -1, so it holds even with
    // nobody left. IsHumanTurn also asks the avatar, and there is none at index -1.
    EXPECT_TRUE(engine.IsInTurnState());
    EXPECT_FALSE(engine.IsHumanTurn());
}

}  // namespace
