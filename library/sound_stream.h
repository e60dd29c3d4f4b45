// The interfaces through which a streaming sound buffer gets its PCM while it
// plays. The application implements both: a factory per sound, a stream per
// playing instance.
#ifndef ZARKEL_LIBRARY_SOUND_STREAM_H
#define ZARKEL_LIBRARY_SOUND_STREAM_H

#include "library/types.h"

class SoundStream {
public:
    virtual ~SoundStream() {}
    // Called by the implementation's own factory.
    virtual void Attach(const void* data, uint32 size, int soundFormat) = 0;
    // Writes exactly `length` bytes of PCM in the source's format into dest,
    // continuing where the previous Fill ended. `position` is the ring offset
    // being filled, for information. Called on the buffer's refill thread.
    virtual void Fill(void* dest, uint32 position, uint32 length) = 0;
};

class SoundStreamFactory {
public:
    SoundStreamFactory() {}
    virtual ~SoundStreamFactory() {}
    // A new stream positioned at the sound's start (null when none can be made).
    virtual SoundStream* CreateStream() = 0;
    // Deletes the stream and nulls the pointer.
    virtual void DestroyStream(SoundStream*& stream) = 0;
};

#endif
