// The DirectSound stand-in: buffers, duplicates, status and positions on the
// virtual clock, and the software mix as the capture shows it.
#include <cmath>
#include <cstring>

#include "sound/sound_fixtures.h"

using namespace sound_test;

namespace {

// Drives DirectSound buffers on the virtual clock and checks what they report and what reaches the
// captured mix. SetUp creates the device and gives the primary buffer a 44100 Hz stereo 16-bit
// format, so 10 ms is 441 output frames throughout. A test typically makes a filled buffer with
// Make or Make16, plays it, advances the clock and reads the result with Captured or from the
// buffer's status and position. Each test releases its own buffers, since the base TearDown
// expects none to be alive.
class Mixer : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
        // DirectSound lets an application set the primary buffer's format from the priority level
        // upwards, so this comes before SetFormat.
        ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
        // A primary buffer is described without size or format; its format is set afterwards
        // through SetFormat.
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
        IDirectSoundBuffer* primary = nullptr;
        ASSERT_EQ(ds->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
        WAVEFORMATEX f = Format(44100, 2, 16);
        ASSERT_EQ(primary->SetFormat(&f), DS_OK);
        primary->Release();
        PlatformTestingClearAudioCapture();
    }
    void TearDown() override {
        // The device must be gone before the base class counts live devices. The pointer is null
        // if creation failed or if the test released the device itself.
        if (ds) ds->Release();
        AudioTest::TearDown();
    }

    static WAVEFORMATEX Format(DWORD rate, WORD channels, WORD bits) {
        WAVEFORMATEX f = {};
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = channels;
        f.nSamplesPerSec = rate;
        f.wBitsPerSample = bits;
        f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
        f.nAvgBytesPerSec = f.nBlockAlign * rate;
        return f;
    }

    // Creates a buffer and fills it through one lock over its whole length; the caller owns the
    // reference returned. A failed creation is recorded and gives null, so callers that need the
    // buffer must check it. With null bytes the contents are left as created. EXPECT is used
    // because ASSERT cannot return from a function with a result.
    IDirectSoundBuffer* Make(const void* bytes, DWORD size, DWORD rate, WORD channels, WORD bits,
                             DWORD flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY) {
        WAVEFORMATEX f = Format(rate, channels, bits);
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = flags;
        desc.dwBufferBytes = size;
        desc.lpwfxFormat = &f;
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
        if (!b) return nullptr;
        void* p = nullptr;
        DWORD n = 0;
        EXPECT_EQ(b->Lock(0, size, &p, &n, nullptr, nullptr, 0), DS_OK);
        EXPECT_EQ(n, size);
        if (bytes) std::memcpy(p, bytes, size);
        EXPECT_EQ(b->Unlock(p, n, nullptr, 0), DS_OK);
        return b;
    }

    // The size is passed in bytes, two per sample. The default flags 0xE0 are the same volume, pan
    // and frequency controls that Make uses by default.
    IDirectSoundBuffer* Make16(const std::vector<int16_t>& pcm, DWORD rate, WORD channels, DWORD flags = 0xE0) {
        return Make(pcm.data(), static_cast<DWORD>(pcm.size() * 2), rate, channels, 16, flags);
    }

    static bool Playing(IDirectSoundBuffer* b) {
        DWORD status = 0;
        EXPECT_EQ(b->GetStatus(&status), DS_OK);
        return (status & DSBSTATUS_PLAYING) != 0;
    }

    IDirectSound8* ds = nullptr;
};

// Each tone lasts one second at its own rate, so it still sounds during the half second measured,
// whatever resampling it needs. Both output channels are checked, which also shows that mono
// reaches both sides. A sine of amplitude 0.5 has an RMS of 0.5 * 32767 / sqrt(2), about 11585.
TEST_F(Mixer, ToneComesOutAtItsFrequencyAndLevel) {
    struct { double hz; DWORD rate; WORD channels; } cases[] = {{1000, 44100, 1}, {440, 44100, 2}, {500, 22050, 1},
                                                                {300, 48000, 2}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.hz);
        PlatformTestingClearAudioCapture();
        IDirectSoundBuffer* b = Make16(Sine(c.hz, 0.5, static_cast<int>(c.rate), c.channels, c.rate), c.rate, c.channels);
        ASSERT_TRUE(b);
        ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
        PlatformTestingAdvanceClock(500);
        std::vector<int16_t> out = Captured(0, 22050);
        ASSERT_EQ(out.size(), 22050u * 2);
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_NEAR(ZeroCrossingHz(out, ch, 44100), c.hz, c.hz * 0.01);
            EXPECT_NEAR(Rms(out, ch), 0.5 * 32767 / std::sqrt(2.0), 150);
        }
        b->Release();
    }
}

