// Shared helpers of the sound tests: synthesized PCM and fixture files.
#ifndef ZARKEL_TESTS_SOUND_FIXTURES_H
#define ZARKEL_TESTS_SOUND_FIXTURES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sound_test {

// Supplies sound tests with input data, a controlled audio environment and measurements of the
// result. Sine synthesizes PCM and the file helpers load it, with an unreadable file giving an
// empty vector. AudioTest switches on the virtual clock and the capture around each test, and
// Captured returns the mix as interleaved stereo. Peak, Rms and ZeroCrossingHz then measure one
// channel of that layout.
inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string FixturePath(const char* name) {
    return std::string(ZARKEL_SOURCE_DIR) + "/tests/sound/fixtures/" + name;
}

// Tests that use this path depend on the sound theme installed on the machine.
inline std::string FreedesktopPath(const char* name) {
    return std::string("/usr/share/sounds/freedesktop/stereo/") + name;
}

// A sine of `hz` at `amplitude` (of full scale), interleaved over `channels`.
inline std::vector<int16_t> Sine(double hz, double amplitude, int rate, int channels, size_t frames) {
    std::vector<int16_t> out(frames * static_cast<size_t>(channels));
    const double kTwoPi = 6.283185307179586;
    for (size_t i = 0; i < frames; ++i) {
        double v = amplitude * 32767.0 * std::sin(kTwoPi * hz * static_cast<double>(i) / rate);
        // The amplitude must stay within 1, or the value no longer fits 16 bits.
        for (int c = 0; c < channels; ++c) out[i * channels + c] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

}  // namespace sound_test

#endif

#include <gtest/gtest.h>

#include <windows.h>
#include <dsound.h>
#include <platform_testing_audio.h>
#include <platform_testing_clock.h>

#include <chrono>
#include <thread>

namespace sound_test {

// Virtual clock and captured mix for every test; checks that no DirectSound
// object outlives the test.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformTestingResetAudioFaults();
        PlatformTestingSetVirtualClock(TRUE);
        PlatformTestingSetAudioCapture(TRUE);
    }
    void TearDown() override {
        // Derived fixtures release their devices and buffers before calling this, or these counts
        // fail.
        EXPECT_EQ(PlatformTestingLiveSoundBuffers(), 0);
        EXPECT_EQ(PlatformTestingLiveSoundDevices(), 0);
        PlatformTestingResetAudioFaults();
        PlatformTestingSetAudioCapture(FALSE);
        PlatformTestingSetVirtualClock(FALSE);
    }

    // Captured stereo frames [first, first + count).
    static std::vector<int16_t> Captured(DWORD first, DWORD count) {
        std::vector<int16_t> out(static_cast<size_t>(count) * 2);
        DWORD total = PlatformTestingReadAudioCapture(first, out.data(), count);
        // The call returns the total captured so far, which may end before the range does: with
        // first 0, count 4500 and total 4454 the result holds 4454 frames. A range that starts at
        // or past the end gives an empty vector, and the test also keeps the unsigned subtraction
        // from wrapping.
        out.resize(total > first ? std::min<size_t>(count, total - first) * 2 : 0);
        return out;
    }
    static DWORD CapturedFrames() { return PlatformTestingReadAudioCapture(0, nullptr, 0); }
};

// Waits (real time, bounded) until `done()` holds.
template <typename F>
bool WaitUntil(F done, int timeoutMs = 5000) {
    // Uses the steady clock because the virtual one stands still unless a test advances it.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Peak of one channel (0 left, 1 right) of interleaved stereo.
inline int Peak(const std::vector<int16_t>& stereo, int channel) {
    int peak = 0;
    // Working in int lets -32768 count as a peak of 32768.
    for (size_t i = channel; i < stereo.size(); i += 2) peak = std::max(peak, std::abs(static_cast<int>(stereo[i])));
    return peak;
}

inline double Rms(const std::vector<int16_t>& stereo, int channel) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = channel; i < stereo.size(); i += 2, ++n) sum += static_cast<double>(stereo[i]) * stereo[i];
    return n ? std::sqrt(sum / n) : 0.0;
}

// Frequency from upward zero crossings of one channel.
inline double ZeroCrossingHz(const std::vector<int16_t>& stereo, int channel, int rate) {
    int crossings = 0;
    long first = -1, last = -1;
    // Starts at the channel's second frame, since each sample is compared with the one before it.
    for (size_t i = channel + 2; i < stereo.size(); i += 2) {
        if (stereo[i - 2] < 0 && stereo[i] >= 0) {
            long frame = static_cast<long>(i / 2);
            if (first < 0) first = frame;
            last = frame;
            ++crossings;
        }
    }
    // Fewer than two crossings span no period, and the division below would be by zero.
    if (crossings < 2) return 0;
    // N crossings enclose N - 1 periods: crossings at frames 100, 200 and 300 at 44100 Hz give 2 *
    // 44100 / 200 = 441 Hz.
    return (crossings - 1) * static_cast<double>(rate) / (last - first);
}

}  // namespace sound_test
