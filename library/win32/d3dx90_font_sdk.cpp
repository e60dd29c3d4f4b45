// D3DX90Font over the later D3DX9 font (Windows build only).
#include "library/win32/d3dx90_font.h"

#include <cstring>

ULONG D3DX90Font::AddRef() { return ++references; }

ULONG D3DX90Font::Release() {
    const ULONG left = --references;
    if (left == 0) delete this;
    return left;
}

D3DX90Font::~D3DX90Font() {
    if (font) font->Release();
}

// No sprite: the font draws each call through its own, at once.
INT D3DX90Font::DrawTextA(LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR colour) {
    return font->DrawTextA(nullptr, text, count, rect, format, colour);
}

HRESULT D3DX90Font::OnLostDevice() { return font->OnLostDevice(); }

HRESULT D3DX90Font::OnResetDevice() { return font->OnResetDevice(); }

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
