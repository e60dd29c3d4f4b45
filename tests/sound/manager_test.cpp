// SoundManager: ids and groups, one-shots and their release by the worker,
// volumes, music fades, and Finalize.
#include <cstring>

#include "library/sound_manager.h"
#include "library/sound_stream_buffer.h"
#include "sound/sound_fixtures.h"

using namespace sound_test;

namespace {

// Reads the manager's tables.
class ProbeManager : public SoundManager {
public:
    using SoundManager::SoundManager;
    // An id counts only where a source sits in the same slot, so a number left beside an empty
    // slot is not found. When nothing matches it returns -1 and leaves `group` untouched.
    int SlotOf(int id, int* group) {
        for (int g = 0; g < kGroups; ++g)
            for (int s = 0; s < kSlotsPerGroup; ++s)
                if (ids[g][s] == id && sources[g][s]) {
                    *group = g;
                    return s;
                }
        return -1;
    }
    // Lends the pointer without a range check. The worker may release the instance once it has
    // ended, so use it only while the sound is surely still playing.
    SoundBuffer* OneShot(int entry) { return oneShots[entry]; }
    // Makes a sound's instance the current music track, playing steadily.
    void StartTrack(int id) {
        // The id must belong to a loaded sound, since the slot is used as an index unchecked. The
        // state is set by hand to a track already in steady play, which lets a test fade it
        // without going through a fade-in. The volume is applied before Play so that the first
        // frames have the right level, and looping keeps the track from ending during the fade.
        int group = 0;
        int slot = SlotOf(id, &group);
        SoundBuffer* instance = sources[group][slot]->CreateInstance();
        voices[group][slot][0] = instance;
        currentInstance = instance;
        currentSource = sources[group][slot];
        currentGroup = group;
        currentSlot = slot;
        ApplyVolume(instance, musicVolume);
        instance->Play(true);
        musicState = 1;
    }
    // Runs one music cycle on the calling thread. A test that steps by hand does not call Start,
    // so no worker takes steps in between.
    void Step() { StepMusic(); }
    int MusicState() const { return musicState; }
    LONG OutgoingVolume() {
        // 1 marks the lack of an outgoing track; DirectSound volumes do not go above 0, so it
        // can't be mistaken for a real one.
        LONG v = 1;
        if (outgoingInstance) outgoingInstance->DirectSoundBuffer()->GetVolume(&v);
        return v;
    }
};

class ManagerTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        ASSERT_EQ(device.Initialize(nullptr, 4), 0);
        manager = new ProbeManager(&device);
    }
    void TearDown() override {
        // Finalize comes before the delete and before the device is released, because it ends the
        // worker and frees the buffers made on that device. Tests may have called it already; a
        // repeated call does no harm.
        manager->Finalize();
        delete manager;
        device.Release();
        AudioTest::TearDown();
    }
    // A static sound of `millis` ms at a constant level, 44100 Hz stereo.
    int Add(int millis, int group = 2, int16_t level = 1000) {
        // 441 / 10 frames make a millisecond, multiplied first so that little is lost: 10 ms give
        // 441 frames or 882 samples, while 1 ms is cut to 44 frames. A refused sound returns 0 and
        // must leave the source pointer null.
        std::vector<int16_t> pcm(static_cast<size_t>(millis) * 441 / 10 * 2, level);
        SoundSource* out = nullptr;
        int id = manager->AddSound(4, static_cast<uint32_t>(pcm.size() * 2), &out, false, group);
        if (id) {
            StaticSoundSource* s = static_cast<StaticSoundSource*>(out);
            uint32_t length = 0;
            void* p = s->Lock(&length);
            std::memcpy(p, pcm.data(), length);
            s->Unlock();
        } else {
            EXPECT_EQ(out, nullptr);
        }
        return id;
    }
    // Moves virtual time on in 50 ms steps, giving the worker its cycles,
    // until `n` one-shots are stored; false after `maxMs` of virtual time. The
    // worker reads the clock when it goes to sleep, so its cycles are not
    // pinned to exact virtual times.
    bool OneShotsBecome(int n, int maxMs = 2000) {
        for (int t = 0; t <= maxMs; t += 50) {
            // Checks before moving the clock, so a count already reached costs no virtual time.
            // With maxMs at 1000 the clock moves at most 21 times, 1050 ms in all. The last wait
            // after the loop covers the final move.
            if (WaitUntil([&] { return manager->OneShotCount() == n; }, 20)) return true;
            PlatformTestingAdvanceClock(50);
        }
        return WaitUntil([&] { return manager->OneShotCount() == n; }, 1000);
    }

    SoundDevice device;
    ProbeManager* manager = nullptr;
};

