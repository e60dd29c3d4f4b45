// A battle whose setup carries no list of its own: the stage battle file
// gives the positions of the two hand-played combatants, the opponents, the
// victory fields and the objectives.
#include <gtest/gtest.h>

#include <memory>

#include "engine/fake_members.h"
#include "game/engine.h"
#include "game/game_data.h"
#include "game/globals.h"
#include "game/turn_queue.h"
#include "library/error.h"
#include "library/resource_manager.h"
#include "support/temp_dir.h"
#include "tools/common/archive_writer.h"
#include "tools/common/table_layouts.h"

namespace {

// Held without an extension. Install adds .txt or .bin, and the error messages checked below are
// built on this same name.
const char kBattleName[] = "e-data/battle_a";

TableValue U16(int v) { return TableValue::Number(TableSlot::U16, v); }
// Needed for an objective's first value, which may be negative, as -3 is below.
TableValue S16(int v) { return TableValue::Number(TableSlot::S16, v); }

// A catalogue of one stage whose battle file is kBattleName.
std::vector<TableValue> Catalogue() {
    std::vector<TableValue> v = {U16(0)};
    const char* names[5] = {"bg", "terrain", "weather", "script", kBattleName};
    // Each name is preceded by a 1, the length of its one-entry list.
    for (const char* n : names) {
        v.push_back(U16(1));
        v.push_back(TableValue::Text(n));
    }
    v.push_back(U16(1));
    v.push_back(TableValue::Text("Stage"));
    for (int i = 0; i < 6; i++) v.push_back(U16(0));
    v.push_back(TableValue::Text("-"));
    return v;
}

// The fields stand in the order BattleFile writes them. The record number selects the fake's
// profile and equipment.
struct Opponent {
    int kind, record, x, y, facing;
};

// Writes values in the exact order the battle is read: the pair, the opponents, the victory mode
// and value, then the objectives. An objective row must not be empty and needs an odd length, one
// first value and then whole pairs.
std::vector<TableValue> BattleFile(const std::vector<Opponent>& opponents, int mode, int value,
                                   const std::vector<std::vector<int>>& objectives) {
    // Position and facing of the pair: the first stands at 100, 200 facing right, the second at
    // 300, 400 facing left.
    std::vector<TableValue> v = {U16(100), U16(200), U16(1), U16(300), U16(400), U16(0)};
    v.push_back(U16(static_cast<int>(opponents.size())));
    for (const Opponent& o : opponents) {
        for (int n : {o.kind, o.record, o.x, o.y, o.facing}) v.push_back(U16(n));
    }
    v.push_back(U16(mode));
    v.push_back(U16(value));
    v.push_back(U16(static_cast<int>(objectives.size())));
    for (const auto& o : objectives) {
        // first value, then {type, value} pairs
        v.push_back(S16(o[0]));
        // The number of pairs, not of values: the row {-3, 0, 12, 1, 40} has five values and
        // writes 2.
        v.push_back(U16(static_cast<int>((o.size() - 1) / 2)));
        for (size_t i = 1; i < o.size(); i++) v.push_back(U16(o[i]));
    }
    return v;
}

class StageBattle : public ::testing::Test {
protected:
    // The starting values differ from what the file should produce, so a field that was never
    // written fails the test.
    void SetUp() override {
        setup.ownList = 0;
        setup.stageIndex = 0;
        setup.count = 2;
        setup.aiIds[0] = 4;  // the file's pair is played by hand whatever the setup says
        setup.aiIds[1] = 4;
        setup.victory[0] = setup.victory[1] = 55;
        for (int k = 0; k < 2; k++) {
            setup.combatants[k].profile.team = 0;
            setup.combatants[k].profile.maxHp = 500;
        }
    }
    // Runs before the fixture's own members are destroyed, so the globals never point at a dead
    // archive or data object.
    void TearDown() override {
        g_gameData = previousData;
        g_resourceManager = previousArchive;
    }
    // Builds an archive with the catalogue and one battle file, then makes both the current ones.
    // The catalogue is always text; only the battle file follows `form`.
    void Install(const std::vector<TableValue>& battle, DataForm form = DataForm::Text) {
        ArchiveWriter writer;
        writer.Add("9-stage/stage.txt", WriteTable(Catalogue(), DataForm::Text));
        writer.Add(std::string(kBattleName) + (form == DataForm::Text ? ".txt" : ".bin"), WriteTable(battle, form));
        writer.Write(dir.File("data"));
        archive = std::make_unique<ArchiveResourceManager>(dir.File("data").c_str());
        archive->Open();
        // Must come before Load, which is given no archive and so depends on the global.
        g_resourceManager = archive.get();
        data = std::make_unique<GameData>();
        data->Load();
        g_gameData = data.get();
    }
    // The exact text matters: it shows that the battle file was rejected, and not some other
    // resource.
    void ExpectInvalid() {
        try {
            engine.StartBattle(&setup);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Invalid data (e-data/battle_a)");
        }
    }

