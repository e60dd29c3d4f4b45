// The demo archive's battle content: the stage battle files read back as
// their layouts describe them, the combatants carry every ability kind of
// the demo tables, the computer opponents shoot ballistic shots, and the
// number rows the avatars spawn hold number effects that rise.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/data/battle_setup.h"
#include "game/data/data_reader.h"
#include "game/data/game_data.h"
#include "game/effects/effect.h"
#include "game/effects/effect_manager.h"
#include "game/effects/effect_number.h"
#include "game/effects/effects/battle_fixture.h"
#include "game/world/terrain.h"
#include "support/headless_images.h"
#include "tools/common/demo_stages.h"
#include "tools/common/game_layouts.h"

namespace {

// These tests read the demo archive's battle tables through the program's own readers and check
// them against the descriptions the archive is built from. The fixture opens the archive and
// installs it as g_resourceManager, and its helpers decode the ability and bullet tables into
// plain vectors. Each test then follows indices from one table to the next, such as opponent to
// record to ability to bullet to movement kind. Bounds are asserted before most of these lookups,
// so bad data ends a test instead of reading past a vector. The last test spawns effects and steps
// them frame by frame until they end.
struct AbilityRow {
    std::string name;
    int type, kind, p1, p2, p3;
};

class DemoBattleContent : public BattleFixture {
protected:
    // The base fixture goes first, and the global is set last, so the demo archive is the resource
    // manager in force when a test body starts.
    void SetUp() override {
        BattleFixture::SetUp();
        archive = std::make_unique<ArchiveResourceManager>((std::string(ZARKEL_DEMO_DIR) + "/data").c_str());
        archive->Open();
        g_resourceManager = archive.get();
    }

    // The file is a count followed by records of fixed field order. The reader only moves forward,
    // so columns no test needs are still read, each with its own width.
    std::vector<AbilityRow> Abilities() {
        std::vector<AbilityRow> rows;
        ScopedDataFile file{OpenDataFile("e-data/ability")};
        DataReader* r = file.reader;
        int n = r->ReadU16();
        for (int i = 0; i < n; ++i) {
            AbilityRow a;
            a.name = r->ReadString();
            r->ReadString();  // description
            r->ReadU16();     // icon
            r->ReadS16();     // sound
            a.type = r->ReadU16();
            a.kind = r->ReadS16();
            a.p1 = r->ReadS16();
            a.p2 = r->ReadS16();
            a.p3 = r->ReadS16();
            // Skipping these three keeps the next record's name at the right position.
            for (int k = 0; k < 3; ++k) r->ReadS16();  // p4, cost, extra
            rows.push_back(a);
        }
        return rows;
    }

    // Movement kind of every bullet definition.
    std::vector<int> BulletMovementKinds() {
        // A bullet stores only an index into the movement table, so that table's first column is
        // collected before the bullets are read. The inner block ends the first file's lifetime
        // before the second is opened.
        std::vector<int> movementKinds;
        {
            ScopedDataFile file{OpenDataFile("e-data/bullet_movement")};
            int n = file.reader->ReadU16();
            for (int i = 0; i < n; ++i) {
                movementKinds.push_back(file.reader->ReadU16());
                file.reader->ReadString();
            }
        }
        std::vector<int> kinds;
        ScopedDataFile file{OpenDataFile("e-data/bullet")};
        int n = file.reader->ReadU16();
        for (int i = 0; i < n; ++i) {
            file.reader->ReadU16();  // animator
            int movement = file.reader->ReadU16();
            // Seven more columns are consumed to reach the next bullet.
            for (int k = 0; k < 5; ++k) file.reader->ReadU16();
            for (int k = 0; k < 2; ++k) file.reader->ReadS16();
            // An index past the movement table gives -1, which fails the later comparison with
            // kind 1 instead of reading out of range.
            kinds.push_back(movement < static_cast<int>(movementKinds.size()) ? movementKinds[movement] : -1);
        }
        return kinds;
    }

