/*
 * Opens DirectSound, puts PCM into master buffers and hands out playing instances of them.
 * SoundDevice has to be initialised first; its two Create methods go through CreateSourceBuffer
 * and DescribeBuffer to a master buffer, which the new source then owns. A static master is filled
 * between Lock and Unlock, after which CreateInstance makes duplicates that share its data. Play,
 * Pause, Stop and GetState share the state field and, except for Play, check it against
 * DirectSound's own status. Parameter changes wait in a SoundParameter until ApplyParameter sends
 * them.
 */
#include "library/sound.h"

#include <cstring>
#include <new>

#include "library/sound_decoder.h"
#include "library/sound_stream_buffer.h"

// --- Sound3D -----------------------------------------------------------------

Sound3D::Sound3D(IDirectSound3DListener* listener, IDirectSound3DBuffer* buffer)
    : listener(listener), buffer(buffer), reserved0(0), reserved1(0) {
    std::memset(&listenerParameters, 0, sizeof(listenerParameters));
    std::memset(&bufferParameters, 0, sizeof(bufferParameters));
    // DirectSound checks dwSize before it fills or reads either structure, so both sizes are set
    // before the first call.
    listenerParameters.dwSize = sizeof(DS3DLISTENER);
    bufferParameters.dwSize = sizeof(DS3DBUFFER);
    listener->GetAllParameters(&listenerParameters);
    // The current values are read first because SetAllParameters below writes the whole block
    // back; only the mode is meant to change.
    buffer->GetAllParameters(&bufferParameters);
    // Head-relative at the default position: the sound sits at the listener.
    bufferParameters.dwMode = DS3DMODE_HEADRELATIVE;
    // DS3D_IMMEDIATE applies the mode at once instead of waiting for a CommitDeferredSettings call
    // on the listener.
    buffer->SetAllParameters(&bufferParameters, DS3D_IMMEDIATE);
}

Sound3D::~Sound3D() {
    // These are the two references Make3D got from QueryInterface; the SoundBuffer's own reference
    // to its buffer is separate.
    buffer->Release();
    listener->Release();
}

// --- SoundBuffer ---------------------------------------------------------------

static bool CapsReadable(IDirectSoundBuffer* buffer, DSBCAPS* caps) {
    std::memset(caps, 0, sizeof(*caps));
    caps->dwSize = sizeof(DSBCAPS);
    // Only E_INVALIDARG counts as unreadable. The block is zeroed beforehand, so flags that were
    // not filled in read as no 3D control.
    return buffer->GetCaps(caps) != E_INVALIDARG;
}

// The 3D part of an instance: null unless every interface it needs is given.
static Sound3D* Make3D(IDirectSound8* device, IDirectSoundBuffer* buffer) {
    DSBCAPS caps;
    if (!CapsReadable(buffer, &caps) || !(caps.dwFlags & DSBCAPS_CTRL3D)) return nullptr;
    DSBUFFERDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(DSBUFFERDESC);
    // DirectSound hands out the listener interface only from a primary buffer made with 3D
    // control, so one is opened here just to query it.
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    IDirectSoundBuffer* primary = nullptr;
    if (FAILED(device->CreateSoundBuffer(&desc, &primary, nullptr)) || !primary) return nullptr;
    IDirectSound3DListener* listener = nullptr;
    if (FAILED(primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener))) ||
        !listener) {
        primary->Release();
        return nullptr;
    }
    IDirectSound3DBuffer* buffer3D = nullptr;
    HRESULT got = buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&buffer3D));
    // The listener holds a reference of its own, so the primary buffer can go now. Keeping the
    // result in got lets this one Release serve both success and failure.
    primary->Release();
    if (FAILED(got) || !buffer3D) {
        listener->Release();
        return nullptr;
    }
    return new Sound3D(listener, buffer3D);
}

SoundBuffer::SoundBuffer(IDirectSound8* device, IDirectSoundBuffer* buffer)
    : device(device), buffer(buffer), state(0), parameter(nullptr), sound3D(nullptr), dirty(false) {
    DSBCAPS caps;
    // parameter stays null when the capabilities cannot be read, which is why ApplyParameter tests
    // it.
    if (CapsReadable(buffer, &caps)) parameter = new SoundParameter;
    sound3D = Make3D(device, buffer);
}

SoundBuffer::~SoundBuffer() {
    // The 3D interfaces belong to the same DirectSound buffer, so they are given back before the
    // buffer's own reference.
    delete sound3D;
    delete parameter;
    if (buffer) buffer->Release();
}

HRESULT SoundBuffer::Play(bool loop) {
    // Playback starts from the current position, so a paused buffer goes on where it stopped
    // unless GetState has rewound it in between.
    HRESULT result = buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
    state = 1;
    return result;
}

