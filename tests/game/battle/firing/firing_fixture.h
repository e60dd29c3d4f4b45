// A two-combatant battle on the real members, stopped in the first
// combatant's HumanControl with its skill and item slots filled by the test
// (abilities from an in-memory table, bullets from an in-memory catalogue).
// What a use or a shot did is read back from the battle: the lines of Log()
// (item slots cleared, abilities applied, a cast or attack begun, mana
// spent, since the last Mark) and the bullets in flight.
#ifndef ZARKEL_TESTS_FIRING_FIRING_FIXTURE_H
#define ZARKEL_TESTS_FIRING_FIRING_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/fix_math.h"
#include "game/battle/engine/hand_battle.h"
#include "game/bullets/bullet.h"
#include "game/bullets/bullet_movements.h"
#include "library/error.h"

struct Velocity {
    int vx, vy;  // 1/256 pixels per frame
    bool operator==(const Velocity& o) const { return vx == o.vx && vy == o.vy; }
    bool operator!=(const Velocity& o) const { return !(*this == o); }
};

inline void PrintTo(const Velocity& v, std::ostream* os) { *os << "(" << v.vx << ", " << v.vy << ")"; }

// The velocity of a shot at `power` along `degrees`, as a shot is made.
inline Velocity ShotVelocity(int power, int degrees) {
    return {static_cast<int>(static_cast<int64_t>(FixMath::Cos(degrees)) * power / 2048),
            static_cast<int>(static_cast<int64_t>(FixMath::NegSin(degrees)) * power / 2048)};
}

struct BulletShot {
    int shooter, bulletId, x, y;
    Velocity velocity;
};

class FiringBattle : public HandBattle {
protected:
    void SetUp() override {
        HandBattle::SetUp();
        Start();
        LoadBullets();
        engine.turnState = HumanControl;
        engine.currentIndex = 0;
        At(0)->profile.maxMana = 1000;
        Mark();
    }
    Avatar& Avatar0() { return *At(0); }
    // Ability `id` of `type` in skill slot `slot` of combatant 0.
    void GiveSkill(int slot, int id, int type, int cost = 0, int extra = 0) {
        Avatar0().profile.skills[slot] = id;
        Give(id, type, cost, extra);
    }
    void GiveItem(int slot, int id, int type, int extra = 0) {
        Avatar0().profile.items[slot] = id;
        Give(id, type, 0, extra);
    }
    void Give(int id, int type, int cost, int extra) {
        abilities.Set(id, type);
        abilities.Row(id).cost = cost;
        abilities.Row(id).extra = extra;
    }

    // Takes note of the avatars as they are now.
    void Mark() {
        for (int i = 0; i < 2; i++) {
            Avatar* a = At(i);
            seen[i].mana = a->mana;
            seen[i].state = a->state;
            for (int k = 0; k < AvatarProfile::kItems; k++) seen[i].items[k] = a->profile.items[k];
        }
        abilitiesSeen = abilities.abilities.size();
    }
    // What happened since the last Mark, in this order: "ClearItem i slot",
    // "AbilityApply id", "StartCast i", "StartAttack i shots", "SpendMana i n".
    std::vector<std::string> Log() {
        std::vector<std::string> lines;
        auto n = [](int v) { return std::to_string(v); };
        for (int i = 0; i < 2; i++) {
            for (int k = 0; k < AvatarProfile::kItems; k++) {
                if (seen[i].items[k] != -1 && At(i)->profile.items[k] == -1)
                    lines.push_back("ClearItem " + n(i) + " " + n(k));
            }
        }
        for (size_t k = abilitiesSeen; k < abilities.abilities.size(); k++) {
            lines.push_back("AbilityApply " + n(abilities.abilities[k].id));
        }
        for (int i = 0; i < 2; i++) {
            Avatar* a = At(i);
            if (a->state != seen[i].state && a->state == kStateCast) lines.push_back("StartCast " + n(i));
            if (a->state != seen[i].state && a->state == kStateAttackWindUp) {
                lines.push_back("StartAttack " + n(i) + " " + n(a->b));
            }
            if (a->mana < seen[i].mana) lines.push_back("SpendMana " + n(i) + " " + n(seen[i].mana - a->mana));
        }
        return lines;
    }
    std::vector<std::string> Calls(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& line : Log())
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
        return out;
    }
    // The bullets in flight, oldest first.
    std::vector<BulletShot> Shots() const {
        std::vector<BulletShot> out;
        for (int i = 0; i < engine.bullets->Count(); i++) {
            const Bullet* b = engine.bullets->Get(i);
            const BulletMovement* m = b->movement;
            out.push_back(
                {b->owner ? b->owner->index : -1, b->elementState - 1, m->x / 256, m->y / 256, {m->vx, m->vy}});
        }
        return out;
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

private:
    struct Seen {
        int mana = 0, state = 0;
        int items[AvatarProfile::kItems] = {};
    };
    Seen seen[2];
    size_t abilitiesSeen = 0;
};

#endif
