/*
 * Turns a chosen skill or item into changes of the Engine's turn fields, which the rest of the
 * turn acts on. Shots are only prepared here: UseSkill stores the mana cost and extra delay, and
 * Firing::Fire charges them and reads skillMode to pick the volley or the spread. Casts are
 * charged at once and move the turn to CastInProgress. Both uses leave the ability id in
 * chosenAbilityId, so ApplyChosen can later apply it to a target. CanUseSkill and CanUseItem read
 * the skillPhase left behind to decide what may still follow.
 */
#include "game/battle/skills_and_items.h"

#include "game/avatars/ability_manager.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/sound_manager_ex.h"
#include "library/error.h"

static const chr kErrorFile[] = "engine";

namespace {

// The HUD's skill slot of the current combatant.
void SelectSkillSlot(Engine& e, int slot) {
    if (e.currentIndex >= 0 && e.currentIndex < Engine::kMaxCombatants) e.selectedSkillSlot[e.currentIndex] = slot;
}

// With no manager the type is -1, which UseSkill, UseItem and Usable all take as no ability at
// all.
int TypeOf(int id) { return g_abilityManager ? g_abilityManager->GetType(id) : -1; }
int CostOf(int id) { return g_abilityManager ? g_abilityManager->GetCost(id) : 0; }
int ExtraOf(int id) { return g_abilityManager ? g_abilityManager->GetExtra(id) : 0; }

void Apply(int id, Avatar* target) {
    if (g_abilityManager) g_abilityManager->Apply(id, target);
}

void PlayAbilitySound(int id) {
    int sound = g_abilityManager ? g_abilityManager->GetSound(id) : -1;
    if (sound != -1 && g_soundManager) g_soundManager->PlaySound(sound);
}

// A regenerating ability, or a type the rules do not know, would throw when
// used: the HUD does not offer it.
bool Usable(int type) { return type >= 0 && type != kAbilityRegenerate && type <= kAbilitySpreadShot; }

}  // namespace

// The state goes back to HumanControl before any check, so a refused use leaves the turn with the
// player. chosenAbilityId is also written before the type and mana checks; mode, phase and delays
// change only once those pass.
void SkillsAndItems::UseSkill(int slot, int delay) {
    Engine& e = engine;
    e.turnState = HumanControl;
    Avatar* avatar = e.GetFrontAvatar();
    if (!avatar || slot < 0 || slot >= AvatarProfile::kSkills) return;
    int id = avatar->profile.skills[slot];
    e.chosenAbilityId = id;
    int type = TypeOf(id);
    // An empty slot, or an id the ability table does not hold: nothing to use.
    if (id < 0 || type < 0) return;
    int cost = slot == 0 ? 0 : CostOf(id);  // the turn's normal shot is free
    int extra = ExtraOf(id);
    if (avatar->mana < cost) return;
    e.skillMode = 1;
    switch (type) {
        case kAbilityShot:
            Apply(id, avatar);
            SelectSkillSlot(e, slot);
            // Going back to the plain shot lifts the phase 2 set by a focus or spread shot, which
            // reopens the items. Phase 1 stays, so an earlier cast still limits the turn.
            if (e.skillPhase == 2) e.skillPhase = 0;
            e.skillExtraDelay = extra;
            e.pendingManaCost = cost;
            break;
        case kAbilitySpreadShot:
        case kAbilityShotFocus:
            // Mode 2 makes Firing::Fire release the volley immediately instead of starting an
            // attack; the rest matches a focus shot.
            if (type == kAbilitySpreadShot) e.skillMode = 2;
            Apply(id, avatar);
            SelectSkillSlot(e, slot);
            e.skillPhase = 2;
            e.skillExtraDelay = extra;
            e.pendingManaCost = cost;
            break;
        case kAbilityCastEndsTurn:
            avatar->StartCast();
            e.accumulatedDelay += extra;
            e.skillPhase = 1;
            e.endOfTurnDelay = delay;
            avatar->SpendMana(cost);
            e.turnState = CastInProgress;
            break;
        case kAbilityCast:
            avatar->StartCast();
            e.skillPhase = 3;
            e.skillMode = 0;
            e.accumulatedDelay += extra;
            e.endOfTurnDelay = delay;
            avatar->SpendMana(cost);
            e.turnState = CastInProgress;
            break;
        case kAbilityRegenerate:
            ZK_THROW("Regenerate ability can not be used", 798);
        default:
            ZK_THROW("Unknown ability type", 819);
    }
    PlayAbilitySound(id);
}

