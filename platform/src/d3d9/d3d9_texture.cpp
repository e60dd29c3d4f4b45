// Surfaces and textures of the Direct3D 9 stand-in: zero-filled pixel blocks,
// one level per texture.
#include <string.h>

#include "d3d9/d3d9_objects.h"
#include "d3d9/d3d9_testing_state.h"

namespace zk_platform {

// `*out` is written only for the five formats listed. Allocate refuses the rest, so a surface that
// has been allocated has a format that converts.
bool ToRasterFormat(D3DFORMAT format, zk_raster::PixelFormat* out) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
        *out = zk_raster::kA8R8G8B8;
        return true;
    case D3DFMT_X8R8G8B8:
        *out = zk_raster::kX8R8G8B8;
        return true;
    case D3DFMT_R8G8B8:
        *out = zk_raster::kR8G8B8;
        return true;
    case D3DFMT_R5G6B5:
        *out = zk_raster::kR5G6B5;
        return true;
    case D3DFMT_X1R5G5B5:
        *out = zk_raster::kX1R5G5B5;
        return true;
    default:
        return false;
    }
}

// --- Surface9 ----------------------------------------------------------------

Surface9::Surface9(Device9* device, Texture9* texture) : device(device), texture(texture), dcToken{this} {}

HRESULT Surface9::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

// A back-buffer reference is counted twice: in externalRefs, which tells how many the caller
// holds, and on the device, which it keeps alive.
ULONG Surface9::AddRef() {
    if (texture) return texture->AddRef();
    ++externalRefs;
    return device->AddRef();
}

// externalRefs is lowered before the device is released because the back buffer is a member of the
// device, and that Release may be the one that ends both.
ULONG Surface9::Release() {
    if (texture) return texture->Release();
    if (externalRefs > 0) --externalRefs;
    return device->Release();
}

HRESULT Surface9::GetDevice(IDirect3DDevice9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    device->AddRef();
    *out = device;
    return D3D_OK;
}

HRESULT Surface9::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage;
    desc->Pool = pool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = width;
    desc->Height = height;
    return D3D_OK;
}