static bool IsPlaying(IDirectSoundBuffer* buffer) {
    DWORD status = 0;
    // A failed status query counts as not playing, so Stop and Pause then do nothing and GetState
    // reports 0.
    if (FAILED(buffer->GetStatus(&status))) return false;
    return (status & DSBSTATUS_PLAYING) != 0;
}

void SoundBuffer::Stop() {
    if (state != 0 && IsPlaying(buffer)) {
        buffer->Stop();
        // DirectSound's Stop leaves the play position where it was; without this the next Play
        // would start in the middle.
        buffer->SetCurrentPosition(0);
        state = 0;
    }
}

void SoundBuffer::Pause() {
    if (IsPlaying(buffer)) {
        buffer->Stop();
        state = 2;
    }
}

int SoundBuffer::GetState() {
    if (!IsPlaying(buffer)) {
        // A one-shot sound that ran out still has state 1, and this is where it becomes 0. A
        // paused buffer takes the same path and loses its place.
        buffer->SetCurrentPosition(0);
        state = 0;
    }
    return state == 1 ? 1 : 0;
}

SoundParameter* SoundBuffer::GetParameter() {
    // Writes through the returned pointer cannot be seen here, so handing it out already counts as
    // a change.
    dirty = true;
    return parameter;
}

void SoundBuffer::ApplyParameter() {
    if (parameter) {
        buffer->SetVolume(parameter->GetVolume());
        // A frequency of 0 is DSBFREQUENCY_ORIGINAL, which brings back the rate the buffer was
        // created with.
        buffer->SetFrequency(static_cast<DWORD>(parameter->GetFrequency()));
        buffer->SetPan(parameter->GetPan());
    }
    dirty = false;
}

// --- sources -------------------------------------------------------------------

void SoundSource::DestroyInstance(SoundBuffer*& instance) {
    delete instance;
    instance = nullptr;
}

StaticSoundSource::StaticSoundSource(IDirectSound8* device, IDirectSoundBuffer* master, uint32 size,
                                     int soundFormat)
    : device(device), master(master), size(size), format(soundFormat), lockPointer(nullptr), lockLength(0) {}

StaticSoundSource::~StaticSoundSource() {
    // A non-null lockPointer means the master is still locked, and the lock has to end before the
    // buffer is released.
    if (lockPointer) Unlock();
    master->Release();
}

void* StaticSoundSource::Lock(uint32* length) {
    void* pointer = nullptr;
    DWORD bytes = 0;
    // Locking the full size from offset 0 cannot wrap round the end, so the second pointer and
    // length are not asked for.
    if (FAILED(master->Lock(0, size, &pointer, &bytes, nullptr, nullptr, 0)) || !pointer) return nullptr;
    // DirectSound wants the same pointer and length back in Unlock, so both are kept.
    lockPointer = pointer;
    lockLength = bytes;
    if (length) *length = bytes;
    return pointer;
}

void StaticSoundSource::Unlock() {
    if (!lockPointer) return;
    master->Unlock(lockPointer, lockLength, nullptr, 0);
    lockPointer = nullptr;
    lockLength = 0;
}

SoundBuffer* StaticSoundSource::CreateInstance() {
    IDirectSoundBuffer* duplicate = nullptr;
    // The duplicate shares the master's sample memory but has its own position, volume and pan.
    // Its reference passes to the new instance.
    if (FAILED(device->DuplicateSoundBuffer(master, &duplicate)) || !duplicate) return nullptr;
    return new StaticSoundBuffer(device, duplicate);
}

// --- SoundDevice ---------------------------------------------------------------

SoundDevice::SoundDevice() : directSound(nullptr), primaryRate(0), primaryBits(0) {}

SoundDevice::~SoundDevice() { Release(); }

int SoundDevice::Initialize(HWND window, int soundFormat) {
    // Calling this again first drops the earlier device, so its reference is not lost.
    Release();
    if (FAILED(DirectSoundCreate8(nullptr, &directSound, nullptr)) || !directSound) {
        directSound = nullptr;
        return -19;
    }
    // Priority level is needed for SetFormat on the primary buffer below.
    if (FAILED(directSound->SetCooperativeLevel(window, DSSCL_PRIORITY))) return -4;
    primaryRate = SoundFormatConverter::GetSample(soundFormat);
    primaryBits = SoundFormatConverter::GetBit(soundFormat);

    DSBUFFERDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    if (FAILED(directSound->CreateSoundBuffer(&desc, &primary, nullptr)) || !primary) return -4;

    // The output is always stereo, whatever the code's channel count.
    WAVEFORMATEX format;
    std::memset(&format, 0, sizeof(format));
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = static_cast<DWORD>(primaryRate);
    format.wBitsPerSample = static_cast<WORD>(primaryBits);
    // For 16 bits this is 16 / 8 * 2 = 4 bytes a frame, giving 176400 bytes a second at 44100 Hz.
    format.nBlockAlign = static_cast<WORD>(primaryBits / 8 * 2);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    HRESULT set = primary->SetFormat(&format);
    primary->Release();
    return FAILED(set) ? -4 : 0;
}

