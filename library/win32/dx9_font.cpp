// DX9Font and DX9FontFactory.
#include "library/win32/dx9_font.h"

#include <dxerr9.h>

#include <climits>
#include <cstring>

#include "library/error.h"
#include "library/text.h"
#include "library/win32/dx9_graphics.h"

// Makes two fonts from one description and keeps them together: a gdi32 font, selected into a
// memory DC, answers the measuring calls, and a D3DX font does the drawing. The constructor builds
// both or throws, and Destroy is the one place that gives them back, for the destructor as well as
// for a constructor that fails half way. AttachDC exchanges only the memory DC and leaves both
// fonts as they are. The factory makes its fonts on the Direct3D device that its graphics device
// holds at the time of the call.
static const chr kErrorFile[] = "graphics";

namespace {

// The description both fonts are made from.
LOGFONTA Describe(const chr* face, int height, int weight) {
    LOGFONTA lf;
    memset(&lf, 0, sizeof lf);  // the face field is zero-filled past the name
    lf.lfHeight = height;
    lf.lfWidth = 0;
    lf.lfEscapement = 0;
    lf.lfOrientation = 0;
    lf.lfWeight = weight;
    lf.lfItalic = FALSE;
    lf.lfUnderline = FALSE;
    lf.lfStrikeOut = FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    if (face) {
        // At most 31 bytes go into the 32-byte field, so its last byte stays zero; a 40-character
        // name keeps its first 31. A null face leaves the name empty.
        const size_t length = strnlen(face, LF_FACESIZE - 1);
        memcpy(lf.lfFaceName, face, length);
    }
    return lf;
}

}  // namespace

DX9Font::DX9Font(IDirect3DDevice9* device, const chr* face, int height, int weight)
    : d3dxFont(nullptr), gdiFont(nullptr), previousObject(nullptr), attachedSurface(nullptr), memoryDC(nullptr) {
    const LOGFONTA description = Describe(face, height, weight);
    gdiFont = CreateFontIndirectA(&description);
    if (!gdiFont) ZK_THROW("Error _HFont CreateFontIndirect");
    // A memory DC from the start, so that the font measures before it is
    // first set on the screen.
    memoryDC = CreateCompatibleDC(nullptr);
    if (!memoryDC) {
        // A constructor that throws gets no destructor call, so what exists so far is given back
        // by hand.
        Destroy();
        ZK_THROW("Error HDC CreateCompatibleDC");
    }
    previousObject = SelectObject(memoryDC, gdiFont);
    const HRESULT hr = D3DX90CreateFontIndirect(device, &description, &d3dxFont);
    if (FAILED(hr) || !d3dxFont) {
        Destroy();
        StringBuffer message;
        message.Format("%s (D3DXCreateFontIndirect \"%s\")", DXGetErrorString9A(FAILED(hr) ? hr : E_FAIL),
                       description.lfFaceName);
        ZK_THROW(message.Text());
    }
}

DX9Font::~DX9Font() { Destroy(); }

void DX9Font::Destroy() {
    if (memoryDC) {
        // The DC takes its old object back and goes first, because a font should not be deleted
        // while it is selected. Cleared fields make a second call do nothing.
        SelectObject(memoryDC, previousObject);
        DeleteDC(memoryDC);
        memoryDC = nullptr;
    }
    previousObject = nullptr;
    if (gdiFont) {
        DeleteObject(gdiFont);
        gdiFont = nullptr;
    }
    attachedSurface = nullptr;
    if (d3dxFont) {
        d3dxFont->Release();
        d3dxFont = nullptr;
    }
}

void DX9Font::AttachDC(IDirect3DSurface9* surface) {
    if (!surface || surface == attachedSurface) return;
    HDC surfaceDC = nullptr;
    if (FAILED(surface->GetDC(&surfaceDC))) ZK_THROW("Cannot get dc of BackBuffer");
    HDC dc = CreateCompatibleDC(surfaceDC);
    if (!dc) {
        surface->ReleaseDC(surfaceDC);
        ZK_THROW("Error HDC CreateCompatibleDC");
    }
    // A font may be selected into two DCs at once, so it enters the new one before it leaves the
    // old.
    HGDIOBJ previous = SelectObject(dc, gdiFont);
    surface->ReleaseDC(surfaceDC);
    // The DC made before (at construction or for another surface) goes.
    if (memoryDC) {
        SelectObject(memoryDC, previousObject);
        DeleteDC(memoryDC);
    }
    memoryDC = dc;
    previousObject = previous;
    attachedSurface = surface;
}

int DX9Font::GetHeight() {
    TEXTMETRICA metrics;
    if (!memoryDC || !GetTextMetricsA(memoryDC, &metrics)) return 0;
    return metrics.tmHeight;
}

int DX9Font::GetAscent() {
    TEXTMETRICA metrics;
    if (!memoryDC || !GetTextMetricsA(memoryDC, &metrics)) return 0;
    return metrics.tmAscent;
}

int DX9Font::GetStringWidth(const chr* text) {
    if (!memoryDC || !text) return 0;
    SIZE size;
    const size_t length = strlen(text);
    if (length > INT_MAX || !GetTextExtentPoint32A(memoryDC, text, static_cast<int>(length), &size)) return 0;
    return size.cx;
}

int DX9Font::GetSubstringWidth(const chr* text, int start, int length) {
    if (!memoryDC || !text) return 0;
    // The end index in 64 bits: start + length must not overflow.
    long long end = static_cast<long long>(start) + length;
    // Start 3 with length INT_MAX sums to 2147483650, is cut to INT_MAX and so ends at the text's
    // end; start 2 with length 3 gives [2, 5). By the index rule a sum of -1 is the end too, so
    // start 0 with length -1 measures the whole text.
    if (end > INT_MAX) end = INT_MAX;
    if (end < INT_MIN) end = INT_MIN;
    const String part(text, start, static_cast<int>(end));
    return GetStringWidth(part.Text());
}

DX9FontFactory::DX9FontFactory(DX9GraphicsDevice* device) : device(device) {}

DX9FontFactory::~DX9FontFactory() { device = nullptr; }

void DX9FontFactory::ReleaseFont(Font* font) { delete font; }

Font* DX9FontFactory::CreateFont(const chr* face, int height, int weight) {
    return new DX9Font(device ? device->device : nullptr, face, height, weight);
}
