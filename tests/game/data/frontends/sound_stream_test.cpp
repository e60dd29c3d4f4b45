/*
 * Checks the streams that copy PCM from a WAV or Ogg file into a caller's buffer: how Fill pads
 * the end with silence and then starts over, that streams of one factory keep separate positions,
 * and when a bad or missing file throws. A factory creates the streams and counts the open ones,
 * and DestroyStream takes them back. The archive has to be installed before a factory is built,
 * because a missing file already fails in the constructor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/data/frontends/frontend_fixtures.h"
#include "game/data/sound_file_stream.h"
#include "library/error.h"
#include "tools/common/ogg_writer.h"
#include "tools/common/wav_writer.h"

namespace {

// 16-bit mono samples 1, 2, 3, ... so every byte position shows.
std::vector<int16_t> Ramp(size_t frames) {
    std::vector<int16_t> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = static_cast<int16_t>(i + 1);
    return s;
}

// Offsets are in bytes, not samples: from = 100 starts at sample index 50, whose value in the ramp
// is 51. The range must lie inside the vector.
std::vector<uint8_t> Bytes(const std::vector<int16_t>& s, size_t from, size_t count) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data());
    return std::vector<uint8_t>(p + from, p + from + count);
}

const int kMono44 = 5;  // 44100 Hz, 16-bit, mono

TEST(SoundStream, WavFillWrapsWithSilence) {
    TestArchive archive;
    std::vector<int16_t> ramp = Ramp(70);  // 140 bytes of PCM
    archive.Add("s.wav", WriteWav16(ramp.data(), ramp.size(), 1, 44100));
    archive.Install();
    SoundWAVStreamFactory factory("s.wav", kMono44);
    SoundStream* stream = factory.CreateStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(factory.OpenStreams(), 1);

    // Prefilled with 0xEE so that bytes Fill leaves untouched cannot pass for silence.
    std::vector<uint8_t> out(100, 0xEE);
    // The second argument does not change the bytes: with 12345 the sound still starts at its
    // beginning.
    stream->Fill(out.data(), 12345, 100);
    EXPECT_EQ(out, Bytes(ramp, 0, 100));
    // 40 bytes remain: they come, then 60 bytes of silence.
    stream->Fill(out.data(), 0, 100);
    std::vector<uint8_t> expect = Bytes(ramp, 100, 40);
    expect.resize(100, 0);
    EXPECT_EQ(out, expect);
    // The next fill starts again at the first sample.
    stream->Fill(out.data(), 0, 10);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 10), Bytes(ramp, 0, 10));
    // An exact end does not wrap early.
    out.resize(130);
    stream->Fill(out.data(), 0, 130);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 130), Bytes(ramp, 10, 130));
    // 10 + 130 = 140 bytes, the exact end. The position stays there, and going back to the start
    // is left to a later fill.
    EXPECT_EQ(static_cast<SoundFileStream*>(stream)->Position(), 140u);

    factory.DestroyStream(stream);
    // DestroyStream also sets the caller's pointer to null, which makes the second call below
    // harmless to the count.
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(factory.OpenStreams(), 0);
    factory.DestroyStream(stream);  // null: nothing to count
    EXPECT_EQ(factory.OpenStreams(), 0);
}

TEST(SoundStream, StreamsOfOneFactoryAreIndependent) {
    TestArchive archive;
    std::vector<int16_t> ramp = Ramp(50);
    archive.Add("s.wav", WriteWav16(ramp.data(), ramp.size(), 1, 44100));
    archive.Install();
    SoundWAVStreamFactory factory("s.wav", kMono44);
    SoundStream* a = factory.CreateStream();
    SoundStream* b = factory.CreateStream();
    std::vector<uint8_t> out(20);
    a->Fill(out.data(), 0, 20);
    // The first stream is already 20 bytes in, so a shared position would give this one bytes 20
    // to 39.
    b->Fill(out.data(), 0, 20);
    EXPECT_EQ(out, Bytes(ramp, 0, 20));
    EXPECT_EQ(factory.OpenStreams(), 2);
    factory.DestroyStream(a);
    factory.DestroyStream(b);
}

TEST(SoundStream, OggStreamDecodesTheWholeSoundThenLoops) {
    TestArchive archive;
    std::vector<int16_t> tone(4410);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>((i % 100) * 300 - 15000);
    archive.Add("t.ogg", EncodeOggVorbis(tone.data(), tone.size(), 1, 44100));
    archive.Install();
    SoundOGGStreamFactory factory("t.ogg", kMono44);
    SoundStream* stream = factory.CreateStream();
    // Bytes of decoded PCM: 4410 mono samples of two bytes each, 8820 in all.
    const uint32 total = 2 * 4410;
    std::vector<uint8_t> first(total), again(total);
    stream->Fill(first.data(), 0, total);
    std::vector<uint8_t> tail(64, 0xEE);
    stream->Fill(tail.data(), 0, 64);
    EXPECT_EQ(tail, std::vector<uint8_t>(64, 0));  // nothing left: silence, then the wrap
    stream->Fill(again.data(), 0, total);
    // The two passes are compared with each other and not with the tone, because Vorbis does not
    // return the exact samples.
    EXPECT_EQ(first, again);
    factory.DestroyStream(stream);
}

TEST(SoundStream, RefusedFileAndMissingFileThrow) {
    TestArchive archive;
    archive.Add("bad.wav", {'R', 'I', 'F', 'F', 0, 0});
    archive.Install();
    SoundWAVStreamFactory factory("bad.wav", kMono44);
    // The factory accepts the damaged file and the error comes when a stream is made. The failed
    // stream must not be counted as open.
    EXPECT_THROW(factory.CreateStream(), Error);
    EXPECT_EQ(factory.OpenStreams(), 0);
    try {
        SoundOGGStreamFactory missing("none.ogg", kMono44);
        // Reached just when the constructor did not throw.
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "File not found (none.ogg)");
    }
}

}  // namespace
