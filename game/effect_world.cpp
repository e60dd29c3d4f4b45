/*
 * Answers questions about the running battle from g_engine, with 0 or null while there is none, so
 * callers need no check of their own.
 */
#include "game/effect_world.h"

#include "game/engine.h"
#include "library/random_generator.h"

namespace EffectWorld {

int ViewOriginX() { return g_engine != nullptr ? g_engine->viewX : 0; }
int ViewOriginY() { return g_engine != nullptr ? g_engine->viewY : 0; }
int CameraX() { return g_engine != nullptr ? g_engine->cameraX : 0; }
int CameraY() { return g_engine != nullptr ? g_engine->cameraY : 0; }
int WorldWidth() { return g_engine != nullptr ? g_engine->worldWidth : 0; }
int WorldHeight() { return g_engine != nullptr ? g_engine->worldHeight : 0; }
int Wind() { return g_engine != nullptr ? g_engine->wind : 0; }
// Does not depend on the engine: the process-wide pointer is returned as it is.
RandomGenerator* GlobalRandom() { return g_random; }
RandomGenerator* BattleRandom() { return g_engine != nullptr ? g_engine->battleRandom : nullptr; }

// The result of BattleRandom() can be passed straight in, even outside a battle.
uint32 Draw(RandomGenerator* random, uint32 n) { return random != nullptr ? random->Next(n) : 0; }

}  // namespace EffectWorld
