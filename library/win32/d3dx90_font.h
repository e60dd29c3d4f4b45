// D3DX90Font: the D3DX font as DirectX 9.0's D3DX9 declares it, the interface
// the fonts and the 2D contexts call: made from a LOGFONTA, Begin and End
// around a run of DrawTextA(text, count, rect, format, colour) calls.
//
// The platform stand-in declares exactly that ID3DXFont. The later D3DX9 of
// the Windows SDKs (the one that defines D3DX_SDK_VERSION) makes fonts from a
// D3DXFONT_DESC and draws through an optional sprite, with no Begin or End on
// the font; there D3DX90Font is a small adapter over its ID3DXFont
// (d3dx90_font_sdk.cpp, built only for Windows).
#ifndef ZARKEL_LIBRARY_WIN32_D3DX90_FONT_H
#define ZARKEL_LIBRARY_WIN32_D3DX90_FONT_H

#include "library/win32/win32_api.h"

#include <d3d9.h>
#include <d3dx9.h>

#if defined(D3DX_SDK_VERSION)

class D3DX90Font {
public:
    D3DX90Font(const D3DX90Font&) = delete;
    D3DX90Font& operator=(const D3DX90Font&) = delete;

    // Reference counting as on a COM object; the last Release deletes it.
    ULONG AddRef();
    ULONG Release();
    // Every DrawTextA draws at once, in call order with the other primitives,
    // and leaves the device states as it found them: Begin and End have
    // nothing left to do.
    HRESULT Begin() { return S_OK; }
    HRESULT End() { return S_OK; }
    // DirectX 9.0's DrawText: the height of the text block, 0 on failure;
    // DT_CALCRECT only measures.
    INT DrawTextA(LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR colour);
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

private:
    friend HRESULT D3DX90CreateFontIndirect(IDirect3DDevice9* device, const LOGFONTA* description,
                                            D3DX90Font** font);
    friend void D3DX90FontsLost();
    friend void D3DX90FontsReset();
    explicit D3DX90Font(ID3DXFont* font);
    ~D3DX90Font();

    ID3DXFont* font;                // owned
    ID3DXSprite* sprite = nullptr;  // owned, made at the first drawing call
    ULONG references = 1;
    D3DX90Font* next = nullptr;  // the list of live fonts
    D3DX90Font* previous = nullptr;
};

// DirectX 9.0's D3DXCreateFontIndirect: a font for `device` from a GDI
// description; *font is null on failure.
HRESULT D3DX90CreateFontIndirect(IDirect3DDevice9* device, const LOGFONTA* description, D3DX90Font** font);

// The later D3DX keeps the fonts' sprites in video memory, which a device
// Reset cannot keep: every live font gives it up before a Reset
// (D3DX90FontsLost) and takes it again after one that succeeded
// (D3DX90FontsReset). Main thread only.
void D3DX90FontsLost();
void D3DX90FontsReset();

#else

typedef ID3DXFont D3DX90Font;

inline HRESULT D3DX90CreateFontIndirect(IDirect3DDevice9* device, const LOGFONTA* description, D3DX90Font** font) {
    return D3DXCreateFontIndirect(device, description, font);
}

// The stand-in's fonts hold nothing that a Reset has to wait for.
inline void D3DX90FontsLost() {}
inline void D3DX90FontsReset() {}

#endif

#endif
