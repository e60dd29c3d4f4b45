// Ray casts, surface search, slope and bounce on small hand-made masks;
// craters on the picture and the mask; the debris of a blast.
#include <cstring>

#include "game/battle/engine.h"
#include "game/effects/effect_burst.h"
#include "game/effects/effect_manager.h"
#include "game/world/terrain/terrain_fixture.h"
#include "support/fake_images.h"
#include "support/memory_resources.h"

namespace {

// 20 x 12 cells at origin (100, 50): a lone cell at (10, 2), a block at
// columns 0-1 of rows 6-7, ground from row 8.
const std::vector<std::string> kRayMask = {
    "....................", "....................", "..........#.........", "....................",
    "....................", "....................", "##..................", "##..................",
    "####################", "####################", "####################", "####################",
};

}  // namespace

// RayCast takes world coordinates and returns the value of the cell it hits: SetMask stores 2 for
// '#', so a hit is 2 and a miss 0. The lone cell at column 10, row 2 lies at (110, 52) because the
// origin is (100, 50).
TEST(TerrainRayCast, FindsTheFirstSolidCellAlongTheSegment) {
    Terrain t;
    SetMask(t, 100, 50, kRayMask);
    struct Case {
        const char* what;
        int x0, y0, x1, y1;
        int result, hitX, hitY;
    };
    // The order of cells along the segment matters: the leftward ray meets the block's right
    // column, 101, first. From (105, 0) to (107, 70), x at y = 58 is 105 + 2 * 58 / 70 = 106.66,
    // and the expected 106 shows that the fraction is dropped. From (95, 50) to (101, 70), x
    // reaches 100 only at about y = 67, below the last row at 61, so the ray misses. A zero-length
    // segment misses even inside solid ground.
    const Case cases[] = {
        {"down through the lone cell", 110, 50, 110, 61, 2, 110, 52},
        {"down onto the ground", 105, 50, 105, 61, 2, 105, 58},
        {"leftwards onto the block", 119, 57, 100, 57, 2, 101, 57},
        {"starting inside the ground hits at the start", 100, 57, 119, 57, 2, 100, 57},
        {"zero length inside the ground", 105, 59, 105, 59, 0, 0, 0},
        {"wholly left", 90, 50, 99, 61, 0, 0, 0},
        {"wholly right", 120, 50, 130, 61, 0, 0, 0},
        {"wholly above", 100, 40, 119, 49, 0, 0, 0},
        {"wholly below", 100, 62, 119, 70, 0, 0, 0},
        {"45 degrees", 102, 50, 112, 60, 2, 110, 58},
        {"steep from far above", 105, 0, 107, 70, 2, 106, 58},
        {"shallow through the lone cell", 100, 52, 119, 53, 2, 110, 52},
        {"steep, leaving the terrain sideways", 95, 50, 101, 70, 0, 0, 0},
        {"upwards from below the terrain", 103, 90, 103, 40, 2, 103, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No expected hit has a coordinate of -1, so a value still at -1 after the call proves
        // that RayCast left it alone.
        int hx = -1, hy = -1;
        EXPECT_EQ(t.RayCast(c.x0, c.y0, c.x1, c.y1, &hx, &hy), c.result);
        if (c.result) {
            EXPECT_EQ(hx, c.hitX);
            EXPECT_EQ(hy, c.hitY);
        } else {
            EXPECT_EQ(hx, -1) << "nothing written on a miss";
            EXPECT_EQ(hy, -1);
        }
    }
}

// The segment ends at y = 100, one past the last row, and only column 10 is solid. A step that
// drifts by one column misses the ground altogether, and one that drifts by a row reports
// something other than 60.
TEST(TerrainRayCast, HitsTheCellAtRowSixtyOfAVerticalSegment) {
    std::vector<std::string> rows(100, std::string(20, '.'));
    for (int y = 60; y < 100; ++y) rows[y][10] = '#';
    Terrain t;
    SetMask(t, 0, 0, rows);
    int hx = 0, hy = 0;
    EXPECT_EQ(t.RayCast(10, 0, 10, 100, &hx, &hy), 2);
    EXPECT_EQ(hx, 10);
    EXPECT_EQ(hy, 60);
}

// The surface is the empty row just above solid ground, so ground from row 300 gives 299. A start
// in air searches down and a start in ground searches up. The result is 2 when a surface is found,
// 1 when the column is solid up to the top, and 0 when there is no ground to find.
TEST(TerrainFindSurface, SearchesUpOrDownInTheColumn) {
    // Four columns, 400 rows: ground at rows 300-349 in columns 0-2; column 2
    // also has an overhang at rows 100-119; column 3 is solid to the top.
    std::vector<std::string> rows(400, "...#");
    for (int y = 300; y < 350; ++y) rows[y] = "####";
    // The overhang gives column 2 two surfaces, so the start row decides: from 110, inside it, the
    // search goes up to 99; from 125, below it, down to 299.
    for (int y = 100; y < 120; ++y) rows[y][2] = '#';
    Terrain t;
    SetMask(t, 0, 0, rows);
    struct Case {
        const char* what;
        int x, y;
        int result, surface;
    };
    const Case cases[] = {
        {"air above flat ground", 0, 100, 2, 299},      {"five rows deep in the ground", 0, 305, 2, 299},
        {"on the surface row", 0, 299, 2, 299},         {"far above the terrain", 0, -500, 2, 299},
        {"below the lowest ground", 0, 370, 0, -1},     {"solid to the top", 3, 50, 1, -1},
        {"inside the overhang", 2, 110, 2, 99},         {"under the overhang", 2, 125, 2, 299},
        {"a column beside the terrain", 7, 100, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int sy = -1;
        EXPECT_EQ(t.FindSurface(c.x, c.y, &sy), c.result);
        // For results 0 and 1 the table expects -1, so the output must stay unwritten unless a
        // surface was found.
        EXPECT_EQ(sy, c.surface);
    }
}

// The single column starts at world y = 20 and its ground at row 30, so the first solid world row
// is 50 and the surface 49. Lowering worldHeight to 45 puts that ground out of reach although the
// mask itself is unchanged.
TEST(TerrainFindSurface, WorksInWorldCoordinatesAndStopsAtTheWorldBottom) {
    std::vector<std::string> rows(40, ".");
    for (int y = 30; y < 40; ++y) rows[y] = "#";
    Terrain t;
    SetMask(t, 10, 20, rows, 100);
    int sy = -1;
    EXPECT_EQ(t.FindSurface(10, 0, &sy), 2);
    EXPECT_EQ(sy, 49);
    // Ground that lies below the world's height is not found.
    t.worldHeight = 45;
    sy = -1;
    EXPECT_EQ(t.FindSurface(10, 0, &sy), 0);
    EXPECT_EQ(sy, -1);
}

// The angle is in degrees and positive when the ground is higher on the right. It isn't simply the
// height difference: tops of 11 and 10 give 11 degrees, and so do 12 and 10. With no ground on
// either side the result is 0.
TEST(TerrainSlope, CountsTheCellsOnEitherSide) {
    struct Case {
        const char* what;
        // The mask has 20 rows, so a top of 100 leaves that side empty and a top of 0 fills it.
        int leftTop, rightTop;  // first solid row on each side (all columns)
        int angle;
    };
    const Case cases[] = {
        {"flat", 11, 11, 0},
        {"right side full, left empty", 100, 0, 90},
        {"left side full, right empty", 0, 100, -90},
        {"one row higher on the right", 11, 10, 11},
        {"lower on the left, higher on the right", 12, 10, 11},
        {"no ground at all", 100, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Column 10, the one being queried, is never filled, so the expected angles come from the
        // two sides alone.
        std::vector<std::string> rows(20, std::string(21, '.'));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 21; ++x)
                if ((x < 10 && y >= c.leftTop) || (x > 10 && y >= c.rightTop)) rows[y][x] = '#';
        Terrain t;
        SetMask(t, 0, 0, rows);
        EXPECT_EQ(t.GetSlopeAngle(10, 10), c.angle);
    }
}

// Reflect looks at the neighbours of the hit cell on the side the segment came from. If only the
// vertical neighbour is solid, the cell is a wall and vx flips; if only the horizontal one is, it
// is a floor or ceiling and vy flips. If both or neither are solid it is a corner, and the two
// speeds change places.
TEST(TerrainReflect, BouncesOffWallsFloorsAndCorners) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> solid;  // the hit cell is (10, 10)
        int x0, y0, x1, y1;
        int vx, vy, endX, endY;
    };
    // The end point is mirrored about the hit cell on the axis that bounces: a segment ending at x
    // = 15 that hits a wall at 10 ends at 2 * 10 - 15 = 5, with y kept. A corner mirrors both
    // axes. For segments going left and up, the neighbours that count are the ones at 11 instead
    // of 9.
    const Case cases[] = {
        {"corner: solid left and above", {{10, 10}, {9, 10}, {10, 9}}, 5, 5, 15, 15, 5, 3, 5, 5},
        {"wall: left empty, above solid", {{10, 10}, {10, 9}}, 5, 5, 15, 15, -3, 5, 5, 15},
        {"floor: left solid, nothing above", {{10, 10}, {9, 10}}, 5, 5, 15, 15, 3, -5, 15, 5},
        {"a lone cell counts as a corner", {{10, 10}}, 5, 5, 15, 15, 5, 3, 5, 5},
        {"moving left and up into a wall", {{10, 10}, {10, 11}}, 15, 15, 5, 5, -3, 5, 15, 5},
        {"moving left and up along a ceiling", {{10, 10}, {11, 10}}, 15, 15, 5, 5, 3, -5, 5, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows(20, std::string(20, '.'));
        for (auto [x, y] : c.solid) rows[y][x] = '#';
        Terrain t;
        SetMask(t, 0, 0, rows);
        // The speed is (3, 5) in every case, even for segments going left and up, so the expected
        // signs depend on the surface and not on the segment's direction.
        int vx = 3, vy = 5, hx = 0, hy = 0, ex = 0, ey = 0;
        ASSERT_EQ(t.Reflect(c.x0, c.y0, c.x1, c.y1, &vx, &vy, &hx, &hy, &ex, &ey), 1);
        EXPECT_EQ(hx, 10);
        EXPECT_EQ(hy, 10);
        EXPECT_EQ(vx, c.vx);
        EXPECT_EQ(vy, c.vy);
        EXPECT_EQ(ex, c.endX);
        EXPECT_EQ(ey, c.endY);
    }
}

// The velocity is both input and output, so a miss has to leave it as it was, along with the hit
// and end points.
TEST(TerrainReflect, AMissWritesNothing) {
    Terrain t;
    SetMask(t, 0, 0, std::vector<std::string>(20, std::string(20, '.')));
    int vx = 3, vy = 5, hx = -1, hy = -1, ex = -1, ey = -1;
    EXPECT_EQ(t.Reflect(5, 5, 15, 15, &vx, &vy, &hx, &hy, &ex, &ey), 0);
    EXPECT_EQ(vx, 3);
    EXPECT_EQ(vy, 5);
    EXPECT_EQ(hx, -1);
    EXPECT_EQ(ey, -1);
}

TEST(TerrainMask, CopiesRectanglesWithZerosOutside) {
    Terrain t;
    SetMask(t, 10, 20, {"#.", "##"});
    uint8 out[12];
    // The filler differs from both mask values, so the zeros expected outside the mask must have
    // been written by CopyMaskRect.
    std::memset(out, 0xEE, sizeof out);
    t.CopyMaskRect(9, 19, 4, 3, out);  // one cell of margin on three sides
    const uint8 expected[12] = {0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 2, 0};
    EXPECT_EQ(std::vector<uint8>(out, out + 12), std::vector<uint8>(expected, expected + 12));
}

namespace {

constexpr uint32_t kGround = 0xFF808080u;
constexpr uint32_t kRim = 0xFF112233u;

demo_terrain::TerrainFile SolidFile(int size) {
    demo_terrain::TerrainFile f = MakeTerrainFile(1000, 600, size, size, kGround);
    f.rimColour = kRim;
    // This has to match the catalogue row that DebrisBattle fills in, or Explode would start a
    // different effect.
    f.debrisEffect = 7;
    return f;
}

// The battle's real effect manager with a catalogue whose row 7 (the
// terrain file's debris effect) is a one-group burst of 2 x 2 sprites, on an
// Engine installed as g_engine. No global generator: each particle flies
// straight back against the blast's (vx, vy) at a quarter of its speed bound.
class DebrisBattle {
public:
    // The old globals are saved before the body replaces them, so the destructor can put them
    // back.
    DebrisBattle() : previousResources(g_resourceManager), previousEngine(g_engine) {
        DataWriter catalogue(DataForm::Text);
        catalogue.U16(8);
        // Rows are found by position, so rows 0 to 6 are null entries that only bring the debris
        // burst to index 7.
        for (int row = 0; row < 8; ++row) {
            catalogue.U16(row == 7 ? kEffectMultiBurst : kEffectNull);
            catalogue.String(row == 7 ? "e-data/debris" : "-");
        }
        archive.Add("e-data/effect", catalogue);
        // One group, lifetime 40: a 2 x 2 frame, sequence {0}, colour, step, jitter 0.
        DataWriter debris(DataForm::Binary);
        debris.U16(1);
        debris.U16(40);
        debris.U16(1);
        DataPicture frame = SolidPicture(2, 2);
        debris.Image(&frame, "");
        debris.S16(1);
        debris.S16(1);
        debris.U16(1);
        debris.U16(0);
        debris.U16(4);
        debris.U32(0xFF000000u);
        for (int i = 0; i < 3; ++i) debris.S32(0);
        archive.Add("e-data/debris", debris);
        // Load takes no arguments, so the archive must be filled and installed as the global
        // before the call.
        g_resourceManager = &archive;
        effects.Load();
        engine.effects = &effects;
        g_engine = &engine;
    }
    // The engine only borrows the effect manager, which is a member here, so the pointer is
    // cleared before the members are destroyed. Restoring the globals keeps later tests from
    // reaching a dead engine or archive.
    ~DebrisBattle() {
        engine.effects = nullptr;
        g_engine = previousEngine;
        g_resourceManager = previousResources;
    }
    MemoryResources archive;
    FakeImageSource images;
    EffectManager effects;
    Engine engine;

private:
    ResourceManager* previousResources;
    Engine* previousEngine;
};

}  // namespace

TEST_F(TerrainTest, CarvesAnEllipseAndRecoloursItsRim) {
    Terrain t;
    LoadTerrain(t, demo_terrain::WriteTerrainFile(SolidFile(64)));
    // Updating the minimap clears the dirty flags left by loading, so the flags checked below can
    // only come from the crater.
    t.UpdateMinimap();
    ASSERT_EQ(t.tileDirty[0][0], 0);
    MemImage* tile = Mem(t.tiles[0][0]);

    // 317 cells satisfy x^2 + y^2 <= 100, and 12 of them lie exactly on the circle, such as (10,
    // 0) and (6, 8), which leaves 305.
    EXPECT_EQ(t.CarveCrater(32, 32, 10, 10), 305);  // cells strictly inside x^2 + y^2 < 100
    EXPECT_EQ(t.tileDirty[0][0], 1);
    EXPECT_EQ(t.minimapStale, 1);
    EXPECT_EQ(tile->lockDepth, 0);
    // The ends of the axes stay solid; the cells next to them are cleared.
    for (auto [x, y] : {std::pair{22, 32}, {42, 32}, {32, 22}, {32, 42}}) EXPECT_EQ(t.CellAt(x, y), 2) << x << "," << y;
    for (auto [x, y] : {std::pair{23, 32}, {41, 32}, {32, 23}, {32, 41}, {32, 32}})
        EXPECT_EQ(t.CellAt(x, y), 0) << x << "," << y;
    // Picture: cleared inside, the rim band recoloured, beyond it untouched.
    EXPECT_EQ(tile->At(32, 32), 0u);
    EXPECT_EQ(tile->At(23, 32), 0u);
    // The rim band covers distances 10 and 11 from the centre, here x = 22 and 21; x = 20, at
    // distance 12, keeps the ground colour.
    EXPECT_EQ(tile->At(22, 32), kRim);
    EXPECT_EQ(tile->At(21, 32), kRim);
    EXPECT_EQ(t.CellAt(21, 32), 2) << "the rim keeps its cells";
    EXPECT_EQ(tile->At(20, 32), kGround);

    // A later crater recolours the opaque rim it touches, never the cleared hole.
    t.rimColour = 0xFF445566u;
    // This hole spans x = 13 to 19 and its rim 20 and 21, so it overlaps the old rim at 21 but not
    // at 22.
    t.CarveCrater(16, 32, 4, 4);
    EXPECT_EQ(tile->At(21, 32), 0xFF445566u) << "old rim recoloured";
    EXPECT_EQ(tile->At(22, 32), kRim) << "outside the new rim";
    EXPECT_EQ(tile->At(20, 32), 0xFF445566u) << "the end of the axis is rim, not hole";
    EXPECT_EQ(tile->At(19, 32), 0u);
    // x = 35 is at distance 5, inside this crater's rim band, but the first crater has already
    // cleared it.
    t.CarveCrater(40, 32, 4, 4);
    EXPECT_EQ(tile->At(35, 32), 0u) << "a transparent pixel in the rim band stays transparent";
}

TEST_F(TerrainTest, CraterWithAZeroRadiusOnlyRecolours) {
    Terrain t;
    LoadTerrain(t, demo_terrain::WriteTerrainFile(SolidFile(64)));
    t.UpdateMinimap();
    // An ellipse with a zero radius has no cell strictly inside, so nothing is removed. The rim
    // band is still painted, which is why the tile becomes dirty and the minimap stale.
    EXPECT_EQ(t.CarveCrater(32, 10, 0, 5), 0);
    EXPECT_EQ(t.CellAt(32, 10), 2);
    EXPECT_EQ(Mem(t.tiles[0][0])->At(33, 10), kRim);
    EXPECT_EQ(Mem(t.tiles[0][0])->At(35, 10), kGround);
    EXPECT_EQ(t.tileDirty[0][0], 1);
    EXPECT_EQ(t.minimapStale, 1);
}

TEST_F(TerrainTest, CratersClampToTheTerrainAndTakeAnyRadius) {
    Terrain t;
    LoadTerrain(t, demo_terrain::WriteTerrainFile(SolidFile(64)));
    EXPECT_EQ(t.CarveCrater(-5, -5, 20, 20), 156);  // the quarter that overlaps the terrain
    EXPECT_EQ(t.CellAt(0, 0), 0);
    EXPECT_EQ(t.CarveCrater(5000, 5000, 20, 20), 0);
    // Radii whose squared products pass 32 bits still carve exactly.
    Terrain big;
    LoadTerrain(big, demo_terrain::WriteTerrainFile(SolidFile(64)));
    // Each squared radius is 10^10 and their product 10^20, beyond even 64-bit integers. The
    // farthest cell is at a squared distance of only 2048, so all 4096 cells must go.
    EXPECT_EQ(big.CarveCrater(32, 32, 100000, 100000), 64 * 64);
    EXPECT_EQ(Mem(big.tiles[0][0])->At(63, 63), 0u);
}

TEST_F(TerrainTest, ExplodeThrowsDebrisSizedByTheGroundRemoved) {
    struct Case {
        int radius, count;
    };
    const Case cases[] = {{18, 7}, {27, 16}, {0, 0}};  // 1005 cells, 2285 (capped), none
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        Terrain t;
        // At size 128 the widest crater, 64 - 27 = 37 to 64 + 27 = 91, stays clear of the edges,
        // so the removed cell counts aren't cut short.
        LoadTerrain(t, demo_terrain::WriteTerrainFile(SolidFile(128)));
        // Explode is given no effect manager and finds this one through g_engine. A new one for
        // each case keeps the effect count at 1.
        DebrisBattle battle;
        t.Explode(64, 64, c.radius, c.radius, -300, 400);
        // Even the zero-radius blast, which removes no ground, starts an effect; it just has no
        // particles.
        ASSERT_EQ(battle.effects.Count(), 1);
        auto* debris = dynamic_cast<MultiBurstEffect*>(battle.effects.Get(0));
        ASSERT_NE(debris, nullptr) << "row 7, the file's debris effect";
        EXPECT_EQ(debris->lifetime, 40) << "the record's value is 0: the table's lifetime holds";
        ASSERT_EQ(debris->groups[0].particles.size(), static_cast<size_t>(c.count));
        for (const BurstParticle& q : debris->groups[0].particles) {
            EXPECT_EQ(q.x, 64);
            EXPECT_EQ(q.y, 64);
            EXPECT_GT(q.vx, 0) << "back against vx -300";
            EXPECT_LT(q.vy, 0) << "back against vy 400";
        }
    }
}
