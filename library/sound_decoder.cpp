/*
 * Turns WAV and Ogg Vorbis files into raw PCM and maps sound format codes to rate, bits and
 * channels. Attach checks a file and leaves the decoder at its first sample; Decode then writes
 * successive blocks, and Rewind on a file in memory starts again. The WAV decoder copies bytes
 * from behind a 44-byte header and pads with silence after the end, while the Ogg decoder has
 * vorbisfile read through four memory callbacks and wraps to the start. Memory given to Attach is
 * used in place, so it must outlive the decoding.
 */
#include "library/sound_decoder.h"

#include <climits>
#include <cstring>

#include "library/error.h"

static const chr kErrorFile[] = "sound_decoder";

// Messages of this file, each with the line the error box shows.
static const chr kMsgCheckFormat[] = "CheckFormat()";
static const chr kMsgInvalidOgg[] = "SoundOGGDecoder::Attach() invalid ogg file";
static const chr kMsgFormatMismatch[] = "SoundOGGDecoder::Attach() format mismatch (auto-conversion not supported yet)";
static const chr kMsgBytePerSample[] = "SoundFormatConverter::GetBytePerSample() unknown format";
static const chr kMsgSample[] = "SoundFormatConverter::GetSample() unknown format";
static const chr kMsgBit[] = "SoundFormatConverter::GetBit() unknown format";
static const chr kMsgChannel[] = "SoundFormatConverter::GetChannel() unknown format";
static const chr kMsgConvert[] = "SoundFormatConverter::Convert2Format() unknown format";

// The order is part of the format code: the index is code / 4, so moving an entry changes the
// meaning of existing codes.
static const int kRates[8] = {48000, 44100, 32000, 24000, 22050, 16000, 11025, 8000};

// The range check also keeps code / 4 inside kRates, as the highest code, 31, gives index 7.
static bool IsKnownFormat(int code) { return code >= 0 && code < SoundFormatConverter::kFormatCount; }

// --- SoundFormatConverter ----------------------------------------------------

int SoundFormatConverter::GetBytePerSample(int code) {
    if (!IsKnownFormat(code)) ZK_THROW(kMsgBytePerSample, 312);
    // Bit 0 selects mono and bit 1 selects 8-bit samples. Code 19 (binary 10011) has both, so its
    // frame is 1 * 8 / 8 = 1 byte; code 4 has neither and gives 4.
    int channels = (code & 1) ? 1 : 2;
    int bits = (code & 2) ? 8 : 16;
    return channels * bits / 8;
}

int SoundFormatConverter::GetSample(int code) {
    if (!IsKnownFormat(code)) ZK_THROW(kMsgSample, 360);
    return kRates[code / 4];
}

int SoundFormatConverter::GetBit(int code) {
    if (!IsKnownFormat(code)) ZK_THROW(kMsgBit, 402);
    return (code & 2) ? 8 : 16;
}

int SoundFormatConverter::GetChannel(int code) {
    if (!IsKnownFormat(code)) ZK_THROW(kMsgChannel, 444);
    return (code & 1) ? 1 : 2;
}

int SoundFormatConverter::Convert2Format(int rate, int channels, int bits) {
    if ((channels == 1 || channels == 2) && (bits == 8 || bits == 16)) {
        for (int index = 0; index < 8; ++index) {
            // 22050 Hz, mono, 8 bits is found at index 4 and gives 16 + 2 + 1 = 19. The rate must
            // match exactly; 22000 finds no entry and raises.
            if (kRates[index] == rate) return index * 4 + (bits == 8 ? 2 : 0) + (channels == 1 ? 1 : 0);
        }
    }
    ZK_THROW(kMsgConvert, 507);
}

// --- SoundWAVDecoder ---------------------------------------------------------

SoundWAVDecoder::SoundWAVDecoder()
    : riffId(0), riffSize(0), waveId(0), fmtId(0), fmtSize(0), formatTagAndChannels(0), sampleRate(0),
      byteRate(0), blockAlignAndBits(0), dataId(0), dataSize(0), data(nullptr), size(0), stream(nullptr),
      scratch(nullptr), format(0), length(0), readPosition(0), dataStart(0) {}

SoundWAVDecoder::~SoundWAVDecoder() {
    if (stream) stream->Release();
}

