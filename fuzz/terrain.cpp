// Fuzz target: the stage terrain and background file readers on arbitrary
// bytes (each reader gets the same bytes), then the mask queries, a crater and
// the minimap on whatever loaded. Images live in memory on a small device.
#include "game/world/terrain.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/memory_fixtures.h"
#include "game/base/globals.h"
#include "game/data/data_binary_reader.h"
#include "game/data/image_manager.h"
#include "library/error.h"

namespace {

void Exercise(Terrain& t) {
    int a = 0, b = 0, c = 0, d = 0, vx = 3, vy = 5;
    int w = t.worldWidth, h = t.worldHeight;
    t.RayCast(0, 0, w, h, &a, &b);
    t.RayCast(w / 2, -10, w / 2 + 1, h + 10, &a, &b);
    t.FindSurface(w / 3, 0, &a);
    t.FindSurface(w / 3, h - 1, &a);
    t.GetSlopeAngle(w / 2, h / 2);
    t.Reflect(w / 4, 0, w / 4 + 7, h, &vx, &vy, &a, &b, &c, &d);
    t.CarveCrater(t.originX + t.terrainWidth / 2, t.originY + t.terrainHeight / 2, 40, 25);
    t.UpdateMinimap();
    t.AdvanceBackground();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (8u << 20)) return 0;
    ImageManager* images = SharedImageManager();
    std::vector<uint8_t> bytes(data, data + size);
    for (int background = 0; background < 2; ++background) {
        Terrain t;
        BinaryDataReader reader("fuzz/terrain", bytes.data(), static_cast<uint32>(bytes.size()), nullptr);
        try {
            if (background)
                t.LoadBackground(&reader);
            else
                t.LoadTerrain(&reader);
            Exercise(t);
        } catch (const Error&) {
        }
        t.Release();
        if (images->Count(Terrain::kImageGroup) != 0) abort();
    }
    return 0;
}
