// Writers of the image files the engine's decoders read: 24-bit BMP, TGA
// (types 2 and 10 at 16, 24 or 32 bits, either row order) and 8-bit RGB PSD
// (3 or 4 channels, raw or PackBits). Pictures come in as 0xAARRGGBB words,
// row 0 at the top, `width` words per row.
#ifndef ZARKEL_TOOLS_IMAGE_ENCODERS_H
#define ZARKEL_TOOLS_IMAGE_ENCODERS_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;  // width x height words, top row first

    Picture() = default;
    Picture(int w, int h, uint32_t fill = 0xFF000000u) : width(w), height(h), argb(size_t(w) * h, fill) {}
    uint32_t& At(int x, int y) { return argb[size_t(y) * width + x]; }
    uint32_t At(int x, int y) const { return argb[size_t(y) * width + x]; }
};

// BITMAPINFOHEADER, BI_RGB, 24 bits, bottom-up rows padded to 4 bytes; alpha dropped.
std::vector<uint8_t> EncodeBMP(const Picture& picture);

struct TGAOptions {
    int bits = 32;               // 16 (1555, alpha bit set when alpha >= 128), 24 or 32
    bool rle = false;            // type 10 instead of type 2
    bool topDown = false;        // descriptor bit 5: first stored row is the top row
    bool packetsCrossRows = false;  // let run-length packets run on into the next row
    uint8_t idLength = 0;        // bytes of image ID written (filled with 'Z')
};
std::vector<uint8_t> EncodeTGA(const Picture& picture, const TGAOptions& options = TGAOptions());

struct PSDOptions {
    int channels = 4;      // 3 (RGB) or 4 (RGB + alpha, colour matted on white)
    bool packBits = false;  // compression 1 instead of 0
    uint32_t resourceBytes = 0;  // zero bytes written as the image resources section
    uint32_t layerBytes = 0;     // zero bytes written as the layer and mask section
};
std::vector<uint8_t> EncodePSD(const Picture& picture, const PSDOptions& options = PSDOptions());

// PackBits encoding of one row of bytes (runs of 3 or more become run packets).
void AppendPackBits(const uint8_t* bytes, int count, std::vector<uint8_t>& out);

// The stored colour byte for colour c under 0 < alpha < 255 that the decoders'
// white-matte removal, ((stored - 255) + alpha) x 255 / alpha, brings back
// nearest to c from at or above. Other alphas store c.
uint8_t MatteOnWhite(uint8_t c, uint8_t alpha);

#endif
