// Sound output on DirectSound 8: the device, loaded sounds (sources) and their
// playing instances (buffers).
//
// A StaticSoundSource holds a sound's whole PCM in one master buffer; each of
// its instances is a duplicate of the master, so many copies play at once
// without copying the data. A StreamSoundSource (sound_stream_buffer.h) makes
// instances that are refilled from a SoundStream while they play.
//
// Units: volumes are percent at the interface (SoundParameter::SetVolume) and
// hundredths of a decibel inside; frequencies in Hz; sizes in bytes.
// Threads: the main thread, except GetState and DestroyInstance, which the
// sound manager's worker also calls; DirectSound serialises its own objects.
// Nothing here raises, except a streaming instance's notification setup.
#ifndef ZARKEL_LIBRARY_SOUND_H
#define ZARKEL_LIBRARY_SOUND_H

#include "library/win32/win32_api.h"
#include <dsound.h>

#include "library/types.h"

class SoundStreamFactory;
class StreamSoundSource;

// Frequency, pan and volume of one instance, in DirectSound units; all 0 after
// construction (the buffer's own rate, centre, full volume).
class SoundParameter {
public:
    SoundParameter() : frequency(0), pan(0), volume(0) {}
    virtual ~SoundParameter() {}
    // Hz; 0 = the buffer's own rate.
    virtual void SetFrequency(int hz) { frequency = hz; }
    virtual void SetPan(int value) { pan = value; }
    // volume = (percent x 5 - 500) x 16 hundredths of a dB: 100 -> 0,
    // 99 -> -80, 50 -> -4000, 0 -> -8000. Above 100 gives positive values,
    // which DirectSound refuses when applied.
    virtual void SetVolume(int percent) { volume = (percent * 5 - 500) * 16; }
    virtual int GetFrequency() { return frequency; }
    virtual int GetPan() { return pan; }
    virtual int GetVolume() { return volume; }

private:
    int32 frequency;
    int32 pan;
    int32 volume;
};

// The 3D listener and 3D buffer of an instance made with 3D control. Takes
// over one reference to each interface.
class Sound3D {
public:
    // Reads both parameter blocks and sets the buffer head-relative.
    Sound3D(IDirectSound3DListener* listener, IDirectSound3DBuffer* buffer);
    virtual ~Sound3D();
    Sound3D(const Sound3D&) = delete;
    Sound3D& operator=(const Sound3D&) = delete;

    const DS3DLISTENER& ListenerParameters() const { return listenerParameters; }
    const DS3DBUFFER& BufferParameters() const { return bufferParameters; }

private:
    IDirectSound3DListener* listener;
    IDirectSound3DBuffer* buffer;
    DS3DLISTENER listenerParameters;
    DS3DBUFFER bufferParameters;
    [[maybe_unused]] int32 reserved0;  // kept 0
    [[maybe_unused]] int32 reserved1;
};

// One playing instance. State: 0 stopped, 1 playing, 2 paused.
class SoundBuffer {
public:
    // Takes over the reference to `buffer`; `device` is borrowed.
    SoundBuffer(IDirectSound8* device, IDirectSoundBuffer* buffer);
    virtual ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // DirectSound's result; the state becomes 1 whatever it is.
    virtual HRESULT Play(bool loop);
    // A playing buffer stops and rewinds (state 0); a finished or paused
    // buffer keeps its state.
    virtual void Stop();
    // A playing buffer stops where it is (state 2).
    virtual void Pause();
    // 1 while playing; a buffer not playing (finished or paused) is rewound
    // and reports 0.
    virtual int GetState();

    // The parameter object (null when the buffer's capabilities could not be
    // read); marks the buffer dirty.
    SoundParameter* GetParameter();
    // Sends volume, frequency, then pan to DirectSound (results ignored).
    void ApplyParameter();

    IDirectSoundBuffer* DirectSoundBuffer() const { return buffer; }
    Sound3D* Get3D() const { return sound3D; }
    bool IsDirty() const { return dirty; }

protected:
    IDirectSound8* device;
    IDirectSoundBuffer* buffer;
    int32 state;
    SoundParameter* parameter;
    Sound3D* sound3D;
    bool dirty;
};

class StaticSoundBuffer : public SoundBuffer {
public:
    StaticSoundBuffer(IDirectSound8* device, IDirectSoundBuffer* buffer) : SoundBuffer(device, buffer) {}
};

// A loaded sound; its destructor releases the master buffer.
class SoundSource {
public:
    virtual ~SoundSource() {}
    // A new playing instance, or null when DirectSound refuses it.
    virtual SoundBuffer* CreateInstance() = 0;
    // Deletes the instance when not null and nulls the pointer.
    virtual void DestroyInstance(SoundBuffer*& instance);
};

class StaticSoundSource : public SoundSource {
public:
    // Takes over the reference to `master`.
    StaticSoundSource(IDirectSound8* device, IDirectSoundBuffer* master, uint32 size, int soundFormat);
    ~StaticSoundSource() override;

    // Locks the whole master buffer for writing: the pointer and its length,
    // or null (length untouched) when the lock is refused.
    void* Lock(uint32* length);
    void Unlock();
    SoundBuffer* CreateInstance() override;

    uint32 Size() const { return size; }
    int Format() const { return format; }
    IDirectSoundBuffer* Master() const { return master; }

private:
    IDirectSound8* device;
    IDirectSoundBuffer* master;
    uint32 size;
    int format;
    void* lockPointer;
    uint32 lockLength;
};

class SoundDevice {
public:
    // Size that asks DescribeBuffer for a streaming ring of 16 segments of
    // 3/16 s each.
    static const uint32 kStreamRing = 0xFFFFFFFFu;
    static const uint32 kRingSegments = 16;

    SoundDevice();
    virtual ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Creates DirectSound, takes priority level and sets the primary format:
    // stereo at the code's rate and bits. 0; -19 when DirectSound cannot be
    // created; -4 when the level, the primary buffer or its format is refused.
    int Initialize(HWND window, int soundFormat);
    void Release();

    // Null when there is no device or DirectSound refuses the buffer.
    StaticSoundSource* CreateStaticSource(int soundFormat, uint32 bytes, bool is3D);
    // Takes the factory over (it is deleted when no source is made).
    StreamSoundSource* CreateStreamSource(int soundFormat, SoundStreamFactory* factory, bool is3D);

    // Fills both records (zeroed first) for a buffer of `size` bytes, or a
    // streaming ring for kStreamRing.
    static void DescribeBuffer(uint32 size, int soundFormat, bool is3D, WAVEFORMATEX* format, DSBUFFERDESC* desc);

    IDirectSound8* DirectSound() const { return directSound; }
    int PrimaryRate() const { return primaryRate; }
    int PrimaryBits() const { return primaryBits; }

private:
    IDirectSoundBuffer* CreateSourceBuffer(uint32 size, int soundFormat, bool is3D, DWORD extraFlags);

    IDirectSound8* directSound;
    int32 primaryRate;
    int32 primaryBits;
};

#endif
