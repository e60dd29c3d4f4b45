// Fuzz target: the obstacle catalogue and the obstacle kinds' data files on
// arbitrary bytes, each in the text and the binary form. First the bytes are
// the catalogue "e-data/obstacle" (its rows name files the archive lacks);
// then a fixed catalogue names one file "f" for each kind 1..3 and the bytes
// are that file. Every row is raised twice and the obstacles take turn steps,
// updates and draws into a target that touches every image until they are
// gone or the frames run out; no file may stay open.
#include <cstdint>

#include "fuzz/battle_manager.h"
#include "fuzz/memory_fixtures.h"
#include "fuzz/null_target.h"
#include "game/bullets/obstacle.h"
#include "library/error.h"

namespace {

constexpr int kObstacleImageGroup = 6;
const char kCatalogue[] = "4 0 - 1 f 2 f 3 f";

void Exercise(ObstacleManager& obstacles, NullTarget& target) {
    for (int row = -1; row <= obstacles.factoryCount; ++row) {
        for (int k = 0; k < 2; ++k) {
            try {
                obstacles.Create(row, 60 + 120 * k + row * 7, 190);
            } catch (const Error&) {
            }
        }
    }
    for (int frame = 0; frame < 120 && obstacles.Count() > 0; ++frame) {
        if (frame % 20 == 0) obstacles.TurnStep();
        obstacles.AnyBusy();
        obstacles.Update();
        obstacles.Draw(&target);
    }
}

void Run(MemoryArchive& archive) { FuzzManagerOnBattle(archive, &Engine::obstacles, kObstacleImageGroup, Exercise); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzCatalogueForms(data, size, "e-data/obstacle", kCatalogue, Run);
    return 0;
}
