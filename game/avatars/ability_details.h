// The effect kinds of the abilities: what an ability does when it is applied.
// Each kind is a stateless object; the AbilityManager makes one of each, in
// kind order, and the record's effect kind picks it. The effects reach the
// battle and its avatars through g_engine.
#ifndef ZARKEL_GAME_AVATARS_ABILITY_DETAILS_H
#define ZARKEL_GAME_AVATARS_ABILITY_DETAILS_H

class Avatar;

class AbilityEffect {
public:
    virtual ~AbilityEffect() {}
    virtual void Apply(Avatar* target, int p1, int p2, int p3, int p4) = 0;
};

// Kind 0: the engine's next shot = bullet definition p1, p2 shots per volley,
// spread p3 degrees. The target is not used.
class SetNextShotEffect : public AbilityEffect {
public:
    void Apply(Avatar* target, int p1, int p2, int p3, int p4) override;
};

// Kind 1: parameter p1 of the target changes by p3 (p2 != 0: p3 percent of
// the target's base statistic) for p4 turns:
//   0 hp, 1 mana, 2 attack, 3 defence, 4 move points, 5 turn delay,
//   6 mana regeneration, 7..11 status 0..4 with chance p3, 12 cure all.
// Any other p1 throws Error "Unknown parameter".
class AvatarParameterEffect : public AbilityEffect {
public:
    void Apply(Avatar* target, int p1, int p2, int p3, int p4) override;
};

// Kind 2: hp (p1 0), mana (1) or cure (12) for every combatant of the turn
// order on the target's team; percent values are of the target's maximum.
// Any other p1 throws Error "Unknown parameter" at the first team-mate.
class TeamParameterEffect : public AbilityEffect {
public:
    void Apply(Avatar* target, int p1, int p2, int p3, int p4) override;
};

// Kind 3: the engine's attacks this turn = p1.
class AttackCountEffect : public AbilityEffect {
public:
    void Apply(Avatar* target, int p1, int p2, int p3, int p4) override;
};

#endif
