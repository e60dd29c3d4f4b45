// The avatar database's tables: the demo archive loads whole and composes
// every demo combatant; fixture tables check the fields' order, the cell
// placement, and that rows a table cannot hold are refused with its name.
#include <gtest/gtest.h>

#include <cstring>

#include <platform_testing_clock.h>

#include "game/avatars/avatar_database.h"
#include "game/avatars/avatars/avatar_fixture.h"
#include "game/base/globals.h"
#include "game/data/battle_setup.h"
#include "game/data/palette.h"
#include "game/data/sound_manager_ex.h"
#include "library/sound.h"
#include "tools/common/game_layouts.h"

namespace {

using S = TableSlot;

// The demo archive with the real sound front end on the headless device.
class DemoAvatars : public ::testing::Test {
protected:
    // The order matters: the sound front end is started and published as g_soundManager, and the
    // archive installed, before LoadAll runs, because loading covers both the tables and the seven
    // sounds whose handles the tests check.
    void SetUp() override {
        PlatformTestingSetVirtualClock(TRUE);
        ASSERT_EQ(0, device.Initialize(nullptr, 4));
        sound = std::make_unique<SoundManagerEx>(&device);
        sound->Start();
        g_soundManager = sound.get();
        archive.InstallFrom(std::string(ZARKEL_DEMO_DIR) + "/data");
        db.LoadAll();
    }
    // Undoes SetUp from the outside in. The global is cleared before its object goes, so it never
    // points at a destroyed manager, and the manager is released before the device it was built
    // on.
    void TearDown() override {
        g_soundManager = nullptr;
        sound->Release();
        sound.reset();
        device.Release();
        PlatformTestingSetVirtualClock(FALSE);
    }
    // Members are destroyed in reverse order, so the database goes first, while the images and the
    // archive declared above it still exist.
    AvatarImages gfx;
    AvatarArchive archive;
    SoundDevice device;
    std::unique_ptr<SoundManagerEx> sound;
    AvatarDatabase db;
};

TEST_F(DemoAvatars, TablesLoadWhole) {
    EXPECT_EQ(237, db.actionSetCount);  // every pose and the graveyard
    EXPECT_EQ(64, db.animationCount);
    ASSERT_EQ(7u, db.elements->kinds.size());
    // In the demo table a kind's position equals its slot kind. The loader does not require this:
    // the fixture test further down puts hair at position 0.
    for (size_t k = 0; k < db.elements->kinds.size(); ++k)
        for (const ElementItem& item : db.elements->kinds[k]) EXPECT_EQ(static_cast<int>(k), item.slotKind);
    EXPECT_EQ(11u, db.elements->kinds[kSlotWeapon].size());  // one per weapon id 0..10
    EXPECT_GE(db.elements->kinds[kSlotFace].size(), 5u);     // the fixed faces 0, 1, 3, 4
    // Every animation names known poses, each with layers.
    for (int a = 0; a < db.animationCount; ++a) {
        if (a >= 12 && a <= 14) continue;  // unused ids
        EXPECT_GT(db.animations[a].count, 0) << "animation " << a;
        for (int f = 0; f < db.animations[a].count; ++f) {
            int pose = db.animations[a].poses[f];
            // Stops the test here, since the next line uses the pose as an index into the action
            // sets.
            ASSERT_LT(pose, 237) << "animation " << a;
            EXPECT_GT(db.actionSets[pose].count, 0) << PoseName(pose);
        }
    }
    EXPECT_GT(db.hairPalette->rows, 1);
    EXPECT_GT(db.eyePalette->rows, 1);
    EXPECT_GT(db.skinPalette->rows, 1);
    // Launch data exists for categories 0 to 5 only.
    for (int c = 0; c < 6; ++c) {
        EXPECT_GT(db.GetLaunchX(c), 0);
        EXPECT_LT(db.GetLaunchX(c), 64);  // ahead of the feet of a left-facing avatar
        EXPECT_LT(db.GetLaunchY(c), 115);
    }
    // The seven sounds decode in the avatars' format: handles 1..7 in order.
    EXPECT_EQ((std::vector<int32>{1, 2, 3, 4, 5, 6, 7}), std::vector<int32>(db.soundHandles, db.soundHandles + 7));
}

TEST_F(DemoAvatars, RecordsMatchTheDemoCombatants) {
    DemoBattleSetup setup = DemoTestInit();
    // There may be more records than combatants, but combatant i must have record i, or the reads
    // below would throw.
    ASSERT_GE(db.GetParamCount(), static_cast<int>(setup.combatants.size()));
    for (size_t i = 0; i < setup.combatants.size(); ++i) {
        const DemoCombatant& c = setup.combatants[i];
        AvatarProfile p;
        db.GetProfile(static_cast<int>(i), &p);
        EXPECT_STREQ(c.name.c_str(), p.name);
        // The values follow the column order of the record table: value 0 is maxHp, 3 the
        // appearance kind, 7 the turn delay and 14 the aim range. ParamsFieldsInTableOrder checks
        // the same positions with the numbers 100 to 134.
        EXPECT_EQ(c.values[0], p.maxHp);
        EXPECT_EQ(c.values[3], p.appearanceKind);
        EXPECT_EQ(c.values[7], p.turnDelay);
        EXPECT_EQ(c.values[14], p.aimRange);
        int32 eq[11];
        db.GetEquipment(static_cast<int>(i), eq);
        // Equipment starts at value 24, so its last entry, the weapon id, is value 24 + 10 = 34.
        EXPECT_EQ(c.values[34], eq[10]);
    }
    // Together the records carry every weapon category.
    bool categories[7] = {};
    for (int r = 0; r < db.GetParamCount(); ++r) categories[WeaponCategory(db.GetParams(r)->equipment[10])] = true;
    for (int c : {0, 1, 2, 3, 5}) EXPECT_TRUE(categories[c]) << "category " << c;
    EXPECT_NE(nullptr, db.GetParams(0)->image0);  // embedded portrait
    EXPECT_NE(nullptr, db.GetParams(0)->tiledImage);
    // Records the table does not have.
    AvatarProfile untouched;
    // A refused read must leave the caller's data alone, so -7 is planted here and looked for
    // after the loop. The initializer of eq sets element 0 only, which is the one checked.
    untouched.maxHp = -7;
    int32 eq[11] = {-7};
    // The first index past the end, a negative one and a very large one. GetProfile and
    // GetEquipment throw, while GetParams answers with null.
    for (int r : {db.GetParamCount(), -1, 65535}) {
        EXPECT_EQ("Invalid data (e-data/avatar_params)", ErrorOf([&] { db.GetProfile(r, &untouched); })) << r;
        EXPECT_EQ("Invalid data (e-data/avatar_params)", ErrorOf([&] { db.GetEquipment(r, eq); })) << r;
        EXPECT_EQ(nullptr, db.GetParams(r)) << r;
    }
    EXPECT_EQ(-7, untouched.maxHp);
    EXPECT_EQ(-7, eq[0]);
}

TEST_F(DemoAvatars, EveryCombatantComposesEveryAnimatedSlot) {
    DemoBattleSetup setup = DemoTestInit();
    std::vector<std::vector<int32>> equipments;
    // The end is exclusive: values 24 to 34 are the eleven equipment entries, in the layout
    // BuildSpriteSet reads.
    for (const DemoCombatant& c : setup.combatants) equipments.emplace_back(c.values + 24, c.values + 35);
    for (int r = 0; r < db.GetParamCount(); ++r)
        equipments.emplace_back(db.GetParams(r)->equipment, db.GetParams(r)->equipment + 11);
    // The slots that mode 2 is expected to fill. Slots 3 to 26 are left out.
    const int animated[] = {0, 1, 2, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
    for (const std::vector<int32>& eq : equipments) {
        SCOPED_TRACE("weapon " + std::to_string(eq[10]));
        AvatarSpriteSet set;
        db.BuildSpriteSet(1, eq.data(), &set, 2);
        for (int s : animated) {
            const AvatarAnimationSlot* slot = set.Slot(s);
            // Must stop the test when it fails, because frames[0] is read right after.
            ASSERT_GT(slot->frameCount, 0) << "slot " << s;
            // The body is drawn: a good part of the frame, above the feet.
            Image* frame = set.pairs[slot->frames[0]]->image;
            EXPECT_GT(AvatarImages::OpaqueCount(frame), 300) << "slot " << s;
            bool body = false;
            // Walks down column 64, the middle of the 128 pixel wide frame. One pixel that is not
            // transparent is enough, and once it is found the remaining rows are not read.
            for (int y = 60; y <= 115; ++y) body = body || AvatarImages::Pixel(frame, 64, y) >> 24 != 0;
            EXPECT_TRUE(body) << "slot " << s;
        }
    }
}

TEST_F(DemoAvatars, ReleaseGivesBackTablesCacheAndRecordPictures) {
    AvatarSpriteSet set;
    db.BuildSpriteSet(0, db.GetParams(0)->equipment, &set, 0);
    // Composing has put sprites into group 0, the sprite cache, so the count of 0 after the
    // release shows that they were given back.
    EXPECT_GT(gfx.images.Count(0), 0);
    // Group 1 is compared by difference, since it also holds images that outlive the release. It
    // has to be counted now, and the tiles too, because the records are gone afterwards.
    int wholeRun = gfx.images.Count(1);
    int tiles = 0;
    for (int r = 0; r < db.GetParamCount(); ++r)
        if (db.GetParams(r)->tiledImage != nullptr) tiles += 2;  // 80 x 40 cards in 64 x 64 tiles
    db.Release();
    EXPECT_EQ(0, gfx.images.Count(0));
    EXPECT_EQ(wholeRun - tiles, gfx.images.Count(1));
    EXPECT_EQ(0, db.GetParamCount());
    EXPECT_EQ(0, db.actionSetCount);
    EXPECT_EQ(0, db.animationCount);
    EXPECT_TRUE(db.elements->kinds.empty());
    EXPECT_EQ(0, db.hairPalette->rows);
    // Loading again after a release gives the same tables.
    db.LoadAll();
    // 237 and not 474: the second load starts from empty tables instead of adding to old ones.
    EXPECT_EQ(237, db.actionSetCount);
}

TEST_F(DemoAvatars, SoundsByAppearanceKind) {
    int32 h[4], f[4];
    // Sound i of kind k is entry k + 2 * i for the first three, and the fourth is entry 6 for
    // every kind tried here. Handles were given out from 1 in load order, so entry n has handle n
    // + 1.
    db.GetSounds(0, h, f);
    EXPECT_EQ((std::vector<int32>{1, 3, 5, 7}), std::vector<int32>(h, h + 4));  // entries 0, 2, 4 and cast 6
    db.GetSounds(1, h, f);
    EXPECT_EQ((std::vector<int32>{2, 4, 6, 7}), std::vector<int32>(h, h + 4));
    // Frames use the same entry numbers as the handles: for kind 1 the first is entry 1 and the
    // last entry 6.
    EXPECT_EQ(db.soundFrames[1], f[0]);
    EXPECT_EQ(db.soundFrames[6], f[3]);
    // A kind beyond the table's pairs gives no sound instead of reading past it.
    db.GetSounds(3, h, f);
    // Kind 3 asks for entries 3, 5 and 7. The table ends at entry 6, so the third sound is 0,
    // which means none.
    EXPECT_EQ((std::vector<int32>{4, 6, 0, 7}), std::vector<int32>(h, h + 4));
    db.GetSounds(-5, h, f);
    EXPECT_EQ((std::vector<int32>{0, 0, 0, 7}), std::vector<int32>(h, h + 4));
}

// --- fixture tables ------------------------------------------------------------

class AvatarTables : public ::testing::Test {
protected:
    // Call it after adding the tables and before any Load call, as the loaders read from the
    // installed archive.
    void Install() { archive.Install(); }
    AvatarImages gfx;
    AvatarArchive archive;
    AvatarDatabase db;
};

TEST_F(AvatarTables, ElementCellsGoWhereTheirNamesSay) {
    // One kind, one item of 2 x 3 cells listed out of order, one left "-".
    archive.AddTable("e", {Num(S::U16, 1), Str("xxhair"), Num(S::U16, 1), Num(S::U16, 2), Num(S::U16, 3),
                           Str("item"),
                           Str("a/h_0102"), Num(S::U16, 7), Num(S::U16, 8),
                           Str("-"), Num(S::U16, 99), Num(S::U16, 99),
                           Str("a/h_0000"), Num(S::U16, 1), Num(S::U16, 2),
                           Str("-"), Num(S::U16, 5), Num(S::U16, 5),
                           Str("-"), Num(S::U16, 5), Num(S::U16, 5),
                           Str("-"), Num(S::U16, 5), Num(S::U16, 5)});
    Install();
    db.LoadElements("e");
    ASSERT_EQ(1u, db.elements->kinds.size());
    const ElementItem& item = db.elements->kinds[0][0];
    // The kind comes from the name without its first two characters, not from its position in the
    // table. Other fixtures use "00" or "zz" there with the same result.
    EXPECT_EQ(kSlotHair, item.slotKind);
    // Cells are stored row by row, so row 1, column 2 of a grid 3 wide is cell 1 * 3 + 2 = 5,
    // although this entry is listed first.
    const ElementCell& c12 = item.cells[1 * 3 + 2];
    EXPECT_STREQ("a/h_0102", c12.name.Text());
    EXPECT_EQ(7, c12.anchorX);
    EXPECT_EQ(8, c12.anchorY);
    EXPECT_STREQ("a/h_0000", item.cells[0].name.Text());
    EXPECT_EQ(1, item.cells[0].anchorX);
    // Cells 0 and 5 were named. The "-" entries still take up their three values in the table but
    // name no cell.
    for (int i : {1, 2, 3, 4}) EXPECT_EQ(0, item.cells[i].name.Length()) << i;
    // The first argument is the position in kinds, here 0, not the slot kind. A picture that is
    // not in the archive gives null and no error.
    EXPECT_EQ(nullptr, db.elements->GetSprite(0, 0, 1, 2));  // no image of the name
}

TEST_F(AvatarTables, ParamsFieldsInTableOrder) {
    std::vector<TableValue> v{Num(S::U16, 1), Str(std::string(40, 'n')), Str("text"), Str("-"), Str("-"), Str("-")};
    // Each number tells its own position, so a swapped or skipped field shows up as a wrong value.
    for (int i = 0; i < 35; ++i) v.push_back(Num(S::S32, 100 + i));
    archive.AddTable("p", v);
    Install();
    db.LoadParams("p");
    AvatarProfile p;
    db.GetProfile(0, &p);
    // Of the 40 letters the profile keeps the first 31.
    EXPECT_EQ(std::string(31, 'n'), p.name);
    const AvatarParams* r = db.GetParams(0);
    EXPECT_STREQ("text", r->text.Text());
    EXPECT_EQ(nullptr, r->image0);
    EXPECT_EQ(nullptr, r->tiledImage);
    // For the arrays the first and last elements are compared, which fixes both start and length:
    // resistances 108 to 112, skills 115 to 117, items 118 to 123, equipment 124 to 134.
    const int32 got[] = {p.maxHp, p.maxMana, p.manaRegen, p.appearanceKind, p.attack, p.defence, p.movePoints,
                         p.turnDelay, p.resistances[0], p.resistances[4], p.climbAngle, p.aimRange, p.skills[0],
                         p.skills[2], p.items[0], p.items[5], r->equipment[0], r->equipment[10]};
    const int32 want[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 112, 113, 114, 115, 117, 118, 123, 124, 134};
    EXPECT_EQ(std::vector<int32>(want, want + 18), std::vector<int32>(got, got + 18));
    // These two have no column in the table and must come out as 0.
    EXPECT_EQ(0, p.team);
    EXPECT_EQ(0, p.reserved);
}

TEST_F(AvatarTables, LaunchParamsAndLayersReadSigned) {
    std::vector<TableValue> launch;
    for (int c = 0; c < 6; ++c) launch.insert(launch.end(), {Num(S::U16, c), Num(S::S16, -c), Num(S::S16, 10 * c)});
    archive.AddTable("l", launch);
    archive.AddTable("a", {Num(S::S16, 1), Str("pose"), Num(S::U16, 1), Str("zzweapon"), Num(S::U16, 2),
                           Num(S::U16, 3), Num(S::S16, -4), Num(S::S16, -5), Num(S::S16, -90)},
                     DataForm::Binary);
    Install();
    db.LoadLaunchParams("l");
    EXPECT_EQ(5, db.GetFireFrame(5));
    // Read as unsigned 16 bits, -3 would come out as 65533.
    EXPECT_EQ(-3, db.GetLaunchX(3));
    EXPECT_EQ(40, db.GetLaunchY(4));
    EXPECT_EQ(0, db.GetLaunchX(6));  // category 6 has none
    db.LoadActionSets("a");
    ASSERT_EQ(1, db.actionSetCount);
    const ActionLayer& l = db.actionSets[0].layers[0];
    EXPECT_EQ((std::vector<int32>{kSlotWeapon, 2, 3, -4, -5, -90}),
              (std::vector<int32>{l.slotKind, l.row, l.column, l.x, l.y, l.rotation}));
}

// One table that must be refused. The loader word selects the Load function, and a word that
// matches none would load nothing and so fail the case.
struct BadTable {
    const char* what;
    const char* loader;  // "element", "action", "animation", "params"
    std::vector<TableValue> values;
    DataForm form;
};

TEST_F(AvatarTables, RowsTheTableCannotHoldAreRefused) {
    // The grid is 1 x 1, so only a name ending in 0000 fits: 0100 asks for row 1 and 0001 for
    // column 1.
    auto elementWith = [](const std::string& cell) {
        return std::vector<TableValue>{Num(S::U16, 1), Str("xxface"), Num(S::U16, 1), Num(S::U16, 1), Num(S::U16, 1),
                                       Str("item"), Str(cell), Num(S::U16, 0), Num(S::U16, 0)};
    };
    // The count cases announce more rows than follow. The item grid is the extreme one: 65535 *
    // 65535 = 4294836225 cells, more than a signed 32-bit int can hold.
    const BadTable cases[] = {
        {"cell name without row and column", "element", elementWith("abc"), DataForm::Text},
        {"cell row beyond the grid", "element", elementWith("a/f_0100"), DataForm::Text},
        {"cell column beyond the grid", "element", elementWith("a/f_0001"), DataForm::Binary},
        {"empty cell name", "element", elementWith(""), DataForm::Binary},
        {"more kinds than the table holds", "element", {Num(S::U16, 60000), Str("xxface")}, DataForm::Binary},
        {"item grid beyond the table", "element",
         {Num(S::U16, 1), Str("xxface"), Num(S::U16, 2), Num(S::U16, 65535), Num(S::U16, 65535)}, DataForm::Binary},
        {"negative pose count", "action", {Num(S::S16, -1)}, DataForm::Binary},
        {"pose count beyond the table", "action", {Num(S::S16, 30000), Str("p"), Num(S::U16, 0)}, DataForm::Binary},
        {"layer count beyond the table", "action", {Num(S::S16, 1), Str("p"), Num(S::U16, 65535)}, DataForm::Text},
        {"animation count beyond the table", "animation", {Num(S::U16, 65535)}, DataForm::Binary},
        {"frame count beyond the table", "animation", {Num(S::U16, 1), Str("a"), Num(S::U16, 9000)}, DataForm::Text},
        {"record count beyond the table", "params", {Num(S::U16, 5000), Str("x")}, DataForm::Binary},
    };
    for (const BadTable& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own archive and database, so nothing loaded or left half loaded by
        // one case reaches the next.
        AvatarArchive local;
        local.AddTable("bad/t", c.values, c.form);
        local.Install();
        AvatarDatabase fresh;
        std::string loader = c.loader;
        std::string error = ErrorOf([&] {
            if (loader == "element") fresh.LoadElements("bad/t");
            if (loader == "action") fresh.LoadActionSets("bad/t");
            if (loader == "animation") fresh.LoadAnimations("bad/t");
            if (loader == "params") fresh.LoadParams("bad/t");
        });
        // A table that is accepted fails here too, since ErrorOf then returns an empty string. The
        // message carries the name without an extension for both forms.
        EXPECT_EQ("Invalid data (bad/t)", error);
    }
}

TEST_F(AvatarTables, MissingTableNamesItsBinaryForm) {
    Install();
    // Nothing was added to the archive, so LoadAll stops at the first table it asks for, the
    // elements.
    EXPECT_EQ("File not found (0-avatar/element.bin)", ErrorOf([&] { db.LoadAll(); }));
}

}  // namespace
