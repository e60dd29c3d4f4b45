// Fixtures of the computer-opponent tests: a battle Engine installed as
// g_engine on a hand-made terrain mask (flat ground unless a test reshapes
// it), a real avatar list, a seeded battle generator, and engine bindings
// that walk the real avatars and record every shot fired.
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
#include "game/engine_members.h"
#include "game/terrain.h"
#include "library/random_generator.h"

struct FiredShot {
    int power, angle, delay;
};

class AiMembers : public EngineMembers {
public:
    Avatar* AvatarListGet(AvatarList* l, int i) override { return l->Get(i); }
    int AvatarListCount(AvatarList* l) override { return l->Count(); }
    bool AvatarWalkStep(Avatar* a, bool left) override {
        walks.push_back(left);
        return a->WalkStep(left) != 0;
    }
    void AvatarFace(Avatar* a, bool left) override { a->Face(left); }
    int AvatarHasStatus(Avatar* a, int s) override { return a->HasStatus(s) ? 1 : 0; }
    const AvatarProfile* AvatarProfileOf(Avatar* a) override { return &a->profile; }
    void Fire(Engine* e, int power, Angle angle, int delay) override {
        fires.push_back({power, angle.value, delay});
        e->turnState = ShotInProgress;  // as the real shot does
    }
    // The turn machine's view of the avatars and controllers.
    int AvatarX(Avatar* a) override { return a->x; }
    int AvatarY(Avatar* a) override { return a->y; }
    int AvatarGetCurrentState(Avatar* a) override { return a->GetCurrentState(); }
    Angle AvatarFacing(Avatar* a) override { return a->facing; }
    int AvatarGetTurnDelay(Avatar* a) override { return a->GetTurnDelay(); }
    void AiRun(AiController* c) override { c->Run(); }

    std::vector<bool> walks;  // true = a step to the left
    std::vector<FiredShot> fires;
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
    AiMembers members;

    // The bindings installed before the test: the game's own.
    EngineMembers* previousMembers() const { return previousMembers_; }

private:
    EngineMembers* previousMembers_ = nullptr;
    Engine* previousEngine = nullptr;
};

#endif