TEST_F(ManagerTest, IdsCountUpAcrossGroupsAndGroupsFill) {
    manager->Start();
    EXPECT_EQ(Add(10, 2), 1);
    EXPECT_EQ(Add(10, 0), 2);
    EXPECT_EQ(Add(10, 7), 3);
    // The loop takes the last id to kSlotsPerGroup + 2. The next success gets 515, which means 512
    // slots in a group and that a refused sound uses up no id.
    for (int i = 1; i < SoundManager::kSlotsPerGroup; ++i) ASSERT_EQ(Add(1, 2), 3 + i);
    LONG buffers = PlatformTestingLiveSoundBuffers();
    EXPECT_EQ(Add(1, 2), 0);  // group 2 is full
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), buffers);  // and nothing was made for it
    EXPECT_EQ(Add(1, 3), 515);
    for (int group : {-1, 8, 1000}) EXPECT_EQ(Add(1, group), 0);
    int deleted = 0;
    struct Factory : SoundStreamFactory {
        int* deleted;
        explicit Factory(int* d) : deleted(d) {}
        ~Factory() override { ++*deleted; }
        SoundStream* CreateStream() override { return nullptr; }
        void DestroyStream(SoundStream*& s) override { s = nullptr; }
    };
    // AddSound owns the factory whether it succeeds or not: a bad group and a full one both delete
    // it at once. On success it lives on with its source.
    EXPECT_EQ(manager->AddSound(4, new Factory(&deleted), false, 9), 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(manager->AddSound(4, new Factory(&deleted), false, 2), 0);  // full
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(manager->AddSound(4, new Factory(&deleted), false, 1), 516);
    EXPECT_EQ(deleted, 2);
    // Called here and not left to TearDown, because the factory's destructor writes to `deleted`,
    // a local that is gone once the test body returns.
    manager->Finalize();  // the stream source deletes its factory
    EXPECT_EQ(deleted, 3);
}

TEST_F(ManagerTest, UnloadedIdsPlayNothingAndTheirSlotIsReused) {
    manager->Start();
    for (int i = 0; i < 6; ++i) Add(10, 2);
    int group = -1;
    int slot = manager->SlotOf(5, &group);
    EXPECT_EQ(group, 2);
    manager->UnloadSound(5);
    // An unloaded id, the 0 that means refusal, a negative and a number not yet given out are all
    // ignored by PlaySound.
    for (int id : {5, 0, -1, 99}) {
        manager->PlaySound(id);
        EXPECT_EQ(manager->OneShotCount(), 0) << id;
    }
    manager->UnloadSound(5);  // unknown now: nothing
    // The slot is used again but the number is not, so a stale 5 can't start the sound that took
    // its place.
    EXPECT_EQ(Add(10, 2), 7);
    EXPECT_EQ(manager->SlotOf(7, &group), slot);
    manager->PlaySound(7);
    EXPECT_EQ(manager->OneShotCount(), 1);
}

TEST_F(ManagerTest, OneShotsAreReleasedByTheWorkerOnceEnded) {
    manager->Start();
    int id = Add(100);
    int held = Add(2000);
    // Only the masters are live at this point. Each playing one-shot adds one duplicate buffer,
    // and the count must fall back to this value once the worker has released them.
    LONG idle = PlatformTestingLiveSoundBuffers();
    manager->PlaySound(id);
    manager->PlaySound(id);
    manager->PlaySound(held);
    EXPECT_EQ(manager->OneShotCount(), 3);
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), idle + 3);
    ASSERT_TRUE(OneShotsBecome(1, 1000));  // the two short ones, in a cycle after they ended
    EXPECT_LT(PlatformTestingClockMicros(), 2000000u);  // the long one is still playing
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), idle + 1);
    ASSERT_TRUE(OneShotsBecome(0));
    EXPECT_GE(PlatformTestingClockMicros(), 2000000u);  // never released while it sounds
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), idle);
    // Three copies sounded together at the sound volume (70 %: -24 dB).
    std::vector<int16_t> out = Captured(100, 10);
    EXPECT_NEAR(out[0], 3 * 1000 * 0.0631, 1.0);
}

TEST_F(ManagerTest, SoundVolumeAppliesToLaterOneShots) {
    manager->Start();
    int id = Add(1000);
    manager->PlaySound(id);
    manager->SetSoundVolume(99);
    manager->PlaySound(id);
    LONG first = 0, second = 0;
    // The volume is taken when a one-shot starts. The first keeps the initial 70 percent, (350 -
    // 500) * 16 = -2400, and only the second has the new 99 percent, -80.
    manager->OneShot(0)->DirectSoundBuffer()->GetVolume(&first);
    manager->OneShot(1)->DirectSoundBuffer()->GetVolume(&second);
    EXPECT_EQ(first, -2400);
    EXPECT_EQ(second, -80);
    manager->SetMusicVolume(99);
    EXPECT_EQ(manager->GetMusicVolume(), 99);
}

TEST_F(ManagerTest, TheOneShotTableHoldsAHundredAndTwentyEight) {
    manager->Start();
    int id = Add(500);
    LONG idle = PlatformTestingLiveSoundBuffers();
    // Virtual time stands still during the loop, so none of the 500 ms sounds can end and free its
    // entry before the table is full.
    for (int i = 0; i < SoundManager::kOneShots; ++i) manager->PlaySound(id);
    EXPECT_EQ(manager->OneShotCount(), 128);
    manager->PlaySound(id);  // no entry left: not played, so not leaked
    EXPECT_EQ(manager->OneShotCount(), 128);
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), idle + 128);
    ASSERT_TRUE(OneShotsBecome(0));
    manager->PlaySound(id);
    EXPECT_EQ(manager->OneShotCount(), 1);
}

