/*
 * Turns a Picture of 0xAARRGGBB words into the bytes of a BMP, TGA or PSD file. Each of the three
 * encoders first checks the picture's size and its own options, then appends header fields in file
 * order to a growing byte vector, then the pixels. The TGA and PSD encoders build an uncompressed
 * copy of the pixels first, because compression compares stored bytes and not the source words.
 * Little-endian writers serve BMP and TGA, big-endian ones PSD.
 */
#include "tools/common/image_encoders.h"

#include <stdexcept>
#include <string>

namespace {

// Bits above the low 16 are dropped silently, so callers must check the range first, as the
// encoders do for TGA sizes and PSD row counts.
void Put16LE(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32LE(std::vector<uint8_t>& out, uint32_t v) {
    Put16LE(out, v & 0xFFFF);
    Put16LE(out, v >> 16);
}

void Put16BE(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void Put32BE(std::vector<uint8_t>& out, uint32_t v) {
    Put16BE(out, v >> 16);
    Put16BE(out, v & 0xFFFF);
}

// The negative tests come before the product, since a negative size cast to size_t would become
// huge. An empty picture with no pixels passes.
void CheckPicture(const Picture& p, const char* who) {
    if (p.width < 0 || p.height < 0 || p.argb.size() != size_t(p.width) * p.height) {
        throw std::invalid_argument(std::string(who) + ": picture size does not match its pixels");
    }
}

// One TGA pixel as stored (B, G, R[, A]).
void TGAPixel(uint32_t argb, int bytes, uint8_t* out) {
    uint8_t a = uint8_t(argb >> 24), r = uint8_t(argb >> 16), g = uint8_t(argb >> 8), b = uint8_t(argb);
    if (bytes == 2) {
        // 0xFFFF8040 gives 0x8000 | 31 << 10 | 16 << 5 | 8 = 0xFE08, stored as 08 FE.
        uint32_t w = (a >= 128 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
        out[0] = uint8_t(w);
        out[1] = uint8_t(w >> 8);
        return;
    }
    out[0] = b;
    out[1] = g;
    out[2] = r;
    if (bytes == 4) out[3] = a;
}

// Packets over `count` stored pixels of `bytes` bytes each: equal neighbours
// (2 or more) become run packets, the rest raw packets, at most 128 per packet.
void AppendTGAPackets(const std::vector<uint8_t>& px, size_t count, int bytes, std::vector<uint8_t>& out) {
    // Compares stored bytes, so at 16 bits two colours that differ only in the dropped low bits
    // still join one run.
    auto same = [&](size_t i, size_t j) {
        for (int k = 0; k < bytes; ++k)
            if (px[i * bytes + k] != px[j * bytes + k]) return false;
        return true;
    };
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run)) ++run;
        if (run >= 2) {
            // The top bit marks a run and the low seven bits hold its length less one: 2 pixels
            // give 0x81, 128 give 0xFF. The cap of 128 keeps the length inside those bits.
            out.push_back(uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), px.begin() + i * bytes, px.begin() + (i + 1) * bytes);
            i += run;
            continue;
        }
        // The pixel at i is known to start no run, so it is taken at once. The packet then grows
        // until the next pixel would begin an equal pair: A B C C becomes 01 A B, then 81 C.
        size_t n = 1;
        while (i + n < count && n < 128 && !(i + n + 1 < count && same(i + n, i + n + 1))) ++n;
        out.push_back(uint8_t(n - 1));
        out.insert(out.end(), px.begin() + i * bytes, px.begin() + (i + n) * bytes);
        i += n;
    }
}

}  // namespace