static uint32 ReadLE32(const uint8* p) {
    return static_cast<uint32>(p[0]) | (static_cast<uint32>(p[1]) << 8) | (static_cast<uint32>(p[2]) << 16) |
           (static_cast<uint32>(p[3]) << 24);
}

// Both the tag and the file bytes go through ReadLE32, so the comparison does not depend on the
// machine's byte order. The text must have four characters, hence the space in "fmt ".
static uint32 FourCC(const char* text) { return ReadLE32(reinterpret_cast<const uint8*>(text)); }

bool SoundWAVDecoder::ReadHeader(void* dest, uint32 bytes) {
    const uint8* from = scratch ? scratch : data;
    uint32 available = scratch ? kHeaderBytes : size;
    // The sum is made in 64 bits so that a large count cannot wrap and pass the test. A refused
    // read leaves the position where it was.
    if (!from || static_cast<uint64>(readPosition) + bytes > available) return false;
    std::memcpy(dest, from + readPosition, bytes);
    readPosition += bytes;
    return true;
}

bool SoundWAVDecoder::CheckFormat() {
    // Both Attach methods arrange for this to give position 0: one has just cleared dataStart, the
    // other has set scratch. The reads below then take 12 + 24 + 8 = 44 bytes, exactly
    // kHeaderBytes.
    Rewind();
    uint8 block[24];
    if (!ReadHeader(block, 12)) return false;
    riffId = ReadLE32(block);
    riffSize = ReadLE32(block + 4);
    waveId = ReadLE32(block + 8);
    if (riffId != FourCC("RIFF") || waveId != FourCC("WAVE")) return false;
    if (!ReadHeader(block, 24)) return false;
    fmtId = ReadLE32(block);
    fmtSize = ReadLE32(block + 4);
    // Two 16-bit fields share this word, the format tag in the low half and the channel count in
    // the high half; stereo PCM reads as 0x00020001. blockAlignAndBits is packed the same way.
    formatTagAndChannels = ReadLE32(block + 8);
    sampleRate = ReadLE32(block + 12);
    byteRate = ReadLE32(block + 16);
    blockAlignAndBits = ReadLE32(block + 20);
    // A longer chunk passes this test, but the next id is still read at byte 36, so the "data"
    // comparison below turns such a file away.
    if (fmtId != FourCC("fmt ") || fmtSize < 16) return false;
    if (!ReadHeader(block, 8)) return false;
    dataId = ReadLE32(block);
    dataSize = ReadLE32(block + 4);
    if (dataId != FourCC("data")) return false;
    length = dataSize;
    dataStart = readPosition;
    return true;
}

void SoundWAVDecoder::Attach(const void* fileData, uint32 fileSize, int soundFormat) {
    data = static_cast<const uint8*>(fileData);
    size = fileData ? fileSize : 0;
    format = soundFormat;
    readPosition = 0;
    dataStart = 0;  // a second file is checked from its own byte 0
    length = 0;
    if (!CheckFormat()) ZK_THROW(kMsgCheckFormat, 70);
    // A header claiming more data than the file holds plays what is there.
    if (length > size - dataStart) length = size - dataStart;
}

void SoundWAVDecoder::Attach(Stream* source, int /*soundFormat*/) {
    // Attaching the same stream again keeps it; releasing it here would leave the pointer about to
    // be read without its reference.
    if (stream && stream != source) stream->Release();
    stream = source;
    data = nullptr;
    size = 0;
    format = 0;
    readPosition = 0;
    dataStart = 0;
    length = 0;
    uint8 block[kHeaderBytes];
    int got = source ? source->Read(block, kHeaderBytes) : 0;
    if (got != static_cast<int>(kHeaderBytes)) ZK_THROW(kMsgCheckFormat, 81);
    // While scratch is set, ReadHeader and Rewind work on this block instead of data. It lives on
    // the stack, so the pointer is cleared before the function can leave.
    scratch = block;
    bool ok = CheckFormat();
    scratch = nullptr;
    if (!ok) ZK_THROW(kMsgCheckFormat, 81);
}

void SoundWAVDecoder::Rewind() {
    // dataStart is 0 while the header is being checked and 44 afterwards, so a later rewind lands
    // on the first sample and not on the header.
    if (data) readPosition = dataStart;
    if (scratch) readPosition = 0;
}

uint32 SoundWAVDecoder::GetPosition() { return readPosition; }

