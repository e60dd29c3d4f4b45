// Fuzz target: the ability manager's tables on arbitrary bytes. The bytes are
// each of "e-data/ability_icon", "ability_disableicon", "ability" and
// "ability_sound" in turn, in the text and the binary form, the others being
// empty tables. Every id the records hold (and a few they do not) is then
// looked up and its icons drawn into a target that touches them; no table
// may stay open.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/memory_fixtures.h"
#include "fuzz/null_target.h"
#include "game/avatars/ability_manager.h"
#include "game/base/globals.h"
#include "game/data/image_manager.h"
#include "library/error.h"

namespace {

const char* const kTables[] = {"e-data/ability_icon", "e-data/ability_disableicon", "e-data/ability",
                               "e-data/ability_sound"};

void Exercise(AbilityManager& abilities) {
    NullTarget target;
    long long sink = 0;
    for (int id = -2; id <= abilities.recordCount + 2; ++id) {
        const AbilityRecord* record = abilities.Find(id);
        sink += abilities.GetType(id) + abilities.GetCost(id) + abilities.GetExtra(id) + abilities.GetSound(id);
        if (Image* icon = abilities.GetIcon(id)) target.DrawImage(icon, Point(0, 0), 0);
        if (Image* icon = abilities.GetDisabledIcon(id)) target.DrawImage(icon, Point(0, 0), 0);
        if (record != nullptr) sink += record->name.Length() + record->description.Length();
    }
    for (int i = 0; i < abilities.iconCount; ++i)
        if (abilities.icons[i]) target.DrawImage(abilities.icons[i], Point(0, 0), 0);
    for (int i = 0; i < abilities.disabledIconCount; ++i)
        if (abilities.disabledIcons[i]) target.DrawImage(abilities.disabledIcons[i], Point(0, 0), 0);
    volatile long long keep = sink + target.sink;
    (void)keep;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ImageManager* images = SharedImageManager();
    for (const char* ext : {".txt", ".bin"}) {
        for (const char* table : kTables) {
            MemoryArchive archive;
            for (const char* other : kTables) archive.Put(std::string(other) + ".txt", "0");
            archive.entries.erase(std::string(table) + ".txt");
            archive.entries[std::string(table) + ext].assign(data, data + size);
            g_resourceManager = &archive;
            {
                AbilityManager abilities;
                try {
                    abilities.Load();
                    Exercise(abilities);
                } catch (const Error&) {
                }
                if (archive.open != 0) abort();
                abilities.Release();
            }
            images->ClearGroup(AbilityManager::kIconGroup);
            g_resourceManager = nullptr;
        }
    }
    return 0;
}