std::vector<uint8_t> EncodeBMP(const Picture& picture) {
    CheckPicture(picture, "EncodeBMP");
    // Rounds the row up to a multiple of 4: width 5 needs 15 bytes and takes 16, so the loop below
    // adds one zero.
    uint32_t stride = (uint32_t(picture.width) * 3 + 3) & ~3u;
    uint32_t pixelBytes = stride * uint32_t(picture.height);
    std::vector<uint8_t> out;
    out.reserve(54 + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    Put32LE(out, 54 + pixelBytes);  // file size
    Put32LE(out, 0);                // reserved
    Put32LE(out, 54);               // pixel offset
    Put32LE(out, 40);               // info header size
    Put32LE(out, uint32_t(picture.width));
    // A positive height declares bottom-up rows, which is why the pixel loop runs from the last
    // row to the first.
    Put32LE(out, uint32_t(picture.height));
    Put16LE(out, 1);   // planes
    Put16LE(out, 24);  // bits per pixel
    Put32LE(out, 0);   // BI_RGB
    Put32LE(out, pixelBytes);
    Put32LE(out, 2835);  // 72 dpi
    Put32LE(out, 2835);
    Put32LE(out, 0);
    Put32LE(out, 0);
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            uint32_t c = picture.At(x, y);
            out.push_back(uint8_t(c));
            out.push_back(uint8_t(c >> 8));
            out.push_back(uint8_t(c >> 16));
        }
        for (uint32_t k = uint32_t(picture.width) * 3; k < stride; ++k) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> EncodeTGA(const Picture& picture, const TGAOptions& options) {
    CheckPicture(picture, "EncodeTGA");
    if (options.bits != 16 && options.bits != 24 && options.bits != 32) {
        throw std::invalid_argument("EncodeTGA: bits must be 16, 24 or 32");
    }
    // The header holds each dimension in 16 bits.
    if (picture.width > 0xFFFF || picture.height > 0xFFFF) throw std::invalid_argument("EncodeTGA: too large");
    int bytes = options.bits / 8;
    std::vector<uint8_t> out;
    // Must equal the number of ID bytes written after the header, or a reader would look for the
    // pixels in the wrong place.
    out.push_back(options.idLength);
    out.push_back(0);                       // no colour map
    out.push_back(options.rle ? 10 : 2);    // true colour, raw or run-length
    for (int i = 0; i < 5; ++i) out.push_back(0);  // colour-map fields (no map)
    Put16LE(out, 0);                        // x origin
    Put16LE(out, 0);                        // y origin
    Put16LE(out, uint32_t(picture.width));
    Put16LE(out, uint32_t(picture.height));
    out.push_back(uint8_t(options.bits));
    // The descriptor's low bits give the alpha depth: 32 bits with topDown yields 0x28.
    uint8_t alphaBits = options.bits == 32 ? 8 : options.bits == 16 ? 1 : 0;
    out.push_back(uint8_t(alphaBits | (options.topDown ? 0x20 : 0)));
    for (int i = 0; i < options.idLength; ++i) out.push_back('Z');

    // Stored pixels in file order.
    std::vector<uint8_t> px(size_t(picture.width) * picture.height * bytes);
    size_t k = 0;
    for (int i = 0; i < picture.height; ++i) {
        int y = options.topDown ? i : picture.height - 1 - i;
        for (int x = 0; x < picture.width; ++x, k += bytes) TGAPixel(picture.At(x, y), bytes, &px[k]);
    }
    if (!options.rle) {
        out.insert(out.end(), px.begin(), px.end());
    } else if (options.packetsCrossRows) {
        AppendTGAPackets(px, size_t(picture.width) * picture.height, bytes, out);
    } else {
        // Packing each row by itself ends every packet at the row's edge, even when the next row
        // starts with the same colour.
        std::vector<uint8_t> row;
        size_t rowBytes = size_t(picture.width) * bytes;
        for (int i = 0; i < picture.height; ++i) {
            row.assign(px.begin() + i * rowBytes, px.begin() + (i + 1) * rowBytes);
            AppendTGAPackets(row, size_t(picture.width), bytes, out);
        }
    }
    return out;
}

// Run headers are 1 - run as a signed byte: 3 gives 0xFE, 128 gives 0x81. A pair stays inside a
// literal: A A B B B becomes 01 A A, FE B. A literal takes at least one byte, because a triple at
// i would already have been a run, so the loop always advances.
void AppendPackBits(const uint8_t* bytes, int count, std::vector<uint8_t>& out) {
    int i = 0;
    while (i < count) {
        int run = 1;
        while (i + run < count && run < 128 && bytes[i + run] == bytes[i]) ++run;
        if (run >= 3) {
            out.push_back(uint8_t(int8_t(1 - run)));
            out.push_back(bytes[i]);
            i += run;
            continue;
        }
        int n = 0;
        while (i + n < count && n < 128) {
            if (i + n + 2 < count && bytes[i + n] == bytes[i + n + 1] && bytes[i + n] == bytes[i + n + 2]) break;
            ++n;
        }
        out.push_back(uint8_t(n - 1));
        out.insert(out.end(), bytes + i, bytes + i + n);
        i += n;
    }
}

// For c = 100 and alpha = 128, stored 177 comes back as 99 and 178 as 101, so 178 is returned.
// Stored 255 comes back as 255, so the search always finds a byte.
uint8_t MatteOnWhite(uint8_t c, uint8_t alpha) {
    if (alpha == 0 || alpha == 255) return c;
    // The removal is monotonic in the stored byte: take the least stored byte
    // whose removal reaches c.
    for (int s = 0; s < 256; ++s) {
        int v = ((s - 255) + alpha) * 255 / alpha;
        if (v >= c) return uint8_t(s);
    }
    return 255;
}

std::vector<uint8_t> EncodePSD(const Picture& picture, const PSDOptions& options) {
    CheckPicture(picture, "EncodePSD");
    if (options.channels != 3 && options.channels != 4) throw std::invalid_argument("EncodePSD: 3 or 4 channels");
    int channels = options.channels;
    std::vector<uint8_t> out;
    out.insert(out.end(), {'8', 'B', 'P', 'S'});
    Put16BE(out, 1);  // version
    for (int i = 0; i < 6; ++i) out.push_back(0);
    Put16BE(out, uint32_t(channels));
    // PSD puts height before width, unlike the other two formats.
    Put32BE(out, uint32_t(picture.height));
    Put32BE(out, uint32_t(picture.width));
    Put16BE(out, 8);  // bits per channel
    Put16BE(out, 3);  // RGB
    Put32BE(out, 0);  // colour-mode data
    // The length is written even when zero; only the filler bytes after it vanish.
    Put32BE(out, options.resourceBytes);
    out.insert(out.end(), options.resourceBytes, 0);
    Put32BE(out, options.layerBytes);
    out.insert(out.end(), options.layerBytes, 0);
    Put16BE(out, options.packBits ? 1 : 0);

    // Planes: red, green, blue, alpha; colour matted on white where alpha is partial.
    size_t count = size_t(picture.width) * picture.height;
    std::vector<uint8_t> planes(count * channels);
    // Indexed by alpha, then colour. Filled on the first call and kept, so later pictures replace
    // a search of up to 256 steps per colour byte with a lookup.
    static uint8_t matte[256][256];
    static bool matteReady = false;
    if (!matteReady) {
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c) matte[a][c] = MatteOnWhite(uint8_t(c), uint8_t(a));
        matteReady = true;
    }
    for (size_t i = 0; i < count; ++i) {
        uint32_t px = picture.argb[i];
        uint8_t a = uint8_t(px >> 24);
        uint8_t rgb[3] = {uint8_t(px >> 16), uint8_t(px >> 8), uint8_t(px)};
        // With 3 channels the colour is stored as it is and alpha is ignored.
        for (int c = 0; c < 3; ++c) planes[c * count + i] = channels == 4 ? matte[a][rgb[c]] : rgb[c];
        if (channels == 4) planes[3 * count + i] = a;
    }
    if (!options.packBits) {
        out.insert(out.end(), planes.begin(), planes.end());
        return out;
    }
    // The file wants the packed length of every row ahead of the packed data, so rows are packed
    // aside while their lengths are collected.
    std::vector<uint8_t> rows;
    std::vector<uint32_t> counts;
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < picture.height; ++y) {
            size_t before = rows.size();
            AppendPackBits(&planes[c * count + size_t(y) * picture.width], picture.width, rows);
            size_t n = rows.size() - before;
            if (n > 0xFFFF) throw std::invalid_argument("EncodePSD: row too long for PackBits");
            counts.push_back(uint32_t(n));
        }
    }
    // One 16-bit length per row per channel, plane by plane: 10 rows in 4 channels make 40
    // entries, 80 bytes.
    for (uint32_t n : counts) Put16BE(out, n);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}
