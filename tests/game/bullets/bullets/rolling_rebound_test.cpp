// The rolling bullet's rebound height: on every rolling frame that reaches
// the lowest height so far, downhill or flat, it moves a third of the way
// down to it, so a bullet rolling out of a dip climbs back less high.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bullets/bullet.h"
#include "game/bullets/bullet_manager.h"
#include "game/bullets/bullet_movements.h"
#include "support/battle_stage.h"

namespace {

TableValue U16(int v) { return TableValue::Number(TableSlot::U16, v); }

// One bullet definition flying with the rolling movement, no wind or gravity.
void AddRollingBullet(BattleStage& stage) {
    BulletCatalogues cat;
    cat.movements = {{2, "e-data/roll"}};
    cat.definitions = {{0, 0, 0, 0, 0, 0, 1, -1, -1}};
    stage.AddBullets(cat);
    stage.AddTable("e-data/roll", {U16(0), U16(0)});
}

TEST(RollingRebound, FollowsTheLowestHeightOnDownhillFramesToo) {
    BattleStage stage(400, 300);
    // Down to the right from row 150 at x = 0, one row every 4 columns.
    stage.SetGround([](int x) { return 150 + x / 4; });
    stage.AddAvatar(20);
    stage.AddAvatar(380, 1, false);
    AddRollingBullet(stage);
    stage.Start();
    stage.engine.cameraX = stage.engine.cameraY = 0;
    stage.engine.viewWidth = 400;
    stage.engine.viewHeight = 300;

    // Rolling from rest on the surface at x = 100 (free row 174), 2 pixels a frame.
    Bullet* b = stage.engine.bullets->CreateBullet(stage.Avatar(0), 0, 100, 174, 0, 0);
    ASSERT_NE(b, nullptr);
    auto* m = static_cast<RollingMovement*>(b->movement);
    m->rolling = 1;
    m->backwards = 0;
    m->speed = 100;
    m->reboundHeight = m->lowestHeight = m->y;

    int downhill = 0;
    for (int f = 0; f < 20 && m->rolling; ++f) {
        int rebound = m->reboundHeight, lowest = m->lowestHeight;
        ASSERT_EQ(m->Update(b), 0) << "frame " << f;
        if (m->lowestHeight > lowest) {
            ++downhill;
            EXPECT_EQ(m->y, m->lowestHeight) << "frame " << f;
            EXPECT_EQ(m->reboundHeight, rebound + (m->lowestHeight - rebound) / 3) << "frame " << f;
        }
    }
    EXPECT_GE(downhill, 10);
    EXPECT_GT(m->reboundHeight, 174 * 256 + 8 * 256) << "far below the starting height by now";
}

}  // namespace
