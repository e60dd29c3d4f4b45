// Kinds 3 and 4: a burst of sprites thrown back against a given direction,
// spread over half a turn, falling under gravity and drifting with the wind.
//
// MultiBurst (kind 3) shares its particles among several groups, each with
// its own frames, sequence and colour (parameters per group: 0 colour,
// 1 colour step per frame of age, 2 size jitter); the share is drawn with the
// battle's generator. Burst (kind 4) has one group (parameters: 0 colour,
// 1 colour step per shown frame index, 2 size jitter, 4 particle count,
// 5 lifetime in frames). Every other draw uses the global generator.
#ifndef ZARKEL_GAME_EFFECTS_EFFECT_BURST_H
#define ZARKEL_GAME_EFFECTS_EFFECT_BURST_H

#include <vector>

#include "game/effects/effect_table_factory.h"

struct BurstParticle {
    int32 x, y;    // world pixels
    int32 vx, vy;  // 1/256 pixel per frame
    int32 step;    // position in the sequence
    int32 shown;   // the frame shown (an entry of the sequence)
    int32 grow;    // pixels added to the sprite's size
};

// Shared by both kinds: one group of particles over one table.
struct BurstGroup {
    const EffectTable* table;
    uint32 colour;
    uint32 colourStep;
    int32 jitter;
    std::vector<BurstParticle> particles;

    // One frame of motion for every particle.
    void Move(int32 wind);
    // Colour: `colourNow` for every particle, or with `byShownFrame` the
    // group colour less the step times each particle's shown frame.
    void Draw(Graphics2D* g, uint32 colourNow, bool byShownFrame) const;
};

class MultiBurstEffect : public Effect {
public:
    MultiBurstEffect(const std::vector<EffectTable>* groups, int32 lifetime, const EffectParams* params);
    bool IsAlive() override { return tick < lifetime; }
    void Update() override;
    int GetLayer() override { return 1; }
    void Draw(Graphics* g) override;

    int32 lifetime;
    int32 tick = 0;
    std::vector<BurstGroup> groups;
};

class MultiBurstEffectFactory : public TableEffectFactory {
public:
    static constexpr int kParamCount = 4;

    explicit MultiBurstEffectFactory(const chr* table) : TableEffectFactory(table, kParamCount) {}
    Effect* Create(const EffectParams* params) override;

    const std::vector<EffectTable>& Groups() const { return groups; }
    int32 DefaultLifetime() const { return defaultLifetime; }

protected:
    // u16 group count, u16 default lifetime, then one kind table per group.
    void Read(DataReader* reader) override;
    // At least one group; each group's sequence at least as long as its
    // frame count and not empty.
    void Check() override;

private:
    std::vector<EffectTable> groups;
    int32 defaultLifetime = 0;
};

class BurstEffect : public Effect {
public:
    BurstEffect(const EffectTable* table, const EffectParams* params);
    bool IsAlive() override { return tick < lifetime; }
    void Update() override;
    int GetLayer() override { return 1; }
    void Draw(Graphics* g) override;

    int32 lifetime;
    int32 tick = 0;
    BurstGroup group;
};

class BurstEffectFactory : public TableEffectFactory {
public:
    static constexpr int kParamCount = 6;
    static constexpr int32 kMaxParticles = 65535;  // a 16-bit count, like every count of the tables

    explicit BurstEffectFactory(const chr* table) : TableEffectFactory(table, kParamCount) {}
    Effect* Create(const EffectParams* params) override;

protected:
    // Sequence at least as long as the frame count and not empty; a
    // particle count of 0..kMaxParticles.
    void Check() override;
};

#endif
