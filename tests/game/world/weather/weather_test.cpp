// Weather: mode changes through fading, particle motion with the wind, the
// restart of fallen particles, the two drawing layers, the sprite file and
// the rain's power-gauge step.
#include "game/world/weather.h"

#include "game/effects/effects/battle_fixture.h"
#include "game/world/weather_controller.h"

namespace {

// Adds a WeatherController and a small sprite file to the battle fixture. Tests build from that
// file, request a mode, call Update and then inspect the layer objects directly.
class WeatherTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // Expected numbers below depend on this size: random x is drawn below 1000 + 1024 = 2024,
        // and rain restarts at y (400 + 128) * 256.
        engine->worldWidth = 1000;
        engine->worldHeight = 400;
        // Two frames of different size and a sequence of three entries, so a mix-up of frame count
        // and sequence length shows.
        WriteSprites("9-stage/weather", {{8, 6}, {4, 4}}, {0, 1, 1});
    }

    // Writes frame count, pictures, sequence length and frame indices in the order BuildFrom reads
    // them. Nothing is checked here, which lets a test write an index that has no frame.
    void WriteSprites(const std::string& name, const std::vector<std::pair<int, int>>& frames,
                      const std::vector<int>& sequence) {
        DataWriter w(DataForm::Binary);
        w.U16(static_cast<uint16_t>(frames.size()));
        for (const auto& f : frames) {
            DataPicture picture = SolidPicture(f.first, f.second);
            w.Image(&picture, "weather/frame");
        }
        w.U16(static_cast<uint16_t>(sequence.size()));
        for (int s : sequence) w.U16(static_cast<uint16_t>(s));
        resources.Add(name, w);
    }

    WeatherController weather;
};

TEST_F(WeatherTest, BuildsFourLayersWithClearWeatherOn) {
    weather.BuildFrom("9-stage/weather");
    EXPECT_EQ(weather.mode, 0);
    EXPECT_EQ(weather.pending, -1);
    // Layers 0 and 3 are both clear weather, yet current must be the object at index 0, not just
    // one of the same kind.
    EXPECT_EQ(weather.current, weather.layers[0]);
    EXPECT_EQ(weather.current->Status(), WeatherLayer::kOn);
    EXPECT_NE(dynamic_cast<SpriteWeather*>(weather.layers[1]), nullptr);
    EXPECT_NE(dynamic_cast<RainWeather*>(weather.layers[2]), nullptr);
    EXPECT_NE(dynamic_cast<ClearWeather*>(weather.layers[3]), nullptr);
    EXPECT_FALSE(weather.IsSwitching());
    // The sprite file is given back once the layers are built.
    EXPECT_EQ(resources.acquired, 0);
    // The sprites come from image group 3 in the data's own format.
    ASSERT_EQ(images.images.size(), 2u);
    EXPECT_EQ(images.images[0]->group, 3);
    EXPECT_EQ(images.images[0]->pixelFormat, 0);
}

TEST_F(WeatherTest, RainFromClearBeginsOnTheNextFrameAndFadesIn) {
    weather.BuildFrom("9-stage/weather");
    weather.RequestMode(2);
    EXPECT_TRUE(weather.IsSwitching());
    EXPECT_EQ(weather.layers[0]->Status(), WeatherLayer::kOff);  // clear is off at once
    // Clear weather was off as soon as the request came, so this one Update both switches the mode
    // and begins the rain at intensity 1.
    weather.Update();
    EXPECT_EQ(weather.mode, 2);
    EXPECT_EQ(weather.current, weather.layers[2]);
    RainWeather* rain = static_cast<RainWeather*>(weather.layers[2]);
    EXPECT_EQ(rain->intensity, 1);
    EXPECT_EQ(rain->dropCount, RainWeather::kDrops);
    EXPECT_FALSE(weather.IsSwitching());  // fading in does not hold the turn
    // Intensity grows by 1 per Update: 26 updates take it from 1 to 27, still kChanging. The next
    // reaches the top value 28 and turns the layer kOn, after which it stays there.
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(rain->Status(), WeatherLayer::kChanging);
        weather.Update();
    }
    EXPECT_EQ(rain->intensity, 27);
    weather.Update();
    EXPECT_EQ(rain->intensity, 28);
    EXPECT_EQ(rain->Status(), WeatherLayer::kOn);
    weather.Update();
    EXPECT_EQ(rain->intensity, 28);
}

