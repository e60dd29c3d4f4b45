// The DirectSound 8 objects of the stand-in: the device, primary and secondary
// buffers with their notify and 3D interfaces. Every buffer keeps the mixer in
// use until it is released, whatever happens to its device.
#include <dsound.h>
#include <platform_testing_audio.h>

#include <atomic>
#include <cstring>
#include <new>

#include "mixer/mixer.h"

using zk_platform::Mixer;
using zk_platform::MixGuard;
using zk_platform::Voice;

const GUID DS3DALG_DEFAULT = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const GUID DS3DALG_NO_VIRTUALIZATION = {0xc241333f, 0x1c1b, 0x11d2, {0x94, 0xf5, 0x00, 0xc0, 0x4f, 0xc2, 0x8a, 0xca}};
const GUID DS3DALG_HRTF_FULL = {0xc2413340, 0x1c1b, 0x11d2, {0x94, 0xf5, 0x00, 0xc0, 0x4f, 0xc2, 0x8a, 0xca}};
const GUID DS3DALG_HRTF_LIGHT = {0xc2413342, 0x1c1b, 0x11d2, {0x94, 0xf5, 0x00, 0xc0, 0x4f, 0xc2, 0x8a, 0xca}};
const IID IID_IDirectSoundBuffer = {0x279afa85, 0x4981, 0x11ce, {0xa5, 0x21, 0x00, 0x20, 0xaf, 0x0b, 0xe5, 0x60}};
const IID IID_IDirectSoundNotify = {0xb0210783, 0x89cd, 0x11d0, {0xaf, 0x08, 0x00, 0xa0, 0xc9, 0x25, 0xcd, 0x16}};
const IID IID_IDirectSound3DListener = {0x279afa84, 0x4981, 0x11ce, {0xa5, 0x21, 0x00, 0x20, 0xaf, 0x0b, 0xe5, 0x60}};
const IID IID_IDirectSound3DBuffer = {0x279afa86, 0x4981, 0x11ce, {0xa5, 0x21, 0x00, 0x20, 0xaf, 0x0b, 0xe5, 0x60}};

namespace {

// Raised in the constructors and lowered in the destructors, so the test functions can spot
// objects that were not released.
std::atomic<LONG> g_liveDevices{0};
std::atomic<LONG> g_liveBuffers{0};
// Per kind of fault, how many coming calls are still to be refused.
std::atomic<DWORD> g_faults[PLATFORM_AUDIO_FAULT_COUNT];

// True (and one refusal used up) when a refusal of this kind is pending.
bool Fault(int kind) {
    DWORD n = g_faults[kind].load();
    while (n > 0) {
        // A failed exchange reloads n, so the loop retries with the current count and two threads
        // cannot both use up the last refusal. Callers test Fault after their argument checks, so
        // an invalid call does not spend one.
        if (g_faults[kind].compare_exchange_weak(n, n - 1)) return true;
    }
    return false;
}

// Four DWORDs, a 4-byte pointer and a 16-byte GUID; with 8-byte pointers the structure is larger.
const DWORD kDescSize32 = 36;  // DSBUFFERDESC as 32-bit callers size it

// The derived fields must agree with the basic ones because the mixer steps through the data by
// nBlockAlign. For 16-bit stereo at 22050 Hz that means a block of 4 and 88200 bytes a second. It
// also guarantees a block size that is not zero, which the cursor code divides by.
bool ValidPcm(const WAVEFORMATEX* f) {
    if (!f || f->wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f->nChannels < 1 || f->nChannels > 2) return false;
    if (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) return false;
    if (f->nSamplesPerSec < DSBFREQUENCY_MIN || f->nSamplesPerSec > DSBFREQUENCY_MAX) return false;
    if (f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8) return false;
    return f->nAvgBytesPerSec == static_cast<DWORD>(f->nBlockAlign) * f->nSamplesPerSec;
}

// Held jointly by the device and its buffers, so a primary buffer can still read the cooperative
// level after the device is released. Level 0 means none has been set.
struct DeviceCore {
    std::atomic<DWORD> level{0};
};

class SoundBufferObject;

// Lives inside its buffer and has no reference count of its own. Every call goes to the owner, so
// a reference to this interface keeps the whole buffer alive, and the last Release here destroys
// this object too.
class NotifyObject final : public IDirectSoundNotify {
public:
    explicit NotifyObject(SoundBufferObject* owner) : owner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions) override;

private:
    SoundBufferObject* owner;
};

