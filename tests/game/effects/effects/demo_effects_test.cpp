// The demo archive's effects: every catalogue row loads, spawns, runs to its
// end and draws, and every image its text tables name is stored.
#include <set>
#include <sstream>

#include "game/effects/effect.h"
#include "game/effects/effect_manager.h"
#include "game/effects/effects/battle_fixture.h"
#include "game/world/weather.h"
#include "game/world/weather_controller.h"

namespace {

// Runs the stored demo data through the effect and weather code instead of tables built by hand.
// SetUp swaps the fixture's resource manager for the opened archive and gives the engine a world,
// camera and wind, so what a test loads afterwards comes from that archive. The tests then drive
// an effect manager or weather controller frame by frame and draw into the recording screen. The
// image log fills up on the way, so the check of the image names has to come last.
class DemoContentTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        archive = std::make_unique<ArchiveResourceManager>((std::string(ZARKEL_DEMO_DIR) + "/data").c_str());
        archive->Open();
        g_resourceManager = archive.get();
        engine->worldWidth = 1200;
        engine->worldHeight = 600;
        engine->cameraY = 40;
        engine->wind = -30;
    }

    // Every named image load found the image in one of the probed formats.
    void ExpectNamedImagesStored() {
        for (const std::string& load : images.loads) {
            std::istringstream words(load);
            std::string kind, name;
            words >> kind >> name;
            bool stored = false;
            // One stored format is enough: the logged name carries no extension.
            for (const char* ext : {".psd", ".tga", ".bmp"}) stored |= archive->Exists((name + ext).c_str());
            EXPECT_TRUE(stored) << name;
        }
    }

    std::unique_ptr<ArchiveResourceManager> archive;
};

TEST_F(DemoContentTest, EveryEffectRowRunsToItsEnd) {
    EffectManager manager;
    manager.Load();
    ASSERT_GE(manager.FactoryCount(), 9);
    std::set<int> kindsDrawn;
    int emptyRows = 0;
    for (int row = 0; row < manager.FactoryCount(); ++row) {
        // An empty row has nothing to spawn, so the assert of one live effect below would fail on
        // it.
        if (manager.GetFactory(row) == nullptr) {
            ++emptyRows;
            continue;
        }
        EffectParams p{};
        p.x = 300;
        p.y = 200;
        p.vx = -900;
        p.vy = 1400;
        p.value = row == 1 ? -57 : 0;
        p.count = 6;
        manager.Spawn(row, &p);
        ASSERT_EQ(manager.Count(), 1) << row;
        Effect* effect = manager.Get(0);
        bool inert = effect->IsAlive() && row == 3;
        int frames = 0;
        size_t drawn = 0;
        // Update comes before the draws, so an effect that dies in its first update draws nothing.
        // The cap of 200 frames ends the loop for an effect that stays alive.
        while (manager.Count() == 1 && frames < 200) {
            manager.Update();
            screen.Reset();
            manager.Draw(&screen, 0);
            manager.Draw(&screen, 1);
            drawn += screen.sprites.size();
            ++frames;
        }
        if (inert) {
            EXPECT_EQ(manager.Count(), 1);
            // Clear drops the factories along with the effects, so the catalogue must be loaded
            // again before the next row can spawn.
            manager.Clear();
            manager.Load();
        } else {
            EXPECT_EQ(manager.Count(), 0) << row << " still alive after " << frames << " frames";
        }
        if (drawn > 0) kindsDrawn.insert(row);
    }
    EXPECT_EQ(emptyRows, 1);  // the row of an unknown kind
    // Every row but inert (3) and null (4) draws something.
    for (int row : {0, 1, 2, 5, 6, 7, 8}) EXPECT_EQ(kindsDrawn.count(row), 1u) << row;
    ExpectNamedImagesStored();
}

TEST_F(DemoContentTest, BothStagesWeatherFilesBuildAndDraw) {
    for (const char* file : {"9-stage/stage0_weather", "9-stage/stage1_weather"}) {
        WeatherController weather;
        weather.BuildFrom(file);
        weather.RequestMode(1);
        for (int i = 0; i < 40; ++i) weather.Update();
        screen.Reset();
        weather.Draw(&screen, 0);
        EXPECT_EQ(screen.images.size(), static_cast<size_t>(SpriteWeather::kParticles)) << file;
    }
    ExpectNamedImagesStored();
}

}  // namespace
