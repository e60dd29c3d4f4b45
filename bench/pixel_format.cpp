// PixelFormatConverter over every (source, target) pair on an 800 x 600
// picture, beside a plain memcpy of the source bytes and SDL_ConvertPixels
// on the same layouts. Buffers are 64-byte aligned.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#if __has_include(<SDL.h>)
#include <SDL.h>
// Set for either header location; without SDL only the engine and memcpy benchmarks are
// registered.
#define ZK_BENCH_HAVE_SDL 1
#elif __has_include(<SDL2/SDL.h>)
#include <SDL2/SDL.h>
#define ZK_BENCH_HAVE_SDL 1
#endif

#include "library/pixel_format.h"

namespace {

const int kWidth = 800, kHeight = 600;
// Indexed by the format code given to the converter, so the order must follow those codes.
const char* const kNames[5] = {"ARGB8888", "XRGB8888", "RGB888", "RGB565", "XRGB1555"};

// Owns its block through a raw pointer, so it must not be copied: both copies would free it.
// aligned_alloc wants a size that is a multiple of the alignment, hence the rounding up, e.g. 100
// bytes become 128.
struct AlignedBuffer {
    explicit AlignedBuffer(size_t n) : data(static_cast<uint8_t*>(std::aligned_alloc(64, (n + 63) / 64 * 64))) {
        // A multiplicative hash gives repeatable, uneven bytes (index 1 gives 187), and writing
        // them touches the source and target memory before timing starts.
        for (size_t i = 0; i < n; ++i) data[i] = uint8_t(i * 2654435761u >> 13);
    }
    ~AlignedBuffer() { std::free(data); }
    uint8_t* data;
};

#ifdef ZK_BENCH_HAVE_SDL
// The SDL layout with the same bytes in memory.
Uint32 SdlFormat(int f) {
    switch (f) {
        case 0:
            return SDL_PIXELFORMAT_ARGB8888;
        case 1:
            return SDL_PIXELFORMAT_RGB888;  // 0x00RRGGBB words
        case 2:
            return SDL_PIXELFORMAT_BGR24;  // bytes B, G, R
        case 3:
            return SDL_PIXELFORMAT_RGB565;
        default:
            return SDL_PIXELFORMAT_RGB555;
    }
}
#endif

// The lambdas run long after these loops have ended, so they capture the pitches and format codes
// by value.
void RegisterAll() {
    for (int src = 0; src <= 4; ++src) {
        for (int dst = 0; dst <= 4; ++dst) {
            std::string name = std::string(kNames[src]) + "->" + kNames[dst];
            int srcPitch = kWidth * PixelFormatConverter::GetBytePerPixel(src);
            int dstPitch = kWidth * PixelFormatConverter::GetBytePerPixel(dst);
            int64_t pixels = int64_t(kWidth) * kHeight;
            benchmark::RegisterBenchmark((name + "/engine").c_str(), [=](benchmark::State& state) {
                AlignedBuffer in(size_t(srcPitch) * kHeight), out(size_t(dstPitch) * kHeight);
                PixelFormatConverter converter;
                for (auto _ : state) {
                    converter.Convert(in.data, out.data, kWidth, kHeight, srcPitch, src, dstPitch, dst);
                    // Makes the compiler treat the output as read, so the conversion can't be
                    // dropped.
                    benchmark::ClobberMemory();
                }
                // Items are pixels, 480000 per iteration, which makes formats of different widths
                // comparable.
                state.SetItemsProcessed(state.iterations() * pixels);
            });
#ifdef ZK_BENCH_HAVE_SDL
            benchmark::RegisterBenchmark((name + "/SDL_ConvertPixels").c_str(), [=](benchmark::State& state) {
                AlignedBuffer in(size_t(srcPitch) * kHeight), out(size_t(dstPitch) * kHeight);
                for (auto _ : state) {
                    if (SDL_ConvertPixels(kWidth, kHeight, SdlFormat(src), in.data, srcPitch, SdlFormat(dst), out.data,
                                          dstPitch) != 0) {
                        // The library requires leaving the loop after SkipWithError, hence the
                        // break.
                        state.SkipWithError(SDL_GetError());
                        break;
                    }
                    benchmark::ClobberMemory();
                }
                state.SetItemsProcessed(state.iterations() * pixels);
            });
#endif
        }
        // Depends on the source format alone, so it is registered once per source, outside the
        // target loop.
        benchmark::RegisterBenchmark((std::string(kNames[src]) + "/memcpy").c_str(), [=](benchmark::State& state) {
            size_t bytes = size_t(kWidth) * kHeight * PixelFormatConverter::GetBytePerPixel(src);
            AlignedBuffer in(bytes), out(bytes);
            for (auto _ : state) {
                std::memcpy(out.data, in.data, bytes);
                benchmark::ClobberMemory();
            }
            state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
        });
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Registration must come before the run, which sees only what is registered by then.
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
