// Fuzz target: Palette::Load on arbitrary bytes, in the text and the binary
// form, then the first and the last rows (and one beyond each end) applied to
// images of each
// pixel format, so that a table shorter than its rows x columns, or a row
// index past it, shows under ASan. No table may stay open.
#include "game/data/palette.h"

#include <cstdint>
#include <cstdlib>

#include "fuzz/test_init_archive.h"
#include "game/base/globals.h"
#include "library/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    for (const char* name : {"p.txt", "p.bin"}) {
        OneEntryArchive archive(name, data, size);
        g_resourceManager = &archive;
        {
            Palette palette;
            try {
                palette.Load("p");
                if (palette.rows < 0 || palette.columns < 0) abort();
                for (int format = 0; format < 4; ++format) {
                    MemImage image(5, 3, format);
                    void* bits;
                    int w, h, pitch, f;
                    image.Lock(&bits, &w, &h, &pitch, &f);
                    // Pixels of row 0's colours, so that the recolouring finds them.
                    for (size_t i = 0; i < image.bits.size(); ++i)
                        image.bits[i] = palette.values && palette.columns
                                            ? static_cast<uint8_t>(palette.values[0] >> (8 * (i % 4)))
                                            : 0;
                    for (int row = -1; row <= palette.rows;
                         row = row == 8 && palette.rows > 10 ? palette.rows - 1 : row + 1)
                        palette.Apply(&image, row);
                }
            } catch (const Error&) {
            }
            palette.Release();
        }
        if (archive.open != 0) abort();
        g_resourceManager = nullptr;
    }
    return 0;
}
