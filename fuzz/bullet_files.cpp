// Fuzz target: the bullet component data files on arbitrary bytes. Fixed
// catalogues name one data file for every animator, movement, particle and
// processor kind; the fuzzer's bytes are that file (binary form). Each
// definition's bullet is made, flown over a flat ground for a few frames and
// drawn into a target that draws nothing, so a bad count, index or size read
// from the file shows under ASan. Images live in memory on a small device.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "fuzz/battle_fixture.h"
#include "fuzz/memory_fixtures.h"
#include "fuzz/null_target.h"
#include "game/base/globals.h"
#include "game/bullets/bullet_manager.h"
#include "game/data/image_manager.h"
#include "library/error.h"
#include "library/graphics.h"
#include "library/resource_manager.h"

namespace {

// The fixed catalogues as text tables plus the fuzzed file as "f.bin".
class FuzzArchive : public MemoryArchive {
public:
    FuzzArchive(const uint8_t* data, size_t size) {
        entries["f.bin"].assign(data, data + size);
        Put("e-data/bullet_animate.txt", "2 0 - 1 f");
        Put("e-data/bullet_movement.txt", "8 0 - 1 f 2 f 3 f 4 f 5 f 6 f 7 f");
        Put("e-data/bullet_particle.txt", "9 0 - 1 f 2 f 3 f 4 f 5 f 6 f 7 f 8 f");
        Put("e-data/bullet_processor.txt", "4 0 - 1 f 2 f 3 f");
        Put("e-data/bullet_sound.txt", "0");
        // Definition d: animator d % 2, movement d % 8, particle d % 9,
        // processor d % 4; two hits each.
        std::string defs = "9";
        for (int d = 0; d < 9; d++) {
            defs += " " + std::to_string(d % 2) + " " + std::to_string(d % 8) + " " + std::to_string(d % 9) + " " +
                    std::to_string(d % 4) + " 5 10 2 -1 -1";
        }
        Put("e-data/bullet.txt", defs);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ImageManager* images = SharedImageManager();
    FuzzArchive archive(data, size);
    g_resourceManager = &archive;
    {
        FuzzBattle battle;
        BulletManager manager;
        battle.engine.bullets = &manager;
        NullTarget target;
        try {
            manager.Load();
            for (int d = 0; d < manager.definitionCount; d++) {
                manager.Fire(nullptr, d, 50 + d * 30, 150, 40 + d * 10, Angle(30 + d * 20));
            }
            for (int frame = 0; frame < 40 && manager.Count() > 0; frame++) {
                manager.UpdateAll();
                manager.DrawAll(&target);
            }
        } catch (const Error&) {
        }
        manager.Clear();
        battle.engine.bullets = nullptr;
    }
    images->ClearGroup(4);
    if (archive.open != 0) abort();
    g_resourceManager = nullptr;
    return 0;
}
