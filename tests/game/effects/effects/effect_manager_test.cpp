// The manager: catalogue loading, spawning up to the capacity, removal of the
// dead in order, the two drawing layers and clearing.
#include "game/effects/effect_manager.h"

#include "game/effects/effect.h"
#include "game/effects/effect_table_factory.h"
#include "game/effects/effects/effect_tables.h"

namespace {

// Exercises the manager against a small catalogue of five rows held in memory. SetUp stores the
// catalogue and the two kind tables that get read; each test then loads, spawns by row number, and
// steps or draws the manager. Load has to come before Spawn, because it creates the factories,
// while a kind's table is read at its first spawn. The later tests replace or remove the stored
// data to see what Load and Spawn refuse and what state they leave behind.
class EffectManagerTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // Rows: 0 null, 1 inert, 2 an unknown kind, 3 drift, 4 beam.
        resources.Add("e-data/effect", CatalogueWriter({{0, "e-data/none"},
                                                        {2, "e-data/inert"},
                                                        {9, "e-data/unknown"},
                                                        {5, "e-data/drift"},
                                                        {7, "e-data/beam"}}));
        KindTable drift{{{4, 4, 0, 0}}, {0, 0, 0}, {0xFF000000, 0, 0, 0, 0, 0, 0}};
        resources.Add("e-data/drift", KindTableWriter(drift));
        KindTable beam{{{4, 6, 0, 3}}, {0}, {0xFF000000, 0, 0, 0, 0, 0, 50}};
        resources.Add("e-data/beam", KindTableWriter(beam));
        engine->cameraY = 0;
    }

    EffectParams At(int x, int y) {
        EffectParams p{};
        p.x = x;
        p.y = y;
        return p;
    }

    EffectManager manager;
};

// These are row numbers, not kinds: kInert is row 1, which holds kind 2. Spawn takes the row.
constexpr int kNull = 0, kInert = 1, kUnknown = 2, kDrift = 3, kBeam = 4;

TEST_F(EffectManagerTest, LoadsOneFactoryPerRowAndLeavesUnknownKindsEmpty) {
    manager.Load();
    EXPECT_EQ(manager.FactoryCount(), 5);
    EXPECT_NE(manager.GetFactory(kNull), nullptr);
    // The unknown kind keeps its slot as a null entry, so the rows after it keep their numbers.
    EXPECT_EQ(manager.GetFactory(kUnknown), nullptr);
    EXPECT_NE(manager.GetFactory(kBeam), nullptr);
    // Factories read their tables on first use only.
    EXPECT_EQ(resources.opens.count("e-data/drift.bin"), 0u);
    EXPECT_EQ(resources.acquired, 0);
}

TEST_F(EffectManagerTest, KindTablesAreReadOnceOnFirstSpawn) {
    manager.Load();
    EffectParams p = At(1, 2);
    manager.Spawn(kDrift, &p);
    manager.Spawn(kDrift, &p);
    EXPECT_EQ(manager.Count(), 2);
    // Two spawns but one open: the second uses the table the factory already holds.
    EXPECT_EQ(resources.opens["e-data/drift.bin"], 1);
    EXPECT_EQ(resources.acquired, 0);
    // Kinds 0 and 2 never open their table (none is stored for them).
    manager.Spawn(kNull, &p);
    manager.Spawn(kInert, &p);
    EXPECT_EQ(manager.Count(), 4);
}

