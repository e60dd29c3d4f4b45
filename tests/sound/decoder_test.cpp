/*
 * Checks the format code converter and the WAV and Ogg Vorbis decoders against bytes whose right
 * result is known beforehand. Most inputs are built in memory from a sine, then cut, patched or
 * re-encoded; the rest are fixture files and installed theme sounds. A decoder is used in a fixed
 * order: Attach with the file bytes and a format code, then GetLength, Decode and Rewind. Failures
 * surface as Error objects, which ExpectError compares in full. Output buffers are often prefilled
 * with 0xAA so that a byte the decoder failed to write shows up.
 */
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "library/error.h"
#include "library/sound_decoder.h"
#include "sound/sound_fixtures.h"
#include "tools/common/ogg_writer.h"
#include "tools/common/wav_writer.h"

using namespace sound_test;

namespace {

// --- format codes ------------------------------------------------------------

TEST(SoundFormatConverter, MapsEveryCodeBothWays) {
    const int rates[8] = {48000, 44100, 32000, 24000, 22050, 16000, 11025, 8000};
    // A code packs three choices: the rate index times 4, plus 2 for 8 bits, plus 1 for mono. For
    // example, 22050 stereo 16-bit is 4 * 4 = 16, and 8000 mono 8-bit is 7 * 4 + 2 + 1 = 31. The
    // order of the rates table is therefore part of the format.
    for (int code = 0; code < 32; ++code) {
        SCOPED_TRACE(code);
        int rate = rates[code / 4];
        int bits = (code & 2) ? 8 : 16;
        int channels = (code & 1) ? 1 : 2;
        EXPECT_EQ(SoundFormatConverter::GetSample(code), rate);
        EXPECT_EQ(SoundFormatConverter::GetBit(code), bits);
        EXPECT_EQ(SoundFormatConverter::GetChannel(code), channels);
        EXPECT_EQ(SoundFormatConverter::GetBytePerSample(code), channels * bits / 8);
        EXPECT_EQ(SoundFormatConverter::Convert2Format(rate, channels, bits), code);
    }
    EXPECT_EQ(SoundFormatConverter::Convert2Format(22050, 2, 16), 16);
    EXPECT_EQ(SoundFormatConverter::Convert2Format(8000, 1, 8), 31);
}

// Runs f and demands an Error with exactly this message, file and number. The number is compared
// too, so two throws that share a message are still told apart, as with the two CheckFormat()
// failures. An exception of another type is not caught here and fails the calling test.
template <typename F>
void ExpectError(F f, const char* message, int line) {
    try {
        f();
        ADD_FAILURE() << "no Error for " << message;
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), message);
        EXPECT_STREQ(e.File(), "sound_decoder");
        EXPECT_EQ(e.Line(), line);
    }
}

