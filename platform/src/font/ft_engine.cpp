// FreeType and fontconfig behind the stand-in's fonts: face lookup by name,
// GDI-style sizing, cached advances and coverage bitmaps.
#include "font/ft_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <strings.h>

#include <cctype>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace zk_platform {

// ---------------------------------------------------------------------------
// Owners of the FreeType objects
// ---------------------------------------------------------------------------

class FtLibrary {
public:
    // A failed start leaves a null library, which the destructor skips and SharedLibrary checks
    // for through Get().
    FtLibrary() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FtLibrary() {
        if (library) FT_Done_FreeType(library);
    }
    FtLibrary(const FtLibrary&) = delete;
    FtLibrary& operator=(const FtLibrary&) = delete;
    FT_Library Get() const { return library; }

private:
    FT_Library library = nullptr;
};

class FtFace {
public:
    // The library must outlive this face, because FT_Done_FreeType also destroys the faces still
    // open in it. Failure to open the file shows only as a null Get().
    FtFace(FT_Library library, const char* path, long index) {
        if (FT_New_Face(library, path, index, &face) != 0) face = nullptr;
    }
    ~FtFace() {
        if (face) FT_Done_Face(face);
    }
    FtFace(const FtFace&) = delete;
    FtFace& operator=(const FtFace&) = delete;
    FT_Face Get() const { return face; }

private:
    FT_Face face = nullptr;
};

class FcPatternOwner {
public:
    explicit FcPatternOwner(FcPattern* p) : pattern(p) {}
    ~FcPatternOwner() {
        if (pattern) FcPatternDestroy(pattern);
    }
    FcPatternOwner(const FcPatternOwner&) = delete;
    FcPatternOwner& operator=(const FcPatternOwner&) = delete;
    FcPattern* Get() const { return pattern; }

private:
    FcPattern* pattern;
};

namespace {

const char kFallbackFamily[] = "DejaVu Sans";

std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

// The static reference is weak, so FreeType lives just as long as some font holds it and is
// started again for the next font after that. A failed start is not stored, so the next call tries
// again. AcquireFtFont holds RegistryLock around this, which protects the static.
std::shared_ptr<FtLibrary> SharedLibrary() {
    static std::weak_ptr<FtLibrary> shared;
    std::shared_ptr<FtLibrary> library = shared.lock();
    if (!library) {
        library = std::make_shared<FtLibrary>();
        if (!library->Get()) return nullptr;
        shared = library;
    }
    return library;
}

struct FaceFile {
    std::string path;
    int index = 0;
    std::string family;
};

// A font can carry several family names, for example in different languages, so each value is
// compared, ignoring case, until one fits.
bool FamilyListed(FcPattern* match, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0) return true;
    }
    return false;
}

// Asks fontconfig for `family` in the given style. The name goes in as a
// pattern value, never parsed as a pattern or a path.
// Fontconfig is started once and shut down at exit, so that its
// configuration is given back (it is only ever used under RegistryLock).
bool StartFontconfig() {
    // The result is remembered either way: once FcInit has failed, later calls return false
    // without trying again.
    static const bool started = [] {
        if (!FcInit()) return false;
        atexit([] { FcFini(); });
        return true;
    }();
    return started;
}

// Fontconfig answers with its nearest font even when the family is not installed. With
// requireFamily set, such a substitute is rejected by looking for the requested name in the match;
// without it, any match with a file is accepted. `out` is written only on success.
bool MatchFamily(const char* family, bool bold, bool italic, bool requireFamily, FaceFile& out) {
    if (!StartFontconfig()) return false;
    FcPatternOwner pattern(FcPatternCreate());
    if (!pattern.Get()) return false;
    FcPatternAddString(pattern.Get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern.Get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.Get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.Get(), FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitution steps to have run on the pattern: the configured rules
    // first, then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern.Get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.Get());
    FcResult result = FcResultNoMatch;
    FcPatternOwner match(FcFontMatch(nullptr, pattern.Get(), &result));
    if (!match.Get() || result != FcResultMatch) return false;
    if (requireFamily && !FamilyListed(match.Get(), family)) return false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.Get(), FC_FILE, 0, &file) != FcResultMatch) return false;
    int index = 0;
    // A match without an index leaves 0, the first face in the file.
    FcPatternGetInteger(match.Get(), FC_INDEX, 0, &index);
    FcChar8* name = nullptr;
    if (FcPatternGetString(match.Get(), FC_FAMILY, 0, &name) != FcResultMatch) name = nullptr;
    // The strings belong to `match`, which is destroyed on return, so they are copied into `out`
    // here.
    out.path = reinterpret_cast<const char*>(file);
    out.index = index;
    out.family = name ? reinterpret_cast<const char*>(name) : "";
    return true;
}