TEST_F(ManagerTest, UnloadingASoundReleasesItsPlayingOneShots) {
    manager->Start();
    int a = Add(1000);
    int b = Add(1000);
    manager->PlaySound(a);
    manager->PlaySound(b);
    manager->PlaySound(a);
    LONG before = PlatformTestingLiveSoundBuffers();
    manager->UnloadSound(a);
    // Checked with no clock move in between: UnloadSound itself releases the instances of `a`,
    // playing or not, and does not leave them to the worker. The one-shot of `b` goes on.
    EXPECT_EQ(manager->OneShotCount(), 1);
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), before - 3);  // two one-shots and the master
    ASSERT_TRUE(OneShotsBecome(0));
}

TEST_F(ManagerTest, FinalizeWaitsForTheWorkerAndReleasesEverything) {
    manager->Start();
    int id = Add(1000);
    Add(20, 5);
    manager->PlaySound(id);
    EXPECT_TRUE(manager->IsRunning());
    manager->Finalize();
    EXPECT_FALSE(manager->IsRunning());
    EXPECT_EQ(manager->OneShotCount(), 0);
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), 0);
    manager->PlaySound(id);  // its source is gone
    EXPECT_EQ(manager->OneShotCount(), 0);
    manager->Finalize();
}

TEST_F(ManagerTest, WithoutADeviceEverySoundCallDoesNothing) {
    // The manager keeps its pointer to this same SoundDevice, so releasing it and failing the next
    // Initialize leaves the manager with an object that has no DirectSound behind it.
    device.Release();
    PlatformTestingFailAudio(PLATFORM_AUDIO_FAIL_CREATE_DEVICE, 1);
    ASSERT_EQ(device.Initialize(nullptr, 4), -19);
    manager->Start();
    // Starts as a non-null dummy so that the null check proves AddSound writes the pointer on
    // failure too.
    SoundSource* out = reinterpret_cast<SoundSource*>(1);
    EXPECT_EQ(manager->AddSound(4, 1000, &out, false, 2), 0);
    EXPECT_EQ(out, nullptr);
    manager->PlaySound(1);
    manager->UnloadSound(1);
    manager->SetSoundVolume(99);
    manager->StopAll();
    manager->StopMusic(1000);
    EXPECT_EQ(manager->OneShotCount(), 0);
}

TEST_F(ManagerTest, StopMusicFadesOneStepPerCycle) {
    int id = Add(1000);
    // A fade takes one cycle per full 250 ms and at least one: 600 gives 2, while 100 and 249 give
    // 1.
    struct { int fadeMs; int cycles; } cases[] = {{1000, 4}, {100, 1}, {249, 1}, {600, 2}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.fadeMs);
        manager->StartTrack(id);
        LONG playing = PlatformTestingLiveSoundBuffers();
        manager->StopMusic(c.fadeMs);
        EXPECT_EQ(manager->MusicState(), 2);
        // StopMusic starts the fade without lowering the volume yet; the track is still at the
        // initial music volume of 50 percent, -4000.
        EXPECT_EQ(manager->OutgoingVolume(), (50 * 5 - 500) * 16);
        for (int cycle = 1; cycle < c.cycles; ++cycle) {
            manager->Step();
            // The step is a whole-number division. Over 4 cycles it is 50 / 4 = 12, so the volume
            // runs 50, 38, 26, 14, and the fourth step releases the track instead of going down to
            // 2.
            int volume = 50 - cycle * (50 / c.cycles);
            EXPECT_EQ(manager->OutgoingVolume(), (volume * 5 - 500) * 16);
        }
        EXPECT_EQ(PlatformTestingLiveSoundBuffers(), playing);
        manager->Step();
        EXPECT_EQ(manager->MusicState(), 0);
        EXPECT_EQ(PlatformTestingLiveSoundBuffers(), playing - 1);
    }
    manager->StartTrack(id);
    LONG playing = PlatformTestingLiveSoundBuffers();
    // With no fade time the track is released inside the call, with no Step needed.
    manager->StopMusic(0);
    EXPECT_EQ(manager->MusicState(), 0);
    EXPECT_EQ(PlatformTestingLiveSoundBuffers(), playing - 1);
    manager->StopMusic(1000);  // no track: nothing
    EXPECT_EQ(manager->MusicState(), 0);
}

// The main thread plays while the worker releases what has ended.
TEST_F(ManagerTest, PlayingWhileTheWorkerReleases) {
    manager->Start();
    int shortSound = Add(5);
    int longer = Add(40);
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 10; ++i) manager->PlaySound(i % 2 ? shortSound : longer);
        // 125 ms outlast both sounds, so each round's ten can be released while the next are
        // started. Forty rounds play 400 one-shots against 128 entries, and a full table just
        // drops some. No count is checked on the way, as the worker's progress is not fixed; only
        // the final emptying is.
        PlatformTestingAdvanceClock(125);
        std::this_thread::yield();
    }
    ASSERT_TRUE(OneShotsBecome(0));
}

}  // namespace
