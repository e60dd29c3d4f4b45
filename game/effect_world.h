// What the effects and the weather read of the running battle each frame:
// the view origin and camera (world pixels to screen pixels), the world size,
// the wind, and the two random generators (the global one for looks, the
// battle's for the one draw that shapes a burst). Read from the Engine and
// the process-wide generator; zeros and null when there is no battle.
#ifndef ZARKEL_GAME_EFFECT_WORLD_H
#define ZARKEL_GAME_EFFECT_WORLD_H

#include "library/types.h"

class RandomGenerator;

// The global generator, made by the application at start-up (state 0, never
// reseeded).
extern RandomGenerator* g_random;

namespace EffectWorld {

int ViewOriginX();
int ViewOriginY();
int CameraX();
int CameraY();
int WorldWidth();
int WorldHeight();
int Wind();
// The global generator (looks: weather, effects, animation starts).
RandomGenerator* GlobalRandom();
// The battle's own generator (seeded at battle start).
RandomGenerator* BattleRandom();

// Screen pixel of a world pixel: world + view origin - camera.
inline int ScreenX(int worldX) { return worldX + ViewOriginX() - CameraX(); }
inline int ScreenY(int worldY) { return worldY + ViewOriginY() - CameraY(); }

// Next(n) of a generator that may be absent (0 then; the draw is skipped).
uint32 Draw(RandomGenerator* random, uint32 n);

}  // namespace EffectWorld

#endif
