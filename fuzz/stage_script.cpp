// Fuzz target: the stage script on arbitrary bytes, in the text and the binary
// form, then played through rounds of a small battle with weather and pillars
// (their files missing), so that a bad count or event shows under ASan. No
// file may stay open.
#include "game/battle/stage_script.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/battle_fixture.h"
#include "fuzz/memory_fixtures.h"
#include "game/base/globals.h"
#include "game/bullets/pillar.h"
#include "game/data/image_manager.h"
#include "game/world/weather_controller.h"
#include "library/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ImageManager* images = SharedImageManager();
    for (const char* name : {"s.txt", "s.bin"}) {
        MemoryArchive archive;
        archive.entries[name].assign(data, data + size);
        archive.Put("w.txt", "0 0");
        g_resourceManager = &archive;
        {
            FuzzBattle battle;
            WeatherController weather;
            PillarManager pillars;
            StageScript script;
            battle.engine.weather = &weather;
            battle.engine.pillars = &pillars;
            battle.engine.stageScript = &script;
            try {
                weather.BuildFrom("w");
                pillars.Load();
                script.LoadTable("s");
                for (const StageEventTable* table : {&script.tableA, &script.tableB})
                    if (table->count < 0 || table->count > StageEventTable::kMaxEvents) abort();
                for (int turn = 0; turn < 300; ++turn) {
                    if (script.HasEvent()) {
                        try {
                            script.Apply();
                        } catch (const Error&) {
                        }
                    }
                    script.CurrentEvent();
                    script.EndOfTurnStep();
                    weather.Update();
                    pillars.Update();
                }
            } catch (const Error&) {
            }
            if (archive.open != 0) abort();
            pillars.Clear();
            weather.Clear();
            battle.engine.weather = nullptr;
            battle.engine.pillars = nullptr;
            battle.engine.stageScript = nullptr;
        }
        images->ClearGroup(3);
        images->ClearGroup(PillarSpriteFactory::kImageGroup);
        g_resourceManager = nullptr;
    }
    return 0;
}
