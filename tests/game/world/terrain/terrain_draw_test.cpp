// Drawing relative to the camera (parallax background, one-to-one terrain),
// the minimap's sampling, dirty tiles and combatant dots.
#include <tuple>

#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine.h"
#include "game/data/battle_setup.h"
#include "game/world/terrain/terrain_fixture.h"

using demo_terrain::BackgroundFile;
using demo_terrain::TerrainFile;

namespace {

struct Placed {
    Image* image;
    int x, y;
    bool operator==(const Placed& o) const { return image == o.image && x == o.x && y == o.y; }
};

std::vector<Placed> Drawn(const RecordingScreen& s) {
    std::vector<Placed> out;
    for (const ImageCall& c : s.images) {
        EXPECT_EQ(c.flags, 0u);
        out.push_back({c.image, c.x, c.y});
    }
    return out;
}

std::ostream& operator<<(std::ostream& os, const Placed& p) {
    return os << "(" << static_cast<const void*>(p.image) << " at " << p.x << "," << p.y << ")";
}

}  // namespace

TEST_F(TerrainTest, DrawsTerrainTilesRelativeToTheCamera) {
    // Three tile columns, the middle one absent; origin (100, 50).
    TerrainFile f = MakeTerrainFile(2000, 1000, 150, 64, 0xFF204060u);
    f.originX = 100;
    f.originY = 50;
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x) f.argb[y * 150 + x] = 0;
    Terrain t;
    LoadTerrain(t, demo_terrain::WriteTerrainFile(f));
    ASSERT_EQ(t.tiles[0][1], nullptr);
    Image* a = t.tiles[0][0];
    Image* c = t.tiles[0][2];
    t.SetViewOrigin(5, 7);
    t.SetViewSize(200, 100);

    struct Case {
        int cameraX, cameraY;
        std::vector<Placed> expected;
    };
    const Case cases[] = {
        {120, 40, {{a, 5 - 20, 7 + 10}, {c, 5 + 108, 7 + 10}}},
        {0, 0, {{a, 5 + 100, 7 + 50}}},    // the third tile starts at x = 228, beyond the view
        {164, 0, {{c, 5 + 64, 7 + 50}}},   // the first tile ends exactly at the view's left edge
        {0, -50, {}},                      // the row starts at y = 100, the view's height
        {0, 113, {{a, 5 + 100, 7 - 63}}},  // one row of the tile still shows at the top
        {228 + 1 - 200, 0, {{a, 5 + 100 - 29, 57}, {c, 5 + 199, 57}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << k.cameraX << "," << k.cameraY);
        device.screen.images.clear();
        t.SetCamera(k.cameraX, k.cameraY);
        t.DrawTerrain(&device.screen);
        EXPECT_EQ(Drawn(device.screen), k.expected);
        EXPECT_FALSE(device.screen.acquired);
    }
}

TEST_F(TerrainTest, DrawsBackgroundAsAParallaxLayer) {
    // 256 x 128 background (4 x 2 tiles), 1000 x 600 world, 200 x 100 view.
    BackgroundFile b;
    b.width = 256;
    b.height = 128;
    b.pictures.assign(2, std::vector<uint32_t>(256 * 128, 0xFF000000u));
    b.tileFrames.assign(8, {0, 1});
    b.steps = {std::vector<uint8_t>(8, 0), {1, 0, 0, 0, 0, 0, 0, 1}};
    TerrainFile f = MakeTerrainFile(1000, 600, 64, 64, 0xFF000000u);
    Terrain t;
    LoadBackground(t, demo_terrain::WriteBackgroundFile(b));
    LoadTerrain(t, demo_terrain::WriteTerrainFile(f));
    t.SetViewOrigin(10, 20);
    t.SetViewSize(200, 100);
    auto frame = [&](int r, int c, int i) { return t.frames[r][c][i]; };

    // Offsets: x = (256 - 200) * 400 / 800 = 28, y = (128 - 100) * 250 / 500 = 14.
    t.SetCamera(400, 250);
    t.AdvanceBackground();  // step 1
    t.DrawBackground(&device.screen);
    std::vector<Placed> expected;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            expected.push_back(
                {frame(r, c, (r == 0 && c == 0) || (r == 1 && c == 3) ? 1 : 0), 10 + c * 64 - 28, 20 + r * 64 - 14});
    EXPECT_EQ(Drawn(device.screen), expected);

    // At the far end the background's far edge meets the view's: offsets 56, 28.
    device.screen.images.clear();
    t.SetCamera(800, 500);
    t.DrawBackground(&device.screen);
    ASSERT_FALSE(device.screen.images.empty());
    EXPECT_EQ(device.screen.images.back().x, 10 + 3 * 64 - 56);
    EXPECT_EQ(device.screen.images.back().y, 20 + 64 - 28);

    // A world no larger than the view pins the background.
    device.screen.images.clear();
    t.SetViewSize(1000, 600);
    t.DrawBackground(&device.screen);
    ASSERT_EQ(device.screen.images.size(), 8u);
    EXPECT_EQ(device.screen.images[0].x, 10);
    EXPECT_EQ(device.screen.images[0].y, 20);
}

