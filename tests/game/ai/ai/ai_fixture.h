// Fixtures of the computer-opponent tests: a battle started on the stage
// fixture (flat ground unless a test reshapes the mask), whose avatar list,
// controller list, turn order and battle generator the tests use: Place()
// puts the combatants in the list and in the turn order (combatant 0 at the
// front). The controllers walk and fire through the Engine's own operations;
// the shot the Engine was told to fire is read back from it.
#ifndef ZARKEL_TESTS_AI_FIXTURE_H
#define ZARKEL_TESTS_AI_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/ai/ai.h"
#include "game/ai/ai_list.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine.h"
#include "game/battle/turn_queue.h"
#include "game/world/terrain.h"
#include "library/random_generator.h"
#include "support/battle_stage.h"

struct FiredShot {
    int power, angle, delay;
};

struct Combatant {
    int x;
    int team;
    int aimRange = 90;
    const char* name = "Tester";
    bool facesRight = true;
    int climbAngle = 60;
};

class AiTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 600;
    static constexpr int kGround = 400;  // top solid row of flat ground; avatars stand on 399

    AiTest();

    void SetUp() override;
    void TearDown() override;

    // Column x is solid from top(x) down (top(x) >= kHeight: an empty column).
    void SetGround(const std::function<int(int)>& top);
    // The battle's avatars, placed on the ground, launching from their feet.
    void Place(const std::vector<Combatant>& combatants);
    void Seed(uint64 state);
    // Whether the Engine was told to fire this turn (its turn state says so).
    bool Fired() const { return engine.turnState == ShotInProgress; }
    // The shot it was told to fire: the power, the angle in world degrees
    // (the stored angle is relative to the shooter's facing) and the delay.
    FiredShot Shot() const;
    // Runs the controller and updates the avatars, once per frame, until
    // `done` holds (at most `limit` frames); the frames taken, -1 if never.
    int RunUntil(AiController& c, const std::function<bool()>& done, int limit = 400);

    BattleStage stage;
    // The battle's own members.
    Engine& engine;
    Terrain& terrain;
    AvatarList& list;
    AiList& aiList;
    TurnQueue& queue;
    LcgRandomGenerator& random;
};

#endif
