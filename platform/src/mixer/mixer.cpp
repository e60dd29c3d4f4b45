/*
 * Mixes the playing voices into interleaved 16-bit stereo, as many frames as the clock says are
 * due, and hands the result to SDL's queue or the capture buffer. The worker thread and the
 * callers' MixGuards all go through CatchUpLocked, which turns clock time into a target frame
 * count and mixes chunks until mixedFrames reaches it. The mixer lock covers voices, rate, time
 * base and output. userLock covers the user count and the thread's start and join, and is taken
 * before the mixer lock. Events gathered in a pass are set once the guard has unlocked.
 */
#include "mixer/mixer.h"

#include <SDL.h>
#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <atomic>
#include <cmath>
#include <thread>

#include "core/clock.h"
#include "core/kernel_object.h"
#include "sdl/sdl_events.h"

namespace zk_platform {

namespace {

const DWORD kChunkMillis = 10;          // most mixed per pass: notifications fire in order
const DWORD kDeviceLeadMillis = 40;     // how far ahead of the clock the audio device is fed
const DWORD kDeviceQueueMaxMillis = 250;  // more queued than this: the device lags, drop
const uint64_t kRealGapMicros = 500000;   // a longer pause of the real clock is not caught up
const size_t kCaptureMaxFrames = 48000u * 300u;  // five minutes of captured mix, then dropped

// ALSA prints every failed step of its configuration on standard error; with
// no sound card that is a screenful at each start. The mixer plays silently
// then, so the lines say nothing: ALSA's error handler is made a no-op (in
// the same library SDL loads, when it is there).
#if defined(__linux__)
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

void QuietAudioLibrary() {
#if defined(__linux__)
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;  // kept loaded: SDL uses the same instance
    typedef void (*Handler)(const char*, int, const char*, int, const char*, ...);
    typedef int (*SetHandler)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(QuietAlsaError);
#endif
}

// Reads one frame as floats in 16-bit units. Unsigned 8-bit samples are centred on 128 and scaled,
// so 0 gives -32768 and 255 gives 32512; mono goes to both sides.
inline void Fetch(const uint8_t* data, DWORD frame, const WAVEFORMATEX& f, float* left, float* right) {
    const uint8_t* p = data + static_cast<size_t>(frame) * f.nBlockAlign;
    if (f.wBitsPerSample == 16) {
        float a = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
        *left = a;
        *right = f.nChannels == 2 ? static_cast<int16_t>(static_cast<uint16_t>(p[2] | (p[3] << 8))) : a;
    } else {
        float a = (static_cast<int>(p[0]) - 128) * 256.0f;
        *left = a;
        *right = f.nChannels == 2 ? (static_cast<int>(p[1]) - 128) * 256.0f : a;
    }
}

// Volume and pan in hundredths of a decibel to linear gains.
void Gains(LONG volume, LONG pan, float* left, float* right) {
    if (volume <= DSBVOLUME_MIN) {
        *left = *right = 0.0f;
        return;
    }
    // Dividing by 2000 takes hundredths of a dB to an amplitude exponent: -600 is -6 dB, a gain of
    // about 0.5.
    double g = std::pow(10.0, volume / 2000.0);
    double l = g, r = g;
    // Pan only attenuates the opposite side: +600 halves the left and leaves the right alone. Full
    // pan is a true zero, not just a very small gain.
    if (pan > 0) l *= pan >= DSBPAN_RIGHT ? 0.0 : std::pow(10.0, -pan / 2000.0);
    if (pan < 0) r *= pan <= DSBPAN_LEFT ? 0.0 : std::pow(10.0, pan / 2000.0);
    *left = static_cast<float>(l);
    *right = static_cast<float>(r);
}

}  // namespace

struct Mixer::ThreadState {
    std::thread worker;
    std::atomic<bool> stop{false};
};

Mixer& Mixer::Get() {
    static Mixer* mixer = new Mixer;  // lives past static destruction
    return *mixer;
}

void Mixer::AddUser() {
    std::lock_guard<std::mutex> users_guard(userLock);
    if (users++ > 0) return;
    {
        std::lock_guard<std::mutex> guard(lock);
        // With capture on or no display, no device is opened; the thread still runs, so cursors
        // and notifications keep advancing.
        if (!capture && !IsHeadless()) OpenOutputLocked();
    }
    thread = new ThreadState;
    thread->worker = std::thread([this] { ThreadMain(); });
}

void Mixer::RemoveUser() {
    std::lock_guard<std::mutex> users_guard(userLock);
    if (--users > 0) return;
    {
        // The flag is set under the kernel lock so that the worker cannot test it, miss the notify
        // and then go to sleep.
        std::lock_guard<std::mutex> k(KernelLock());
        thread->stop.store(true);
        KernelSignal().notify_all();
    }
    // The mixer lock must not be held here: the worker may be waiting for it in its MixGuard and
    // would never finish.
    thread->worker.join();
    delete thread;
    thread = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    CloseOutputLocked();
    // The next device starts from the default output format.
    rate = 44100;
    primaryFormat = WAVEFORMATEX{};
    // Frames mixed so far keep their count; only time after lastNow is converted at the restored
    // rate.
    baseMicros = lastNow;
    baseFrames = mixedFrames;
}

void Mixer::ThreadMain() {
    for (;;) {
        {
            std::unique_lock<std::mutex> k(KernelLock());
            ULONGLONG deadline = ClockNowMicros() + kChunkMillis * 1000;
            ClockWait(k, deadline, [this] { return thread->stop.load(); }, [] { return 0ull; });
            if (thread->stop.load()) return;
        }
        // The guard's constructor mixes and its destructor sets the events. The kernel lock has
        // already been released by the scope above.
        MixGuard guard;
    }
}

void Mixer::OpenOutputLocked() {
    if (sdlDevice) return;
    QuietAudioLibrary();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want;
    // Zeroing leaves the callback null, which is what lets SDL_QueueAudio feed this device.
    SDL_zero(want);
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec have;
    // With no allowed changes SDL converts to the hardware format itself, so the queue can be
    // measured in the wanted rate and 16-bit stereo.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) return;  // no audio device: the mix goes nowhere
    sdlDevice = id;
    SDL_PauseAudioDevice(id, 0);
}

void Mixer::CloseOutputLocked() {
    if (!sdlDevice) return;
    SDL_CloseAudioDevice(sdlDevice);
    sdlDevice = 0;
}

void Mixer::AddVoice(Voice* voice) { voices.push_back(voice); }

void Mixer::RemoveVoice(Voice* voice) {
    for (size_t i = 0; i < voices.size(); ++i) {
        if (voices[i] == voice) {
            voices.erase(voices.begin() + static_cast<long>(i));
            return;
        }
    }
}

uint64_t Mixer::TargetFramesLocked(uint64_t now) {
    // Only the real clock can have a gap; a virtual clock may jump any distance and all of it is
    // mixed.
    bool gap = !ClockIsVirtual() && now > lastNow + kRealGapMicros;
    if (now < lastNow || gap) {  // the clock was switched or stalled: start a new time base
        baseMicros = now;
        baseFrames = mixedFrames;
    }
    lastNow = now;
    // Computed from the base each time, so rounding does not build up over passes. At 44100 Hz,
    // 10000 microseconds after the base make 441 frames.
    uint64_t target = baseFrames + (now - baseMicros) * rate / 1000000u;
    // The lead is 1764 frames at 44100 Hz. Capture gets none, so its length follows the clock
    // exactly.
    if (sdlDevice && !capture) target += static_cast<uint64_t>(rate) * kDeviceLeadMillis / 1000u;
    return target;
}

void Mixer::CatchUpLocked(std::vector<HANDLE>* events) {
    uint64_t target = TargetFramesLocked(ClockNowMicros());
    // 441 frames at 44100 Hz. A rate under 100 Hz would make this 0 and the loop below would not
    // advance.
    DWORD chunk = rate * kChunkMillis / 1000u;
    while (mixedFrames < target) {
        uint64_t left = target - mixedFrames;
        bool anyPlaying = false;
        // Checked anew for each chunk, because a voice may run out in the one before.
        for (Voice* v : voices) anyPlaying = anyPlaying || v->playing;
        if (!anyPlaying && !capture && !sdlDevice) {
            mixedFrames = target;  // nothing to hear and nowhere to send it
            break;
        }
        // Silence is appended in one step instead of by chunks. Past the capture limit the frames
        // are dropped, but mixedFrames still moves on.
        if (!anyPlaying && capture) {
            size_t room = captured.size() / 2 < kCaptureMaxFrames ? kCaptureMaxFrames - captured.size() / 2 : 0;
            size_t n = left < room ? static_cast<size_t>(left) : room;
            captured.resize(captured.size() + n * 2, 0);
            mixedFrames = target;
            break;
        }
        MixChunkLocked(static_cast<DWORD>(left < chunk ? left : chunk), events);
    }
}

void Mixer::MixChunkLocked(DWORD frames, std::vector<HANDLE>* events) {
    accum.assign(static_cast<size_t>(frames) * 2, 0.0f);
    for (Voice* v : voices) {
        if (v->playing) MixVoice(*v, rate, accum.data(), frames, events);
    }
    out.resize(accum.size());
    for (size_t i = 0; i < accum.size(); ++i) {
        float s = accum[i];
        // Clamping comes before the conversion because voices add up: two samples of 30000 make
        // 60000, which becomes 32767 instead of wrapping.
        s = s > 32767.0f ? 32767.0f : (s < -32768.0f ? -32768.0f : s);
        out[i] = static_cast<SHORT>(std::lrint(s));
    }
    if (capture) {
        size_t room = captured.size() / 2 < kCaptureMaxFrames ? kCaptureMaxFrames - captured.size() / 2 : 0;
        size_t n = frames < room ? frames : room;
        captured.insert(captured.end(), out.begin(), out.begin() + static_cast<long>(n * 2));
    } else if (sdlDevice) {
        Uint32 queued = SDL_GetQueuedAudioSize(sdlDevice);
        // Four bytes a frame: at 44100 Hz the limit is 44100 bytes. A chunk over it is dropped,
        // yet still counted in mixedFrames, so voices stay with the clock.
        if (queued < rate * 4u * kDeviceQueueMaxMillis / 1000u)
            SDL_QueueAudio(sdlDevice, out.data(), static_cast<Uint32>(out.size() * sizeof(SHORT)));
    }
    mixedFrames += frames;
}

void Mixer::CollectStopEvents(const Voice& voice, std::vector<HANDLE>* events) {
    for (const DSBPOSITIONNOTIFY& n : voice.notifications)
        if (n.dwOffset == DSBPN_OFFSETSTOP) events->push_back(n.hEventNotify);
}

void Mixer::MixVoice(Voice& v, DWORD mixRate, float* accum, DWORD frames, std::vector<HANDLE>* events) {
    const DWORD count = v.FrameCount();
    if (count == 0 || !v.data) {
        v.playing = false;
        return;
    }
    const WAVEFORMATEX& f = v.format;
    const DWORD sourceRate = v.frequency ? v.frequency : f.nSamplesPerSec;
    // Source frames per output frame in 32.32 fixed point: 22050 Hz into 44100 Hz gives 0.5, or
    // 0x80000000.
    const uint64_t step = (static_cast<uint64_t>(sourceRate) << 32) / mixRate;
    const uint64_t end = static_cast<uint64_t>(count) << 32;
    const uint8_t* data = v.data->data();
    float gainLeft, gainRight;
    Gains(v.volume, v.pan, &gainLeft, &gainRight);

    const uint64_t startFrame = v.position >> 32;
    uint64_t pos = v.position;
    uint64_t wraps = 0;
    bool ended = false;
    for (DWORD i = 0; i < frames; ++i) {
        DWORD frame = static_cast<DWORD>(pos >> 32);
        uint32_t frac = static_cast<uint32_t>(pos);
        float left, right;
        Fetch(data, frame, f, &left, &right);
        if (frac) {
            // The last frame blends into frame 0 when looping, so the seam is smooth; otherwise it
            // blends with itself, which avoids reading past the data.
            DWORD next = frame + 1 < count ? frame + 1 : (v.looping ? 0 : frame);
            float left2, right2;
            Fetch(data, next, f, &left2, &right2);
            float t = static_cast<float>(frac * (1.0 / 4294967296.0));
            left += (left2 - left) * t;
            right += (right2 - right) * t;
        }
        accum[2 * i] += left * gainLeft;
        accum[2 * i + 1] += right * gainRight;
        pos += step;
        if (pos >= end) {
            if (!v.looping) {
                ended = true;
                break;
            }
            // A short buffer at a high step can wrap more than once for a single output frame.
            while (pos >= end) {
                pos -= end;
                ++wraps;
            }
        }
    }

    // Notifications whose byte the cursor has just passed.
    uint64_t passedFrames = ended ? count - startFrame : wraps * count + (pos >> 32) - startFrame;
    if (!v.notifications.empty() && passedFrames > 0) {
        uint64_t passedBytes = passedFrames * f.nBlockAlign;
        DWORD startByte = static_cast<DWORD>(startFrame) * f.nBlockAlign;
        for (const DSBPOSITIONNOTIFY& n : v.notifications) {
            if (n.dwOffset == DSBPN_OFFSETSTOP) continue;
            // Forward distance from the starting byte, round the end if needed: in 1000 bytes,
            // from 900 to offset 100 is 200. The starting byte counts and the final one does not,
            // so the next chunk neither repeats nor skips a position. An offset passed several
            // times in a chunk fires once.
            uint64_t distance = (static_cast<uint64_t>(n.dwOffset) + v.bytes - startByte) % v.bytes;
            if (distance < passedBytes) events->push_back(n.hEventNotify);
        }
    }
    if (ended) {
        v.playing = false;
        v.looping = false;
        // Rewound, so the next Play starts from the top.
        v.position = 0;
        CollectStopEvents(v, events);
    } else {
        v.position = pos;
    }
}

// Only the rate affects mixing; channels and bits are just kept to be reported, as the output
// stays 16-bit stereo.
void Mixer::SetPrimaryFormatLocked(const WAVEFORMATEX& format) {
    primaryFormat = format;
    if (format.nSamplesPerSec == rate) return;
    rate = format.nSamplesPerSec;
    baseMicros = lastNow;
    baseFrames = mixedFrames;
    if (sdlDevice) {
        CloseOutputLocked();
        OpenOutputLocked();
    }
}

void Mixer::GetPrimaryFormatLocked(WORD* channels, DWORD* outRate, WORD* bits) const {
    if (channels) *channels = primaryFormat.nChannels;
    if (outRate) *outRate = primaryFormat.nSamplesPerSec;
    if (bits) *bits = primaryFormat.wBitsPerSample;
}

void Mixer::SetCapture(bool enabled) {
    std::lock_guard<std::mutex> guard(lock);
    capture = enabled;
    captured.clear();
    if (enabled) CloseOutputLocked();
}

// Returns the total captured frames whatever was copied, so a null dest serves to ask for the
// length.
DWORD Mixer::ReadCapture(DWORD firstFrame, SHORT* dest, DWORD maxFrames) {
    MixGuard guard;
    DWORD total = static_cast<DWORD>(captured.size() / 2);
    if (dest && firstFrame < total) {
        DWORD n = total - firstFrame < maxFrames ? total - firstFrame : maxFrames;
        std::copy(captured.begin() + static_cast<long>(firstFrame) * 2,
                  captured.begin() + static_cast<long>(firstFrame + n) * 2, dest);
    }
    return total;
}

void Mixer::ClearCapture() {
    MixGuard guard;
    captured.clear();
}

MixGuard::MixGuard() : held(Mixer::Get().Lock()) { Mixer::Get().CatchUpLocked(&events); }

MixGuard::~MixGuard() {
    // Unlocked by hand because the member would only release after this body, and a thread woken
    // by an event may call straight back into the mixer.
    held.unlock();
    for (HANDLE e : events) SetEvent(e);
}

}  // namespace zk_platform
