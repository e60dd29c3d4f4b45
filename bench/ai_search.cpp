// One full shot search of a computer opponent (every angle and power step
// against every enemy), which runs inside one 50 ms battle frame, on a flat
// 2000 x 800 battlefield with one and with seven enemies. Beside it, the
// plain alternative: flying each angle and power tick by tick in 1/256
// pixel until the shot falls below the target. Both should stay far below
// the 50 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "game/ai/ai.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_database.h"
#include "game/avatars/avatar_list.h"
#include "game/battle/engine.h"
#include "game/data/battle_setup.h"
#include "game/world/terrain.h"
#include "library/random_generator.h"

namespace {

constexpr int kWidth = 2000, kHeight = 800, kGround = 600;

// A battle of one shooter (team 0) and `enemies` opponents spread to its right.
struct Battle {
    explicit Battle(int enemies) {
        g_engine = &engine;
        terrain.mask = new uint8[kWidth * kHeight]();
        for (int y = kGround; y < kHeight; ++y) std::memset(terrain.mask + y * kWidth, Terrain::kSolid, kWidth);
        terrain.terrainWidth = terrain.worldWidth = kWidth;
        terrain.terrainHeight = terrain.worldHeight = kHeight;
        engine.terrain = &terrain;
        engine.avatars = &list;
        engine.battleRandom = &random;
        engine.worldWidth = kWidth;
        engine.worldHeight = kHeight;
        engine.wind = 40;
        CombatantList setup;
        std::memset(&setup, 0, sizeof setup);
        setup.count = 1 + enemies;
        for (int i = 0; i < setup.count; ++i) {
            CombatantSetup& s = setup.entries[i];
            s.x = 300 + i * 200;
            s.facesRight = 1;
            s.profile.team = i == 0 ? 0 : 1;
            s.profile.aimRange = 60;
            s.profile.climbAngle = 60;
        }
        list.Create(&setup);
        for (int i = 0; i < list.Count(); ++i) {
            list.Get(i)->launchX = AvatarDatabase::kFeetX + 10;
            list.Get(i)->launchY = AvatarDatabase::kFeetY - 20;
        }
        controller.Attach(list.Get(0));
    }
    ~Battle() {
        list.Clear();
        engine.terrain = nullptr;
        engine.avatars = nullptr;
        engine.battleRandom = nullptr;
        g_engine = nullptr;
    }

    Engine engine;
    Terrain terrain;
    AvatarList list;
    LcgRandomGenerator random;
    AiControllerC controller;
};

void BM_AiShotSearch(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        battle.controller.FindShotCandidates();
        benchmark::DoNotOptimize(battle.controller.candidateCount);
    }
    state.counters["candidates"] = battle.controller.candidateCount;
}
BENCHMARK(BM_AiShotSearch)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond);

// Every angle and power flown in 1/256 pixel ticks (velocity, then step)
// until the shot sinks below the target's feet; a hit passes within one pixel.
void BM_SteppedFlightSearch(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    const int sx = battle.list.Get(0)->x * 256, sy = (battle.list.Get(0)->y - 20) * 256;
    const int windStep = battle.engine.wind / 2;  // 1/256 pixel per tick squared
    for (auto _ : state) {
        int hits = 0;
        for (int t = 1; t < battle.list.Count(); ++t) {
            const int tx = battle.list.Get(t)->x * 256, ty = battle.list.Get(t)->y * 256;
            for (int a = 0; a < 360; ++a) {
                const double c = std::cos(a * 0.01745329), s = std::sin(a * 0.01745329);
                for (int p = 0; p <= 224; ++p) {
                    int x = sx, y = sy;
                    int vx = static_cast<int>(c * p * 32), vy = -static_cast<int>(s * p * 32);
                    for (int tick = 0; tick < 2000; ++tick) {
                        vx += windStep;
                        vy += 128;
                        int px = x;
                        x += vx;
                        y += vy;
                        if (vy > 0 && y >= ty) {
                            if (std::abs((px + x) / 2 - tx) < 256) ++hits;
                            break;
                        }
                    }
                }
            }
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_SteppedFlightSearch)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
