// Loading the ability catalogue from an archive, and what its getters give.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "game/avatars/abilities/ability_battle.h"
#include "game/avatars/ability_manager.h"
#include "library/error.h"
#include "library/resource_manager.h"
#include "support/fake_images.h"
#include "support/temp_dir.h"
#include "tools/common/archive_writer.h"
#include "tools/common/table_layouts.h"

namespace {

using S = TableSlot;

// One ability record, with its fields in the order of the table's columns.
struct Row {
    std::string name, description;
    int icon, sound, type, kind, p1, p2, p3, p4, cost, extra;
};

// Flattens the rows into the value list of a table: the row count, then twelve values for each
// row. Order and slot types have to match what the loader reads, because a binary table is read by
// position.
std::vector<TableValue> AbilityValues(const std::vector<Row>& rows) {
    std::vector<TableValue> v{TableValue::Number(S::U16, static_cast<int64_t>(rows.size()))};
    for (const Row& r : rows) {
        v.push_back(TableValue::Text(r.name));
        v.push_back(TableValue::Text(r.description));
        v.push_back(TableValue::Number(S::U16, r.icon));
        // Signed, so that -1 for no sound can be stored.
        for (int n : {r.sound}) v.push_back(TableValue::Number(S::S16, n));
        v.push_back(TableValue::Number(S::U16, r.type));
        for (int n : {r.kind, r.p1, r.p2, r.p3, r.p4, r.cost, r.extra}) v.push_back(TableValue::Number(S::S16, n));
    }
    return v;
}

// Makes an icon table: a count, then one image for each entry. Each picture is one pixel wider
// than the one before, starting at 2, so a test can tell from the width which entry it got.
std::vector<TableValue> IconValues(int count, const std::string& prefix) {
    std::vector<TableValue> v{TableValue::Number(S::U16, count)};
    for (int i = 0; i < count; i++) {
        auto picture = std::make_shared<DataPicture>();
        picture->width = 2 + i;
        picture->height = 2;
        picture->alpha = true;
        // Two rows of pixels, to agree with the height of 2.
        picture->argb.assign(static_cast<size_t>(picture->width) * 2, 0xFF102030u);
        TableValue image{S::Image, 0, prefix + std::to_string(i), picture, 64, 64, false};
        v.push_back(image);
    }
    return v;
}

std::vector<TableValue> SoundValues(int count) {
    std::vector<TableValue> v{TableValue::Number(S::U16, count)};
    for (int i = 0; i < count; i++) v.push_back(TableValue::Text("sound/ability" + std::to_string(i)));
    return v;
}

// The first two rows point at entries that exist, apart from Heal's missing sound. The third goes
// past the tables on purpose: icon 5 where there are two or three, sound 8 where the last valid
// number is 7, and effect kind 9 where kinds end at 3.
const std::vector<Row> kRows = {
    {"Fire Ball", "Burns", 1, 2, 1, 0, 7, 1, 0, 0, 20, 30},
    {"Heal", "Mends", 0, -1, 4, 1, 0, 1, 50, 0, 15, -40},
    {"Far icon", "Icon and sound beyond their tables", 5, 8, 3, 9, 0, 0, 0, 0, 0, 0},
};

// A test collects tables in memory, changes them as it likes, calls Install to write and open the
// archive, and then loads the manager from it.
class AbilityLoad : public testing::Test {
protected:
    // The global is put back only if Install ran. Without that check a test that never installed
    // an archive would overwrite the global with the null in previous.
    ~AbilityLoad() override {
        if (archive) g_resourceManager = previous;
    }
    // The form decides the extension, and so the key. Adding the same name in the same form
    // replaces the table, while the other form stands beside it as a second file.
    void AddTable(const std::string& name, const std::vector<TableValue>& values, DataForm form = DataForm::Text) {
        files[name + (form == DataForm::Text ? ".txt" : ".bin")] = WriteTable(values, form);
    }
    // The disabled icons are binary and the other tables text, so one load goes through both
    // forms. The two icon counts differ, 2 and 3, so that mixing up the tables shows.
    void AddStandardTables() {
        AddTable("e-data/ability_icon", IconValues(2, "icon/on"));
        AddTable("e-data/ability_disableicon", IconValues(3, "icon/off"), DataForm::Binary);
        AddTable("e-data/ability", AbilityValues(kRows));
        AddTable("e-data/ability_sound", SoundValues(9));
    }
    // Writes whatever tables have been added so far, so it has to come after the last AddTable;
    // tables added later do not reach the archive.
    void Install() {
        ArchiveWriter writer;
        for (const auto& f : files) writer.Add(f.first, f.second);
        writer.Write(dir.File("data"));
        archive = std::make_unique<ArchiveResourceManager>(dir.File("data").c_str());
        archive->Open();
        previous = g_resourceManager;
        g_resourceManager = archive.get();
    }
    // Gives the message of the error Load throws, or an empty string when it loads without one.
    std::string LoadError() {
        try {
            manager.Load();
        } catch (const Error& e) {
            return e.Message();
        }
        return "";
    }

