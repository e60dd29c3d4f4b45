// A small battle for the ability effects: eight real avatars on flat ground
// (teams i % 2, hp 1 and mana 0 so that gains show), a seeded battle
// generator and, once started, a turn order; installed as g_engine. What an
// effect did is read back from the avatars as lines ("hp 1 +40": what,
// combatant, change or new value).
#ifndef ZARKEL_TESTS_ABILITIES_ABILITY_BATTLE_H
#define ZARKEL_TESTS_ABILITIES_ABILITY_BATTLE_H

#include <string>
#include <vector>

#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine.h"
#include "game/battle/turn_queue.h"
#include "game/data/battle_setup.h"
#include "game/world/terrain.h"
#include "library/random_generator.h"
#include "support/ground.h"

class AbilityBattle {
public:
    AbilityBattle() : previousEngine(g_engine) {
        FillGround(terrain, 400, 200, [](int) { return 150; });
        engine.terrain = &terrain;
        engine.battleRandom = &random;
        engine.avatars = &list;
        g_engine = &engine;
        for (int i = 0; i < 8; i++) {
            AvatarProfile& p = profiles[i];
            p = AvatarProfile{};
            p.team = i % 2;
            p.maxHp = 300;
            p.maxMana = 120;
            p.attack = 60;
            p.defence = 55;
            p.movePoints = 130;
            p.turnDelay = 600;
            p.manaRegen = 12;
            for (int32& id : p.skills) id = -1;
            for (int32& id : p.items) id = -1;
        }
        Build();
    }
    ~AbilityBattle() {
        engine.terrain = nullptr;
        engine.battleRandom = nullptr;
        engine.avatars = nullptr;
        engine.Release();
        g_engine = previousEngine;
    }
    AbilityBattle(const AbilityBattle&) = delete;
    AbilityBattle& operator=(const AbilityBattle&) = delete;

    // Makes the avatars again from `profiles` (after a test changed them).
    void Build() {
        CombatantList setup{};
        setup.count = 8;
        for (int i = 0; i < 8; i++) {
            setup.entries[i].x = 20 + 40 * i;
            setup.entries[i].profile = profiles[i];
        }
        list.Create(&setup);
        for (int i = 0; i < 8; i++) {
            At(i)->hp = 1;
            At(i)->mana = 0;
        }
        Changes();
    }
    // A turn order holding `order` (front first); the others have fallen.
    void StartBattle(const std::vector<int>& order) {
        TurnQueueSetup setup{};
        for (size_t k = 0; k < order.size(); k++) setup.ids[k] = order[k];
        for (int i = 0; i < 8; i++) setup.teams[i] = profiles[i].team;
        setup.count = static_cast<int>(order.size());
        setup.trackedSlot = -1;
        engine.turnQueue = new TurnQueue();
        engine.turnQueue->Init(&setup);
    }

    Avatar* At(int i) { return list.Get(i); }

    // What changed on the avatars since the last call, by combatant: "hp i
    // +n", "mana i +n", "buff i slot amount turns", "status i k turns".
    std::vector<std::string> Changes() {
        std::vector<std::string> lines;
        for (int i = 0; i < 8; i++) {
            const Avatar* a = At(i);
            Snapshot& s = last[i];
            auto n = [](int v) { return std::to_string(v); };
            if (a->hp != s.hp) lines.push_back("hp " + n(i) + " +" + n(a->hp - s.hp));
            if (a->mana != s.mana) lines.push_back("mana " + n(i) + " +" + n(a->mana - s.mana));
            for (int k = 0; k < kBuffCount; k++) {
                if (a->buffAmounts[k] != s.buffAmounts[k] || a->buffTurns[k] != s.buffTurns[k]) {
                    lines.push_back("buff " + n(i) + " " + n(k) + " " + n(a->buffAmounts[k]) + " " +
                                    n(a->buffTurns[k]));
                }
            }
            for (int k = 0; k < kStatusCount; k++) {
                if (a->statusTurns[k] != s.statusTurns[k]) {
                    lines.push_back("status " + n(i) + " " + n(k) + " " + n(a->statusTurns[k]));
                }
            }
            s.hp = a->hp;
            s.mana = a->mana;
            for (int k = 0; k < kBuffCount; k++) {
                s.buffAmounts[k] = a->buffAmounts[k];
                s.buffTurns[k] = a->buffTurns[k];
            }
            for (int k = 0; k < kStatusCount; k++) s.statusTurns[k] = a->statusTurns[k];
        }
        return lines;
    }

    AvatarProfile profiles[8];
    Engine engine;
    Terrain terrain;
    AvatarList list;
    LcgRandomGenerator random;

private:
    struct Snapshot {
        int hp = 0, mana = 0;
        int buffAmounts[kBuffCount] = {}, buffTurns[kBuffCount] = {};
        int statusTurns[kStatusCount] = {};
    };
    Snapshot last[8];
    Engine* previousEngine;
};

#endif
