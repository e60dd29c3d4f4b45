// Loading the stage background and terrain files: fields, tiles, mask,
// minimap, animation; malformed files refused; the demo stages.
#include <functional>

#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/game_data.h"
#include "game/data/image_manager.h"
#include "game/effects/effect_manager.h"
#include "game/world/terrain/terrain_fixture.h"
#include "library/error.h"
#include "library/resource_manager.h"

using demo_terrain::BackgroundFile;
using demo_terrain::TerrainFile;

namespace {

// 100 x 70 terrain: two tile columns (64 and 36 wide) and two rows (64 and 6
// high); the bottom-left tile is fully transparent and so stored absent.
TerrainFile SmallTerrain() {
    // World 300 x 200, picture 100 x 70: the two sizes differ, so a loader that mixed up the world
    // and picture fields would be caught.
    TerrainFile f = MakeTerrainFile(300, 200, 100, 70, 0xFF336699u);
    f.originX = 10;
    f.originY = 20;
    f.rimColour = 0xFF112233u;
    f.debrisEffect = 7;
    // Eight start points (1, 2), (11, 12) up to (71, 72). No two numbers agree, so swapped axes or
    // a shifted index fails the header check.
    for (int i = 0; i < 8; ++i) f.startX[i] = i * 10 + 1, f.startY[i] = i * 10 + 2;
    // Clears the alpha of columns 0 to 63 in rows 64 to 69, which is the whole picture part of the
    // bottom-left tile. A single pixel left with alpha would make the tile stored again and break
    // the null check on tiles[1][0].
    for (int y = 64; y < 70; ++y)
        for (int x = 0; x < 64; ++x) f.argb[y * 100 + x] = 0x00FFFFFFu;
    f.argb[5 * 100 + 5] = 0x00FFFFFFu;   // transparent with a colour
    // Picture point (70, 3) falls in the right-hand tile at x 70 - 64 = 6, which is where the tile
    // test reads it back. Alpha 1 is the smallest that still counts as solid in the mask.
    f.argb[3 * 100 + 70] = 0x01ABCDEFu;  // barely opaque
    return f;
}

}  // namespace

