// DirectX error names: DXGetErrorString9A.
#ifndef ZARKEL_PLATFORM_DXERR9_H
#define ZARKEL_PLATFORM_DXERR9_H

#include "windows.h"

// The symbolic name of a result code ("D3DERR_INVALIDCALL", "E_OUTOFMEMORY",
// "S_OK", ...); "Unknown" for a code the stand-in does not know. The text is
// static and never freed.
const char* WINAPI DXGetErrorString9A(HRESULT hr);
#define DXGetErrorString9 DXGetErrorString9A

#endif