TEST_F(WeatherTest, ALayerFadesOutBeforeTheNextBegins) {
    weather.BuildFrom("9-stage/weather");
    weather.RequestMode(1);
    weather.Update();
    // 27 updates are enough to go from 1 to 28; the spare ones show that the layer holds its full
    // intensity.
    for (int i = 0; i < 30; ++i) weather.Update();
    SpriteWeather* sprites = static_cast<SpriteWeather*>(weather.layers[1]);
    ASSERT_EQ(sprites->intensity, 28);
    weather.RequestMode(0);
    // The old layer fades by 1 per Update, from 28 down to 1 here, and stays the current mode
    // meanwhile. The 28th Update brings it to 0 and the 29th starts the new mode, so two layers
    // are never mixed.
    for (int i = 0; i < 27; ++i) {
        EXPECT_TRUE(weather.IsSwitching());
        weather.Update();
        EXPECT_EQ(weather.mode, 1) << i;
    }
    EXPECT_EQ(sprites->intensity, 1);
    weather.Update();
    EXPECT_EQ(sprites->intensity, 0);
    EXPECT_EQ(sprites->Status(), WeatherLayer::kOff);
    EXPECT_EQ(weather.mode, 1);
    weather.Update();  // the frame after it is off begins clear weather
    EXPECT_EQ(weather.mode, 0);
    EXPECT_FALSE(weather.IsSwitching());
}

TEST_F(WeatherTest, RequestsThatChangeNothingOrComeLateDecideTheMode) {
    weather.BuildFrom("9-stage/weather");
    weather.RequestMode(0);  // already current, nothing pending
    EXPECT_FALSE(weather.IsSwitching());
    EXPECT_EQ(weather.pending, -1);
    // The comparison is by mode number, not by kind of weather: 0 to 3 is a real change although
    // both are clear.
    weather.RequestMode(3);  // also clear, but another layer
    EXPECT_EQ(weather.pending, 3);
    weather.RequestMode(1);
    // A later request replaces the pending one, so mode 1 never begins.
    weather.RequestMode(2);  // before the change completes: mode 2 wins
    weather.Update();
    EXPECT_EQ(weather.mode, 2);
    // Modes run from 0 to 3. Anything else is dropped without disturbing the rain that is current.
    for (int mode : {-1, 4, 100}) {
        weather.RequestMode(mode);
        EXPECT_EQ(weather.pending, -1) << mode;
    }
}

TEST_F(WeatherTest, BeginScattersParticlesFromTheGlobalGenerator) {
    weather.BuildFrom("9-stage/weather");
    // The scripted values are reduced to the bound of each draw: 0 and 2023 lie below 2024 and
    // pass unchanged, while 5 with a bound of 3 becomes 2.
    global.Script({0, 2023, 5});  // first sprite: x, y, sequence position
    weather.RequestMode(1);
    weather.Update();
    SpriteWeather* sprites = static_cast<SpriteWeather*>(weather.layers[1]);
    EXPECT_EQ(sprites->particleCount, SpriteWeather::kParticles);
    // Bounds: the world width + 1024 for x and for y, the sequence length.
    ASSERT_EQ(global.bounds.size(), 3u * SpriteWeather::kParticles);
    // Three draws per particle in a fixed order. Changing the order or number of draws would shift
    // what later users of the global generator receive.
    for (int i = 0; i < SpriteWeather::kParticles; ++i) {
        EXPECT_EQ(global.bounds[3 * i], 2024u);
        EXPECT_EQ(global.bounds[3 * i + 1], 2024u);
        EXPECT_EQ(global.bounds[3 * i + 2], 3u);
    }
    // Positions are in 1/256 pixel. x covers -512 to 1511 and y covers -128 to 1895, so particles
    // also start outside the world.
    EXPECT_EQ(sprites->particles[0].x, -512 * 256);
    EXPECT_EQ(sprites->particles[0].y, (2023 - 128) * 256);
    EXPECT_EQ(sprites->particles[0].position, 2);
}

