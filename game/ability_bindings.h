// The operations that abilities, skills, items and firing call on the
// battle's avatars, bound to the real classes (the bullets' own bindings
// carry the shot). Mixed into the game's member bindings:
// `class GameMembers : public AbilityBindings<...>`.
#ifndef ZARKEL_GAME_ABILITY_BINDINGS_H
#define ZARKEL_GAME_ABILITY_BINDINGS_H

#include "game/avatar.h"
#include "game/avatar_list.h"
#include "game/engine_members.h"

template <class Base>
class AbilityBindings : public Base {
public:
    void AvatarStartCast(Avatar* a) override { a->StartCast(); }
    void AvatarStartAttack(Avatar* a, int shots) override { a->StartAttack(shots); }
    void AvatarSpendMana(Avatar* a, int n) override { a->SpendMana(n); }
    void AvatarClearItem(Avatar* a, int slot) override {
        if (slot >= 0 && slot < AvatarProfile::kItems) a->profile.items[slot] = -1;
    }
    void AvatarRestoreHp(Avatar* a, int n) override { a->RestoreHp(n); }
    void AvatarSetBuff(Avatar* a, int kind, int value, int turns) override { a->SetBuff(kind, value, turns); }
    void AvatarSetStatus(Avatar* a, int status, int chance, int turns) override { a->SetStatus(status, chance, turns); }
    Avatar* AvatarListFindAlly(AvatarList* list, Avatar* a) override { return list ? list->FindAlly(a) : nullptr; }
};

#endif