// The back buffer follows the flag in the present parameters, which can change with them. A
// texture level can be locked in any pool but the default one.
bool Surface9::Lockable() const {
    if (IsBackBuffer()) return (device->params.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    return pool != D3DPOOL_DEFAULT;
}

// Hands out a pointer straight into `pixels`, with no copy, so writes take effect at once. The
// lock flags are ignored.
HRESULT Surface9::LockRect(D3DLOCKED_RECT* lr, const RECT* rect, DWORD) {
    HRESULT fault;
    // The fault is taken before the arguments are checked, so calls with invalid arguments also
    // use up its skip count.
    if (TakeFault(kTestD3DLockRect, &fault)) return fault;
    // A lock and a DC exclude each other, and neither can be taken twice.
    if (!lr || locked || dcOut || !Lockable()) return D3DERR_INVALIDCALL;
    zk_raster::PixelFormat rf;
    if (!ToRasterFormat(format, &rf)) return D3DERR_INVALIDCALL;
    size_t offset = 0;
    if (rect) {
        // The rectangle is half-open and must hold at least one pixel inside the surface.
        if (rect->left < 0 || rect->top < 0 || rect->right > (LONG)width || rect->bottom > (LONG)height ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        // For a 10-pixel-wide R5G6B5 surface the pitch is 20, so a rectangle at left 3, top 2
        // starts at byte 2 * 20 + 3 * 2 = 46.
        offset = (size_t)rect->top * pitch + (size_t)rect->left * zk_raster::BytesPerPixel(rf);
    }
    locked = true;
    lr->Pitch = pitch;
    lr->pBits = pixels.data() + offset;
    return D3D_OK;
}

HRESULT Surface9::UnlockRect() {
    HRESULT fault;
    if (TakeFault(kTestD3DUnlockRect, &fault)) return fault;
    if (!locked) return D3DERR_INVALIDCALL;
    locked = false;
    return D3D_OK;
}

// The handle is the address of this surface's dcToken, not a GDI device context. The token leads
// back to its owner, and ReleaseDC accepts only that same address.
HRESULT Surface9::GetDC(HDC* dc) {
    HRESULT fault;
    if (TakeFault(kTestD3DGetDC, &fault)) return fault;
    if (!dc) return D3DERR_INVALIDCALL;
    if (dcOut || locked || !Lockable()) return D3DERR_INVALIDCALL;
    dcOut = true;
    *dc = reinterpret_cast<HDC>(&dcToken);
    return D3D_OK;
}

HRESULT Surface9::ReleaseDC(HDC dc) {
    if (!dcOut || dc != reinterpret_cast<HDC>(&dcToken)) return D3DERR_INVALIDCALL;
    dcOut = false;
    return D3D_OK;
}

// Five R8G8B8 pixels take 15 bytes, rounded up to a pitch of 16. The fields below are set only
// once the memory is there, and a failed allocation is reported as false instead of an exception
// leaving a COM method.
bool Surface9::Allocate(UINT w, UINT h, D3DFORMAT f, DWORD u, D3DPOOL p) {
    zk_raster::PixelFormat rf;
    if (!ToRasterFormat(f, &rf)) return false;
    int bpp = zk_raster::BytesPerPixel(rf);
    // Rows start on 4-byte boundaries.
    int rowBytes = (int)(((size_t)w * bpp + 3) & ~(size_t)3);
    try {
        pixels.assign((size_t)rowBytes * h, 0);
    } catch (...) {
        return false;
    }
    width = w;
    height = h;
    pitch = rowBytes;
    format = f;
    usage = u;
    pool = p;
    // The pixel block may have moved, so an earlier lock or DC ends here.
    locked = false;
    dcOut = false;
    return true;
}

// The result points into `pixels` and owns nothing: it must not be used after the next Allocate or
// after the surface is gone.
zk_raster::Surface Surface9::Raster() {
    zk_raster::Surface s;
    s.bits = pixels.data();
    s.width = (int)width;
    s.height = (int)height;
    s.pitch = pitch;
    ToRasterFormat(format, &s.format);
    return s;
}

// The back buffer needs no internal count, as it lives and dies inside the device.
void Surface9::AddInternalRef() {
    if (texture) texture->AddInternalRef();
}

void Surface9::ReleaseInternalRef() {
    if (texture) texture->ReleaseInternalRef();
}

// --- Texture9 ----------------------------------------------------------------

Texture9::Texture9(Device9* device) : device(device), level0(device, this) {
    // This reference is given back in Release when the caller's count reaches 0, not in the
    // destructor, so a texture that is merely bound does not keep the device alive.
    device->AddRef();
    ++Testing().live;
}

Texture9::~Texture9() {
    --Testing().live;
    if (level0.pool == D3DPOOL_DEFAULT) --device->defaultPoolTextures;
}

HRESULT Texture9::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Texture9::AddRef() { return (ULONG)++refs; }

ULONG Texture9::Release() {
    // An extra Release stops here, so the device is not released a second time.
    if (refs <= 0) return 0;
    int left = --refs;
    if (left == 0) {
        // DeleteIfUnused may destroy this object, so the device pointer is saved first. The device
        // is released last because the destructor still updates its defaultPoolTextures.
        Device9* d = device;
        DeleteIfUnused();
        d->Release();  // the texture no longer keeps its device alive
    }
    return (ULONG)left;
}

// This may delete the texture, so the caller must not touch it afterwards unless it holds another
// reference.
void Texture9::ReleaseInternalRef() {
    if (internalRefs > 0) --internalRefs;
    DeleteIfUnused();
}

void Texture9::DeleteIfUnused() {
    if (refs == 0 && internalRefs == 0) delete this;
}

HRESULT Texture9::GetDevice(IDirect3DDevice9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    device->AddRef();
    *out = device;
    return D3D_OK;
}

HRESULT Texture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level != 0) return D3DERR_INVALIDCALL;
    return level0.GetDesc(desc);
}

HRESULT Texture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    HRESULT fault;
    if (TakeFault(kTestD3DGetSurfaceLevel, &fault)) {
        if (surface) *surface = nullptr;
        return fault;
    }
    if (!surface) return D3DERR_INVALIDCALL;
    if (level != 0) {
        *surface = nullptr;
        return D3DERR_INVALIDCALL;
    }
    // The reference is taken on the texture because level0 is embedded in it; releasing the
    // surface later forwards to the same count.
    AddRef();
    *surface = &level0;
    return D3D_OK;
}

HRESULT Texture9::LockRect(UINT level, D3DLOCKED_RECT* lr, const RECT* rect, DWORD flags) {
    if (level != 0) return D3DERR_INVALIDCALL;
    return level0.LockRect(lr, rect, flags);
}

HRESULT Texture9::UnlockRect(UINT level) {
    if (level != 0) return D3DERR_INVALIDCALL;
    return level0.UnlockRect();
}

}  // namespace zk_platform
