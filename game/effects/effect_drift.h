// Kinds 5 and 6: a single sprite that drifts (smoke: one sequence entry per
// frame, growing and fading) and a trail of the last points a drifting head
// passed through.
//
// Drift parameters: 0 colour, 1 colour step per frame, 2 size bonus, 3 size
// growth per frame, 4 wind on, 5 vertical acceleration, 6 upwards.
// Trail parameters: 0 colour of the newest point, 1 colour step per older
// point, 2 size bonus, 3 size growth per older point, 4 vertical
// acceleration, 5 lifetime (frames).
#ifndef ZARKEL_GAME_EFFECTS_EFFECT_DRIFT_H
#define ZARKEL_GAME_EFFECTS_EFFECT_DRIFT_H

#include "game/effects/effect_table_factory.h"

class DriftEffect : public Effect {
public:
    static constexpr int kParamCount = 7;

    DriftEffect(const EffectTable* table, const EffectParams* params);
    // Lives exactly one frame per sequence entry.
    bool IsAlive() override { return tick < table->SequenceLength(); }
    void Update() override;
    int GetLayer() override { return 1; }
    void Draw(Graphics* g) override;

    const EffectTable* table;
    int32 x, y;
    int32 vx = 0, vy = 0;
    int32 tick = 0;
};

class DriftEffectFactory : public TableEffectFactory {
public:
    explicit DriftEffectFactory(const chr* table) : TableEffectFactory(table, DriftEffect::kParamCount) {}
    Effect* Create(const EffectParams* params) override;
};

class TrailEffect : public Effect {
public:
    static constexpr int kParamCount = 6;
    static constexpr int kRingSize = 16;  // holds at most 15 points

    TrailEffect(const EffectTable* table, const EffectParams* params);
    bool IsAlive() override { return tick < table->params[5]; }
    void Update() override;
    int GetLayer() override { return 1; }
    // From the second newest point back to the oldest; the newest is not drawn.
    void Draw(Graphics* g) override;

    int32 PointCount() const { return (tail - head + kRingSize) % kRingSize; }

    int32 head = 0, tail = 0;
    int32 ringX[kRingSize];
    int32 ringY[kRingSize];
    const EffectTable* table;
    int32 x, y;
    int32 vx = 0, vy = 0;
    int32 tick = 0;
};

class TrailEffectFactory : public TableEffectFactory {
public:
    explicit TrailEffectFactory(const chr* table) : TableEffectFactory(table, TrailEffect::kParamCount) {}
    Effect* Create(const EffectParams* params) override;

protected:
    // Every drawn point takes a sequence entry: the sequence is not empty.
    void Check() override;
};

#endif