void SkillsAndItems::UseItem(int slot, int delay) {
    Engine& e = engine;
    e.turnState = HumanControl;
    Avatar* avatar = e.GetFrontAvatar();
    if (!avatar || slot < 0 || slot >= AvatarProfile::kItems) return;
    int id = avatar->profile.items[slot];
    e.chosenAbilityId = id;
    int type = TypeOf(id);
    // An empty slot, or an id the ability table does not hold: nothing to use
    // and nothing used up.
    if (id < 0 || type < 0) return;
    // Items are shared with the first team-mate: both lose it.
    avatar->profile.items[slot] = -1;
    if (Avatar* ally = e.avatars->FindAlly(avatar)) ally->profile.items[slot] = -1;
    int extra = ExtraOf(id);
    e.skillMode = 0;
    switch (type) {
        case kAbilitySpreadShot:
        case kAbilityShot:
        case kAbilityShotFocus:
            if (type == kAbilitySpreadShot) e.skillMode = 2;
            avatar->StartCast();
            SelectSkillSlot(e, 0);
            // Fire adds skillExtraDelay to accumulatedDelay. The item's own extra goes in right
            // below, so a value left by a skill picked earlier must be cleared or the turn would
            // pay for both.
            e.skillExtraDelay = 0;
            e.accumulatedDelay += extra;
            e.skillPhase = 3;
            break;
        case kAbilityCastEndsTurn:
            avatar->StartCast();
            e.skillPhase = 1;
            e.skillMode = 1;
            e.accumulatedDelay += extra;
            e.endOfTurnDelay = delay;
            break;
        case kAbilityCast:
            avatar->StartCast();
            e.endOfTurnDelay = delay;
            e.accumulatedDelay += extra;
            e.skillPhase = 3;
            break;
        case kAbilityRegenerate:
            ZK_THROW("Regenerate ability can not be used", 869);
        default:
            ZK_THROW("Unknown ability type", 888);
    }
    e.turnState = CastInProgress;
    PlayAbilitySound(id);
}

bool SkillsAndItems::CanUseSkill(int slot) {
    Engine& e = engine;
    if (!e.IsHumanTurn()) return false;
    Avatar* avatar = e.GetCurrentAvatar();
    int id = e.GetSkillId(slot);
    if (!avatar || id < 0) return false;
    if (CostOf(id) > avatar->mana) return false;  // slot 0 too
    int type = TypeOf(id);
    if (!Usable(type)) return false;
    // Phase 0 is open, 1 follows a cast that still leaves the plain shot, 2 means a focus or
    // spread shot is selected and may be swapped for another shot, and 3 closes the skills.
    switch (e.skillPhase) {
        case 0:
            return true;
        case 1:
            return type == kAbilityShot;
        case 2:
            return type == kAbilityShot || type == kAbilityShotFocus || type == kAbilitySpreadShot;
        case 3:
            return false;
    }
    ZK_THROW("Engine::UiCanUseSkill() invalid state", 1118);
}

bool SkillsAndItems::CanUseItem(int slot) {
    Engine& e = engine;
    // Any phase but 0 closes the items, so an item use, a cast or a selected focus or spread shot
    // rules out a further item.
    if (!e.IsHumanTurn() || e.skillPhase != 0) return false;
    int id = e.GetItemId(slot);
    if (id < 0) return false;
    return Usable(TypeOf(id));
}

void SkillsAndItems::ApplyChosen(Avatar* target) { Apply(engine.chosenAbilityId, target); }
