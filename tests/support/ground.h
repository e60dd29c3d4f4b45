// A terrain mask drawn from a ground line, for tests that need ground.
#ifndef ZARKEL_TESTS_SUPPORT_GROUND_H
#define ZARKEL_TESTS_SUPPORT_GROUND_H

#include <functional>

#include "game/world/terrain.h"

// Replaces the mask with width x height pixels, column x solid from top(x)
// down, and sets the terrain and world sizes to match.
inline void FillGround(Terrain& terrain, int width, int height, const std::function<int(int)>& top) {
    delete[] terrain.mask;
    terrain.mask = new uint8[width * height]();
    for (int x = 0; x < width; ++x)
        for (int y = top(x); y < height; ++y)
            if (y >= 0) terrain.mask[y * width + x] = Terrain::kSolid;
    terrain.terrainWidth = terrain.worldWidth = width;
    terrain.terrainHeight = terrain.worldHeight = height;
}

#endif
