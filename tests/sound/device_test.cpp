// SoundDevice, static sources and their instances on the DirectSound stand-in.
#include <cstring>

#include "library/sound.h"
#include "library/sound_stream_buffer.h"
#include "sound/sound_fixtures.h"

using namespace sound_test;

namespace {

// One row gives the arguments for SoundDevice::DescribeBuffer and the format it must produce.
// `bytes` equals `size` for ordinary sizes, even an odd one such as 7; only the kStreamRing size
// is replaced by a length computed from the format.
struct DescribeCase {
    int code;
    bool is3D;
    uint32_t size;
    WORD channels;
    DWORD rate;
    WORD bits;
    DWORD bytes;
};

class DescribeBuffer : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeBuffer, FillsFormatAndDescription) {
    const DescribeCase& c = GetParam();
    WAVEFORMATEX f;
    DSBUFFERDESC d;
    // Both structures start as garbage, so a field that DescribeBuffer leaves unset fails its
    // check instead of passing as a lucky zero.
    std::memset(&f, 0xCD, sizeof(f));
    std::memset(&d, 0xCD, sizeof(d));
    SoundDevice::DescribeBuffer(c.size, c.code, c.is3D, &f, &d);
    EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(f.nChannels, c.channels);
    EXPECT_EQ(f.nSamplesPerSec, c.rate);
    EXPECT_EQ(f.wBitsPerSample, c.bits);
    EXPECT_EQ(f.nBlockAlign, c.bits / 8 * c.channels);
    EXPECT_EQ(f.nAvgBytesPerSec, static_cast<DWORD>(c.bits / 8 * c.channels) * c.rate);
    EXPECT_EQ(f.cbSize, 0);
    EXPECT_EQ(d.dwSize, sizeof(DSBUFFERDESC));
    // In DirectSound's flags 0xE0 is frequency, pan and volume control, while 0x18 is 3D control
    // with software mixing. A 3D buffer therefore carries no volume control flag.
    EXPECT_EQ(d.dwFlags, c.is3D ? 0x18u : 0xE0u);
    EXPECT_EQ(d.dwReserved, 0u);
    EXPECT_EQ(d.dwBufferBytes, c.bytes);
    // The description points at the caller's own WAVEFORMATEX, so that structure must live until
    // the buffer has been created.
    EXPECT_EQ(d.lpwfxFormat, &f);
    EXPECT_TRUE(d.guid3DAlgorithm == (c.is3D ? DS3DALG_HRTF_FULL : DS3DALG_DEFAULT));
}

const uint32_t kRing = SoundDevice::kStreamRing;
// Each expected ring length is the largest multiple of 96 that fits in three seconds of the
// format. For 44100 Hz 16-bit stereo, three seconds take 529200 bytes, which gives 5512 * 96 =
// 529152; for 48000 Hz stereo 576000 divides evenly and stays as it is.
INSTANTIATE_TEST_SUITE_P(Codes, DescribeBuffer,
                         ::testing::Values(DescribeCase{0, false, kRing, 2, 48000, 16, 576000},
                                           DescribeCase{1, true, kRing, 1, 48000, 16, 288000},
                                           DescribeCase{4, false, kRing, 2, 44100, 16, 529152},
                                           DescribeCase{5, false, kRing, 1, 44100, 16, 264576},
                                           DescribeCase{7, true, kRing, 1, 44100, 8, 132288},
                                           DescribeCase{16, false, kRing, 2, 22050, 16, 264576},
                                           DescribeCase{31, false, kRing, 1, 8000, 8, 24000},
                                           DescribeCase{5, false, 1000, 1, 44100, 16, 1000},
                                           DescribeCase{4, true, 1000, 2, 44100, 16, 1000},
                                           DescribeCase{31, true, 7, 1, 8000, 8, 7}));

