// A shot in a battle started on the stage fixture: the Engine's bullets meet
// the battle's avatars, blast them and the ground, and the computer players
// hear of it, each member reached through the Engine.
#include <gtest/gtest.h>

#include "game/ai/ai.h"
#include "game/avatars/avatar.h"
#include "game/bullets/bullet_manager.h"
#include "game/world/terrain.h"
#include "support/battle_stage.h"

namespace {

TEST(BattleShot, FallingShotBlastsTheAvatarItMeetsAndTheGroundBelow) {
    BattleStage stage(400, 300);  // ground from row 250
    stage.AddAvatar(100);
    stage.AddAvatar(300, 1, false);
    stage.SetController(1, 0);
    BulletCatalogues shots;
    shots.movements.push_back({1, "e-data/fall"});          // ballistic: no wind, no gravity
    shots.processors.push_back({1, "e-data/blast"});        // explosion
    shots.definitions = {{0, 1, 0, 1, 0, 100, 1, -1, -1}};  // power 100, one hit
    stage.AddBullets(shots);
    stage.AddTable("e-data/fall", {TableValue::Number(TableSlot::U16, 0), TableValue::Number(TableSlot::U16, 0)});
    // Radii (30, 60) round the head; mode 0; no effects.
    stage.AddTable("e-data/blast", {TableValue::Number(TableSlot::U16, 30), TableValue::Number(TableSlot::U16, 60),
                                    TableValue::Number(TableSlot::U16, 0), TableValue::Number(TableSlot::U16, 0)});
    stage.Start();
    Engine& engine = stage.engine;
    Avatar* shooter = stage.Avatar(0);
    Avatar* target = stage.Avatar(1);
    ASSERT_EQ(target->y, 249);
    ASSERT_NE(engine.controllers[1], nullptr);
    AiController* computer = engine.controllers[1];
    computer->ringRead = computer->ringWrite;

    // Straight down on the target's head (row 249 - 46 = 203), 8 pixels a frame.
    ASSERT_NE(engine.bullets->CreateBullet(shooter, 0, 300, 150, 0, 8 * 256), nullptr);
    int frames = 0;
    while (engine.bullets->Count() > 0 && frames < 50) {
        engine.bullets->UpdateAll();
        ++frames;
    }
    EXPECT_EQ(engine.bullets->Count(), 0);
    EXPECT_LT(target->hp, 1000) << "blasted";
    EXPECT_EQ(shooter->hp, 1000) << "out of reach";
    EXPECT_EQ(computer->hitFlag, 1) << "its controller heard of the hit";
    bool told = false;
    for (int i = computer->ringRead; i != computer->ringWrite; i = (i + 1) % AiController::kRingSize) {
        const AiEvent& e = computer->ring[i];
        told |= e.type == kAiEventAvatarHit && e.a == 0 && e.b == 1;
    }
    EXPECT_TRUE(told) << "the battle's controllers were told who hit whom";
    // The crater round (300, 203) reaches 59 rows down: rows 250..262 of the ground.
    int surface = 0;
    ASSERT_EQ(engine.terrain->FindSurface(300, 100, &surface), 2);
    EXPECT_EQ(surface, 262);
    ASSERT_EQ(engine.terrain->FindSurface(200, 100, &surface), 2);
    EXPECT_EQ(surface, 249) << "beyond the crater";
}

}  // namespace