// The requested family when installed, else DejaVu Sans, else whatever
// fontconfig offers for the request.
bool FindFaceFile(const char* family, bool bold, bool italic, FaceFile& out) {
    if (MatchFamily(family, bold, italic, true, out)) return true;
    if (MatchFamily(kFallbackFamily, bold, italic, true, out)) return true;
    return MatchFamily(family, bold, italic, false, out);
}

// Doubling both parts lets half the denominator be added without losing a fraction. 5/2 becomes
// (10 + 2) / 4 = 3, and -5/2 is worked out as positive and then negated to -3.
int RoundDiv(int64_t numerator, int64_t denominator) {
    // Rounds half away from zero; denominator > 0.
    if (numerator >= 0) return static_cast<int>((numerator * 2 + denominator) / (denominator * 2));
    return -static_cast<int>((-numerator * 2 + denominator) / (denominator * 2));
}

// GDI sizing: a positive height is the cell (win ascent + win descent), a
// negative one the em size. The cell is split so that ascent + descent is
// exactly the requested cell height.
bool SizeFace(FT_Face face, LONG requested, FontMetrics& m) {
    // Everything below scales from font units, so a bitmap-only face or one with no em size cannot
    // be used.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
    const int64_t upem = face->units_per_EM;
    int64_t winAscent = face->ascender;
    // FreeType gives the descender as a negative number below the baseline; it is turned into a
    // positive depth here.
    int64_t winDescent = -static_cast<int64_t>(face->descender);
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. In that case, or when both Windows
    // values are zero, the face's own ascender and descender stay in use.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    if (winAscent < 0) winAscent = 0;
    if (winDescent < 0) winDescent = 0;
    const int64_t cellUnits = winAscent + winDescent;
    if (cellUnits <= 0) return false;

    int64_t height = requested == 0 ? 12 : requested;  // 0: a default size
    if (height > 0) {
        // With 1000 units per em, ascent 900 and descent 300, a height of 16 gives ppem 16000 /
        // 1200 = 13 and ascent 14400 / 1200 = 12. The descent is the remainder, 4, because
        // rounding it separately could make the sum miss 16.
        m.ppem = RoundDiv(height * upem, cellUnits);
        m.ascent = RoundDiv(winAscent * height, cellUnits);
        m.descent = static_cast<int>(height) - m.ascent;
    } else {
        // With the same face, -16 gives ppem 16, ascent 14.4 rounded to 14 and descent 4.8 rounded
        // to 5, so the cell is 19 pixels high and the internal leading is 3.
        m.ppem = static_cast<int>(-height);
        m.ascent = RoundDiv(winAscent * m.ppem, upem);
        m.descent = RoundDiv(winDescent * m.ppem, upem);
    }
    // A face whose cell is more than twice its em would round a requested height of 1 down to 0.
    if (m.ppem < 1) m.ppem = 1;
    m.height = m.ascent + m.descent;
    m.internalLeading = m.height > m.ppem ? m.height - m.ppem : 0;
    // The size is stored in the face itself, and each later glyph load depends on it. A width of 0
    // tells FreeType to use the same value as the height.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(m.ppem)) != 0) return false;
    const int64_t average = os2 && os2->version != 0xFFFF ? os2->xAvgCharWidth : 0;
    m.aveCharWidth = RoundDiv(average * m.ppem, upem);
    m.maxCharWidth = RoundDiv(static_cast<int64_t>(face->max_advance_width) * m.ppem, upem);
    return true;
}

// Windows-1252 0x80..0x9F; 0 marks a byte the code page leaves undefined.
const uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

