// Fuzz target: SoundOGGDecoder on arbitrary bytes: attach under a format code
// the file does not have (a mismatch), then under the code its Vorbis header
// names (found here rather than by trying every code, which would open the
// stream 32 times), decode more than the whole length (which loops), rewind
// and decode again. Refusals are Errors; a hang, an overrun or a crash is a
// bug.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "library/error.h"
#include "library/sound_decoder.h"

// libvorbis and libvorbisfile lose memory on some damaged files whatever the
// caller does (a plain ov_open and ov_clear lose it too): not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\nleak:libvorbis.so\n"; }

namespace {

// The format code of the first Vorbis identification header's rate and
// channels (16-bit samples, as the decoder gives), or -1.
int HeaderCode(const uint8_t* data, size_t size) {
    static const uint8_t kId[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    for (size_t i = 0; i + 16 <= size; ++i) {
        if (std::memcmp(data + i, kId, sizeof kId) != 0) continue;
        const uint8_t* p = data + i + 11;  // after the 4-byte version
        int channels = p[0];
        int rate = static_cast<int>(p[1] | p[2] << 8 | p[3] << 16 | static_cast<uint32_t>(p[4]) << 24);
        try {
            return SoundFormatConverter::Convert2Format(rate, channels, 16);
        } catch (const Error&) {
            return -1;
        }
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    std::vector<uint8_t> file(data, data + size);
    SoundOGGDecoder decoder;
    int code = HeaderCode(data, size);
    int wrong = code == 0 ? 1 : 0;
    for (int attempt : {wrong, code}) {
        if (attempt < 0) break;
        try {
            decoder.Attach(file.data(), static_cast<uint32>(size), attempt);
        } catch (const Error&) {
            continue;
        }
        uint32 length = decoder.GetLength();
        // Bounded: a fuzzed header may claim a huge length.
        uint32 ask = length > (1u << 20) ? (1u << 20) : length + length / 2 + 64;
        std::vector<uint8_t> pcm(ask);
        decoder.Decode(pcm.data(), 0, ask);
        decoder.Rewind();
        decoder.Decode(pcm.data(), 0, ask < 4096 ? ask : 4096);
        (void)decoder.GetPosition();
        break;
    }
    return 0;
}
