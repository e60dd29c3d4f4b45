// Streaming sources: the ring, its notifications and the refill thread.

#include <cstring>
#include <mutex>

#include "library/error.h"
#include "library/sound_manager.h"
#include "library/sound_stream_buffer.h"
#include "sound/sound_fixtures.h"
#include "support/system_threads.h"

using namespace sound_test;

namespace {

// Sample n of the stream (both channels): a ramp that never repeats within a
// few seconds, so any misplaced segment shows.
int16_t StreamSample(uint64_t n) { return static_cast<int16_t>(static_cast<int>(n % 32000) - 16000); }

struct FillLog {
    std::mutex lock;
    std::vector<std::pair<uint32_t, uint32_t>> fills;  // position, length
    int open = 0;
    size_t Count() {
        std::lock_guard<std::mutex> g(lock);
        return fills.size();
    }
    std::pair<uint32_t, uint32_t> At(size_t i) {
        std::lock_guard<std::mutex> g(lock);
        return fills.at(i);
    }
};

class RampStream : public SoundStream {
public:
    explicit RampStream(FillLog* log) : log(log) {}
    void Attach(const void*, uint32, int) override {}
    void Fill(void* dest, uint32 position, uint32 length) override {
        int16_t* out = static_cast<int16_t*>(dest);
        for (uint32 i = 0; i < length / 4; ++i, ++frame) out[2 * i] = out[2 * i + 1] = StreamSample(frame);
        std::lock_guard<std::mutex> g(log->lock);
        log->fills.push_back({position, length});
    }

private:
    FillLog* log;
    uint64_t frame = 0;
};

class RampFactory : public SoundStreamFactory {
public:
    explicit RampFactory(FillLog* log) : log(log) {}
    SoundStream* CreateStream() override {
        std::lock_guard<std::mutex> g(log->lock);
        ++log->open;
        return new RampStream(log);
    }
    void DestroyStream(SoundStream*& stream) override {
        delete stream;
        stream = nullptr;
        std::lock_guard<std::mutex> g(log->lock);
        --log->open;
    }

private:
    FillLog* log;
};

class StreamTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        ASSERT_EQ(device.Initialize(nullptr, 4), 0);
    }
    void TearDown() override {
        device.Release();
        AudioTest::TearDown();
    }
    // Mixes up to now, so the notifications due have been set.
    static void Sync() { PlatformTestingReadAudioCapture(0, nullptr, 0); }

    SoundDevice device;
    FillLog log;
};

TEST_F(StreamTest, SourceIsAThreeSecondRing) {
    StreamSoundSource* s = device.CreateStreamSource(4, new RampFactory(&log), false);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Size(), 16u * 33072);
    DSBCAPS caps = {};
    caps.dwSize = sizeof(caps);
    SoundBuffer* b = s->CreateInstance();
    ASSERT_TRUE(b);
    b->DirectSoundBuffer()->GetCaps(&caps);
    EXPECT_EQ(caps.dwFlags, 0x101E0u);
    EXPECT_EQ(caps.dwBufferBytes, 16u * 33072);
    EXPECT_EQ(static_cast<StreamingSoundBuffer*>(b)->SegmentSize(), 33072u);
    s->DestroyInstance(b);
    delete s;
    // A mono format gives a mono ring and mono instances.
    s = device.CreateStreamSource(5, new RampFactory(&log), false);
    EXPECT_EQ(s->Size(), 16u * 16536);
    b = s->CreateInstance();
    WAVEFORMATEX f = {};
    b->DirectSoundBuffer()->GetFormat(&f, sizeof(f), nullptr);
    EXPECT_EQ(f.nChannels, 1);
    s->DestroyInstance(b);
    delete s;
    EXPECT_EQ(log.open, 0);
}

// Segment k is rewritten once the cursor passes its last byte; the write
// position goes round the ring and comes back to 0 after 16 refills.
TEST_F(StreamTest, RefillsEachSegmentAsTheCursorLeavesIt) {
    StreamSoundSource* s = device.CreateStreamSource(4, new RampFactory(&log), false);
    SoundBuffer* b = s->CreateInstance();
    const uint32_t segment = 33072;
    ASSERT_EQ(log.Count(), 16u);  // the ring holds the stream's start before it plays
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(log.At(k), std::make_pair(k * segment, segment));
    b->Play(true);
    const double usPerFrame = 1e6 / 44100;
    for (uint32_t k = 0; k < 17; ++k) {
        SCOPED_TRACE(k);
        // Just before the cursor passes the last byte of segment k % 16, then just after.
        uint64_t framesAtEnd = static_cast<uint64_t>(k + 1) * (segment / 4);
        uint64_t before = static_cast<uint64_t>(std::ceil((framesAtEnd - 1) * usPerFrame));
        while (PlatformTestingClockMicros() < before) PlatformTestingAdvanceClockMicros(before - PlatformTestingClockMicros());
        Sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(log.Count(), 16u + k);
        uint64_t after = static_cast<uint64_t>(std::ceil(framesAtEnd * usPerFrame));
        PlatformTestingAdvanceClockMicros(after - PlatformTestingClockMicros());
        Sync();
        ASSERT_TRUE(WaitUntil([&] { return log.Count() == 17u + k; }));
        EXPECT_EQ(log.At(16 + k), std::make_pair((k % 16) * segment, segment));
    }
    s->DestroyInstance(b);
    EXPECT_EQ(log.open, 0);
    delete s;
}

