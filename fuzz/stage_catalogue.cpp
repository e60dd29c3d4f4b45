// Fuzz target: GameData::Load's reading of "9-stage/stage" on arbitrary
// bytes, as the text and as the binary form (no progress file in the working
// directory is needed: a missing one gives the defaults). Every stage's file
// names are then fetched, so an index beyond its list shows under ASan.
#include <cstdlib>
#include <cstring>

#include "fuzz/test_init_archive.h"
#include "game/data/game_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    for (const char* name : {"9-stage/stage.txt", "9-stage/stage.bin"}) {
        OneEntryArchive archive(name, data, size);
        g_resourceManager = &archive;
        try {
            GameData game;
            game.Load();
            size_t sink = 0;
            for (int s = 0; s < game.GetStageCount(); ++s) {
                sink += std::strlen(game.GetStageBackgroundName(s)) + std::strlen(game.GetStageTerrainName(s)) +
                        std::strlen(game.GetStageWeatherName(s)) + std::strlen(game.GetStageScriptName(s)) +
                        std::strlen(game.GetStageBattleName(s));
                if (std::memchr(game.GetStage(s)->name, 0, StageRecord::kNameBytes) == nullptr) abort();
            }
            for (int i = 0; i < game.GetList1Count(); ++i) sink += std::strlen(game.GetName1(i));
            volatile size_t keep = sink;
            (void)keep;
        } catch (const Error&) {
        }
        if (archive.open != 0) abort();
        g_resourceManager = nullptr;
    }
    return 0;
}