// Round trip: the demo writer turns SmallTerrain into bytes, and the loaded fields, tiles, mask
// and minimap are compared with what went in.
TEST_F(TerrainTest, LoadsHeaderTilesAndMask) {
    Terrain t;
    LoadTerrain(t, demo_terrain::WriteTerrainFile(SmallTerrain()));

    EXPECT_EQ(t.worldWidth, 300);
    EXPECT_EQ(t.worldHeight, 200);
    EXPECT_EQ(t.originX, 10);
    EXPECT_EQ(t.originY, 20);
    EXPECT_EQ(t.rimColour, 0xFF112233u);
    EXPECT_EQ(t.debrisEffect, 7);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(t.startX[i], i * 10 + 1);
        EXPECT_EQ(t.startY[i], i * 10 + 2);
    }
    // These four are ASSERTs because the code below indexes the tiles, the dirty flags and the
    // mask by them; going on with wrong sizes would read outside the arrays.
    ASSERT_EQ(t.terrainWidth, 100);
    ASSERT_EQ(t.terrainHeight, 70);
    ASSERT_EQ(t.tileColumns, 2);
    ASSERT_EQ(t.tileRows, 2);

    // Tiles: 64x64 ARGB8888, the absent one null.
    EXPECT_EQ(t.tiles[1][0], nullptr);
    // Edge tiles are full 64 x 64 images too, although the picture fills just 36 columns or 6 rows
    // of them. A lockDepth of 0 shows that each Lock made while loading was matched by an Unlock.
    for (Image* tile : {t.tiles[0][0], t.tiles[0][1], t.tiles[1][1]}) {
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(Mem(tile)->width, 64);
        EXPECT_EQ(Mem(tile)->height, 64);
        EXPECT_EQ(Mem(tile)->format, 0);
        EXPECT_EQ(Mem(tile)->lockDepth, 0);
    }
    MemImage* topLeft = Mem(t.tiles[0][0]);
    MemImage* topRight = Mem(t.tiles[0][1]);
    EXPECT_EQ(topLeft->At(0, 0), 0xFF336699u);
    EXPECT_EQ(topLeft->At(5, 5), 0u) << "a transparent pixel loads as transparent black";
    EXPECT_EQ(topRight->At(6, 3), 0x01ABCDEFu);
    // Column 35 is the last one the picture covers in this tile (64 + 35 = 99), and row 63 is the
    // tile's last row; the next check steps one column past it.
    EXPECT_EQ(topRight->At(35, 63), 0xFF336699u);
    EXPECT_EQ(topRight->At(36, 0), 0u) << "outside the 36-pixel block the tile is transparent";
    EXPECT_EQ(Mem(t.tiles[1][1])->At(0, 6), 0u) << "below the 6-row block";

    // Mask: any alpha makes a cell solid; cells are world point - origin.
    EXPECT_EQ(t.CellAt(10, 20), 2);
    // World (15, 25) less the origin (10, 20) is picture point (5, 5), whose alpha is 0 despite
    // its white colour, so the cell is empty.
    EXPECT_EQ(t.CellAt(15, 25), 0);
    // Picture point (70, 3), the pixel with alpha 1: solid cells read as 2 however faint the pixel
    // is.
    EXPECT_EQ(t.CellAt(80, 23), 2);
    // Picture point (99, 69), the last cell of the mask. The two checks after it lie one column
    // outside on the right (100) and on the left (-1), where CellAt answers 0 instead of reading
    // the mask.
    EXPECT_EQ(t.CellAt(109, 89), 2);
    EXPECT_EQ(t.CellAt(110, 20), 0);
    EXPECT_EQ(t.CellAt(9, 20), 0);
    // The mask is one array with a row stride of terrainWidth, 100 here, and its cells under the
    // absent tile must be written as 0 even though no image exists for them.
    for (int y = 64; y < 70; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(t.mask[y * 100 + x], 0) << x << "," << y;

    // Minimap: 256 x 198 RGB565, white, stale; every tile dirty.
    ASSERT_NE(t.minimap, nullptr);
    MemImage* map = Mem(t.minimap);
    EXPECT_EQ(map->width, 256);
    EXPECT_EQ(map->height, 198);
    EXPECT_EQ(map->format, 3);
    // First and last pixel: with the padded rows of MemImage, a fill that ignored the pitch would
    // miss the far corner.
    EXPECT_EQ(map->Word(0, 0), 0xFFFF);
    EXPECT_EQ(map->Word(255, 197), 0xFFFF);
    EXPECT_EQ(t.minimapStale, 1);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(t.tileDirty[r][c], 1);

    EXPECT_EQ(GroupCount(3), 4);  // three tiles and the minimap
    // Release must give back the images and also reset pointers and counts: the later CellAt at a
    // point that was solid returns 0 only if it no longer looks at the freed mask.
    t.Release();
    EXPECT_EQ(GroupCount(3), 0);
    EXPECT_EQ(device.live, 0);
    EXPECT_EQ(t.tiles, nullptr);
    EXPECT_EQ(t.mask, nullptr);
    EXPECT_EQ(t.tileRows, 0);
    EXPECT_EQ(t.CellAt(10, 20), 0);
}