TEST_F(Mixer, VolumeAndPanAreDecibelGains) {
    // With a constant signal any one sample shows the gain. The expected factors are 10^(value /
    // 2000): -2400 gives 0.0631, and a pan of 2000 leaves the left side at 0.1.
    std::vector<int16_t> dc(4410 * 2, 16000);
    struct { LONG volume; LONG pan; double left, right; } cases[] = {
        {0, 0, 1.0, 1.0},         {-80, 0, 0.9120, 0.9120},  {-600, 0, 0.5012, 0.5012},
        {-2400, 0, 0.0631, 0.0631}, {-4000, 0, 0.01, 0.01},  {-8000, 0, 0.0001, 0.0001},
        {-10000, 0, 0.0, 0.0},    {0, -2000, 1.0, 0.1},      {0, 2000, 0.1, 1.0},
        {0, DSBPAN_LEFT, 1.0, 0.0}, {-600, DSBPAN_RIGHT, 0.0, 0.5012}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pan);
        IDirectSoundBuffer* b = Make16(dc, 44100, 2);
        ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(b->SetPan(c.pan), DS_OK);
        LONG v = 1;
        b->GetVolume(&v);
        EXPECT_EQ(v, c.volume);
        // The capture runs on from case to case, so each one reads from where its own buffer
        // started. The 50 ms played are 2205 frames, half the buffer, and cover the 1100 frames
        // needed.
        DWORD start = CapturedFrames();
        b->Play(0, 0, 0);
        PlatformTestingAdvanceClock(50);
        std::vector<int16_t> out = Captured(start + 100, 1000);
        EXPECT_NEAR(out[0], 16000 * c.left, 1.0);
        EXPECT_NEAR(out[1], 16000 * c.right, 1.0);
        b->Release();
    }
    IDirectSoundBuffer* b = Make16(dc, 44100, 2);
    // The accepted range is -10000 to 0; these two values lie just outside or above it.
    EXPECT_EQ(b->SetVolume(80), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
    b->Release();
}

TEST_F(Mixer, ConvertsSampleFormatsToStereo) {
    // 8-bit samples are centred on 0x80 and scaled by 256: 0xC0 becomes 16384, 0x40 becomes
    // -16384, 0xFF becomes 32512 and 0x00 becomes -32768.
    std::vector<uint8_t> u8 = {0x80, 0x80, 0xC0, 0xC0, 0x40, 0x40, 0xFF, 0x00};
    IDirectSoundBuffer* b = Make(u8.data(), static_cast<DWORD>(u8.size()), 44100, 1, 8);
    std::vector<int16_t> mono = {1000, -2000, 3000, -4000};
    IDirectSoundBuffer* m = Make16(mono, 44100, 1);
    DWORD start = CapturedFrames();
    // The clock does not move between the two calls, so both buffers start on the same output
    // frame. Frame 2 is then 16384 + 3000 = 19384, and from frame 4 on the shorter 16-bit buffer
    // has ended. Equal rates and full volume make an exact comparison possible.
    b->Play(0, 0, 0);
    m->Play(0, 0, 0);
    PlatformTestingAdvanceClock(10);
    std::vector<int16_t> out = Captured(start, 8);
    std::vector<int16_t> expected = {1000,  1000,  -2000,  -2000,  19384, 19384, 12384,  12384,
                                     -16384, -16384, -16384, -16384, 32512, 32512, -32768, -32768};
    EXPECT_EQ(out, expected);
    b->Release();
    m->Release();
}

