// D3DX90Font over the later D3DX9 font (Windows build only).
#include "library/win32/d3dx90_font.h"

#include <cstring>

namespace {
D3DX90Font* liveFonts = nullptr;  // the first of the live fonts
}

D3DX90Font::D3DX90Font(ID3DXFont* font) : font(font), next(liveFonts) {
    if (next) next->previous = this;
    liveFonts = this;
}

ULONG D3DX90Font::AddRef() { return ++references; }

ULONG D3DX90Font::Release() {
    const ULONG left = --references;
    if (left == 0) delete this;
    return left;
}

D3DX90Font::~D3DX90Font() {
    if (previous) previous->next = next;
    else liveFonts = next;
    if (next) next->previous = previous;
    if (sprite) sprite->Release();
    if (font) font->Release();
}

void D3DX90FontsLost() {
    for (D3DX90Font* f = liveFonts; f; f = f->next) f->OnLostDevice();
}

void D3DX90FontsReset() {
    for (D3DX90Font* f = liveFonts; f; f = f->next) f->OnResetDevice();
}

// Each call through a sprite of its own, begun and ended around it, so the
// text is drawn at once, in order with the other primitives, and the sprite's
// state block gives the device back as it was. Inside, the glyphs are sampled
// by point: DirectX 9.0 copied them texel for texel, and a linear filter
// blurs them wherever a D3DX places its quads off the texel centres. Without
// a sprite the font draws through its own.
INT D3DX90Font::DrawTextA(LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR colour) {
    if (format & DT_CALCRECT) return font->DrawTextA(nullptr, text, count, rect, format, colour);
    IDirect3DDevice9* device = nullptr;
    if (FAILED(font->GetDevice(&device)) || !device) return 0;
    if (!sprite) D3DXCreateSprite(device, &sprite);
    INT height = 0;
    if (sprite && SUCCEEDED(sprite->Begin(D3DXSPRITE_ALPHABLEND))) {
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        height = font->DrawTextA(sprite, text, count, rect, format, colour);
        sprite->End();
    } else {
        height = font->DrawTextA(nullptr, text, count, rect, format, colour);
    }
    device->Release();
    return height;
}

HRESULT D3DX90Font::OnLostDevice() {
    if (sprite) sprite->OnLostDevice();
    return font->OnLostDevice();
}

HRESULT D3DX90Font::OnResetDevice() {
    if (sprite) sprite->OnResetDevice();
    return font->OnResetDevice();
}

HRESULT D3DX90CreateFontIndirect(IDirect3DDevice9* device, const LOGFONTA* description, D3DX90Font** font) {
    if (!font) return D3DERR_INVALIDCALL;
    *font = nullptr;
    if (!device || !description) return D3DERR_INVALIDCALL;
    // The same font as a D3DXFONT_DESC: one mip level, as DirectX 9.0 made
    // its glyph textures; escapement, orientation, underline, strike-out and
    // clip precision have no place there.
    D3DXFONT_DESCA desc;
    std::memset(&desc, 0, sizeof desc);
    desc.Height = description->lfHeight;
    desc.Width = static_cast<UINT>(description->lfWidth);
    desc.Weight = static_cast<UINT>(description->lfWeight);
    desc.MipLevels = 1;
    desc.Italic = description->lfItalic ? TRUE : FALSE;
    desc.CharSet = description->lfCharSet;
    desc.OutputPrecision = description->lfOutPrecision;
    desc.Quality = description->lfQuality;
    desc.PitchAndFamily = description->lfPitchAndFamily;
    std::memcpy(desc.FaceName, description->lfFaceName, sizeof desc.FaceName);
    desc.FaceName[sizeof desc.FaceName - 1] = 0;
    ID3DXFont* made = nullptr;
    const HRESULT hr = D3DXCreateFontIndirectA(device, &desc, &made);
    if (FAILED(hr)) return hr;
    if (!made) return E_FAIL;
    *font = new D3DX90Font(made);
    return hr;
}