TEST_F(TerrainTest, LoadsBackgroundFramesAndSteps) {
    BackgroundFile b;
    b.width = 100;  // columns of 64 and 36
    b.height = 64;
    b.pictures.assign(2, std::vector<uint32_t>(100 * 64, 0));
    // The two pictures have different plain colours, so a frame read from the wrong picture shows
    // at its first pixel.
    for (int i = 0; i < 100 * 64; ++i) b.pictures[0][i] = 0xFF102030u, b.pictures[1][i] = 0xFFF8FC00u;
    // Index 70 is row 0, column 70, which is column 6 of the second tile. Pure blue 0xF8 becomes
    // 0xF8 >> 3 = 31, the 0x001F checked below.
    b.pictures[1][70] = 0xFF0000F8u;
    // The left tile has both pictures as frames, the right tile only picture 1. A step row then
    // holds one entry per tile, counted within that tile's own list.
    b.tileFrames = {{0, 1}, {1}};
    b.steps = {{0, 0}, {1, 0}, {0, 0}};
    Terrain t;
    LoadBackground(t, demo_terrain::WriteBackgroundFile(b));

    EXPECT_EQ(t.backgroundWidth, 100);
    EXPECT_EQ(t.backgroundHeight, 64);
    ASSERT_EQ(t.backgroundColumns, 2);
    ASSERT_EQ(t.backgroundRows, 1);
    ASSERT_EQ(t.frameCounts[0][0], 2);
    ASSERT_EQ(t.frameCounts[0][1], 1);
    // Indices are row, column, frame. Frame 1 of the left tile and frame 0 of the right tile both
    // come from picture 1.
    MemImage* a = Mem(t.frames[0][0][1]);
    MemImage* edge = Mem(t.frames[0][1][0]);
    EXPECT_EQ(a->format, 3);
    EXPECT_EQ(a->width, 64);
    EXPECT_EQ(a->Word(0, 0), 0xFFE0);  // (0xF8, 0xFC, 0x00) in 5-6-5
    EXPECT_EQ(edge->Word(6, 0), 0x001F);
    EXPECT_EQ(edge->Word(36, 0), 0) << "outside the 36-pixel block";
    // 0x10 gives 2 << 11, 0x20 gives 8 << 5 and 0x30 gives 6, together 0x1106: low bits are cut
    // off, not rounded.
    EXPECT_EQ(Mem(t.frames[0][0][0])->Word(0, 0), (0x10 >> 3) << 11 | (0x20 >> 2) << 5 | (0x30 >> 3));
    ASSERT_EQ(t.stepCount, 3);
    EXPECT_EQ(t.steps[1][0], 1);
    EXPECT_EQ(t.animationStep, 0);
    // Two frames of the left tile and one of the right; frames are counted per tile, not per
    // picture.
    EXPECT_EQ(GroupCount(3), 3);

    int wraps[4];
    // Three steps: the calls move 0 to 1, 1 to 2, 2 back to 0 and 0 to 1. Only the third returns
    // 1, the sign that the animation came round.
    for (int& w : wraps) w = t.AdvanceBackground();
    EXPECT_EQ(wraps[0], 0);
    EXPECT_EQ(wraps[1], 0);
    EXPECT_EQ(wraps[2], 1);
    EXPECT_EQ(wraps[3], 0);
    EXPECT_EQ(t.animationStep, 1);
}

TEST_F(TerrainTest, SingleStepAnimationWrapsEveryFrame) {
    BackgroundFile b;
    b.width = b.height = 64;
    b.pictures.assign(1, std::vector<uint32_t>(64 * 64, 0xFF000000u));
    // With a single step the next step is step 0 again, so each call counts as a full round and
    // returns 1.
    b.steps = {{0}};
    Terrain t;
    LoadBackground(t, demo_terrain::WriteBackgroundFile(b));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.AdvanceBackground(), 1);
        EXPECT_EQ(t.animationStep, 0);
    }
}

// A Terrain that never loaded has no tiles, mask or minimap. Queries must answer 0 and the drawing
// calls must leave the screen without images.
TEST_F(TerrainTest, NothingLoadedIsHarmless) {
    Terrain t;
    EXPECT_EQ(t.AdvanceBackground(), 0);
    t.UpdateMinimap();
    t.DrawBackground(&device.screen);
    t.DrawTerrain(&device.screen);
    t.DrawMinimap(&device.screen, 0, 0, 0, 0);
    int hx = 0, hy = 0, sy = 0;
    EXPECT_EQ(t.RayCast(0, 0, 10, 10, &hx, &hy), 0);
    EXPECT_EQ(t.FindSurface(5, 5, &sy), 0);
    EXPECT_EQ(t.CarveCrater(5, 5, 10, 10), 0);
    EXPECT_TRUE(device.screen.images.empty());
}

