// A small battle for the game-file fuzz targets: an Engine of 400 x 300 on a
// flat ground, with its own battle generator, installed as g_engine (and a
// generator as g_random) for the fixture's life. Members the target needs (bullets, effects, ...) are the
// target's to install and remove.
#ifndef ZARKEL_FUZZ_BATTLE_FIXTURE_H
#define ZARKEL_FUZZ_BATTLE_FIXTURE_H

#include <cstring>

#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/world/terrain.h"
#include "library/random_generator.h"

class FuzzBattle {
public:
    static constexpr int kWidth = 400, kHeight = 300;

    FuzzBattle() {
        engine.worldWidth = engine.viewWidth = kWidth;
        engine.worldHeight = engine.viewHeight = kHeight;
        engine.battleRandom = &random;
        terrain = new Terrain();
        terrain->worldWidth = terrain->terrainWidth = kWidth;
        terrain->worldHeight = terrain->terrainHeight = kHeight;
        terrain->mask = new uint8[kWidth * kHeight]();
        std::memset(terrain->mask + kWidth * 200, Terrain::kSolid, kWidth * 100);
        engine.terrain = terrain;
        g_engine = &engine;
        g_random = &globalRandom;
    }
    ~FuzzBattle() {
        engine.battleRandom = nullptr;
        delete terrain;
        engine.terrain = nullptr;
        g_engine = nullptr;
        g_random = nullptr;
    }
    FuzzBattle(const FuzzBattle&) = delete;
    FuzzBattle& operator=(const FuzzBattle&) = delete;

    Engine engine;
    LcgRandomGenerator random;
    LcgRandomGenerator globalRandom;
    Terrain* terrain;
};

#endif
