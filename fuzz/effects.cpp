// Fuzz target: the effect catalogue and the effect kinds' tables on arbitrary
// bytes, each in the text and the binary form. First the bytes are the
// catalogue "e-data/effect" (its rows name tables the archive lacks); then a
// fixed catalogue names one table "f" for every kind 1..7 and the bytes are
// that table. Every row is spawned a few times, the effects are updated and
// drawn on both layers into a target that touches every image, then cleared;
// no table may stay open.
#include <cstdint>

#include "fuzz/battle_manager.h"
#include "fuzz/memory_fixtures.h"
#include "fuzz/null_target.h"
#include "game/effects/effect.h"
#include "game/effects/effect_manager.h"
#include "game/effects/effect_table.h"
#include "library/error.h"

namespace {

const char kCatalogue[] = "8 0 - 1 f 2 f 3 f 4 f 5 f 6 f 7 f";

void Exercise(EffectManager& effects, NullTarget& target) {
    for (int row = -1; row <= effects.FactoryCount(); ++row) {
        for (int k = 0; k < 3; ++k) {
            EffectParams params{100 + 40 * k, 150, 3 * k - 3, -2 * k, 12345 * k - 7, k * 2 + 1};
            try {
                effects.Spawn(row, &params);
            } catch (const Error&) {
            }
        }
    }
    for (int frame = 0; frame < 60 && effects.Count() > 0; ++frame) {
        effects.Update();
        effects.Draw(&target, 0);
        effects.Draw(&target, 1);
    }
}

void Run(MemoryArchive& archive) { FuzzManagerOnBattle(archive, &Engine::effects, kEffectImageGroup, Exercise); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzCatalogueForms(data, size, "e-data/effect", kCatalogue, Run);
    return 0;
}