TEST(SoundFormatConverter, RefusesUnknownCodesWithTheirMessages) {
    // -1 and 32 lie just outside the valid range of 0 to 31; the other two are the extremes of
    // int.
    for (int code : {-1, 32, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(code);
        ExpectError([&] { SoundFormatConverter::GetBytePerSample(code); },
                    "SoundFormatConverter::GetBytePerSample() unknown format", 312);
        ExpectError([&] { SoundFormatConverter::GetSample(code); }, "SoundFormatConverter::GetSample() unknown format",
                    360);
        ExpectError([&] { SoundFormatConverter::GetBit(code); }, "SoundFormatConverter::GetBit() unknown format", 402);
        ExpectError([&] { SoundFormatConverter::GetChannel(code); }, "SoundFormatConverter::GetChannel() unknown format",
                    444);
    }
    // Each row spoils one value of a usable format, such as a third channel or a rate one above
    // 44100, so a refusal can be traced to that value.
    struct { int rate, channels, bits; } bad[] = {{96000, 2, 16}, {44100, 3, 16}, {44100, 0, 16}, {44100, 2, 24},
                                                  {44101, 2, 16}, {0, 1, 8}};
    for (auto& b : bad) {
        ExpectError([&] { SoundFormatConverter::Convert2Format(b.rate, b.channels, b.bits); },
                    "SoundFormatConverter::Convert2Format() unknown format", 507);
    }
}

// --- WAV -------------------------------------------------------------------

std::vector<uint8_t> SmallWav(size_t frames = 100, int channels = 2, int rate = 44100) {
    // With the defaults this gives 100 frames * 2 channels * 2 bytes = 400 data bytes behind a
    // 44-byte header, 444 in total. The offsets patched by the helpers below rely on that header
    // layout.
    return WriteWav16(Sine(440, 0.5, rate, channels, frames).data(), frames, channels, rate);
}

// Stores x with its low byte first, as RIFF sizes are kept: 18 becomes 12 00 00 00 in hex. The
// vector must already reach at + 4.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

// The fmt size sits at offset 16 and its 16-byte body ends at 36. Two zero bytes put there match
// the new size of 18 and move the data tag to 38, so the chunk structure stays readable but is no
// longer the plain 44-byte header.
std::vector<uint8_t> WithFmt18() {
    std::vector<uint8_t> w = SmallWav();
    Put32(w, 16, 18);
    w.insert(w.begin() + 36, {0, 0});
    return w;
}

// The inserted chunk is 12 bytes long, an 8-byte head and 4 bytes of content, so the data tag
// moves from 36 to 48.
std::vector<uint8_t> WithListBeforeData() {
    std::vector<uint8_t> w = SmallWav();
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    w.insert(w.begin() + 36, list.begin(), list.end());
    return w;
}

std::vector<uint8_t> WithByte(size_t at, uint8_t value) {
    std::vector<uint8_t> w = SmallWav();
    w[at] = value;
    return w;
}

std::vector<uint8_t> Truncated(size_t size) {
    std::vector<uint8_t> w = SmallWav();
    w.resize(size);
    return w;
}

// One row of the header table. make is a plain function pointer, so the lambdas in the table must
// not capture anything. The name also becomes the test name, so names must stay distinct after
// their spaces turn into underscores.
struct WavCase {
    const char* name;
    std::vector<uint8_t> (*make)();
    bool accepted;
    uint32_t length;  // when accepted
};

// For accepted files the length is the smaller of the size the header claims and the bytes that
// follow the header. A file cut to 294 bytes still claims 400 but yields 250, one cut to 44 yields
// 0, and 30 extra bytes at the end leave the length at 400.
const WavCase kWavCases[] = {
    {"canonical", [] { return SmallWav(); }, true, 400},
    {"fmt chunk of 18 bytes", WithFmt18, false, 0},
    {"LIST chunk before data", WithListBeforeData, false, 0},
    {"not RIFF", [] { return WithByte(0, 'X'); }, false, 0},
    {"not WAVE", [] { return WithByte(8, 'X'); }, false, 0},
    {"not fmt", [] { return WithByte(12, 'X'); }, false, 0},
    {"fmt size 15", [] { return WithByte(16, 15); }, false, 0},
    {"not data", [] { return WithByte(36, 'X'); }, false, 0},
    {"empty file", [] { return std::vector<uint8_t>(); }, false, 0},
    {"cut inside the header", [] { return Truncated(43); }, false, 0},
    {"cut inside the fmt chunk", [] { return Truncated(20); }, false, 0},
    {"header only", [] { return Truncated(44); }, true, 0},
    {"data size beyond the file", [] { return Truncated(44 + 250); }, true, 250},
    {"bytes after the data chunk", [] {
         // The added bytes are nonzero, so the silence check in the test would catch them being
         // played after the 400 real ones.
         std::vector<uint8_t> w = SmallWav();
         w.insert(w.end(), 30, 0xEE);
         return w;
     }, true, 400},
};

class WavHeader : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavHeader, AcceptsOnlyThePlainLayout) {
    const WavCase& c = GetParam();
    std::vector<uint8_t> file = c.make();
    SoundWAVDecoder decoder;
    if (!c.accepted) {
        // 70 marks the refusal of a file held in memory; the same message from a stream carries
        // 81.
        ExpectError([&] { decoder.Attach(file.data(), static_cast<uint32_t>(file.size()), 4); }, "CheckFormat()", 70);
        return;
    }
    decoder.Attach(file.data(), static_cast<uint32_t>(file.size()), 4);
    EXPECT_EQ(decoder.GetLength(), c.length);
    // The position counts from the start of the file, header included, so a fresh decoder stands
    // at 44 and not at 0.
    EXPECT_EQ(decoder.GetPosition(), 44u);
    // Everything asked for is written: the data, then silence past the file.
    std::vector<uint8_t> out(c.length + 16, 0xAA);
    decoder.Decode(out.data(), 0, static_cast<uint32_t>(out.size()));
    EXPECT_EQ(0, std::memcmp(out.data(), file.data() + 44, c.length));
    for (size_t i = c.length; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, WavHeader, ::testing::ValuesIn(kWavCases),
                         [](const ::testing::TestParamInfo<WavCase>& info) {
                             std::string n;
                             // Test names may hold just letters, digits and underscores, so "fmt
                             // size 15" becomes fmt_size_15.
                             for (const char* p = info.param.name; *p; ++p) n += isalnum(*p) ? *p : '_';
                             return n;
                         });

TEST(SoundWAVDecoder, DecodesInPiecesAtTheGivenOffset) {
    std::vector<uint8_t> file = SmallWav(100, 1, 22050);  // mono 22050 attached as 44100 stereo: not compared
    SoundWAVDecoder decoder;
    decoder.Attach(file.data(), static_cast<uint32_t>(file.size()), 4);
    ASSERT_EQ(decoder.GetLength(), 200u);
    std::vector<uint8_t> out(8 + 200, 0xAA);
    // The second argument is an offset into the output buffer, not into the sound. These two calls
    // fill bytes 8 to 127 and 128 to 207, while the source position carries on from one call to
    // the next.
    decoder.Decode(out.data(), 8, 120);
    decoder.Decode(out.data(), 8 + 120, 80);
    EXPECT_EQ(decoder.GetPosition(), 44u + 200u);
    // The 8 bytes in front of the offset must keep their fill.
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8), std::vector<uint8_t>(8, 0xAA));
    EXPECT_EQ(0, std::memcmp(out.data() + 8, file.data() + 44, 200));
    decoder.Rewind();
    EXPECT_EQ(decoder.GetPosition(), 44u);
}

