/*
 * Plays decoded sounds from an archive block that the factory holds and all its streams share. The
 * streams keep only the pointer, so the factory must outlive them.
 */
#include "game/data/sound_file_stream.h"

#include <cstring>
#include <memory>

#include "library/resource_manager.h"
#include "library/sound_decoder.h"

SoundFileStream::SoundFileStream(SoundDecoder* decoder) : decoder(decoder), position(0), data(nullptr), size(0) {}

SoundFileStream::~SoundFileStream() { delete decoder; }

void SoundFileStream::Attach(const void* block, uint32 bytes, int soundFormat) {
    data = block;
    size = bytes;
    position = 0;
    decoder->Attach(block, bytes, soundFormat);
}

void SoundFileStream::Fill(void* dest, uint32, uint32 length) {
    uint32 total = decoder->GetLength();
    // Added in 64 bits so that the sum cannot wrap.
    if (static_cast<uint64>(position) + length <= total) {
        decoder->Decode(dest, 0, length);
        position += length;
        return;
    }
    // At the end the rest is silence and the sound restarts with the next call: total 1000,
    // position 900 and length 400 give 100 decoded bytes and 300 zeros.
    uint32 n = position < total ? total - position : 0;
    if (n > 0) decoder->Decode(dest, 0, n);
    std::memset(static_cast<uint8*>(dest) + n, 0, length - n);
    position = 0;
    decoder->Rewind();
}

SoundWAVStream::SoundWAVStream() : SoundFileStream(new SoundWAVDecoder()) {}

SoundOGGStream::SoundOGGStream() : SoundFileStream(new SoundOGGDecoder()) {}

SoundFileStreamFactory::SoundFileStreamFactory(const chr* path, int soundFormat)
    : resourceManager(g_resourceManager), data(nullptr), size(0), soundFormat(soundFormat), openStreams(0) {
    resourceManager->Acquire(path, &data, &size);
}

SoundFileStreamFactory::~SoundFileStreamFactory() {
    if (data != nullptr) resourceManager->Unacquire(data);
}

SoundStream* SoundFileStreamFactory::CreateStream() {
    // The holder frees the stream if Attach throws, and the stream is counted only afterwards.
    std::unique_ptr<SoundFileStream> stream(MakeStream());
    stream->Attach(data, size, soundFormat);
    ++openStreams;
    return stream.release();
}

void SoundFileStreamFactory::DestroyStream(SoundStream*& stream) {
    if (stream == nullptr) return;
    delete stream;
    // Clearing the caller's pointer makes a repeated call harmless to the count.
    stream = nullptr;
    --openStreams;
}
