// Writes PCM as a WAV file in the plain 44-byte layout the library's decoder
// reads ("RIFF", "WAVE", a 16-byte "fmt " chunk, "data").
#ifndef ZARKEL_TOOLS_WAV_WRITER_H
#define ZARKEL_TOOLS_WAV_WRITER_H

#include <cstddef>
#include <cstdint>
#include <vector>

// `frames` frames of interleaved signed 16-bit samples.
std::vector<uint8_t> WriteWav16(const int16_t* samples, size_t frames, int channels, int rate);
// `frames` frames of interleaved unsigned 8-bit samples (0x80 = silence).
std::vector<uint8_t> WriteWav8(const uint8_t* samples, size_t frames, int channels, int rate);

#endif