TEST(SoundWAVDecoder, EightBitSilencePastTheEndIsTheMidpoint) {
    std::vector<uint8_t> pcm(10, 0x10);
    std::vector<uint8_t> file = WriteWav8(pcm.data(), 10, 1, 8000);
    SoundWAVDecoder decoder;
    // Code 31 is 8000 mono 8-bit. Samples of 8 bits are unsigned, so silence is 0x80; zeros would
    // be a full negative swing.
    decoder.Attach(file.data(), static_cast<uint32_t>(file.size()), 31);
    std::vector<uint8_t> out(14, 0);
    decoder.Decode(out.data(), 0, 14);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 10), pcm);
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 10, out.end()), std::vector<uint8_t>(4, 0x80));
}

TEST(SoundWAVDecoder, SecondAttachChecksTheNewFileFromItsStart) {
    std::vector<uint8_t> first = SmallWav(50);
    // The second file differs in length, channels and rate, so a size or position kept from the
    // first would show. 70 mono frames of 2 bytes give the 140 expected below, and code 25 is 6 *
    // 4 + 1, 11025 mono 16-bit.
    std::vector<uint8_t> second = SmallWav(70, 1, 11025);
    SoundWAVDecoder decoder;
    decoder.Attach(first.data(), static_cast<uint32_t>(first.size()), 4);
    decoder.Attach(second.data(), static_cast<uint32_t>(second.size()), 25);
    EXPECT_EQ(decoder.GetLength(), 140u);
    std::vector<uint8_t> out(140);
    decoder.Decode(out.data(), 0, 140);
    EXPECT_EQ(0, std::memcmp(out.data(), second.data() + 44, 140));
}

