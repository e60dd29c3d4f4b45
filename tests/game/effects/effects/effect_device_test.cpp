// Effects and rain drawn through the Direct3D 9 device onto its headless back
// buffer: a sprite is centred on its point and grows about its centre; a
// drop is a 20-pixel line along its fall.
#include <memory>

#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/effects/effect_drift.h"
#include "game/effects/effect_manager.h"
#include "game/world/weather.h"
#include "graphics/graphics_fixture.h"

namespace {

// Draws effects and rain through the real device and compares the pixels of a 16 x 12 back buffer,
// where the other tests compare recorded calls. SetUp puts a fresh engine into the global that
// drawing reads the camera from, and TearDown restores the previous one before the graphics
// fixture is taken down. Each test clears the buffer, draws once and reads the frame back; without
// the clear, an earlier picture would show through.
class EffectDeviceTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        previous = g_engine;
        engine = std::make_unique<Engine>();
        g_engine = engine.get();
        Open(16, 12);
    }
    void TearDown() override {
        g_engine = previous;
        GraphicsTest::TearDown();
    }

    // The clear needs its own Begin and End pair, closed before the effect draws.
    void ClearScreen() {
        Graphics2D* g = Begin();
        g->SetColor(0);
        g->Clear();
        End();
    }

    std::unique_ptr<Engine> engine;
    Engine* previous = nullptr;
};

const uint32_t kRed = 0xFFFF0000u;

TEST_F(EffectDeviceTest, DriftSpriteIsCentredOnItsPointAndGrowsAboutIt) {
    Image* red = MakeImage(4, 4, std::vector<uint32_t>(16, kRed));
    // Built by hand, so no factory or loader takes part. The drift gets a pointer to it, so the
    // table must outlive the drift.
    EffectTable table;
    table.frames = {{red, 0, 0}};
    // Two entries keep the drift alive for the second draw, after one update.
    table.sequence = {0, 0};
    // Colour white, no fade; size bonus 0, growth 2 a frame.
    table.params = {static_cast<int32>(0xFFFFFFFFu), 0, 0, 2, 0, 0, 0};
    engine->cameraX = 2;
    engine->cameraY = 1;
    EffectParams p{};
    p.x = 8;  // screen (6, 5)
    p.y = 6;
    DriftEffect drift(&table, &p);

    ClearScreen();
    drift.Draw(screen);
    // A 4 x 4 sprite about (6, 5) covers columns 4 to 7 and rows 3 to 6.
    EXPECT_TRUE(golden::Match("drift_centred", Frame(),
                              golden::FromText({"................",
                                                "................",
                                                "................",
                                                "....RRRR........",
                                                "....RRRR........",
                                                "....RRRR........",
                                                "....RRRR........",
                                                "................",
                                                "................",
                                                "................",
                                                "................",
                                                "................"},
                                               {{'.', 0xFF000000u}, {'R', kRed}})));

    // Wind and acceleration are off, so the point stays and the size alone changes: columns 3 to
    // 8, rows 2 to 7.
    drift.Update();  // 6 x 6 about the same centre
    ClearScreen();
    drift.Draw(screen);
    EXPECT_TRUE(golden::Match("drift_grown", Frame(),
                              golden::FromText({"................",
                                                "................",
                                                "...RRRRRR.......",
                                                "...RRRRRR.......",
                                                "...RRRRRR.......",
                                                "...RRRRRR.......",
                                                "...RRRRRR.......",
                                                "...RRRRRR.......",
                                                "................",
                                                "................",
                                                "................",
                                                "................"},
                                               {{'.', 0xFF000000u}, {'R', kRed}})));
    device.ReleaseImage(red);
}

TEST_F(EffectDeviceTest, RainDropIsALineAlongItsFall) {
    RainWeather rain;
    rain.intensity = 28;  // alpha 112 over black
    rain.dropCount = 1;
    // Positions are in 1/256 pixel. The line is 20 long and starts at -10, so its upper half lies
    // above the screen and rows 0 to 9 are lit.
    rain.drops[0] = {3 * 256, -10 * 256};  // reaches y = 10 on screen
    ClearScreen();
    rain.Draw(screen, 1);
    golden::Image frame = Frame();
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The mask leaves out alpha, which is set in the black background too.
            bool lit = (frame.At(x, y) & 0x00FFFFFFu) != 0;
            if (y == 10) continue;  // the end point: the line rule of the device decides
            EXPECT_EQ(lit, x == 3 && y < 10) << x << "," << y;
        }
    }
    // White at alpha 112 over black gives about 112 in each colour channel; the tolerance of 1
    // allows for the device's rounding.
    EXPECT_NEAR(static_cast<int>(frame.At(3, 0) & 0xFFu), 112, 1);  // white at alpha 28 x 4
}

}  // namespace