    // Declared before the engine, so it is registered when the engine is built and is still there
    // when the engine is destroyed.
    FakeMembers members;
    Engine engine;
    BattleSetup setup{};
    TempDir dir;
    std::unique_ptr<ArchiveResourceManager> archive;
    std::unique_ptr<GameData> data;
    // Taken while the fixture is constructed, before Install replaces the globals.
    ResourceManager* previousArchive = g_resourceManager;
    GameData* previousData = g_gameData;
};

TEST_F(StageBattle, TheFilePlacesThePairAndAddsItsOpponents) {
    // The same table goes through both encodings and must give the same battle.
    for (DataForm form : {DataForm::Text, DataForm::Binary}) {
        Install(
            BattleFile({{0, 3, 500, 50, 1}, {4, 7, 600, 60, 0}}, 1, 9, {{-3, 0, 12, 1, 40}, {5, 2, 1, 9, 99, 0, 4}}),
            form);
        engine.StartBattle(&setup);

        const CombatantList& list = members.created;
        ASSERT_EQ(list.count, 4);
        EXPECT_EQ(list.entries[0].x, 100);
        EXPECT_EQ(list.entries[0].y, 200);
        EXPECT_EQ(list.entries[0].facesRight, 1);
        EXPECT_EQ(list.entries[1].x, 300);
        EXPECT_EQ(list.entries[1].facesRight, 0);
        EXPECT_EQ(list.entries[1].profile.maxHp, 500);  // the pair keeps the setup's profile
        EXPECT_EQ(list.entries[2].x, 500);
        EXPECT_EQ(list.entries[2].facesRight, 1);
        // Record 3 gives 1000 + 3. The fake's profile says team 7, so team 1 below proves that the
        // battle rule replaced it.
        EXPECT_EQ(list.entries[2].profile.maxHp, 1003);
        EXPECT_EQ(list.entries[2].profile.team, 1);
        EXPECT_EQ(list.entries[2].equipment[10], 310);
        EXPECT_EQ(list.entries[3].profile.maxHp, 1007);
        EXPECT_EQ(list.entries[3].y, 60);

        // The stored id is the opponent's kind plus one, which leaves 0 for a combatant played by
        // hand: kinds 0 and 4 become 1 and 5.
        EXPECT_EQ(setup.aiIds[0], 0);
        EXPECT_EQ(setup.aiIds[1], 0);
        EXPECT_EQ(setup.aiIds[2], 1);
        EXPECT_EQ(setup.aiIds[3], 5);
        // Controllers are made for combatants 2 and 3 only, and they receive the plain kind,
        // without the added one.
        EXPECT_EQ(members.Calls("CreateAi"), (std::vector<std::string>{"CreateAi 0 2", "CreateAi 4 3"}));
        EXPECT_TRUE(engine.IsComputerControlled(2));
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
        EXPECT_EQ(setup.objectives[1].turnLimit, 4);

        EXPECT_EQ(engine.turnQueue->liveCount, 4);
        EXPECT_EQ(engine.turnQueue->team[3], 1);
        engine.Release();
        // Otherwise the second pass would also find the CreateAi lines of the first.
        members.log.clear();
    }
}

TEST_F(StageBattle, VictoryModesSetTheSetupsFields) {
    // Each row is mode, value and the two expected fields. Mode 0 clears both, 1 and 2 put the 7
    // in the first or second field and clear the other, and 3 leaves the setup's 55s alone.
    const int cases[][4] = {{0, 7, 0, 0}, {1, 7, 7, 0}, {2, 7, 0, 7}, {3, 7, 55, 55}};
    for (const auto& c : cases) {
        // StartBattle writes to the setup, so the marks are renewed for each mode; mode 3 could
        // not be told apart otherwise.
        setup.victory[0] = setup.victory[1] = 55;
        Install(BattleFile({}, c[0], c[1], {}));
        engine.StartBattle(&setup);
        EXPECT_EQ(setup.victory[0], c[2]) << "mode " << c[0];
        EXPECT_EQ(setup.victory[1], c[3]) << "mode " << c[0];
        engine.Release();
    }
}

TEST_F(StageBattle, RefusesMoreOpponentsOrObjectivesThanTheTablesHold) {
    // Seven opponents and the pair make nine combatants, one more than the eight places.
    Install(BattleFile(std::vector<Opponent>(7, {0, 1, 0, 0, 0}), 0, 0, {}));
    ExpectInvalid();
    // Called after the failed start too, so that the next attempt begins from a released engine.
    engine.Release();
    Install(BattleFile({}, 0, 0, std::vector<std::vector<int>>(5, {0})));
    ExpectInvalid();
    engine.Release();
    // The count is fine here, but the fake's GetProfile refuses records from 50 up, and that must
    // also reject the file.
    Install(BattleFile({{0, 99, 0, 0, 0}}, 0, 0, {}));  // no such avatar record
    ExpectInvalid();
}

// The catalogue still names the battle file, so loading the data succeeds and the failure comes
// only from StartBattle.
TEST_F(StageBattle, AMissingBattleFileIsNotFound) {
    ArchiveWriter writer;
    writer.Add("9-stage/stage.txt", WriteTable(Catalogue(), DataForm::Text));
    writer.Write(dir.File("data"));
    archive = std::make_unique<ArchiveResourceManager>(dir.File("data").c_str());
    archive->Open();
    g_resourceManager = archive.get();
    data = std::make_unique<GameData>();
    data->Load();
    g_gameData = data.get();
    try {
        engine.StartBattle(&setup);
        FAIL() << "no error";
    } catch (const Error& e) {
        // With neither form in the archive, the name reported is the binary one.
        EXPECT_STREQ(e.Message(), "File not found (e-data/battle_a.bin)");
    }
}

}  // namespace
