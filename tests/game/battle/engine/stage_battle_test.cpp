// A battle whose setup carries no list of its own: the stage battle file
// gives the positions of the two hand-played combatants, the opponents, the
// victory fields and the objectives.
#include <gtest/gtest.h>

#include <memory>

#include "game/avatars/avatar.h"
#include "game/avatars/avatar_database.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine.h"
#include "game/battle/turn_queue.h"
#include "library/error.h"
#include "support/battle_stage.h"
#include "tools/common/table_layouts.h"

namespace {

const char kBattleName[] = "9-stage/fixture_battle";  // the stage's battle file

// The slot type travels with each number. Objectives need the signed form for their first value,
// which may be below zero, as the -3 in the first test.
TableValue U16(int v) { return TableValue::Number(TableSlot::U16, v); }
TableValue S16(int v) { return TableValue::Number(TableSlot::S16, v); }

// One opponent as the battle file stores it. The id the setup receives is kind + 1: kind 0 gives
// id 1 and a computer controller, while kind 4 gives id 5 and no controller.
struct Opponent {
    int kind, record, x, y, facing;
};

// Lays the values out in file order: x, y and facing for each of the pair, the opponents, the
// victory mode and value, then the objectives. The opponents and the objectives each follow their
// own count, so adding or moving one value shifts the meaning of those after it.
std::vector<TableValue> BattleFile(const std::vector<Opponent>& opponents, int mode, int value,
                                   const std::vector<std::vector<int>>& objectives) {
    std::vector<TableValue> v = {U16(100), U16(200), U16(1), U16(300), U16(400), U16(0)};
    v.push_back(U16(static_cast<int>(opponents.size())));
    for (const Opponent& o : opponents) {
        for (int n : {o.kind, o.record, o.x, o.y, o.facing}) v.push_back(U16(n));
    }
    v.push_back(U16(mode));
    v.push_back(U16(value));
    v.push_back(U16(static_cast<int>(objectives.size())));
    // An objective is written as its first value, a pair count and the pairs. {-3, 0, 12, 1, 40}
    // has five numbers, so (5 - 1) / 2 = 2 pairs are announced, and {0} announces none. The vector
    // must hold at least the first value.
    for (const auto& o : objectives) {
        // first value, then {type, value} pairs
        v.push_back(S16(o[0]));
        v.push_back(U16(static_cast<int>((o.size() - 1) / 2)));
        for (size_t i = 1; i < o.size(); i++) v.push_back(U16(o[i]));
    }
    return v;
}

// An 800 x 300 stage whose battle file the test writes; the avatar database
// holds records 0..7 of max hp 1000 + record, weapon 300 + record.
class StageBattle : public ::testing::Test {
protected:
    void SetUp() override {
        setup.ownList = 0;
        setup.stageIndex = 0;
        setup.count = 2;
        setup.aiIds[0] = 4;  // the file's pair is played by hand whatever the setup says
        setup.aiIds[1] = 4;
        // 55 marks the fields as untouched, so finding it after StartBattle shows that the victory
        // mode wrote nothing.
        setup.victory[0] = setup.victory[1] = 55;
        for (int k = 0; k < 2; k++) {
            setup.combatants[k].profile.team = 0;
            setup.combatants[k].profile.maxHp = 500;
        }
        database.paramCount = 8;
        database.params = new AvatarParams[8];
        for (int i = 0; i < 8; i++) {
            database.params[i].profile = AvatarProfile{};
            // Hp and weapon differ from record to record, so a test can tell which one an opponent
            // was made from: record 3 gives 1003 and 303.
            database.params[i].profile.maxHp = 1000 + i;
            for (int32& e : database.params[i].equipment) e = 0;
            database.params[i].equipment[10] = 300 + i;
        }
        previousDatabase = g_avatarDatabase;
        g_avatarDatabase = &database;
        stage.Start();  // the stage alone, no combatant
    }
    void TearDown() override {
        // The battle is released while the test's database is still installed. The global is then
        // put back because the database dies with the fixture.
        engine.Release();
        g_avatarDatabase = previousDatabase;
    }
    void Install(const std::vector<TableValue>& battle, DataForm form = DataForm::Text) {
        // Both forms are removed first, so a test that installs the text form and then the binary
        // one cannot read the table left by the earlier pass.
        stage.archive.files.erase(std::string(kBattleName) + ".txt");
        stage.archive.files.erase(std::string(kBattleName) + ".bin");
        stage.AddTable(kBattleName, battle, form);
        stage.archive.Install();
    }
    // The line of the refusing check, -1 when none refused.
    int ExpectInvalid() {
        try {
            engine.StartBattle(&setup);
            // ADD_FAILURE notes the failure and carries on to the return of -1. FAIL returns
            // without a value, which a function returning int does not allow.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Invalid data (9-stage/fixture_battle)");
            EXPECT_STREQ(e.File(), "engine");
            return e.Line();
        }
        return -1;
    }
    Avatar* At(int k) { return engine.avatars->Get(k); }

