// EffectManager: the battle's visual effects. Loads the catalogue
// "e-data/effect" (one factory per row, by effect kind 0..7), spawns effects by
// catalogue row, updates every live effect once per frame and draws them in
// two layers. Owned by the Engine for one battle; main thread only.
//
// Capacity: at most kMaxFactories catalogue rows and kMaxEffects live effects;
// a spawn while kMaxEffects live is dropped without a word (Spawn is the one
// place that decides it).
#ifndef ZARKEL_GAME_EFFECTS_EFFECT_MANAGER_H
#define ZARKEL_GAME_EFFECTS_EFFECT_MANAGER_H

#include "library/types.h"

class Effect;
class EffectFactory;
class Graphics;

// The spawn record of an effect. The caller zeroes it, fills what the kind
// reads and passes it by pointer; the effect copies what it needs.
//   x, y    world pixels (the anchor or start)
//   vx, vy  1/256 pixel per frame: direction and size of a burst
//   value   the number shown (kind 1), a lifetime in frames (kinds 3, 4)
//   count   number of particles (kinds 3, 4)
struct EffectParams {
    int32 x;
    int32 y;
    int32 vx;
    int32 vy;
    int32 value;
    int32 count;
};

// Effect kinds as the catalogue names them.
enum EffectKind {
    kEffectNull = 0,
    kEffectNumber = 1,
    kEffectInert = 2,
    kEffectMultiBurst = 3,
    kEffectBurst = 4,
    kEffectDrift = 5,
    kEffectTrail = 6,
    kEffectBeam = 7,
};

class EffectManager {
public:
    static constexpr int kMaxFactories = 1024;  // catalogue rows
    static constexpr int kMaxEffects = 1024;    // live effects at once

    EffectManager();
    EffectManager(const EffectManager&) = delete;
    EffectManager& operator=(const EffectManager&) = delete;
    ~EffectManager();

    // Clears, then reads "e-data/effect": u16 row count, then per row u16
    // kind and string table name. A kind above 7 leaves its slot empty. A
    // missing table throws the data reader's Error; more rows than
    // kMaxFactories throws "Invalid data (e-data/effect)". Factories read
    // their own tables on their first Create.
    void Load();
    // Appends factory[row]->Create(params) while fewer than kMaxEffects
    // live; otherwise, or for a row with no factory, nothing. Throws the
    // factory's Error when its table cannot be used.
    void Spawn(int row, const EffectParams* params);
    // Updates every live effect in order, then removes the dead in one pass
    // that keeps the survivors' order.
    void Update();
    // Draws the live effects of `layer` (0 or 1) in spawn order.
    void Draw(Graphics* g, int layer);
    // Deletes every live effect, then every factory.
    void Clear();

    int Count() const { return liveCount; }
    int Capacity() const { return kMaxEffects; }
    int FactoryCount() const { return factoryCount; }
    // The live effect at `index` (0 = oldest), null beyond the count.
    Effect* Get(int index) const { return index >= 0 && index < liveCount ? live[index] : nullptr; }
    EffectFactory* GetFactory(int row) const { return row >= 0 && row < factoryCount ? factories[row] : nullptr; }
    // Makes a factory for one kind and table name; null for kinds above 7.
    static EffectFactory* CreateFactory(int kind, const chr* table);

private:
    int32 factoryCount;
    EffectFactory* factories[kMaxFactories];
    int32 liveCount;
    Effect* live[kMaxEffects];
};

#endif
