// Fuzz target: ReadTestInit on arbitrary bytes, as the text and as the binary
// form of "test_init". Refusals are Errors; anything else (a crash, an
// overrun, a count above 8, an unterminated name, a table left open) is a bug.
#include <cstdlib>
#include <cstring>

#include "fuzz/test_init_archive.h"
#include "game/data/battle_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    for (const char* name : {"test_init.txt", "test_init.bin"}) {
        OneEntryArchive archive(name, data, size);
        g_resourceManager = &archive;
        BattleSetup setup;
        try {
            ReadTestInit(&setup);
            if (setup.count < 0 || setup.count > BattleSetup::kMaxCombatants) abort();
            for (int i = 0; i < setup.count; ++i)
                if (std::memchr(setup.combatants[i].profile.name, 0, AvatarProfile::kNameBytes) == nullptr) abort();
        } catch (const Error&) {
        }
        if (archive.open != 0) abort();
        g_resourceManager = nullptr;
    }
    return 0;
}
