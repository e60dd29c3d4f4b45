// Runs for the fuzz targets of the battle's object managers (effects,
// obstacles, pillars): a manager loaded from an in-memory archive and
// exercised on a FuzzBattle, and the catalogue forms its bytes are tried in.
#ifndef ZARKEL_FUZZ_BATTLE_MANAGER_H
#define ZARKEL_FUZZ_BATTLE_MANAGER_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/battle_fixture.h"
#include "fuzz/memory_fixtures.h"
#include "fuzz/null_target.h"
#include "game/base/globals.h"
#include "library/error.h"

// A Manager installed as battle.engine.*slot is loaded from the archive and
// handed to exercise(manager, target); an Error ends that. No table may stay
// open; the manager is then cleared and removed, and its image group emptied.
template <class Manager, class Exercise>
void FuzzManagerOnBattle(MemoryArchive& archive, Manager* Engine::*slot, int imageGroup, Exercise exercise) {
    ImageManager* images = SharedImageManager();
    FuzzBattle battle;
    NullTarget target;
    {
        Manager manager;
        battle.engine.*slot = &manager;
        try {
            manager.Load();
            exercise(manager, target);
        } catch (const Error&) {
        }
        if (archive.open != 0) abort();
        manager.Clear();
        battle.engine.*slot = nullptr;
    }
    images->ClearGroup(imageGroup);
}

// run(archive) with the bytes, in the text and then the binary form, first as
// the catalogue (its rows name files the archive lacks), then as the file "f"
// that fixedCatalogue, given as the catalogue's text, names. The archive is
// g_resourceManager during each run.
template <class Run>
void FuzzCatalogueForms(const uint8_t* data, size_t size, const std::string& catalogue, const char* fixedCatalogue,
                        Run run) {
    for (const char* ext : {".txt", ".bin"}) {
        for (int asFile = 0; asFile < 2; ++asFile) {
            MemoryArchive archive;
            if (asFile) {
                archive.Put(catalogue + ".txt", fixedCatalogue);
                archive.entries[std::string("f") + ext].assign(data, data + size);
            } else {
                archive.entries[catalogue + ext].assign(data, data + size);
            }
            g_resourceManager = &archive;
            run(archive);
            g_resourceManager = nullptr;
        }
    }
}

#endif
