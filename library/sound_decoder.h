// Sound decoders: a whole WAV or Ogg Vorbis file held in memory turned into raw
// PCM for a sound buffer, and the library's sound format codes.
//
// Neither decoder converts: the file must already be in the format the caller
// asks for. Format code = rate index x 4, + 2 for 8-bit samples, + 1 for mono;
// rate indices 0..7 are 48000, 44100, 32000, 24000, 22050, 16000, 11025 and
// 8000 Hz. 16-bit PCM is signed little-endian, 8-bit PCM unsigned.
#ifndef ZARKEL_LIBRARY_SOUND_DECODER_H
#define ZARKEL_LIBRARY_SOUND_DECODER_H

#include <vorbis/vorbisfile.h>

#include "library/types.h"

// The format code tables. Every function raises Error "SoundFormatConverter::
// <name>() unknown format" (file "sound_decoder") for a code outside 0..31.
class SoundFormatConverter {
public:
    static const int kFormatCount = 32;

    // Bytes per sample frame: channels x bits / 8 (4, 2, 2 or 1).
    static int GetBytePerSample(int code);
    // Sample rate in Hz.
    static int GetSample(int code);
    // 8 or 16.
    static int GetBit(int code);
    // 1 or 2.
    static int GetChannel(int code);
    // The code of exactly this rate, channel count (1, 2) and bits (8, 16);
    // anything else raises "SoundFormatConverter::Convert2Format() unknown format".
    static int Convert2Format(int rate, int channels, int bits);
};

// The library's abstract byte stream. Nothing in this system implements it.
class Stream {
public:
    virtual ~Stream() {}
    virtual void Release() = 0;
    // Reads up to `bytes` bytes; returns how many were read.
    virtual int Read(void* dest, uint32 bytes) = 0;
};

class SoundDecoder {
public:
    virtual ~SoundDecoder() {}
    // Decodes from a byte stream.
    virtual void Attach(Stream* stream, int soundFormat) = 0;
    // Decodes from a whole file in memory; the caller keeps `data` alive and
    // frees it. Raises Error when the file is refused.
    virtual void Attach(const void* data, uint32 size, int soundFormat) = 0;
    // Back to the first sample.
    virtual void Rewind() = 0;
    // How far decoding has gone.
    virtual uint32 GetPosition() = 0;
    // The whole sound's PCM size in bytes.
    virtual uint32 GetLength() = 0;
    // Writes the next `bytes` bytes of PCM.
    virtual void Decode(void* dest, int offset, uint32 bytes) = 0;
};

// RIFF/WAVE PCM in the plain 44-byte layout ("RIFF", "WAVE", a 16-byte "fmt "
// chunk, then "data"); any other layout raises Error "CheckFormat()". The
// format fields are not compared with the requested code.
class SoundWAVDecoder : public SoundDecoder {
public:
    static const uint32 kHeaderBytes = 44;

    SoundWAVDecoder();
    ~SoundWAVDecoder() override;
    SoundWAVDecoder(const SoundWAVDecoder&) = delete;
    SoundWAVDecoder& operator=(const SoundWAVDecoder&) = delete;

    void Attach(Stream* stream, int soundFormat) override;
    // The length is the header's data size, lowered to the bytes that follow
    // the header when the file is shorter than it claims.
    void Attach(const void* data, uint32 size, int soundFormat) override;
    void Rewind() override;
    // Byte offset in the file, the header included.
    uint32 GetPosition() override;
    uint32 GetLength() override;
    // Copies from the read position to dest + offset; bytes past the end of
    // the file are written as silence.
    void Decode(void* dest, int offset, uint32 bytes) override;

private:
    bool CheckFormat();
    // Reads `bytes` header bytes at the read position; false past the end.
    bool ReadHeader(void* dest, uint32 bytes);
    uint32 SilenceByte() const;

    uint32 riffId, riffSize, waveId, fmtId, fmtSize;
    uint32 formatTagAndChannels, sampleRate, byteRate, blockAlignAndBits;
    uint32 dataId, dataSize;
    const uint8* data;      // not owned
    uint32 size;            // bytes at data
    Stream* stream;         // released by the destructor
    const uint8* scratch;   // the header block while a stream's header is checked
    int format;
    uint32 length;
    uint32 readPosition;
    uint32 dataStart;
};

// Ogg Vorbis through vorbisfile, read from memory by this class's own
// callbacks. The file's rate and channels must give the requested code with
// 16-bit samples. Output: interleaved signed 16-bit little-endian samples.
class SoundOGGDecoder : public SoundDecoder {
public:
    SoundOGGDecoder();
    ~SoundOGGDecoder() override;
    // vorbisfile keeps a pointer to the memory source inside this object.
    SoundOGGDecoder(const SoundOGGDecoder&) = delete;
    SoundOGGDecoder& operator=(const SoundOGGDecoder&) = delete;

    // Does nothing: the Ogg decoder reads from memory only.
    void Attach(Stream* stream, int soundFormat) override;
    // Raises "SoundOGGDecoder::Attach() invalid ogg file", the converter's
    // error for a rate or channel count without a code, or "SoundOGGDecoder::
    // Attach() format mismatch (auto-conversion not supported yet)".
    void Attach(const void* data, uint32 size, int soundFormat) override;
    void Rewind() override;
    uint32 GetPosition() override;
    uint32 GetLength() override;
    // Writes from dest (the offset is not used); a request longer than the
    // sound wraps to its start. A read error, or a stream with no samples,
    // ends the request early with the rest written as silence.
    void Decode(void* dest, int offset, uint32 bytes) override;

    struct MemorySource {
        const uint8* base;
        uint32 position;
        uint32 size;
    };

private:
    void Close();

    int foundFormat;
    int askedFormat;
    int bytesPerSample;
    vorbis_info* info;  // null while nothing is open
    bool samplesSinceSeek;  // decoded anything since the open or the last seek to 0
    OggVorbis_File vf;
    MemorySource source;
};

#endif
