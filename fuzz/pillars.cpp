// Fuzz target: the pillar sprite files on arbitrary bytes, in the text and the
// binary form: the bytes are the tornado, the thunder and the force file in
// turn (the first two under "8-pillar/" and under "e-data/", since only a
// binary one under "8-pillar/" is taken from there). Pillars of every kind
// are raised, updated through their turns and fade, and drawn into a target
// that touches every frame; no file may stay open.
#include <cstdint>
#include <string>

#include "fuzz/battle_manager.h"
#include "fuzz/memory_fixtures.h"
#include "fuzz/null_target.h"
#include "game/base/globals.h"
#include "game/bullets/pillar.h"
#include "library/error.h"

namespace {

const char* const kFiles[] = {"pillar_tornado", "pillar_thunder", "pillar_force"};

void Exercise(PillarManager& pillars, NullTarget& target) {
    for (int kind = -1; kind <= pillars.factoryCount; ++kind) {
        try {
            pillars.Spawn(kind, 80 + 100 * kind, 30 + 20 * kind, 1 + kind);
        } catch (const Error&) {
        }
    }
    for (int frame = 0; frame < 100 && pillars.Count() > 0; ++frame) {
        if (frame % 10 == 0) pillars.MarkTurnEnded();
        pillars.IsBusy();
        pillars.Update();
        pillars.Draw(&target);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    for (const char* ext : {".txt", ".bin"}) {
        for (const char* file : kFiles) {
            MemoryArchive archive;
            for (const char* folder : {"8-pillar/", "e-data/"})
                archive.entries[std::string(folder) + file + ext].assign(data, data + size);
            g_resourceManager = &archive;
            FuzzManagerOnBattle(archive, &Engine::pillars, PillarSpriteFactory::kImageGroup, Exercise);
            g_resourceManager = nullptr;
        }
    }
    return 0;
}
