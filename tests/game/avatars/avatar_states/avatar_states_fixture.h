// Fixtures of the avatar state tests: a battle started on a small stage
// (level ground; a bullet catalogue whose definition 0 is a plain shot; an
// ability catalogue) with no combatants of its own, a listening controller in
// the battle's controller list, and avatars built on it without sprites
// (every animation wraps on each update).
#ifndef ZARKEL_TESTS_AVATAR_STATES_FIXTURE_H
#define ZARKEL_TESTS_AVATAR_STATES_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ai/ai.h"
#include "game/ai/ai_list.h"
#include "game/avatars/ability_manager.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine.h"
#include "game/bullets/bullet_manager.h"
#include "game/world/terrain.h"
#include "library/random_generator.h"
#include "support/battle_stage.h"
#include "support/listening_controller.h"

struct RecordedEvent {
    int type, a, b;
};

class AvatarBattleTest : public ::testing::Test {
protected:
    AvatarBattleTest() : stage(kWidth, kHeight), engine(stage.engine) {}

    static constexpr int kWidth = 200;
    static constexpr int kHeight = 200;
    static constexpr int kGround = 150;  // top solid row of level ground
    // Ability 0 of the catalogue: a cast that gives its target kManaGift mana.
    static constexpr int kManaGift = 7;

    void SetUp() override;
    void TearDown() override;

    // The battle's mask kWidth x kHeight: column x is solid from top(x) down
    // (top(x) >= kHeight: an empty column).
    void SetGround(const std::function<int(int)>& top);
    // An avatar at (x, y) with a plain profile (not in a list).
    Avatar* Make(int x, int y, bool facesRight = true, int team = 0);
    static CombatantSetup Setup(int x, int y, bool facesRight = true, int team = 0);
    // Updates until the avatar's public state is `state` (at most `limit`
    // frames); the number of updates, -1 when it never got there.
    static int UpdateUntil(Avatar* avatar, int state, int limit = 400);
    // The owners of the live shots, oldest first.
    std::vector<Avatar*> Shots() const;
    // What the battle's controller list broadcast.
    std::vector<RecordedEvent> Events() const {
        std::vector<RecordedEvent> events;
        for (const std::vector<int>& e : listener.Broadcasts()) events.push_back({e[0], e[1], e[2]});
        return events;
    }

    ListeningController listener;  // in the battle's controller list; outlives it
    BattleStage stage;
    Engine& engine;                // the stage's, installed as g_engine
    LcgRandomGenerator reference;  // the battle generator's sequence from here on, for expected draws
    std::vector<std::unique_ptr<Avatar>> made;
};

#endif
