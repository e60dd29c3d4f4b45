// The Direct3D 9 fonts: DX9Font measures with a gdi32 font selected into a
// memory device context and draws through a D3DX font made from the same
// description; DX9FontFactory makes them on the graphics device.
//
// A font measures from its construction on (the memory DC is made then);
// attaching it to the back buffer, the first time it is set on the screen's
// 2D context, makes a DC compatible with that surface in its place.
// Failures throw Error with file "graphics". Main thread only.
#ifndef ZARKEL_LIBRARY_WIN32_DX9_FONT_H
#define ZARKEL_LIBRARY_WIN32_DX9_FONT_H

#include "library/win32/win32_api.h"

#include <d3d9.h>

#include "library/graphics.h"
#include "library/win32/d3dx90_font.h"

class DX9GraphicsDevice;

class DX9Font : public Font {
public:
    // Makes the gdi32 font ("Error _HFont CreateFontIndirect" when the system
    // makes none), its memory DC ("Error HDC CreateCompatibleDC") and the D3DX
    // font (an Error naming the face and the DirectX result). `height` and
    // `weight` are LOGFONTA's lfHeight and lfWeight; the face is cut to 31
    // characters.
    DX9Font(IDirect3DDevice9* device, const chr* face, int height, int weight);
    DX9Font(const DX9Font&) = delete;
    DX9Font& operator=(const DX9Font&) = delete;
    ~DX9Font() override;

    // Gives the font a memory DC compatible with `surface` (the back buffer);
    // nothing when it is already attached there. The surface's DC is always
    // given back. "Cannot get dc of BackBuffer" when the surface refuses its
    // DC, "Error HDC CreateCompatibleDC" when no memory DC can be made; the
    // font then keeps measuring as before and a later call tries again.
    void AttachDC(IDirect3DSurface9* surface);

    int GetHeight() override;
    int GetAscent() override;
    // Null text measures 0.
    int GetStringWidth(const chr* text) override;
    int GetSubstringWidth(const chr* text, int start, int length) override;

    // The drawing font, used by the 2D contexts and the screen target.
    D3DX90Font* GetD3DXFont() const { return d3dxFont; }

    D3DX90Font* d3dxFont;  // owned

private:
    void Destroy();

    HFONT gdiFont;                  // owned
    HGDIOBJ previousObject;         // what memoryDC held before gdiFont
    IDirect3DSurface9* attachedSurface;  // borrowed
    HDC memoryDC;                   // owned
};

class DX9FontFactory : public FontFactory {
public:
    // Keeps the device (borrowed); it must be initialised before CreateFont.
    explicit DX9FontFactory(DX9GraphicsDevice* device);
    ~DX9FontFactory() override;

    void Initialize() override {}
    void Release() override {}
    // A new DX9Font on the graphics device's Direct3D device; the caller owns
    // it. Errors as DX9Font's constructor.
    Font* CreateFont(const chr* face, int height, int weight) override;
    // Deletes a non-null font; the caller's pointer is not cleared.
    void ReleaseFont(Font* font) override;

private:
    DX9GraphicsDevice* device;
};

#endif
