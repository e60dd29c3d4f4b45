// The table of loaded sounds and their player.
//
// Up to kGroups x kSlotsPerGroup sounds (sources) live under integer ids,
// issued in increasing order from 1 (0 = no sound). PlaySound makes a one-shot
// instance, played once and released by the worker thread (a Thread run) in
// the first 250 ms cycle after it ends. The manager also keeps the volumes
// (percent) and has room for looping voices per sound and a music track with
// fades, which no operation of this system fills.
//
// Threads: every public operation on the owner's (main) thread; Run on the
// worker. The one-shot table is shared by both and guarded by oneShotLock.
#ifndef ZARKEL_LIBRARY_SOUND_MANAGER_H
#define ZARKEL_LIBRARY_SOUND_MANAGER_H

#include "library/win32/win32_api.h"

#include "library/sound.h"
#include "library/sound_stream.h"
#include "library/win32/win32_thread.h"

class SoundManager : public Thread {
public:
    static const int kGroups = 8;            // the caller picks one per sound (the game uses 2)
    static const int kSlotsPerGroup = 512;
    static const int kVoicesPerSound = 8;    // looping instances per sound
    static const int kOneShots = 128;        // one-shots playing at once
    static const uint32 kCycleMillis = 250;  // the worker's period

    // `device` is borrowed.
    explicit SoundManager(SoundDevice* device);
    // Stops the worker; releases no sound (Finalize comes first).
    ~SoundManager() override;

    // Empties every table (releasing nothing), volumes back to 50 (music) and
    // 70 (sounds), ids from 1 again, then starts the worker.
    void Start();

    // A streamed sound; the factory is taken over. The new id, or 0 when the
    // group is not 0..7 or full, or the device gives no source.
    int AddSound(int soundFormat, SoundStreamFactory* factory, bool is3D, int group);
    // A static sound of `bytes` bytes of PCM, also handed back in *out for the
    // caller to fill (null when none was made). The new id, or 0 as above.
    int AddSound(int soundFormat, uint32 bytes, SoundSource** out, bool is3D, int group);

    // Plays a one-shot of the sound at the sound volume. Nothing for id 0, an
    // unknown id, no instance, or all one-shot entries busy.
    void PlaySound(int id);
    // Releases the sound, its voices and its one-shots still playing.
    void UnloadSound(int id);
    // Percent; used by later one-shots and applied to the voices.
    void SetSoundVolume(int percent);
    void SetMusicVolume(int percent);
    int GetSoundVolume() const { return soundVolume; }
    int GetMusicVolume() const { return musicVolume; }
    // Stops every voice (releases nothing).
    void StopAll();
    // Fades the music out over fadeMs (one step per worker cycle), 0 = at once.
    void StopMusic(int fadeMs);
    // Waits for the worker's run to end, then releases every sound.
    void Finalize();

    // One-shots stored now (for tests and diagnostics).
    int OneShotCount();

protected:
    void Run() override;

    // The worker's music step; protected for the fade tests.
    void StepMusic();
    void ReleaseOutgoing();
    void ApplyVolume(SoundBuffer* instance, int percent);

    SoundDevice* device;
    int idCounter;
    SoundSource* sources[kGroups][kSlotsPerGroup];
    int32 ids[kGroups][kSlotsPerGroup];
    SoundBuffer* voices[kGroups][kSlotsPerGroup][kVoicesPerSound];
    SoundBuffer* oneShots[kOneShots];
    SoundSource* oneShotSources[kOneShots];

    SoundBuffer* outgoingInstance;
    SoundBuffer* currentInstance;
    SoundSource* outgoingSource;
    SoundSource* currentSource;
    int currentGroup, currentSlot;
    int outgoingGroup, outgoingSlot;
    int fadeInStep, fadeInSteps;
    int fadeOutStep, fadeOutSteps;
    int musicState;  // 0 none, 1 playing steadily, 2 fading
    int musicVolume;
    int soundVolume;
    int fadeInVolumeStep, fadeOutVolumeStep;
    int fadeInVolume, fadeOutVolume;

private:
    void ClearTables();
    int Store(SoundSource* source, int group, int slot);
    int FreeSlot(int group);
    bool Find(int id, int* group, int* slot);
    void ReleaseVoices(int group, int slot);

    CriticalSection oneShotLock;  // the one-shot table and the music fields
};

#endif
