/*
 * Builds the small battle a computer controller acts in and reads back what it did. SetUp wires
 * the fixture's own members into the engine and installs it as g_engine; Place then creates the
 * avatars and their turn order. RunUntil steps controller and avatars together, and Fires
 * translates the shot left in the engine.
 */
#include "ai/ai_fixture.h"

#include <cstring>

#include "game/avatar_database.h"
#include "support/ground.h"

void AiTest::SetUp() {
    previousEngine = g_engine;
    g_engine = &engine;
    engine.terrain = &terrain;
    engine.avatars = &list;
    engine.battleRandom = &random;
    engine.controllerList = &aiList;
    engine.worldWidth = kWidth;
    engine.worldHeight = kHeight;
    engine.running = 1;
    engine.moveBudget = kMoveBudget;
    engine.storedPower = -1;  // no shot yet
    engine.wind = 0;
    engine.currentIndex = 0;
    engine.turnState = ComputerControl;
    SetGround([](int) { return kGround; });
}

void AiTest::TearDown() {
    list.Clear();
    // These point at members of the fixture, not at heap objects, so the engine must not still
    // hold them when it is destroyed.
    engine.terrain = nullptr;
    engine.avatars = nullptr;
    engine.battleRandom = nullptr;
    engine.controllerList = nullptr;
    engine.turnQueue = nullptr;
    g_engine = previousEngine;
}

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
        // The copy stops one byte short and the zeroed setup supplies the terminator, so a long
        // name is cut but still ends.
        std::strncpy(s.profile.name, c.name, AvatarProfile::kNameBytes - 1);
        s.profile.team = c.team;
        s.profile.maxHp = 1000;
        s.profile.movePoints = 100;
        s.profile.climbAngle = c.climbAngle;
        s.profile.aimRange = c.aimRange;
        // An empty slot is -1; the 0 left by memset would count as an id.
        for (int32& id : s.profile.skills) id = -1;
        for (int32& id : s.profile.items) id = -1;
    }
    list.Create(&setup);
    TurnQueueSetup order{};
    for (int i = 0; i < setup.count; ++i) {
        order.ids[i] = i;
        order.teams[i] = setup.entries[i].profile.team;
    }
    order.count = setup.count;
    queue.Init(&order);
    engine.turnQueue = &queue;
    for (int i = 0; i < list.Count(); ++i) {
        list.Get(i)->launchX = AvatarDatabase::kFeetX;  // no launch offset
        list.Get(i)->launchY = AvatarDatabase::kFeetY;
    }
}

void AiTest::Seed(uint64 state) {
    void* p = nullptr;
    random.GetState(&p);
    // Writes through the pointer GetState fills in, which replaces the generator's state in place.
    std::memcpy(p, &state, sizeof state);
}

int AiTest::RunUntil(AiController& c, const std::function<bool()>& done, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
        c.Run();
        list.UpdateAll();
        // The test comes after the step, so a condition that already held still returns 1, not 0.
        if (done()) return frame;
    }
    return -1;
}

std::vector<FiredShot> AiTest::Fires() const {
    if (engine.storedPower == -1) return {};
    const Avatar* shooter = list.Get(engine.currentIndex);
    // The stored angle is relative to the shooter's facing; without a shooter it is returned as
    // stored.
    int angle = shooter ? shooter->facing.RotateByFacing(engine.storedAngle).value : engine.storedAngle;
    return {{engine.storedPower, angle, engine.endOfTurnDelay}};
}
