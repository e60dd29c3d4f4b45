// Fixtures of the avatar state tests: a battle Engine installed as g_engine
// with a hand-made terrain mask and a battle random generator, the battle's
// own controller list (a listening controller in it), a bullet manager whose
// definition 0 is a plain shot, an ability catalogue, and avatars built on
// them without sprites (every animation wraps on each update).
#ifndef ZARKEL_TESTS_AVATAR_STATES_FIXTURE_H
#define ZARKEL_TESTS_AVATAR_STATES_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ability_manager.h"
#include "game/ai.h"
#include "game/ai_list.h"
#include "game/avatar.h"
#include "game/avatar_list.h"
#include "game/bullet_manager.h"
#include "game/engine.h"
#include "game/terrain.h"
#include "library/random_generator.h"
#include "support/memory_resources.h"

struct RecordedEvent {
    int type, a, b;
};

// A computer controller that decides nothing and keeps what the avatars
// tell it: the hits its avatar takes, the avatars its shots hit, and (from
// its event ring) what the battle's controller list broadcast.
class ListeningController : public AiController {
public:
    ListeningController() : AiController(0) {}
    void DecideMove() override {}
    void OnHit(Avatar* attacker, int damage) override { hits.push_back({attacker, damage}); }
    void OnShotHitAvatar(Avatar* hit) override { shotHits.push_back(hit); }
    // The broadcast events, oldest first.
    std::vector<RecordedEvent> Events() const {
        std::vector<RecordedEvent> events;
        for (int i = ringRead; i != ringWrite; i = (i + 1) % kRingSize)
            events.push_back({ring[i].type, ring[i].a, ring[i].b});
        return events;
    }
    struct Hit {
        Avatar* attacker;
        int damage;
    };
    std::vector<Hit> hits;
    std::vector<Avatar*> shotHits;
};

class AvatarBattleTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 200;
    static constexpr int kGround = 150;  // top solid row of level ground
    // Ability 0 of the catalogue: a cast that gives its target kManaGift mana.
    static constexpr int kManaGift = 7;

    void SetUp() override;
    void TearDown() override;

    // The mask kWidth x kHeight: column x is solid from top(x) down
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
    std::vector<RecordedEvent> Events() const { return listener.Events(); }

    Engine engine;
    Terrain terrain;
    LcgRandomGenerator random;
    LcgRandomGenerator reference;  // the same sequence, for expected draws
    MemoryResources archive;
    BulletManager bullets;
    AbilityManager abilities;
    AiList controllers;
    ListeningController listener;  // in the battle's controller list
    std::vector<std::unique_ptr<Avatar>> made;

private:
    Engine* previousEngine = nullptr;
    ResourceManager* previousArchive = nullptr;
    AbilityManager* previousAbilities = nullptr;
};

#endif
