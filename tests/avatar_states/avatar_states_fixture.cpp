/*
 * Sets up a battle around a test: SetUp points the globals at the fixture's own engine and hooks,
 * Make adds avatars, UpdateUntil steps one of them, and TearDown puts the previous engine back.
 */
#include "avatar_states/avatar_states_fixture.h"

#include <cstring>

#include "support/ground.h"

void AvatarBattleTest::SetUp() {
    previousEngine = g_engine;
    g_engine = &engine;
    engine.chosenAbilityId = kCastAbility;
    g_avatarAiHooks = &hooks;
    engine.terrain = &terrain;
    engine.battleRandom = &random;
    engine.worldWidth = kWidth;
    engine.worldHeight = kHeight;
    SetGround([](int) { return kGround; });
}

void AvatarBattleTest::TearDown() {
    // The avatars go first, while the engine and its terrain are still installed. The engine's
    // pointers are then cleared because terrain and random are members of the fixture, not the
    // engine's to free.
    made.clear();
    engine.terrain = nullptr;
    engine.battleRandom = nullptr;
    g_avatarAiHooks = nullptr;
    g_engine = previousEngine;
}

void AvatarBattleTest::SetGround(const std::function<int(int)>& top) {
    FillGround(terrain, kWidth, kHeight, top);
    terrain.originX = terrain.originY = 0;
}

CombatantSetup AvatarBattleTest::Setup(int x, int y, bool facesRight, int team) {
    CombatantSetup s;
    std::memset(&s, 0, sizeof s);
    s.x = x;
    s.y = y;
    s.facesRight = facesRight ? 1 : 0;
    std::strcpy(s.profile.name, "Tester");
    s.profile.team = team;
    s.profile.maxHp = 1000;
    s.profile.maxMana = 100;
    s.profile.attack = 100;
    s.profile.defence = 100;
    s.profile.climbAngle = 60;
    for (int32& id : s.profile.skills) id = -1;
    for (int32& id : s.profile.items) id = -1;
    return s;
}

Avatar* AvatarBattleTest::Make(int x, int y, bool facesRight, int team) {
    CombatantSetup s = Setup(x, y, facesRight, team);
    made.push_back(std::make_unique<Avatar>());
    // The index is the position in made, from 0. unique_ptr keeps the returned address valid when
    // the vector grows.
    made.back()->Init(static_cast<int>(made.size()) - 1, &s);
    return made.back().get();
}

int AvatarBattleTest::UpdateUntil(Avatar* avatar, int state, int limit) {
    // The update runs before the check, so an avatar already in the state still takes one update.
    for (int n = 1; n <= limit; ++n) {
        avatar->Update();
        if (avatar->GetCurrentState() == state) return n;
    }
    return -1;
}
