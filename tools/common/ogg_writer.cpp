/*
 * Turns interleaved 16-bit PCM into a complete Ogg Vorbis stream held in memory. EncodeOggVorbis
 * emits the three Vorbis header packets, then feeds the samples in chunks; analysed blocks become
 * packets, packets collect into pages, and Append copies each page to the result. All encoder
 * state is local to one call.
 */
#include "tools/common/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <stdexcept>

namespace {

const int kSerial = 0x5A4B4C31;  // fixed, so the same input gives the same bytes
const size_t kChunkFrames = 1024;

// A page only points into buffers owned by the stream state, so its bytes are copied before the
// next libogg call.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const int16_t* samples, size_t frames, int channels, int rate,
                                     float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("EncodeOggVorbis: format refused by the encoder");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, kSerial);

    std::vector<uint8_t> out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces the headers out on pages of their own, because Vorbis audio must begin on a
    // fresh page.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) Append(out, page);

    size_t done = 0;
    bool ended = false;
    while (!ended) {
        size_t n = frames - done < kChunkFrames ? frames - done : kChunkFrames;
        if (n == 0) {
            // Writing zero frames marks the end of input, which lets the encoder drain its last
            // blocks. With frames == 0 this happens on the first pass.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // De-interleaves into one float array per channel; -32768 becomes -1.0 and 16384
            // becomes 0.5.
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        if (n == 0 && !ended) {
            while (ogg_stream_flush(&os, &page) != 0) Append(out, page);
            ended = true;
        }
    }

    // Teardown runs in reverse order of setup, since the block and DSP state refer to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}