// The 3D interface of a secondary buffer, embedded and counted through the owner like
// NotifyObject.
class Buffer3DObject final : public IDirectSound3DBuffer {
public:
    explicit Buffer3DObject(SoundBufferObject* owner) : owner(owner) {
        // Fields not set below, such as position and velocity, start at zero.
        std::memset(&params, 0, sizeof(params));
        params.dwSize = sizeof(params);
        // A full 360-degree cone means the sound has no direction.
        params.dwInsideConeAngle = 360;
        params.dwOutsideConeAngle = 360;
        params.vConeOrientation.z = 1.0f;
        params.flMinDistance = 1.0f;
        params.flMaxDistance = 1e9f;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetAllParameters(LPDS3DBUFFER out) override {
        if (!out || out->dwSize != sizeof(DS3DBUFFER)) return DSERR_INVALIDPARAM;
        // The plain lock is enough, as these parameters do not change with time and need no
        // catching up.
        std::lock_guard<std::mutex> guard(Mixer::Get().Lock());
        *out = params;
        return DS_OK;
    }
    // The stand-in keeps the parameters; a 3D buffer plays as plain mono.
    HRESULT STDMETHODCALLTYPE SetAllParameters(LPCDS3DBUFFER in, DWORD apply) override {
        // Immediate and deferred settings are both accepted and stored at once.
        if (!in || in->dwSize != sizeof(DS3DBUFFER) || apply > DS3D_DEFERRED || in->dwMode > DS3DMODE_DISABLE)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(Mixer::Get().Lock());
        params = *in;
        return DS_OK;
    }

private:
    SoundBufferObject* owner;
    DS3DBUFFER params;
};

// The listener interface of a primary buffer, embedded and counted through the owner. Its
// parameters are stored and read back, and do not enter the mix.
class ListenerObject final : public IDirectSound3DListener {
public:
    explicit ListenerObject(SoundBufferObject* owner) : owner(owner) {
        std::memset(&params, 0, sizeof(params));
        params.dwSize = sizeof(params);
        // By default the listener looks along +z with +y up.
        params.vOrientFront.z = 1.0f;
        params.vOrientTop.y = 1.0f;
        params.flDistanceFactor = 1.0f;
        params.flRolloffFactor = 1.0f;
        params.flDopplerFactor = 1.0f;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetAllParameters(LPDS3DLISTENER out) override {
        if (!out || out->dwSize != sizeof(DS3DLISTENER)) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(Mixer::Get().Lock());
        *out = params;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE SetAllParameters(LPCDS3DLISTENER in, DWORD apply) override {
        if (!in || in->dwSize != sizeof(DS3DLISTENER) || apply > DS3D_DEFERRED) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(Mixer::Get().Lock());
        params = *in;
        return DS_OK;
    }

private:
    SoundBufferObject* owner;
    DS3DLISTENER params;
};

// One buffer with all its interfaces behind a single reference count. A secondary buffer registers
// its voice with the mixer by raw pointer, so the voice has to stay in place until the destructor
// takes it out. A primary buffer registers none and stands for the mixer's output format.
class SoundBufferObject final : public IDirectSoundBuffer {
public:
    // A primary buffer when `format` is null.
    SoundBufferObject(std::shared_ptr<DeviceCore> device, DWORD flags, const WAVEFORMATEX* format,
                      std::shared_ptr<std::vector<uint8_t>> data)
        : device(std::move(device)), primary(format == nullptr), notify(this), buffer3D(this), listener(this) {
        ++g_liveBuffers;
        // Called before the mixer lock is taken, since AddUser locks it itself when it opens the
        // output.
        Mixer::Get().AddUser();
        voice.flags = flags;
        if (!primary) {
            voice.format = *format;
            voice.data = std::move(data);
            voice.bytes = static_cast<DWORD>(voice.data->size());
            // The voice is filled in before it is registered, because the worker may look at it as
            // soon as it is in the list.
            std::lock_guard<std::mutex> guard(Mixer::Get().Lock());
            Mixer::Get().AddVoice(&voice);
        }
    }

    ~SoundBufferObject() {
        if (!primary) {
            // This scope must close before RemoveUser: the last user joins the worker, which may
            // need the lock the guard holds. Closing it also sets the collected events.
            MixGuard guard;
            // Releasing a buffer that still plays counts as a stop.
            if (voice.playing) Mixer::CollectStopEvents(voice, &guard.Events());
            Mixer::Get().RemoveVoice(&voice);
        }
        Mixer::Get().RemoveUser();
        --g_liveBuffers;
    }

    // A duplicate: same data, format, flags and parameters, its own cursor.
    SoundBufferObject* Duplicate() {
        std::shared_ptr<std::vector<uint8_t>> shared;
        WAVEFORMATEX format;
        LONG volume, pan;
        DWORD frequency;
        {
            // The values are copied out and the lock dropped, because the constructor below takes
            // the same non-recursive lock.
            std::lock_guard<std::mutex> guard(Mixer::Get().Lock());
            // The sample memory itself is shared, so data written through either buffer is heard
            // in both.
            shared = voice.data;
            format = voice.format;
            volume = voice.volume;
            pan = voice.pan;
            frequency = voice.frequency;
        }
        SoundBufferObject* copy = new (std::nothrow) SoundBufferObject(device, voice.flags, &format, shared);
        if (!copy) return nullptr;
        // The copy is stopped at frame 0 with no notifications; only volume, pan and frequency
        // remain to be carried over.
        std::lock_guard<std::mutex> guard(Mixer::Get().Lock());
        copy->voice.volume = volume;
        copy->voice.pan = pan;
        copy->voice.frequency = frequency;
        return copy;
    }

    bool IsPrimary() const { return primary; }
    const std::shared_ptr<DeviceCore>& Device() const { return device; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return DSERR_INVALIDPARAM;
        *object = nullptr;
        // Each interface is offered only when the creation flags and the kind of buffer allow it;
        // a notify interface, for instance, needs DSBCAPS_CTRLPOSITIONNOTIFY on a secondary
        // buffer.
        if (iid == IID_IDirectSoundBuffer) {
            *object = static_cast<IDirectSoundBuffer*>(this);
        } else if (iid == IID_IDirectSoundNotify && !primary && (voice.flags & DSBCAPS_CTRLPOSITIONNOTIFY)) {
            *object = static_cast<IDirectSoundNotify*>(&notify);
        } else if (iid == IID_IDirectSound3DBuffer && !primary && (voice.flags & DSBCAPS_CTRL3D)) {
            *object = static_cast<IDirectSound3DBuffer*>(&buffer3D);
        } else if (iid == IID_IDirectSound3DListener && primary && (voice.flags & DSBCAPS_CTRL3D) &&
                   !Fault(PLATFORM_AUDIO_FAIL_LISTENER)) {
            *object = static_cast<IDirectSound3DListener*>(&listener);
        } else {
            return E_NOINTERFACE;
        }
        // The same count is raised whichever interface was handed out.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        // Kept in a local because the member no longer exists after the delete.
        ULONG left = --refs;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetCaps(LPDSBCAPS caps) override {
        if (!caps || caps->dwSize != sizeof(DSBCAPS) || Fault(PLATFORM_AUDIO_FAIL_GETCAPS)) return DSERR_INVALIDPARAM;
        // Flags and size are fixed at construction, so they are read without the lock. A primary
        // buffer reports 0 bytes.
        caps->dwFlags = voice.flags;
        caps->dwBufferBytes = voice.bytes;
        caps->dwUnlockTransferRate = 0;
        caps->dwPlayCpuOverhead = 0;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) override {
        if (primary) return DSERR_INVALIDCALL;
        // Catching up first brings the cursor to the present.
        MixGuard guard;
        // Always on a frame boundary. In a 1000-byte buffer with 4-byte frames, a play cursor at
        // 996 puts the write cursor at 0.
        DWORD play = voice.PlayCursorBytes();
        if (playCursor) *playCursor = play;
        // Software mixing reads one block at a time: writing is safe right after the cursor.
        if (writeCursor) *writeCursor = voice.bytes ? (play + voice.format.nBlockAlign) % voice.bytes : 0;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten) override {
        WAVEFORMATEX f;
        if (primary) {
            std::lock_guard<std::mutex> guard(Mixer::Get().Lock());
            // Clears the fields not filled in below, such as cbSize.
            std::memset(&f, 0, sizeof(f));
            Mixer::Get().GetPrimaryFormatLocked(&f.nChannels, &f.nSamplesPerSec, &f.wBitsPerSample);
            f.wFormatTag = WAVE_FORMAT_PCM;
            f.nBlockAlign = static_cast<WORD>(f.nChannels * f.wBitsPerSample / 8);
            f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
        } else {
            f = voice.format;
        }
        // Set before the size check, so a caller can pass a null format to learn how much to
        // allocate, and is told the size even when its buffer is too small.
        if (sizeWritten) *sizeWritten = sizeof(f);
        if (!format) return sizeWritten ? DS_OK : DSERR_INVALIDPARAM;
        if (sizeAllocated < sizeof(f)) return DSERR_INVALIDPARAM;
        *format = f;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE GetVolume(LPLONG volume) override {
        if (!volume) return DSERR_INVALIDPARAM;
        // Mixing does not alter volume, pan or frequency, so these getters need no catching up.
        std::lock_guard<std::mutex> guard(Mixer::Get().Lock());
        *volume = voice.volume;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPan(LPLONG pan) override {
        if (!pan) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(Mixer::Get().Lock());
        *pan = voice.pan;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFrequency(LPDWORD frequency) override {
        if (!frequency) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(Mixer::Get().Lock());
        *frequency = voice.frequency ? voice.frequency : voice.format.nSamplesPerSec;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE GetStatus(LPDWORD status) override {
        if (!status) return DSERR_INVALIDPARAM;
        // Without catching up, a one-shot buffer that has already run out would still be reported
        // as playing.
        MixGuard guard;
        *status = 0;
        if (voice.playing) *status = DSBSTATUS_PLAYING | (voice.looping ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE Lock(DWORD offset, DWORD bytes, LPVOID* ptr1, LPDWORD bytes1, LPVOID* ptr2,
                                   LPDWORD bytes2, DWORD flags) override {
        if (primary) return DSERR_PRIOLEVELNEEDED;
        if (!ptr1 || !bytes1) return DSERR_INVALIDPARAM;
        MixGuard guard;
        // The same write cursor that GetCurrentPosition reports; the offset passed in is ignored.
        if (flags & DSBLOCK_FROMWRITECURSOR) offset = (voice.PlayCursorBytes() + voice.format.nBlockAlign) % voice.bytes;
        if (flags & DSBLOCK_ENTIREBUFFER) bytes = voice.bytes;
        // Checked after the flags have replaced offset and size, so it applies to the final
        // values.
        if (offset >= voice.bytes || bytes == 0 || bytes > voice.bytes) return DSERR_INVALIDPARAM;
        if (Fault(PLATFORM_AUDIO_FAIL_LOCK)) return DSERR_INVALIDCALL;
        uint8_t* base = voice.data->data();
        // A range past the end is split in two. In 1000 bytes, 300 bytes from offset 900 give 100
        // at the end and 200 from the start.
        DWORD first = voice.bytes - offset < bytes ? voice.bytes - offset : bytes;
        *ptr1 = base + offset;
        *bytes1 = first;
        if (ptr2) *ptr2 = first < bytes ? base : nullptr;
        // A caller that passes no second pointer gets only the part up to the end of the buffer.
        if (bytes2) *bytes2 = ptr2 ? bytes - first : 0;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE Play(DWORD reserved, DWORD /*priority*/, DWORD flags) override {
        if (primary) return DS_OK;  // the mixer always runs
        if (reserved != 0) return DSERR_INVALIDPARAM;
        // Time already past is mixed before the voice starts; otherwise the next pass would play
        // it from an earlier moment.
        MixGuard guard;
        // The position is left alone, so a stopped buffer resumes where it was. On a playing
        // buffer only the looping choice changes.
        voice.playing = true;
        voice.looping = (flags & DSBPLAY_LOOPING) != 0;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD newPosition) override {
        if (primary) return DSERR_INVALIDCALL;
        MixGuard guard;
        if (newPosition >= voice.bytes) return DSERR_INVALIDPARAM;
        // Rounded down to a whole frame: with 4-byte frames, byte 10 becomes frame 2, byte 8. The
        // fraction is cleared.
        voice.position = static_cast<uint64_t>(newPosition / voice.format.nBlockAlign) << 32;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX format) override {
        if (!primary) return DSERR_INVALIDCALL;
        // Read from the shared core, so a level set after this buffer was created counts too.
        if (device->level.load() < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
        if (!ValidPcm(format) || Fault(PLATFORM_AUDIO_FAIL_SET_FORMAT)) return DSERR_BADFORMAT;
        // Frames due until now are mixed at the old rate before the switch.
        MixGuard guard;
        Mixer::Get().SetPrimaryFormatLocked(*format);
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE SetVolume(LONG volume) override {
        if (!(voice.flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        // The guard mixes what is due with the old volume, so the change takes effect at the
        // present time. Pan and frequency work the same way.
        MixGuard guard;
        voice.volume = volume;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE SetPan(LONG pan) override {
        if (!(voice.flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
        MixGuard guard;
        voice.pan = pan;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFrequency(DWORD frequency) override {
        if (!(voice.flags & DSBCAPS_CTRLFREQUENCY) || primary) return DSERR_CONTROLUNAVAIL;
        // DSBFREQUENCY_ORIGINAL is let through outside the range; stored as 0, it makes the mixer
        // use the format's own rate.
        if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
            return DSERR_INVALIDPARAM;
        MixGuard guard;
        voice.frequency = frequency;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE Stop() override {
        if (primary) return DS_OK;
        MixGuard guard;
        // If the voice ran out while the guard caught up, MixVoice has already collected its stop
        // events and cleared playing, so they are not sent twice.
        if (voice.playing) Mixer::CollectStopEvents(voice, &guard.Events());
        // The position is kept for a later Play.
        voice.playing = false;
        voice.looping = false;
        return DS_OK;
    }
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) override {
        if (primary) return DSERR_INVALIDCALL;
        // Lock hands out pointers into the sample data itself, so nothing is copied back here; the
        // call only checks its arguments.
        std::lock_guard<std::mutex> guard(Mixer::Get().Lock());
        uint8_t* base = voice.data->data();
        uint8_t* p1 = static_cast<uint8_t*>(ptr1);
        if (!p1 || p1 < base || p1 + bytes1 > base + voice.bytes) return DSERR_INVALIDPARAM;
        // A second part can only come from a wrapped range, so it has to begin at the start of the
        // buffer.
        if (ptr2 && (static_cast<uint8_t*>(ptr2) != base || bytes2 > voice.bytes)) return DSERR_INVALIDPARAM;
        return DS_OK;
    }

    // Notification positions, set while the buffer is stopped.
    HRESULT SetNotifications(DWORD count, LPCDSBPOSITIONNOTIFY positions) {
        if (count > 0 && !positions) return DSERR_INVALIDPARAM;
        MixGuard guard;
        // Tested after catching up, so a buffer that has just run out counts as stopped.
        if (voice.playing) return DSERR_INVALIDCALL;
        // Every entry is checked before the list is replaced, so a refused call leaves the earlier
        // positions in force.
        for (DWORD i = 0; i < count; ++i)
            if (positions[i].dwOffset != DSBPN_OFFSETSTOP && positions[i].dwOffset >= voice.bytes)
                return DSERR_INVALIDPARAM;
        if (Fault(PLATFORM_AUDIO_FAIL_NOTIFY)) return DSERR_INVALIDPARAM;
        // Replaces the whole list; a count of 0 clears it.
        voice.notifications.assign(positions, positions + count);
        return DS_OK;
    }

private:
    // Starts at 1, the reference that belongs to the creator.
    std::atomic<ULONG> refs{1};
    std::shared_ptr<DeviceCore> device;
    bool primary;
    Voice voice;
    NotifyObject notify;
    Buffer3DObject buffer3D;
    ListenerObject listener;
};

// The forwarding methods are defined here because they need the complete buffer class.
HRESULT NotifyObject::QueryInterface(REFIID iid, void** object) { return owner->QueryInterface(iid, object); }
ULONG NotifyObject::AddRef() { return owner->AddRef(); }
ULONG NotifyObject::Release() { return owner->Release(); }
HRESULT NotifyObject::SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions) {
    return owner->SetNotifications(count, positions);
}
HRESULT Buffer3DObject::QueryInterface(REFIID iid, void** object) { return owner->QueryInterface(iid, object); }
ULONG Buffer3DObject::AddRef() { return owner->AddRef(); }
ULONG Buffer3DObject::Release() { return owner->Release(); }
HRESULT ListenerObject::QueryInterface(REFIID iid, void** object) { return owner->QueryInterface(iid, object); }
ULONG ListenerObject::AddRef() { return owner->AddRef(); }
ULONG ListenerObject::Release() { return owner->Release(); }

// Creates buffers and holds the cooperative level. Buffers refer to the core and not to this
// object, so it can be released before them.
class DirectSoundObject final : public IDirectSound8 {
public:
    DirectSoundObject() : core(std::make_shared<DeviceCore>()) {
        ++g_liveDevices;
        // The device is a mixer user in its own right, so the thread and output run even before a
        // buffer exists.
        Mixer::Get().AddUser();
    }
    ~DirectSoundObject() {
        Mixer::Get().RemoveUser();
        --g_liveDevices;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --refs;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer,
                                                LPUNKNOWN outer) override {
        if (!buffer) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (!desc || (desc->dwSize != sizeof(DSBUFFERDESC) && desc->dwSize != kDescSize32) || outer)
            return DSERR_INVALIDPARAM;
        // The level is 0 until SetCooperativeLevel succeeds, and no buffer can be made before
        // that.
        if (core->level.load() == 0) return DSERR_PRIOLEVELNEEDED;
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            // A primary buffer has no data of its own; its format is set later through SetFormat.
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
            if (Fault(PLATFORM_AUDIO_FAIL_PRIMARY)) return DSERR_ALLOCATED;
            SoundBufferObject* primary = new (std::nothrow) SoundBufferObject(core, desc->dwFlags, nullptr, nullptr);
            if (!primary) return DSERR_OUTOFMEMORY;
            *buffer = primary;
            return DS_OK;
        }
        const WAVEFORMATEX* f = desc->lpwfxFormat;
        if (!ValidPcm(f) || desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        bool is3D = (desc->dwFlags & DSBCAPS_CTRL3D) != 0;
        // A 3D buffer must be mono and cannot also have pan control.
        if (is3D && (f->nChannels != 1 || (desc->dwFlags & DSBCAPS_CTRLPAN))) return DSERR_INVALIDPARAM;
        if (!is3D && desc->guid3DAlgorithm != DS3DALG_DEFAULT) return DSERR_INVALIDPARAM;
        if (is3D && desc->guid3DAlgorithm == DS3DALG_HRTF_FULL && Fault(PLATFORM_AUDIO_FAIL_HRTF))
            return DSERR_CONTROLUNAVAIL;
        if (Fault(PLATFORM_AUDIO_FAIL_SECONDARY)) return DSERR_OUTOFMEMORY;
        std::shared_ptr<std::vector<uint8_t>> data;
        // make_shared reports lack of memory by throwing, which must not cross the COM call. For
        // 8-bit samples silence is 0x80, since Fetch subtracts 128.
        try {
            // New buffers hold silence.
            data = std::make_shared<std::vector<uint8_t>>(desc->dwBufferBytes, f->wBitsPerSample == 8 ? 0x80 : 0);
        } catch (const std::bad_alloc&) {
            return DSERR_OUTOFMEMORY;
        }
        SoundBufferObject* made = new (std::nothrow) SoundBufferObject(core, desc->dwFlags, f, std::move(data));
        if (!made) return DSERR_OUTOFMEMORY;
        *buffer = made;
        return DS_OK;
    }

    HRESULT STDMETHODCALLTYPE DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original,
                                                   LPDIRECTSOUNDBUFFER* duplicate) override {
        if (!duplicate) return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        // The cast assumes a buffer created by this implementation; null stays null and is refused
        // next.
        SoundBufferObject* source = static_cast<SoundBufferObject*>(original);
        if (!source || source->IsPrimary()) return DSERR_INVALIDCALL;
        if (Fault(PLATFORM_AUDIO_FAIL_DUPLICATE)) return DSERR_OUTOFMEMORY;
        SoundBufferObject* copy = source->Duplicate();
        if (!copy) return DSERR_OUTOFMEMORY;
        *duplicate = copy;
        return DS_OK;
    }

    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND, DWORD level) override {
        if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY || Fault(PLATFORM_AUDIO_FAIL_COOPERATIVE))
            return DSERR_INVALIDPARAM;
        // Buffers share the core, so those already created see the new level too.
        core->level.store(level);
        return DS_OK;
    }

private:
    std::atomic<ULONG> refs{1};
    std::shared_ptr<DeviceCore> core;
};

}  // namespace

HRESULT WINAPI DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* directSound, LPUNKNOWN outer) {
    // The result pointer is checked and cleared before anything else can fail, so a failed call
    // leaves it null.
    if (!directSound) return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (outer) return DSERR_INVALIDPARAM;
    if (device && *device != DS3DALG_DEFAULT) return DSERR_NODRIVER;  // only the default device exists
    if (Fault(PLATFORM_AUDIO_FAIL_CREATE_DEVICE)) return DSERR_NODRIVER;
    DirectSoundObject* made = new (std::nothrow) DirectSoundObject;
    if (!made) return DSERR_OUTOFMEMORY;
    *directSound = made;
    return DS_OK;
}

// --- test control ----------------------------------------------------------------

void PlatformTestingSetAudioCapture(BOOL enabled) { Mixer::Get().SetCapture(enabled != FALSE); }

// Catches up first, so the capture reaches the present clock time before it is read.
DWORD PlatformTestingReadAudioCapture(DWORD firstFrame, SHORT* dest, DWORD maxFrames) {
    return Mixer::Get().ReadCapture(firstFrame, dest, maxFrames);
}

void PlatformTestingClearAudioCapture(void) { Mixer::Get().ClearCapture(); }

DWORD PlatformTestingAudioMixRate(void) {
    // Takes the lock without mixing, so asking for the rate does not move the voices.
    std::lock_guard<std::mutex> guard(Mixer::Get().Lock());
    return Mixer::Get().RateLocked();
}

void PlatformTestingGetPrimaryFormat(WORD* channels, DWORD* rate, WORD* bits) {
    std::lock_guard<std::mutex> guard(Mixer::Get().Lock());
    Mixer::Get().GetPrimaryFormatLocked(channels, rate, bits);
}

LONG PlatformTestingLiveSoundDevices(void) { return g_liveDevices.load(); }

LONG PlatformTestingLiveSoundBuffers(void) { return g_liveBuffers.load(); }

void PlatformTestingFailAudio(int fault, DWORD count) {
    // Sets the pending count instead of adding to it, so 0 cancels the fault. Unknown kinds are
    // ignored, which keeps the index inside the array.
    if (fault >= 0 && fault < PLATFORM_AUDIO_FAULT_COUNT) g_faults[fault].store(count);
}

void PlatformTestingResetAudioFaults(void) {
    // Drops refusals that were requested but not used, so they do not carry over to later calls.
    for (auto& f : g_faults) f.store(0);
}
