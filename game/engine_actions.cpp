// The Engine's operations through which a turn acts: skills, items, firing,
// passing and ending the turn. The skill, item and firing rules run in
// EngineMembers (the Engine's operations call them there), on the member
// operations of the same interface, so a test may record them instead.
#include "game/ability_manager.h"
#include "game/engine.h"
#include "game/engine_members.h"
#include "game/turn_queue.h"
#include "library/error.h"
#include "library/random_generator.h"

static const chr kErrorFile[] = "engine";

namespace {

// The avatar of the queue's front, null when there is none.
Avatar* FrontAvatar(Engine* e, EngineMembers* m) {
    if (!e->turnQueue || !e->avatars) return nullptr;
    int front = e->turnQueue->Front();
    return front < 0 ? nullptr : m->AvatarListGet(e->avatars, front);
}

// The HUD's skill slot of the current combatant.
void SelectSkillSlot(Engine* e, int slot) {
    if (e->currentIndex >= 0 && e->currentIndex < Engine::kMaxCombatants) e->selectedSkillSlot[e->currentIndex] = slot;
}

void PlayAbilitySound(EngineMembers* m, int id) {
    int sound = m->AbilityGetSound(id);
    if (sound != -1) m->PlaySound(sound);
}

}  // namespace

uint32 EngineMembers::GlobalRandomNext(uint32 n) {
    // Stands in for the process-wide generator: it too starts from state 0.
    static LcgRandomGenerator generator;
    return generator.Next(n);
}

void EngineMembers::UseSkill(Engine* e, int slot, int delay) {
    e->turnState = HumanControl;
    Avatar* avatar = FrontAvatar(e, this);
    const AvatarProfile* profile = avatar ? AvatarProfileOf(avatar) : nullptr;
    if (!profile || slot < 0 || slot >= AvatarProfile::kSkills) return;
    int id = profile->skills[slot];
    e->chosenAbilityId = id;
    int type = AbilityGetType(id);
    // An empty slot, or an id the ability table does not hold: nothing to use.
    if (id < 0 || type < 0) return;
    int cost = slot == 0 ? 0 : AbilityGetCost(id);  // the turn's normal shot is free
    int extra = AbilityGetExtra(id);
    if (AvatarMana(avatar) < cost) return;
    e->skillMode = 1;
    switch (type) {
        case kAbilityShot:
            AbilityApply(id, avatar);
            SelectSkillSlot(e, slot);
            if (e->skillPhase == 2) e->skillPhase = 0;
            e->skillExtraDelay = extra;
            e->pendingManaCost = cost;
            break;
        case kAbilitySpreadShot:
        case kAbilityShotFocus:
            if (type == kAbilitySpreadShot) e->skillMode = 2;
            AbilityApply(id, avatar);
            SelectSkillSlot(e, slot);
            e->skillPhase = 2;
            e->skillExtraDelay = extra;
            e->pendingManaCost = cost;
            break;
        case kAbilityCastEndsTurn:
            AvatarStartCast(avatar);
            e->accumulatedDelay += extra;
            e->skillPhase = 1;
            e->endOfTurnDelay = delay;
            AvatarSpendMana(avatar, cost);
            e->turnState = CastInProgress;
            break;
        case kAbilityCast:
            AvatarStartCast(avatar);
            e->skillPhase = 3;
            e->skillMode = 0;
            e->accumulatedDelay += extra;
            e->endOfTurnDelay = delay;
            AvatarSpendMana(avatar, cost);
            e->turnState = CastInProgress;
            break;
        case kAbilityRegenerate:
            ZK_THROW("Regenerate ability can not be used", 798);
        default:
            ZK_THROW("Unknown ability type", 819);
    }
    PlayAbilitySound(this, id);
}

void EngineMembers::UseItem(Engine* e, int slot, int delay) {
    e->turnState = HumanControl;
    Avatar* avatar = FrontAvatar(e, this);
    const AvatarProfile* profile = avatar ? AvatarProfileOf(avatar) : nullptr;
    if (!profile || slot < 0 || slot >= AvatarProfile::kItems) return;
    int id = profile->items[slot];
    e->chosenAbilityId = id;
    int type = AbilityGetType(id);
    // An empty slot, or an id the ability table does not hold: nothing to use
    // and nothing used up.
    if (id < 0 || type < 0) return;
    // Items are shared with the first team-mate: both lose it.
    AvatarClearItem(avatar, slot);
    if (Avatar* ally = AvatarListFindAlly(e->avatars, avatar)) AvatarClearItem(ally, slot);
    int extra = AbilityGetExtra(id);
    e->skillMode = 0;
    switch (type) {
        case kAbilitySpreadShot:
        case kAbilityShot:
        case kAbilityShotFocus:
            if (type == kAbilitySpreadShot) e->skillMode = 2;
            AvatarStartCast(avatar);
            SelectSkillSlot(e, 0);
            e->skillExtraDelay = 0;
            e->accumulatedDelay += extra;
            e->skillPhase = 3;
            break;
        case kAbilityCastEndsTurn:
            AvatarStartCast(avatar);
            e->skillPhase = 1;
            e->skillMode = 1;
            e->accumulatedDelay += extra;
            e->endOfTurnDelay = delay;
            break;
        case kAbilityCast:
            AvatarStartCast(avatar);
            e->endOfTurnDelay = delay;
            e->accumulatedDelay += extra;
            e->skillPhase = 3;
            break;
        case kAbilityRegenerate:
            ZK_THROW("Regenerate ability can not be used", 869);
        default:
            ZK_THROW("Unknown ability type", 888);
    }
    e->turnState = CastInProgress;
    PlayAbilitySound(this, id);
}

