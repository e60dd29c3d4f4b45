// The Engine's operations through which a turn acts: skills, items, firing,
// passing and ending the turn. The skill and item rules live in
// SkillsAndItems, the shot's in Firing.
#include "game/battle/engine.h"
#include "game/battle/firing.h"
#include "game/battle/skills_and_items.h"

void Engine::UseSkill(int slot, int delay) { SkillsAndItems(*this).UseSkill(slot, delay); }

void Engine::UseItem(int slot, int delay) { SkillsAndItems(*this).UseItem(slot, delay); }

void Engine::UseSkillNow(int slot) {
    UseSkill(slot, GetTurnTimeValue());
    skillUsed = 1;  // also when the skill was not affordable
}

void Engine::UseItemNow(int slot) { UseItem(slot, GetTurnTimeValue()); }

bool Engine::UiCanUseSkill(int slot) { return SkillsAndItems(*this).CanUseSkill(slot); }

bool Engine::UiCanUseItem(int slot) { return SkillsAndItems(*this).CanUseItem(slot); }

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

void Engine::Fire(int shotPower, Angle angle, int delay) { Firing(*this).Fire(shotPower, angle, delay); }

void Engine::FireSpread(Avatar* shooter, int x, int y) { Firing(*this).FireSpread(shooter, x, y); }

// The cast's position is not used: the ability acts on the target alone.
void Engine::ApplyCurrentSkill(Avatar* target, int, int) { SkillsAndItems(*this).ApplyChosen(target); }
