// Decoding time of each decoder beside stb_image on the same file, and beside
// a memcpy of the decoded bytes (the floor: the decoders mostly copy stored
// bytes, flipping rows). Files: 800 x 600 and 128 x 128 pictures with flat
// runs (sky) and busy texture (ground), written by the demo encoders.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_FAILURE_STRINGS
#include <stb/stb_image.h>

#include "library/image_decoder.h"
#include "tools/common/image_encoders.h"

namespace {

// Sky gradient (one colour per row: long runs) over hashed ground texture,
// with a soft-edged disc of partial alpha.
Picture BenchPicture(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c;
            if (y < h / 2) {
                c = 0xFF000000u | uint32_t(40 + y * 100 / h) << 16 | uint32_t(80 + y * 120 / h) << 8 | 200u;
            } else {
                uint32_t k = uint32_t(x * 73856093u ^ y * 19349663u);
                c = 0xFF000000u | (60 + (k & 31)) << 16 | (90 + ((k >> 5) & 31)) << 8 | (30 + ((k >> 10) & 15));
            }
            double d = std::hypot(x - w * 0.3, y - h * 0.3) / (h * 0.2);
            if (d < 1.0) c = (c & 0x00FFFFFFu) | uint32_t(255 * (1.0 - d * d)) << 24;
            p.At(x, y) = c;
        }
    return p;
}

struct AlignedBuffer {
    explicit AlignedBuffer(size_t n) : size(n), data(static_cast<uint8_t*>(std::aligned_alloc(64, (n + 63) / 64 * 64))) {}
    ~AlignedBuffer() { std::free(data); }
    size_t size;
    uint8_t* data;
};

// The file in a 64-byte aligned block, so that no run is slowed by alignment.
struct BenchFile {
    explicit BenchFile(const std::vector<uint8_t>& bytes) : block(bytes.size()) {
        std::memcpy(block.data, bytes.data(), bytes.size());
    }
    AlignedBuffer block;
};

template <class Decoder>
void Register(const std::string& name, const std::vector<uint8_t>& bytes) {
    auto* file = new BenchFile(bytes);  // lives for the whole run
    Decoder probe;
    probe.Decode(file->block.data, uint32_t(file->block.size), -1);
    size_t decodedBytes = size_t(probe.Image().pitch) * probe.Image().height;

    benchmark::RegisterBenchmark((name + "/engine").c_str(), [file, decodedBytes](benchmark::State& state) {
        Decoder decoder;
        for (auto _ : state) {
            decoder.Decode(file->block.data, uint32_t(file->block.size), -1);
            benchmark::DoNotOptimize(decoder.Image().pixels);
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(decodedBytes));
    });
    benchmark::RegisterBenchmark((name + "/stb_image").c_str(), [file, decodedBytes](benchmark::State& state) {
        for (auto _ : state) {
            int w, h, comp;
            uint8_t* p = stbi_load_from_memory(file->block.data, int(file->block.size), &w, &h, &comp, 0);
            benchmark::DoNotOptimize(p);
            stbi_image_free(p);
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(decodedBytes));
    });
    benchmark::RegisterBenchmark((name + "/memcpy").c_str(), [decodedBytes](benchmark::State& state) {
        AlignedBuffer src(decodedBytes), dst(decodedBytes);
        std::memset(src.data, 7, decodedBytes);
        for (auto _ : state) {
            std::memcpy(dst.data, src.data, decodedBytes);
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(decodedBytes));
    });
}

void RegisterAll() {
    for (int size : {800, 128}) {
        Picture p = BenchPicture(size, size == 800 ? 600 : 128);
        std::string dim = size == 800 ? "800x600" : "128x128";
        Register<ImageBMPDecoder>("BMP24/" + dim, EncodeBMP(p));
        for (int bits : {24, 32}) {
            for (bool rle : {false, true}) {
                TGAOptions o;
                o.bits = bits, o.rle = rle;
                Register<ImageTGADecoder>("TGA" + std::to_string(bits) + (rle ? "RLE/" : "raw/") + dim, EncodeTGA(p, o));
            }
        }
        for (int channels : {3, 4}) {
            for (bool packBits : {false, true}) {
                PSDOptions o;
                o.channels = channels, o.packBits = packBits;
                Register<ImagePSDDecoder>("PSD" + std::to_string(channels) + (packBits ? "PackBits/" : "raw/") + dim,
                                          EncodePSD(p, o));
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
