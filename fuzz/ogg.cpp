// Fuzz target: SoundOGGDecoder on arbitrary bytes: attach under each format
// code the file might match, decode more than the whole length (which loops),
// rewind and decode again. Refusals are Errors; a hang, an overrun or a crash
// is a bug.
#include <cstdlib>
#include <vector>

#include "library/error.h"
#include "library/sound_decoder.h"

// libvorbis and libvorbisfile lose memory on some damaged files whatever the
// caller does (a plain ov_open and ov_clear lose it too): not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\nleak:libvorbis.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    std::vector<uint8_t> file(data, data + size);
    SoundOGGDecoder decoder;
    for (int code = 0; code < 32; ++code) {
        try {
            decoder.Attach(file.data(), static_cast<uint32>(size), code);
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
