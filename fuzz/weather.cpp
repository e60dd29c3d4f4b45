// Fuzz target: the stage weather file on arbitrary bytes, in the text and the
// binary form, built into the weather controller. Every mode is requested in
// turn and the layers run and draw on both planes into a target that touches
// every image; no file may stay open.
#include "game/world/weather.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/battle_fixture.h"
#include "fuzz/memory_fixtures.h"
#include "fuzz/null_target.h"
#include "game/base/globals.h"
#include "game/data/image_manager.h"
#include "game/world/weather_controller.h"
#include "library/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ImageManager* images = SharedImageManager();
    for (const char* name : {"w.txt", "w.bin"}) {
        MemoryArchive archive;
        archive.entries[name].assign(data, data + size);
        g_resourceManager = &archive;
        {
            FuzzBattle battle;
            NullTarget target;
            WeatherController weather;
            battle.engine.weather = &weather;
            try {
                weather.BuildFrom("w");
                for (int mode : {1, 2, 3, 1, 0, 4, -1}) {
                    weather.RequestMode(mode);
                    for (int frame = 0; frame < 40; ++frame) {
                        weather.Update();
                        weather.IsSwitching();
                        weather.Draw(&target, 0);
                        weather.Draw(&target, 1);
                    }
                    weather.DrawGaugeStep();
                }
            } catch (const Error&) {
            }
            if (archive.open != 0) abort();
            weather.Clear();
            battle.engine.weather = nullptr;
        }
        images->ClearGroup(SpriteWeather::kImageGroup);
        g_resourceManager = nullptr;
    }
    return 0;
}
