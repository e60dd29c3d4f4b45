// A crater's picture and collision mask agree for every pair of half-axes,
// a negative one (the shrinking explosion's second blast when rx > 4 ry)
// included: no clear-looking ground that still stops bullets.
#include <gtest/gtest.h>

#include "game/world/terrain.h"
#include "game/world/terrain_pixels.h"
#include "library/graphics.h"
#include "support/battle_stage.h"

namespace {

// Alpha of world pixel (x, y) of the terrain picture.
uint32 PictureAlpha(Terrain* t, int x, int y) {
    Image* tile = t->tiles[y / Terrain::kTileSize][x / Terrain::kTileSize];
    if (tile == nullptr) return 0;
    Graphics* g = tile->AcquireGraphics();
    void* bits = nullptr;
    int w = 0, h = 0, pitch = 0, format = 0;
    g->Lock(&bits, &w, &h, &pitch, &format);
    const uint8* p = static_cast<const uint8*>(bits) + static_cast<int64>(y % Terrain::kTileSize) * pitch +
                     (x % Terrain::kTileSize) * terrain_pixels::BytesPerPixel(format);
    uint32 alpha = terrain_pixels::Load(p, format) >> 24;
    g->Unlock();
    tile->UnacquireGraphics();
    return alpha;
}

struct Axes {
    int rx, ry;
    int cleared;  // cells the mask loses
};

TEST(CraterAxes, PictureAndMaskAgreeForAnyHalfAxes) {
    const Axes cases[] = {
        {75, -5, 0},  // rx 100, ry 20 shrunk for the second blast
        {-5, 30, 0},
        {-3, -3, 0},
        {6, 3, 0},  // control: a real crater clears cells
    };
    for (const Axes& c : cases) {
        BattleStage stage(400, 300);
        stage.SetGround([](int) { return 150; });
        stage.AddAvatar(40);
        stage.AddAvatar(360, 1, false);
        stage.Start();
        Terrain* t = stage.engine.terrain;
        ASSERT_EQ(t->originX, 0);
        ASSERT_EQ(t->originY, 0);
        t->rimColour = 0xFF203040u;  // an opaque rim, which keeps its cells
        int removed = t->CarveCrater(200, 200, c.rx, c.ry);
        if (c.rx > 0 && c.ry > 0) {
            EXPECT_GT(removed, 0);
        } else {
            EXPECT_EQ(removed, 0) << c.rx << " x " << c.ry;
        }
        int mismatches = 0;
        for (int y = 110; y < 290; ++y) {
            for (int x = 100; x < 300; ++x) {
                bool solid = t->mask[y * t->terrainWidth + x] == Terrain::kSolid;
                bool drawn = PictureAlpha(t, x, y) != 0;
                if (solid != drawn) ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0) << c.rx << " x " << c.ry;
    }
}

}  // namespace