TEST_F(EffectManagerTest, SpawnThroughAnEmptyOrMissingRowDoesNothing) {
    manager.Load();
    EffectParams p = At(0, 0);
    // The unknown row has a slot without a factory; -1 and 5 are the nearest numbers outside the
    // five rows, the others lie far beyond.
    for (int row : {kUnknown, -1, 5, 1000, 5000}) manager.Spawn(row, &p);
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(EffectManagerTest, SpawnsUpToTheCapacityAndDropsTheNext) {
    manager.Load();
    EffectParams p = At(0, 0);
    // Inert effects fill the slots because updates do not remove them. The null effect takes the
    // last slot, so that one update frees exactly one.
    for (int i = 0; i < EffectManager::kMaxEffects - 1; ++i) manager.Spawn(kInert, &p);
    manager.Spawn(kNull, &p);  // the 1024th
    ASSERT_EQ(manager.Count(), EffectManager::kMaxEffects);
    Effect* last = manager.Get(EffectManager::kMaxEffects - 1);
    manager.Spawn(kInert, &p);  // the 1025th is not created
    EXPECT_EQ(manager.Count(), EffectManager::kMaxEffects);
    // The same pointer in the last slot shows that the surplus spawn did not replace the newest
    // effect.
    EXPECT_EQ(manager.Get(EffectManager::kMaxEffects - 1), last);
    // Once the null effect is gone, the next spawn succeeds.
    manager.Update();
    EXPECT_EQ(manager.Count(), EffectManager::kMaxEffects - 1);
    manager.Spawn(kInert, &p);
    EXPECT_EQ(manager.Count(), EffectManager::kMaxEffects);
}

TEST_F(EffectManagerTest, UpdateRemovesTheDeadAndKeepsTheSurvivorsInOrder) {
    manager.Load();
    EffectParams p = At(0, 0);
    // The two null effects side by side matter: a removal that steps past the entry moved into a
    // freed slot would miss the second. Indices 0, 2, 5 and 6 survive.
    std::vector<int> rows = {kInert, kNull, kDrift, kNull, kNull, kInert, kDrift};
    for (int row : rows) manager.Spawn(row, &p);
    std::vector<Effect*> survivors = {manager.Get(0), manager.Get(2), manager.Get(5), manager.Get(6)};
    manager.Update();  // the null effects die at their first update
    ASSERT_EQ(manager.Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(manager.Get(i), survivors[i]) << i;
    EXPECT_EQ(manager.Get(4), nullptr);
    // The drifts live as many updates as their sequence has entries (3).
    manager.Update();
    manager.Update();
    ASSERT_EQ(manager.Count(), 2);
    EXPECT_EQ(manager.Get(0), survivors[0]);
    EXPECT_EQ(manager.Get(1), survivors[2]);
}

TEST_F(EffectManagerTest, InertEffectsStayUntilCleared) {
    manager.Load();
    EffectParams p = At(0, 0);
    manager.Spawn(kInert, &p);
    for (int i = 0; i < 100; ++i) manager.Update();
    EXPECT_EQ(manager.Count(), 1);
    manager.Clear();
    EXPECT_EQ(manager.Count(), 0);
    // Clear empties the factories too, so nothing can spawn again until the next Load.
    EXPECT_EQ(manager.FactoryCount(), 0);
}

TEST_F(EffectManagerTest, DrawsEachLayerInSpawnOrder) {
    manager.Load();
    EffectParams a = At(10, 20), b = At(30, 40), c = At(50, 60);
    manager.Spawn(kDrift, &a);
    manager.Spawn(kBeam, &b);
    manager.Spawn(kDrift, &c);
    manager.Spawn(kInert, &c);
    manager.Update();  // the beam's head leaves its start

    manager.Draw(&screen, 1);
    ASSERT_EQ(screen.sprites.size(), 2u);  // the drifts, in order; the inert draws nothing
    EXPECT_LT(screen.sprites[0].destination.x, screen.sprites[1].destination.x);
    // Three pairs for two sprites: acquiring the screen does not depend on a sprite being drawn.
    EXPECT_EQ(screen.acquires, 3);
    EXPECT_EQ(screen.unacquires, 3);

    // The screen keeps adding to its list, so without the reset the drifts would still be counted
    // in layer 0.
    screen.Reset();
    manager.Draw(&screen, 0);
    ASSERT_FALSE(screen.sprites.empty());
    for (const SpriteCall& s : screen.sprites) EXPECT_EQ(s.destination.x, 30);
}

// Load also removes the live effects. A drift, for one, works from a table its factory holds, so
// it could not outlive the factories that are replaced.
TEST_F(EffectManagerTest, ASecondLoadReplacesTheFactories) {
    manager.Load();
    EffectParams p = At(0, 0);
    manager.Spawn(kInert, &p);
    manager.Load();
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_EQ(manager.FactoryCount(), 5);
}

TEST_F(EffectManagerTest, RefusesACatalogueBeyondTheFactorySlots) {
    // One row more than there are slots. No table named "x" is stored, which does not matter
    // because Load does not open kind tables.
    std::vector<std::pair<int, std::string>> rows(EffectManager::kMaxFactories + 1, {2, "x"});
    resources.Add("e-data/effect", CatalogueWriter(rows));
    try {
        manager.Load();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Invalid data (e-data/effect)");
    }
    EXPECT_EQ(resources.acquired, 0);

    rows.pop_back();  // exactly the slots: accepted
    resources.Add("e-data/effect", CatalogueWriter(rows));
    manager.Load();
    EXPECT_EQ(manager.FactoryCount(), EffectManager::kMaxFactories);
}

TEST_F(EffectManagerTest, RefusesARowCountTheCatalogueCannotHold) {
    DataWriter w(DataForm::Binary);
    w.U16(600);  // rows announced, two given
    w.U16(0);
    w.String("a");
    w.U16(2);
    w.String("b");
    // The text catalogue from SetUp is stored under its own extension, so adding the binary one
    // would not replace it.
    resources.files.erase("e-data/effect.txt");
    resources.Add("e-data/effect", w);
    try {
        manager.Load();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Invalid data (e-data/effect)");
    }
    EXPECT_EQ(resources.acquired, 0);
}

// The error reaches the caller unchanged and names the path with its extension, unlike the invalid
// data errors, which give the bare name.
TEST_F(EffectManagerTest, AMissingCatalogueIsTheReadersError) {
    resources.files.clear();
    try {
        manager.Load();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "File not found (e-data/effect.bin)");
    }
}

// Load succeeds because it does not open the table; the spawn is the first to need it. The throw
// leaves no half-made effect in the list, and other rows still spawn.
TEST_F(EffectManagerTest, AMissingKindTableFailsItsSpawnOnly) {
    resources.files.erase("e-data/drift.bin");
    manager.Load();
    EffectParams p = At(0, 0);
    EXPECT_THROW(manager.Spawn(kDrift, &p), Error);
    EXPECT_EQ(manager.Count(), 0);
    manager.Spawn(kInert, &p);
    EXPECT_EQ(manager.Count(), 1);
}

}  // namespace
