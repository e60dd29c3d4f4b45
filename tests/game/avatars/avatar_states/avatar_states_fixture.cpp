/*
 * Starts a battle with one bullet definition, one ability and no combatants, then builds avatars
 * on it on request and steps them a frame at a time. The avatars belong to the fixture, and the
 * pointers handed out last until the list is cleared. A second generator continues the battle's
 * random sequence, so a test can predict a draw by making the same one after it.
 */
#include "game/avatars/avatar_states/avatar_states_fixture.h"

#include <cstring>

#include "support/ground.h"

void AvatarBattleTest::SetUp() {
    stage.SetGround([](int) { return kGround; });
    BulletCatalogues shots;
    shots.definitions = {{0, 0, 0, 0, 0, 10, 1, -1, -1}};
    stage.AddBullets(shots);
    stage.AddAbilities({{kAbilityCast, 1, 1, 0, kManaGift, 0, 0, 0}});
    stage.Start();
    engine.chosenAbilityId = 0;
    engine.controllerList->Add(&listener);
    void* from = nullptr;
    void* to = nullptr;
    // Copied after Start, so that draws made while starting are already behind both generators.
    int bytes = engine.battleRandom->GetState(&from);
    reference.GetState(&to);
    std::memcpy(to, from, static_cast<size_t>(bytes));
}

void AvatarBattleTest::TearDown() { made.clear(); }

void AvatarBattleTest::SetGround(const std::function<int(int)>& top) {
    FillGround(*engine.terrain, kWidth, kHeight, top);
    engine.terrain->originX = engine.terrain->originY = 0;
}

CombatantSetup AvatarBattleTest::Setup(int x, int y, bool facesRight, int team) {
    return BattleStage::PlainCombatant(x, y, facesRight, team);
}

Avatar* AvatarBattleTest::Make(int x, int y, bool facesRight, int team) {
    CombatantSetup s = Setup(x, y, facesRight, team);
    made.push_back(std::make_unique<Avatar>());
    // The avatar's number is its place in the list, from 0.
    made.back()->Init(static_cast<int>(made.size()) - 1, &s);
    return made.back().get();
}

int AvatarBattleTest::UpdateUntil(Avatar* avatar, int state, int limit) {
    for (int n = 1; n <= limit; ++n) {
        avatar->Update();
        if (avatar->GetCurrentState() == state) return n;
    }
    // Not reached within the limit.
    return -1;
}

std::vector<Avatar*> AvatarBattleTest::Shots() const {
    std::vector<Avatar*> owners;
    for (int i = 0; i < engine.bullets->Count(); ++i) owners.push_back(engine.bullets->Get(i)->owner);
    return owners;
}
