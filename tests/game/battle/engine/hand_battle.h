// A battle built by hand in memory on the Engine's real members: a terrain
// mask with flat ground (and a wall at its left end), the avatar list, the
// turn order, the battle generator, a bullet manager and the controller
// list, all owned by the Engine, which is installed as g_engine; abilities
// come from an in-memory table. The members that read stage files (weather,
// stage script, obstacles, effects, pillars) stay null unless a test adds
// one. The shots the combatants fire are read back from the battle: one shot
// each time the current avatar enters its attack.
#ifndef ZARKEL_TESTS_ENGINE_HAND_BATTLE_H
#define ZARKEL_TESTS_ENGINE_HAND_BATTLE_H

#include <gtest/gtest.h>

#include <vector>

#include "game/ai/ai.h"
#include "game/ai/ai_list.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine.h"
#include "game/battle/turn_queue.h"
#include "game/bullets/bullet_manager.h"
#include "game/data/battle_setup.h"
#include "game/world/terrain.h"
#include "library/random_generator.h"
#include "support/ability_table.h"
#include "support/battle_tables.h"
#include "support/ground.h"
#include "support/memory_resources.h"

struct FireCall {
    int power, angle, delay;
};

class HandBattle : public ::testing::Test {
protected:
    static constexpr int kWallEnd = 50;    // columns 0..49 are solid to the top
    static constexpr int kBulletRows = 8;  // definitions LoadBullets gives

    void SetUp() override {
        previousEngine = g_engine;
        g_engine = &engine;
        for (int i = 0; i < Engine::kMaxCombatants; i++) {
            CombatantSetup& s = list.entries[i];
            s = CombatantSetup{};
            s.x = 100 + 200 * i;
            s.facesRight = 1;
            s.profile.team = i % 2;
            s.profile.maxHp = 100;
            s.profile.turnDelay = 100;
            s.profile.movePoints = 40;
            s.profile.aimRange = 3;
            for (int32& id : s.profile.skills) id = -1;
            for (int32& id : s.profile.items) id = -1;
        }
    }
    void TearDown() override {
        engine.Release();
        g_engine = previousEngine;
    }

    // Makes the members and sets the fields as a battle start does, with
    // combatants 0..count-1 of `list` standing on the ground; the first
    // combatant is tracked by the turn order. aiKinds[k] > 0 gives
    // combatant k the controller of kind aiKinds[k] - 1.
    void Start(int count = 2, std::vector<int> aiKinds = {}) {
        engine.Release();
        engine.terrain = new Terrain();
        int ground = Ground();
        FillGround(*engine.terrain, width, height, [ground](int x) { return x < kWallEnd ? 0 : ground; });
        engine.worldWidth = width;
        engine.worldHeight = height;
        engine.battleRandom = new LcgRandomGenerator();
        engine.bullets = new BulletManager();
        engine.controllerList = new AiList();
        engine.avatars = new AvatarList();
        list.count = count;
        engine.avatars->Create(&list);
        engine.avatars->SetWorldSize(width, height);
        TurnQueueSetup order{};
        for (int i = 0; i < Engine::kMaxCombatants; i++) order.ids[i] = i;
        for (int i = 0; i < count; i++) order.teams[i] = list.entries[i].profile.team;
        order.count = count;
        order.trackedSlot = 0;
        engine.turnQueue = new TurnQueue();
        engine.turnQueue->Init(&order);
        for (int k = 0; k < count && k < static_cast<int>(aiKinds.size()); k++) {
            if (aiKinds[k] <= 0) continue;
            AiController* c = CreateAi(aiKinds[k] - 1, k);
            if (!c) continue;
            c->Attach(At(k));
            engine.controllerList->Add(c);
            engine.controllers[k] = c;
        }
        engine.turnState = WaitReadyGo;
        engine.currentIndex = 0;
        engine.cameraTargetX = engine.cameraTargetY = -1;
        engine.turnClock = -1;
        engine.chosenAbilityId = -1;
        engine.nextShotBulletId = -1;
        engine.running = 1;
        engine.ownList = 1;
        engine.SetViewSize(800, 600);
        wasAttacking = false;
        fires.clear();
    }

    // Loads the bullet manager from a catalogue in memory: definitions 0 (the
    // plain shot) to 7 are still bullets; definition d has element state
    // d + 1 and power 10 (d + 1). With one hit a bullet lands where it is
    // made; with the default it stays in flight until cleared.
    void LoadBullets(int maxHits = 30000) {
        BulletCatalogues cat;
        for (int row = 0; row < kBulletRows; row++)
            cat.definitions.push_back({0, 0, 0, 0, row + 1, 10 * (row + 1), maxHits, -1, -1});
        MemoryResources archive;
        cat.WriteTo(archive.files);
        ResourceManager* previous = g_resourceManager;
        g_resourceManager = &archive;
        engine.bullets->Load();
        g_resourceManager = previous;
    }

    Avatar* At(int i) { return engine.avatars->Get(i); }
    Avatar* Current() { return At(engine.currentIndex); }

    // One main-loop pass as the application makes it; notes a shot when the
    // current avatar has begun an attack.
    void Frame(int h = 0, int v = 0, int fire = 0) {
        engine.Update(h, v, fire);
        engine.UpdateCamera(0);
        NoteShot();
    }
    void NoteShot() {
        Avatar* a = Current();
        bool attacking = a && a->GetCurrentState() == kAvatarAttack;
        if (attacking && !wasAttacking) {
            Angle angle = a->facing.RotateByFacing(engine.storedAngle);
            fires.push_back({engine.storedPower, angle.value, engine.endOfTurnDelay});
        }
        wasAttacking = attacking;
    }
    // Frames until the turn state is `state`; false when it does not come.
    bool RunUntil(int state, int limit = 1000) {
        for (int i = 0; i < limit; i++) {
            if (engine.turnState == state) return true;
            Frame();
        }
        return engine.turnState == state;
    }

    // The first solid row; the avatars stand on the row above.
    int Ground() const { return height - 200; }

    int width = 3000, height = 1200;  // the world, set before Start
    Engine engine;
    CombatantList list{};  // the combatants Start makes
    AbilityTable abilities;
    std::vector<FireCall> fires;

private:
    Engine* previousEngine = nullptr;
    bool wasAttacking = false;
};

#endif