namespace {

struct MalformedCase {
    const char* what;
    bool background;
    // Called only when its case runs. The lambdas capture the test's local byte vectors by
    // reference, so they may not outlive RefusesMalformedFiles.
    std::function<std::vector<uint8_t>()> bytes;
};

// Works on its own copy, so the well-formed bytes stay intact for the next case. drop must not
// exceed the size: the unsigned subtraction would wrap to a huge resize.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// Two full columns and one row of 10 lines. The two steps of two entries give the file a known
// tail, on which the offsets in RefusesMalformedFiles rest.
BackgroundFile TwoTileBackground() {
    BackgroundFile b;
    b.width = 128;
    b.height = 10;
    b.pictures.assign(1, std::vector<uint32_t>(128 * 10, 0xFF808080u));
    b.steps = {{0, 0}, {0, 0}};
    return b;
}

// Overwrites two bytes in place, low byte first: 5000 (0x1388) is stored as 88 13. Both positions
// must already exist.
void PatchU16(std::vector<uint8_t>& bytes, size_t at, int v) {
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

TEST_F(TerrainTest, RefusesMalformedFiles) {
    const std::vector<uint8_t> terrain = demo_terrain::WriteTerrainFile(SmallTerrain());
    const std::vector<uint8_t> background = demo_terrain::WriteBackgroundFile(TwoTileBackground());
    // The file ends with the count and then 2 steps x 2 tiles of one byte each, so the count
    // starts 6 bytes before the end. A change to the steps of TwoTileBackground needs a change
    // here.
    const size_t stepsAt = background.size() - 4 - 2;  // the u16 step count
    const MalformedCase cases[] = {
        {"terrain header cut short", false,
         [&] { return std::vector<uint8_t>(terrain.begin(), terrain.begin() + 40); }},
        {"terrain tile block cut short", false, [&] { return Cut(terrain, 10); }},
        {"terrain without its tile bytes", false,
         [&] { return std::vector<uint8_t>(terrain.begin(), terrain.begin() + 54); }},
        {"world width 0", false,
         [&] {
             auto b = terrain;
             PatchU16(b, 0, 0);
             return b;
         }},
        {"mask beyond the limit", false,
         [&] {
             // Keeps just the 54 header bytes, whose last four are the picture width and height
             // patched next.
             auto b = std::vector<uint8_t>(terrain.begin(), terrain.begin() + 54);
             PatchU16(b, 50, 65535);
             PatchU16(b, 52, 65535);
             // 65535 pixels need 1024 tiles of 64 each way, so 1024 x 1024 zero bytes describe a
             // complete tile table. The data is long enough and the refusal has to come from the
             // mask size.
             b.resize(b.size() + 1024 * 1024, 0);  // every tile absent
             return b;
         }},
        {"background header cut short", true,
         [&] { return std::vector<uint8_t>(background.begin(), background.begin() + 3); }},
        {"background frames cut short", true,
         [&] { return std::vector<uint8_t>(background.begin(), background.begin() + 100); }},
        {"background frame count beyond the data", true,
         [&] {
             auto b = background;
             // Offset 4 follows the width and height and holds the first tile's frame count.
             PatchU16(b, 4, 5000);
             return b;
         }},
        {"step count 0", true,
         [&] {
             auto b = std::vector<uint8_t>(background.begin(), background.begin() + stepsAt);
             // Puts a zero count where the old one stood, so the file is complete and only the
             // value 0 is at issue.
             b.push_back(0), b.push_back(0);
             return b;
         }},
        {"step table cut short", true, [&] { return Cut(background, 1); }},
        {"frame index beyond the tile's frames", true,
         [&] {
             auto b = background;
             // The last byte is the last step's entry for the second tile. That tile has one
             // frame, so 0 is its only valid index.
             b[b.size() - 1] = 1;
             return b;
         }},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.what);
        Terrain t;
        try {
            if (c.background)
                LoadBackground(t, c.bytes(), "9-stage/x_back");
            else
                LoadTerrain(t, c.bytes(), "9-stage/x_terrain");
            // Non-fatal on purpose: the cleanup below and the remaining cases still run when one
            // file is wrongly accepted.
            ADD_FAILURE() << "loaded";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(),
                         c.background ? "Invalid data (9-stage/x_back)" : "Invalid data (9-stage/x_terrain)");
        }
        // A throwing load may stop halfway. Release must cope with that state and leave neither
        // group images nor device images behind.
        t.Release();
        EXPECT_EQ(GroupCount(3), 0);
        EXPECT_EQ(device.live, 0);
    }
}

