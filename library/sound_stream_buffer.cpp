/*
 * Plays long sounds through a small DirectSound ring that is rewritten while it plays. The source
 * makes each instance its own ring buffer and its own stream from the shared factory. The instance
 * fills the whole ring in its constructor, then a thread waits for DirectSound's position events
 * and refills one segment per wake-up. Buffer, stream and events are used by that thread, so it is
 * joined before any of them is given up.
 */
#include "library/sound_stream_buffer.h"

#include <cstring>

#include "library/error.h"
#include "library/sound_decoder.h"

// The streaming buffer's one message is reported as coming from "sound".
static const chr kErrorFile[] = "sound";
static const chr kMsgNotification[] = "Cannot set sound notification position\n";

// --- StreamSoundSource -----------------------------------------------------------

StreamSoundSource::StreamSoundSource(IDirectSound8* device, IDirectSoundBuffer* master, uint32 size,
                                     int soundFormat, SoundStreamFactory* factory)
    : device(device), master(master), size(size), format(soundFormat), factory(factory) {}

// Instances give their streams back to this factory, so every instance must be destroyed before
// its source.
StreamSoundSource::~StreamSoundSource() {
    delete factory;
    master->Release();
}

SoundBuffer* StreamSoundSource::CreateInstance() {
    DSBCAPS caps;
    std::memset(&caps, 0, sizeof(caps));
    caps.dwSize = sizeof(DSBCAPS);
    if (FAILED(master->GetCaps(&caps))) return nullptr;

    // The channel count is the format's, as for the master.
    WAVEFORMATEX wfx;
    std::memset(&wfx, 0, sizeof(wfx));
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = static_cast<WORD>(SoundFormatConverter::GetChannel(format));
    wfx.nSamplesPerSec = static_cast<DWORD>(SoundFormatConverter::GetSample(format));
    wfx.wBitsPerSample = static_cast<WORD>(SoundFormatConverter::GetBit(format));
    // Block align is the bytes of one sample across all channels: 16 bits and 2 channels give 4,
    // and at 44100 samples per second 176400 bytes per second.
    wfx.nBlockAlign = static_cast<WORD>(wfx.wBitsPerSample / 8 * wfx.nChannels);
    wfx.nAvgBytesPerSec = wfx.nBlockAlign * wfx.nSamplesPerSec;
    DSBUFFERDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = caps.dwFlags;
    desc.dwBufferBytes = size;
    desc.lpwfxFormat = &wfx;

    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(device->CreateSoundBuffer(&desc, &buffer, nullptr)) || !buffer) return nullptr;
    // Made after the buffer, so a refused buffer leaves no stream to give back. Without a stream
    // the buffer has no owner yet and is released here.
    SoundStream* stream = factory->CreateStream();
    if (!stream) {
        buffer->Release();
        return nullptr;
    }
    return new StreamingSoundBuffer(device, buffer, size, factory, stream);
}

// --- StreamingSoundBuffer --------------------------------------------------------

StreamingSoundBuffer::StreamingSoundBuffer(IDirectSound8* device, IDirectSoundBuffer* buffer, uint32 ringBytes,
                                           SoundStreamFactory* factory, SoundStream* stream)
    : SoundBuffer(device, buffer), factory(factory), stream(stream), lockPointer(nullptr), lockLength(0),
      notifyEvent(nullptr), thread(nullptr), stopEvent(nullptr), threadId(0), ringSize(ringBytes),
      segmentSize(ringBytes / kSegments), writePosition(0) {
    IDirectSoundNotify* notify = nullptr;
    if (FAILED(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)))) notify = nullptr;
    notifyEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    stopEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);

    // The first pass plays the stream's own start, not what the new buffer held.
    for (uint32 k = 0; k < kSegments; ++k) RefillSegment();

    // Started only after the initial fill, so RefillSegment never runs on two threads at once.
    // When all 16 refills succeed, the write position is back at 0, ready for the first
    // notification.
    thread = CreateThread(nullptr, 0, RefillMain, this, 0, &threadId);

    DSBPOSITIONNOTIFY positions[kSegments];
    for (uint32 k = 0; k < kSegments; ++k) {
        // The last byte of each segment: a ring of 64000 bytes has segments of 4000 and positions
        // 3999, 7999 and so on up to 63999.
        positions[k].dwOffset = k * segmentSize + segmentSize - 1;
        positions[k].hEventNotify = notifyEvent;
    }
    bool set = notify && segmentSize > 0 && SUCCEEDED(notify->SetNotificationPositions(kSegments, positions));
    if (notify) notify->Release();
    if (!set) {
        // The destructor will not run: end the thread and give everything back
        // before the base part releases the buffer.
        StopThread();
        // The parameter hides the member of the same name; this passes the member, which
        // DestroyStream is to null.
        if (stream) factory->DestroyStream(this->stream);
        ZK_THROW(kMsgNotification, 471);
    }
}

StreamingSoundBuffer::~StreamingSoundBuffer() {
    StopThread();
    if (stream) factory->DestroyStream(stream);
}

// A refill in progress is allowed to finish. The events are closed only after the join, because
// the thread waits on them; the nulled handles make a repeated call do nothing.
void StreamingSoundBuffer::StopThread() {
    if (stopEvent) SetEvent(stopEvent);
    if (thread) {
        DWORD code = 0;
        if (GetExitCodeThread(thread, &code) && code == STILL_ACTIVE) WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }
    if (notifyEvent) CloseHandle(notifyEvent);
    if (stopEvent) CloseHandle(stopEvent);
    notifyEvent = nullptr;
    stopEvent = nullptr;
}

DWORD WINAPI StreamingSoundBuffer::RefillMain(LPVOID self) {
    StreamingSoundBuffer* buffer = static_cast<StreamingSoundBuffer*>(self);
    // The stop event comes first, so a stop is never starved by notifications.
    HANDLE events[2] = {buffer->stopEvent, buffer->notifyEvent};
    for (;;) {
        DWORD result = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (result == WAIT_OBJECT_0) return 0;
        if (result == WAIT_OBJECT_0 + 1) buffer->RefillSegment();
    }
}

int StreamingSoundBuffer::RefillSegment() {
    void* pointer = nullptr;
    DWORD length = 0;
    if (segmentSize == 0 ||
        FAILED(buffer->Lock(writePosition, segmentSize, &pointer, &length, nullptr, nullptr, 0)) || !pointer)
        return -13;
    lockPointer = pointer;
    lockLength = length;
    stream->Fill(pointer, writePosition, length);
    buffer->Unlock(pointer, length, nullptr, 0);
    // Moves by the length actually locked and wraps at the end: with a ring of 64000, 60000 + 4000
    // becomes 0. A refused lock returns earlier, so the same segment is tried next time.
    writePosition = (writePosition + length) % ringSize;
    lockPointer = nullptr;
    lockLength = 0;
    return 0;
}
