// Fuzz target: the pillar sprite files on arbitrary bytes, in the text and the
// binary form: the bytes are the tornado, the thunder and the force file in
// turn (the first two under "8-pillar/" and under "e-data/", since only a
// binary one under "8-pillar/" is taken from there). Pillars of every kind
// are raised, updated through their turns and fade, and drawn into a target
// that touches every frame; no file may stay open and the pillars' image
// group empties on release.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/battle_fixture.h"
#include "fuzz/memory_fixtures.h"
#include "fuzz/null_target.h"
#include "game/base/globals.h"
#include "game/bullets/pillar.h"
#include "game/data/image_manager.h"
#include "library/error.h"

namespace {

const char* const kFiles[] = {"pillar_tornado", "pillar_thunder", "pillar_force"};

void Run(MemoryArchive& archive, ImageManager* images) {
    FuzzBattle battle;
    NullTarget target;
    {
        PillarManager pillars;
        battle.engine.pillars = &pillars;
        try {
            pillars.Load();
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
        } catch (const Error&) {
        }
        if (archive.open != 0) abort();
        pillars.Clear();
        battle.engine.pillars = nullptr;
    }
    images->ClearGroup(PillarSpriteFactory::kImageGroup);
    if (images->Count(PillarSpriteFactory::kImageGroup) != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ImageManager* images = SharedImageManager();
    for (const char* ext : {".txt", ".bin"}) {
        for (const char* file : kFiles) {
            MemoryArchive archive;
            for (const char* folder : {"8-pillar/", "e-data/"})
                archive.entries[std::string(folder) + file + ext].assign(data, data + size);
            g_resourceManager = &archive;
            Run(archive, images);
            g_resourceManager = nullptr;
        }
    }
    return 0;
}