class SoundDeviceTest : public AudioTest {
protected:
    // The device goes before the base fixture is torn down. Sources and instances are not tracked
    // here: a test destroys its instances, then deletes the source it got, before it returns.
    void TearDown() override {
        device.Release();
        AudioTest::TearDown();
    }
    // A static source holding `pcm` (16-bit), ready to play.
    StaticSoundSource* Load(const std::vector<int16_t>& pcm, int code, bool is3D = false) {
        StaticSoundSource* s = device.CreateStaticSource(code, static_cast<uint32_t>(pcm.size() * 2), is3D);
        // A refused source is passed on as null for the test to check; otherwise the caller owns
        // the result and deletes it.
        if (!s) return nullptr;
        uint32_t length = 0;
        void* p = s->Lock(&length);
        EXPECT_EQ(length, pcm.size() * 2);
        if (p) std::memcpy(p, pcm.data(), length);
        s->Unlock();
        return s;
    }
    SoundDevice device;
};

// Code 5 describes mono buffers, yet the primary buffer gets two channels; only rate and sample
// width follow the code. Calling Initialize again without Release replaces the first device, which
// is why one live device remains at the end.
TEST_F(SoundDeviceTest, InitializeSetsAStereoPrimaryFormat) {
    ASSERT_EQ(device.Initialize(nullptr, 5), 0);
    WORD channels = 0, bits = 0;
    DWORD rate = 0;
    PlatformTestingGetPrimaryFormat(&channels, &rate, &bits);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100u);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(device.PrimaryRate(), 44100);
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), 0);  // the primary is let go
    ASSERT_EQ(device.Initialize(nullptr, 17), 0);
    PlatformTestingGetPrimaryFormat(&channels, &rate, &bits);
    EXPECT_EQ(rate, 22050u);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(PlatformTestingAudioMixRate(), 22050u);
    EXPECT_EQ(PlatformTestingLiveSoundDevices(), 1);
}

TEST_F(SoundDeviceTest, InitializeReportsEachRefusal) {
    // Only a failure to create the device gives -19 and leaves DirectSound() null. The later steps
    // give -4 with the device object still held, so Release is needed after a failed Initialize
    // too.
    struct { int fault; int result; } cases[] = {{PLATFORM_AUDIO_FAIL_CREATE_DEVICE, -19},
                                                 {PLATFORM_AUDIO_FAIL_COOPERATIVE, -4},
                                                 {PLATFORM_AUDIO_FAIL_PRIMARY, -4},
                                                 {PLATFORM_AUDIO_FAIL_SET_FORMAT, -4}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.fault);
        PlatformTestingFailAudio(c.fault, 1);
        EXPECT_EQ(device.Initialize(nullptr, 4), c.result);
        EXPECT_EQ(device.DirectSound() == nullptr, c.result == -19);
        EXPECT_EQ(PlatformTestingLiveSoundBuffers(), 0);
        device.Release();
        EXPECT_EQ(PlatformTestingLiveSoundDevices(), 0);
    }
}

// Counts its own destructions in an int of the test, because the factory is gone by the time the
// count is read. That int must outlive the factory. CreateStream yields nothing, since only
// ownership is under test.
class CountingFactory : public SoundStreamFactory {
public:
    explicit CountingFactory(int* deleted) : deleted(deleted) {}
    ~CountingFactory() override { ++*deleted; }
    SoundStream* CreateStream() override { return nullptr; }
    void DestroyStream(SoundStream*& stream) override { stream = nullptr; }

private:
    int* deleted;
};

TEST_F(SoundDeviceTest, WithoutADeviceNothingIsMadeAndNothingCrashes) {
    PlatformTestingFailAudio(PLATFORM_AUDIO_FAIL_CREATE_DEVICE, 1);
    ASSERT_EQ(device.Initialize(nullptr, 4), -19);
    EXPECT_EQ(device.CreateStaticSource(4, 1000, false), nullptr);
    int deleted = 0;
    // The factory belongs to CreateStreamSource from the moment of the call, even when null comes
    // back. A caller that deleted it after a failure would free it twice.
    EXPECT_EQ(device.CreateStreamSource(4, new CountingFactory(&deleted), false), nullptr);
    EXPECT_EQ(deleted, 1);  // taken over, so not leaked
}

