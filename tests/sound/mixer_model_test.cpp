// The stand-in's mix against a plain model written here: every voice's sample
// at output frame j is read at source position j x rate / mix rate (linear
// interpolation), scaled by 10^(dB/20) per side, and the voices are summed.
#include <cmath>
#include <cstring>

#include "sound/sound_fixtures.h"

using namespace sound_test;

namespace {

// Checks the mixer by giving the same voice descriptions to two renderers and comparing the
// results. The test draws twelve pseudo-random voices, loads each into a DirectSound buffer and
// starts it at its own frame on the virtual clock. Model then works out what each voice should add
// to an output frame, with Sample decoding the PCM, and the sum is held against the capture. The
// comparison depends on capture frame 0 and clock time 0 coinciding, which the test asserts before
// each Play.
struct ModelVoice {
    DWORD rate;
    WORD channels;
    WORD bits;
    std::vector<uint8_t> bytes;
    LONG volume;
    LONG pan;
    bool loop;
    DWORD startFrame;  // output frame at which it starts playing
};

// The caller keeps frame below the voice's frame count; nothing is checked here. 8-bit PCM is
// unsigned around 128, so 0xC0 gives 64 * 256 = 16384. A mono voice ignores channel and so feeds
// both sides equally.
double Sample(const ModelVoice& v, uint64_t frame, int channel) {
    size_t align = v.channels * v.bits / 8;
    const uint8_t* p = v.bytes.data() + frame * align + (v.channels == 2 ? channel * v.bits / 8 : 0);
    if (v.bits == 8) return (p[0] - 128) * 256.0;
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

// The voice's contribution at output frame j, or NAN within a frame of its end
// (where rounding of the play position may differ by a frame).
double Model(const ModelVoice& v, DWORD mixRate, uint64_t j, int channel) {
    // This must come before the subtraction below, which is unsigned and would wrap for an earlier
    // j.
    if (j < v.startFrame) return 0;
    uint64_t frames = v.bytes.size() / (v.channels * v.bits / 8);
    double pos = static_cast<double>(j - v.startFrame) * v.rate / mixRate;
    if (!v.loop) {
        // The window is two output frames wide on either side, measured in source frames: a 22050
        // Hz voice in a 44100 Hz mix is left out within 1 source frame of its end.
        if (std::fabs(pos - frames) < 2.0 * v.rate / mixRate + 1e-6) return NAN;
        if (pos >= frames) return 0;
    }
    // Wraps looping voices; a one-shot that gets here is already below its end.
    pos = std::fmod(pos, static_cast<double>(frames));
    uint64_t i = static_cast<uint64_t>(pos);
    double frac = pos - i;
    // After the last frame a loop interpolates towards frame 0, while a one-shot holds its last
    // sample.
    uint64_t next = i + 1 < frames ? i + 1 : (v.loop ? 0 : i);
    double s = Sample(v, i, channel) + (Sample(v, next, channel) - Sample(v, i, channel)) * frac;
    // Volume and pan are in hundredths of a decibel, hence 2000 and not 20: -600 gives about
    // 0.501. Pan weakens the side it moves away from and never boosts the other.
    double gain = std::pow(10.0, v.volume / 2000.0);
    if (channel == 0 && v.pan > 0) gain *= std::pow(10.0, -v.pan / 2000.0);
    if (channel == 1 && v.pan < 0) gain *= std::pow(10.0, v.pan / 2000.0);
    return s * gain;
}

class MixerModel : public AudioTest {};

TEST_F(MixerModel, MixMatchesThePlainModel) {
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    const DWORD mixRate = PlatformTestingAudioMixRate();
    const DWORD rates[8] = {48000, 44100, 32000, 24000, 22050, 16000, 11025, 8000};

    uint32_t seed = 12345;
    // A fixed seed gives the same voices on each run. The low bits of such a generator repeat
    // quickly, so the lowest eight are dropped.
    auto next = [&](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    std::vector<ModelVoice> model;
    std::vector<IDirectSoundBuffer*> buffers;
    for (int k = 0; k < 12; ++k) {
        ModelVoice v;
        v.rate = rates[next(8)];
        v.channels = static_cast<WORD>(1 + next(2));
        v.bits = next(2) ? 16 : 8;
        size_t frames = 200 + next(3000);
        v.bytes.resize(frames * v.channels * v.bits / 8);
        // A smooth signal (a slow sine plus an offset), so interpolation is well defined.
        for (size_t f = 0; f < frames; ++f) {
            for (int c = 0; c < v.channels; ++c) {
                // Stays within -0.3 to 0.4 of full scale, so one voice cannot overflow either
                // sample format.
                double x = 0.3 * std::sin(f * (0.01 + 0.002 * k) + c) + 0.05 * (k % 3);
                if (v.bits == 8) {
                    v.bytes[f * v.channels + c] = static_cast<uint8_t>(128 + std::lround(x * 127));
                } else {
                    int16_t s = static_cast<int16_t>(std::lround(x * 32767));
                    std::memcpy(&v.bytes[(f * v.channels + c) * 2], &s, 2);
                }
            }
        }
        v.volume = -static_cast<LONG>(next(3000));
        v.pan = static_cast<LONG>(next(6001)) - 3000;
        v.loop = next(3) == 0;
        v.startFrame = next(4000);
        model.push_back(v);
    }

    PlatformTestingClearAudioCapture();
    for (ModelVoice& v : model) {
        WAVEFORMATEX f = {};
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = v.channels;
        f.nSamplesPerSec = v.rate;
        f.wBitsPerSample = v.bits;
        f.nBlockAlign = static_cast<WORD>(v.channels * v.bits / 8);
        f.nAvgBytesPerSec = f.nBlockAlign * v.rate;
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
        desc.dwBufferBytes = static_cast<DWORD>(v.bytes.size());
        desc.lpwfxFormat = &f;
        IDirectSoundBuffer* b = nullptr;
        ASSERT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
        void* p;
        DWORD n;
        b->Lock(0, desc.dwBufferBytes, &p, &n, nullptr, nullptr, 0);
        std::memcpy(p, v.bytes.data(), n);
        b->Unlock(p, n, nullptr, 0);
        b->SetVolume(v.volume);
        b->SetPan(v.pan);
        buffers.push_back(b);
    }
    // Start each voice at its frame: the clock moves to that frame's time first.
    std::vector<size_t> order(model.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Voices start in ascending order because the clock is only moved forward.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return model[a].startFrame < model[b].startFrame; });
    for (size_t i : order) {
        // Rounds up to the first whole microsecond at which the frame is complete. At 44100 Hz,
        // frame 1 falls at 22.68 us, so the clock goes to 23; at 22 it would be one frame short.
        uint64_t due = (static_cast<uint64_t>(model[i].startFrame) * 1000000 + mixRate - 1) / mixRate;
        PlatformTestingAdvanceClockMicros(due - PlatformTestingClockMicros());
        ASSERT_EQ(CapturedFrames(), model[i].startFrame);
        buffers[i]->Play(0, 0, model[i].loop ? DSBPLAY_LOOPING : 0);
    }
    const DWORD total = 20000;
    // The extra millisecond covers the truncated division, so that all frames wanted are captured.
    PlatformTestingAdvanceClockMicros(static_cast<uint64_t>(total) * 1000000 / mixRate + 1000 -
                                      PlatformTestingClockMicros());
    std::vector<int16_t> out = Captured(0, total);
    ASSERT_EQ(out.size(), total * 2u);
    int compared = 0;
    for (DWORD j = 0; j < total; ++j) {
        for (int c = 0; c < 2; ++c) {
            double sum = 0;
            for (const ModelVoice& v : model) sum += Model(v, mixRate, j, c);
            // One voice near its end makes the whole sum NAN, so that sample is skipped.
            if (std::isnan(sum)) continue;
            ++compared;
            ASSERT_NEAR(out[2 * j + c], std::max(-32768.0, std::min(32767.0, sum)), 3.0) << j << " " << c;
        }
    }
    // Keeps the skips from hollowing out the test: over half of the 40000 samples must have been
    // compared.
    EXPECT_GT(compared, static_cast<int>(total));
    for (IDirectSoundBuffer* b : buffers) b->Release();
    ds->Release();
}

}  // namespace
