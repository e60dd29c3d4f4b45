/*
 * Checks the three kinds of data the game reads at start: the progress file with its check value,
 * the battle setup table "test_init" and the stage catalogue. Each test builds its input, installs
 * an archive or writes a file in a temporary working directory, runs the loader and compares the
 * result field by field. Most table tests run once for the text form and once for the binary form,
 * since both must give the same result. Refused input is recognised by the error message.
 * ReadTestInit consults g_gameData, so tests that set it clear it again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "game/base/globals.h"
#include "game/data/battle_setup.h"
#include "game/data/frontends/frontend_fixtures.h"
#include "game/data/game_data.h"
#include "game/data/image_manager.h"
#include "library/error.h"
#include "tools/common/game_layouts.h"

namespace {

// Takes a plain function pointer, so only lambdas without captures fit; a test that needs its own
// data must pass it through a global. An empty result means nothing was thrown, and exceptions
// other than Error pass through.
std::string ErrorOf(void (*fn)()) {
    try {
        fn();
    } catch (const Error& e) {
        return e.Message();
    }
    return "";
}

// Runs the test inside a fresh working directory ("game.sav" is read there).
class InTempDir : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    }
    // Leaves the folder before the member dir is destroyed, and gives later tests their old
    // working directory back.
    void TearDown() override { ASSERT_EQ(chdir(cwd), 0); }
    TempDir dir;
    char cwd[4096];
};

// The defaults, written out group by group.
std::vector<int> DefaultProgress() {
    // The groups add up to 8 + 25 + 25 + 8 + 100 + 1 = 167 values, which the first progress test
    // compares with kProgressCount.
    std::vector<int> v = {1, 1, 1, 0, 0, 0, 0, 0};
    for (int r = 0; r < 5; ++r) v.insert(v.end(), {1, 0, 0, 0, 0});
    v.insert(v.end(), 25, 0);
    v.insert(v.end(), {1, 1, 0, 1, 1, 0, 0, 0});
    v.insert(v.end(), 100, 0);
    v.push_back(0);
    return v;
}

// A valid progress file of distinct values with the check rule.
std::vector<uint8_t> ProgressFile() {
    std::vector<uint8_t> bytes(GameData::kProgressCount);
    // Runs from 200 down to 34: no two values are equal and none is 0 or 1, so neither a shifted
    // value nor a default can pass for a loaded one.
    for (int i = 0; i < GameData::kProgressCount; ++i) bytes[i] = static_cast<uint8_t>(200 - i);
    uint32_t check = ProgressCheckValue(bytes.data(), GameData::kProgressCount);
    // The check value follows the 167 values, lowest byte first, which makes the file 171 bytes
    // long.
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(check >> (8 * k)));
    return bytes;
}

std::vector<int> Progress(const GameData& data) {
    std::vector<int> v;
    for (int i = 0; i < GameData::kProgressCount; ++i) v.push_back(data.GetProgress(i));
    return v;
}

using ProgressFileTest = InTempDir;

TEST_F(ProgressFileTest, ValidFileKeepsEveryValue) {
    // Checks the expectation itself first, because the other progress tests compare against this
    // list.
    ASSERT_EQ(DefaultProgress().size(), static_cast<size_t>(GameData::kProgressCount));
    std::vector<uint8_t> file = ProgressFile();
    dir.Write("game.sav", file);
    GameData data;
    data.LoadProgress();
    for (int i = 0; i < GameData::kProgressCount; ++i) EXPECT_EQ(data.GetProgress(i), file[i]) << i;

    // Bytes past the check value are ignored.
    file.push_back(7);
    dir.Write("game.sav", file);
    GameData longer;
    longer.LoadProgress();
    EXPECT_EQ(longer.GetProgress(0), 200);
    EXPECT_EQ(longer.GetProgress(166), 200 - 166);
}

TEST_F(ProgressFileTest, AnyChangedByteResetsEverything) {
    const std::vector<uint8_t> good = ProgressFile();
    // The loop also covers the last four bytes, so damage to the check value counts the same as
    // damage to the data.
    for (size_t offset = 0; offset < good.size(); ++offset) {
        // The lowest and the highest bit are flipped in turn, so a check that lost either end of a
        // byte would be caught.
        for (uint8_t flip : {0x01, 0x80}) {
            std::vector<uint8_t> bad = good;
            bad[offset] ^= flip;
            dir.Write("game.sav", bad);
            GameData data;
            data.LoadProgress();
            // Comparing the whole list shows that no value of the damaged file is kept, not even
            // those ahead of the changed byte.
            ASSERT_EQ(Progress(data), DefaultProgress()) << "offset " << offset << " flip " << int(flip);
        }
    }
}

TEST_F(ProgressFileTest, MissingOrShortFilesGiveTheDefaults) {
    {
        GameData data;
        data.LoadProgress();
        EXPECT_EQ(Progress(data), DefaultProgress()) << "missing";
    }
    std::vector<uint8_t> good = ProgressFile();
    // 167 bytes hold all the values but no check value, and 170 lack just its last byte; neither
    // may be accepted in part.
    for (size_t size : {size_t(0), size_t(1), size_t(167), size_t(170)}) {
        dir.Write("game.sav", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size)));
        GameData data;
        data.LoadProgress();
        EXPECT_EQ(Progress(data), DefaultProgress()) << size;
    }
    // A folder of that name cannot be read as the file.
    std::remove("game.sav");
    // The file left by the loop had to be removed first, since mkdir fails on a name that exists.
    ASSERT_EQ(mkdir("game.sav", 0700), 0);
    GameData data;
    data.LoadProgress();
    EXPECT_EQ(Progress(data), DefaultProgress());
}

// ---- test_init -------------------------------------------------------------

DemoCombatant Distinct(int team, const std::string& name, int base) {
    DemoCombatant c{team, name, {}};
    // Steps of 7 make the 35 values of a combatant distinct, so two swapped fields show. For base
    // 1000 they run from 900 to 1138, for base -5000 from -5100 to -4862, which also tests the
    // sign.
    for (int i = 0; i < 35; ++i) c.values[i] = base + i * 7 - 100;
    return c;
}

DemoBattleSetup TwoCombatants() {
    // The values sit at the edges of their types: the first has its top bit set, and -1 and team
    // 65535 must not be confused through sign extension.
    DemoBattleSetup s{0xDEADBEEFu, 7, 1, -1, {}};
    s.combatants.push_back(Distinct(3, "Alpha", 1000));
    s.combatants.push_back(Distinct(65535, "Beta", -5000));
    return s;
}

// The name is a separate argument so that a caller can expect something other than the name in d.
void ExpectCombatant(const CombatantSetup& c, const DemoCombatant& d, const std::string& name) {
    const AvatarProfile& p = c.profile;
    // Position, facing and the reserved field are not in the table, so they must be 0 even though
    // the memory held something else before.
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
    EXPECT_EQ(p.team, d.team);
    EXPECT_EQ(std::string(p.name), name);
    const int32_t* v = d.values;
    // File order: maxHp, maxMana, manaRegen, appearance, attack, defence,
    // movePoints, turnDelay, resist x5, climb, aim, skills x3, items x6, equipment x11.
    EXPECT_EQ(p.maxHp, v[0]);
    EXPECT_EQ(p.maxMana, v[1]);
    EXPECT_EQ(p.manaRegen, v[2]);
    EXPECT_EQ(p.appearanceKind, v[3]);
    EXPECT_EQ(p.attack, v[4]);
    EXPECT_EQ(p.defence, v[5]);
    EXPECT_EQ(p.movePoints, v[6]);
    EXPECT_EQ(p.turnDelay, v[7]);
    // The indices carry on from the eight single values: 8 to 12 here, 13 and 14, then 15 to 17,
    // 18 to 23 and 24 to 34, which uses up all 35.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.resistances[i], v[8 + i]) << i;
    EXPECT_EQ(p.climbAngle, v[13]);
    EXPECT_EQ(p.aimRange, v[14]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.skills[i], v[15 + i]) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p.items[i], v[18 + i]) << i;
    for (int i = 0; i < 11; ++i) EXPECT_EQ(c.equipment[i], v[24 + i]) << i;
    EXPECT_EQ(p.reserved, 0);
    EXPECT_EQ(c.facesRight, 0);
}

class TestInitTest : public ::testing::TestWithParam<DataForm> {
protected:
    BattleSetup Read(const DemoBattleSetup& s) {
        // Writes the same values in the form under test, so each test of this class checks both
        // readers.
        archive.AddTable("test_init", TestInitValues(s), GetParam());
        archive.Install();
        BattleSetup setup;
        std::memset(&setup, 0x5A, sizeof(setup));  // stale content must not survive
        ReadTestInit(&setup);
        return setup;
    }
    TestArchive archive;
};

TEST_P(TestInitTest, MapsEveryValueFieldByField) {
    DemoBattleSetup s = TwoCombatants();
    BattleSetup setup = Read(s);
    EXPECT_EQ(setup.firstValue, 0xDEADBEEFu);
    EXPECT_EQ(setup.secondValue, 7u);
    EXPECT_EQ(setup.stageIndex, 1);
    EXPECT_EQ(setup.firstCombatant, -1);
    EXPECT_EQ(setup.count, 2);
    // Set to 1 when the table brings combatants of its own; a count of zero leaves it 0.
    EXPECT_EQ(setup.ownList, 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ExpectCombatant(setup.combatants[i], s.combatants[i], s.combatants[i].name);
    }
    // These fields and the unused slots below have no value in the table, so zeros here show that
    // the whole structure was cleared.
    for (int i = 0; i < BattleSetup::kMaxCombatants; ++i) EXPECT_EQ(setup.aiIds[i], 0);
    EXPECT_EQ(setup.combatants[2].profile.maxHp, 0);
    EXPECT_EQ(setup.objectives[3].turnLimit, 0);
}

TEST_P(TestInitTest, LongNamesAreCutToTheField) {
    DemoBattleSetup s = TwoCombatants();
    // 31 characters is the longest name kept whole. The other has 40, and its tail of z makes
    // visible where it was cut.
    const std::string n31(31, 'x'), n40 = std::string(31, 'y') + "zzzzzzzzz";
    s.combatants[0].name = n31;
    s.combatants[1].name = n40;
    BattleSetup setup = Read(s);
    EXPECT_EQ(std::string(setup.combatants[0].profile.name), n31);
    EXPECT_EQ(std::string(setup.combatants[1].profile.name), n40.substr(0, 31));
    // The value after the name is still read in place.
    EXPECT_EQ(setup.combatants[1].profile.maxHp, s.combatants[1].values[0]);
}

TEST_P(TestInitTest, CountZeroLeavesNoOwnList) {
    DemoBattleSetup s = TwoCombatants();
    s.combatants.clear();
    BattleSetup setup = Read(s);
    EXPECT_EQ(setup.count, 0);
    EXPECT_EQ(setup.ownList, 0);
    EXPECT_EQ(setup.firstCombatant, -1);
}

TEST_P(TestInitTest, EightCombatantsFitNineAreRefused) {
    DemoBattleSetup s = TwoCombatants();
    // Adds six to the two already there, for exactly 8.
    for (int i = 2; i < 8; ++i) s.combatants.push_back(Distinct(i, "C" + std::to_string(i), i * 100));
    EXPECT_EQ(Read(s).count, 8);

    s.combatants.push_back(Distinct(9, "Ninth", 9));
    // An archive of its own, because the fixture's already holds the accepted table.
    TestArchive nine;
    nine.AddTable("test_init", TestInitValues(s), GetParam());
    nine.Install();
    EXPECT_EQ(ErrorOf([] {
                  BattleSetup setup;
                  ReadTestInit(&setup);
              }),
              "Invalid data (test_init)");
}

INSTANTIATE_TEST_SUITE_P(BothForms, TestInitTest, ::testing::Values(DataForm::Text, DataForm::Binary),
                         [](const auto& info) { return info.param == DataForm::Text ? "Text" : "Binary"; });

TEST(TestInit, BothFormsGiveTheSameSetup) {
    BattleSetup forms[2];
    int k = 0;
    for (DataForm form : {DataForm::Text, DataForm::Binary}) {
        TestArchive archive;
        archive.AddTable("test_init", TestInitValues(TwoCombatants()), form);
        archive.Install();
        // Both structures start with the same filler, so bytes a reader leaves alone compare equal
        // and a difference comes from the table form.
        std::memset(&forms[k], 0x77, sizeof(BattleSetup));
        ReadTestInit(&forms[k++]);
    }
    EXPECT_EQ(std::memcmp(&forms[0], &forms[1], sizeof(BattleSetup)), 0);
}

// With neither form present, the error names the binary file.
TEST(TestInit, MissingTableIsReported) {
    TestArchive archive;
    archive.Install();
    EXPECT_EQ(ErrorOf([] {
                  BattleSetup setup;
                  ReadTestInit(&setup);
              }),
              "File not found (test_init.bin)");
}

// ---- the stage catalogue ---------------------------------------------------

DemoCatalogue DistinctCatalogue() {
    DemoCatalogue c;
    // "-" means no picture, so these tests can load the catalogue without an image manager.
    c.list1Images = {"-", "-", "-"};
    c.list1Names = {"one", "two", "three"};
    // The lists hold 3, 4, 5, 6 and 7 entries, and each entry is named after its list and place,
    // as in "L4-0" for the first entry of list 4. A lookup in the wrong list therefore shows in
    // the text.
    for (int l = 0; l < 5; ++l)
        for (int i = 0; i < 3 + l; ++i) c.lists[l].push_back("L" + std::to_string(l + 2) + "-" + std::to_string(i));
    // The five numbers index lists 2 to 6 in that order. Between them the two stages pick the last
    // entry of each list: 2, 4 and 6 here, 3 and 5 in the second.
    c.stages.push_back({"First", 9, {2, 0, 4, 1, 6}, "extra words"});
    c.stages.push_back({"Second", 0, {0, 3, 0, 5, 0}, "-"});
    return c;
}

class StageCatalogueTest : public ::testing::TestWithParam<DataForm> {};

TEST_P(StageCatalogueTest, StagesNameTheirFiles) {
    TestArchive archive;
    archive.AddTable("9-stage/stage", StageCatalogueValues(DistinctCatalogue()), GetParam());
    archive.Install();
    GameData data;
    data.Load();
    ASSERT_EQ(data.GetStageCount(), 2);
    EXPECT_STREQ(data.GetStage(0)->name, "First");
    EXPECT_STREQ(data.GetStage(0)->extra.Text(), "extra words");
    EXPECT_EQ(data.GetStage(0)->values[0], 9);
    EXPECT_EQ(data.GetList1Count(), 3);
    EXPECT_STREQ(data.GetName1(2), "three");
    // The "-" entries still count towards the list but give no image.
    EXPECT_EQ(data.GetImage1(0), nullptr);
    for (int l = 2; l <= 6; ++l) EXPECT_EQ(data.GetListCount(l), l + 1);

    // Stage 0 has indices 2, 0, 4, 1, 6, and each getter follows one of them into its own list:
    // the first gives "L2-2", the last "L6-6".
    EXPECT_STREQ(data.GetStageBackgroundName(0), "L2-2");
    EXPECT_STREQ(data.GetStageTerrainName(0), "L3-0");
    EXPECT_STREQ(data.GetStageWeatherName(0), "L4-4");
    EXPECT_STREQ(data.GetStageScriptName(0), "L5-1");
    EXPECT_STREQ(data.GetStageBattleName(0), "L6-6");
    EXPECT_STREQ(data.GetStageBackgroundName(1), "L2-0");
    EXPECT_STREQ(data.GetStageTerrainName(1), "L3-3");
    EXPECT_STREQ(data.GetStageScriptName(1), "L5-5");
    // Only stages 0 and 1 exist; an index past the end or below zero gives empty text, not null.
    EXPECT_STREQ(data.GetStageBattleName(2), "");
    EXPECT_STREQ(data.GetStageBattleName(-1), "");

    data.Release();
    EXPECT_EQ(data.GetStageCount(), 0);
    EXPECT_EQ(data.GetList1Count(), 0);
    // A second Release finds nothing left and must do no harm.
    data.Release();
}

TEST_P(StageCatalogueTest, IndexBeyondItsListIsRefused) {
    for (int list = 0; list < 5; ++list) {
        DemoCatalogue c = DistinctCatalogue();
        // An index equal to the list's size is the first one outside it: 3 for the list of 3
        // entries. One list is broken per round, so each of the five checks has to work by itself.
        c.stages[1].index[list] = static_cast<int>(c.lists[list].size());
        TestArchive archive;
        archive.AddTable("9-stage/stage", StageCatalogueValues(c), GetParam());
        archive.Install();
        EXPECT_EQ(ErrorOf(
                      [] {
                          GameData d;
                          d.Load();
                      }),
                  "Invalid data (9-stage/stage)")
            << list;
    }
}

TEST_P(StageCatalogueTest, CountBeyondTheTableIsRefused) {
    std::vector<TableValue> v = StageCatalogueValues(DistinctCatalogue());
    // Only the count of the first list is left, with no entries after it.
    v.resize(1);
    v[0].number = 60000;  // list 1 claims more entries than the table has bytes
    TestArchive archive;
    archive.AddTable("9-stage/stage", v, GetParam());
    archive.Install();
    EXPECT_EQ(ErrorOf([] {
                  GameData d;
                  d.Load();
              }),
              "Invalid data (9-stage/stage)");
}

TEST_P(StageCatalogueTest, LongStageNameIsCut) {
    DemoCatalogue c = DistinctCatalogue();
    c.stages[0].name = std::string(50, 'n');
    TestArchive archive;
    archive.AddTable("9-stage/stage", StageCatalogueValues(c), GetParam());
    archive.Install();
    GameData data;
    data.Load();
    // Cut to 31 characters like the combatant names; the battle name below shows that the values
    // after the long name are still read in place.
    EXPECT_EQ(std::string(data.GetStage(0)->name), std::string(31, 'n'));
    EXPECT_STREQ(data.GetStageBattleName(0), "L6-6");
}

INSTANTIATE_TEST_SUITE_P(BothForms, StageCatalogueTest, ::testing::Values(DataForm::Text, DataForm::Binary),
                         [](const auto& info) { return info.param == DataForm::Text ? "Text" : "Binary"; });

TEST(TestInit, StageIndexIsCheckedAgainstTheCatalogue) {
    TestArchive archive;
    archive.AddTable("9-stage/stage", StageCatalogueValues(DistinctCatalogue()), DataForm::Text);
    DemoBattleSetup s = TwoCombatants();
    // The catalogue has two stages, so 2 is the first index that does not exist.
    s.stageIndex = 2;
    archive.AddTable("test_init", TestInitValues(s), DataForm::Text);
    archive.Install();
    GameData data;
    data.Load();
    // ReadTestInit takes the number of stages from here. The lambda below cannot capture data, so
    // the global is the only way to hand it over.
    g_gameData = &data;
    std::string message = ErrorOf([] {
        BattleSetup setup;
        ReadTestInit(&setup);
    });
    // Cleared before data goes out of scope, or later tests would read through a dangling pointer.
    g_gameData = nullptr;
    EXPECT_EQ(message, "Invalid data (test_init)");
}

// ---- the demo archive ------------------------------------------------------

class DemoGameDataTest : public InTempDir {};

TEST_F(DemoGameDataTest, DemoCatalogueSetupAndDefaults) {
    TestArchive archive;
    archive.InstallFrom(std::string(ZARKEL_DEMO_DIR) + "/data");
    TestDevice device;
    // The demo's catalogue names real pictures, so the image manager has to be ready before Load,
    // unlike in the tests above.
    ImageManager images(&device);
    images.SetUp();
    GameData data;
    data.Load();
    DemoCatalogue c = DemoStageCatalogue();
    ASSERT_GE(data.GetStageCount(), 2);
    ASSERT_EQ(data.GetList1Count(), static_cast<int>(c.list1Names.size()));
    for (int i = 0; i < data.GetList1Count(); ++i) {
        ASSERT_NE(data.GetImage1(i), nullptr) << i;
        // Format 3 is the two-byte layout with 5, 6 and 5 bits per channel.
        EXPECT_EQ(static_cast<TestImage*>(static_cast<Image*>(data.GetImage1(i)))->format, 3);
        // The count equals the size of list 1, so the catalogue loaded no pictures besides those.
        EXPECT_EQ(images.Count(1), data.GetList1Count());
    }
    for (int s = 0; s < data.GetStageCount(); ++s)
        EXPECT_EQ(data.GetStageTerrainName(s), c.lists[1][static_cast<size_t>(c.stages[s].index[1])]);
    EXPECT_EQ(Progress(data), DefaultProgress());  // the demo holds no "game.sav"

    // With the catalogue in place, the demo's stage index is checked against its real number of
    // stages.
    g_gameData = &data;
    BattleSetup setup;
    ReadTestInit(&setup);
    g_gameData = nullptr;
    ASSERT_GE(setup.count, 4);
    EXPECT_EQ(setup.ownList, 1);
    // Both team 0 and team 1 must appear, or the demo battle would have only one side; higher team
    // numbers are allowed and skipped.
    bool teams[2] = {false, false};
    for (int i = 0; i < setup.count; ++i)
        if (setup.combatants[i].profile.team < 2) teams[setup.combatants[i].profile.team] = true;
    EXPECT_TRUE(teams[0] && teams[1]);
    DemoBattleSetup demo = DemoTestInit();
    for (int i = 0; i < setup.count; ++i)
        ExpectCombatant(setup.combatants[i], demo.combatants[static_cast<size_t>(i)], demo.combatants[static_cast<size_t>(i)].name);

    // The same setup in the binary form, in an archive of its own.
    TestArchive binary;
    binary.AddTable("test_init", TestInitValues(demo), DataForm::Binary);
    binary.Install();
    // Neither structure is filled beforehand, so a byte-for-byte match also needs ReadTestInit to
    // write the whole structure, padding included.
    BattleSetup fromBinary;
    ReadTestInit(&fromBinary);
    EXPECT_EQ(std::memcmp(&fromBinary, &setup, sizeof(BattleSetup)), 0);
}

}  // namespace
