// The rules by which a turn uses a skill or an item: what each ability type
// does to the turn (the Engine's skill phase, skill mode, delays and turn
// state), what it costs and when the HUD may offer it. The abilities
// themselves (types, costs, effects, sounds) come from g_abilityManager; with
// none loaded no ability exists. Main thread only.
#ifndef ZARKEL_GAME_BATTLE_SKILLS_AND_ITEMS_H
#define ZARKEL_GAME_BATTLE_SKILLS_AND_ITEMS_H

class Avatar;
class Engine;

class SkillsAndItems {
public:
    explicit SkillsAndItems(Engine& engine) : engine(engine) {}

    // Skill slot 0..2 of the queue's front; `delay` is the end-of-turn delay a
    // cast charges. Slot 0 (the turn's normal shot) costs no mana. An empty
    // slot, an unknown id or too little mana uses nothing. Throws Error
    // "Regenerate ability can not be used" for type 2 and "Unknown ability
    // type" for types above 5.
    void UseSkill(int slot, int delay);
    // Item slot 0..5 of the queue's front, used up there and in the same slot
    // of the first team-mate; errors as UseSkill.
    void UseItem(int slot, int delay);
    // Whether the HUD offers the skill or item in this slot now: a hand-played
    // turn, an affordable ability of a usable type, allowed by the skill phase.
    bool CanUseSkill(int slot);
    bool CanUseItem(int slot);
    // Applies the ability in use to `target`.
    void ApplyChosen(Avatar* target);

private:
    Engine& engine;
};

#endif