TEST_F(SoundDeviceTest, StaticSourceLocksItsWholeMaster) {
    ASSERT_EQ(device.Initialize(nullptr, 4), 0);
    StaticSoundSource* s = device.CreateStaticSource(5, 1000, false);
    ASSERT_TRUE(s);
    DSBCAPS caps = {};
    caps.dwSize = sizeof(caps);
    s->Master()->GetCaps(&caps);
    EXPECT_EQ(caps.dwBufferBytes, 1000u);
    EXPECT_EQ(caps.dwFlags, 0xE0u);
    uint32_t length = 0;
    EXPECT_TRUE(s->Lock(&length));
    EXPECT_EQ(length, 1000u);
    s->Unlock();
    PlatformTestingFailAudio(PLATFORM_AUDIO_FAIL_LOCK, 1);
    // 77 is a marker: a failed Lock must leave the length alone, so callers have to test the
    // returned pointer and not the length.
    length = 77;
    EXPECT_EQ(s->Lock(&length), nullptr);
    EXPECT_EQ(length, 77u);
    EXPECT_TRUE(s->Lock(&length));
    delete s;  // unlocks the open lock, releases the master
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), 0);
    EXPECT_EQ(device.CreateStaticSource(5, 0, false), nullptr);  // refused by DirectSound
}

TEST_F(SoundDeviceTest, InstancesPlayTogetherAndStopApart) {
    ASSERT_EQ(device.Initialize(nullptr, 4), 0);
    StaticSoundSource* s = Load(std::vector<int16_t>(44100 * 2, 5000), 4);  // 1 s of a constant level
    ASSERT_TRUE(s);
    SoundBuffer* a = s->CreateInstance();
    SoundBuffer* b = s->CreateInstance();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), 3);  // the master and two duplicates
    // Capture restarts here, so frame 0 of the mix is the first frame of `a`.
    PlatformTestingClearAudioCapture();
    EXPECT_EQ(a->Play(false), DS_OK);
    PlatformTestingAdvanceClock(100);
    b->Play(false);
    PlatformTestingAdvanceClock(100);
    EXPECT_EQ(a->GetState(), 1);
    EXPECT_EQ(b->GetState(), 1);
    a->Stop();
    EXPECT_EQ(a->GetState(), 0);
    EXPECT_EQ(b->GetState(), 1);
    PlatformTestingAdvanceClock(100);
    // 300 ms at 44100 Hz are 13230 frames. `a` sounds over frames 0 to 8820 and `b` from 4410 on,
    // so frame 2000 holds `a` alone, frame 6000 the sum of both and frame 12000 `b` alone. The
    // index is doubled because the samples are interleaved stereo.
    std::vector<int16_t> out = Captured(0, 13230);
    EXPECT_EQ(out[2 * 2000], 5000);
    EXPECT_EQ(out[2 * 6000], 10000);
    EXPECT_EQ(out[2 * 12000], 5000);
    // A one-shot reports 0 as soon as it has ended.
    PlatformTestingAdvanceClock(799);
    // `b` began at 100 ms and lasts one second, so it ends at 1100 ms. The clock stands at 300 +
    // 799 = 1099 ms here and passes the end with the next 2 ms.
    EXPECT_EQ(b->GetState(), 1);
    PlatformTestingAdvanceClock(2);
    EXPECT_EQ(b->GetState(), 0);
    s->DestroyInstance(a);
    s->DestroyInstance(b);
    // DestroyInstance takes the pointer by reference and clears it, so no dangling copy stays with
    // the caller; a pointer that is already null is accepted.
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    SoundBuffer* none = nullptr;
    s->DestroyInstance(none);
    delete s;
}

