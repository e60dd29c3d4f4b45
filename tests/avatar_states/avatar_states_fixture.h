// Fixtures of the avatar state tests: a battle Engine installed as g_engine
// with a hand-made terrain mask and a battle random generator, recording
// engine bindings and computer-opponent hooks, and avatars built on them
// without sprites (every animation wraps on each update).
#ifndef ZARKEL_TESTS_AVATAR_STATES_FIXTURE_H
#define ZARKEL_TESTS_AVATAR_STATES_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/avatar.h"
#include "game/avatar_list.h"
#include "game/engine.h"
#include "game/terrain.h"
#include "library/random_generator.h"
#include "support/ability_table.h"

struct RecordedEvent {
    int type, a, b;
};

class RecordingHooks : public AvatarAiHooks {
public:
    void Broadcast(int type, int a, int b) override { events.push_back({type, a, b}); }
    void OnHit(AiController* c, Avatar* attacker, int damage) override { hits.push_back({c, attacker, damage}); }
    void OnShotHitAvatar(AiController* c, Avatar* hit) override { shotHits.push_back({c, hit}); }
    struct Hit {
        AiController* controller;
        Avatar* attacker;
        int damage;
    };
    struct ShotHit {
        AiController* controller;
        Avatar* hit;
    };
    std::vector<RecordedEvent> events;
    std::vector<Hit> hits;
    std::vector<ShotHit> shotHits;
};

class AvatarBattleTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 200;
    static constexpr int kGround = 150;  // top solid row of level ground

    void SetUp() override;
    void TearDown() override;

    // The mask kWidth x kHeight: column x is solid from top(x) down
    // (top(x) >= kHeight: an empty column).
    void SetGround(const std::function<int(int)>& top);
    // An avatar of the list at (x, y) with a plain profile.
    Avatar* Make(int x, int y, bool facesRight = true, int team = 0);
    static CombatantSetup Setup(int x, int y, bool facesRight = true, int team = 0);
    // Updates until the avatar's public state is `state` (at most `limit`
    // frames); the number of updates, -1 when it never got there.
    static int UpdateUntil(Avatar* avatar, int state, int limit = 400);

    Engine engine;
    Terrain terrain;
    LcgRandomGenerator random;
    LcgRandomGenerator reference;  // the same sequence, for expected draws
    // Records the abilities applied; a cast applies the engine's chosen
    // ability, row kCastAbility.
    AbilityTable members;
    static constexpr int kCastAbility = 31;
    // Shots fired since the last ClearShots: each one takes one from the
    // engine's volley count.
    int Shots() const { return -engine.volleyShotsLeft; }
    void ClearShots() { engine.volleyShotsLeft = 0; }
    RecordingHooks hooks;
    std::vector<std::unique_ptr<Avatar>> made;

private:
    Engine* previousEngine = nullptr;
};

#endif
