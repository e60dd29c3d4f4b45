// Shared helpers of the sound tests: synthesized PCM and fixture files.
#ifndef ZARKEL_TESTS_SOUND_FIXTURES_H
#define ZARKEL_TESTS_SOUND_FIXTURES_H

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sound_test {

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string FixturePath(const char* name) {
    return std::string(ZARKEL_SOURCE_DIR) + "/tests/sound/fixtures/" + name;
}

inline std::string FreedesktopPath(const char* name) {
    return std::string("/usr/share/sounds/freedesktop/stereo/") + name;
}

// A sine of `hz` at `amplitude` (of full scale), interleaved over `channels`.
inline std::vector<int16_t> Sine(double hz, double amplitude, int rate, int channels, size_t frames) {
    std::vector<int16_t> out(frames * static_cast<size_t>(channels));
    const double kTwoPi = 6.283185307179586;
    for (size_t i = 0; i < frames; ++i) {
        double v = amplitude * 32767.0 * std::sin(kTwoPi * hz * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c) out[i * channels + c] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

}  // namespace sound_test

#endif
