/*
 * Replaces listed colours in an image, pixel by pixel, using a table read from a data file. Load
 * must come before Apply, which does nothing while the table is empty. Apply works on an ARGB8888
 * copy of the locked image and writes the whole copy back. The copy's buffer is kept between calls
 * and only grows until Release.
 */
#include "game/data/palette.h"

#include "game/base/globals.h"
#include "game/data/data_reader.h"
#include "library/graphics.h"
#include "library/pixel_format.h"

Palette::Palette() : rows(0), columns(0), values(nullptr), from(nullptr), to(nullptr), scratch(nullptr), scratchSize(0) {}

Palette::~Palette() { Release(); }

void Palette::Release() {
    delete[] values;
    delete[] from;
    delete[] to;
    delete[] scratch;
    values = from = to = nullptr;
    scratch = nullptr;
    scratchSize = 0;
    rows = columns = 0;
}

void Palette::Load(const chr* name) {
    Release();
    DataReader* r = OpenDataFile(name);
    int32 nRows = r->ReadU16();
    int32 nColumns = r->ReadU16();
    size_t count = static_cast<size_t>(nRows) * static_cast<size_t>(nColumns);
    // The reader is closed by hand, so a table that is too short must close it before the error
    // goes on.
    try {
        r->RequireValues(count);
    } catch (...) {
        CloseDataFile(r);
        throw;
    }
    values = new uint32[count + 1];
    for (size_t i = 0; i < count; ++i) values[i] = r->ReadU32();
    from = new uint32[static_cast<size_t>(nColumns) + 1]();
    to = new uint32[static_cast<size_t>(nColumns) + 1]();
    rows = nRows;
    columns = nColumns;
    CloseDataFile(r);
}

void Palette::Apply(Image* image, int row) {
    if (row <= 0 || row >= rows || image == nullptr) return;
    PixelFormatConverter local;
    PixelFormatConverter& conv = g_pixelFormatConverter != nullptr ? *g_pixelFormatConverter : local;

    Graphics* g = image->AcquireGraphics();
    void* bits = nullptr;
    int width = 0, height = 0, pitch = 0, format = -1;
    g->Lock(&bits, &width, &height, &pitch, &format);
    // Negative sizes count as 0; 4 bytes are needed per pixel.
    uint64 need = static_cast<uint64>(width > 0 ? width : 0) * static_cast<uint64>(height > 0 ? height : 0) * 4;
    if (need > scratchSize) {
        delete[] scratch;
        scratch = new uint8[need];
        scratchSize = static_cast<uint32>(need);
    }
    // Each table colour as the image's own format would hold it.
    const uint32* source = values;
    const uint32* target = values + static_cast<size_t>(row) * static_cast<size_t>(columns);
    for (int i = 0; i < columns; ++i) {
        from[i] = source[i];
        to[i] = target[i];
        // The trip through the image's format drops the same low bits that its pixels have lost;
        // without it, exact comparison would miss in 16-bit layouts.
        conv.Convert(&from[i], &from[i], 1, 1, 4, kPixelFormatARGB8888, 4, format);
        conv.Convert(&from[i], &from[i], 1, 1, 4, format, 4, kPixelFormatRGB888);
        conv.Convert(&to[i], &to[i], 1, 1, 4, kPixelFormatARGB8888, 4, format);
        conv.Convert(&to[i], &to[i], 1, 1, 4, format, 4, kPixelFormatRGB888);
    }
    conv.Convert(bits, scratch, width, height, pitch, format, width * 4, kPixelFormatARGB8888);
    uint32* p = reinterpret_cast<uint32*>(scratch);
    size_t n = static_cast<size_t>(need / 4);
    for (size_t k = 0; k < n; ++k) {
        // Alpha is left out of the comparison and kept in the result: with 0x112233 mapped to
        // 0x445566, 0x80112233 becomes 0x80445566.
        uint32 c = p[k] & 0x00FFFFFFu;
        for (int i = 0; i < columns; ++i) {
            if (from[i] == c) {
                p[k] = (p[k] & 0xFF000000u) | to[i];
                // The first matching column wins and the new colour is not looked up again, so a
                // table can swap two colours.
                break;
            }
        }
    }
    conv.Convert(scratch, bits, width, height, width * 4, kPixelFormatARGB8888, pitch, format);
    g->Unlock();
    image->UnacquireGraphics();
}
