// Spawn processor data is read and checked with the bullet tables, so a rain
// that could never make its children stops the battle's start, not a shot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bullets/bullet_manager.h"
#include "game/bullets/bullet_processors.h"
#include "library/error.h"
#include "support/battle_tables.h"
#include "support/temp_archive.h"

namespace {

TableValue U16(int v) { return TableValue::Number(TableSlot::U16, v); }

// The numbers follow the table's order after its first two values. For mode 1, `b` is the least
// count.
struct SpawnCase {
    const char* what;
    int mode, a, b, entries;
    bool refused;
};

TEST(SpawnData, RefusedWhenTheBulletTablesLoad) {
    // The rain rows pin the bound: a least count of 3 is refused with 3 entries and accepted with
    // 5, while a least count of 0 needs none.
    const SpawnCase cases[] = {
        {"rain with as many entries as its least count", 1, 50, 3, 3, true},
        {"rain with fewer entries", 1, 50, 3, 1, true},
        {"rain without scatter", 1, 0, 1, 3, true},
        {"rain that can draw its count", 1, 50, 3, 5, false},
        {"rain with least count 0 (makes nothing)", 1, 0, 0, 0, false},
        {"pillar without an entry", 2, 3, 0, 0, true},
        {"obstacle with its entry", 3, 0, 0, 1, false},
        {"sub-bullets without entries", 0, 0, 0, 0, false},
    };
    for (const SpawnCase& c : cases) {
        TempArchive archive;
        BulletCatalogues cat;
        cat.processors = {{0, "-"}, {3, "e-data/spawn"}};
        cat.definitions = {{0, 0, 0, 1, 0, 0, 1, -1, -1}};
        cat.WriteTo(archive.files);
        std::vector<TableValue> spawn = {U16(0), U16(0), U16(c.mode), U16(c.a), U16(c.b), U16(c.entries)};
        // One value per declared entry keeps the table complete, so a refusal comes from the rule
        // and not from a short table. Five entries give 6 + 5 + 1 = 12 values.
        for (int i = 0; i < c.entries; ++i) spawn.push_back(U16(0));
        spawn.push_back(U16(0));  // no effects
        archive.AddTable("e-data/spawn", spawn);
        archive.Install();
        BulletManager manager;
        std::string error;
        try {
            manager.Load();
        } catch (const Error& e) {
            error = e.Message();
        }
        // The text stays empty unless Load throws, so one comparison covers both outcomes.
        EXPECT_EQ(error, c.refused ? "Invalid data (e-data/spawn)" : "") << c.what;
        if (c.refused) continue;
        // The spawn file is the second processor row, hence index 1. No bullet has been created,
        // so these fields can only come from Load.
        auto* f = static_cast<SpawnProcessorFactory*>(manager.processorFactories[1]);
        EXPECT_EQ(f->mode, c.mode) << c.what << ": read with the tables";
        EXPECT_EQ(f->entries.count, c.entries) << c.what;
    }
}

}  // namespace
