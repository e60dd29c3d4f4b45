#include "avatar_states/avatar_states_fixture.h"

#include <cstring>

#include "support/battle_tables.h"
#include "support/ground.h"

void AvatarBattleTest::SetUp() {
    previousEngine = g_engine;
    previousArchive = g_resourceManager;
    previousAbilities = g_abilityManager;
    g_engine = &engine;
    g_resourceManager = &archive;
    engine.terrain = &terrain;
    engine.battleRandom = &random;
    engine.worldWidth = kWidth;
    engine.worldHeight = kHeight;
    SetGround([](int) { return kGround; });

    BulletCatalogues shots;
    shots.definitions = {{0, 0, 0, 0, 0, 10, 1, -1, -1}};
    shots.WriteTo(archive.files);
    bullets.Load();
    engine.bullets = &bullets;
    WriteAbilityTables(archive.files, {{kAbilityCast, 1, 1, 0, kManaGift, 0, 0, 0}});
    abilities.Load();
    g_abilityManager = &abilities;
    engine.chosenAbilityId = 0;
    controllers.Add(&listener);
    engine.controllerList = &controllers;
}

void AvatarBattleTest::TearDown() {
    made.clear();
    engine.terrain = nullptr;
    engine.battleRandom = nullptr;
    engine.bullets = nullptr;
    engine.controllerList = nullptr;
    g_abilityManager = previousAbilities;
    g_resourceManager = previousArchive;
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
    made.back()->Init(static_cast<int>(made.size()) - 1, &s);
    return made.back().get();
}

int AvatarBattleTest::UpdateUntil(Avatar* avatar, int state, int limit) {
    for (int n = 1; n <= limit; ++n) {
        avatar->Update();
        if (avatar->GetCurrentState() == state) return n;
    }
    return -1;
}

std::vector<Avatar*> AvatarBattleTest::Shots() const {
    std::vector<Avatar*> owners;
    for (int i = 0; i < bullets.Count(); ++i) owners.push_back(bullets.Get(i)->owner);
    return owners;
}
