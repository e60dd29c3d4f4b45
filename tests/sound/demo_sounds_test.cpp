// The demo content's sounds: each name as WAV and Ogg Vorbis, in the format
// the game loads it with, the two decodings alike.
#include <cmath>
#include <cstring>

#include "library/sound_decoder.h"
#include "library/sound_manager.h"
#include "sound/sound_fixtures.h"

using namespace sound_test;

namespace {

std::vector<int16_t> DecodeAll(SoundDecoder& decoder, const std::vector<uint8_t>& file, int code) {
    decoder.Attach(file.data(), static_cast<uint32_t>(file.size()), code);
    std::vector<int16_t> pcm(decoder.GetLength() / 2);
    decoder.Decode(pcm.data(), 0, decoder.GetLength());
    return pcm;
}

TEST(DemoSounds, EachSoundIsStoredAsWavAndOggOfOneFormat) {
    struct { const char* name; int code; } sounds[] = {{"shot", 5}, {"blast", 4}, {"bounce", 5}, {"click", 4}};
    for (auto& s : sounds) {
        SCOPED_TRACE(s.name);
        std::string base = std::string(ZARKEL_BINARY_DIR) + "/demo_content/sound/" + s.name;
        std::vector<uint8_t> wav = ReadFileBytes(base + ".wav");
        std::vector<uint8_t> ogg = ReadFileBytes(base + ".ogg");
        ASSERT_FALSE(wav.empty());
        ASSERT_FALSE(ogg.empty());
        SoundWAVDecoder wavDecoder;
        SoundOGGDecoder oggDecoder;
        std::vector<int16_t> a = DecodeAll(wavDecoder, wav, s.code);
        std::vector<int16_t> b = DecodeAll(oggDecoder, ogg, s.code);
        ASSERT_EQ(a.size(), b.size());
        // Lossy, but the same sound at the same level (noise keeps its
        // loudness, not its waveform).
        double wavEnergy = 0, oggEnergy = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            wavEnergy += static_cast<double>(a[i]) * a[i];
            oggEnergy += static_cast<double>(b[i]) * b[i];
        }
        double wavRms = std::sqrt(wavEnergy / a.size()), oggRms = std::sqrt(oggEnergy / b.size());
        EXPECT_GT(wavRms, 1000.0);  // not silence
        EXPECT_NEAR(oggRms, wavRms, wavRms * 0.15);
    }
}

}  // namespace

namespace {

// A demo sound loaded the way the game loads one (decoded whole into a static
// source of the manager) and played once comes out of the mix unchanged.
class DemoSoundPlayback : public AudioTest {};

TEST_F(DemoSoundPlayback, OggShotPlaysAsDecoded) {
    SoundDevice device;
    ASSERT_EQ(device.Initialize(nullptr, 4), 0);
    SoundManager* manager = new SoundManager(&device);
    manager->Start();
    manager->SetSoundVolume(100);

    std::vector<uint8_t> file = ReadFileBytes(std::string(ZARKEL_BINARY_DIR) + "/demo_content/sound/shot.ogg");
    SoundOGGDecoder decoder;
    decoder.Attach(file.data(), static_cast<uint32_t>(file.size()), 5);
    SoundSource* source = nullptr;
    int id = manager->AddSound(5, decoder.GetLength(), &source, false, 2);
    ASSERT_EQ(id, 1);
    uint32_t length = 0;
    StaticSoundSource* s = static_cast<StaticSoundSource*>(source);
    void* p = s->Lock(&length);
    ASSERT_EQ(length, decoder.GetLength());
    decoder.Decode(p, 0, length);
    std::vector<int16_t> mono(length / 2);
    std::memcpy(mono.data(), p, length);
    s->Unlock();

    DWORD start = PlatformTestingReadAudioCapture(0, nullptr, 0);
    manager->PlaySound(id);
    PlatformTestingAdvanceClock(300);
    std::vector<int16_t> out(mono.size() * 2);
    PlatformTestingReadAudioCapture(start, out.data(), static_cast<DWORD>(mono.size()));
    for (size_t i = 0; i < mono.size(); ++i) {
        ASSERT_EQ(out[2 * i], mono[i]) << i;
        ASSERT_EQ(out[2 * i + 1], mono[i]) << i;
    }
    manager->Finalize();
    delete manager;
    device.Release();
}

}  // namespace