    BattleStage stage{800, 300};
    // Refers into `stage`, which has to stay declared above it so that it is constructed first.
    Engine& engine = stage.engine;
    AvatarDatabase database;
    AvatarDatabase* previousDatabase = nullptr;
    BattleSetup setup{};
};

TEST_F(StageBattle, TheFilePlacesThePairAndAddsItsOpponents) {
    for (DataForm form : {DataForm::Text, DataForm::Binary}) {
        // The second objective has a pair of type 9 between two known ones. The checks on noSkill
        // and turnLimit below show that the pair after it is still read.
        Install(
            BattleFile({{0, 3, 500, 50, 1}, {4, 7, 600, 60, 0}}, 1, 9, {{-3, 0, 12, 1, 40}, {5, 2, 1, 9, 99, 0, 4}}),
            form);
        engine.StartBattle(&setup);

        ASSERT_EQ(engine.avatars->Count(), 4);
        EXPECT_EQ(At(0)->x, 100);
        EXPECT_FALSE(At(0)->facing.FacesLeft());
        EXPECT_EQ(At(1)->x, 300);
        EXPECT_TRUE(At(1)->facing.FacesLeft());
        EXPECT_EQ(At(1)->profile.maxHp, 500);  // the pair keeps the setup's profile
        EXPECT_EQ(At(2)->x, 500);
        EXPECT_FALSE(At(2)->facing.FacesLeft());
        EXPECT_EQ(At(2)->profile.maxHp, 1003);
        EXPECT_EQ(At(2)->profile.team, 1);
        EXPECT_EQ(At(2)->equipment[10], 303);
        EXPECT_EQ(At(3)->profile.maxHp, 1007);
        EXPECT_EQ(At(3)->x, 600);

        EXPECT_EQ(setup.aiIds[0], 0);
        EXPECT_EQ(setup.aiIds[1], 0);
        EXPECT_EQ(setup.aiIds[2], 1);
        EXPECT_EQ(setup.aiIds[3], 5);
        EXPECT_TRUE(engine.IsComputerControlled(2));  // kind 0
        EXPECT_EQ(At(2)->controller, engine.controllers[2]);
        EXPECT_FALSE(engine.IsComputerControlled(3));  // kind 4 makes none
        EXPECT_FALSE(engine.IsComputerControlled(0));

        EXPECT_EQ(setup.victory[0], 9);
        EXPECT_EQ(setup.victory[1], 0);

        ASSERT_EQ(engine.objectiveCount, 2);
        EXPECT_EQ(engine.objectives[0].firstValue, -3);
        EXPECT_EQ(engine.objectives[0].turnLimit, 12);
        EXPECT_EQ(engine.objectives[0].hpPercent, 40);
        EXPECT_EQ(engine.objectives[0].noSkill, 0);
        EXPECT_EQ(engine.objectives[1].noSkill, 1);
        EXPECT_EQ(engine.objectives[1].turnLimit, 4);
        // The objectives reach the caller's setup as well as the engine's own table.
        EXPECT_EQ(setup.objectives[1].turnLimit, 4);

        EXPECT_EQ(engine.turnQueue->liveCount, 4);
        EXPECT_EQ(engine.turnQueue->team[3], 1);
        engine.Release();
    }
}

TEST_F(StageBattle, VictoryModesSetTheSetupsFields) {
    // Each row holds the mode, the value and the two victory fields expected. Mode 3 leaves both
    // alone, which shows only because the 55s are put back before every start; otherwise it would
    // find the 0 and 7 of mode 2.
    const int cases[][4] = {{0, 7, 0, 0}, {1, 7, 7, 0}, {2, 7, 0, 7}, {3, 7, 55, 55}};
    for (const auto& c : cases) {
        setup.victory[0] = setup.victory[1] = 55;
        Install(BattleFile({}, c[0], c[1], {}));
        engine.StartBattle(&setup);
        EXPECT_EQ(setup.victory[0], c[2]) << "mode " << c[0];
        EXPECT_EQ(setup.victory[1], c[3]) << "mode " << c[0];
        engine.Release();
    }
}

// Each refusal carries the line of its own check.
TEST_F(StageBattle, RefusesMoreOpponentsOrObjectivesThanTheTablesHold) {
    // Record 1 exists in the database, so the refusal comes from the number of opponents and not
    // from a bad record.
    Install(BattleFile(std::vector<Opponent>(7, {0, 1, 0, 0, 0}), 0, 0, {}));
    const int opponentsLine = ExpectInvalid();
    engine.Release();
    Install(BattleFile({}, 0, 0, std::vector<std::vector<int>>(5, {0})));
    const int objectivesLine = ExpectInvalid();
    engine.Release();
    AvatarDatabase* database = g_avatarDatabase;
    // With no database installed the engine itself refuses the opponent. The pointer is restored
    // before the last case, where the database does the refusing and the message names its own
    // table.
    g_avatarDatabase = nullptr;
    Install(BattleFile({{0, 3, 0, 0, 0}}, 0, 0, {}));
    const int recordLine = ExpectInvalid();
    engine.Release();
    g_avatarDatabase = database;
    // A line above 0 rules out the -1 of a start that was not refused; the three inequalities then
    // show that three separate checks refused.
    EXPECT_GT(opponentsLine, 0);
    EXPECT_GT(objectivesLine, 0);
    EXPECT_GT(recordLine, 0);
    EXPECT_NE(opponentsLine, objectivesLine);
    EXPECT_NE(opponentsLine, recordLine);
    EXPECT_NE(objectivesLine, recordLine);
    Install(BattleFile({{0, 99, 0, 0, 0}}, 0, 0, {}));  // no such avatar record: the database refuses it
    try {
        engine.StartBattle(&setup);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Invalid data (e-data/avatar_params)");
    }
}

TEST_F(StageBattle, AMissingBattleFileIsNotFound) {
    try {
        engine.StartBattle(&setup);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "File not found (9-stage/fixture_battle.bin)");
    }
}

}  // namespace
