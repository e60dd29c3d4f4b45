// Demo sounds synthesized by code: a shot, a blast, a bounce and a click, each
// stored as a 44100 Hz 16-bit WAV and as Ogg Vorbis, mono and stereo, under
// "sound/". Noise comes from a fixed-seed generator, so every run writes the
// same bytes.
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/common/ogg_writer.h"
#include "tools/common/wav_writer.h"
#include "tools/zarkel_demo/demo_content.h"

namespace {

const int kRate = 44100;
const double kTwoPi = 6.283185307179586;

// Deterministic white noise in -1..1.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed) {}
    double Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<int32_t>(state) / 2147483648.0;
    }

private:
    uint32_t state;
};

struct Sound {
    std::vector<double> left, right;  // -1..1
};

int16_t ToSample(double v) {
    v = v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v);
    return static_cast<int16_t>(std::lround(v * 32767.0));
}

// A noise burst over a falling low thump.
Sound Shot() {
    const int n = kRate / 4;
    Sound s{std::vector<double>(n), std::vector<double>(n)};
    Noise noise(11);
    double low = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        low += (noise.Next() - low) * 0.25;  // one-pole low-pass
        double thump = std::sin(kTwoPi * (120.0 - 200.0 * t) * t) * std::exp(-t * 18.0);
        double v = 0.55 * low * std::exp(-t * 30.0) + 0.5 * thump;
        s.left[i] = s.right[i] = v;
    }
    return s;
}

// Rumbling noise, wider on the right at first, decaying over most of a second.
Sound Blast() {
    const int n = kRate * 8 / 10;
    Sound s{std::vector<double>(n), std::vector<double>(n)};
    Noise noise(23);
    double lowL = 0, lowR = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double cut = 0.02 + 0.3 * std::exp(-t * 6.0);
        lowL += (noise.Next() - lowL) * cut;
        lowR += (noise.Next() - lowR) * cut;
        double env = (1.0 - std::exp(-t * 400.0)) * std::exp(-t * 4.5);
        double boom = 0.35 * std::sin(kTwoPi * 55.0 * t) * std::exp(-t * 5.0);
        s.left[i] = 0.9 * env * lowL * 2.0 + boom;
        s.right[i] = 0.9 * env * lowR * 2.0 * (1.0 + 0.3 * std::exp(-t * 8.0)) + boom;
    }
    return s;
}

// A falling tone with a quick decay.
Sound Bounce() {
    const int n = kRate / 5;
    Sound s{std::vector<double>(n), std::vector<double>(n)};
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        phase += kTwoPi * (420.0 * std::exp(-t * 6.0) + 90.0) / kRate;
        double v = 0.6 * std::sin(phase) * std::exp(-t * 14.0);
        s.left[i] = v;
        s.right[i] = v * 0.8;
    }
    return s;
}

// A short high tick for the interface.
Sound Click() {
    const int n = kRate * 3 / 100;
    Sound s{std::vector<double>(n), std::vector<double>(n)};
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = 0.5 * std::sin(kTwoPi * 2400.0 * t) * std::exp(-t * 220.0);
        s.left[i] = s.right[i] = v;
    }
    return s;
}

std::vector<int16_t> Interleave(const Sound& s, int channels) {
    std::vector<int16_t> out;
    out.reserve(s.left.size() * static_cast<size_t>(channels));
    for (size_t i = 0; i < s.left.size(); ++i) {
        if (channels == 1) {
            out.push_back(ToSample((s.left[i] + s.right[i]) * 0.5));
        } else {
            out.push_back(ToSample(s.left[i]));
            out.push_back(ToSample(s.right[i]));
        }
    }
    return out;
}

void WriteSound(const DemoOutput& out, const char* name, const Sound& sound, int channels) {
    std::vector<int16_t> pcm = Interleave(sound, channels);
    size_t frames = sound.left.size();
    std::string base = std::string("sound/") + name;
    out.Write(base + ".wav", WriteWav16(pcm.data(), frames, channels, kRate));
    out.Write(base + ".ogg", EncodeOggVorbis(pcm.data(), frames, channels, kRate));
}

void WriteSounds(const DemoOutput& out) {
    // Mono sounds use format code 5, stereo ones code 4 (44100 Hz, 16-bit).
    WriteSound(out, "shot", Shot(), 1);
    WriteSound(out, "blast", Blast(), 2);
    WriteSound(out, "bounce", Bounce(), 1);
    WriteSound(out, "click", Click(), 2);
}

}  // namespace

ZK_DEMO_CONTENT(sounds, WriteSounds);
