// Encodes PCM as Ogg Vorbis with libvorbisenc. The output depends only on the
// input: the stream serial number is fixed.
#ifndef ZARKEL_TOOLS_OGG_WRITER_H
#define ZARKEL_TOOLS_OGG_WRITER_H

#include <cstddef>
#include <cstdint>
#include <vector>

// `frames` frames of interleaved signed 16-bit samples; `quality` is
// vorbisenc's VBR quality (-0.1 .. 1.0). Throws std::runtime_error when the
// encoder refuses the format.
std::vector<uint8_t> EncodeOggVorbis(const int16_t* samples, size_t frames, int channels, int rate,
                                     float quality = 0.4f);

#endif
