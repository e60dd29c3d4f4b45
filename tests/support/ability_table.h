// An ability catalogue built in memory and installed as g_abilityManager:
// rows 0..n-1 of type 0, no cost, extra or sound, whose effect records each
// application (the row's p1 holds its own id). A test gives a row another
// type, cost or effect kind (0..3 are the game's own) where it needs one.
#ifndef ZARKEL_TESTS_SUPPORT_ABILITY_TABLE_H
#define ZARKEL_TESTS_SUPPORT_ABILITY_TABLE_H

#include <vector>

#include "game/avatars/ability_details.h"
#include "game/avatars/ability_manager.h"

struct AbilityCall {
    int id;
    Avatar* avatar;
};

class AbilityTable {
public:
    static constexpr int kRecording = 4;  // effect kind that records

    explicit AbilityTable(int rows = 32) : previous(g_abilityManager) {
        manager.effects[0] = new SetNextShotEffect();
        manager.effects[1] = new AvatarParameterEffect();
        manager.effects[2] = new TeamParameterEffect();
        manager.effects[3] = new AttackCountEffect();
        manager.effects[kRecording] = new Recorder(&abilities);
        manager.effectCount = kRecording + 1;
        manager.records = new AbilityRecord[rows];
        manager.recordCount = rows;
        for (int id = 0; id < rows; ++id) {
            AbilityRecord& r = manager.records[id];
            r.icon = 0;
            r.sound = -1;
            r.type = kAbilityShot;
            r.effectKind = kRecording;
            r.p1 = id;
            r.p2 = r.p3 = r.p4 = 0;
            r.cost = r.extra = 0;
        }
        g_abilityManager = &manager;
    }
    ~AbilityTable() { g_abilityManager = previous; }
    AbilityTable(const AbilityTable&) = delete;
    AbilityTable& operator=(const AbilityTable&) = delete;

    AbilityRecord& Row(int id) { return manager.records[id]; }
    // Row `id` of `type` that applies effect kind `kind` with p1..p4.
    void Set(int id, int type, int kind = kRecording, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0) {
        AbilityRecord& r = Row(id);
        r.type = type;
        r.effectKind = kind;
        r.p1 = kind == kRecording ? id : p1;
        r.p2 = p2;
        r.p3 = p3;
        r.p4 = p4;
    }

    std::vector<AbilityCall> abilities;  // applications of recording rows, in order
    AbilityManager manager;

private:
    class Recorder : public AbilityEffect {
    public:
        explicit Recorder(std::vector<AbilityCall>* calls) : calls(calls) {}
        void Apply(Avatar* target, int p1, int, int, int) override { calls->push_back({p1, target}); }

    private:
        std::vector<AbilityCall>* calls;
    };

    AbilityManager* previous;
};

#endif