TEST_F(TerrainTest, DrawsNothingWhenTheContextIsTaken) {
    TerrainFile f = MakeTerrainFile(1000, 600, 64, 64, 0xFF000000u);
    Terrain t;
    LoadTerrain(t, demo_terrain::WriteTerrainFile(f));
    t.SetViewSize(800, 600);
    ASSERT_NE(device.screen.AcquireGraphics2D(), nullptr);
    t.DrawTerrain(&device.screen);
    EXPECT_TRUE(device.screen.images.empty());
    EXPECT_TRUE(device.screen.acquired) << "someone else's context is left alone";
}

TEST_F(TerrainTest, MinimapSamplesTilesAtTheComputedPlacement) {
    // 1024-wide world: scale 1/4; a 128 x 512 terrain at x = 256 gives
    // mx = 64 and my = ((198 - 128) x 3) / 4 = 52.
    TerrainFile f = MakeTerrainFile(1024, 800, 128, 512, 0);
    f.originX = 256;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 128; ++x) f.argb[y * 128 + x] = 0xFF000000u | (x * 2) << 16 | (y % 64) * 4 << 8 | 0x80;
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x) f.argb[y * 128 + x] = 0;  // tile (0, 1) absent
    f.argb[64 * 128 + 4] = 0;                                    // one transparent pixel
    Terrain t;
    LoadTerrain(t, demo_terrain::WriteTerrainFile(f));
    t.UpdateMinimap();
    EXPECT_EQ(t.minimapStale, 0);
    MemImage* map = Mem(t.minimap);
    EXPECT_EQ(map->lockDepth, 0);
    auto rgb565 = [](uint32_t p) {
        return static_cast<uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x1F));
    };

    // Minimap (64 + j, 52 + k) shows terrain pixel (4j, 4k).
    for (auto [j, k] : {std::pair{0, 0}, {3, 5}, {15, 15}, {2, 16}, {10, 127}}) {
        SCOPED_TRACE(testing::Message() << j << "," << k);
        EXPECT_EQ(map->Word(64 + j, 52 + k), rgb565(f.At(4 * j, 4 * k)));
    }
    EXPECT_EQ(map->Word(64 + 1, 52 + 16), 0xFFFF) << "a transparent pixel shows white";
    EXPECT_EQ(map->Word(64 + 16, 52), 0xFFFF) << "the absent tile is not sampled";
    EXPECT_EQ(map->Word(63, 52), 0xFFFF);
    EXPECT_EQ(map->Word(64, 51), 0xFFFF);
    EXPECT_EQ(map->Word(64, 52 + 128), 0xFFFF);

    // Only dirty tiles are redrawn: a crater in tile (7, 0) redraws it alone.
    Mem(t.tiles[0][0])->Set(0, 0, 0xFF0000FFu);
    t.CarveCrater(256 + 30, 7 * 64 + 30, 3, 3);
    EXPECT_EQ(t.tileDirty[7][0], 1);
    EXPECT_EQ(t.tileDirty[0][0], 0);
    EXPECT_EQ(t.minimapStale, 1);
    t.UpdateMinimap();
    EXPECT_EQ(map->Word(64, 52), rgb565(f.At(0, 0))) << "a clean tile is left alone";
    EXPECT_EQ(map->Word(64 + 30 / 4, 52 + (7 * 64 + 28) / 4), 0xFFFF) << "the crater shows";
}

TEST_F(TerrainTest, MinimapUsesTheFilesPlacementAndLeavesNoGaps) {
    // 1000-wide world: tile columns cover 16 or 17 minimap columns.
    TerrainFile f = MakeTerrainFile(1000, 700, 960, 64, 0xFF000000u);
    f.minimapX = 0;
    f.minimapY = 100;
    Terrain t;
    LoadTerrain(t, demo_terrain::WriteTerrainFile(f));
    t.UpdateMinimap();
    MemImage* map = Mem(t.minimap);
    int last = 15 * 16384 / 1000;  // 245: the first column past the terrain
    for (int x = 0; x < 256; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(map->Word(x, 100), x < last ? 0 : 0xFFFF);
    }
    EXPECT_EQ(map->Word(0, 99), 0xFFFF);
    EXPECT_EQ(map->Word(0, 100 + 15), 0);
    EXPECT_EQ(map->Word(0, 100 + 16), 0xFFFF);
}

