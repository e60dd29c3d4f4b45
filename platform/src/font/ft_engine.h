// The text engine under gdi32's fonts and the D3DX font: a face found by name
// through fontconfig, set to the size a LOGFONTA asks for, with its metrics,
// cached glyph advances and cached glyph coverage bitmaps.
//
// Both APIs get their FtFont from AcquireFtFont, which shares one object per
// (face file, size, style), so measuring and drawing use the same glyphs and
// the same advances. Bytes are Windows-1252 text. Main thread only, except
// AcquireFtFont itself, which is safe to call from any thread.
#ifndef ZARKEL_PLATFORM_FONT_FT_ENGINE_H
#define ZARKEL_PLATFORM_FONT_FT_ENGINE_H

#include <wingdi.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zk_platform {

class FtLibrary;
class FtFace;

// Largest |lfHeight| accepted, in pixels: bounds the glyph caches and atlases.
constexpr int kMaxFontPixels = 1024;

// Coverage of one glyph: 0 = none, 255 = full; rows top to bottom.
struct GlyphBitmap {
    int width = 0;
    int rows = 0;
    int left = 0;  // pixels from the pen position to the first column
    int top = 0;   // pixels from the baseline up to the first row
    std::vector<uint8_t> coverage;  // width x rows
};

struct FontMetrics {
    int height = 0;  // cell height (tmHeight): ascent + descent
    int ascent = 0;  // cell top to baseline (tmAscent)
    int descent = 0;
    int internalLeading = 0;  // height - em size
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int ppem = 0;  // em size the face is rendered at
};

class FtFont {
public:
    ~FtFont();
    FtFont(const FtFont&) = delete;
    FtFont& operator=(const FtFont&) = delete;

    const FontMetrics& Metrics() const { return metrics; }
    // The family name fontconfig matched and the file it lives in.
    const std::string& Family() const { return family; }
    const std::string& File() const { return file; }
    bool Bold() const { return bold; }
    bool Italic() const { return italic; }

    // Advance of one byte in whole pixels (cached; no rasterising).
    int Advance(uint8_t byte);
    // Sum of the advances of `count` bytes; no kerning, every byte a glyph.
    int64_t Measure(const char* text, int count);
    // The coverage of one byte's glyph (cached).
    const GlyphBitmap& Glyph(uint8_t byte);

private:
    friend std::shared_ptr<FtFont> CreateFtFont(const LOGFONTA& description);
    FtFont() = default;
    bool Load(uint8_t byte, bool render);

    std::shared_ptr<FtLibrary> library;
    std::unique_ptr<FtFace> face;
    std::string family;
    std::string file;
    bool bold = false;
    bool italic = false;
    FontMetrics metrics;
    std::array<int, 256> advances{};  // -1 until loaded
    std::array<std::unique_ptr<GlyphBitmap>, 256> glyphs;
};

// The shared font for a description; null when no face can be loaded (an
// unreadable or missing font file, FreeType failing, or a size beyond
// kMaxFontPixels). A face missing on this system falls back to DejaVu Sans.
std::shared_ptr<FtFont> AcquireFtFont(const LOGFONTA& description);

// The Unicode code point of a Windows-1252 byte (undefined bytes map to
// themselves, as the C1 controls).
uint32_t Cp1252ToUnicode(uint8_t byte);

// One line of a text block: bytes [begin, end), its width in pixels.
struct TextLine {
    int begin = 0;
    int end = 0;
    int width = 0;
};

// Splits `count` bytes into lines at CR LF, LF or a lone CR and measures each.
// Every break ends a line; the bytes after the last break make a line when
// there are any, or when there was no break at all. 0 bytes give no lines.
void LayoutLines(FtFont& font, const char* text, int count, std::vector<TextLine>& lines);

}  // namespace zk_platform

#endif