TEST_F(WeatherTest, ParticlesMoveWithTheWind) {
    weather.BuildFrom("9-stage/weather");
    engine->wind = 10;
    weather.RequestMode(2);
    weather.Update();
    RainWeather* rain = static_cast<RainWeather*>(weather.layers[2]);
    // Replaces the random start, so the movement of exactly one Update can be read off.
    rain->drops[0] = {1000, 0};
    weather.Update();
    // Rain moves sideways by 16 units per unit of wind: 1000 + 10 * 16 = 1160.
    EXPECT_EQ(rain->drops[0].x, 1160);  // 160/256 pixel sideways
    EXPECT_EQ(rain->drops[0].y, 3072);  // 12 pixels down

    weather.RequestMode(1);
    while (weather.mode != 1) weather.Update();
    SpriteWeather* sprites = static_cast<SpriteWeather*>(weather.layers[1]);
    sprites->particles[0] = {1000, 0, 2};
    weather.Update();
    // Sprites drift at 4 units per unit of wind, a quarter of the rain's rate: 1000 + 10 * 4 =
    // 1040.
    EXPECT_EQ(sprites->particles[0].x, 1040);      // 40/256 pixel sideways
    EXPECT_EQ(sprites->particles[0].y, 768);       // 3 pixels down
    EXPECT_EQ(sprites->particles[0].position, 0);  // wraps round the sequence of 3
}

TEST_F(WeatherTest, AFallenDropRestartsAtTheTopWithANewX) {
    weather.BuildFrom("9-stage/weather");
    weather.RequestMode(2);
    weather.Update();
    RainWeather* rain = static_cast<RainWeather*>(weather.layers[2]);
    int bottom = (400 + 128) * 256;
    // A drop falls 3072 units per Update, so this one ends at bottom - 1 and the next exactly at
    // bottom, which already counts as fallen.
    rain->drops[0] = {5000, bottom - 3073};  // stays just above the edge
    rain->drops[1] = {6000, bottom - 3072};  // reaches it
    // Starting the rain has used the generator too. Old bounds and leftover script values are
    // removed so that 700 goes to the first restart, that of drop 1.
    global.bounds.clear();
    global.script.clear();
    global.Script({700});
    weather.Update();
    EXPECT_EQ(rain->drops[0].y, bottom - 1);
    EXPECT_EQ(rain->drops[0].x, 5000);
    EXPECT_EQ(rain->drops[1].x, (700 - 512) * 256);
    // In 1/256 pixel units this is half a pixel above the top, not 128 pixels.
    EXPECT_EQ(rain->drops[1].y, -128);
    ASSERT_FALSE(global.bounds.empty());
    // Only the first draw is checked, because other drops with random positions may restart in the
    // same Update.
    EXPECT_EQ(global.bounds[0], 2024u);
}

TEST_F(WeatherTest, RainDrawsLinesInFrontAlongItsFall) {
    weather.BuildFrom("9-stage/weather");
    weather.RequestMode(2);
    weather.Update();
    RainWeather* rain = static_cast<RainWeather*>(weather.layers[2]);
    engine->cameraX = 100;
    engine->cameraY = 50;
    engine->viewX = 3;
    engine->viewY = 4;
    // The fraction 255/256 is dropped, not rounded up: the line starts from pixel 300, which with
    // the view offset and camera gives 203.
    rain->drops[0] = {300 * 256 + 255, 80 * 256};
    weather.Draw(&screen, 0);
    EXPECT_TRUE(screen.lines.empty());  // rain is drawn in front only
    weather.Draw(&screen, 1);
    // One line for each drop, including those outside the view.
    ASSERT_EQ(screen.lines.size(), static_cast<size_t>(RainWeather::kDrops));
    const LineCall& line = screen.lines[0];
    EXPECT_EQ(line.colour, 0x04FFFFFFu);  // intensity 1 x 4
    EXPECT_EQ(line.from.x, 300 + 3 - 100);
    EXPECT_EQ(line.from.y, 80 + 4 - 50);
    // No wind: straight down (270 degrees), 20 pixels.
    EXPECT_EQ(line.to.x, line.from.x);
    EXPECT_EQ(line.to.y, line.from.y + 20);
    // The call for layer 0 acquired nothing; the one for layer 1 acquired the screen once and gave
    // it back.
    EXPECT_EQ(screen.acquires, 1);
    EXPECT_EQ(screen.unacquires, 1);

    // Wind 128 slants the drops: atan2(512, 768) = 304 degrees, down and right:
    // cos 304 = sin 34, -sin 304 = sin 56.
    engine->wind = 128;
    // Drops the recorded lines of the windless draw, so lines[0] is a slanted one.
    screen.Reset();
    weather.Draw(&screen, 1);
    const LineCall& slanted = screen.lines[0];
    // The factors are sine values scaled by 65536. The results are 11 across and 16 down, close to
    // the 2 to 3 slope of the real fall at this wind: 2048 units sideways for 3072 down.
    EXPECT_EQ(slanted.to.x - slanted.from.x, 36647 * 20 / 65536);
    EXPECT_EQ(slanted.to.y - slanted.from.y, 54331 * 20 / 65536);
}

