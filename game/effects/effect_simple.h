// The two effect kinds without a table: the null effect (kind 0), gone at the
// first update after its spawn, and the inert effect (kind 2), which stays
// until the battle's effects are cleared and draws nothing.
#ifndef ZARKEL_GAME_EFFECTS_EFFECT_SIMPLE_H
#define ZARKEL_GAME_EFFECTS_EFFECT_SIMPLE_H

#include "game/effects/effect.h"
#include "library/text.h"

class NullEffect : public Effect {
public:
    bool IsAlive() override { return counter < 1; }
    void Update() override { ++counter; }
    int GetLayer() override { return 1; }
    void Draw(Graphics*) override {}

    int32 counter = 0;  // updates since the spawn
};

class NullEffectFactory : public EffectFactory {
public:
    void Load() override {}
    Effect* Create(const EffectParams* params) override;
};

class InertEffect : public Effect {
public:
    bool IsAlive() override { return true; }
    void Update() override {}
    int GetLayer() override { return 1; }
    // Takes the 2D context and gives it back.
    void Draw(Graphics* g) override;
};

class InertEffectFactory : public EffectFactory {
public:
    explicit InertEffectFactory(const chr* table) : table(table) {}
    void Load() override {}
    Effect* Create(const EffectParams* params) override;

    String table;  // kept, never opened
};

#endif
