// Fuzz target: SoundWAVDecoder on arbitrary bytes, as the sound loader uses it:
// attach, then decode the whole length. Refusals are Errors; a length beyond
// the file, an overrun or a crash is a bug.
#include <cstdlib>
#include <vector>

#include "library/error.h"
#include "library/sound_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    // A copy of exactly the input, so a read past it shows under ASan.
    std::vector<uint8_t> file(data, data + size);
    SoundWAVDecoder decoder;
    try {
        decoder.Attach(file.data(), static_cast<uint32>(size), 4);
    } catch (const Error&) {
        return 0;
    }
    uint32 length = decoder.GetLength();
    if (length > size) abort();
    std::vector<uint8_t> pcm(length + 7);
    decoder.Decode(pcm.data(), 0, length);
    decoder.Decode(pcm.data() + length, 0, 7);  // past the end: silence
    decoder.Rewind();
    decoder.Decode(pcm.data(), 3, length);
    return 0;
}
