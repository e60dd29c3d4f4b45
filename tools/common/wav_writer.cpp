/*
 * Builds WAV files in memory from 8-bit or 16-bit PCM. Both writers work out the sample count, let
 * Header check the format and lay down the 44 header bytes, then append the samples behind it.
 */
#include "tools/common/wav_writer.h"

#include <stdexcept>

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    // Lowest byte first, as RIFF requires: 44100 (0xAC44) goes out as 44 AC 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::vector<uint8_t> Header(uint64_t dataBytes, int channels, int rate, int bits) {
    // The RIFF size field holds 36 + dataBytes in 32 bits, hence the limit on the data.
    if (channels < 1 || channels > 2 || rate <= 0 || dataBytes > 0xFFFFFFFFull - 36)
        throw std::invalid_argument("WriteWav: bad format or too much data");
    // Bytes per frame: 16-bit stereo gives 2 * 16 / 8 = 4, and at 44100 Hz a byte rate of 176400.
    uint32_t align = static_cast<uint32_t>(channels * bits / 8);
    std::vector<uint8_t> out;
    // Leaves room for the samples as well, so the callers' appends need no reallocation.
    out.reserve(44 + static_cast<size_t>(dataBytes));
    PutTag(out, "RIFF");
    Put32(out, static_cast<uint32_t>(36 + dataBytes));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<uint16_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, align * static_cast<uint32_t>(rate));
    Put16(out, static_cast<uint16_t>(align));
    Put16(out, static_cast<uint16_t>(bits));
    PutTag(out, "data");
    Put32(out, static_cast<uint32_t>(dataBytes));
    return out;
}

}  // namespace

std::vector<uint8_t> WriteWav16(const int16_t* samples, size_t frames, int channels, int rate) {
    size_t count = frames * static_cast<size_t>(channels);
    std::vector<uint8_t> out = Header(static_cast<uint64_t>(count) * 2, channels, rate, 16);
    for (size_t i = 0; i < count; ++i) Put16(out, static_cast<uint16_t>(samples[i]));
    return out;
}

std::vector<uint8_t> WriteWav8(const uint8_t* samples, size_t frames, int channels, int rate) {
    size_t count = frames * static_cast<size_t>(channels);
    std::vector<uint8_t> out = Header(count, channels, rate, 8);
    out.insert(out.end(), samples, samples + count);
    return out;
}
