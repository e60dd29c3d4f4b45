// The D3DX font object: text laid out by the shared FreeType engine and drawn
// through the device's public API.
//
// Glyph coverage goes into A8R8G8B8 atlas pages (white, alpha = coverage),
// filled with LockRect when a glyph is first drawn. Each glyph is one
// pre-transformed quad in the text colour, modulated by the atlas and blended
// with source alpha / inverse source alpha. Quads sit half a pixel up and left
// of the pixel grid, so every covered pixel centre samples the centre of its
// own texel: point and bilinear filtering give the same, exact coverage.
#include <d3dx9.h>

#include "font/font_testing.h"
#include "font/font_testing_internal.h"
#include "font/ft_engine.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace zk_platform {
namespace {

// Side of an atlas page in texels; a page grows for a glyph that needs more.
constexpr int kPageSide = 256;
constexpr int kGlyphGap = 1;  // empty texels between glyphs

// The field order is fixed by the FVF below: position with rhw (16 bytes), diffuse colour (4), one
// texture coordinate pair (8), together 28 bytes. Change both or neither.
struct FontVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
static_assert(sizeof(FontVertex) == 28, "pre-transformed vertex of FVF 0x144");
constexpr DWORD kFontFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Holds one texture reference as a plain pointer, so copying a page adds none; the font's
// destructor releases it once for each entry in `pages`.
struct AtlasPage {
    IDirect3DTexture9* texture = nullptr;
    int side = 0;
    int shelfX = 0;  // next free column on the current shelf
    int shelfY = 0;  // top of the current shelf
    int shelfHeight = 0;
};

constexpr int kNotPlaced = -1;
constexpr int kNoInk = -2;  // a glyph without pixels (a space)

// Pages are only ever appended while the font lives, so a slot's index and position stay valid
// once set. Both special values are negative, which lets DrawGlyphs skip them with one test.
struct AtlasSlot {
    int page = kNotPlaced;  // index into the pages, or kNotPlaced / kNoInk
    int x = 0;
    int y = 0;
};

// For example 256 gives 256 and 257 gives 512; a value of 1 or less gives 1.
int PowerOfTwoAtLeast(int value) {
    int side = 1;
    while (side < value) side <<= 1;
    return side;
}

// Device states the font draws with, saved and put back around each draw.
class StateGuard {
public:
    explicit StateGuard(IDirect3DDevice9* device) : device(device) {}
    // States go back in reverse order, so if one was changed twice, the value saved first is
    // written last and wins. The saved texture is released only after it has been bound again.
    ~StateGuard() {
        for (auto it = renderStates.rbegin(); it != renderStates.rend(); ++it) {
            device->SetRenderState(it->first, it->second);
        }
        for (auto it = stageStates.rbegin(); it != stageStates.rend(); ++it) {
            device->SetTextureStageState(0, it->first, it->second);
        }
        if (fvfChanged) device->SetFVF(fvf);
        if (textureChanged) device->SetTexture(0, texture);
        if (texture) texture->Release();
    }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

    void RenderState(D3DRENDERSTATETYPE state, DWORD value) {
        DWORD old = 0;
        // A state that already has the wanted value is neither set nor recorded, which also spares
        // the destructor a call.
        if (SUCCEEDED(device->GetRenderState(state, &old)) && old == value) return;
        renderStates.emplace_back(state, old);
        device->SetRenderState(state, value);
    }
    void StageState(D3DTEXTURESTAGESTATETYPE state, DWORD value) {
        DWORD old = 0;
        if (SUCCEEDED(device->GetTextureStageState(0, state, &old)) && old == value) return;
        stageStates.emplace_back(state, old);
        device->SetTextureStageState(0, state, value);
    }
    // The caller's FVF is read once, on the first call, so later calls cannot overwrite the saved
    // value with one of the font's own.
    void Fvf(DWORD value) {
        if (!fvfRead) {
            fvfRead = true;
            device->GetFVF(&fvf);
        }
        // Once the FVF has been changed, `fvf` holds the caller's value and not the current one,
        // so the comparison no longer tells whether the call can be skipped.
        if (fvf == value && !fvfChanged) return;
        fvfChanged = true;
        device->SetFVF(value);
    }
    // Called for each change of atlas page. Only the first call saves the bound texture; saving
    // again would record an atlas page as the caller's. A null texture is a normal saved value and
    // is bound again as such.
    void Texture(IDirect3DTexture9* value) {
        if (!textureRead) {
            textureRead = true;
            if (FAILED(device->GetTexture(0, &texture))) texture = nullptr;
        }
        textureChanged = true;
        device->SetTexture(0, value);
    }

private:
    IDirect3DDevice9* device;
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> renderStates;
    std::vector<std::pair<D3DTEXTURESTAGESTATETYPE, DWORD>> stageStates;
    bool fvfRead = false;
    bool fvfChanged = false;
    DWORD fvf = 0;
    bool textureRead = false;
    bool textureChanged = false;
    IDirect3DBaseTexture9* texture = nullptr;  // one reference from GetTexture
};

class D3DXFontObject final : public ID3DXFont {
public:
    D3DXFontObject(IDirect3DDevice9* device, const LOGFONTA& description, std::shared_ptr<FtFont> engine)
        : device(device), description(description), engine(std::move(engine)) {
        // The font keeps its device alive until the destructor, which gives back the pages first
        // and the device last.
        device->AddRef();
    }