TEST(SoundWAVDecoder, FilesOfAnotherWriterDecodeByteForByte) {
    struct { const char* name; int code; } files[] = {{"sox_sine_22050_mono.wav", 17},
                                                      {"sox_chirp_44100_stereo.wav", 4},
                                                      {"sox_square_8000_mono_u8.wav", 31}};
    for (auto& f : files) {
        SCOPED_TRACE(f.name);
        std::vector<uint8_t> file = ReadFileBytes(FixturePath(f.name));
        ASSERT_GT(file.size(), 44u);
        SoundWAVDecoder decoder;
        decoder.Attach(file.data(), static_cast<uint32_t>(file.size()), f.code);
        // This holds for fixtures with a 44-byte header and nothing after their data; one with
        // extra chunks would fail here.
        ASSERT_EQ(decoder.GetLength(), file.size() - 44);
        std::vector<uint8_t> out(decoder.GetLength());
        decoder.Decode(out.data(), 0, decoder.GetLength());
        EXPECT_EQ(out, std::vector<uint8_t>(file.begin() + 44, file.end()));
    }
}

// A Stream over a byte vector that counts Release calls instead of deleting itself, so it can live
// on the stack. The counter belongs to the test and must outlive the stream.
class ByteStream : public Stream {
public:
    explicit ByteStream(std::vector<uint8_t> bytes, int* released) : bytes(std::move(bytes)), released(released) {}
    void Release() override { ++*released; }
    int Read(void* dest, uint32 n) override {
        // Near the end the read is short, and at the end it returns 0. Since at does not pass the
        // size, the subtraction cannot wrap around.
        size_t take = std::min<size_t>(n, bytes.size() - at);
        std::memcpy(dest, bytes.data() + at, take);
        at += take;
        return static_cast<int>(take);
    }

private:
    std::vector<uint8_t> bytes;
    size_t at = 0;
    int* released;
};

TEST(SoundWAVDecoder, StreamAttachChecksTheHeaderAndReleasesTheStream) {
    std::vector<uint8_t> file = SmallWav(25);
    int released = 0;
    {
        // Declared before the decoder, so it is destroyed after it and is still alive if the
        // decoder touches it while being destroyed. The count is read after the block, once both
        // are gone, and must be exactly 1.
        ByteStream stream(file, &released);
        SoundWAVDecoder decoder;
        decoder.Attach(&stream, 4);
        EXPECT_EQ(decoder.GetLength(), 100u);
        std::vector<uint8_t> out(100);
        decoder.Decode(out.data(), 0, 100);
        EXPECT_EQ(0, std::memcmp(out.data(), file.data() + 44, 100));
    }
    EXPECT_EQ(released, 1);
    for (auto bad : {WithFmt18(), Truncated(30)}) {
        ByteStream stream(bad, &released);
        SoundWAVDecoder decoder;
        ExpectError([&] { decoder.Attach(&stream, 4); }, "CheckFormat()", 81);
    }
}

// --- Ogg Vorbis ------------------------------------------------------------