TEST_F(Mixer, LowerRatesLastLongerAndOneShotsEnd) {
    // 0.1 s at 22050 Hz: 4410 frames of the 44100 Hz mix.
    IDirectSoundBuffer* b = Make16(Sine(441, 0.5, 22050, 1, 2205), 22050, 1);
    b->Play(0, 0, 0);
    // The sound lasts 100 ms, so 99 ms and then 101 ms lie on either side of its end.
    PlatformTestingAdvanceClock(99);
    EXPECT_TRUE(Playing(b));
    PlatformTestingAdvanceClock(2);
    EXPECT_FALSE(Playing(b));
    DWORD position = 1;
    b->GetCurrentPosition(&position, nullptr);
    // A one-shot that ran to its end is back at position 0, so the Play further down starts from
    // the beginning without a seek.
    EXPECT_EQ(position, 0u);
    // After 101 ms there are about 4454 frames, so Captured returns fewer than the 4500 asked for.
    // The tail check therefore runs to out.end() and not to a fixed frame.
    std::vector<int16_t> out = Captured(0, 4500);
    EXPECT_GT(Peak(std::vector<int16_t>(out.begin() + 4000 * 2, out.begin() + 4400 * 2), 0), 10000);
    EXPECT_EQ(Peak(std::vector<int16_t>(out.begin() + 4411 * 2, out.end()), 0), 0);
    // SetFrequency resamples: at twice its rate it ends in half the time.
    b->SetFrequency(44100);
    b->Play(0, 0, 0);
    PlatformTestingAdvanceClock(49);
    EXPECT_TRUE(Playing(b));
    PlatformTestingAdvanceClock(2);
    EXPECT_FALSE(Playing(b));
    b->Release();
}

TEST_F(Mixer, LoopingWrapsAndStopKeepsThePosition) {
    std::vector<int16_t> ramp(441 * 2);
    // The ramp lasts 10 ms and each frame has its own value, so a sample tells which frame was
    // played.
    for (size_t i = 0; i < 441; ++i) ramp[2 * i] = ramp[2 * i + 1] = static_cast<int16_t>(i * 10);
    IDirectSoundBuffer* b = Make16(ramp, 44100, 2);
    b->Play(0, 0, DSBPLAY_LOOPING);
    PlatformTestingAdvanceClock(1000);
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    std::vector<int16_t> out = Captured(0, 44100);
    // 97 shares no factor with 441, so the 455 frames looked at cover each frame of the ramp at
    // least once, in many different passes.
    for (DWORD f = 0; f < 44100; f += 97) ASSERT_EQ(out[2 * f], static_cast<int16_t>((f % 441) * 10)) << f;
    // One second is exactly 100 passes and would stop at position 0. Another 4535 us, close to 200
    // frames, puts the stop inside the ramp, where a position reset by Stop would show.
    PlatformTestingAdvanceClockMicros(2000000 / 441);  // a few frames more
    b->Stop();
    DWORD at = 0;
    b->GetCurrentPosition(&at, nullptr);
    PlatformTestingAdvanceClock(100);
    DWORD later = 0;
    b->GetCurrentPosition(&later, nullptr);
    EXPECT_EQ(at, later);
    EXPECT_FALSE(Playing(b));
    b->Release();
}

TEST_F(Mixer, PositionsFollowTheVirtualClock) {
    IDirectSoundBuffer* b = Make16(std::vector<int16_t>(44100 * 2), 44100, 2);
    b->Play(0, 0, 0);
    PlatformTestingAdvanceClock(10);
    DWORD play = 0, write = 0;
    b->GetCurrentPosition(&play, &write);
    // Positions are in bytes, four per stereo 16-bit frame: 10 ms is 441 frames, or 1764 bytes.
    EXPECT_EQ(play, 441u * 4);
    // The buffer is moved while playing and carries on from there: 20 ms later it stands at frame
    // 1000 + 882.
    EXPECT_EQ(b->SetCurrentPosition(1000 * 4), DS_OK);
    PlatformTestingAdvanceClock(20);
    b->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, (1000u + 882u) * 4);
    b->Release();
}

