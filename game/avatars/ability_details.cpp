/*
 * Carries out the effects of abilities, either on avatars or on the engine's shot and attack
 * settings. The meaning of the four numbers depends on the effect class, and p1 usually selects
 * what is changed. The objects hold no state, so one instance can serve all abilities. Effects
 * that need the engine do nothing when it is absent.
 */
#include "game/avatars/ability_details.h"

#include <cstdint>

#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine.h"
#include "game/data/battle_setup.h"
#include "library/error.h"

static const chr kErrorFile[] = "ability_details";

namespace {

constexpr int kStatuses = 5;  // poison, burn, stun, blind, freeze
constexpr int kCure = 12;

// Buff kinds of parameters 2..6 (attack, defence, move points, turn delay,
// mana regeneration).
constexpr int kBuffOfParameter[5] = {0, 1, 3, 2, 4};

// p3 percent of `base`, truncated toward zero, kept inside int32.
int Percent(int base, int p3) {
    // The product is formed in 64 bits because base times p3 can exceed int32 before the division.
    // A base of 250 at 15 percent gives 3750 / 100 = 37, and -250 gives -37.
    int64_t v = static_cast<int64_t>(base) * p3 / 100;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

// The base statistic (without buffs) of parameters 0..6.
int BaseStatistic(const AvatarProfile* p, int parameter) {
    if (!p) return 0;
    switch (parameter) {
        case 0:
            return p->maxHp;
        case 1:
            return p->maxMana;
        case 2:
            return p->attack;
        case 3:
            return p->defence;
        case 4:
            return p->movePoints;
        case 5:
            return p->turnDelay;
        case 6:
            return p->manaRegen;
    }
    return 0;
}

void Cure(Avatar* a, int chance) {
    // A cure is a status set for zero turns, with the given chance passed for each of the five
    // statuses separately.
    for (int k = 0; k < kStatuses; k++) a->SetStatus(k, chance, 0);
}

}  // namespace

void SetNextShotEffect::Apply(Avatar*, int p1, int p2, int p3, int) {
    if (g_engine) g_engine->SetNextShot(p1, p2, p3);
}

void AvatarParameterEffect::Apply(Avatar* target, int p1, int p2, int p3, int p4) {
    // The range is tested before the target, so a bad p1 throws even when the target is null.
    if (p1 < 0 || p1 > kCure) ZK_THROW("Unknown parameter", 74);
    if (!target) return;
    int v = p3;
    // Percentages use the profile's base value, so existing buffs do not compound. For statuses
    // and cures p2 is ignored and p3 is the chance.
    if (p2 != 0 && p1 <= 6) v = Percent(BaseStatistic(&target->profile, p1), p3);
    if (p1 == 0) {
        target->RestoreHp(v);
    } else if (p1 == 1) {
        target->RestoreMana(v);
    } else if (p1 <= 6) {
        // Parameter 4, move points, takes table entry 2 and so sets buff kind 3.
        target->SetBuff(kBuffOfParameter[p1 - 2], v, p4);
    } else if (p1 < kCure) {
        target->SetStatus(p1 - 7, p3, p4);
    } else {
        Cure(target, p3);
    }
}

void TeamParameterEffect::Apply(Avatar* target, int p1, int p2, int p3, int) {
    if (!target || !g_engine || !g_engine->avatars) return;
    // The target stands for the caster here: its team picks who is affected and its maxima set the
    // percentages. With maxHp 200 and p3 at 25, each mate is passed 50, even one whose own maximum
    // is 80.
    const AvatarProfile* caster = &target->profile;
    for (int i = g_engine->GetLiveCount() - 1; i >= 0; i--) {
        int combatant = -1, delay = 0;
        g_engine->GetTurnEntry(i, &combatant, &delay);
        Avatar* mate = g_engine->avatars->Get(combatant);
        const AvatarProfile* p = mate ? &mate->profile : nullptr;
        // A missing avatar leaves p null and is skipped here, so mate is not null in the switch
        // below.
        if (!p || p->team != caster->team) continue;
        int v = p3;
        // Percent of the caster's maximum, for every team-mate alike.
        if (p2 != 0 && (p1 == 0 || p1 == 1)) v = Percent(p1 == 0 ? caster->maxHp : caster->maxMana, p3);
        switch (p1) {
            case 0:
                mate->RestoreHp(v);
                break;
            case 1:
                mate->RestoreMana(v);
                break;
            case kCure:
                Cure(mate, p3);
                break;
            default:
                ZK_THROW("Unknown parameter", 117);
        }
    }
}

void AttackCountEffect::Apply(Avatar*, int p1, int, int, int) {
    if (g_engine) g_engine->attacksThisTurn = p1;
}
