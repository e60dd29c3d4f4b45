// A shot whose movement has no vertical pull (gravity / 4 rounds to 0) flies
// level for ever unless the sides of the world bound it; with pull, only the
// vertical range does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bullets/bullet.h"
#include "game/bullets/bullet_manager.h"
#include "support/battle_stage.h"

namespace {

TableValue U16(int v) { return TableValue::Number(TableSlot::U16, v); }

// One bullet definition: no sprite, trail or processor, the movement of
// `kind` with wind factor 0 and `gravity`.
void AddBulletTables(BattleStage& stage, int kind, int gravity) {
    BulletCatalogues cat;
    cat.movements = {{kind, "e-data/level_move"}};
    cat.definitions = {{0, 0, 0, 0, 0, 0, 1, -1, -1}};
    stage.AddBullets(cat);
    stage.AddTable("e-data/level_move", {U16(0), U16(static_cast<uint16_t>(gravity))});
}

struct LevelCase {
    const char* what;
    int kind, gravity, x, vx;
    bool bounded;  // gone soon after flying out beyond a side
};

TEST(LevelFlight, ShotWithoutPullEndsBeyondTheSideOfTheWorld) {
    const LevelCase cases[] = {
        {"ballistic, no gravity, to the right", 1, 0, 200, 8 * 256, true},
        {"ballistic, gravity 3, to the left", 1, 3, 200, -8 * 256, true},
        {"ballistic, gravity -3, to the right", 1, -3, 200, 8 * 256, true},
        {"apex, no gravity", 3, 0, 200, 8 * 256, true},
        {"ballistic, gravity 4 still pulls", 1, 4, 200, 8 * 256, false},
        {"no gravity, flying back in from beyond the side", 1, 0, -150, 8 * 256, false},
    };
    for (const LevelCase& c : cases) {
        BattleStage stage(400, 300);
        stage.AddAvatar(100);
        stage.AddAvatar(300, 1, false);
        AddBulletTables(stage, c.kind, c.gravity);
        stage.Start();
        BulletManager* bullets = stage.engine.bullets;
        // Level at y = 20, high above the ground and the combatants. From
        // x = 200 the side plus the margin lies 264 pixels away: out on frame 34.
        ASSERT_NE(bullets->CreateBullet(stage.Avatar(0), 0, c.x, 20, c.vx, 0), nullptr) << c.what;
        for (int frame = 1; frame <= 32; ++frame) bullets->UpdateAll();
        EXPECT_EQ(bullets->Count(), 1) << c.what << ": still within the sides";
        for (int frame = 33; frame <= 40; ++frame) bullets->UpdateAll();
        EXPECT_EQ(bullets->Count(), c.bounded ? 0 : 1) << c.what;
    }
}

}  // namespace
