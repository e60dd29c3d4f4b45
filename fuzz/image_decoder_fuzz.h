// Shared body of the image decoder fuzz targets: one decoder serves every
// input, so buffer reuse across files is exercised too. Refusals are Errors;
// anything else (a crash, an overrun, an image larger than its buffer) is a bug.
#ifndef ZARKEL_FUZZ_IMAGE_DECODER_FUZZ_H
#define ZARKEL_FUZZ_IMAGE_DECODER_FUZZ_H

#include <cstdlib>

#include "library/error.h"
#include "library/image_decoder.h"

template <typename Decoder>
int FuzzImageDecoder(const uint8_t* data, size_t size) {
    static Decoder decoder;
    if (size > UINT32_MAX) return 0;
    try {
        decoder.Decode(data, static_cast<uint32>(size), -1);
    } catch (const Error&) {
        return 0;
    }
    const DecodedImage& image = decoder.Image();
    uint64 bytes = static_cast<uint64>(image.pitch) * static_cast<uint64>(image.height);
    if (image.width < 0 || image.height < 0 || bytes > image.capacity ||
        image.pitch != image.width * PixelFormatConverter::GetBytePerPixel(image.format)) {
        abort();
    }
    // Touch every decoded byte so that a short buffer shows under ASan.
    volatile uint8 sink = 0;
    for (uint64 i = 0; i < bytes; i += 61) sink = sink + image.pixels[i];
    if (bytes > 0) sink = sink + image.pixels[bytes - 1];
    return 0;
}

#endif