uint32 SoundWAVDecoder::GetLength() { return length; }

uint32 SoundWAVDecoder::SilenceByte() const {
    // Unsigned 8-bit samples rest at the middle value, 128, and signed 16-bit samples at 0. The
    // choice follows the code given to Attach, not the file's header.
    return IsKnownFormat(format) && (format & 2) ? 0x80 : 0x00;
}

void SoundWAVDecoder::Decode(void* dest, int offset, uint32 bytes) {
    uint8* out = static_cast<uint8*>(dest) + offset;
    if (data) {
        uint64 end = static_cast<uint64>(dataStart) + length;
        uint32 copy = 0;
        // With dataStart 44 and length 1000 the end is 1044; a request for 500 bytes at position
        // 844 copies 200 and leaves 300 for silence.
        if (readPosition < end) copy = static_cast<uint32>(end - readPosition < bytes ? end - readPosition : bytes);
        if (copy) std::memcpy(out, data + readPosition, copy);
        if (copy < bytes) std::memset(out + copy, static_cast<int>(SilenceByte()), bytes - copy);
    } else if (stream) {
        uint32 done = 0;
        while (done < bytes) {
            // Read reports its count as an int, so no single request may be larger than an int can
            // hold.
            uint32 ask = bytes - done > static_cast<uint32>(INT_MAX) ? static_cast<uint32>(INT_MAX) : bytes - done;
            int got = stream->Read(out + done, ask);
            // A short read is not the end, so the loop keeps asking until the stream gives nothing
            // or reports an error.
            if (got <= 0) break;
            done += static_cast<uint32>(got);
        }
        if (done < bytes) std::memset(out + done, 0, bytes - done);
    }
    // The position moves by the full request, silence included, so it can pass the end; the test
    // against end then makes later calls write silence only.
    readPosition += bytes;
}

// --- SoundOGGDecoder ---------------------------------------------------------

namespace {

size_t MemoryRead(void* buffer, size_t itemSize, size_t count, void* opaque) {
    SoundOGGDecoder::MemorySource* src = static_cast<SoundOGGDecoder::MemorySource*>(opaque);
    // Lowering the count keeps itemSize * count within size_t, so the product below cannot
    // overflow.
    if (itemSize != 0 && count > SIZE_MAX / itemSize) count = SIZE_MAX / itemSize;
    uint64 n = static_cast<uint64>(itemSize) * count;
    uint64 left = src->position < src->size ? src->size - src->position : 0;
    // A read near the end is cut to what is left, and at the end it returns 0, which vorbisfile
    // takes as end of file.
    if (n > left) n = left;
    if (n) std::memcpy(buffer, src->base + src->position, static_cast<size_t>(n));
    src->position += static_cast<uint32>(n);
    return static_cast<size_t>(n);
}

// Keeps the position inside the file: a target before the start or past the
// end is clamped to it.
int MemorySeek(void* opaque, ogg_int64_t offset, int whence) {
    SoundOGGDecoder::MemorySource* src = static_cast<SoundOGGDecoder::MemorySource*>(opaque);
    int64 target;
    switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = static_cast<int64>(src->position) + offset; break;
    case SEEK_END: target = static_cast<int64>(src->size) + offset; break;
    default: return static_cast<int>(src->position);
    }
    if (target < 0) target = 0;
    if (target > static_cast<int64>(src->size)) target = src->size;
    src->position = static_cast<uint32>(target);
    return static_cast<int>(src->position);
}

// The caller owns the file's memory, so ov_clear has nothing to free through this callback.
int MemoryClose(void*) { return 0; }

// vorbisfile seeks to the end and asks for the position to learn the file's size, which it needs
// for the total length and for seeking.
long MemoryTell(void* opaque) { return static_cast<long>(static_cast<SoundOGGDecoder::MemorySource*>(opaque)->position); }

}  // namespace

SoundOGGDecoder::SoundOGGDecoder()
    : foundFormat(0), askedFormat(0), bytesPerSample(0), info(nullptr), samplesSinceSeek(false) {
    std::memset(&vf, 0, sizeof(vf));
    source.base = nullptr;
    source.position = 0;
    source.size = 0;
}

SoundOGGDecoder::~SoundOGGDecoder() { Close(); }