    ~D3DXFontObject() {
        for (AtlasPage& page : pages) {
            if (page.texture) page.texture->Release();
        }
        device->Release();
    }

    // Makes the first atlas page, so that a device that cannot hold the
    // glyphs fails at creation rather than at the first draw.
    HRESULT CreateFirstPage() { return AddPage(kPageSide); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** out) override {
        if (!out) return D3DERR_INVALIDCALL;
        device->AddRef();
        *out = device;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE GetLogFont(LOGFONTA* out) override {
        if (!out) return D3DERR_INVALIDCALL;
        *out = description;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE Begin() override {
        ++beginDepth;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE End() override {
        if (beginDepth > 0) --beginDepth;
        return D3D_OK;
    }
    // Atlas pages live in the managed pool and survive a reset.
    HRESULT STDMETHODCALLTYPE OnLostDevice() override { return D3D_OK; }
    HRESULT STDMETHODCALLTYPE OnResetDevice() override { return D3D_OK; }

    INT STDMETHODCALLTYPE DrawTextA(LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR color) override;

private:
    HRESULT AddPage(int side);
    bool Place(uint8_t byte, const GlyphBitmap& glyph);
    bool Upload(const char* text, int count);
    void DrawGlyphs(const char* text, const TextLine& line, int penX, int baseline, const RECT& clip, bool clipped,
                    D3DCOLOR color, StateGuard& states);

    IDirect3DDevice9* device;
    LOGFONTA description;
    std::shared_ptr<FtFont> engine;
    ULONG references = 1;
    int beginDepth = 0;
    std::vector<AtlasPage> pages;
    AtlasSlot slots[256];
    std::vector<TextLine> lines;  // reused by every draw
};

// Appends a cleared square page, which becomes the one Place fills. `pages` is untouched on
// failure, and a texture that cannot be locked is released again.
HRESULT D3DXFontObject::AddPage(int side) {
    IDirect3DTexture9* texture = nullptr;
    HRESULT hr = device->CreateTexture(static_cast<UINT>(side), static_cast<UINT>(side), 1, 0, D3DFMT_A8R8G8B8,
                                       D3DPOOL_MANAGED, &texture, nullptr);
    // A call that reports success but gives no texture is also turned into a failure code, so
    // callers need to test only the HRESULT.
    if (FAILED(hr) || !texture) return FAILED(hr) ? hr : E_OUTOFMEMORY;
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        texture->Release();
        return D3DERR_INVALIDCALL;
    }
    // Cleared row by row because the pitch may be larger than side * 4. Zero alpha keeps the gaps
    // between glyphs invisible.
    for (int y = 0; y < side; ++y) {
        memset(static_cast<uint8_t*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch, 0,
               static_cast<size_t>(side) * 4);
    }
    texture->UnlockRect(0);
    AtlasPage page;
    page.texture = texture;
    page.side = side;
    pages.push_back(page);
    return D3D_OK;
}

// Finds room for a glyph on the last page (shelf packing), opening a new page
// when it is full.
bool D3DXFontObject::Place(uint8_t byte, const GlyphBitmap& glyph) {
    // The gap is added on the right and below, so a 10 x 12 glyph takes 11 x 13 texels.
    const int w = glyph.width + kGlyphGap;
    const int h = glyph.rows + kGlyphGap;
    // The first pass tries the current last page; if the glyph does not fit, a page is added that
    // is large enough for it, and the second pass places it there.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!pages.empty()) {
            AtlasPage& page = pages.back();
            // When the row is full, a new shelf starts below the tallest glyph of the old one. On
            // a 256 page with shelfX 250, a width of 11 would end at 261, so the glyph goes to
            // column 0 of the next shelf.
            if (page.shelfX + w > page.side) {
                page.shelfY += page.shelfHeight;
                page.shelfX = 0;
                page.shelfHeight = 0;
            }
            if (page.shelfX + w <= page.side && page.shelfY + h <= page.side) {
                slots[byte].page = static_cast<int>(pages.size()) - 1;
                slots[byte].x = page.shelfX;
                slots[byte].y = page.shelfY;
                page.shelfX += w;
                page.shelfHeight = std::max(page.shelfHeight, h);
                return true;
            }
        }
        // A glyph 300 texels wide needs 301 with its gap and gets a 512 page. Room left on earlier
        // pages is not used again, since only the last page is searched.
        if (FAILED(AddPage(std::max(kPageSide, PowerOfTwoAtLeast(std::max(w, h)))))) return false;
    }
    return false;
}

// Places and copies into the atlas every glyph of the text not there yet.
bool D3DXFontObject::Upload(const char* text, int count) {
    // A byte is listed at most once, because placing it marks its slot, so 256 entries are enough
    // for text of any length.
    uint8_t placed[256];
    int placedCount = 0;
    // Starts past the last page and is lowered to the first page that receives a glyph. New glyphs
    // may finish one page and run on into the next, so the copy loop goes from there to the end.
    int firstNewPage = static_cast<int>(pages.size());
    for (int i = 0; i < count; ++i) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (slots[byte].page != kNotPlaced) continue;
        const GlyphBitmap& glyph = engine->Glyph(byte);
        // Glyphs without pixels are marked too, so later draws pass over them without asking the
        // engine again.
        if (glyph.width == 0 || glyph.rows == 0) {
            slots[byte].page = kNoInk;
            continue;
        }
        if (!Place(byte, glyph)) return false;
        placed[placedCount++] = byte;
        firstNewPage = std::min(firstNewPage, slots[byte].page);
    }
    // Each page is locked once for all of its new glyphs, and with nothing new to copy no page is
    // locked.
    for (int p = firstNewPage; p < static_cast<int>(pages.size()) && placedCount > 0; ++p) {
        D3DLOCKED_RECT locked;
        if (FAILED(pages[p].texture->LockRect(0, &locked, nullptr, 0))) return false;
        for (int k = 0; k < placedCount; ++k) {
            const uint8_t byte = placed[k];
            if (slots[byte].page != p) continue;
            const GlyphBitmap& glyph = engine->Glyph(byte);
            for (int y = 0; y < glyph.rows; ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) +
                                                            static_cast<ptrdiff_t>(slots[byte].y + y) * locked.Pitch) +
                                slots[byte].x;
                const uint8_t* coverage = glyph.coverage.data() + static_cast<size_t>(y) * glyph.width;
                // Coverage goes into alpha over white: 0x80 becomes 0x80FFFFFF. Modulating by
                // white leaves the text colour as it is, and the alpha carries the shape.
                for (int x = 0; x < glyph.width; ++x) row[x] = (static_cast<uint32_t>(coverage[x]) << 24) | 0x00FFFFFF;
            }
        }
        pages[p].texture->UnlockRect(0);
    }
    return true;
}