TEST_F(Mixer, DuplicatesShareDataAndOutliveTheirSource) {
    std::vector<int16_t> dc(4410 * 2, 8000);
    IDirectSoundBuffer* master = Make16(dc, 44100, 2);
    master->SetVolume(-600);
    IDirectSoundBuffer* a = nullptr;
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->DuplicateSoundBuffer(master, &a), DS_OK);
    ASSERT_EQ(ds->DuplicateSoundBuffer(master, &b), DS_OK);
    LONG v = 0;
    a->GetVolume(&v);
    EXPECT_EQ(v, -600);  // a duplicate starts with its source's parameters
    // Full volume on both duplicates lets the samples below be compared without a gain.
    a->SetVolume(0);
    b->SetVolume(0);
    // Writing the master changes what the duplicates play.
    void* p = nullptr;
    DWORD n = 0;
    // Locks just the first frame. Its value 100 among the 8000s marks in the output where each
    // duplicate started.
    master->Lock(0, 4, &p, &n, nullptr, nullptr, 0);
    static_cast<int16_t*>(p)[0] = 100;
    static_cast<int16_t*>(p)[1] = 100;
    master->Unlock(p, n, nullptr, 0);
    // The master's count reaches zero although the duplicates still use the data, and the live
    // count of 2 is the duplicates alone.
    EXPECT_EQ(master->Release(), 0u);
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), 2);
    ds->Release();  // the device may go before its buffers
    // Keeps TearDown from releasing the device a second time.
    ds = nullptr;

    DWORD start = CapturedFrames();
    a->Play(0, 0, 0);
    PlatformTestingAdvanceClock(20);
    // Starts 20 ms, or 882 frames, after a. Output frame 882 is therefore 8000 from a plus b's
    // marker 100, and by frame 1000 both give 8000.
    b->Play(0, 0, 0);
    PlatformTestingAdvanceClock(20);
    std::vector<int16_t> out = Captured(start, 1764);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[2], 8000);
    EXPECT_EQ(out[882 * 2], 8000 + 100);
    EXPECT_EQ(out[1000 * 2], 16000);
    a->Stop();
    EXPECT_FALSE(Playing(a));
    EXPECT_TRUE(Playing(b));
    a->Release();
    b->Release();
}

TEST_F(Mixer, NotificationsSignalAsTheCursorPassesTheirBytes) {
    IDirectSoundBuffer* b = Make16(std::vector<int16_t>(4410 * 2), 44100, 2, DSBCAPS_CTRLPOSITIONNOTIFY);
    IDirectSoundNotify* notify = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)), DS_OK);
    HANDLE events[3] = {CreateEventA(nullptr, FALSE, FALSE, nullptr), CreateEventA(nullptr, FALSE, FALSE, nullptr),
                        CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    // Offsets count bytes: 441 * 4 - 1 is the last byte of frame 440, passed at 10 ms, and 4410 *
    // 4 - 1 is the last byte of the buffer, passed at 100 ms. The third entry stands for the stop
    // and not for a place in the data.
    DSBPOSITIONNOTIFY positions[3] = {{441 * 4 - 1, events[0]}, {4410 * 4 - 1, events[1]}, {DSBPN_OFFSETSTOP, events[2]}};
    ASSERT_EQ(notify->SetNotificationPositions(3, positions), DS_OK);
    // One byte past the last valid offset. The refused call must leave the three positions set
    // above in force, because the rest of the test waits on them.
    DSBPOSITIONNOTIFY outside = {4410 * 4, events[0]};
    EXPECT_EQ(notify->SetNotificationPositions(1, &outside), DSERR_INVALIDPARAM);
    notify->Release();

    b->Play(0, 0, DSBPLAY_LOOPING);
    PlatformTestingAdvanceClockMicros(9999);  // 440 frames: the last byte of frame 440 not yet passed
    DWORD status;
    b->GetStatus(&status);
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_TIMEOUT);
    PlatformTestingAdvanceClockMicros(1);
    b->GetStatus(&status);
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(events[1], 0), WAIT_TIMEOUT);
    // Now at 109 ms, 9 ms into the second pass: the end of the buffer has been passed, but the
    // first position comes up again only at 110 ms.
    PlatformTestingAdvanceClock(99);
    b->GetStatus(&status);
    EXPECT_EQ(WaitForSingleObject(events[1], 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_TIMEOUT);  // auto-reset: consumed above
    PlatformTestingAdvanceClock(10);
    b->GetStatus(&status);
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0);  // the loop passed it again
    // Wrapping round is not a stop; the event is set by the Stop call below, with no clock step
    // needed.
    EXPECT_EQ(WaitForSingleObject(events[2], 0), WAIT_TIMEOUT);
    b->Stop();
    EXPECT_EQ(WaitForSingleObject(events[2], 0), WAIT_OBJECT_0);
    b->Release();
    // The events are closed after the buffer whose notifications refer to them is gone.
    for (HANDLE e : events) CloseHandle(e);
}