void SoundOGGDecoder::Close() {
    // info doubles as the open flag: ov_clear runs only on a vf that was opened, and a second
    // Close does nothing.
    if (info) {
        ov_clear(&vf);
        info = nullptr;
    }
}

void SoundOGGDecoder::Attach(Stream* /*stream*/, int /*soundFormat*/) {}

void SoundOGGDecoder::Attach(const void* data, uint32 size, int soundFormat) {
    // An earlier file is closed before source is overwritten, because the open vf still reads
    // through that same record.
    Close();
    source.base = static_cast<const uint8*>(data);
    source.position = 0;
    source.size = data ? size : 0;
    ov_callbacks callbacks;
    callbacks.read_func = MemoryRead;
    callbacks.seek_func = MemorySeek;
    callbacks.close_func = MemoryClose;
    callbacks.tell_func = MemoryTell;
    if (ov_open_callbacks(&source, &vf, nullptr, 0, callbacks) != 0) ZK_THROW(kMsgInvalidOgg, 214);
    info = ov_info(&vf, -1);
    samplesSinceSeek = false;
    if (!info) {
        // A file vorbisfile opened but cannot describe is no use to us.
        ov_clear(&vf);
        ZK_THROW(kMsgInvalidOgg, 214);
    }
    // The bit count is fixed at 16 because Decode asks ov_read for 2-byte samples. A rate such as
    // 96000 Hz, or more than two channels, has no code and raises here.
    int found = SoundFormatConverter::Convert2Format(static_cast<int>(info->rate), info->channels, 16);
    foundFormat = found;
    askedFormat = soundFormat;
    // info is already set when this raises, so the destructor or the next Attach still closes the
    // file.
    if (found != soundFormat) ZK_THROW(kMsgFormatMismatch, 224);
    bytesPerSample = SoundFormatConverter::GetBytePerSample(found);
}

void SoundOGGDecoder::Rewind() {
    if (info) ov_pcm_seek(&vf, 0);
    samplesSinceSeek = false;
}

uint32 SoundOGGDecoder::GetPosition() {
    if (!info) return 0;
    ogg_int64_t at = ov_pcm_tell(&vf);
    if (at < 0) return 0;
    // vorbisfile counts sample frames, the same for any channel count; 44100 frames of 16-bit
    // stereo become 176400 bytes. Results beyond 32 bits are held at the largest value instead of
    // wrapping.
    uint64 bytes = static_cast<uint64>(at) * static_cast<uint64>(bytesPerSample);
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32>(bytes);
}

uint32 SoundOGGDecoder::GetLength() {
    if (!info) return 0;
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    // vorbisfile reports errors as negative values, which would turn into huge sizes once cast to
    // unsigned.
    if (total < 0) return 0;
    uint64 bytes = static_cast<uint64>(total) * static_cast<uint64>(bytesPerSample);
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32>(bytes);
}

void SoundOGGDecoder::Decode(void* dest, int /*offset*/, uint32 bytes) {
    char* cursor = static_cast<char*>(dest);
    uint32 remaining = bytes;
    // Only whole frames are decoded: a request for 10 bytes of 16-bit stereo gets 8 from the file
    // and the last 2 as zeros.
    while (info && bytesPerSample > 0 && remaining >= static_cast<uint32>(bytesPerSample)) {
        int ask = remaining > static_cast<uint32>(INT_MAX) ? INT_MAX : static_cast<int>(remaining);
        int section = 0;
        // The arguments 0, 2, 1 ask for little-endian, 2-byte, signed samples. One call usually
        // returns far less than asked, so the loop moves the cursor on and calls again.
        long n = ov_read(&vf, cursor, ask, 0, 2, 1, &section);
        if (n > 0) {
            remaining -= static_cast<uint32>(n);
            cursor += n;
            samplesSinceSeek = true;
        } else if (n == 0) {
            // The end: wrap to the start, unless nothing came since the last
            // wrap (a stream without samples would never meet the request).
            if (!samplesSinceSeek || ov_pcm_seek(&vf, 0) != 0) break;
            // Cleared after the wrap so that a second end with no samples in between leaves the
            // loop instead of seeking for ever. OV_HOLE, a gap in the data, matches no branch and
            // is simply read past.
            samplesSinceSeek = false;
        } else if (n != OV_HOLE) {
            break;  // a damaged stream: the rest stays silent
        }
    }
    if (remaining) std::memset(cursor, 0, remaining);
}
