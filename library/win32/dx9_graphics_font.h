// What the 2D contexts and the screen target use of DX9Font: its D3DX font
// object and attaching it to the back buffer. Until the font class is part of
// the build, text draws nothing.
#ifndef ZARKEL_LIBRARY_WIN32_DX9_GRAPHICS_FONT_H
#define ZARKEL_LIBRARY_WIN32_DX9_GRAPHICS_FONT_H

#include "library/graphics.h"

#if __has_include("library/win32/dx9_font.h")
#include "library/win32/dx9_font.h"
#define ZK_HAVE_DX9_FONT 1

// A font of another kind (a test's fake) has no D3DX object: it draws nothing.
inline D3DX90Font* D3DXFontOf(Font* font) {
    DX9Font* dx9 = dynamic_cast<DX9Font*>(font);
    return dx9 ? dx9->d3dxFont : nullptr;
}
inline void AttachFontToSurface(Font* font, IDirect3DSurface9* surface) {
    if (DX9Font* dx9 = dynamic_cast<DX9Font*>(font)) dx9->AttachDC(surface);
}
#else
#define ZK_HAVE_DX9_FONT 0
#include "library/win32/d3dx90_font.h"
inline D3DX90Font* D3DXFontOf(Font*) { return nullptr; }
inline void AttachFontToSurface(Font*, IDirect3DSurface9*) {}
#endif

#endif