TEST_F(Mixer, RefusesBadRequests) {
    WAVEFORMATEX f = Format(44100, 2, 16);
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwBufferBytes = 1000;
    desc.lpwfxFormat = &f;
    IDirectSoundBuffer* b = nullptr;
    // Each case changes one thing in a valid request for a 1000-byte stereo 16-bit buffer. A size
    // of 3 is less than one 4-byte frame, and the 3D case fails because the format has two
    // channels. The last case is one that must be accepted. The lambdas capture nothing, so they
    // convert to plain function pointers.
    struct { const char* what; void (*change)(DSBUFFERDESC&, WAVEFORMATEX&); HRESULT result; } cases[] = {
        {"size field", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwSize = 20; }, DSERR_INVALIDPARAM},
        {"too small", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwBufferBytes = 3; }, DSERR_INVALIDPARAM},
        {"too large", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwBufferBytes = DSBSIZE_MAX + 1; }, DSERR_INVALIDPARAM},
        {"no format", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.lpwfxFormat = nullptr; }, DSERR_INVALIDPARAM},
        {"24 bits", [](DSBUFFERDESC&, WAVEFORMATEX& w) { w.wBitsPerSample = 24; }, DSERR_INVALIDPARAM},
        {"bad align", [](DSBUFFERDESC&, WAVEFORMATEX& w) { w.nBlockAlign = 3; }, DSERR_INVALIDPARAM},
        {"stereo 3D", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwFlags = DSBCAPS_CTRL3D; }, DSERR_INVALIDPARAM},
        {"2D algorithm", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.guid3DAlgorithm = DS3DALG_HRTF_FULL; },
         DSERR_INVALIDPARAM},
        {"32-bit size field", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwSize = 36; }, DS_OK},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        DSBUFFERDESC d = desc;
        WAVEFORMATEX w = f;
        // Points the request at this case's own format copy, so a change to w reaches the call
        // while f stays valid for the other cases and the buffer made after the loop.
        d.lpwfxFormat = &w;
        c.change(d, w);
        if (d.lpwfxFormat) d.lpwfxFormat = &w;
        EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), c.result);
        EXPECT_EQ(b != nullptr, c.result == DS_OK);
        if (b) b->Release();
        // A pointer left from an accepted case would make the null check wrong for the next one.
        b = nullptr;
    }
    ASSERT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    DSBCAPS caps = {};
    caps.dwSize = 16;
    EXPECT_EQ(b->GetCaps(&caps), E_INVALIDARG);
    caps.dwSize = sizeof(caps);
    EXPECT_EQ(b->GetCaps(&caps), DS_OK);
    EXPECT_EQ(caps.dwBufferBytes, 1000u);
    EXPECT_EQ(b->SetFrequency(22050), DSERR_CONTROLUNAVAIL);  // made without frequency control
    void* p;
    DWORD n;
    // Offset 1000 is the first byte past the end.
    EXPECT_EQ(b->Lock(1000, 4, &p, &n, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    void* p2 = reinterpret_cast<void*>(1);
    DWORD n2 = 7;
    // From 900 there are 100 bytes to the end, so the other 100 come from the start as the second
    // part. The 7 put in n2 beforehand shows that the call really writes it.
    EXPECT_EQ(b->Lock(900, 200, &p, &n, &p2, &n2, 0), DS_OK);  // wraps into a second part
    EXPECT_EQ(n, 100u);
    EXPECT_EQ(n2, 100u);
    EXPECT_EQ(b->Unlock(p, n, p2, n2), DS_OK);
    IDirectSoundNotify* notify = nullptr;
    // The notification interface is refused because the buffer was made without
    // DSBCAPS_CTRLPOSITIONNOTIFY.
    EXPECT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)), E_NOINTERFACE);
    b->Release();
}

}  // namespace