TEST_F(SoundDeviceTest, LoopingPausingAndStopping) {
    ASSERT_EQ(device.Initialize(nullptr, 4), 0);
    StaticSoundSource* s = Load(std::vector<int16_t>(441 * 2, 1000), 4);  // 10 ms
    SoundBuffer* b = s->CreateInstance();
    b->Play(true);
    // 100 whole loops of 10 ms and half of another, so the position proves that the buffer
    // wrapped. The 220 frames left over are 880 bytes at 4 bytes a frame.
    PlatformTestingAdvanceClock(1005);
    EXPECT_EQ(b->GetState(), 1);
    DWORD at = 0;
    b->DirectSoundBuffer()->GetCurrentPosition(&at, nullptr);
    EXPECT_EQ(at, 220u * 4);  // 44320 frames in, 44320 mod 441
    b->Pause();
    // A paused buffer does not play: GetState rewinds it and reports 0.
    EXPECT_EQ(b->GetState(), 0);
    b->DirectSoundBuffer()->GetCurrentPosition(&at, nullptr);
    EXPECT_EQ(at, 0u);
    b->Play(true);
    // Moves the position off zero, so that the zero read after Stop shows a rewind and not a
    // buffer that never started.
    PlatformTestingAdvanceClock(3);
    b->Stop();
    b->DirectSoundBuffer()->GetCurrentPosition(&at, nullptr);
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(b->GetState(), 0);
    DWORD frames = CapturedFrames();
    PlatformTestingAdvanceClock(50);
    EXPECT_EQ(Peak(Captured(frames, 2205), 0), 0);
    s->DestroyInstance(b);
    delete s;
}

TEST_F(SoundDeviceTest, VolumePercentReachesTheMixAsDecibels) {
    ASSERT_EQ(device.Initialize(nullptr, 4), 0);
    StaticSoundSource* s = Load(std::vector<int16_t>(4410 * 2, 20000), 4);
    // The hundredths of a decibel are (percent * 5 - 500) * 16, so 70 gives (350 - 500) * 16 =
    // -2400. The gain is 10 to the power of hundredths / 2000, here 0.063. Zero percent is -80 dB,
    // not silence: a level of 20000 still comes out as 2.
    struct { int percent; LONG hundredths; double gain; } cases[] = {
        {100, 0, 1.0}, {99, -80, 0.91201}, {70, -2400, 0.063096}, {50, -4000, 0.01}, {0, -8000, 0.0001}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.percent);
        SoundBuffer* b = s->CreateInstance();
        ASSERT_TRUE(b->GetParameter());
        // A new instance starts dirty, so its first ApplyParameter sends the volume. SetVolume
        // only stores the value; the DirectSound buffer changes in ApplyParameter.
        EXPECT_TRUE(b->IsDirty());
        b->GetParameter()->SetVolume(c.percent);
        EXPECT_EQ(b->GetParameter()->GetVolume(), c.hundredths);
        b->ApplyParameter();
        EXPECT_FALSE(b->IsDirty());
        LONG v = 1;
        b->DirectSoundBuffer()->GetVolume(&v);
        EXPECT_EQ(v, c.hundredths);
        DWORD start = CapturedFrames();
        b->Play(false);
        PlatformTestingAdvanceClock(20);
        std::vector<int16_t> out = Captured(start + 10, 10);
        EXPECT_NEAR(out[0], 20000 * c.gain, 1.0);
        EXPECT_NEAR(out[1], 20000 * c.gain, 1.0);
        s->DestroyInstance(b);
    }
    // Above 100 DirectSound refuses the value; the buffer keeps its volume.
    SoundBuffer* b = s->CreateInstance();
    b->GetParameter()->SetVolume(50);
    b->ApplyParameter();
    b->GetParameter()->SetVolume(101);
    // The range is not clamped on the way in: 101 gives (505 - 500) * 16 = 80, above DirectSound's
    // maximum of 0. The -4000 from the earlier 50 percent stays in force.
    EXPECT_EQ(b->GetParameter()->GetVolume(), 80);
    b->ApplyParameter();
    LONG v = 0;
    b->DirectSoundBuffer()->GetVolume(&v);
    EXPECT_EQ(v, -4000);
    s->DestroyInstance(b);
    delete s;
}