    // Owns the archive; g_resourceManager only borrows the pointer.
    std::unique_ptr<ArchiveResourceManager> archive;
};

// The archive's stage catalogue, installed as g_gameData while it lives.
struct StageCatalogue {
    StageCatalogue() {
        data.Load();
        g_gameData = &data;
    }
    // The old pointer goes back before the release, so g_gameData never points at released data.
    ~StageCatalogue() {
        g_gameData = previous;
        data.Release();
    }
    GameData data;
    // Its initialiser runs before the constructor body, so it holds the pointer from before the
    // catalogue was installed.
    GameData* previous = g_gameData;
};

// Widens every slot to 64 bits so signed and unsigned values compare exactly: a U32 of 4294967295
// stays positive, while an S32 of -1 stays negative.
int64_t ReadSlot(DataReader* r, TableSlot slot) {
    switch (slot) {
        case TableSlot::S8:
            return r->ReadS8();
        case TableSlot::U8:
            return r->ReadU8();
        case TableSlot::S16:
            return r->ReadS16();
        case TableSlot::U16:
            return r->ReadU16();
        case TableSlot::S32:
            return r->ReadS32();
        case TableSlot::U32:
            return r->ReadU32();
        default:
            // Nothing is read for such a slot; the failure is recorded and the test goes on.
            ADD_FAILURE() << "no number slot";
            return 0;
    }
}

TEST_F(DemoBattleContent, StageBattleFilesReadBackAsDescribedAndPlaceOnTheGround) {
    std::vector<DemoStageBattle> battles = DemoStageBattles();
    ASSERT_EQ(battles.size(), DemoStageShapes().size());
    DemoCatalogue catalogue = DemoStageCatalogue();
    const std::vector<DemoCombatant> records = DemoAvatarRecords();
    // The stages' terrain as the program loads it.
    HeadlessImages headless;
    StageCatalogue stages;
    for (const DemoStageBattle& b : battles) {
        SCOPED_TRACE(b.file);
        // The stage catalogue names this file as the stage's battle.
        ASSERT_LT(b.stage, static_cast<int>(catalogue.stages.size()));
        // The stage holds an index into list 4, and the entry found there must be this battle's
        // file name.
        EXPECT_EQ(catalogue.lists[4][catalogue.stages[b.stage].index[4]], b.file);
        {
            ScopedDataFile file{OpenDataFile(b.file.c_str())};
            // Values are read in the order described, so one wrong width would also shift the
            // values after it.
            for (const TableValue& v : StageBattleValues(b)) EXPECT_EQ(ReadSlot(file.reader, v.slot), v.number);
        }
        const DemoStageShape& shape = DemoStageShapes()[b.stage];
        std::vector<DemoPlace> places = {b.pair[0], b.pair[1]};
        // Holds whether each opponent is named ZOB; it reaches size 2 only when both answers
        // occur.
        std::set<bool> zob;
        std::set<int> aiKinds;
        for (const DemoOpponent& o : b.opponents) {
            places.push_back(o.place);
            ASSERT_GE(o.record, 0);
            ASSERT_LT(o.record, static_cast<int>(records.size()));
            zob.insert(records[o.record].name == "ZOB");
            aiKinds.insert(o.aiKind);
            EXPECT_LE(o.aiKind, 2) << "a kind that gives a controller";
        }
        EXPECT_GE(b.opponents.size(), 3u);
        EXPECT_LE(b.opponents.size(), 6u);
        EXPECT_EQ(zob.size(), 2u) << "both controller classes";
        EXPECT_GE(aiKinds.size(), 3u);
        EXPECT_GE(b.objectives.size(), 1u);
        EXPECT_LE(b.objectives.size(), 4u);
        Terrain terrain;
        terrain.Load(b.stage);
        std::set<int> columns;
        for (const DemoPlace& p : places) {
            EXPECT_GT(p.x, 0);
            EXPECT_LT(p.x, shape.worldWidth);
            // Free where it stands, on solid ground.
            EXPECT_EQ(terrain.CellAt(p.x, p.y), 0) << p.x << "," << p.y;
            // y grows downwards, so y + 1 is the cell just below the feet.
            EXPECT_NE(terrain.CellAt(p.x, p.y + 1), 0) << p.x << "," << p.y;
            // insert reports false for an x already taken, whether by one of the pair or by an
            // opponent.
            EXPECT_TRUE(columns.insert(p.x).second) << "two stand at " << p.x;
        }
    }
}

TEST_F(DemoBattleContent, CombatantsCarryEveryAbilityKind) {
    const std::vector<AbilityRow> abilities = Abilities();
    ASSERT_FALSE(abilities.empty());
    BattleSetup setup;
    ReadTestInit(&setup);
    // Joins skills and items into one list; negative ids are empty slots, which the loop below
    // skips.
    auto carried = [](const AvatarProfile& p) {
        std::vector<int> ids(std::begin(p.skills), std::end(p.skills));
        ids.insert(ids.end(), std::begin(p.items), std::end(p.items));
        return ids;
    };
    // The battle the program starts: every type, every effect kind, a
    // volley and a spread shot, within reach of the hand-played combatants.
    std::set<int> types, kinds, ids;
    bool volley = false, spread = false;
    for (int c = 0; c < setup.count; ++c) {
        for (int id : carried(setup.combatants[c].profile)) {
            if (id < 0) continue;
            ASSERT_LT(id, static_cast<int>(abilities.size()));
            const AbilityRow& a = abilities[id];
            ids.insert(id);
            types.insert(a.type);
            kinds.insert(a.kind);
            // For kind 0, p2 is the number of shots, so a p2 of 3 counts as a volley and 1 does
            // not.
            volley |= a.kind == 0 && a.p2 > 1;
            spread |= a.type == 5;
        }
    }
    std::set<int> allTypes, allKinds;
    for (const AbilityRow& a : abilities) allTypes.insert(a.type), allKinds.insert(a.kind);
    // The carried types come from the same table, so the sets can differ only when a type is
    // missing.
    EXPECT_EQ(types, allTypes);
    EXPECT_EQ(kinds, allKinds);
    EXPECT_TRUE(volley);
    EXPECT_TRUE(spread);

    // With the stage battles' opponents every ability is carried.
    const std::vector<DemoCombatant> records = DemoAvatarRecords();
    const std::vector<int> movementKinds = BulletMovementKinds();
    for (const DemoStageBattle& b : DemoStageBattles()) {
        for (const DemoOpponent& o : b.opponents) {
            const DemoCombatant& r = records[o.record];
            // Values 15 to 23 are the record's nine ability slots. Their ids join those of the
            // starting battle, so the final check covers both together.
            for (int k = 15; k < 24; ++k)
                if (r.values[k] >= 0) ids.insert(r.values[k]);
            // The turn's own shot (slot 0) flies as the shot search expects.
            int shot = r.values[15];
            ASSERT_GE(shot, 0) << r.name;
            ASSERT_LT(shot, static_cast<int>(abilities.size()));
            EXPECT_EQ(abilities[shot].kind, 0) << r.name;
            // For a kind 0 ability, p1 is the index of its bullet definition.
            int bullet = abilities[shot].p1;
            ASSERT_GE(bullet, 0);
            ASSERT_LT(bullet, static_cast<int>(movementKinds.size()));
            EXPECT_EQ(movementKinds[bullet], 1) << r.name << ": " << abilities[shot].name;
            EXPECT_EQ(abilities[shot].p2, 1) << r.name << ": one shot a turn";
        }
    }
    for (int id = 0; id < static_cast<int>(abilities.size()); ++id)
        EXPECT_EQ(ids.count(id), 1u) << abilities[id].name << " is carried by no combatant";
}

TEST_F(DemoBattleContent, AvatarNumberRowsRiseInTheirColours) {
    engine->worldWidth = 1200;
    engine->worldHeight = 600;
    EffectManager manager;
    manager.Load();
    struct Row {
        int row;
        const char* what;
        uint32 colour;
    } rows[] = {{200, "damage", 0xFFFF5040u}, {201, "heal", 0xFF50FF60u}, {202, "mana", 0xFF60A0FFu}};
    // One manager serves all rows, so each effect must be gone before the next is spawned, or the
    // count of 1 would not hold.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NE(dynamic_cast<NumberEffectFactory*>(manager.GetFactory(r.row)), nullptr);
        EffectParams p{};
        p.x = 400;
        p.y = 300;
        // Two digits, hence the two sprites expected in each drawn frame.
        p.value = 57;
        manager.Spawn(r.row, &p);
        ASSERT_EQ(manager.Count(), 1);
        // 1 << 30 means that nothing has been drawn yet; the first sprite's y replaces it.
        int firstY = 1 << 30, lastY = 0, frames = 0;
        // The limit of 100 frames keeps an effect that never ends from hanging the test; the count
        // check after the loop then fails.
        while (manager.Count() == 1 && frames < 100) {
            manager.Update();
            // Clears the earlier frame's sprites so that the count covers this frame alone.
            screen.Reset();
            manager.Draw(&screen, 1);
            if (!screen.sprites.empty()) {
                // Two glyphs at the anchor's column, in the row's colour (the
                // fading touches only the alpha).
                EXPECT_EQ(screen.sprites.size(), 2u);
                // The mask drops the alpha byte: 0xFFFF5040 is compared as 0xFF5040.
                EXPECT_EQ(screen.sprites[0].colour & 0xFFFFFFu, r.colour & 0xFFFFFFu);
                EXPECT_NEAR(screen.sprites[0].destination.x, 400, 30);
                if (firstY == 1 << 30) firstY = screen.sprites[0].destination.y;
                lastY = screen.sprites[0].destination.y;
            }
            ++frames;
        }
        EXPECT_EQ(manager.Count(), 0);
        // Rising means a smaller y: a number first drawn at 300 must be last drawn above 290.
        EXPECT_LT(lastY, firstY - 10) << "rises";
    }
}

}  // namespace
