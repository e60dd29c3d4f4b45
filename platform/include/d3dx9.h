// D3DX9 subset: the font object (the LOGFONT-based D3DX9 of DirectX 9.0).
//
// A D3DX font draws text on its device's current render target with textured
// quads (a glyph texture in A8R8G8B8, the text colour as vertex colour, normal
// alpha blending) and leaves every device state it touches as it found it.
// It shares its glyphs and advances with the gdi32 font made from the same
// LOGFONTA, so DT_CALCRECT agrees with GetTextExtentPoint32A.
#ifndef ZARKEL_PLATFORM_D3DX9_H
#define ZARKEL_PLATFORM_D3DX9_H

#include "windows.h"
#include "d3d9.h"

// DrawText formats.
#ifndef DT_TOP
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#endif

struct ID3DXFont {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLogFont(LOGFONTA* description) = 0;
    // Begin and End bracket a run of DrawText calls; they may nest or be
    // unbalanced, and DrawText works outside them too.
    virtual HRESULT STDMETHODCALLTYPE Begin() = 0;
    // Draws `count` bytes of `text` (-1: up to its terminating zero) in
    // `rect` with the DT_ format; lines break at CR, LF and CR LF. Returns the
    // height of the text block (with DT_VCENTER or DT_BOTTOM, the offset from
    // rect->top to its bottom), 0 for no text. With DT_CALCRECT nothing is
    // drawn: right and bottom are set to left + widest line and top + height.
    // The glyph ink is clipped to `rect` unless DT_NOCLIP, and always to the
    // viewport.
    virtual INT STDMETHODCALLTYPE DrawTextA(LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR color) = 0;
    virtual HRESULT STDMETHODCALLTYPE End() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLostDevice() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnResetDevice() = 0;

protected:
    ~ID3DXFont() {}
};
typedef ID3DXFont* LPD3DXFONT;

// A font for `device` from a GDI description. *font is null on failure:
// D3DERR_INVALIDCALL for a null argument, E_FAIL when no face can be loaded,
// E_OUTOFMEMORY or D3DERR_OUTOFVIDEOMEMORY when the glyph texture cannot be
// made.
HRESULT WINAPI D3DXCreateFontIndirect(LPDIRECT3DDEVICE9 device, const LOGFONTA* description, LPD3DXFONT* font);

#endif
