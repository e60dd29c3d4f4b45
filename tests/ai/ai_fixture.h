// Fixtures of the computer-opponent tests: a battle Engine installed as
// g_engine on a hand-made terrain mask (flat ground unless a test reshapes
// it), a real avatar list and turn order, and a seeded battle generator. The
// controller's steps and its shot are read back from the Engine.
#ifndef ZARKEL_TESTS_AI_FIXTURE_H
#define ZARKEL_TESTS_AI_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/ai.h"
#include "game/ai_list.h"
#include "game/avatar.h"
#include "game/avatar_list.h"
#include "game/engine.h"
#include "game/terrain.h"
#include "game/turn_queue.h"
#include "library/random_generator.h"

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

    void SetUp() override;
    void TearDown() override;

    // Column x is solid from top(x) down (top(x) >= kHeight: an empty column).
    void SetGround(const std::function<int(int)>& top);
    // The battle's avatars, placed on the ground, launching from their feet.
    void Place(const std::vector<Combatant>& combatants);
    void Seed(uint64 state);
    // Runs the controller and updates the avatars, once per frame, until
    // `done` holds (at most `limit` frames); the frames taken, -1 if never.
    int RunUntil(AiController& c, const std::function<bool()>& done, int limit = 400);

    Engine engine;
    Terrain terrain;
    AvatarList list;
    AiList aiList;
    LcgRandomGenerator random;
    TurnQueue queue;  // the placed avatars, combatant 0 in front

    static constexpr int kMoveBudget = 100;
    // Walking steps taken since SetUp or ResetSteps: each costs 5 of the
    // move budget on plain ground.
    int Steps() const { return (kMoveBudget - engine.moveBudget) / 5; }
    void ResetSteps() { engine.moveBudget = kMoveBudget; }
    // The shot fired since SetUp, read back from the Engine: its power, its
    // angle from the shooter's facing made absolute again, and its delay.
    std::vector<FiredShot> Fires() const;

private:
    Engine* previousEngine = nullptr;
};

#endif
