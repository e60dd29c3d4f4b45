// The Engine's operations through which a turn acts: skills, items, firing,
// passing and ending the turn. Passing, ending, the next-shot record and the
// HUD's "now" forms live here; the rest forwards to g_engineMembers.
#include "game/engine.h"
#include "game/engine_members.h"
#include "library/random_generator.h"

uint32 EngineMembers::GlobalRandomNext(uint32 n) {
    // Stands in for the process-wide generator: it too starts from state 0.
    static LcgRandomGenerator generator;
    return generator.Next(n);
}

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
