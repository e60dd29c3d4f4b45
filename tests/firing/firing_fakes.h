// The engine tests' recording members with the skill, item and firing rules
// left in place (the turn machine's tests record them instead), and records
// of the operations those rules call: casts, attacks, mana, items, bullets,
// sounds.
#ifndef ZARKEL_TESTS_FIRING_FIRING_FAKES_H
#define ZARKEL_TESTS_FIRING_FIRING_FAKES_H

#include "engine/fake_members.h"

// Lets a test run the engine's own skill and firing code and see what it asks of the avatars,
// sounds and bullets. UseSkill and Fire go past the recording overrides to EngineMembers, and the
// calls made from there come back to the overrides here. These answer from tables the test fills
// by ability id, update the fake avatar so that later reads see the change, and add a line to the
// shared log; bullets go to their own list.
struct BulletShot {
    int shooter, bulletId, x, y, power, angle;
};

class FiringMembers : public FakeMembers {
public:
    // An initializer of {0} would make every sound handle 0, so the loop sets -1, the answer an
    // unknown id gets too.
    FiringMembers() {
        for (int i = 0; i < 16; i++) abilitySound[i] = -1;
    }

    int abilityCost[16] = {0};
    int abilityExtra[16] = {0};
    int abilitySound[16];
    int ally[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // first team-mate, -1 none
    std::vector<BulletShot> shots;

    static bool Known(int id) { return id >= 0 && id < 16; }
    int Index(Avatar* a) const { return CombatantOf(a); }
    std::string Line(const char* what, Avatar* a, int n) const {
        return std::string(what) + " " + std::to_string(Index(a)) + " " + std::to_string(n);
    }

    // The qualified call skips the override in FakeMembers, which would only record the use.
    void UseSkill(Engine* e, int slot, int delay) override { EngineMembers::UseSkill(e, slot, delay); }
    void Fire(Engine* e, int power, Angle angle, int delay) override { EngineMembers::Fire(e, power, angle, delay); }

    int AbilityGetType(int id) override { return Known(id) ? abilityType[id] : -1; }
    int AbilityGetCost(int id) override { return Known(id) ? abilityCost[id] : 0; }
    int AbilityGetExtra(int id) override { return Known(id) ? abilityExtra[id] : 0; }
    int AbilityGetSound(int id) override { return Known(id) ? abilitySound[id] : -1; }
    void PlaySound(int handle) override { log.push_back("PlaySound " + std::to_string(handle)); }

    void AvatarStartCast(Avatar* a) override { log.push_back("StartCast " + std::to_string(Index(a))); }
    void AvatarStartAttack(Avatar* a, int shots) override { log.push_back(Line("StartAttack", a, shots)); }
    void AvatarSpendMana(Avatar* a, int n) override {
        Of(a)->mana -= n;
        log.push_back(Line("SpendMana", a, n));
    }
    void AvatarClearItem(Avatar* a, int slot) override {
        Of(a)->profile.items[slot] = -1;
        log.push_back(Line("ClearItem", a, slot));
    }
    // Returns null both for an avatar that is not in the battle and for one without an ally.
    Avatar* AvatarListFindAlly(AvatarList* list, Avatar* a) override {
        int i = Index(a);
        return i >= 0 && ally[i] >= 0 ? AvatarListGet(list, ally[i]) : nullptr;
    }
    // Turning faces the avatar straight left (180) or right (0).
    void AvatarFace(Avatar* a, bool left) override {
        FakeMembers::AvatarFace(a, left);
        Of(a)->facing = Angle(left ? 180 : 0);
        log.push_back(std::string("Face ") + (left ? "left" : "right"));
    }
    void BulletsFire(BulletManager*, Avatar* shooter, int bulletId, int x, int y, int power, Angle angle) override {
        shots.push_back({Index(shooter), bulletId, x, y, power, angle.value});
    }
};

#endif