// The demo archive's stages, loaded through the stage catalogue.
class DemoStageTest : public TerrainTest {
protected:
    // The base SetUp comes first, then the archive is opened and made global before the catalogue
    // loads. The previous globals are kept for TearDown.
    void SetUp() override {
        TerrainTest::SetUp();
        previousArchive = g_resourceManager;
        archive = std::make_unique<ArchiveResourceManager>((std::string(ZARKEL_DEMO_DIR) + "/data").c_str());
        archive->Open();
        g_resourceManager = archive.get();
        previousData = g_gameData;
        data.Load();
        g_gameData = &data;
    }
    // Undoes SetUp backwards: the catalogue is released while the archive is still open, and the
    // global pointer is moved off the archive before the archive is destroyed.
    void TearDown() override {
        g_gameData = previousData;
        data.Release();
        g_resourceManager = previousArchive;
        archive.reset();
        TerrainTest::TearDown();
    }
    std::unique_ptr<ArchiveResourceManager> archive;
    ResourceManager* previousArchive = nullptr;
    GameData data;
    GameData* previousData = nullptr;
};

TEST_F(DemoStageTest, EveryStageLoadsWithStartPointsOnTheGround) {
    // Without at least one stage the loop below would pass having checked nothing.
    ASSERT_GE(data.GetStageCount(), 1);
    for (int stage = 0; stage < data.GetStageCount(); ++stage) {
        SCOPED_TRACE(stage);
        Terrain t;
        t.Load(stage);
        EXPECT_GE(t.worldWidth, 800);
        EXPECT_GE(t.worldHeight, 600);
        EXPECT_GE(t.backgroundWidth, 800);
        EXPECT_LE(t.backgroundWidth, t.worldWidth);
        EXPECT_GE(t.stepCount, 1);
        EXPECT_EQ(t.minimapStale, 1);
        for (int i = 0; i < 8; ++i) {
            // Starts at -1 so that a result left unwritten cannot pass for a surface height.
            int sy = -1;
            EXPECT_EQ(t.FindSurface(t.startX[i], t.startY[i], &sy), 2) << "start " << i;
            EXPECT_EQ(sy, t.startY[i]) << "start " << i << " stands on the surface";
        }
        t.SetViewSize(800, 600);
        // The far corner of the world, where the 800 x 600 view ends exactly at the world's edge;
        // tile ranges that run one too far would show here.
        t.SetCamera(t.worldWidth - 800, t.worldHeight - 600);
        t.DrawBackground(&device.screen);
        t.DrawTerrain(&device.screen);
        t.UpdateMinimap();
        EXPECT_EQ(t.minimapStale, 0);
        EXPECT_FALSE(device.screen.images.empty());
        // Emptied so that the next stage has to draw images of its own to pass the check above.
        device.screen.images.clear();
    }
}

TEST_F(DemoStageTest, MissingFileIsNamed) {
    Terrain t;
    try {
        t.LoadFiles("9-stage/stage0_back", "9-stage/no_such_terrain");
        ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "File not found (9-stage/no_such_terrain.bin)");
    }
}

TEST_F(DemoStageTest, ABlastThrowsTheStagesDebrisIntoTheBattlesEffects) {
    Terrain t;
    t.Load(0);
    EffectManager effects;
    effects.Load();
    Engine engine;
    engine.effects = &effects;
    Engine* previousEngine = g_engine;
    g_engine = &engine;
    int sy = 0;
    // Searches down from y 0 in the column of the first start point to find ground to blast.
    ASSERT_EQ(t.FindSurface(t.startX[0], 0, &sy), 2);
    t.Explode(t.startX[0], sy + 10, 30, 30, 0, -512);
    // The global must stop pointing at the local engine before the function returns, and the
    // engine lets go of the EffectManager, which belongs to this test.
    g_engine = previousEngine;
    engine.effects = nullptr;
    EXPECT_EQ(effects.Count(), 1);
    // The blast centre, 10 pixels under the surface, is no longer solid: the crater was cut from
    // the mask as well.
    EXPECT_EQ(t.CellAt(t.startX[0], sy + 10), 0);
    effects.Clear();
}
