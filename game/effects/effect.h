// The visual effect family: a live `Effect` (a number popup, a burst of
// sprites, drifting smoke, a trail, a falling beam) and the `EffectFactory`
// that one row of the effect catalogue makes. A factory reads its own data
// table on first use and shares the loaded frames, sequence and parameters
// with every effect it creates, so it must outlive them.
//
// Units: positions in whole world pixels, velocities in 1/256 pixel per
// frame, time in frames (20 per second), directions in whole degrees.
// Effects live only in a battle: they read its view origin, camera and wind
// from the Engine's fields (g_engine), draw their looks from the global
// generator (g_random) and, for the one draw that shares a burst's particles
// among its groups, from the battle's (g_engine->battleRandom).
#ifndef ZARKEL_GAME_EFFECTS_EFFECT_H
#define ZARKEL_GAME_EFFECTS_EFFECT_H

#include "library/types.h"

class Graphics;
class Graphics2D;
class Image;
struct EffectParams;

class Effect {
public:
    virtual ~Effect() {}
    virtual bool IsAlive() = 0;
    // One frame of motion.
    virtual void Update() = 0;
    // 0: drawn beneath the avatars; 1: above the bullets.
    virtual int GetLayer() = 0;
    // Acquires the 2D context of `g`, draws, and gives it back.
    virtual void Draw(Graphics* g) = 0;
};

class EffectFactory {
public:
    virtual ~EffectFactory() {}
    // Reads the row's data table once; later calls return at once. A table
    // that the kind cannot use throws Error "Invalid data (<table>)".
    virtual void Load() = 0;
    // Load, then a new effect copying what it needs of `params`.
    virtual Effect* Create(const EffectParams* params) = 0;
};

// One picture of an effect: the image (image group 5) and two offsets read
// as s16; only the beam reads dy (its speed and its draw offset).
struct EffectFrame {
    Image* image;
    int32 dx;
    int32 dy;
};

#endif
