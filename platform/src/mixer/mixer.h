// The software mixer behind the DirectSound stand-in: one process-wide mix of
// every playing secondary buffer into stereo 16-bit PCM at the mix rate, paced
// by the stand-in clock, sent to SDL's audio output or to the tests' capture.
//
// Every DirectSound entry point takes the mixer lock through a MixGuard, which
// first mixes up to the clock's present time, so positions and status always
// match the clock. A mixer thread does the same as time passes. Notification
// events are collected while mixing and set after the lock is released.
#ifndef ZARKEL_PLATFORM_MIXER_MIXER_H
#define ZARKEL_PLATFORM_MIXER_MIXER_H

#include <dsound.h>

#include <memory>
#include <mutex>
#include <vector>

namespace zk_platform {

// Playback state of one secondary buffer. Guarded by the mixer lock.
struct Voice {
    std::shared_ptr<std::vector<uint8_t>> data;  // shared with duplicates
    WAVEFORMATEX format = {};
    DWORD flags = 0;
    DWORD bytes = 0;
    uint64_t position = 0;  // play cursor in frames, 32.32 fixed point
    bool playing = false;
    bool looping = false;
    LONG volume = 0;     // hundredths of a dB
    LONG pan = 0;        // hundredths of a dB of the other side's attenuation
    DWORD frequency = 0; // Hz; 0 = the format's rate
    std::vector<DSBPOSITIONNOTIFY> notifications;

    DWORD FrameCount() const { return format.nBlockAlign ? bytes / format.nBlockAlign : 0; }
    DWORD PlayCursorBytes() const { return static_cast<DWORD>(position >> 32) * format.nBlockAlign; }
};

class Mixer {
public:
    static Mixer& Get();

    std::mutex& Lock() { return lock; }

    // A device or buffer came to life / went away: the first starts the mixer
    // thread and the output, the last stops them. Not with the lock held.
    void AddUser();
    void RemoveUser();

    // With the lock held.
    void AddVoice(Voice* voice);
    void RemoveVoice(Voice* voice);
    // Mixes from the last mixed frame up to the clock's present time.
    void CatchUpLocked(std::vector<HANDLE>* events);
    DWORD RateLocked() const { return rate; }
    void SetPrimaryFormatLocked(const WAVEFORMATEX& format);
    void GetPrimaryFormatLocked(WORD* channels, DWORD* rate, WORD* bits) const;
    // Fires the stop notifications of a voice that has stopped.
    static void CollectStopEvents(const Voice& voice, std::vector<HANDLE>* events);

    // Tests.
    void SetCapture(bool enabled);
    DWORD ReadCapture(DWORD firstFrame, SHORT* dest, DWORD maxFrames);
    void ClearCapture();

    // Mixes `frames` frames of the voices into `accum` (interleaved stereo,
    // in 16-bit sample units). Public for the benchmark.
    static void MixVoice(Voice& voice, DWORD mixRate, float* accum, DWORD frames, std::vector<HANDLE>* events);

private:
    Mixer() = default;
    void ThreadMain();
    void MixChunkLocked(DWORD frames, std::vector<HANDLE>* events);
    void OpenOutputLocked();
    void CloseOutputLocked();
    uint64_t TargetFramesLocked(uint64_t now);

    std::mutex lock;
    std::mutex userLock;  // AddUser / RemoveUser, thread start and join
    int users = 0;
    std::vector<Voice*> voices;
    DWORD rate = 44100;
    WAVEFORMATEX primaryFormat = {};

    // Time base: frame `baseFrames` was due at clock time `baseMicros`.
    uint64_t baseMicros = 0;
    uint64_t baseFrames = 0;
    uint64_t mixedFrames = 0;
    uint64_t lastNow = 0;

    bool capture = false;
    std::vector<SHORT> captured;
    uint32_t sdlDevice = 0;  // SDL_AudioDeviceID, 0 = none
    std::vector<float> accum;
    std::vector<SHORT> out;

    struct ThreadState;
    ThreadState* thread = nullptr;
};

// Takes the mixer lock and catches the mix up; on destruction releases the
// lock, then sets the collected events.
class MixGuard {
public:
    MixGuard();
    ~MixGuard();
    MixGuard(const MixGuard&) = delete;
    MixGuard& operator=(const MixGuard&) = delete;
    std::vector<HANDLE>& Events() { return events; }

private:
    std::unique_lock<std::mutex> held;
    std::vector<HANDLE> events;
};

}  // namespace zk_platform

#endif