TEST_F(SoundDeviceTest, ThreeDimensionalInstances) {
    ASSERT_EQ(device.Initialize(nullptr, 4), 0);
    // Refused with full HRTF, made on the retry without virtualisation.
    PlatformTestingFailAudio(PLATFORM_AUDIO_FAIL_HRTF, 1);
    StaticSoundSource* s = Load(std::vector<int16_t>(4410, 3000), 5, true);
    ASSERT_TRUE(s);
    SoundBuffer* b = s->CreateInstance();
    ASSERT_TRUE(b->Get3D());
    EXPECT_EQ(b->Get3D()->BufferParameters().dwMode, static_cast<DWORD>(DS3DMODE_HEADRELATIVE));
    // Reads the mode back from DirectSound itself, as the parameters checked above are only the
    // instance's own copy. QueryInterface adds a reference, which the Release below gives back.
    DS3DBUFFER now = {};
    now.dwSize = sizeof(now);
    IDirectSound3DBuffer* b3 = nullptr;
    ASSERT_EQ(b->DirectSoundBuffer()->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&b3)), DS_OK);
    b3->GetAllParameters(&now);
    EXPECT_EQ(now.dwMode, static_cast<DWORD>(DS3DMODE_HEADRELATIVE));
    b3->Release();
    // Plays as centred mono.
    DWORD start = CapturedFrames();
    b->Play(false);
    PlatformTestingAdvanceClock(20);
    std::vector<int16_t> out = Captured(start, 4);
    EXPECT_EQ(out[0], 3000);
    EXPECT_EQ(out[1], 3000);
    s->DestroyInstance(b);
    // No listener: no 3D part, the instance still plays.
    PlatformTestingFailAudio(PLATFORM_AUDIO_FAIL_LISTENER, 1);
    b = s->CreateInstance();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Get3D(), nullptr);
    s->DestroyInstance(b);
    delete s;
    // Refused twice: no source.
    PlatformTestingFailAudio(PLATFORM_AUDIO_FAIL_SECONDARY, 2);
    // A 3D source is tried twice, so it takes two refusals to lose it; a plain source has no
    // second attempt and fails on the first.
    EXPECT_EQ(device.CreateStaticSource(5, 100, true), nullptr);
    PlatformTestingFailAudio(PLATFORM_AUDIO_FAIL_SECONDARY, 1);
    EXPECT_EQ(device.CreateStaticSource(5, 100, false), nullptr);
}

TEST_F(SoundDeviceTest, UnreadableCapabilitiesGiveNoParameter) {
    ASSERT_EQ(device.Initialize(nullptr, 4), 0);
    StaticSoundSource* s = Load(std::vector<int16_t>(100, 0), 4);
    PlatformTestingFailAudio(PLATFORM_AUDIO_FAIL_GETCAPS, 2);
    SoundBuffer* b = s->CreateInstance();
    ASSERT_TRUE(b);
    // An instance can exist without a parameter object, so callers must check GetParameter before
    // setting a volume. ApplyParameter and Play have to work without it.
    EXPECT_EQ(b->GetParameter(), nullptr);
    b->ApplyParameter();  // nothing to send
    EXPECT_EQ(b->Play(false), DS_OK);
    s->DestroyInstance(b);
    PlatformTestingFailAudio(PLATFORM_AUDIO_FAIL_DUPLICATE, 1);
    EXPECT_EQ(s->CreateInstance(), nullptr);
    delete s;
}

TEST_F(SoundDeviceTest, DecodedWavPlaysByteForByte) {
    std::vector<uint8_t> file = ReadFileBytes(FixturePath("sox_chirp_44100_stereo.wav"));
    ASSERT_EQ(device.Initialize(nullptr, 4), 0);
    // Takes the samples to start at byte 44 and to run to the end of the file, as in a WAV with
    // the plain header and no further chunks. A fixture with extra chunks would put their bytes
    // into the sound.
    std::vector<int16_t> pcm((file.size() - 44) / 2);
    std::memcpy(pcm.data(), file.data() + 44, pcm.size() * 2);
    StaticSoundSource* s = Load(pcm, 4);
    SoundBuffer* b = s->CreateInstance();
    DWORD start = CapturedFrames();
    b->Play(false);
    PlatformTestingAdvanceClock(300);
    std::vector<int16_t> out = Captured(start, static_cast<DWORD>(pcm.size() / 2));
    // Exact equality needs source and mix to share 44100 Hz stereo, and no volume to be applied:
    // ApplyParameter is not called, so the instance plays at full level.
    EXPECT_EQ(out, pcm);
    EXPECT_EQ(b->GetState(), 0);
    s->DestroyInstance(b);
    delete s;
}

}  // namespace
