/*
 * Sets up a started battle and drives a computer opponent through it frame by frame. The
 * constructor starts the battle on flat ground, SetUp puts the engine into a computer turn, and
 * Place then fills the avatar list and turn order. A test steps a controller with RunUntil and
 * reads the outcome from the engine's stored shot.
 */
#include "game/ai/ai/ai_fixture.h"

#include <cstring>

#include "game/avatars/avatar_database.h"
#include "support/ground.h"

namespace {

// The stage with its flat ground, its battle started (no combatants yet).
BattleStage& Started(BattleStage& stage, int ground) {
    stage.SetGround([ground](int) { return ground; });
    stage.Start();
    return stage;
}

}  // namespace

// Started runs while engine is being initialised, so the battle has begun before the later
// references are bound to its members. This needs stage declared first and engine second.
AiTest::AiTest()
    : stage(kWidth, kHeight),
      engine(Started(stage, kGround).engine),
      terrain(*engine.terrain),
      list(*engine.avatars),
      aiList(*engine.controllerList),
      queue(*engine.turnQueue),
      random(*engine.battleRandom) {}

void AiTest::SetUp() {
    engine.running = 1;
    engine.moveBudget = 100;
    engine.wind = 0;
    engine.currentIndex = 0;
    engine.turnState = ComputerControl;
    engine.volleySize = 1;
}

void AiTest::TearDown() { list.Clear(); }

void AiTest::SetGround(const std::function<int(int)>& top) {
    FillGround(terrain, kWidth, kHeight, top);
    terrain.originX = terrain.originY = 0;
}

void AiTest::Place(const std::vector<Combatant>& combatants) {
    CombatantList setup;
    std::memset(&setup, 0, sizeof setup);
    setup.count = static_cast<int32>(combatants.size());
    for (size_t i = 0; i < combatants.size(); ++i) {
        CombatantSetup& s = setup.entries[i];
        const Combatant& c = combatants[i];
        s.x = c.x;
        s.y = 0;
        s.facesRight = c.facesRight ? 1 : 0;
        // The zeroed setup keeps the name terminated when strncpy fills all kNameBytes - 1
        // characters.
        std::strncpy(s.profile.name, c.name, AvatarProfile::kNameBytes - 1);
        s.profile.team = c.team;
        s.profile.maxHp = 1000;
        s.profile.movePoints = 100;
        s.profile.climbAngle = c.climbAngle;
        s.profile.aimRange = c.aimRange;
        for (int32& id : s.profile.skills) id = -1;
        for (int32& id : s.profile.items) id = -1;
    }
    list.Create(&setup);
    TurnQueueSetup order;
    std::memset(&order, 0, sizeof order);
    for (size_t i = 0; i < combatants.size(); ++i) {
        // Ids are list indices, which lets Shot pass queue.Front() straight to list.Get.
        order.ids[i] = static_cast<int32>(i);
        order.teams[i] = combatants[i].team;
    }
    order.count = setup.count;
    queue.Init(&order);
    for (int i = 0; i < list.Count(); ++i) {
        list.Get(i)->launchX = AvatarDatabase::kFeetX;  // no launch offset
        list.Get(i)->launchY = AvatarDatabase::kFeetY;
    }
}

// Overwrites the generator's state in place through the pointer GetState hands out.
void AiTest::Seed(uint64 state) {
    void* p = nullptr;
    random.GetState(&p);
    std::memcpy(p, &state, sizeof state);
}

int AiTest::RunUntil(AiController& c, const std::function<bool()>& done, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
        c.Run();
        list.UpdateAll();
        // Tested after the update, so a condition that already holds at the start still costs one
        // frame and returns 1.
        if (done()) return frame;
    }
    return -1;
}

FiredShot AiTest::Shot() const {
    const Avatar* shooter = list.Get(queue.Front());
    int angle = shooter ? shooter->facing.RotateByFacing(engine.storedAngle).value : 0;
    return {engine.storedPower, angle, engine.endOfTurnDelay};
}
