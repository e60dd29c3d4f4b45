// The game's streaming sounds: a factory per sound file (the whole file kept
// in memory from the archive) and one stream per playing instance, decoding
// from that copy. The WAV and Ogg Vorbis kinds differ only in their decoder.
// A stream's Fill runs on the refill thread of the buffer that owns it; the
// main thread does not touch the factory or its streams meanwhile.
#ifndef ZARKEL_GAME_DATA_SOUND_FILE_STREAM_H
#define ZARKEL_GAME_DATA_SOUND_FILE_STREAM_H

#include "library/sound_stream.h"
#include "library/types.h"

class ResourceManager;
class SoundDecoder;

// A stream over a file in memory; it loops, with up to one fill of silence
// between the end and the restart.
class SoundFileStream : public SoundStream {
public:
    ~SoundFileStream() override;
    // Keeps the block and attaches the decoder (whose Error reports a refused file).
    void Attach(const void* data, uint32 size, int soundFormat) override;
    // Exactly `length` bytes; `position` is not used (the stream keeps its own).
    void Fill(void* dest, uint32 position, uint32 length) override;

    uint32 Position() const { return position; }

protected:
    explicit SoundFileStream(SoundDecoder* decoder);

private:
    SoundDecoder* decoder;  // owned
    uint32 position;        // PCM bytes handed out since the last wrap
    const void* data;
    uint32 size;
};

class SoundWAVStream : public SoundFileStream {
public:
    SoundWAVStream();
};

class SoundOGGStream : public SoundFileStream {
public:
    SoundOGGStream();
};

// Holds the file's bytes for its streams. Every stream must be destroyed
// (DestroyStream) before the factory.
class SoundFileStreamFactory : public SoundStreamFactory {
public:
    // Gives the bytes back to the archive.
    ~SoundFileStreamFactory() override;
    SoundStream* CreateStream() override;
    // Deletes a stream (null is ignored) and nulls the pointer.
    void DestroyStream(SoundStream*& stream) override;

    int OpenStreams() const { return openStreams; }

protected:
    // Acquires the whole file from g_resourceManager (its Error when missing).
    SoundFileStreamFactory(const chr* path, int soundFormat);
    virtual SoundFileStream* MakeStream() = 0;

private:
    ResourceManager* resourceManager;
    void* data;
    uint32 size;
    int32 soundFormat;
    int32 openStreams;
};

class SoundWAVStreamFactory : public SoundFileStreamFactory {
public:
    SoundWAVStreamFactory(const chr* path, int soundFormat) : SoundFileStreamFactory(path, soundFormat) {}

protected:
    SoundFileStream* MakeStream() override { return new SoundWAVStream(); }
};

class SoundOGGStreamFactory : public SoundFileStreamFactory {
public:
    SoundOGGStreamFactory(const chr* path, int soundFormat) : SoundFileStreamFactory(path, soundFormat) {}

protected:
    SoundFileStream* MakeStream() override { return new SoundOGGStream(); }
};

#endif
