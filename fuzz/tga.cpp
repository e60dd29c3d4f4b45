// Fuzz target: ImageTGADecoder on arbitrary bytes (see image_decoder_fuzz.h).
#include "fuzz/image_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzImageDecoder<ImageTGADecoder>(data, size);
}