// Draws one laid-out line from penX on the given baseline. Upload must have run for the same text
// first, since the slots are read here without placing anything. The pen is 64-bit so that long
// lines cannot overflow it.
void D3DXFontObject::DrawGlyphs(const char* text, const TextLine& line, int penX, int baseline, const RECT& clip,
                                bool clipped, D3DCOLOR color, StateGuard& states) {
    int64_t pen = penX;
    int boundPage = -1;
    for (int i = line.begin; i < line.end; ++i) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        const GlyphBitmap& glyph = engine->Glyph(byte);
        const AtlasSlot slot = slots[byte];
        // glyph.left shifts the bitmap from the pen, and glyph.top is the height of its first row
        // above the baseline, hence the subtraction.
        const int64_t x0 = pen + glyph.left;
        const int64_t y0 = static_cast<int64_t>(baseline) - glyph.top;
        // The pen moves on before any of the skips below, so spaces and glyphs clipped away still
        // take up their width.
        pen += engine->Advance(byte);
        if (slot.page < 0) continue;
        // Pixel box [x0, x1) x [y0, y1), clipped to the layout rectangle.
        int64_t left = x0, top = y0, right = x0 + glyph.width, bottom = y0 + glyph.rows;
        // Clipping trims the quad itself and leaves the device's scissor and viewport alone.
        if (clipped) {
            left = std::max<int64_t>(left, clip.left);
            top = std::max<int64_t>(top, clip.top);
            right = std::min<int64_t>(right, clip.right);
            bottom = std::min<int64_t>(bottom, clip.bottom);
        }
        if (left >= right || top >= bottom) continue;
        const AtlasPage& page = pages[slot.page];
        // The texture is set only when the page changes. boundPage starts at -1, so the first
        // visible glyph of each line binds its page.
        if (boundPage != slot.page) {
            states.Texture(page.texture);
            boundPage = slot.page;
        }
        const float side = static_cast<float>(page.side);
        // Texture coordinates follow the trimmed box. A glyph in slot column 32 with x0 = 10, cut
        // at left = 13, starts at texel 35, so uL is 35 / 256 on a 256 page.
        const float uL = static_cast<float>(slot.x + (left - x0)) / side;
        const float uR = static_cast<float>(slot.x + (right - x0)) / side;
        const float vT = static_cast<float>(slot.y + (top - y0)) / side;
        const float vB = static_cast<float>(slot.y + (bottom - y0)) / side;
        // Direct3D 9 has pixel centres at whole coordinates. With pixel 10 as the left edge, xL is
        // 9.5, so the centre at 10 lies half a pixel inside the quad and samples the middle of the
        // first texel.
        const float xL = static_cast<float>(left) - 0.5f, xR = static_cast<float>(right) - 0.5f;
        const float yT = static_cast<float>(top) - 0.5f, yB = static_cast<float>(bottom) - 0.5f;
        // Bottom-left, top-left, bottom-right, top-right: clockwise on screen.
        const FontVertex quad[4] = {
            {xL, yB, 0.0f, 1.0f, color, uL, vB},
            {xL, yT, 0.0f, 1.0f, color, uL, vT},
            {xR, yB, 0.0f, 1.0f, color, uR, vB},
            {xR, yT, 0.0f, 1.0f, color, uR, vT},
        };
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(FontVertex));
    }
}