uint32_t Cp1252ToUnicode(uint8_t byte) {
    // 0x80 becomes 0x20AC, while 0x81 has a zero entry and comes back as 0x81. Bytes outside this
    // range already equal their Unicode code points.
    if (byte >= 0x80 && byte < 0xA0 && kCp1252High[byte - 0x80] != 0) return kCp1252High[byte - 0x80];
    return byte;
}

// ---------------------------------------------------------------------------
// FtFont
// ---------------------------------------------------------------------------

FtFont::~FtFont() = default;

// Fills the cache slots for one byte: the advance in every case, the bitmap only when `render` is
// set. Advance and Glyph call it when their slot is empty. Failures are cached as well, so that a
// bad glyph is not loaded again on each use.
bool FtFont::Load(uint8_t byte, bool render) {
    FT_Face f = face->Get();
    FT_UInt index = FT_Get_Char_Index(f, Cp1252ToUnicode(byte));
    // Embedded bitmap strikes are used where the face has them (crisp small
    // sizes); outlines are hinted and rendered with 256 grey levels.
    if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) != 0 && (index == 0 || FT_Load_Glyph(f, 0, FT_LOAD_DEFAULT) != 0)) {
        advances[byte] = 0;
        return false;
    }
    FT_GlyphSlot slot = f->glyph;
    // FreeType advances are in 1/64 pixel, and adding 32 rounds to the nearest pixel: 7.5 pixels
    // is 480, and (480 + 32) >> 6 = 8.
    advances[byte] = static_cast<int>((slot->advance.x + 32) >> 6);
    if (!render) return true;
    auto glyph = std::make_unique<GlyphBitmap>();
    // An embedded bitmap is already pixels, so only outlines need rendering. If that fails, the
    // empty glyph is stored and draws nothing, while the advance set above remains.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        glyphs[byte] = std::move(glyph);
        return false;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    // A blank glyph such as a space has no pixels; it keeps zero width and rows with an empty
    // coverage vector.
    if ((bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || bitmap.pixel_mode == FT_PIXEL_MODE_MONO) && bitmap.width > 0 &&
        bitmap.rows > 0 && bitmap.buffer) {
        glyph->width = static_cast<int>(bitmap.width);
        glyph->rows = static_cast<int>(bitmap.rows);
        glyph->coverage.resize(static_cast<size_t>(glyph->width) * glyph->rows);
        // The highest grey value is one less than the number of levels: 256 levels give 255, which
        // needs no scaling.
        const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
        for (int y = 0; y < glyph->rows; ++y) {
            // Source rows are `pitch` bytes apart, which may include padding, while the output
            // rows are packed at exactly `width` bytes.
            const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
            uint8_t* out = glyph->coverage.data() + static_cast<size_t>(y) * glyph->width;
            for (int x = 0; x < glyph->width; ++x) {
                if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // Eight pixels share a byte, leftmost in the highest bit: x = 10 reads byte 1
                    // with mask 0x20.
                    out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                } else {
                    // With 16 levels, a value of 5 becomes 5 * 255 / 15 = 85.
                    out[x] = static_cast<uint8_t>(levels == 255 ? row[x] : row[x] * 255 / levels);
                }
            }
        }
    }
    glyphs[byte] = std::move(glyph);
    return true;
}

int FtFont::Advance(uint8_t byte) {
    // Only -1 means not loaded; a failed load stores 0, so it is not repeated.
    if (advances[byte] < 0) Load(byte, false);
    return advances[byte];
}

int64_t FtFont::Measure(const char* text, int count) {
    int64_t width = 0;
    // The cast keeps bytes from 0x80 up from becoming negative array indexes where char is signed.
    for (int i = 0; i < count; ++i) width += Advance(static_cast<uint8_t>(text[i]));
    return width;
}

// The reference stays valid for the life of the font, since a filled slot is never replaced. When
// Load fails before making a bitmap, an empty one is stored, so there is always something to
// return.
const GlyphBitmap& FtFont::Glyph(uint8_t byte) {
    if (!glyphs[byte]) {
        Load(byte, true);
        if (!glyphs[byte]) glyphs[byte] = std::make_unique<GlyphBitmap>();
    }
    return *glyphs[byte];
}