namespace {

struct PlacedAvatar {
    int team, x, y;
    bool dead;
};

// The battle's avatar list holding real avatars placed by hand, on an Engine
// installed as g_engine while it lives.
class BattleAvatars {
public:
    explicit BattleAvatars(const std::vector<PlacedAvatar>& placed) : previous(g_engine) {
        for (const PlacedAvatar& p : placed) {
            Avatar* a = new Avatar();
            a->index = list.count;
            a->profile.team = p.team;
            a->x = p.x;
            a->y = p.y;
            if (p.dead) a->state = kStateDead;
            list.avatars[list.count++] = a;
        }
        engine.avatars = &list;
        g_engine = &engine;
    }
    ~BattleAvatars() {
        g_engine = previous;
        engine.avatars = nullptr;
    }
    Engine engine;
    AvatarList list;

private:
    Engine* previous;
};

}  // namespace

TEST_F(TerrainTest, MinimapDotsFollowTeamsModesAndEdges) {
    // World 1024 wide (scale 1/4), terrain 512 high at origin y 100: base y = 52 - 25 = 27.
    TerrainFile f = MakeTerrainFile(1024, 800, 64, 512, 0xFF000000u);
    f.originY = 100;
    f.minimapX = 3;  // the dots ignore the file's placement
    f.minimapY = 4;
    Terrain t;
    LoadTerrain(t, demo_terrain::WriteTerrainFile(f));
    BattleAvatars battle({
        {1, 400, 200, false},   // current: dot at (100, 50 + 27)
        {2, 40, 40, false},     // other team: (10, 37)
        {1, 800, 300, false},   // team mate: (200, 102)
        {2, 600, 300, true},    // dead: no dot
        {2, 4, 300, false},     // dx = 1: too close to the left edge
        {1, 1012, 300, false},  // dx = 253: the last column a dot fits
        {1, 1016, 300, false},  // dx = 254: too close to the right edge
        {2, 500, 676, false},   // dy = 169 + 27 = 196: too close to the bottom
    });
    const uint32_t green = 0xBB00FF00u, red = 0xBBFF0000u;
    struct Case {
        int mode;
        std::vector<RectCall> dots;
    };
    const Case cases[] = {
        {0,
         {{500 + 98, 10 + 75, 5, 5, green},
          {500 + 8, 10 + 35, 5, 5, red},
          {500 + 198, 10 + 100, 5, 5, green},
          {500 + 251, 10 + 100, 5, 5, green}}},
        {1, {{500 + 98, 10 + 75, 5, 5, green}, {500 + 198, 10 + 100, 5, 5, green}, {500 + 251, 10 + 100, 5, 5, green}}},
        {2, {{500 + 98, 10 + 75, 5, 5, green}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        RecordingScreen g;
        t.DrawMinimap(&g, 500, 10, 0, c.mode);
        ASSERT_EQ(g.images.size(), 1u);
        EXPECT_EQ(g.images[0].image, t.minimap);
        EXPECT_EQ(g.images[0].x, 500);
        EXPECT_EQ(g.images[0].y, 10);
        EXPECT_EQ(g.images[0].colour, 0xBBFFFFFFu);
        ASSERT_EQ(g.rects.size(), c.dots.size());
        for (size_t i = 0; i < c.dots.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(std::tie(g.rects[i].x, g.rects[i].y, g.rects[i].width, g.rects[i].height, g.rects[i].colour),
                      std::tie(c.dots[i].x, c.dots[i].y, c.dots[i].width, c.dots[i].height, c.dots[i].colour));
        }
    }
}

TEST_F(TerrainTest, MinimapWithoutABattleShowsNoDots) {
    Terrain t;
    LoadTerrain(t, demo_terrain::WriteTerrainFile(MakeTerrainFile(1024, 800, 64, 512, 0xFF000000u)));
    for (bool withEngine : {false, true}) {
        SCOPED_TRACE(withEngine);
        BattleAvatars battle({{1, 400, 200, false}});
        battle.engine.avatars = nullptr;  // an Engine between battles
        if (!withEngine) g_engine = nullptr;
        RecordingScreen g;
        t.DrawMinimap(&g, 0, 0, 0, 0);
        EXPECT_EQ(g.images.size(), 1u);
        EXPECT_TRUE(g.rects.empty());
        battle.engine.avatars = &battle.list;
    }
}
