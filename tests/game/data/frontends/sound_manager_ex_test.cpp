/*
 * Checks SoundManagerEx against sound files written by the tests themselves: which of the WAV, Ogg
 * and raw forms of a name is loaded, the handles given out, the samples that reach the mix, the
 * volumes, and what a failed load leaves behind. The clock is virtual and the output is captured,
 * so a test moves time itself and compares samples. Most tests add files to the archive and then
 * call Start, which installs it and creates the manager. Teardown releases the manager before the
 * device and requires that no sound buffer is still alive.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <dsound.h>
#include <platform_testing_audio.h>
#include <platform_testing_clock.h>

#include <chrono>
#include <thread>
#include <vector>

#include "game/data/frontends/frontend_fixtures.h"
#include "game/data/sound_manager_ex.h"
#include "library/error.h"
#include "library/sound.h"
#include "library/sound_manager.h"
#include "tools/common/ogg_writer.h"
#include "tools/common/wav_writer.h"

namespace {

const int kStereo44 = 4;  // 44100 Hz, 16-bit, stereo
// 44100 Hz, 16-bit, mono
const int kMono44 = 5;

class SoundManagerExTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Faults are cleared before the device is initialised, so one left armed elsewhere cannot
        // make this setup fail.
        PlatformTestingResetAudioFaults();
        PlatformTestingSetVirtualClock(TRUE);
        PlatformTestingSetAudioCapture(TRUE);
        ASSERT_EQ(device.Initialize(nullptr, kStereo44), 0);
    }
    void TearDown() override {
        // The pointer is empty if SetUp stopped at its assertion, because TearDown still runs
        // then. The manager was built on the device, so it has to go first.
        if (sound) {
            sound->Release();
            sound.reset();
        }
        device.Release();
        // Acts as a leak check for every test in this fixture.
        EXPECT_EQ(PlatformTestingLiveSoundBuffers(), 0);
        PlatformTestingResetAudioFaults();
        PlatformTestingSetAudioCapture(FALSE);
        PlatformTestingSetVirtualClock(FALSE);
    }
    void Start() {
        archive.Install();
        sound = std::make_unique<SoundManagerEx>(&device);
        sound->Start();
        // A new manager begins at 70 and 90, which would make the captured samples quieter than
        // the source.
        sound->SetMusicVolume(100);
        sound->SetSoundVolume(100);  // 0 dB: the mix is the sound itself
    }
    // Plays the sound alone and returns the captured stereo frames.
    std::vector<int16_t> PlayAndCapture(int handle, DWORD frames) {
        // After this, frame 0 of the capture belongs to the sound about to be played.
        PlatformTestingClearAudioCapture();
        sound->PlaySound(handle);
        // A millisecond holds 44.1 frames, so frames / 44 is the playing time and 300 ms are
        // slack. For 100 frames the clock moves 2 + 300 = 302 ms, about 13,300 frames.
        PlatformTestingAdvanceClock(static_cast<DWORD>(frames / 44 + 300));
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        DWORD total = PlatformTestingReadAudioCapture(0, out.data(), frames);
        EXPECT_GE(total, frames);
        return out;
    }
    // Returns the message of the Error thrown by LoadSound, or an empty string if nothing was
    // thrown. The source name and line carried by the error are checked as well.
    std::string LoadError(const char* name) {
        try {
            sound->LoadSound(name, kStereo44, false, false, 2);
        } catch (const Error& e) {
            EXPECT_STREQ(e.File(), "sound_utils");
            EXPECT_EQ(e.Line(), 150);
            return e.Message();
        }
        return "";
    }

    TestArchive archive;
    SoundDevice device;
    std::unique_ptr<SoundManagerEx> sound;
};

std::vector<int16_t> Level(size_t frames, int channels, int16_t v) { return std::vector<int16_t>(frames * channels, v); }

TEST_F(SoundManagerExTest, ProbesWavThenOggAndRefusesRaw) {
    // The WAV is loud and the Ogg silent, so the captured level tells which of the two was loaded.
    std::vector<int16_t> loud = Level(2000, 2, 1000), quiet = Level(2000, 2, 0);
    archive.Add("both.wav", WriteWav16(loud.data(), 2000, 2, 44100));
    archive.Add("both.ogg", EncodeOggVorbis(quiet.data(), 2000, 2, 44100));
    archive.Add("oggonly.ogg", EncodeOggVorbis(quiet.data(), 2000, 2, 44100));
    archive.Add("rawonly.raw", std::vector<uint8_t>(64, 1));
    archive.Add("wavraw.wav", WriteWav16(loud.data(), 2000, 2, 44100));
    archive.Add("wavraw.raw", std::vector<uint8_t>(64, 1));
    Start();
    EXPECT_EQ(sound->GetSoundVolume(), 100);

    int both = sound->LoadSound("both", kStereo44, false, false, 2);
    int ogg = sound->LoadSound("oggonly", kStereo44, false, false, 2);
    int wav = sound->LoadSound("wavraw", kStereo44, false, false, 2);
    EXPECT_EQ(both, 1);
    EXPECT_EQ(ogg, 2);
    EXPECT_EQ(wav, 3);
    EXPECT_EQ(LoadError("rawonly"), "SoundManagerEx::LoadSound() Not support RAW format yet.");
    LONG buffers = PlatformTestingLiveSoundBuffers();
    // A name with no file at all gives handle 0 without an error, and playing or unloading 0 must
    // leave the buffer count alone.
    EXPECT_EQ(sound->LoadSound("none", kStereo44, false, false, 2), 0);
    sound->PlaySound(0);
    sound->UnloadSound(0);
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), buffers);

    std::vector<int16_t> out = PlayAndCapture(both, 100);
    EXPECT_NEAR(out[100], 1000, 1);  // the WAV, not the silent Ogg
    // Loading the same name again gives a new handle. It is 4 because neither the refused raw file
    // nor the missing name used one up.
    EXPECT_EQ(sound->LoadSound("both", kStereo44, false, false, 2), 4);  // handles keep counting
}

TEST_F(SoundManagerExTest, StaticWavBufferHoldsTheDataChunk) {
    std::vector<int16_t> ramp(3000 * 2);
    // Neighbouring samples differ by 37 (-10000, -9963, ...), so a shifted or lost sample shows.
    // The value wraps after 541 samples, staying within 16 bits.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
    archive.Add("ramp.wav", WriteWav16(ramp.data(), 3000, 2, 44100));
    Start();
    int h = sound->LoadSound("ramp", kStereo44, false, false, 2);
    ASSERT_GT(h, 0);
    // Asks for 200 frames more than the file holds, to see that silence follows the data.
    std::vector<int16_t> out = PlayAndCapture(h, 3200);
    for (size_t i = 0; i < ramp.size(); ++i) ASSERT_NEAR(out[i], ramp[i], 1) << i;
    for (size_t i = ramp.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;  // no more than the chunk
}

// One channel of 16 bits makes 4410 frames 8820 bytes. A buffer sized for stereo would run on past
// the last frame.
TEST_F(SoundManagerExTest, MonoOggGivesTwoBytesPerSample) {
    const size_t frames = 4410;
    std::vector<int16_t> tone(frames);
    for (size_t i = 0; i < frames; ++i) tone[i] = static_cast<int16_t>(i % 50 < 25 ? 8000 : -8000);
    archive.Add("tone.ogg", EncodeOggVorbis(tone.data(), frames, 1, 44100));
    Start();
    int h = sound->LoadSound("tone", kMono44, false, false, 2);
    ASSERT_GT(h, 0);
    std::vector<int16_t> out = PlayAndCapture(h, 6000);
    // Vorbis is lossy, so loud frames are counted instead of comparing samples. The first and last
    // 100 frames are left out.
    int loudInside = 0;
    for (size_t f = 100; f < frames - 100; ++f) loudInside += std::abs(out[f * 2]) > 1000;
    EXPECT_GT(loudInside, static_cast<int>(frames) / 2);
    // 2 x S bytes: after S frames the buffer has ended.
    for (size_t f = frames; f < 6000; ++f) ASSERT_EQ(out[f * 2], 0) << f;
}

TEST_F(SoundManagerExTest, VolumesAreStoredAndForwarded) {
    // The manager is built by hand because Start would overwrite the default volumes checked next.
    archive.Install();
    sound = std::make_unique<SoundManagerEx>(&device);
    EXPECT_EQ(sound->GetMusicVolume(), 70);
    EXPECT_EQ(sound->GetSoundVolume(), 90);
    sound->Start();
    sound->SetMusicVolume(99);
    sound->SetSoundVolume(42);
    EXPECT_EQ(sound->GetMusicVolume(), 99);
    EXPECT_EQ(sound->GetSoundVolume(), 42);
    EXPECT_EQ(sound->Manager()->GetMusicVolume(), 99);
    EXPECT_EQ(sound->Manager()->GetSoundVolume(), 42);
}

TEST_F(SoundManagerExTest, UnfillableBufferIsNotLoaded) {
    std::vector<int16_t> loud = Level(500, 2, 1000);
    archive.Add("a.wav", WriteWav16(loud.data(), 500, 2, 44100));
    Start();
    LONG buffers = PlatformTestingLiveSoundBuffers();
    // The buffer cannot be locked for filling: the load must give 0 and leave no extra live
    // buffer.
    PlatformTestingFailAudio(PLATFORM_AUDIO_FAIL_LOCK, 1);
    EXPECT_EQ(sound->LoadSound("a", kStereo44, false, false, 2), 0);
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), buffers);
    PlatformTestingFailAudio(PLATFORM_AUDIO_FAIL_SECONDARY, 1);
    EXPECT_EQ(sound->LoadSound("a", kStereo44, false, false, 2), 0);
    // Both armed faults are used up by now, so the same file loads normally.
    EXPECT_GT(sound->LoadSound("a", kStereo44, false, false, 2), 0);
}

TEST_F(SoundManagerExTest, RefusedFileReachesTheCaller) {
    // Seven bytes that begin like a WAV but have no complete header. A file that exists but cannot
    // be used throws, while a missing one gives 0.
    archive.Add("bad.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    std::vector<int16_t> mono = Level(500, 1, 100);
    archive.Add("mono.ogg", EncodeOggVorbis(mono.data(), 500, 1, 44100));
    Start();
    EXPECT_THROW(sound->LoadSound("bad", kStereo44, false, false, 2), Error);
    EXPECT_THROW(sound->LoadSound("mono", kStereo44, false, false, 2), Error);  // not the asked format
}

TEST_F(SoundManagerExTest, StreamedLoadMakesAStreamSource) {
    // One second of stereo sound.
    std::vector<int16_t> loud = Level(44100, 2, 500);
    archive.Add("music.wav", WriteWav16(loud.data(), 44100, 2, 44100));
    archive.Add("music2.ogg", EncodeOggVorbis(loud.data(), 44100, 2, 44100));
    Start();
    EXPECT_EQ(sound->LoadSound("music", kStereo44, true, false, 2), 1);
    EXPECT_EQ(sound->LoadSound("music2", kStereo44, true, false, 2), 2);
    // The second stream stays loaded on purpose of the count: releasing the manager in TearDown
    // has to free it.
    sound->UnloadSound(1);
}

}  // namespace