std::shared_ptr<FtFont> CreateFtFont(const LOGFONTA& description) {
    if (description.lfHeight > kMaxFontPixels || description.lfHeight < -kMaxFontPixels) return nullptr;
    char family[LF_FACESIZE + 1];
    // A face name may fill all LF_FACESIZE bytes without a terminator, so the whole array is
    // copied and a zero added after it.
    memcpy(family, description.lfFaceName, LF_FACESIZE);
    family[LF_FACESIZE] = 0;
    // Bold from semibold up: FW_DONTCARE and the low "closest available"
    // weights stay regular.
    const bool bold = description.lfWeight >= 550;
    const bool italic = description.lfItalic != 0;
    FaceFile file;
    if (!FindFaceFile(family, bold, italic, file)) return nullptr;

    std::shared_ptr<FtLibrary> library = SharedLibrary();
    if (!library) return nullptr;
    // The constructor is private and open only to this friend, which rules out make_shared.
    std::shared_ptr<FtFont> font(new FtFont());
    // The font shares ownership of the library. It is declared before `face`, so it is destroyed
    // after it, and the face is closed while FreeType is still running.
    font->library = library;
    font->face = std::make_unique<FtFace>(library->Get(), file.path.c_str(), file.index);
    if (!font->face->Get()) return nullptr;
    // Load looks glyphs up by Unicode code point, so the Unicode character map has to be the
    // active one.
    FT_Select_Charmap(font->face->Get(), FT_ENCODING_UNICODE);
    if (!SizeFace(font->face->Get(), description.lfHeight, font->metrics)) return nullptr;
    font->family = file.family;
    font->file = file.path;
    font->bold = bold;
    font->italic = italic;
    // The array starts out as zeros, which Advance would take for loaded widths of 0.
    font->advances.fill(-1);
    return font;
}

// The key uses the lower-cased name and the same bold threshold as CreateFtFont, so "Arial" at
// weight 600 and "ARIAL" at 700 share one font. The name is the requested one, not the matched
// one.
std::shared_ptr<FtFont> AcquireFtFont(const LOGFONTA& description) {
    char family[LF_FACESIZE + 1];
    memcpy(family, description.lfFaceName, LF_FACESIZE);
    family[LF_FACESIZE] = 0;
    for (char* c = family; *c; ++c) *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    typedef std::tuple<std::string, LONG, bool, bool> Key;
    const Key key(family, description.lfHeight, description.lfWeight >= 550, description.lfItalic != 0);

    // Held through creation as well, so two threads asking for the same font get one object, and
    // fontconfig and the shared library are used by one thread at a time.
    std::lock_guard<std::mutex> hold(RegistryLock());
    static std::map<Key, std::weak_ptr<FtFont>> registry;
    auto found = registry.find(key);
    if (found != registry.end()) {
        // An entry may outlive its font; then lock() gives null and the font is built again below.
        if (std::shared_ptr<FtFont> font = found->second.lock()) return font;
    }
    std::shared_ptr<FtFont> font = CreateFtFont(description);
    // Failures are not remembered, so the next request searches again.
    if (font) registry[key] = font;
    // Drop entries whose fonts are gone, so the registry stays small.
    for (auto it = registry.begin(); it != registry.end();) {
        it = it->second.expired() ? registry.erase(it) : std::next(it);
    }
    return font;
}

void LayoutLines(FtFont& font, const char* text, int count, std::vector<TextLine>& lines) {
    lines.clear();
    if (count <= 0) return;
    int begin = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        TextLine line;
        line.begin = begin;
        line.end = i;
        line.width = static_cast<int>(font.Measure(text + begin, i - begin));
        lines.push_back(line);
        // Skips the LF of a CR LF pair. In "ab\r\ncd" the CR at 2 ends line [0, 2), i moves to 3,
        // and the next line begins at 4. LF followed by CR counts as two breaks.
        if (text[i] == '\r' && i + 1 < count && text[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    // Text ending in a break gets no extra empty line: "ab\n" gives one line, while "\n\n" gives
    // two empty ones.
    if (begin < count || lines.empty()) {
        TextLine line;
        line.begin = begin;
        line.end = count;
        line.width = static_cast<int>(font.Measure(text + begin, count - begin));
        lines.push_back(line);
    }
}

}  // namespace zk_platform