    std::map<std::string, std::vector<uint8_t>> files;
    // Declared before the archive and so destroyed after it: the archive object is gone before its
    // directory is.
    TempDir dir;
    std::unique_ptr<ArchiveResourceManager> archive;
    ResourceManager* previous = nullptr;
    FakeImageSource images;
    AbilityManager manager;
};

TEST_F(AbilityLoad, RecordsIconsAndSoundsInTableOrder) {
    AddStandardTables();
    Install();
    manager.Load();
    ASSERT_EQ(manager.recordCount, 3);
    EXPECT_EQ(manager.effectCount, 4);
    const AbilityRecord& heal = manager.records[1];
    EXPECT_STREQ(heal.name.Text(), "Heal");
    EXPECT_STREQ(heal.description.Text(), "Mends");
    EXPECT_EQ(heal.sound, -1);
    EXPECT_EQ(heal.extra, -40);  // signed, widened with its sign
    EXPECT_EQ(heal.p3, 50);
    EXPECT_EQ(manager.GetType(0), 1);
    EXPECT_EQ(manager.GetCost(0), 20);
    EXPECT_EQ(manager.GetExtra(0), 30);
    // Icons come in image group 1 as ARGB8888, named in the text form.
    EXPECT_EQ(images.loads, (std::vector<std::string>{"image icon/on0 0 1", "image icon/on1 0 1"}));
    ASSERT_EQ(manager.iconCount, 2);
    ASSERT_EQ(manager.disabledIconCount, 3);
    // Fire Ball has icon number 1 and Heal number 0, so these two checks would fail if the record
    // id were used as the icon index.
    EXPECT_EQ(manager.GetIcon(0), manager.icons[1]);
    EXPECT_EQ(manager.GetDisabledIcon(1), manager.disabledIcons[0]);
    // Embedded in the binary form.
    ASSERT_NE(manager.disabledIcons[2], nullptr);
    // Entry 2 was made 2 + 2 pixels wide.
    EXPECT_EQ(FakeImageSource::AsFake(manager.disabledIcons[2])->width, 4);
    EXPECT_EQ(FakeImageSource::AsFake(manager.disabledIcons[2])->group, 1);
    EXPECT_EQ(FakeImageSource::AsFake(manager.disabledIcons[2])->pixelFormat, 0);
}

TEST_F(AbilityLoad, LookupsOutsideTheTablesGiveNothing) {
    AddStandardTables();
    Install();
    manager.Load();
    EXPECT_EQ(manager.GetIcon(-1), nullptr);
    EXPECT_EQ(manager.GetDisabledIcon(-1), nullptr);
    EXPECT_EQ(manager.GetIcon(2), nullptr);  // icon 5 of 2
    EXPECT_EQ(manager.GetDisabledIcon(2), nullptr);
    EXPECT_EQ(manager.GetSound(1), -1);  // sound -1
    EXPECT_EQ(manager.GetSound(2), -1);  // sound 8 of 8
    // No sound front end in this test: the handles stay 0 ("none").
    EXPECT_EQ(manager.GetSound(0), 0);
    // One below the first id, one past the last of three, and the largest 16-bit number.
    for (int id : {-1, 3, 65535}) {
        // An unknown id gives -1 here because 0 is a real ability type; cost and extra fall back
        // to 0.
        EXPECT_EQ(manager.GetType(id), -1) << id;
        EXPECT_EQ(manager.GetCost(id), 0) << id;
        EXPECT_EQ(manager.GetExtra(id), 0) << id;
        EXPECT_EQ(manager.GetIcon(id), nullptr) << id;
    }
}

TEST_F(AbilityLoad, ApplyRunsTheRecordsEffectKind) {
    AddStandardTables();
    Install();
    manager.Load();
    AbilityBattle battle;
    battle.StartBattle({0, 1});
    manager.Apply(0, battle.At(0));  // kind 0: next shot 7, volley 1, spread 0
    EXPECT_EQ(battle.engine.nextShotBulletId, 7);
    EXPECT_EQ(battle.engine.volleySize, 1);
    manager.Apply(1, battle.At(1));  // kind 1: heal half of max hp 300
    manager.Apply(2, battle.At(1));  // kind 9: nothing
    manager.Apply(-1, battle.At(1));
    manager.Apply(3, battle.At(1));
    // One change remains from the five calls: half of 300. The shot went to the engine, kind 9 has
    // no effect behind it, and the ids -1 and 3 have no record.
    EXPECT_EQ(battle.Changes(), (std::vector<std::string>{"hp 1 +150"}));
}

TEST_F(AbilityLoad, TablesAtTheArchiveRootWinWhenTheirBinaryFormIsThere) {
    AddStandardTables();
    // The loader looks for the binary name at the root: "ability.bin" is there and wins, while
    // "ability_icon.txt" does not count, so the icons still come from the folder.
    AddTable("ability", AbilityValues({{"Root", "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}), DataForm::Binary);
    AddTable("ability_icon", IconValues(1, "root/on"), DataForm::Text);  // text only: not at the root
    Install();
    manager.Load();
    ASSERT_EQ(manager.recordCount, 1);
    EXPECT_STREQ(manager.records[0].name.Text(), "Root");
    EXPECT_EQ(manager.iconCount, 2);  // still "e-data/ability_icon"
}

TEST_F(AbilityLoad, ReleaseAndLoadAgain) {
    AddStandardTables();
    Install();
    manager.Load();
    // A second Load replaces the first; if it appended, the count below would be 6.
    manager.Load();
    EXPECT_EQ(manager.recordCount, 3);
    manager.Release();
    EXPECT_EQ(manager.recordCount, 0);
    EXPECT_EQ(manager.effectCount, 0);
    EXPECT_EQ(manager.GetIcon(0), nullptr);
    EXPECT_EQ(manager.GetType(0), -1);
    // Releasing an already empty manager must be harmless.
    manager.Release();
}

// A damaged or missing table and the error it must cause. Empty values mean that the table is left
// out of the archive.
struct RefusedCase {
    const char* what;
    const char* table;
    std::vector<TableValue> values;  // replaces the table
    const char* message;
};

// The fixture is already a test class, so the parameter comes in through the interface class;
// TestWithParam would bring in a second test base.
class AbilityRefused : public AbilityLoad, public testing::WithParamInterface<RefusedCase> {};

TEST_P(AbilityRefused, WithTheTablesName) {
    const RefusedCase& c = GetParam();
    AddStandardTables();
    // The standard tables are stored in mixed forms, so both names are removed; otherwise the good
    // table could remain beside its replacement.
    files.erase(std::string(c.table) + ".txt");
    files.erase(std::string(c.table) + ".bin");
    if (!c.values.empty()) AddTable(c.table, c.values, DataForm::Binary);
    Install();
    EXPECT_EQ(LoadError(), c.message);
    // The load stopped part way, and Release has to cope with whatever was loaded up to then.
    manager.Release();
}

// Keeps the first values of a table, counted in values and not in bytes. The count at the front
// stays as it was and so promises more than follows.
std::vector<TableValue> Truncated(std::vector<TableValue> v, size_t keep) {
    v.resize(keep);
    return v;
}

// RowsBeyondTheEnd keeps the count of 3 and five of the first row's twelve values, so the data
// ends inside a row. The other two counts, 60000 icons and 4 sounds, have no entries behind them
// at all.
INSTANTIATE_TEST_SUITE_P(
    Tables, AbilityRefused,
    testing::Values(RefusedCase{"MissingIcons", "e-data/ability_icon", {}, "File not found (e-data/ability_icon.bin)"},
                    RefusedCase{
                        "MissingSounds", "e-data/ability_sound", {}, "File not found (e-data/ability_sound.bin)"},
                    RefusedCase{"RowsBeyondTheEnd", "e-data/ability", Truncated(AbilityValues(kRows), 1 + 5),
                                "Invalid data (e-data/ability)"},
                    RefusedCase{"IconCountBeyondTheEnd",
                                "e-data/ability_disableicon",
                                {TableValue::Number(S::U16, 60000)},
                                "Invalid data (e-data/ability_disableicon)"},
                    RefusedCase{"SoundCountBeyondTheEnd", "e-data/ability_sound", Truncated(SoundValues(4), 1),
                                "Invalid data (e-data/ability_sound)"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.what); });

}  // namespace
