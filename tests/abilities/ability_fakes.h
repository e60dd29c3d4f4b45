// Recording avatars for the ability effects: each avatar is a plain record,
// every avatar operation is written to a log as one line ("RestoreHp 1 150":
// operation, combatant, values), and a small battle (engine with a turn
// order) can be set up around them.
#ifndef ZARKEL_TESTS_ABILITIES_ABILITY_FAKES_H
#define ZARKEL_TESTS_ABILITIES_ABILITY_FAKES_H

#include <string>
#include <vector>

#include "game/engine.h"
#include "game/engine_members.h"
#include "game/turn_queue.h"

class AbilityFakes : public EngineMembers {
public:
    AbilityFakes();
    ~AbilityFakes() override;

    // An engine whose turn order holds combatants `order` (front first) and
    // whose avatar list holds all eight records; installed as g_engine.
    void StartBattle(const std::vector<int>& order);

    Avatar* At(int i) { return reinterpret_cast<Avatar*>(&profiles[i]); }
    int IndexOf(Avatar* a) const;

    const AvatarProfile* AvatarProfileOf(Avatar* a) override;
    Avatar* AvatarListGet(AvatarList*, int i) override;
    void AvatarRestoreHp(Avatar* a, int v) override;
    void AvatarRestoreMana(Avatar* a, int v) override;
    void AvatarSetBuff(Avatar* a, int kind, int value, int turns) override;
    void AvatarSetStatus(Avatar* a, int status, int chance, int turns) override;

    std::vector<std::string> log;
    AvatarProfile profiles[8];
    Engine engine;

private:
    EngineMembers* previousMembers;
    Engine* previousEngine;
    char listToken = 0;
};

#endif
