// One pass of the real program in the demo battle: GameMain on the demo
// archive, headless, on the virtual clock, driven one 50 ms tick at a time as
// the frame timer would. A pass is the game's update, draw and present, from
// the tick until its frame is presented and the game waits on its timer
// again; the battle is left idle (no input), as a player thinking leaves it.
// Measured: the wall time of each pass and the game thread's CPU time, both
// against the 50 ms frame budget.
//
// Then showing that battle frame on a desktop: the window presenter's scaling
// of the 800 x 600 R5G6B5 frame into the desktop's 0x00RRGGBB surface, timed
// side by side with the best SDL way to do it (the frame converted once into
// a 0x00RRGGBB surface of its own size, then stretched without conversion).
#include <benchmark/benchmark.h>
#include <platform_testing.h>
#include <pthread.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/app/game_app.h"
#include "platform/src/sdl/sdl_present.h"

#if __has_include(<SDL2/SDL.h>)
#include <SDL2/SDL.h>
#define ZK_BENCH_SDL 1
#else
#define ZK_BENCH_SDL 0
#endif

namespace {

constexpr int kPeriodMs = 50;
constexpr int kStartFrames = 3;  // the device's black frame, loading, logo
constexpr int kWarmUpPasses = 20;
constexpr int kPasses = 400;
constexpr double kBudgetMs = 50.0;

double ThreadCpuMs(pthread_t thread) {
    clockid_t clock;
    if (pthread_getcpuclockid(thread, &clock) != 0) return 0;
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The game on a thread of its own, this thread driving the clock.
class Battle {
public:
    bool Start() {
        // The single-instance lock goes to a runtime folder of its own.
        std::string pattern = (std::filesystem::temp_directory_path() / "zarkel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        runtime = pattern;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        if (chdir(ZARKEL_DEMO_DIR) != 0) return false;
        PlatformTestingSetHeadless(TRUE);
        PlatformTestingSetVirtualClock(TRUE);
        game = std::thread([this] {
            exitCode = GameMain();
            done = true;
        });
        expected = kStartFrames + 1;  // pass 0 runs without waiting for a tick
        return WaitForPass();
    }

    // Moves the clock to the next tick and waits for that pass to finish.
    bool Pass() {
        PlatformTestingAdvanceClock(kPeriodMs);
        ++expected;
        return WaitForPass();
    }

    void Stop() {
        PlatformTestingRequestWindowClose(GetForegroundWindow());
        while (!done) {
            PlatformTestingAdvanceClock(kPeriodMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        game.join();
        PlatformTestingSetVirtualClock(FALSE);
        std::error_code ignored;
        std::filesystem::remove_all(runtime, ignored);
    }

    double GameCpuMs() { return ThreadCpuMs(game.native_handle()); }

    int exitCode = -1;

private:
    // Spins (no sleep, so the pass's end is seen at once) until the frame is
    // presented and the game waits on its frame timer; false when the game
    // ended or stopped presenting.
    bool WaitForPass() {
        auto start = std::chrono::steady_clock::now();
        for (;;) {
            if (done) return false;
            if (PlatformTestingPresentCount() >= expected && PlatformTestingTimerWaiters() > 0) return true;
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) return false;
            std::this_thread::yield();
        }
    }

    std::thread game;
    std::atomic<bool> done{false};
    int expected = 0;
    std::string runtime;
};

std::vector<uint8_t> g_frame;  // the last battle frame, R5G6B5
int g_frameWidth = 0, g_frameHeight = 0, g_framePitch = 0;

void BM_BattlePass(benchmark::State& state) {
    Battle battle;
    if (!battle.Start()) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (int i = 0; i < kWarmUpPasses; ++i) battle.Pass();
    double cpuStart = battle.GameCpuMs();
    double wallMs = 0;
    int passes = 0;
    bool ok = true;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        ok = battle.Pass();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        wallMs += seconds * 1e3;
        ++passes;
        if (!ok) break;
    }
    double cpuMs = battle.GameCpuMs() - cpuStart;
    D3DFORMAT format;
    PlatformTestingGetPresentedFrameRaw(&g_frame, &g_frameWidth, &g_frameHeight, &g_framePitch, &format);
    battle.Stop();
    if (!ok) {
        state.SkipWithError("the battle stopped before the passes were done");
        return;
    }
    double pass = wallMs / passes, cpu = cpuMs / passes;
    state.counters["pass_ms"] = pass;
    state.counters["game_cpu_ms"] = cpu;
    state.counters["budget_ratio"] = pass / kBudgetMs;  // of the 50 ms frame
    state.counters["cpu_budget_ratio"] = cpu / kBudgetMs;
    std::printf("battle pass: %.2f ms wall, %.2f ms game CPU; %.3f (%.1f %%) of the %.0f ms frame budget\n", pass, cpu,
                pass / kBudgetMs, 100.0 * pass / kBudgetMs, kBudgetMs);
}
BENCHMARK(BM_BattlePass)->Iterations(kPasses)->UseManualTime()->Unit(benchmark::kMillisecond);

bool HaveFrame(benchmark::State& state) {
    if (!g_frame.empty()) return true;
    state.SkipWithError("no battle frame (run BM_BattlePass first)");
    return false;
}

// Desktop sizes: 1280 x 1024 (bars above and below), 1920 x 1080 (bars left
// and right).
void DesktopArgs(benchmark::internal::Benchmark* b) { b->Args({1280, 1024})->Args({1920, 1080}); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds taken by `work`.
template <typename Work>
double Time(Work&& work) {
    auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

#if ZK_BENCH_SDL
// The presenter's scaling against SDL's, each iteration one present of each
// (the order alternating); the iteration time is the presenter's. SDL's way:
// SDL_BlitSurface converts the frame 1:1 into an RGB888 scratch surface, then
// SDL_SoftStretch (or SDL_BlitScaled, both timed; the faster counts) scales
// it into the desktop's RGB888 surface with nothing left to convert.
void BM_PresentBattleFrame(benchmark::State& state) {
    if (!HaveFrame(state)) return;
    const int width = int(state.range(0)), height = int(state.range(1));
    zk_platform::PictureBox box = zk_platform::FitPicture(g_frameWidth, g_frameHeight, width, height);
    zk_platform::FrameView view{g_frame.data(), g_frameWidth, g_frameHeight, g_framePitch, zk_raster::kR5G6B5};
    std::vector<uint32_t> desktop(size_t(width) * height);
    SDL_Surface* sdlDesktop = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* scratch = SDL_CreateRGBSurfaceWithFormat(0, g_frameWidth, g_frameHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(g_frame.data(), g_frameWidth, g_frameHeight, 16,
                                                            g_framePitch, SDL_PIXELFORMAT_RGB565);
    if (!sdlDesktop || !scratch || !frame) {
        state.SkipWithError(SDL_GetError());
    } else {
        const SDL_Rect dst{box.x, box.y, box.width, box.height};
        auto ours = [&] {
            ScaleFrameToXrgb(view, desktop.data() + size_t(box.y) * width + box.x, width * 4, box.width, box.height);
            benchmark::DoNotOptimize(desktop.data());
            benchmark::ClobberMemory();
        };
        auto stretch = [&] {
            SDL_BlitSurface(frame, nullptr, scratch, nullptr);
            SDL_Rect d = dst;
            SDL_SoftStretch(scratch, nullptr, sdlDesktop, &d);
            benchmark::DoNotOptimize(sdlDesktop->pixels);
            benchmark::ClobberMemory();
        };
        auto blitScaled = [&] {
            SDL_BlitSurface(frame, nullptr, scratch, nullptr);
            SDL_Rect d = dst;
            SDL_BlitScaled(scratch, nullptr, sdlDesktop, &d);
            benchmark::DoNotOptimize(sdlDesktop->pixels);
            benchmark::ClobberMemory();
        };
        ours(), stretch(), blitScaled();  // warm-up
        std::vector<double> a, b, c;
        bool oursFirst = true;
        for (auto _ : state) {
            double ta = 0;
            if (oursFirst) ta = Time(ours);
            b.push_back(Time(stretch));
            c.push_back(Time(blitScaled));
            if (!oursFirst) ta = Time(ours);
            oursFirst = !oursFirst;
            a.push_back(ta);
            state.SetIterationTime(ta);
        }
        const double mo = Median(a) * 1e3, ms = Median(b) * 1e3, mb = Median(c) * 1e3;
        const double best = std::min(ms, mb);
        state.counters["presenter_ms"] = mo;
        state.counters["sdl_stretch_ms"] = ms;
        state.counters["sdl_blit_scaled_ms"] = mb;
        state.counters["ratio"] = best > 0 ? mo / best : 0.0;  // below 1: the presenter is faster
        state.counters["budget_ratio"] = mo / kBudgetMs;
    }
    if (frame) SDL_FreeSurface(frame);
    if (scratch) SDL_FreeSurface(scratch);
    if (sdlDesktop) SDL_FreeSurface(sdlDesktop);
}
BENCHMARK(BM_PresentBattleFrame)->Apply(DesktopArgs)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