TEST_F(WeatherTest, SpriteWeatherDrawsBehindCentredOnItsParticles) {
    weather.BuildFrom("9-stage/weather");
    weather.RequestMode(1);
    weather.Update();
    SpriteWeather* sprites = static_cast<SpriteWeather*>(weather.layers[1]);
    engine->cameraX = 10;
    engine->cameraY = 20;
    // -25610 / 256 is -100 with the remainder cut off; an arithmetic shift by 8 would give -101
    // and move the sprite a pixel left.
    sprites->particles[0] = {-(100 * 256 + 10), 50 * 256, 0};  // x rounds toward zero: -100
    weather.Draw(&screen, 1);
    EXPECT_TRUE(screen.images.empty());
    weather.Draw(&screen, 0);
    ASSERT_EQ(screen.images.size(), static_cast<size_t>(SpriteWeather::kParticles));
    const ImageCall& first = screen.images[0];
    EXPECT_EQ(first.image, sprites->frames[0]);  // 8 x 6
    // Half the frame size is taken off to centre it, 4 of 8 across and 3 of 6 down, then the
    // camera: the image lands at (-114, 27).
    EXPECT_EQ(first.at.x, -100 - 4 - 10);
    EXPECT_EQ(first.at.y, 50 - 3 - 20);
    EXPECT_EQ(first.colour, 0x09FFFFFFu);  // intensity 1 x 9
}

TEST_F(WeatherTest, ASpriteFileWithoutASequenceDrawsNothing) {
    WriteSprites("9-stage/empty", {}, {});
    weather.BuildFrom("9-stage/empty");
    weather.RequestMode(1);
    weather.Update();
    // Stepping normally wraps a particle's position at the sequence length. With length 0 there is
    // nothing to wrap at, so updating must get by without it as well as drawing.
    for (int i = 0; i < 5; ++i) weather.Update();
    weather.Draw(&screen, 0);
    EXPECT_TRUE(screen.images.empty());
    EXPECT_EQ(screen.acquires, screen.unacquires);
}

TEST_F(WeatherTest, RefusesASequenceEntryBeyondTheFrames) {
    // With one frame the only valid index is 0, so the second entry is refused.
    WriteSprites("9-stage/bad", {{4, 4}}, {0, 1});
    try {
        weather.BuildFrom("9-stage/bad");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Invalid data (9-stage/bad)");
    }
    // The file is given back on the error path too, and no half-built layer becomes current.
    EXPECT_EQ(resources.acquired, 0);
    EXPECT_EQ(weather.current, nullptr);
    weather.Update();  // nothing built: nothing happens
    EXPECT_FALSE(weather.IsSwitching());
}

TEST_F(WeatherTest, RainMakesThePowerGaugeStepJittery) {
    weather.BuildFrom("9-stage/weather");
    EXPECT_EQ(weather.DrawGaugeStep(), 4);
    EXPECT_TRUE(global.bounds.empty());  // no draw outside rain
    weather.RequestMode(2);
    weather.Update();
    // Removes the draws made when the rain was scattered, so the list holds the gauge draws alone.
    global.bounds.clear();
    global.script.clear();
    // In rain the step is 2 plus a draw below 5, so 2 to 6 with the usual 4 in the middle. 0 gives
    // 2, 4 gives 6, and 7 is reduced to 2 and gives 4.
    global.Script({0, 4, 7});
    EXPECT_EQ(weather.DrawGaugeStep(), 2);
    EXPECT_EQ(weather.DrawGaugeStep(), 6);
    EXPECT_EQ(weather.DrawGaugeStep(), 4);
    EXPECT_EQ(global.bounds, (std::vector<uint32>{5, 5, 5}));
}

TEST_F(WeatherTest, ClearDeletesTheLayers) {
    weather.BuildFrom("9-stage/weather");
    weather.Clear();
    EXPECT_EQ(weather.mode, -1);
    EXPECT_EQ(weather.pending, -1);
    EXPECT_EQ(weather.current, nullptr);
    for (WeatherLayer* layer : weather.layers) EXPECT_EQ(layer, nullptr);
    weather.Draw(&screen, 0);
    // With no layers a request is ignored, even for a mode that would be valid after BuildFrom.
    weather.RequestMode(2);
    EXPECT_EQ(weather.pending, -1);
}

}  // namespace
