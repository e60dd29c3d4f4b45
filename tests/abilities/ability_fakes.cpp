/*
 * Lets ability effects run without real avatars: the constructor installs the object as
 * g_engineMembers, and operations that would change an avatar append a line to log instead. An
 * Avatar pointer here is the address of a profiles entry under a cast, so it may only be passed
 * back to this class and never used as a real Avatar. StartBattle also installs the engine as
 * g_engine, and the destructor puts both former globals back.
 */
#include "abilities/ability_fakes.h"

AbilityFakes::AbilityFakes() : profiles{}, previousMembers(g_engineMembers), previousEngine(g_engine) {
    g_engineMembers = this;
    for (int i = 0; i < 8; i++) {
        AvatarProfile& p = profiles[i];
        p.team = i % 2;
        p.maxHp = 300;
        p.maxMana = 120;
        p.attack = 60;
        p.defence = 55;
        p.movePoints = 130;
        p.turnDelay = 600;
        p.manaRegen = 12;
    }
}

AbilityFakes::~AbilityFakes() {
    // The list pointer is only the address of listToken, so it has to be gone before Release sees
    // the engine.
    engine.avatars = nullptr;
    engine.Release();
    g_engine = previousEngine;
    g_engineMembers = previousMembers;
}

void AbilityFakes::StartBattle(const std::vector<int>& order) {
    TurnQueueSetup setup{};
    for (size_t k = 0; k < order.size(); k++) setup.ids[k] = order[k];
    // Teams are indexed by combatant, not by place in the order, so all eight are filled even when
    // fewer take part.
    for (int i = 0; i < 8; i++) setup.teams[i] = profiles[i].team;
    setup.count = static_cast<int>(order.size());
    setup.trackedSlot = -1;
    engine.turnQueue = new TurnQueue();
    engine.turnQueue->Init(&setup);
    engine.avatars = reinterpret_cast<AvatarList*>(&listToken);
    g_engine = &engine;
}

int AbilityFakes::IndexOf(Avatar* a) const {
    for (int i = 0; i < 8; i++)
        if (a == reinterpret_cast<const Avatar*>(&profiles[i])) return i;
    return -1;
}

const AvatarProfile* AbilityFakes::AvatarProfileOf(Avatar* a) { return reinterpret_cast<const AvatarProfile*>(a); }

Avatar* AbilityFakes::AvatarListGet(AvatarList*, int i) { return i >= 0 && i < 8 ? At(i) : nullptr; }

void AbilityFakes::AvatarRestoreHp(Avatar* a, int v) {
    log.push_back("RestoreHp " + std::to_string(IndexOf(a)) + " " + std::to_string(v));
}

void AbilityFakes::AvatarRestoreMana(Avatar* a, int v) {
    log.push_back("RestoreMana " + std::to_string(IndexOf(a)) + " " + std::to_string(v));
}

void AbilityFakes::AvatarSetBuff(Avatar* a, int kind, int value, int turns) {
    log.push_back("SetBuff " + std::to_string(IndexOf(a)) + " " + std::to_string(kind) + " " + std::to_string(value) +
                  " " + std::to_string(turns));
}

void AbilityFakes::AvatarSetStatus(Avatar* a, int status, int chance, int turns) {
    log.push_back("SetStatus " + std::to_string(IndexOf(a)) + " " + std::to_string(status) + " " +
                  std::to_string(chance) + " " + std::to_string(turns));
}
