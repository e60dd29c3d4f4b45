// A two-combatant battle on the recording members, stopped in the first
// combatant's HumanControl with its skill and item slots filled by the test.
#ifndef ZARKEL_TESTS_FIRING_FIRING_FIXTURE_H
#define ZARKEL_TESTS_FIRING_FIRING_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "firing/firing_fakes.h"
#include "game/engine.h"
#include "library/error.h"

class FiringBattle : public ::testing::Test {
protected:
    void SetUp() override {
        setup.ownList = 1;
        setup.count = 2;
        setup.combatants[0].profile.team = 0;
        setup.combatants[1].profile.team = 1;
        engine.StartBattle(&setup);
        engine.turnState = HumanControl;
        engine.currentIndex = 0;
        members.log.clear();
    }
    FakeAvatar& Avatar0() { return members.avatars[0]; }
    // Ability `id` of `type` in skill slot `slot` of combatant 0.
    void GiveSkill(int slot, int id, int type, int cost = 0, int extra = 0) {
        Avatar0().profile.skills[slot] = id;
        members.abilityType[id] = type;
        members.abilityCost[id] = cost;
        members.abilityExtra[id] = extra;
    }
    void GiveItem(int slot, int id, int type, int extra = 0) {
        Avatar0().profile.items[slot] = id;
        members.abilityType[id] = type;
        members.abilityExtra[id] = extra;
    }
    template <typename F>
    static std::string ErrorOf(F body, int* line = nullptr) {
        try {
            body();
        } catch (const Error& e) {
            if (line) *line = e.Line();
            return e.Message();
        }
        return "";
    }

    FiringMembers members;
    Engine engine;
    BattleSetup setup{};
};

#endif
