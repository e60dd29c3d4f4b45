// Sound benchmarks: our Ogg Vorbis decode against a plain ov_read loop over
// the same bytes, in the same run; and the DirectSound stand-in's mixer cost
// for 16 one-shots sounding at once, per second of audio.
#include <benchmark/benchmark.h>

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <windows.h>
#include <dsound.h>
#include <platform_testing_audio.h>
#include <platform_testing_clock.h>

#include "library/sound_decoder.h"
#include "tools/common/ogg_writer.h"

namespace {

// Five seconds of stereo tones and noise at 44100 Hz.
const std::vector<uint8_t>& OggFile() {
    // Built on the first call and shared by both decoders, so they read identical bytes. Both ask
    // for it before their timing loop, which keeps synthesis and encoding out of the measurement.
    static std::vector<uint8_t> file = [] {
        const int frames = 44100 * 5;
        std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2);
        uint32_t noise = 1;
        for (int i = 0; i < frames; ++i) {
            // Unsigned wraparound makes this a repeatable sequence from a fixed seed, so the
            // encoded input does not vary between runs.
            noise = noise * 1664525u + 1013904223u;
            double t = i / 44100.0;
            // Read as signed and divided by 2^31, the noise lies in [-1, 1).
            double n = static_cast<int32_t>(noise) / 2147483648.0;
            // The peak is 9000 + 3000 = 12000, well within int16_t. The noise is added on the left
            // and subtracted on the right, so the channels differ in more than pitch.
            pcm[2 * i] = static_cast<int16_t>(9000 * std::sin(6.2831853 * 440 * t) + 3000 * n);
            pcm[2 * i + 1] = static_cast<int16_t>(9000 * std::sin(6.2831853 * 660 * t) - 3000 * n);
        }
        return EncodeOggVorbis(pcm.data(), frames, 2, 44100);
    }();
    return file;
}

void BM_OggDecodeSoundOGGDecoder(benchmark::State& state) {
    const std::vector<uint8_t>& file = OggFile();
    std::vector<uint8_t> pcm;
    for (auto _ : state) {
        // A new decoder each pass puts setup inside the timing, as opening the stream is in the
        // plain loop.
        SoundOGGDecoder decoder;
        decoder.Attach(file.data(), static_cast<uint32>(file.size()), 4);
        // The length is asked for only after Attach. pcm lives outside the loop, so passes after
        // the first reuse its storage.
        pcm.resize(decoder.GetLength());
        decoder.Decode(pcm.data(), 0, decoder.GetLength());
        benchmark::DoNotOptimize(pcm.data());
    }
    // Throughput counts decoded PCM bytes, not compressed ones, in both decode benchmarks.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pcm.size()));
}
BENCHMARK(BM_OggDecodeSoundOGGDecoder)->Unit(benchmark::kMillisecond);

// vorbisfile's own stdio reader over the same bytes, and the usual read loop.
void BM_OggDecodePlainOvReadLoop(benchmark::State& state) {
    const std::vector<uint8_t>& file = OggFile();
    std::vector<uint8_t> pcm;
    for (auto _ : state) {
        // fmemopen takes a non-const pointer; mode "rb" only reads, so the shared file stays
        // unchanged.
        FILE* f = fmemopen(const_cast<uint8_t*>(file.data()), file.size(), "rb");
        OggVorbis_File vf;
        if (ov_open_callbacks(f, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
            state.SkipWithError("ov_open_callbacks failed");
            break;
        }
        // ov_pcm_total counts frames, and a stereo 16-bit frame takes 4 bytes: 220500 frames need
        // 882000 bytes.
        pcm.resize(static_cast<size_t>(ov_pcm_total(&vf, -1)) * 4);
        size_t at = 0;
        int section = 0;
        while (at < pcm.size()) {
            // ov_read may return far less than was asked for, hence the loop. The arguments 0, 2,
            // 1 select little-endian, 16-bit, signed samples.
            long n = ov_read(&vf, reinterpret_cast<char*>(pcm.data() + at), static_cast<int>(pcm.size() - at), 0, 2,
                             1, &section);
            // Zero is the end of the stream and a negative value an error; either would otherwise
            // keep the loop from advancing.
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        ov_clear(&vf);  // closes f
        benchmark::DoNotOptimize(pcm.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pcm.size()));
}
BENCHMARK(BM_OggDecodePlainOvReadLoop)->Unit(benchmark::kMillisecond);

// One iteration mixes one second of 44100 Hz output with `voices` one-shots
// of mono 16-bit sound playing (half of them at 22050 Hz, so resampled).
void BM_MixerOneShotsPerSecond(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    // Both switches are process-wide test settings, turned off again at the end so that later
    // benchmarks do not inherit them.
    PlatformTestingSetVirtualClock(TRUE);
    PlatformTestingSetAudioCapture(TRUE);
    IDirectSound8* ds = nullptr;
    DirectSoundCreate8(nullptr, &ds, nullptr);
    ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    std::vector<IDirectSoundBuffer*> buffers;
    for (int v = 0; v < voices; ++v) {
        WAVEFORMATEX f = {};
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = 1;
        // Odd voices get the lower rate, so the run with one voice has only voice 0 at 44100 Hz.
        f.nSamplesPerSec = v % 2 ? 22050 : 44100;
        f.wBitsPerSample = 16;
        f.nBlockAlign = 2;
        f.nAvgBytesPerSec = 2 * f.nSamplesPerSec;
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof(desc);
        // DirectSound accepts SetVolume and SetPan only on buffers created with the matching
        // control flags.
        desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
        desc.dwBufferBytes = f.nAvgBytesPerSec * 2;  // two seconds: still sounding after one
        desc.lpwfxFormat = &f;
        IDirectSoundBuffer* b = nullptr;
        ds->CreateSoundBuffer(&desc, &b, nullptr);
        void* p;
        DWORD n;
        b->Lock(0, desc.dwBufferBytes, &p, &n, nullptr, nullptr, 0);
        // n is in bytes, so n / 2 samples are written, with values 0 to 1999. The v term shifts
        // the ramp's start from voice to voice.
        for (DWORD i = 0; i < n / 2; ++i) static_cast<int16_t*>(p)[i] = static_cast<int16_t>((i * 37 + v * 101) % 2000);
        b->Unlock(p, n, nullptr, 0);
        // Hundredths of a decibel: -6 dB, about half amplitude.
        b->SetVolume(-600);
        // Pans cycle through -2000, -1000, 0, 1000 and 2000, so voice 2 is centred.
        b->SetPan((v % 5 - 2) * 1000);
        buffers.push_back(b);
    }
    for (auto _ : state) {
        state.PauseTiming();
        PlatformTestingClearAudioCapture();
        for (IDirectSoundBuffer* b : buffers) {
            // The previous pass left the position one second in; without the rewind, these
            // non-looping buffers would run out after two passes.
            b->SetCurrentPosition(0);
            b->Play(0, 0, 0);
        }
        state.ResumeTiming();
        // The clock moves 1000 ms before the read, which then has that second to mix.
        PlatformTestingAdvanceClock(1000);
        benchmark::DoNotOptimize(PlatformTestingReadAudioCapture(0, nullptr, 0));  // mixes the second
    }
    // Buffers go before the device that created them.
    for (IDirectSoundBuffer* b : buffers) b->Release();
    ds->Release();
    PlatformTestingSetAudioCapture(FALSE);
    PlatformTestingSetVirtualClock(FALSE);
}
BENCHMARK(BM_MixerOneShotsPerSecond)->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
