// Kind 1: a damage or heal number that may count up to its value, then rises,
// grows and fades. Drawn with glyph frames: '0'-'9' frames 0-9, '+' 10,
// '-' 11, '%' 12, ',' 13, '.' 14.
//
// Parameters: 0 colour (ARGB), 1 colour step per frame, 2 glyph spacing,
// 3 growth step, 4 rise interval (0: steady rise), 5 rise speed, 6 count-up
// frames, 7 count-up on, 8 lifetime (frames).
#ifndef ZARKEL_GAME_EFFECTS_EFFECT_NUMBER_H
#define ZARKEL_GAME_EFFECTS_EFFECT_NUMBER_H

#include "game/effects/effect_table_factory.h"
#include "library/text.h"

class NumberEffect : public Effect {
public:
    static constexpr int kParamCount = 9;

    NumberEffect(const EffectTable* table, const EffectParams* params);
    bool IsAlive() override { return tick < p[8]; }
    void Update() override;
    int GetLayer() override { return 1; }
    void Draw(Graphics* g) override;

    const chr* Text() const { return text.Text(); }

    const EffectTable* frames;
    int32 p[kParamCount];  // p[0] is the current colour, p[7] the count-up flag
    int32 tick = 0;
    int32 growth = 0;  // pixels added to each glyph's width and height
    StringBuffer text;
    int32 anchorX, anchorY;
    int32 riseSpeed = 0;
    int32 shown;  // the value in the text
    int32 target;  // the value counted up to
    int32 drawX, drawY;

private:
    void SetText();
    void Place();
};

class NumberEffectFactory : public TableEffectFactory {
public:
    explicit NumberEffectFactory(const chr* table) : TableEffectFactory(table, NumberEffect::kParamCount) {}
    Effect* Create(const EffectParams* params) override;

protected:
    // Needs frame 0 (its size places the text) and, for a steady rise, a
    // growth interval (lifetime - count-up frames) / 6 that is not 0.
    void Check() override;
};

#endif
