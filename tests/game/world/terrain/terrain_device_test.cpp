// The terrain drawn through the Direct3D 9 stand-in: the presented frame shows
// the background behind the terrain tiles at their camera-relative places.
#include <platform_testing_video.h>

#include "game/base/globals.h"
#include "game/data/data_binary_reader.h"
#include "game/data/image_manager.h"
#include "game/world/terrain/terrain_fixture.h"
#include "library/win32/dx9_graphics.h"

TEST(TerrainOnTheDevice, DrawsTheBackgroundBehindTheTerrainRelativeToTheCamera) {
    DX9GraphicsDevice device(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7000)));
    device.Initialize(320, 200, 32, 1);
    ImageManager images(&device);
    images.SetUp();
    ImageManager* previous = g_imageManager;
    g_imageManager = &images;
    {
        // Green background 256 x 192; terrain 100 x 70 at (50, 40): red left
        // tile, blue right tile, a 4x4 transparent hole.
        demo_terrain::BackgroundFile b;
        b.width = 256;
        b.height = 192;
        b.pictures.assign(1, std::vector<uint32_t>(256 * 192, 0xFF00FF00u));
        b.steps = {std::vector<uint8_t>(12, 0)};
        demo_terrain::TerrainFile f = MakeTerrainFile(400, 300, 100, 70, 0xFFFF0000u);
        f.originX = 50;
        f.originY = 40;
        for (int y = 0; y < 70; ++y)
            for (int x = 64; x < 100; ++x) f.argb[y * 100 + x] = 0xFF0000FFu;
        for (int y = 10; y < 14; ++y)
            for (int x = 10; x < 14; ++x) f.argb[y * 100 + x] = 0;
        std::vector<uint8_t> back = demo_terrain::WriteBackgroundFile(b), land = demo_terrain::WriteTerrainFile(f);
        BinaryDataReader backReader("stage/b", back.data(), static_cast<uint32>(back.size()), nullptr);
        BinaryDataReader landReader("stage/t", land.data(), static_cast<uint32>(land.size()), nullptr);
        Terrain t;
        t.LoadBackground(&backReader);
        t.LoadTerrain(&landReader);
        t.SetViewOrigin(10, 5);
        t.SetViewSize(200, 150);
        t.SetCamera(30, 20);  // terrain's top-left on screen: (10 + 50 - 30, 5 + 40 - 20) = (30, 25)

        Graphics2D* g = device.GetGraphics()->AcquireGraphics2D();
        ASSERT_NE(g, nullptr);
        g->SetColor(0);
        g->Clear();
        device.GetGraphics()->UnacquireGraphics2D();
        t.DrawBackground(device.GetGraphics());
        t.DrawTerrain(device.GetGraphics());
        device.Present();
        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        ASSERT_TRUE(PlatformTestingGetPresentedFrame(&frame, &w, &h));
        auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * w + x] & 0xFFFFFFu; };
        const uint32_t red = 0xFF0000u, blue = 0x0000FFu, green = 0x00FF00u;
        struct Probe {
            int x, y;
            uint32_t colour;
        };
        // Images are drawn with linear filtering and no half-pixel offset, so
        // the probes keep two pixels away from every colour edge.
        const Probe probes[] = {
            {32, 27, red},         {30 + 61, 27, red}, {30 + 66, 27, blue}, {30 + 97, 25 + 67, blue},
            {30 + 102, 27, green}, {27, 27, green},    {32, 22, green},     {30 + 12, 25 + 12, green},
            {32, 25 + 72, green},  {10, 5, green},     {0, 199, 0},
        };
        for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    g_imageManager = previous;
    images.ReleaseAll();
    device.Release();
}
