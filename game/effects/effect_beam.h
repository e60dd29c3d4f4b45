// Kind 7: a beam that falls from above the view onto a target point and is
// drawn as a column of frames from its start down to its falling head,
// beneath the avatars (layer 0). A frame's dy is its height step: the head
// falls by twice the dy of the current frame each frame.
//
// Parameters: 0 colour, 2 size bonus, 6 lifetime (frames).
#ifndef ZARKEL_GAME_EFFECTS_EFFECT_BEAM_H
#define ZARKEL_GAME_EFFECTS_EFFECT_BEAM_H

#include "game/effects/effect_table_factory.h"

class BeamEffect : public Effect {
public:
    static constexpr int kParamCount = 7;

    BeamEffect(const EffectTable* table, const EffectParams* params);
    bool IsAlive() override { return tick < table->params[6]; }
    void Update() override;
    int GetLayer() override { return 0; }
    // Also picks the current frame that the next Update moves the head by.
    void Draw(Graphics* g) override;

    const EffectTable* table;
    int32 x;
    int32 headY, startY, targetY;
    int32 step = 0;
    int32 frame = 0;  // the current frame
    int32 tick = 0;
};

class BeamEffectFactory : public TableEffectFactory {
public:
    explicit BeamEffectFactory(const chr* table) : TableEffectFactory(table, BeamEffect::kParamCount) {}
    Effect* Create(const EffectParams* params) override;

protected:
    // At least one frame and one sequence entry, and every frame's dy above
    // 0 (the column must reach its head).
    void Check() override;
};

#endif