TEST_F(StreamTest, PlaysTheStreamFromItsFirstSample) {
    StreamSoundSource* s = device.CreateStreamSource(4, new RampFactory(&log), false);
    SoundBuffer* b = s->CreateInstance();
    PlatformTestingClearAudioCapture();
    b->Play(true);
    // 4.5 s in 50 ms steps, letting the refill thread keep up.
    for (int step = 0; step < 90; ++step) {
        PlatformTestingAdvanceClock(50);
        Sync();
        DWORD play = 0;
        b->DirectSoundBuffer()->GetCurrentPosition(&play, nullptr);
        uint64_t played = static_cast<uint64_t>(step + 1) * 50 * 44100 / 1000;  // frames so far
        size_t due = 16 + static_cast<size_t>(played / 8268);
        ASSERT_TRUE(WaitUntil([&] { return log.Count() == due; })) << step;
    }
    std::vector<int16_t> out = Captured(0, 44100 * 9 / 2);
    ASSERT_EQ(out.size(), 44100u * 9);
    for (size_t f = 0; f < out.size() / 2; ++f) {
        ASSERT_EQ(out[2 * f], StreamSample(f)) << f;
        ASSERT_EQ(out[2 * f + 1], StreamSample(f)) << f;
    }
    EXPECT_EQ(b->GetState(), 1);
    s->DestroyInstance(b);
    delete s;
}

TEST_F(StreamTest, DeletingABufferEndsItsThreadAndGivesTheStreamBack) {
    StreamSoundSource* s = device.CreateStreamSource(5, new RampFactory(&log), false);
    SoundBuffer* a = s->CreateInstance();
    SoundBuffer* b = s->CreateInstance();
    EXPECT_EQ(log.open, 2);
    a->Play(true);
    PlatformTestingAdvanceClock(400);
    Sync();
    s->DestroyInstance(a);  // its thread may be refilling or waiting
    EXPECT_EQ(log.open, 1);
    s->DestroyInstance(b);  // never played: its thread is waiting
    EXPECT_EQ(log.open, 0);
    delete s;
}

TEST_F(StreamTest, RefusedNotificationsLeaveNothingBehind) {
    StreamSoundSource* s = device.CreateStreamSource(4, new RampFactory(&log), false);
    LONG buffers = PlatformTestingLiveSoundBuffers();
    int threads = SystemThreads();
    PlatformTestingFailAudio(PLATFORM_AUDIO_FAIL_NOTIFY, 1);
    try {
        s->CreateInstance();
        ADD_FAILURE() << "no Error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Cannot set sound notification position\n");
        EXPECT_STREQ(e.File(), "sound");
        EXPECT_EQ(e.Line(), 471);
    }
    EXPECT_EQ(log.open, 0);
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), buffers);
    EXPECT_EQ(SystemThreadsSettledAt(threads), threads);  // the refill thread was joined
    // Nothing is left to wake on the ring's events.
    PlatformTestingAdvanceClock(500);
    Sync();
    // A factory without streams gives no instance.
    class NoStreams : public SoundStreamFactory {
    public:
        SoundStream* CreateStream() override { return nullptr; }
        void DestroyStream(SoundStream*& stream) override { stream = nullptr; }
    };
    StreamSoundSource* empty = device.CreateStreamSource(4, new NoStreams, false);
    EXPECT_EQ(empty->CreateInstance(), nullptr);
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), buffers + 1);
    delete empty;
    delete s;
}

// A streamed sound played as a one-shot sounds one ring pass, then the
// manager's worker releases it, joining its refill thread.
TEST_F(StreamTest, StreamedOneShotThroughTheManager) {
    SoundManager* manager = new SoundManager(&device);
    manager->Start();
    manager->SetSoundVolume(100);
    int id = manager->AddSound(4, new RampFactory(&log), false, 2);
    ASSERT_EQ(id, 1);
    PlatformTestingClearAudioCapture();
    manager->PlaySound(id);
    EXPECT_EQ(log.open, 1);
    for (int t = 0; t < 5000 && manager->OneShotCount() > 0; t += 50) {
        PlatformTestingAdvanceClock(50);
        Sync();
        WaitUntil([&] { return manager->OneShotCount() == 0; }, 5);
    }
    EXPECT_TRUE(WaitUntil([&] { return manager->OneShotCount() == 0; }));
    EXPECT_EQ(log.open, 0);
    std::vector<int16_t> out = Captured(0, 44100);
    for (size_t f = 0; f < out.size() / 2; f += 101) ASSERT_EQ(out[2 * f], StreamSample(f)) << f;
    manager->Finalize();
    delete manager;
}

}  // namespace