bool EngineMembers::UiCanUseSkill(Engine* e, int slot) {
    if (!e->IsHumanTurn()) return false;
    Avatar* avatar = e->GetCurrentAvatar();
    int id = e->GetSkillId(slot);
    if (!avatar || id < 0) return false;
    if (AbilityGetCost(id) > AvatarMana(avatar)) return false;  // slot 0 too
    int type = AbilityGetType(id);
    // A regenerating ability, or a type the engine does not know, would throw
    // when used: its button stays off.
    if (type < 0 || type == kAbilityRegenerate || type > kAbilitySpreadShot) return false;
    switch (e->skillPhase) {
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

bool EngineMembers::UiCanUseItem(Engine* e, int slot) {
    if (!e->IsHumanTurn() || e->skillPhase != 0) return false;
    int id = e->GetItemId(slot);
    if (id < 0) return false;
    int type = AbilityGetType(id);
    return type >= 0 && type != kAbilityRegenerate && type <= kAbilitySpreadShot;
}

void EngineMembers::Fire(Engine* e, int power, Angle angle, int delay) {
    Avatar* avatar = FrontAvatar(e, this);
    if (!avatar) return;
    Angle aim;
    aim.Set(angle.value);
    Angle facing = AvatarFacing(avatar);
    // Aiming behind the avatar turns it round first.
    if (facing.Distance(aim) >= 90) {
        AvatarFace(avatar, !facing.FacesLeft());
        facing = AvatarFacing(avatar);
    }
    e->storedPower = power;
    Angle relative;
    relative.Set(facing.DeltaByFacing(aim));
    e->storedAngle = relative.value;
    e->volleyShotsLeft = e->volleySize;
    if (e->skillMode == 2) {
        // A spread shot leaves at once from the avatar's own position: every
        // shot of the volley now (at least one), so the turn can end.
        int x = AvatarX(avatar), y = AvatarY(avatar);
        do {
            FireSpread(e, avatar, x, y);
        } while (e->volleyShotsLeft > 0);
    } else {
        AvatarStartAttack(avatar, e->volleySize);
    }
    e->accumulatedDelay += e->skillExtraDelay;
    e->endOfTurnDelay = delay;
    AvatarSpendMana(avatar, e->pendingManaCost);
    e->turnState = ShotInProgress;
}

void EngineMembers::FireSpread(Engine* e, Avatar* shooter, int x, int y) {
    e->volleyShotsLeft--;
    // The draw is made for every shot, also with spread 0; a negative spread
    // from the table counts as none.
    int spread = e->spread > 0 ? e->spread : 0;
    int r = e->battleRandom ? static_cast<int>(e->battleRandom->Next(static_cast<uint32>(2 * spread + 1))) - spread : 0;
    if (!shooter) return;
    Angle a;
    a.Set(e->storedAngle + r);
    Angle angle = AvatarFacing(shooter).RotateByFacing(a.value);
    if (e->bullets) BulletsFire(e->bullets, shooter, e->nextShotBulletId, x, y, e->storedPower, angle);
}

void EngineMembers::ApplyCurrentSkill(Engine* e, Avatar* target, int, int) { AbilityApply(e->chosenAbilityId, target); }

void Engine::UseSkill(int slot, int delay) { g_engineMembers->UseSkill(this, slot, delay); }

void Engine::UseItem(int slot, int delay) { g_engineMembers->UseItem(this, slot, delay); }

void Engine::UseSkillNow(int slot) {
    UseSkill(slot, GetTurnTimeValue());
    skillUsed = 1;  // also when the skill was not affordable
}

void Engine::UseItemNow(int slot) { UseItem(slot, GetTurnTimeValue()); }

bool Engine::UiCanUseSkill(int slot) { return g_engineMembers->UiCanUseSkill(this, slot); }

bool Engine::UiCanUseItem(int slot) { return g_engineMembers->UiCanUseItem(this, slot); }

void Engine::PassTurn() {
    endOfTurnDelay = GetTurnTimeValue();
    turnState = EndTurnState;
}

void Engine::EndTurn(int delay) {
    endOfTurnDelay = delay;
    turnState = EndTurnState;
}

void Engine::SetNextShot(int bulletId, int size, int spreadDegrees) {
    nextShotBulletId = bulletId;
    volleySize = size;
    spread = spreadDegrees;
}

void Engine::Fire(int shotPower, Angle angle, int delay) { g_engineMembers->Fire(this, shotPower, angle, delay); }

void Engine::FireSpread(Avatar* shooter, int x, int y) { g_engineMembers->FireSpread(this, shooter, x, y); }

void Engine::ApplyCurrentSkill(Avatar* target, int x, int y) { g_engineMembers->ApplyCurrentSkill(this, target, x, y); }
