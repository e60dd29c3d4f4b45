// The in-memory battle fixture: a real battle starts on it with the
// combatants where they were asked to stand.
#include "support/battle_stage.h"

#include <gtest/gtest.h>

#include "game/ai/ai_list.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/turn_queue.h"
#include "game/world/terrain.h"

TEST(BattleStageFixture, StartsARealBattleWithTheCombatantsWhereAsked) {
    BattleStage stage(400, 300);
    stage.SetGround([](int x) { return x < 200 ? 250 : 220; });
    const int xs[] = {100, 300, 40, 360};
    for (int k = 0; k < 4; ++k) stage.AddAvatar(xs[k], k % 2, k % 2 == 0);
    stage.SetController(3, 0);
    stage.Start();

    ASSERT_EQ(g_engine, &stage.engine);
    ASSERT_NE(stage.engine.terrain, nullptr);
    EXPECT_EQ(stage.engine.worldWidth, 400);
    EXPECT_EQ(stage.engine.worldHeight, 300);
    EXPECT_EQ(stage.engine.avatars->Count(), 4);
    for (int k = 0; k < 4; ++k) {
        ::Avatar* a = stage.Avatar(k);
        EXPECT_EQ(a->x, xs[k]) << k;
        EXPECT_EQ(a->profile.team, k % 2) << k;
        EXPECT_EQ(a->y, xs[k] < 200 ? 249 : 219) << k;  // stands on the free row above the ground
        EXPECT_EQ(a->GetCurrentState(), kAvatarStand) << k;
    }
    int surface = 0;
    EXPECT_EQ(stage.engine.terrain->FindSurface(100, 10, &surface), 2);
    EXPECT_EQ(surface, 249);
    EXPECT_EQ(stage.engine.terrain->FindSurface(300, 10, &surface), 2);
    EXPECT_EQ(surface, 219);
    EXPECT_TRUE(stage.engine.IsComputerControlled(3));
    EXPECT_FALSE(stage.engine.IsComputerControlled(0));
    EXPECT_EQ(stage.engine.turnQueue->liveCount, 4);
    stage.Frames(100);  // the turn machine, the controller and the members run on it
    EXPECT_EQ(stage.engine.avatars->Count(), 4);
}