// What libvorbisfile's own file reader and a plain ov_read loop give.
std::vector<uint8_t> ReferenceDecode(const std::string& path, long* rate, int* channels) {
    // An empty result means the file could not be opened or gave no samples; if it could not be
    // opened, rate and channels keep the caller's values.
    OggVorbis_File vf;
    std::vector<uint8_t> out;
    if (ov_fopen(path.c_str(), &vf) != 0) return out;
    vorbis_info* vi = ov_info(&vf, -1);
    *rate = vi->rate;
    *channels = vi->channels;
    char buffer[4096];
    int section = 0;
    for (;;) {
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. ov_read returns 0
        // at the end and a negative value on an error, and both stop the loop. It may give fewer
        // bytes than asked for, so just n bytes are appended.
        long n = ov_read(&vf, buffer, sizeof(buffer), 0, 2, 1, &section);
        if (n <= 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    // Also closes the file that ov_fopen opened. It frees what vi points to, which is why rate and
    // channels were copied out earlier.
    ov_clear(&vf);
    return out;
}

// The ASSERT macros return from this helper alone, so a caller goes on to its next file after a
// failure.
void ExpectDecodesLikeReference(const std::string& path, int code) {
    SCOPED_TRACE(path);
    long rate = 0;
    int channels = 0;
    std::vector<uint8_t> expected = ReferenceDecode(path, &rate, &channels);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(SoundFormatConverter::Convert2Format(static_cast<int>(rate), channels, 16), code);
    std::vector<uint8_t> file = ReadFileBytes(path);
    SoundOGGDecoder decoder;
    decoder.Attach(file.data(), static_cast<uint32_t>(file.size()), code);
    ASSERT_EQ(decoder.GetLength(), expected.size());
    std::vector<uint8_t> out(decoder.GetLength());
    decoder.Decode(out.data(), 0, decoder.GetLength());
    EXPECT_EQ(out, expected);
    // Unlike the WAV decoder, the position counts decoded bytes from 0. Reading exactly to the end
    // leaves it at the length; it does not wrap until more is asked for.
    EXPECT_EQ(decoder.GetPosition(), decoder.GetLength());
}

TEST(SoundOGGDecoder, IndependentFilesDecodeLikeAPlainReadLoop) {
    ExpectDecodesLikeReference(FixturePath("oggenc_sine_44100_mono.ogg"), 5);
    ExpectDecodesLikeReference(FixturePath("oggenc_32000_stereo.ogg"), 8);
    struct { const char* name; int code; } theme[] = {
        {"bell.oga", 4}, {"suspend-error.oga", 5}, {"audio-channel-front-left.oga", 1},
        {"alarm-clock-elapsed.oga", 0}, {"service-login.oga", 16}, {"phone-outgoing-busy.oga", 29}};
    // The two fixture files above are checked even where the theme is absent. Just bell.oga is
    // probed, so a theme lacking one of the other sounds fails instead of skipping.
    if (ReadFileBytes(FreedesktopPath("bell.oga")).empty()) GTEST_SKIP() << "sound-theme-freedesktop not installed";
    for (auto& t : theme) ExpectDecodesLikeReference(FreedesktopPath(t.name), t.code);
}

TEST(SoundOGGDecoder, RefusesFilesWhoseFormatDiffersFromTheCode) {
    std::vector<int16_t> pcm = Sine(440, 0.5, 44100, 1, 4410);
    std::vector<uint8_t> mono44 = EncodeOggVorbis(pcm.data(), 4410, 1, 44100);
    {
        SoundOGGDecoder decoder;
        decoder.Attach(mono44.data(), static_cast<uint32_t>(mono44.size()), 5);
        EXPECT_EQ(decoder.GetLength(), 4410u * 2);
    }
    // The file is code 5, 44100 mono 16-bit. Code 4 differs in channels, 7 in bits, 1 in rate, and
    // 6 in both bits and channels. Vorbis data counts as 16-bit, so an 8-bit code is refused even
    // when rate and channels agree.
    for (int code : {4, 7, 1, 6}) {
        SCOPED_TRACE(code);
        SoundOGGDecoder decoder;
        ExpectError([&] { decoder.Attach(mono44.data(), static_cast<uint32_t>(mono44.size()), code); },
                    "SoundOGGDecoder::Attach() format mismatch (auto-conversion not supported yet)", 224);
    }
    std::vector<int16_t> pcm96 = Sine(440, 0.5, 96000, 2, 9600);
    std::vector<uint8_t> stereo96 = EncodeOggVorbis(pcm96.data(), 9600, 2, 96000);
    SoundOGGDecoder decoder;
    // No code exists for 96000, so the conversion itself throws before any comparison with the
    // given code can report a mismatch.
    ExpectError([&] { decoder.Attach(stereo96.data(), static_cast<uint32_t>(stereo96.size()), 0); },
                "SoundFormatConverter::Convert2Format() unknown format", 507);
}

TEST(SoundOGGDecoder, ALongerRequestWrapsToTheStart) {
    std::vector<int16_t> pcm = Sine(1000, 0.5, 22050, 2, 3000);
    std::vector<uint8_t> file = EncodeOggVorbis(pcm.data(), 3000, 2, 22050);
    SoundOGGDecoder decoder;
    decoder.Attach(file.data(), static_cast<uint32_t>(file.size()), 16);
    uint32_t length = decoder.GetLength();
    ASSERT_EQ(length, 3000u * 4);
    // Room for two full passes of 12000 bytes and 100 more. The second pass must equal the first,
    // and the last 100 bytes must equal the beginning, so wrapping neither drops nor repeats
    // samples.
    std::vector<uint8_t> out(2 * length + 100);
    decoder.Decode(out.data(), 0, static_cast<uint32_t>(out.size()));
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + length, out.begin() + length));
    EXPECT_TRUE(std::equal(out.begin() + 2 * length, out.end(), out.begin()));
    decoder.Rewind();
    EXPECT_EQ(decoder.GetPosition(), 0u);
}