// Static sources keep the device pointer without a reference of their own, so their CreateInstance
// must not be called after this.
void SoundDevice::Release() {
    if (directSound) {
        directSound->Release();
        directSound = nullptr;
    }
}

void SoundDevice::DescribeBuffer(uint32 size, int soundFormat, bool is3D, WAVEFORMATEX* format,
                                 DSBUFFERDESC* desc) {
    std::memset(format, 0, sizeof(*format));
    std::memset(desc, 0, sizeof(*desc));
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = static_cast<WORD>(SoundFormatConverter::GetChannel(soundFormat));
    format->nSamplesPerSec = static_cast<DWORD>(SoundFormatConverter::GetSample(soundFormat));
    format->wBitsPerSample = static_cast<WORD>(SoundFormatConverter::GetBit(soundFormat));
    format->nBlockAlign = static_cast<WORD>(format->wBitsPerSample / 8 * format->nChannels);
    format->nAvgBytesPerSec = format->nBlockAlign * format->nSamplesPerSec;
    format->cbSize = 0;

    desc->dwSize = sizeof(DSBUFFERDESC);
    if (is3D) {
        desc->dwFlags = DSBCAPS_CTRL3D | DSBCAPS_LOCSOFTWARE;
        desc->guid3DAlgorithm = DS3DALG_HRTF_FULL;
    } else {
        // SetVolume, SetFrequency and SetPan in ApplyParameter depend on these three control
        // flags.
        desc->dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
        desc->guid3DAlgorithm = DS3DALG_DEFAULT;
    }
    // desc only points at format, so the caller must keep both records alive until the buffer is
    // created.
    desc->lpwfxFormat = format;
    if (size == kStreamRing) {
        // 16 segments of 3/16 s, each a whole number of sample frames.
        uint32 segment = format->nAvgBytesPerSec * 3 / kRingSegments;
        // At 22050 Hz, stereo, 16 bits, 88200 * 3 / 16 gives 16537; taking off the remainder 1
        // leaves 16536, or 4134 whole frames, and a ring of 264576 bytes. A segment ending inside
        // a frame would split a sample between two refills.
        segment -= segment % format->nBlockAlign;
        desc->dwBufferBytes = segment * kRingSegments;
    } else {
        desc->dwBufferBytes = size;
    }
}

IDirectSoundBuffer* SoundDevice::CreateSourceBuffer(uint32 size, int soundFormat, bool is3D, DWORD extraFlags) {
    if (!directSound) return nullptr;
    WAVEFORMATEX format;
    DSBUFFERDESC desc;
    DescribeBuffer(size, soundFormat, is3D, &format, &desc);
    desc.dwFlags |= extraFlags;
    IDirectSoundBuffer* buffer = nullptr;
    if (SUCCEEDED(directSound->CreateSoundBuffer(&desc, &buffer, nullptr)) && buffer) return buffer;
    if (!is3D) return nullptr;
    // The second try changes only the 3D algorithm, for systems that refuse the HRTF one; flags,
    // format and size stay the same.
    desc.guid3DAlgorithm = DS3DALG_NO_VIRTUALIZATION;
    buffer = nullptr;
    if (SUCCEEDED(directSound->CreateSoundBuffer(&desc, &buffer, nullptr)) && buffer) return buffer;
    return nullptr;
}

StaticSoundSource* SoundDevice::CreateStaticSource(int soundFormat, uint32 bytes, bool is3D) {
    IDirectSoundBuffer* master = CreateSourceBuffer(bytes, soundFormat, is3D, 0);
    if (!master) return nullptr;
    return new StaticSoundSource(directSound, master, bytes, soundFormat);
}

StreamSoundSource* SoundDevice::CreateStreamSource(int soundFormat, SoundStreamFactory* factory, bool is3D) {
    IDirectSoundBuffer* master = CreateSourceBuffer(kStreamRing, soundFormat, is3D,
                                                    DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2);
    if (!master) {
        delete factory;  // the source would have owned it
        return nullptr;
    }
    DSBCAPS caps;
    std::memset(&caps, 0, sizeof(caps));
    caps.dwSize = sizeof(DSBCAPS);
    // The size passed in was the kStreamRing marker, so the ring's real length is read back from
    // the buffer; 0 means it could not be read.
    uint32 size = SUCCEEDED(master->GetCaps(&caps)) ? caps.dwBufferBytes : 0;
    return new StreamSoundSource(directSound, master, size, soundFormat, factory);
}