// Lays the text out, then measures or draws it. The result is the height used, or 0 for null
// arguments, no lines or glyphs that could not be uploaded. Glyphs reach the atlas only when
// something visible is to be drawn.
INT D3DXFontObject::DrawTextA(LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR color) {
    if (!text || !rect) return 0;
    // A negative count means the text is zero-terminated.
    if (count < 0) count = static_cast<INT>(strnlen(text, INT32_MAX));
    const FontMetrics& metrics = engine->Metrics();
    // With DT_SINGLELINE the whole text forms one line and is not passed to LayoutLines. `lines`
    // is a member so that its memory is reused from draw to draw.
    if (format & DT_SINGLELINE) {
        lines.assign(1, TextLine());
        lines[0].end = count;
        lines[0].width = static_cast<int>(engine->Measure(text, count));
        if (count == 0) lines.clear();
    } else {
        LayoutLines(*engine, text, count, lines);
    }
    if (lines.empty()) {
        // Measuring empty text collapses the rectangle onto its top left corner.
        if (format & DT_CALCRECT) {
            rect->right = rect->left;
            rect->bottom = rect->top;
        }
        return 0;
    }
    int blockWidth = 0;
    for (const TextLine& line : lines) blockWidth = std::max(blockWidth, line.width);
    const int64_t blockHeight = static_cast<int64_t>(metrics.height) * static_cast<int64_t>(lines.size());
    // DT_CALCRECT keeps left and top, moves right and bottom to fit the widest line and all rows,
    // and draws nothing. Alignment flags play no part.
    if (format & DT_CALCRECT) {
        rect->right = static_cast<LONG>(rect->left + static_cast<int64_t>(blockWidth));
        rect->bottom = static_cast<LONG>(rect->top + blockHeight);
        return static_cast<INT>(blockHeight);
    }

    // Vertical place of the block: centring wins over bottom alignment;
    // halves truncate toward zero.
    int64_t top = rect->top;
    const int64_t rectHeight = static_cast<int64_t>(rect->bottom) - rect->top;
    // In a rectangle from 10 to 50, a block 30 high starts at 10 + (40 - 30) / 2 = 15. A block 45
    // high gives -5 / 2 = -2 and starts at 8, above the rectangle.
    if (format & DT_VCENTER) {
        top = rect->top + (rectHeight - blockHeight) / 2;
    } else if (format & DT_BOTTOM) {
        top = rect->bottom - blockHeight;
    }
    // With vertical alignment the result runs from the top of the rectangle to the bottom of the
    // text: the 30-high block starting at 15 returns 5 + 30 = 35. Otherwise it is the block height
    // alone.
    const INT result = static_cast<INT>((format & (DT_VCENTER | DT_BOTTOM)) ? top - rect->top + blockHeight : blockHeight);
    if ((color >> 24) == 0) return result;  // fully transparent: nothing changes

    // Done before the guard exists, so a failure here returns with the device's states untouched.
    if (!Upload(text, count)) return 0;

    // From here on, leaving the function puts the caller's states, FVF and texture back through
    // the guard's destructor.
    StateGuard states(device);
    states.Fvf(kFontFvf);
    states.RenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    states.RenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    states.RenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    states.RenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Colour and alpha are both texture times vertex colour, so the final alpha is coverage times
    // text alpha: half coverage with half-transparent text blends at about a quarter.
    states.StageState(D3DTSS_COLOROP, D3DTOP_MODULATE);
    states.StageState(D3DTSS_COLORARG1, D3DTA_TEXTURE);
    states.StageState(D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    states.StageState(D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    states.StageState(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    states.StageState(D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);

    const int64_t rectWidth = static_cast<int64_t>(rect->right) - rect->left;
    const bool clipped = (format & DT_NOCLIP) == 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        int64_t x = rect->left;
        // Each line is aligned by its own width. In a rectangle 100 wide, a line of 31 starts 34
        // pixels in; one wider than the rectangle starts left of it and is trimmed unless
        // DT_NOCLIP is set.
        if (format & DT_CENTER) {
            x = rect->left + (rectWidth - line.width) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - line.width;
        }
        const int64_t lineTop = top + static_cast<int64_t>(metrics.height) * static_cast<int64_t>(i);
        // DrawGlyphs takes int positions, so a line whose start or baseline does not fit is
        // skipped before the casts, and the remaining lines are still tried.
        if (x < INT32_MIN || x > INT32_MAX || lineTop < INT32_MIN || lineTop + metrics.ascent > INT32_MAX) continue;
        DrawGlyphs(text, line, static_cast<int>(x), static_cast<int>(lineTop + metrics.ascent), *rect, clipped, color,
                   states);
    }
    return result;
}

}  // namespace
}  // namespace zk_platform

using namespace zk_platform;

HRESULT WINAPI D3DXCreateFontIndirect(LPDIRECT3DDEVICE9 device, const LOGFONTA* description, LPD3DXFONT* font) {
    // Cleared first, so that every later failure leaves the caller with null.
    if (font) *font = nullptr;
    if (!device || !description || !font) return D3DERR_INVALIDCALL;
    if (!CountFontCall(PLATFORM_TESTING_D3DX_CREATE_FONT)) return E_FAIL;
    // The description is const, so the face name is terminated in a copy. A name filling the whole
    // array would otherwise have no end, and the copy is also what GetLogFont returns.
    LOGFONTA copy = *description;
    copy.lfFaceName[LF_FACESIZE - 1] = 0;
    std::shared_ptr<FtFont> engine = AcquireFtFont(copy);
    if (!engine) return E_FAIL;
    D3DXFontObject* object = new (std::nothrow) D3DXFontObject(device, copy, std::move(engine));
    if (!object) return E_OUTOFMEMORY;
    HRESULT hr = object->CreateFirstPage();
    if (FAILED(hr)) {
        // Drops the only reference, which deletes the object and gives back its device reference
        // and its share of the engine.
        object->Release();
        return hr;
    }
    *font = object;
    return D3D_OK;
}