TEST(SoundOGGDecoder, RefusesWhatIsNotOgg) {
    std::vector<uint8_t> junk(500, 0x42);
    std::vector<uint8_t> wav = SmallWav();
    // A valid WAV is refused just like junk, and so is a null pointer with size 0 below.
    for (auto* bytes : {&junk, &wav}) {
        SoundOGGDecoder decoder;
        ExpectError([&] { decoder.Attach(bytes->data(), static_cast<uint32_t>(bytes->size()), 4); },
                    "SoundOGGDecoder::Attach() invalid ogg file", 214);
    }
    SoundOGGDecoder decoder;
    ExpectError([&] { decoder.Attach(nullptr, 0, 4); }, "SoundOGGDecoder::Attach() invalid ogg file", 214);
}

// Damaged or empty streams must end a request, never loop on it.
TEST(SoundOGGDecoder, DamagedAndEmptyStreamsEndTheRequest) {
    std::vector<int16_t> pcm = Sine(700, 0.5, 44100, 2, 20000);
    std::vector<uint8_t> file = EncodeOggVorbis(pcm.data(), 20000, 2, 44100);
    std::vector<std::vector<uint8_t>> damaged;
    damaged.push_back(std::vector<uint8_t>(file.begin(), file.begin() + file.size() / 2));
    std::vector<uint8_t> flipped = file;
    // Changes one byte in every 97 from the first third onward, which leaves the opening part of
    // the file intact so that Attach has a chance to accept it.
    for (size_t i = flipped.size() / 3; i < flipped.size(); i += 97) flipped[i] ^= 0x5A;
    damaged.push_back(flipped);
    damaged.push_back(EncodeOggVorbis(pcm.data(), 0, 2, 44100));  // no samples at all
    // Claims samples but gives none; seeking it to the start then breaks libogg.
    damaged.push_back(ReadFileBytes(FixturePath("damaged_no_samples.ogg")));
    for (size_t k = 0; k < damaged.size(); ++k) {
        SCOPED_TRACE(k);
        SoundOGGDecoder decoder;
        try {
            decoder.Attach(damaged[k].data(), static_cast<uint32_t>(damaged[k].size()), 4);
        } catch (const Error&) {
            continue;  // refusing is fine too
        }
        // The undamaged sound is 20000 * 4 = 80000 bytes, so this request forces several returns
        // to the start. The content is not compared; what counts is that the calls return, also
        // after Rewind has seeked in a broken stream.
        std::vector<uint8_t> out(300000, 0xAA);
        decoder.Decode(out.data(), 0, static_cast<uint32_t>(out.size()));
        decoder.Rewind();
        decoder.Decode(out.data(), 0, 4096);
    }
    SoundOGGDecoder never;
    std::vector<uint8_t> out(64, 0xAA);
    // With nothing attached the request is still filled, with zeros in place of the 0xAA bytes.
    never.Decode(out.data(), 0, 64);  // nothing attached
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0));
    EXPECT_EQ(never.GetLength(), 0u);
}

}  // namespace
