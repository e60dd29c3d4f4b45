// Streaming sound: a source that holds a stream factory, and instances that
// play a 3-second ring of 16 segments refilled from their own stream.
//
// Each StreamingSoundBuffer runs a refill thread for its whole life. DirectSound
// sets the notification event when the play cursor passes the last byte of a
// segment; the thread then rewrites the segment at the write position, which
// trails the cursor, so each segment is heard one ring pass (3 s) after it was
// written. The ring is filled from the stream before the first play.
#ifndef ZARKEL_LIBRARY_SOUND_STREAM_BUFFER_H
#define ZARKEL_LIBRARY_SOUND_STREAM_BUFFER_H

#include "library/sound.h"
#include "library/sound_stream.h"

class StreamSoundSource : public SoundSource {
public:
    // Takes over the reference to `master` (the pattern of each instance's
    // ring) and the factory.
    StreamSoundSource(IDirectSound8* device, IDirectSoundBuffer* master, uint32 size, int soundFormat,
                      SoundStreamFactory* factory);
    // Deletes the factory, then releases the master.
    ~StreamSoundSource() override;

    // A ring like the master's with a stream of its own; null when DirectSound
    // refuses the buffer or the factory gives no stream. Raises Error "Cannot
    // set sound notification position\n" (file "sound") when the notification
    // positions are refused.
    SoundBuffer* CreateInstance() override;

    uint32 Size() const { return size; }
    SoundStreamFactory* Factory() const { return factory; }

private:
    IDirectSound8* device;
    IDirectSoundBuffer* master;
    uint32 size;
    int format;
    SoundStreamFactory* factory;
};

class StreamingSoundBuffer : public SoundBuffer {
public:
    static const uint32 kSegments = 16;

    // Takes over `buffer` and `stream` (given back to `factory`, which stays
    // borrowed). Fills the ring, starts the refill thread and sets the 16
    // notification positions (k x segment + segment - 1).
    StreamingSoundBuffer(IDirectSound8* device, IDirectSoundBuffer* buffer, uint32 ringBytes,
                         SoundStreamFactory* factory, SoundStream* stream);
    // Ends and joins the refill thread before the stream is given back.
    ~StreamingSoundBuffer() override;

    uint32 RingSize() const { return ringSize; }
    uint32 SegmentSize() const { return segmentSize; }

private:
    static DWORD WINAPI RefillMain(LPVOID self);
    // Refills the segment at the write position: 0, or -13 when the lock is
    // refused (nothing moves).
    int RefillSegment();
    void StopThread();

    SoundStreamFactory* factory;
    SoundStream* stream;
    void* lockPointer;
    uint32 lockLength;
    HANDLE notifyEvent;
    HANDLE thread;
    HANDLE stopEvent;
    DWORD threadId;
    uint32 ringSize;
    uint32 segmentSize;
    uint32 writePosition;
};

#endif
